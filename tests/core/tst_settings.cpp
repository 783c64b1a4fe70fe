/*
 * Covers the settings kept in ini files and the install values built on them. IniFile answers a
 * missing or unreadable value with the caller's default, and puts each write into the file at once
 * while leaving the other lines and the encoding alone. InstallSettings makes its file with a
 * random key on the first load and reads the same values back later. Most checks open a second
 * holder or read the raw bytes, so that they judge the disk and not what an object remembers.
 */
#include "IniFile.h"
#include "InstallSettings.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using core::IniFile;
using core::InstallSettings;

class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void missingFileAndKeysGiveDefaults()
    {
        QTemporaryDir dir;
        const IniFile ini(dir.filePath(QStringLiteral("kelvopnt.ini")));
        QCOMPARE(ini.readBool(QStringLiteral("BACKUP"), QStringLiteral("AUTO"), true), true);
        QCOMPARE(ini.readInteger(QStringLiteral("BACKUP"), QStringLiteral("PORT"), 21), 21);
        QCOMPARE(ini.readString(QStringLiteral("READER"), QStringLiteral("MODEL"), QStringLiteral("NONE")),
                 QStringLiteral("NONE"));
        QCOMPARE(ini.readDate(QStringLiteral("BLOG"), QStringLiteral("LASTSHOW"), QDate(2026, 1, 2)),
                 QDate(2026, 1, 2));
        // Reading alone must not create the file.
        QVERIFY(!QFile::exists(ini.fileName()));
    }

    void valuesRoundTripThroughTheFile()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("kelvopnt.ini"));
        {
            // The block ends this holder's life before the file is read, so nothing below can come
            // from its memory.
            IniFile ini(file);
            QVERIFY(ini.writeBool(QStringLiteral("BACKUP"), QStringLiteral("AUTO"), false));
            QVERIFY(ini.writeDate(QStringLiteral("BLOG"), QStringLiteral("LASTSHOW"), QDate(2026, 2, 28)));
            QVERIFY(ini.writeInteger(QStringLiteral("BACKUP"), QStringLiteral("PORT"), 2121));
            QVERIFY(ini.writeString(QStringLiteral("BACKUP"), QStringLiteral("PATH"), QStringLiteral("/srv/백업")));
        }
        QFile raw(file);
        QVERIFY(raw.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(raw.readAll());
        // The stored form matters as well as the round trip: false is written as 0 and dates as
        // year-month-day.
        QVERIFY2(text.contains(QStringLiteral("AUTO=0")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("LASTSHOW=2026-02-28")), qPrintable(text));

        const IniFile again(file);
        // Section and key are asked for in lower case although they were written in upper case;
        // names match without regard to case.
        QCOMPARE(again.readBool(QStringLiteral("backup"), QStringLiteral("auto"), true), false);
        QCOMPARE(again.readDate(QStringLiteral("BLOG"), QStringLiteral("LASTSHOW"), {}), QDate(2026, 2, 28));
        QCOMPARE(again.readInteger(QStringLiteral("BACKUP"), QStringLiteral("PORT"), 21), 2121);
        QCOMPARE(again.readString(QStringLiteral("BACKUP"), QStringLiteral("PATH")), QStringLiteral("/srv/백업"));
    }

    void twoHoldersOfOneFileKeepEachOthersWrites()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("kelvopnt.ini"));
        IniFile first(file);
        // Opened before the first holder writes. If a write saved just what its own holder had
        // read at the start, the second would wipe out [PrnRecipt].
        IniFile second(file);
        QVERIFY(first.writeBool(QStringLiteral("PrnRecipt"), QStringLiteral("ENABLED"), true));
        QVERIFY(second.writeBool(QStringLiteral("FindGoodsCode"), QStringLiteral("ENABLED"), true));
        const IniFile after(file);
        QCOMPARE(after.readBool(QStringLiteral("PrnRecipt"), QStringLiteral("ENABLED"), false), true);
        QCOMPARE(after.readBool(QStringLiteral("FindGoodsCode"), QStringLiteral("ENABLED"), false), true);
    }

    // Files written by hand or by the Windows program: any non-zero integer is true, spelling of
    // names is kept, unreadable values fall back to the default.
    void readsForeignFiles()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("kelvopnt.conf"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Mixes what such files may hold: a byte order mark, a comment, Windows line ends, blanks
        // around names and values, a quoted path, a word where a number belongs and a month 13.
        f.write("\xEF\xBB\xBF; comment\r\n[Reader]\r\n Model = TP3800 \r\nLEFT=x\r\n\r\n[BACKUP]\r\nFTPB=-7\r\n"
                "LASTSHOW=2026-13-01\r\nPATH = \"C:\\백업\"\r\n");
        f.close();
        IniFile ini(file);
        QCOMPARE(ini.readString(QStringLiteral("READER"), QStringLiteral("MODEL")), QStringLiteral("TP3800"));
        // LEFT holds x, which is no number, so the default 1 comes back; the date with month 13
        // falls back likewise.
        QCOMPARE(ini.readInteger(QStringLiteral("READER"), QStringLiteral("LEFT"), 1), 1);
        QCOMPARE(ini.readBool(QStringLiteral("BACKUP"), QStringLiteral("FTPB"), false), true);
        QCOMPARE(ini.readDate(QStringLiteral("BACKUP"), QStringLiteral("LASTSHOW"), QDate(2000, 1, 1)),
                 QDate(2000, 1, 1));
        QCOMPARE(ini.readString(QStringLiteral("BACKUP"), QStringLiteral("PATH")), QStringLiteral("C:\\백업"));

        // Asked for as READER, the section is found as [Reader] and keeps that spelling. The new
        // key goes after the section's last entry, LEFT, and before the blank line, with the
        // file's own line end.
        QVERIFY(ini.writeString(QStringLiteral("READER"), QStringLiteral("COMPORT"), QStringLiteral("/dev/ttyS0")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        // What was not written stays exactly as it stood, quotes and blanks included.
        QCOMPARE(text, QStringLiteral("; comment\r\n[Reader]\r\n Model = TP3800 \r\nLEFT=x\r\nCOMPORT=/dev/ttyS0\r\n\r\n"
                                      "[BACKUP]\r\nFTPB=-7\r\nLASTSHOW=2026-13-01\r\nPATH = \"C:\\백업\"\r\n"));
    }

    // A seller file written by the earlier program is in the Korean code page, and stays in it.
    void codePageFileKeepsItsEncoding()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("SaleInfo.ini"));
        // "[SalesInfo]", "Name=켈보대리점", "Tel=1588-0000" in CP949.
        const QByteArray original("[SalesInfo]\r\nName=\xC4\xCC\xBA\xB8\xB4\xEB\xB8\xAE\xC1\xA1\r\nTel=1588-0000\r\n");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(original);
        f.close();
        IniFile ini(file);
        QCOMPARE(ini.readString(QStringLiteral("SalesInfo"), QStringLiteral("Name")), QStringLiteral("켈보대리점"));
        QVERIFY(ini.writeString(QStringLiteral("SalesInfo"), QStringLiteral("Notice"), QStringLiteral("평일 9시")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray written = f.readAll();
        f.close();
        // Compared as bytes, because a rewrite in UTF-8 would still read correctly but change the
        // name's bytes. [SalesInfo] is the last section, so the new line lands at the end of the
        // file.
        QCOMPARE(written, original + QByteArray("Notice=\xC6\xF2\xC0\xCF 9\xBD\xC3\r\n"));
        QCOMPARE(IniFile(file).readString(QStringLiteral("SalesInfo"), QStringLiteral("Notice")),
                 QStringLiteral("평일 9시"));
        // A value the code page cannot hold is not lost: the file becomes UTF-8.
        QVERIFY(ini.writeString(QStringLiteral("SalesInfo"), QStringLiteral("Home"), QStringLiteral("😀")));
        // The older value must survive the change of encoding, so it is read again by a new holder
        // along with the emoji.
        QCOMPARE(IniFile(file).readString(QStringLiteral("SalesInfo"), QStringLiteral("Name")), QStringLiteral("켈보대리점"));
        QCOMPARE(IniFile(file).readString(QStringLiteral("SalesInfo"), QStringLiteral("Home")), QStringLiteral("😀"));
    }

    void installSettingsAreCreatedPrivateWithARandomKey()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("install.ini"));
        const InstallSettings first = InstallSettings::loadOrCreate(file);
        // 32 upper-case hex digits, that is 16 bytes.
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(first.cipherKey).hasMatch());
        QCOMPARE(first.initialMasterPassword, QStringLiteral("0000"));
        const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
            | QFile::WriteOther | QFile::ExeOther;
        // No bit for group or others may be set: loadOrCreate without its second argument keeps
        // the file to its owner.
        QCOMPARE(QFile::permissions(file) & others, QFileDevice::Permissions());
        QVERIFY(QFile::permissions(file).testFlags(QFile::ReadOwner | QFile::WriteOwner));

        // A second load must return the stored key, not draw a new one.
        const InstallSettings again = InstallSettings::loadOrCreate(file);
        QCOMPARE(again.cipherKey, first.cipherKey);
        // The maker's key is never made up; it is read as the installer wrote it, base64 signs included.
        QCOMPARE(first.updatePublicKey, QString());
        const QString makerKey = QStringLiteral("RWQf6LRCGA9i53mlYecO4IzT51TGPpvWucNSCh1CBM0QTaLn73Y7G+/3");
        // Added to the file that already holds the random key, as an installer might do after the
        // first load.
        QVERIFY(IniFile(file).writeString(QStringLiteral("Install"), QStringLiteral("UpdatePublicKey"), makerKey));
        QCOMPARE(InstallSettings::loadOrCreate(file).updatePublicKey, makerKey);

        QTemporaryDir other;
        const InstallSettings second = InstallSettings::loadOrCreate(other.filePath(QStringLiteral("install.ini")));
        // Another folder means another file and a key of its own; a constant key would pass the
        // checks above but fail here.
        QVERIFY(second.cipherKey != first.cipherKey);
    }
};

QTEST_APPLESS_MAIN(TestSettings)
#include "tst_settings.moc"
