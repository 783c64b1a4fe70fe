/*
 * Backs up a live customer database to a zip archive, restores it, and checks that a failure on
 * either path leaves the files and the connection as they were. The file can be copied only while
 * no engine holds it, so the data module has to let go of it and reconnect afterwards, and many
 * tests end by checking that connection. Customer names serve as the fingerprint of a database:
 * 홍길동 exists from the start, and 임꺽정 is added after a backup to tell the current data from the
 * archived data.
 */
#include "ArchiveTool.h"
#include "BackupErrorText.h"
#include "Customers.h"
#include "DatabaseArchive.h"
#include "DatabaseBackup.h"
#include "DatabaseRestore.h"
#include "MessageBox.h"
#include "Sql.h"
#include "TDm.h"
#include "TestFolder.h"
#include "fb/Attachment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

using namespace maintenance;

namespace {

// A fixed time makes the archive name predictable: 1 March 2024, 18:30:05 gives 240301_183005.zip.
const QDateTime kAt(QDate(2024, 3, 1), QTime(18, 30, 5));

void addCustomer(fb::Attachment &db, int id, const QString &name)
{
    sql::exec(db, "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, GROUPNAME, CUSTNAME, DORMANCY) VALUES (?, '실버', ?, 0)",
              {id, name});
}

QStringList customerNamesIn(const QString &databaseFile)
{
    auto db = fb::Attachment::attach(databaseFile);
    return sql::customerNames(*db);
}

// A file that cannot be opened reads as empty, so a missing file and an empty one look alike to
// the caller.
QByteArray contents(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &file, const QByteArray &bytes)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Writes beyond `bytes` fail (EFBIG) while one of these lives, even for root.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        // Exceeding the limit raises SIGXFSZ, which by default ends the process; once it is
        // ignored, the write returns an error instead. The signal stays ignored after this object
        // is gone.
        std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is lowered. The hard limit keeps its old value, so the destructor
        // may raise the soft one again without privileges.
        const rlimit limit {bytes, m_old.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_old); }

private:
    rlimit m_old {};
};

} // namespace

class TestBackup : public QObject
{
    Q_OBJECT

    std::unique_ptr<StartedDataModule> m_db;

    TDm &dm() { return m_db->dm(); }
    const AppPaths &paths() { return m_db->folder.paths(); }
    QString inRoot(const QString &name) { return m_db->folder.root() + QLatin1Char('/') + name; }

private slots:
    // QTest runs this before each test function and each data row, so a test may close or replace
    // the database without affecting the next.
    void init()
    {
        m_db = std::make_unique<StartedDataModule>();
        addCustomer(dm().Database(), 1, QStringLiteral("홍길동"));
    }
    void cleanup() { m_db.reset(); }

