#include "ArchiveTool.h"
#include "BackupErrorText.h"
#include "Customers.h"
#include "DatabaseArchive.h"
#include "DatabaseBackup.h"
#include "DatabaseRestore.h"
#include "InstallSettings.h"
#include "MessageBox.h"
#include "PrivateFbServer.h"
#include "ServerBackup.h"
#include "Sql.h"
#include "TDm.h"
#include "TestFolder.h"
#include "fb/Attachment.h"
#include "fb/Service.h"

#include <QDir>
#include <QTest>

#include <sys/stat.h>

using core::AppPaths;
using core::InstallSettings;
using core::installSettings;
using core::setInstallSettings;

using namespace maintenance;

namespace {

// Fixed times make the file names predictable: this one gives 240301_183005.zip, and kRestoredAt
// gives data_kelvopnt.240302_090000.fbk for the backup a restore keeps.
const QDateTime kAt(QDate(2024, 3, 1), QTime(18, 30, 5));
const QDateTime kRestoredAt(QDate(2024, 3, 2), QTime(9, 0, 0));

// Writes one row in each of the two tables that contents() reads, with the sale pointing at the
// customer through SCUSTIDNO, so a restore that loses either table shows up in the comparison.
void addCustomer(fb::Attachment &db, int id, const QString &name)
{
    sql::exec(db,
              "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, GROUPNAME, CUSTNAME, DORMANCY, MISUPAY) "
              "VALUES (?, '실버', ?, 0, 1500)",
              {id, name});
    sql::exec(db,
              "INSERT INTO TB_SALES (SALESIDNO, SCUSTIDNO, SGJONG, SDATETIME, SSALEPAY, SMIPAY, SGOODSNAME) "
              "VALUES (NEXT VALUE FOR GEN_TB_SALES_IDNO, ?, '판매', '2024-02-29 10:00:00', 1500, 1500, '상품')",
              {id});
}

// Every row of the tables a restore must bring back, in a fixed order.
QList<QVariantMap> contents(fb::Attachment &db)
{
    // SELECT * makes the comparison cover every column, and ORDER BY lets lists read over
    // different connections be compared entry by entry.
    return sql::rows(db, "SELECT * FROM TB_CUSTOMER ORDER BY CUSTOMERIDNO")
        + sql::rows(db, "SELECT * FROM TB_SALES ORDER BY SALESIDNO");
}

} // namespace

// Backups of a database on a Firebird server, taken and given back through the server's services.
class TestServerBackup : public QObject
{
    Q_OBJECT

    std::unique_ptr<PrivateFbServer> m_server;
    std::unique_ptr<TestFolder> m_folder;
    // Built on the paths of m_folder, so it has to go first. Both cleanup and the order of
    // declaration see to that.
    std::unique_ptr<TDm> m_dm;

    QString location() const { return m_server->location(m_folder->paths().databaseFile()); }
    fb::Attachment::Account account() const { return {QStringLiteral("SYSDBA"), m_server->password()}; }
    QString inRoot(const QString &name) const { return m_folder->root() + QLatin1Char('/') + name; }
    const AppPaths &paths() const { return m_folder->paths(); }

    // Changes a copy of the current settings and stores it back, so the fields not named here keep
    // their values.
    void useServer(const fb::Attachment::Account &account)
    {
        InstallSettings install = installSettings();
        install.database = location();
        install.databaseUser = account.user;
        install.databasePassword = account.password;
        setInstallSettings(install);
    }

