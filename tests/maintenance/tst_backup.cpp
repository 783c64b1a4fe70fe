/*
 * Checks backup and restore of the program's database against real archives and a real engine in a
 * temporary folder. Before each test init() starts a data module whose database holds one
 * customer; a test then makes an archive, often damages or replaces it, adds a second customer to
 * the live database and restores. Which names are found afterwards tells whether the archive or
 * the live data won. Refused operations are also checked for what they leave behind: an open
 * connection, unchanged rows and no additional files. Errors are caught as the text the operator
 * would read.
 */
#include "ArchiveTool.h"
#include "BackupErrorText.h"
#include "CandidateDatabase.h"
#include "Customers.h"
#include "DatabaseArchive.h"
#include "DatabaseBackup.h"
#include "DatabaseRestore.h"
#include "Journal.h"
#include "MessageBox.h"
#include "Sql.h"
#include "TDm.h"
#include "TestFolder.h"
#include "ZipFile.h"
#include "fb/Attachment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

using core::AppPaths;

using namespace maintenance;

namespace {

// A fixed time makes the archive's name predictable: backups taken with it are called
// 240301_183005.zip.
const QDateTime kAt(QDate(2024, 3, 1), QTime(18, 30, 5));

void addCustomer(fb::Attachment &db, int id, const QString &name)
{
    sql::exec(db, "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, GROUPNAME, CUSTNAME, DORMANCY) VALUES (?, '실버', ?, 0)",
              {id, name});
}

// Opens an ordinary connection of its own, so an ON CONNECT trigger in the file would fire here.
QStringList customerNamesIn(const QString &databaseFile)
{
    auto db = fb::Attachment::attach(databaseFile);
    return sql::customerNames(*db);
}

// A file that cannot be opened gives the same empty result as an empty file.
QByteArray contents(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Truncating matters where a shorter content replaces an archive, since the old tail would
// otherwise remain. A failed check ends only this helper, not the test that called it.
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
        // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
        // write return an error that the code under test can handle.
        std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is lowered. The hard limit stays as it was, because an unprivileged
        // process could not raise it again in the destructor.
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

    // Valid only between init() and cleanup(). The _data functions run before init(), when m_db is
    // still empty, so they must not use this or the two helpers below.
    TDm &dm() { return m_db->dm(); }
    const AppPaths &paths() { return m_db->folder.paths(); }
    QString inRoot(const QString &name) { return m_db->folder.root() + QLatin1Char('/') + name; }
    // Lists folders and hidden entries too, so that anything a refused restore leaves in the data
    // folder shows up when the lists before and after are compared.
    QStringList dataFolder()
    {
        return QDir(paths().dataDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // A copy of the current database, taken through a backup, unpacked into folder.
    QString unpackedCopy(const QString &folder)
    {
        const QString archive = backupDatabase(dm(), paths(), inRoot("source"), {}, {}, kAt);
        // An empty path tells the caller that unpacking failed.
        if (!archivetool::extract(archive, folder))
            return {};
        QFile::remove(archive);
        return folder + "/data_kelvopnt.fdb";
    }

    // An archive of a copy of the current database changed by the statements.
    QString archiveWith(const QStringList &statements)
    {
        const QString file = unpackedCopy(inRoot("hostile"));
        {
            // The inner block lets db go out of scope before zip reads the file.
            auto db = fb::Attachment::attach(file);
            for (const QString &statement : statements)
                sql::exec(*db, statement);
        }
        const QString archive = inRoot("hostile.zip");
        // zip adds to an archive that already exists, so an old one has to go first.
        QFile::remove(archive);
        // -j stores the file without its folders, so the entry has the bare name data_kelvopnt.fdb
        // that a backup of the program has as well.
        if (archivetool::run("zip", {"-j", archive, file}).exitCode != 0)
            return {};
        return archive;
    }

private slots:
    // Runs before each test and each data row, so every one starts from a fresh database with 홍길동
    // as its only customer.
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
        // Copying needs the engine to let go of the file, so the backup has to reconnect and
        // reopen the customer table afterwards.
        QVERIFY(dm().connected());
        QVERIFY(dm().dtCustomer().isOpen());
        QCOMPARE(archivetool::entries(archive), QStringList {"data_kelvopnt.fdb"});

        const QString out = inRoot("out");
        if (!password.isEmpty()) {
            // Both a wrong password and none at all must fail before the right one is tried, or
            // the last extraction would prove nothing about the encryption.
            QVERIFY(!archivetool::extract(archive, out, QStringLiteral("wrong")));
            QVERIFY(!archivetool::extract(archive, out));
        }
        QVERIFY(archivetool::extract(archive, out, password));
        QCOMPARE(customerNamesIn(out + "/data_kelvopnt.fdb"), QStringList {"홍길동"});
    }

    void passwordIsTakenInTheKoreanCodePage()
    {
        const QString archive = backupDatabase(dm(), paths(), inRoot("backup"), QStringLiteral("암호12"), {}, kAt);
        // Python's zipfile takes the password as bytes, so the script can try the same characters
        // in two encodings. It can decrypt only the traditional ZIP encryption, so its success
        // also shows that the archive uses it.
        const QString read = QStringLiteral("import sys, zipfile\n"
                                            "z = zipfile.ZipFile(sys.argv[1])\n"
                                            "z.setpassword(sys.argv[2].encode(sys.argv[3]))\n"
                                            "z.read('data_kelvopnt.fdb')\n");
        QCOMPARE(archivetool::run("/usr/bin/python3", {"-c", read, archive, "암호12", "cp949"}).exitCode, 0);
        // The same password in UTF-8 gives other bytes for 암호 and must not open the archive.
        QVERIFY(archivetool::run("/usr/bin/python3", {"-c", read, archive, "암호12", "utf-8"}).exitCode != 0);
        // A character that code page lacks would weaken the password unnoticed.
        QVERIFY(backupError([&] { archivePassword(QStringLiteral("pass😀")); }).contains("압축 암호"));
    }

    void secondBackupInTheSameSecondReplacesTheFirst()
    {
        backupDatabase(dm(), paths(), inRoot("backup"), {}, {}, kAt);
        const QString archive = backupDatabase(dm(), paths(), inRoot("backup"), QStringLiteral("x"), {}, kAt);
        QCOMPARE(QDir(inRoot("backup")).entryList(QDir::Files | QDir::Hidden), QStringList {"240301_183005.zip"});
        // Only the second backup had a password, so an archive that opens with "x" and not without
        // it is the second one.
        QVERIFY(!archivetool::extract(archive, inRoot("out")));
        QVERIFY(archivetool::extract(archive, inRoot("out"), QStringLiteral("x")));
    }

    void missingParentFolderFailsAndTheConnectionIsBack()
    {
        // The parent folder "no" is missing as well. The backup must report the path and must not
        // create the parent.
        const QString folder = inRoot("no/such");
        const QString error = backupError([&] { backupDatabase(dm(), paths(), folder, {}, {}, kAt); });
        QVERIFY2(error.contains(folder), qPrintable(error));
        QVERIFY(!QFileInfo::exists(inRoot("no")));
        QVERIFY(dm().connected());
        // The customer table has been opened again with its one row, so the program can go on
        // after the failed backup.
        QCOMPARE(dm().dtCustomer().rowCount(), 1);
    }

    void failedWriteLeavesTheOlderArchiveAndNoPartialFile()
    {
        const QString archive = backupDatabase(dm(), paths(), inRoot("backup"), {}, {}, kAt);
        const QByteArray older = contents(archive);
        // The data module is shut down first; otherwise the engine's hold on the database would
        // stop the copy before anything was written.
        dm().DataModuleDestroy();
        QString error;
        {
            // Allows 4096 bytes per file, so writing the new archive breaks off midway. The block
            // lifts the limit again before the results are examined.
            FileSizeLimit limit(4096);
            error = backupError([&] { writeDatabaseArchive(paths().databaseFile(), archive, {}); });
        }
        QVERIFY(!error.isEmpty());
        QCOMPARE(contents(archive), older);
        // Hidden files are listed as well, so a temporary file with a leading dot would be
        // noticed.
        QCOMPARE(QDir(inRoot("backup")).entryList(QDir::Files | QDir::Hidden), QStringList {"240301_183005.zip"});
    }

    void databaseHeldByAnEngineIsNotCopied()
    {
        // The data module's engine holds the file: the copy must not read it under the engine's feet.
        const QString error
            = backupError([&] { writeDatabaseArchive(paths().databaseFile(), inRoot("held.zip"), {}); });
        // The message says that the program is using the database. It must come from the check for
        // the engine's hold, not from some other failure.
        QVERIFY2(error.contains("프로그램이 데이터베이스를 사용하고 있어"), qPrintable(error));
        QVERIFY(!QFileInfo::exists(inRoot("held.zip")));
    }

    void backupWorksAfterTheProgramStartedAnother()
    {
        // A program started while the database is open (the SMS sender, say) must not inherit the
        // engine's hold on the database file.
        QProcess other;
        // The child outlives the backup by far, so a file descriptor or lock inherited from this
        // process would still be held while the copy is made.
        other.start("sleep", {"60"});
        QVERIFY(other.waitForStarted());
        MessageBox::Script boxes;
        const QString error = backupError([&] { backupDatabase(dm(), paths(), inRoot("backup"), {}, {}, kAt); });
        // The child is stopped before the results are checked, because a failing check returns at
        // once and would leave it running.
        other.kill();
        other.waitForFinished();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(dm().connected());
        // The backup succeeded without asking or telling the operator anything on the way.
        QVERIFY(boxes.shown().isEmpty());
    }

    void restoreBringsTheArchivedDataBackAndKeepsTheReplacedFile()
    {
        const QString archive = backupDatabase(dm(), paths(), inRoot("backup"), QStringLiteral("pw"), {}, kAt);
        // Added after the backup, so 임꺽정 exists only in the live database and must disappear with
        // the restore.
        addCustomer(dm().Database(), 2, QStringLiteral("임꺽정"));
        QVERIFY(archiveNeedsPassword(archive, paths()));

        const QString kept = restoreDatabase(dm(), paths(), archive, QStringLiteral("pw"),
                                             QDateTime(QDate(2024, 3, 2), QTime(9, 0, 0)));
        QVERIFY(dm().connected());
        QCOMPARE(sql::customerNames(dm().Database()), QStringList {"홍길동"});
        // The open table has to show the restored rows, not the two customers from before.
        QCOMPARE(dm().dtCustomer().rowCount(), 1);
        // The replaced database stays beside the new one, with the restore's time in its name:
        // 2024-03-02 09:00:00 becomes .240302_090000.bak.
        QCOMPARE(kept, paths().databaseFile() + ".240302_090000.bak");
        QCOMPARE(customerNamesIn(kept), (QStringList {"홍길동", "임꺽정"}));
    }

    // The archive carries the journal; the restored database keeps its entries and adds the restore,
    // naming the archive and the replaced database's last entry, so the gap shows.
    void theJournalTravelsWithTheArchive()
    {
        // Commits each entry in a transaction of its own, so it is in the database before the
        // backup or restore that follows.
        auto append = [&](data::JournalKind kind) {
            fb::Transaction tr(dm().Database());
            fb::TransactionScope scope(tr);
            data::appendJournal(tr, {kind, {}, {}, {}}, QStringLiteral("김점원"));
            scope.commit();
        };
        append(data::JournalKind::LogIn);
        const QString archive = backupDatabase(dm(), paths(), inRoot("backup"), {}, {}, kAt);
        QList<QVariantMap> live = sql::rows(dm().Database(), "SELECT * FROM TB_JOURNAL ORDER BY SEQ");
        // The log-in and the backup's own entry, which names the archive.
        QCOMPARE(live.size(), 2);
        QCOMPARE(live[1].value("KIND").toInt(), int(data::JournalKind::Backup));
        QVERIFY(live[1].value("CHANGES").toString().contains(QFileInfo(archive).fileName()));
        append(data::JournalKind::LogOff);
        // Read now, because this entry exists only in the database about to be replaced. Its time
        // is what the restore entry has to mention.
        const QDateTime last = sql::scalar(dm().Database(), "SELECT MAX(JTIME) FROM TB_JOURNAL").toDateTime();

        restoreDatabase(dm(), paths(), archive, {}, QDateTime(QDate(2024, 3, 2), QTime(9, 0, 0)));
        const QList<QVariantMap> restored = sql::rows(dm().Database(), "SELECT * FROM TB_JOURNAL ORDER BY SEQ");
        // Log-in and restore only. The Backup entry is written to the live database after the copy
        // was taken, so the archive lacks it, and LogOff came later still.
        QCOMPARE(restored.size(), 2);
        QCOMPARE(restored[0].value("KIND").toInt(), int(data::JournalKind::LogIn));
        QCOMPARE(restored[1].value("KIND").toInt(), int(data::JournalKind::Restore));
        const QString told = restored[1].value("CHANGES").toString();
        QVERIFY2(told.contains(QFileInfo(archive).fileName()), qPrintable(told));
        QVERIFY2(told.contains(last.toString("yyyy-MM-dd HH:mm:ss")), qPrintable(told));
        fb::Transaction tr(dm().Database());
        fb::TransactionScope scope(tr);
        // An empty result means the check found nothing to report, although the journal was
        // continued in another database.
        QCOMPARE(data::checkJournal(tr, {}), QString());
    }

    void damagedArchiveChangesNothing_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message"); // empty: any
        QTest::newRow("cut short") << "cut" << QString() << QString();
        QTest::newRow("changed byte") << "flip" << QString() << QString();
        QTest::newRow("wrong password") << "none"
                                        << "wrong" << QStringLiteral("압축 암호가 맞지 않습니다.");
        QTest::newRow("no password") << "none" << QString()
                                     << QStringLiteral("압축 암호가 걸린 백업 파일입니다. 압축 암호를 입력하세요.");
        QTest::newRow("no database in it") << "other entry" << QString() << QString();
        QTest::newRow("entry is no database") << "garbage entry" << QString() << QString();
        QTest::newRow("not an archive") << "text" << QString() << QStringLiteral("ZIP 압축 파일이 아닙니다.");
    }
    void damagedArchiveChangesNothing()
    {
        QFETCH(QString, damage);
        QFETCH(QString, password);
        QFETCH(QString, message);
        // Only the "none" rows get an encrypted archive. They leave the file intact, and the
        // password is what makes the restore fail.
        const QString archive = backupDatabase(dm(), paths(), inRoot("backup"),
                                               damage == "none" ? QStringLiteral("right") : QString(), {}, kAt);
        QByteArray bytes = contents(archive);
        if (damage == "cut") {
            // A ZIP file keeps its directory at the end, so the first half has none.
            writeFile(archive, bytes.left(bytes.size() / 2));
        } else if (damage == "flip") {
            // One changed byte can land where the decoder never looks (the code of a symbol the block
            // does not use), leaving the database as it was; three apart change it.
            for (int quarter : {1, 2, 3})
                bytes[bytes.size() * quarter / 4] = char(bytes[bytes.size() * quarter / 4] ^ 0x5A);
            writeFile(archive, bytes);
        } else if (damage == "other entry" || damage == "garbage entry") {
            const QString dir = inRoot("content");
            QDir().mkpath(dir);
            // The same content is packed under two names: with notes.txt the database entry is
            // missing, with the right name the entry exists but is no database.
            const QString name = damage == "other entry" ? "notes.txt" : "data_kelvopnt.fdb";
            writeFile(dir + '/' + name, QByteArray(70000, 'x'));
            QFile::remove(archive);
            QCOMPARE(archivetool::run("zip", {"-j", archive, dir + '/' + name}).exitCode, 0);
        } else if (damage == "text") {
            writeFile(archive, "this is no archive");
        }
        // Present only in the live database, so a restore that went through despite the damage
        // would lose this row.
        addCustomer(dm().Database(), 2, QStringLiteral("임꺽정"));
        const QStringList dataFiles = QDir(paths().dataDir()).entryList(QDir::Files | QDir::Hidden);

        const QString error = backupError([&] { restoreDatabase(dm(), paths(), archive, password); });
        QVERIFY(!error.isEmpty());
        if (!message.isEmpty())
            QCOMPARE(error, message);
        QVERIFY(dm().connected());
        QCOMPARE(sql::customerNames(dm().Database()), (QStringList {"홍길동", "임꺽정"}));
        // Neither an unpacked candidate nor a .bak copy may remain in the data folder.
        QCOMPARE(QDir(paths().dataDir()).entryList(QDir::Files | QDir::Hidden), dataFiles);
    }

    // Whatever the archive's database carries that could run, the restore refuses it, and the current
    // database keeps every row and its place.
    void databaseCarryingCodeIsRefused_data()
    {
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QString>("name");
        // The trigger would run as soon as somebody connects to the restored file, and would reach
        // out from there into the live database.
        QTest::newRow("on connect trigger emptying the current database")
            << QStringList {"CREATE TRIGGER HIJACK ON CONNECT AS BEGIN "
                            "EXECUTE STATEMENT 'DELETE FROM TB_CUSTOMER' ON EXTERNAL '%LIVE%'; END"}
            << "HIJACK";
        QTest::newRow("table trigger") << QStringList {"CREATE TRIGGER T_NAME FOR TB_CUSTOMER BEFORE UPDATE AS "
                                                       "BEGIN NEW.CUSTNAME = 'x'; END"}
                                       << "T_NAME";
        QTest::newRow("procedure") << QStringList {"CREATE PROCEDURE P_RUN AS BEGIN END"} << "P_RUN";
        QTest::newRow("function") << QStringList {"CREATE FUNCTION F_RUN RETURNS INT AS BEGIN RETURN 1; END"}
                                  << "F_RUN";
        QTest::newRow("package") << QStringList {"CREATE PACKAGE PK_RUN AS BEGIN PROCEDURE P; END"} << "PK_RUN";
        QTest::newRow("external function of another module")
            << QStringList {"DECLARE EXTERNAL FUNCTION STRLEN CSTRING(255) RETURNS INTEGER BY VALUE "
                            "ENTRY_POINT 'IB_UDF_strlen' MODULE_NAME 'ib_udf'"}
            << "STRLEN";
        // LTRIM is a name the program's own database declares, hence the DROP. With the entry
        // point changed it must be refused, so comparing names alone is not enough.
        QTest::newRow("declared function with another entry point")
            << QStringList {"DROP EXTERNAL FUNCTION LTRIM",
                            "DECLARE EXTERNAL FUNCTION LTRIM CSTRING(255) RETURNS CSTRING(255) FREE_IT "
                            "ENTRY_POINT 'IB_UDF_rtrim' MODULE_NAME 'ib_udf'"}
            << "LTRIM";
        QTest::newRow("external table") << QStringList {"CREATE TABLE EXT_FILE EXTERNAL FILE '/etc/passwd' "
                                                        "(LINE CHAR(80))"}
                                        << "EXT_FILE";
    }
    void databaseCarryingCodeIsRefused()
    {
        QFETCH(QStringList, statements);
        QFETCH(QString, name);
        // The path of the live database is known only now, after init(), so the rows carry a
        // placeholder for it.
        for (QString &statement : statements)
            statement.replace("%LIVE%", paths().databaseFile());
        const QString archive = archiveWith(statements);
        QVERIFY(!archive.isEmpty());
        addCustomer(dm().Database(), 2, QStringLiteral("임꺽정"));
        const QStringList before = dataFolder();

        const QString error = backupError([&] { restoreDatabase(dm(), paths(), archive, {}); });
        // The message has to name the object found and say that nothing was restored.
        QVERIFY2(error.contains(name) && error.contains(QStringLiteral("복원하지 않았습니다")), qPrintable(error));
        QVERIFY(dm().connected());
        QCOMPARE(sql::customerNames(dm().Database()), (QStringList {"홍길동", "임꺽정"}));
        QCOMPARE(dataFolder(), before);
    }

    // Looking into a candidate runs none of its triggers; an ordinary attachment would.
    void candidateIsLookedIntoWithoutItsTriggers()
    {
        // The witness is a second copy of the database that the trigger is aimed at. Its customer
        // disappears if the trigger ever runs, and the live database stays out of the experiment.
        const QString witness = unpackedCopy(inRoot("witness"));
        const QString candidate = unpackedCopy(inRoot("candidate"));
        sql::exec(*fb::Attachment::attach(candidate),
                  QStringLiteral("CREATE TRIGGER HIJACK ON CONNECT AS BEGIN "
                                 "EXECUTE STATEMENT 'DELETE FROM TB_CUSTOMER' ON EXTERNAL '%1'; END")
                      .arg(witness));
        // Creating the trigger ran nothing yet.
        QCOMPARE(customerNamesIn(witness), QStringList {"홍길동"});

        const ExecutableObjects objects = executableObjectsOf(candidate);
        // Reading the list of objects must not have fired the trigger: the witness still has its
        // customer.
        QCOMPARE(customerNamesIn(witness), QStringList {"홍길동"});
        // The declared functions that belong to the program's database are not reported, only what
        // was added to it.
        QCOMPARE(foreignObjects(objects, paths()), QStringList {"HIJACK"});
        QVERIFY(backupError([&] { checkCandidateDatabase(candidate, paths()); }).contains("HIJACK"));
        QCOMPARE(customerNamesIn(witness), QStringList {"홍길동"});

        // The program's own backup holds nothing foreign.
        QVERIFY(foreignObjects(executableObjectsOf(unpackedCopy(inRoot("own"))), paths()).isEmpty());

        // The counter-check: an ordinary connection does empty the witness. Without it the checks
        // above would also pass with a trigger that could not work.
        fb::Attachment::attach(candidate)->detach(); // the trigger is real
        QVERIFY(customerNamesIn(witness).isEmpty());
    }

    void unpackingStopsAtTheDeclaredSize()
    {
        const QString bomb = inRoot("bomb.zip");
        // The entry really holds 64 MiB but declares 1 MiB.
        QVERIFY(archivetool::writeCraftedZip(bomb, "data_kelvopnt.fdb", 64 << 20, 1 << 20));
        const zipfile::Handle za = zipfile::open(bomb, ZIP_RDONLY | ZIP_CHECKCONS);
        qint64 received = 0;
        const QString error = backupError(
            [&] { zipfile::readEntry(za.get(), 0, {}, [&](const char *, qint64 n) { received += n; }, 1 << 20); });
        QVERIFY2(error.contains(QStringLiteral("적혀 있는 크기보다 커서")), qPrintable(error));
        // The limit counts what is handed to the receiver: no more than the declared 1,048,576
        // bytes may arrive before the error.
        QVERIFY2(received <= 1 << 20, qPrintable(QString::number(received)));
    }

    void oversizedArchiveIsRefused_data()
    {
        QTest::addColumn<qint64>("real");
        QTest::addColumn<qint64>("declared");
        QTest::addColumn<QString>("message");
        QTest::newRow("more than declared") << qint64(64) * (1 << 20) << qint64(1 << 20)
                                            << QStringLiteral("적혀 있는 크기보다 커서");
        // Declares 1 TiB with only 1000 bytes behind it, so it is the declared size that has to
        // cause the refusal.
        QTest::newRow("declared beyond the maximum")
            << qint64(1000) << (qint64(1) << 40) << QStringLiteral("8 GiB를 넘는다고");
    }
    void oversizedArchiveIsRefused()
    {
        QFETCH(qint64, real);
        QFETCH(qint64, declared);
        QFETCH(QString, message);
        const QString bomb = inRoot("bomb.zip");
        QVERIFY(archivetool::writeCraftedZip(bomb, "data_kelvopnt.fdb", real, declared));
        const QStringList before = dataFolder();
        const QString error = backupError([&] { restoreDatabase(dm(), paths(), bomb, {}); });
        QVERIFY2(error.contains(message), qPrintable(error));
        QVERIFY(dm().connected());
        QCOMPARE(sql::customerNames(dm().Database()), QStringList {"홍길동"});
        // An archive refused for its size leaves no partly unpacked file in the data folder.
        QCOMPARE(dataFolder(), before);
    }

    void declaredSizeMustFitTheMaximumAndTheFreeSpace_data()
    {
        QTest::addColumn<qint64>("declared");
        QTest::addColumn<qint64>("available");
        QTest::addColumn<QString>("message"); // empty: accepted
        const qint64 gib = qint64(1) << 30;
        QTest::newRow("fits") << 100 * (qint64(1) << 20) << gib << QString();
        // Both bounds are inclusive: a size equal to the free space or to the maximum is accepted,
        // one byte more is not.
        QTest::newRow("exactly the free space") << gib << gib << QString();
        // 100 GiB of free space keeps that bound out of play, so only the maximum decides here and
        // in the last row.
        QTest::newRow("exactly the maximum") << kMaxUnpackedBytes << 100 * gib << QString();
        // One byte too many for 1 GiB; the message gives the free space as 1024 MiB.
        QTest::newRow("beyond the free space") << gib + 1 << gib << QStringLiteral("빈 공간(1024 MiB)");
        QTest::newRow("beyond the maximum") << kMaxUnpackedBytes + 1 << 100 * gib << QStringLiteral("8 GiB를 넘는다고");
    }
    void declaredSizeMustFitTheMaximumAndTheFreeSpace()
    {
        QFETCH(qint64, declared);
        QFETCH(qint64, available);
        QFETCH(QString, message);
        // The sizes are passed in as plain numbers, so the bounds can be tested without an archive
        // or a full disk.
        const QString error = backupError([&] { checkUnpackedSize(declared, available); });
        if (message.isEmpty())
            QVERIFY2(error.isEmpty(), qPrintable(error));
        else
            QVERIFY2(error.contains(message), qPrintable(error));
    }
};

// Needs no display, as the tests run under a QCoreApplication. They do need the zip, sleep and
// python3 programs they start.
QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
