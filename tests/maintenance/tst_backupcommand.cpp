/*
 * Runs the program as a separate process with --backup and judges it from outside: by its exit
 * code, the archive path on standard output and the reason on standard error. Every test works in
 * a folder of its own, into which runBackup copies the program before starting it. The tests cover
 * a database file nobody else has open, one held by another engine, and one reached through a
 * server.
 */
#include "ArchiveTool.h"
#include "IniFile.h"
#include "PrivateFbServer.h"
#include "TestFolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

using core::IniFile;

namespace {

struct Result
{
    // Stays at -1 when the process does not start or does not finish in time, which matches
    // neither the 0 nor the 1 that the tests expect.
    int exitCode = -1;
    QString out;
    QString err;
};

// The program itself, copied into the test's program folder so that it finds that folder's database.
Result runBackup(const TestFolder &folder, const QStringList &arguments, const QString &password = {})
{
    const QString exe = folder.paths().inProgramDir("kelvopnt");
    // QFile::copy refuses an existing target, so a second run in the same folder reuses the first
    // copy.
    if (!QFileInfo::exists(exe) && !QFile::copy(QStringLiteral(KELVO_PROGRAM_FILE), exe))
        qFatal("cannot copy the program");
    QProcess p;
    auto env = QProcessEnvironment::systemEnvironment();
    // A password set in the environment of whoever runs the tests would otherwise be inherited by
    // runs that are meant to have none.
    env.remove("KELVO_BACKUP_PASSWORD");
    if (!password.isEmpty())
        env.insert("KELVO_BACKUP_PASSWORD", password);
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(folder.root());
    p.start(exe, QStringList {"--backup"} + arguments);
    Result r;
    // After 60 seconds the result goes back with exitCode -1 and both texts empty; the QProcess
    // destructor then kills a process that still runs.
    if (!p.waitForFinished(60000))
        return r;
    r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

} // namespace

class TestBackupCommand : public QObject
{
    Q_OBJECT

private slots:
    void printsTheArchiveItMade_data()
    {
        QTest::addColumn<QString>("storedPath"); // "PATH" of the settings, empty: none
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expectedFolder"); // under the test's root
        QTest::newRow("default folder") << "" << QStringList() << "program/backup";
        QTest::newRow("folder of the settings") << "saved" << QStringList() << "program/saved";
        // The argument wins over the stored path. A relative stored path counts from the program
        // folder, a relative argument from the working directory, which runBackup sets to the
        // test's root.
        QTest::newRow("folder given") << "saved" << QStringList {"given"} << "given";
    }
    void printsTheArchiveItMade()
    {
        QFETCH(QString, storedPath);
        QFETCH(QStringList, arguments);
        QFETCH(QString, expectedFolder);
        TestFolder folder;
        folder.createDatabase();
        if (!storedPath.isEmpty())
            IniFile(folder.paths().iniFileName()).writeString("BACKUP", "PATH", storedPath);

        const Result r = runBackup(folder, arguments, "pw");
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        // Only the line end is stripped, so the path has to be the whole of standard output.
        const QString archive = r.out.trimmed();
        QCOMPARE(QFileInfo(archive).absolutePath(), QDir(folder.root()).absoluteFilePath(expectedFolder));
        QVERIFY(QRegularExpression("^\\d{6}_\\d{6}\\.zip$").match(QFileInfo(archive).fileName()).hasMatch());
        QCOMPARE(archivetool::entries(archive), QStringList {"data_kelvopnt.fdb"});
        // Extraction without the password has to fail first; only then does the second one prove
        // that the password from the environment was applied.
        QVERIFY(!archivetool::extract(archive, folder.root() + "/out"));
        QVERIFY(archivetool::extract(archive, folder.root() + "/out", "pw"));
        QCOMPARE(QFile(folder.root() + "/out/data_kelvopnt.fdb").size(), QFile(folder.paths().databaseFile()).size());
    }

    void failsWithTheReason_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing parent folder") << QStringList {"no/such"} << "no/such";
        // One folder at most is accepted; the message for a wrong call has to name the option.
        QTest::newRow("two folders") << QStringList {"a", "b"} << "--backup";
    }
    void failsWithTheReason()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, reason);
        TestFolder folder;
        folder.createDatabase();
        const Result r = runBackup(folder, arguments);
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.out.isEmpty());
        QVERIFY2(r.err.contains(reason), qPrintable(r.err));
    }

    void refusesWhileTheProgramHoldsTheDatabase()
    {
        StartedDataModule running; // this process's engine holds the database, as the running program's does
        const Result r = runBackup(running.folder, {});
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.out.isEmpty());
        QVERIFY2(r.err.startsWith(QStringLiteral("백업 실패 : 프로그램이 데이터베이스를 사용하고 있어")),
                 qPrintable(r.err));
        // Hidden files are listed too, so a leftover temporary file would fail the test. A folder
        // that was never created also lists as empty.
        QVERIFY(QDir(running.folder.paths().inProgramDir("backup")).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }

    // A database on a server is backed up by the server, which streams it to the counter.
    void backsUpAServerDatabase()
    {
        PrivateFbServer server;
        QVERIFY2(server.started(), qPrintable(server.error()));
        TestFolder folder;
        folder.createDatabase();
        IniFile install(folder.paths().installFileName());
        install.writeString("Install", "Database", server.location(folder.paths().databaseFile()));
        install.writeString("Install", "DatabaseUser", "SYSDBA");
        install.writeString("Install", "DatabasePassword", server.password());

        const Result r = runBackup(folder, {"given"});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        // The entry ends in .fbk, not .fdb as for a local file: the archive holds the server's
        // backup stream and not a copy of the database file.
        QCOMPARE(archivetool::entries(r.out.trimmed()), QStringList {"data_kelvopnt.fbk"});
    }
};

QTEST_GUILESS_MAIN(TestBackupCommand)
#include "tst_backupcommand.moc"