    void archiveHoldsTheDatabaseUnderItsBareName_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("no password") << QString();
        QTest::newRow("password") << QStringLiteral("s3cret!");
    }
    void archiveHoldsTheDatabaseUnderItsBareName()
    {
        QFETCH(QString, password);
        const QString archive = backupDatabase(dm(), paths(), inRoot("backup"), password, {}, kAt);
        QCOMPARE(archive, inRoot("backup/240301_183005.zip"));
        // The backup must hand the data module back connected, with its customer dataset open
        // again.
        QVERIFY(dm().connected());
        QVERIFY(dm().dtCustomer().isOpen());
        QCOMPARE(archivetool::entries(archive), QStringList {"data_kelvopnt.fdb"});

        const QString out = inRoot("out");
        if (!password.isEmpty()) {
            // An encrypted archive must refuse both a wrong password and none before the right one
            // is tried.
            QVERIFY(!archivetool::extract(archive, out, QStringLiteral("wrong")));
            QVERIFY(!archivetool::extract(archive, out));
        }
        QVERIFY(archivetool::extract(archive, out, password));
        QCOMPARE(customerNamesIn(out + "/data_kelvopnt.fdb"), QStringList {"홍길동"});
    }

    void passwordIsTakenInTheKoreanCodePage()
    {
        const QString archive = backupDatabase(dm(), paths(), inRoot("backup"), QStringLiteral("암호12"), {}, kAt);
        // Python's zipfile takes the password as raw bytes, so the encoding can be chosen here.
        // 암호12 is 6 bytes in cp949 but 8 in UTF-8, and only the first may open the archive.
        const QString read = QStringLiteral("import sys, zipfile\n"
                                            "z = zipfile.ZipFile(sys.argv[1])\n"
                                            "z.setpassword(sys.argv[2].encode(sys.argv[3]))\n"
                                            "z.read('data_kelvopnt.fdb')\n");
        QCOMPARE(archivetool::run("/usr/bin/python3", {"-c", read, archive, "암호12", "cp949"}).exitCode, 0);
        QVERIFY(archivetool::run("/usr/bin/python3", {"-c", read, archive, "암호12", "utf-8"}).exitCode != 0);
        // A character that code page lacks would weaken the password unnoticed.
        QVERIFY(backupError([&] { archivePassword(QStringLiteral("pass😀")); }).contains("압축 암호"));
    }

    void secondBackupInTheSameSecondReplacesTheFirst()
    {
        backupDatabase(dm(), paths(), inRoot("backup"), {}, {}, kAt);
        const QString archive = backupDatabase(dm(), paths(), inRoot("backup"), QStringLiteral("x"), {}, kAt);
        // Hidden files are listed too, so a temporary file left beside the archive would fail the
        // comparison.
        QCOMPARE(QDir(inRoot("backup")).entryList(QDir::Files | QDir::Hidden), QStringList {"240301_183005.zip"});
        // Opening with "x" and not without a password shows that the second archive is the one in
        // place.
        QVERIFY(!archivetool::extract(archive, inRoot("out")));
        QVERIFY(archivetool::extract(archive, inRoot("out"), QStringLiteral("x")));
    }

    void missingParentFolderFailsAndTheConnectionIsBack()
    {
        const QString folder = inRoot("no/such");
        const QString error = backupError([&] { backupDatabase(dm(), paths(), folder, {}, {}, kAt); });
        QVERIFY2(error.contains(folder), qPrintable(error));
        // The missing parent must not be created on the way to the failure.
        QVERIFY(!QFileInfo::exists(inRoot("no")));
        QVERIFY(dm().connected());
        // A row count of 1 shows that the dataset was loaded again, beyond the bare connection.
        QCOMPARE(dm().dtCustomer().rowCount(), 1);
    }

    void failedWriteLeavesTheOlderArchiveAndNoPartialFile()
    {
        const QString archive = backupDatabase(dm(), paths(), inRoot("backup"), {}, {}, kAt);
        const QByteArray older = contents(archive);
        // writeDatabaseArchive() refuses a database that an engine holds, so the data module is
        // shut down first; otherwise the test would fail for that reason and not reach the size
        // limit.
        dm().DataModuleDestroy();
        QString error;
        {
            // The inner block ends the limit before the checks below run, so it covers the archive
            // write alone.
            FileSizeLimit limit(4096);
            error = backupError([&] { writeDatabaseArchive(paths().databaseFile(), archive, {}); });
        }
        QVERIFY(!error.isEmpty());
        QCOMPARE(contents(archive), older);
        QCOMPARE(QDir(inRoot("backup")).entryList(QDir::Files | QDir::Hidden), QStringList {"240301_183005.zip"});
    }

    void databaseHeldByAnEngineIsNotCopied()
    {
        // The data module's engine holds the file: the copy must not read it under the engine's feet.
        const QString error
            = backupError([&] { writeDatabaseArchive(paths().databaseFile(), inRoot("held.zip"), {}); });
        QVERIFY2(error.contains("프로그램이 데이터베이스를 사용하고 있어"), qPrintable(error));
        QVERIFY(!QFileInfo::exists(inRoot("held.zip")));
    }

    void backupWorksAfterTheProgramStartedAnother()
    {
        // A program started while the database is open (the SMS sender, say) must not inherit the
        // engine's hold on the database file.
        QProcess other;
        // Started after init() has opened the database, and sleeping long enough to be still
        // running during the backup.
        other.start("sleep", {"60"});
        QVERIFY(other.waitForStarted());
        MessageBox::Script boxes;
        const QString error = backupError([&] { backupDatabase(dm(), paths(), inRoot("backup"), {}, {}, kAt); });
        // Stopped before the checks, because a failing QVERIFY returns from the test at once.
        other.kill();
        other.waitForFinished();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(dm().connected());
        QVERIFY(boxes.shown().isEmpty());
    }

    void restoreBringsTheArchivedDataBackAndKeepsTheReplacedFile()
    {
        const QString archive = backupDatabase(dm(), paths(), inRoot("backup"), QStringLiteral("pw"), {}, kAt);
        // Added after the backup, so this customer must vanish from the restored database and
        // survive in the file that was set aside.
        addCustomer(dm().Database(), 2, QStringLiteral("임꺽정"));
        QVERIFY(archiveNeedsPassword(archive, paths()));

        const QString kept = restoreDatabase(dm(), paths(), archive, QStringLiteral("pw"),
                                             QDateTime(QDate(2024, 3, 2), QTime(9, 0, 0)));
        QVERIFY(dm().connected());
        QCOMPARE(sql::customerNames(dm().Database()), QStringList {"홍길동"});
        QCOMPARE(dm().dtCustomer().rowCount(), 1);
        // The replaced file is named after the time of the restore, not of the backup: 2 March
        // 2024, 09:00:00 gives .240302_090000.bak.
        QCOMPARE(kept, paths().databaseFile() + ".240302_090000.bak");
        QCOMPARE(customerNamesIn(kept), (QStringList {"홍길동", "임꺽정"}));
    }

    void damagedArchiveChangesNothing_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("password");
        QTest::newRow("cut short") << "cut" << QString();
        QTest::newRow("changed byte") << "flip" << QString();
        QTest::newRow("wrong password") << "none"
                                        << "wrong";
        QTest::newRow("no database in it") << "other entry" << QString();
        QTest::newRow("entry is no database") << "garbage entry" << QString();
        QTest::newRow("not an archive") << "text" << QString();
    }
    void damagedArchiveChangesNothing()
    {
        QFETCH(QString, damage);
        QFETCH(QString, password);
        // The "none" row leaves the archive intact and relies on the password: it is written with
        // "right" and restored with "wrong".
        const QString archive = backupDatabase(dm(), paths(), inRoot("backup"),
                                               damage == "none" ? QStringLiteral("right") : QString(), {}, kAt);
        QByteArray bytes = contents(archive);
        if (damage == "cut") {
            writeFile(archive, bytes.left(bytes.size() / 2));
        } else if (damage == "flip") {
            // XOR with a nonzero value is sure to change the byte, whatever it was.
            bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x5A);
            writeFile(archive, bytes);
        } else if (damage == "other entry" || damage == "garbage entry") {
            const QString dir = inRoot("content");
            QDir().mkpath(dir);
            const QString name = damage == "other entry" ? "notes.txt" : "data_kelvopnt.fdb";
            writeFile(dir + '/' + name, QByteArray(70000, 'x'));
            // zip adds to an archive that already exists, so the good one has to go first or its
            // database entry would remain. The -j option drops the folder, leaving the bare entry
            // name.
            QFile::remove(archive);
            QCOMPARE(archivetool::run("zip", {"-j", archive, dir + '/' + name}).exitCode, 0);
        } else if (damage == "text") {
            writeFile(archive, "this is no archive");
        }
        addCustomer(dm().Database(), 2, QStringLiteral("임꺽정"));
        // Taken just before the restore, so that a .bak or temporary file left behind by the
        // failed attempt shows up as a difference.
        const QStringList dataFiles = QDir(paths().dataDir()).entryList(QDir::Files | QDir::Hidden);

        const QString error = backupError([&] { restoreDatabase(dm(), paths(), archive, password); });
        QVERIFY(!error.isEmpty());
        QVERIFY(dm().connected());
        // Both names must still be there; a restore that had gone through would have left 홍길동
        // alone.
        QCOMPARE(sql::customerNames(dm().Database()), (QStringList {"홍길동", "임꺽정"}));
        QCOMPARE(QDir(paths().dataDir()).entryList(QDir::Files | QDir::Hidden), dataFiles);
    }
};

QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
