/*
 * Checks the backup settings without any window: loading and saving them in an INI file, checking
 * and storing the FTP account, forming the remote archive name and choosing where an upload goes.
 * The INI tests share one file path, which init() empties before every test function and data row.
 * The naming and planning tests need no file; they pass values in and compare what comes back.
 */
#include "AppPaths.h"
#include "BackupSettings.h"
#include "Cipher.h"
#include "IniFile.h"
#include "InstallSettings.h"
#include "UploadPlan.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using core::AppPaths;
using core::IniFile;
using core::InstallSettings;

using namespace maintenance;

namespace {

const QString kKey = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");

// A missing or unreadable file reads as empty, so a before-and-after comparison means something
// only if the file was written first.
QByteArray contents(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestBackupSettings : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString iniFile() const { return m_dir.path() + "/kelvopnt.ini"; }

private slots:
    // QTest calls this before each data row as well, so no row sees the keys written by the one
    // before it.
    void init() { QFile::remove(iniFile()); }

    void defaultsAndStoredValues()
    {
        const AppPaths paths(m_dir.path());
        // The file does not exist yet, so everything checked up to the first write is a default.
        BackupSettings s = BackupSettings::load(IniFile(iniFile()), paths, kKey);
        QCOMPARE(s.path, m_dir.path() + "/backup");
        QVERIFY(s.autoBackup);
        QVERIFY(!s.ftp);
        QCOMPARE(s.account.port, 21);
        QVERIFY(s.account.password.isEmpty());

        IniFile ini(iniFile());
        ini.writeString("BACKUP", "UPW", crypto::EncryptString("ftp암호", kKey));
        ini.writeBool("BACKUP", "VEYRA", true);
        s.path = "/srv/backup";
        s.autoBackup = false;
        s.ftp = true;
        // The account inside s was loaded before UPW and VEYRA were written and still has an empty
        // password. That both values read back below shows that saveOptions stores the options and
        // leaves the account keys alone.
        s.saveOptions(ini);
        s = BackupSettings::load(IniFile(iniFile()), paths, kKey);
        QCOMPARE(s.path, QStringLiteral("/srv/backup"));
        QVERIFY(!s.autoBackup);
        QVERIFY(s.ftp);
        QCOMPARE(s.account.password, QStringLiteral("ftp암호"));
        QVERIFY(s.account.hosted);
    }

    void undecipherablePasswordCountsAsEmpty()
    {
        IniFile ini(iniFile());
        ini.writeString("BACKUP", "HOST", "ftp.example.com");
        // An unreadable password must not make the whole load fail: the host next to it still has
        // to come through.
        ini.writeString("BACKUP", "UPW", "not base64 at all!");
        const BackupSettings s = BackupSettings::load(IniFile(iniFile()), AppPaths(m_dir.path()), kKey);
        QVERIFY(s.account.password.isEmpty());
        QCOMPARE(s.account.host, QStringLiteral("ftp.example.com"));
    }

    void accountIsCheckedBeforeAnythingIsWritten_data()
    {
        QTest::addColumn<QString>("port");
        // 0 can stand for a refusal because it is not an accepted port itself; the accepted range
        // is 1 to 65535, tested at both ends.
        QTest::addColumn<int>("stored"); // 0: refused
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("too big") << "65536" << 0;
        // The text has to be a number as a whole; reading the leading digits would turn this into
        // port 21.
        QTest::newRow("not a number") << "21a" << 0;
        QTest::newRow("lowest") << "1" << 1;
        QTest::newRow("highest") << "65535" << 65535;
    }
    void accountIsCheckedBeforeAnythingIsWritten()
    {
        QFETCH(QString, port);
        QFETCH(int, stored);
        IniFile ini(iniFile());
        ini.writeString("BACKUP", "HOST", "old.example.com");
        const QString storedPassword = crypto::EncryptString("old", kKey);
        ini.writeString("BACKUP", "UPW", storedPassword);
        // Read from disk while ini still exists, so this relies on IniFile writing each value
        // through at once.
        const QByteArray before = contents(iniFile());
        // saveFtpAccount also updates this object: on success it takes the new values, on a
        // refusal it keeps the old ones.
        FtpAccount account {"old.example.com", "olduser", "old", 21, false, false, {}};

        // The password field left empty keeps the stored password.
        const bool saved = saveFtpAccount(ini, {"new.example.com", "newuser", QString(), port, false}, kKey, account);
        QCOMPARE(saved, stored != 0);
        if (!saved) {
            // The whole file is compared, so the port has to be checked before even the host is
            // written.
            QCOMPARE(contents(iniFile()), before);
            QCOMPARE(account.host, QStringLiteral("old.example.com"));
            return;
        }
        const IniFile read(iniFile());
        QCOMPARE(read.readString("BACKUP", "HOST"), QStringLiteral("new.example.com"));
        QCOMPARE(read.readString("BACKUP", "UID"), QStringLiteral("newuser"));
        // The enciphered text itself is unchanged, while the account in memory holds the plain
        // password.
        QCOMPARE(read.readString("BACKUP", "UPW"), storedPassword);
        QCOMPARE(read.readInteger("BACKUP", "PORT", -1), stored);
        QCOMPARE(account.password, QStringLiteral("old"));
        QCOMPARE(account.port, stored);
    }

    void typedPasswordIsStoredOnlyEnciphered()
    {
        IniFile ini(iniFile());
        FtpAccount account;
        QVERIFY(saveFtpAccount(ini, {"h", "u", "비밀pw1", "2121", false}, kKey, account));
        // Only the ASCII tail of the password is searched for, so the check does not depend on how
        // the file would encode the Korean part.
        QVERIFY(!contents(iniFile()).contains("pw1"));
        const QString upw = IniFile(iniFile()).readString("BACKUP", "UPW");
        QCOMPARE(crypto::DecryptString(upw, kKey), QStringLiteral("비밀pw1"));
        QCOMPARE(account.password, QStringLiteral("비밀pw1"));
    }

    void remoteNameBase_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("base");
        QTest::newRow("plain") << "KELVO-0012"
                               << "KELVO-0012";
        // Blanks and tabs are dropped inside the identifier as well as at its ends.
        QTest::newRow("blanks") << " 켈보 매장\t1 "
                                << "켈보매장1";
        // Each character that is unusable in a file name is left out and not replaced, so ten
        // letters with nine such characters between them give "abcdefghij".
        QTest::newRow("unusable") << "a:b\\c/d|e<f>g*h\"i?j"
                                  << "abcdefghij";
        // An identifier may leave nothing at all; planUpload reports that case as NoIdentifier.
        QTest::newRow("nothing left") << "/ * /"
                                      << "";
    }
    void remoteNameBase()
    {
        QFETCH(QString, id);
        QFETCH(QString, base);
        // The namespace is spelled out because the test slot of the same name hides the function
        // inside this class.
        QCOMPARE(maintenance::remoteNameBase(id), base);
        // The year has two digits: 1 March 2024, 18:30:05 becomes 240301_183005.
        QCOMPARE(remoteArchiveName(base, QDateTime(QDate(2024, 3, 1), QTime(18, 30, 5))), base + "_240301_183005.zip");
    }