    // Opens a connection independent of the data module's. The caller owns it and must drop it
    // before a restore that is meant to succeed.
    std::unique_ptr<fb::Attachment> otherCounter() const
    {
        auto db = std::make_unique<fb::Attachment>();
        db->open(location(), account());
        return db;
    }

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<PrivateFbServer>();
        // A failure here keeps Qt Test from running the test functions, which all need the server.
        QVERIFY2(m_server->started(), qPrintable(m_server->error()));
    }

    void init()
    {
        m_folder = std::make_unique<TestFolder>();
        m_folder->createDatabase();
        useServer(account());
        m_dm = std::make_unique<TDm>(paths());
        reportThroughMessageBoxes(*m_dm);
        // Aborts loudly if the data module tries to end the program, instead of letting the run
        // stop as if it had finished.
        m_dm->setProgramEnd([](int) { qFatal("the program was ended"); });
        QVERIFY(m_dm->DataModuleCreate());
        addCustomer(m_dm->Database(), 1, QStringLiteral("홍길동"));
    }

    void cleanup()
    {
        // The data module goes before the folder that holds the files it works on.
        m_dm.reset();
        m_folder.reset();
    }

    // The backup streams from the server while the database is in use, and restores with the very rows
    // it was taken with; what was there before is kept as a backup of its own.
    void backupRestoresTheSameRows()
    {
        auto other = otherCounter();
        const QList<QVariantMap> atBackup = contents(*other);
        const QString archive = backupDatabase(*m_dm, paths(), inRoot("backup"), QStringLiteral("pw"), {}, kAt);
        QCOMPARE(archive, inRoot("backup/240301_183005.zip"));
        QCOMPARE(archivetool::entries(archive), QStringList {"data_kelvopnt.fbk"});
        QVERIFY(m_dm->connected());
        QCOMPARE(QDir(inRoot("backup")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList {"240301_183005.zip"});

        addCustomer(*other, 2, QStringLiteral("임꺽정"));
        other.reset(); // a restore replaces the database only while nobody else is connected
        QVERIFY(archiveNeedsPassword(archive, paths()));
        const QString kept = restoreDatabase(*m_dm, paths(), archive, QStringLiteral("pw"), kRestoredAt);

        QVERIFY(m_dm->connected());
        QCOMPARE(contents(m_dm->Database()), atBackup);
        QCOMPARE(m_dm->dtCustomer().rowCount(), 1);
        QCOMPARE(kept, paths().dataDir() + "/data_kelvopnt.240302_090000.fbk");
        struct stat st
        {
        };
        QCOMPARE(::stat(QFile::encodeName(kept).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0600)); // the whole database is in it
        const QString keptRestored = inRoot("kept.fdb");
        fb::ServiceManager local(QString(), {});
        restoreFromFile(local, kept, keptRestored, false);
        QCOMPARE(sql::customerNames(*fb::Attachment::attach(keptRestored)), (QStringList {"홍길동", "임꺽정"}));
    }

    // Another counter still connected: the server keeps its database, and so does the restore.
    void restoreWhileAnotherCounterIsConnectedChangesNothing()
    {
        const QString archive = backupDatabase(*m_dm, paths(), inRoot("backup"), {}, {}, kAt);
        auto other = otherCounter();
        // Not in the archive, so this customer would vanish if the restore went through in spite
        // of the open connection.
        addCustomer(*other, 2, QStringLiteral("임꺽정"));
        const QString error = backupError([&] { restoreDatabase(*m_dm, paths(), archive, {}, kRestoredAt); });
        QCOMPARE(error, DatabaseInUse().message());
        QVERIFY(m_dm->connected());
        QCOMPARE(sql::customerNames(*other), (QStringList {"홍길동", "임꺽정"}));
        QCOMPARE(sql::customerNames(m_dm->Database()), (QStringList {"홍길동", "임꺽정"}));
    }

    // A counter's embedded database moves onto the server through its backup, and a server's backup
    // comes back into an embedded counter.
    void backupsMoveBetweenEmbeddedAndServer()
    {
        StartedDataModule embedded;
        addCustomer(embedded.dm().Database(), 7, QStringLiteral("성춘향"));
        const QList<QVariantMap> embeddedRows = contents(embedded.dm().Database());
        const QString embeddedArchive = inRoot("embedded.zip");
        // The archive is made straight from the database file, so the module lets go of it first
        // and connects again afterwards for the restore further down.
        embedded.dm().DataModuleDestroy();
        writeDatabaseArchive(embedded.folder.paths().databaseFile(), embeddedArchive, {});
        QVERIFY(embedded.dm().ConnectDatabase());

        // Must come before the next restore, which replaces the server's rows with the embedded
        // ones.
        const QString serverArchive = backupDatabase(*m_dm, paths(), inRoot("backup"), {}, {}, kAt);
        restoreDatabase(*m_dm, paths(), embeddedArchive, {}, kRestoredAt);
        QCOMPARE(contents(m_dm->Database()), embeddedRows);

        // Both data modules share these settings. The server location is cleared so that the next
        // restore goes to the embedded database; m_dm is not used after this.
        InstallSettings install = installSettings();
        install.database.clear();
        setInstallSettings(install);
        restoreDatabase(embedded.dm(), embedded.folder.paths(), serverArchive, {}, kRestoredAt);
        QCOMPARE(sql::customerNames(embedded.dm().Database()), QStringList {"홍길동"});
    }

    // An archive's database with a trigger that would empty the server's database on connecting: the
    // local check opens it without triggers and refuses it, the server keeps every row, and no kept
    // copy is left for a restore that never happened.
    void databaseCarryingATriggerIsRefused()
    {
        StartedDataModule embedded;
        addCustomer(embedded.dm().Database(), 7, QStringLiteral("성춘향"));
        sql::exec(embedded.dm().Database(),
                  QStringLiteral("CREATE TRIGGER HIJACK ON CONNECT AS BEGIN EXECUTE STATEMENT 'DELETE FROM TB_SALES' "
                                 "ON EXTERNAL '%1' AS USER 'SYSDBA' PASSWORD '%2'; END")
                      .arg(location(), m_server->password()));
        embedded.dm().DataModuleDestroy();
        const QString archive = inRoot("hostile.zip");
        writeDatabaseArchive(embedded.folder.paths().databaseFile(), archive, {});
        useServer(account()); // the embedded counter's folder took its own settings
        const QStringList before = QDir(paths().dataDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

        const QString error = backupError([&] { restoreDatabase(*m_dm, paths(), archive, {}, kRestoredAt); });
        QVERIFY2(error.contains("HIJACK"), qPrintable(error));
        QVERIFY(m_dm->connected());
        QCOMPARE(sql::customerNames(*otherCounter()), QStringList {"홍길동"});
        QCOMPARE(sql::scalar(*otherCounter(), "SELECT COUNT(*) FROM TB_SALES").toInt(), 1);
        QCOMPARE(QDir(paths().dataDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    }

    void refusedAccountIsToldAsSuch()
    {
        // The module connected with the right password in init, so the refusal comes from the
        // changed settings at backup time.
        useServer({QStringLiteral("SYSDBA"), m_server->password() + QStringLiteral("x")});
        const QString error = backupError([&] { backupDatabase(*m_dm, paths(), inRoot("backup"), {}, {}, kAt); });
        QVERIFY2(error.contains("서버가 계정을 받아들이지 않습니다"), qPrintable(error));
        // Nothing may be left behind, not even a hidden partial file. The list is also empty if
        // the folder was never made.
        QVERIFY(QDir(inRoot("backup")).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestServerBackup)
#include "tst_serverbackup.moc"