    void uploadPlan_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("hosted");
        QTest::addColumn<QString>("hostedHost");
        // The enum is carried as an int, which QCOMPARE can print when a row fails.
        QTest::addColumn<int>("problem");
        QTest::addColumn<QString>("plannedHost");
        QTest::addColumn<int>("plannedPort");
        using P = UploadPlan::Problem;
        QTest::newRow("configured") << "shop"
                                    << "ftp.shop"
                                    << "u"
                                    << "p" << false << "" << int(P::None) << "ftp.shop" << 2121;
        // Host, user and password are missing too, yet only the identifier is reported: it is
        // checked first.
        QTest::newRow("no identifier first") << "/*"
                                             << ""
                                             << ""
                                             << "" << false << "" << int(P::NoIdentifier) << "" << 0;
        // A host made of blanks counts as no host.
        QTest::newRow("no host") << "shop"
                                 << " "
                                 << "u"
                                 << "p" << false << "" << int(P::NoHost) << "" << 0;
        // A missing user and a missing password give the same problem, as this row and the next
        // show.
        QTest::newRow("no user") << "shop"
                                 << "ftp.shop"
                                 << ""
                                 << "p" << false << "" << int(P::NoAccount) << "" << 0;
        QTest::newRow("no password") << "shop"
                                     << "ftp.shop"
                                     << "u"
                                     << "" << false << "" << int(P::NoAccount) << "" << 0;
        // The empty user and password of the configured account do not matter here, and its port
        // 2121 is not used either: the plan says 21.
        QTest::newRow("hosted") << "shop"
                                << "ftp.shop"
                                << ""
                                << "" << true << "backup.maker" << int(P::None) << "backup.maker" << 21;
        // The hosted account never goes to the configured host.
        QTest::newRow("hosted without hosted host") << "shop"
                                                    << "ftp.shop"
                                                    << "u"
                                                    << "p" << true << "" << int(P::NoHost) << "" << 0;
    }
    void uploadPlan()
    {
        QFETCH(QString, id);
        QFETCH(QString, host);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(bool, hosted);
        QFETCH(QString, hostedHost);
        QFETCH(int, problem);
        QFETCH(QString, plannedHost);
        QFETCH(int, plannedPort);
        InstallSettings install;
        install.installationId = id;
        install.hostedBackupHost = hostedHost;
        install.hostedBackupUser = "hosted-user";
        install.hostedBackupPassword = "hosted-password";
        // Every row passes 2121 as the configured port, so a planned 2121 shows that the
        // configured account was used.
        const UploadPlan plan = planUpload({host, user, password, 2121, hosted, false, {}}, install);
        QCOMPARE(int(plan.problem), problem);
        // With a problem there is no target to compare, and the planned columns of the row are not
        // looked at.
        if (plan.problem != UploadPlan::Problem::None)
            return;
        QCOMPARE(plan.host, plannedHost);
        QCOMPARE(plan.port, plannedPort);
        QCOMPARE(plan.user, hosted ? QStringLiteral("hosted-user") : user);
        QCOMPARE(plan.password, hosted ? QStringLiteral("hosted-password") : password);
    }
};

// A core application is enough, since no widget is created.
QTEST_GUILESS_MAIN(TestBackupSettings)
#include "tst_backupsettings.moc"
