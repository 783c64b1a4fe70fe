/*
 * Runs the built program under uid and gid 65534 and checks that it starts, sells, backs up,
 * exports, and refuses a database that is busy or closed to it. The test process stays root: it
 * prepares the folders, hands them over and starts the shop user's children through setpriv. The
 * same binary has a second role, as main() turns into shopDay() when called with --shop-day and a
 * folder. The tests share one temporary root and depend on their order: firstStart creates the
 * database the later ones open, and loginSaleAndBackup stores the customer that the export looks
 * for.
 */
#include "AppTitle.h"
#include "DatabaseBackup.h"
#include "DialogHook.h"
#include "InstallSettings.h"
#include "Ledger.h"
#include "MessageBox.h"
#include "Program.h"
#include "RunRecords.h"
#include "Sql.h"
#include "TDm.h"
#include "TFrmLogIn.h"
#include "TestFiles.h"
#include "fb/Attachment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLocalSocket>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using core::AppError;
using core::AppPaths;
using core::appTitle;
using core::Currency;
using core::installSettings;
using core::logInInfo;

// The program as a shop runs it: as the desktop user, not as root, on a machine where the system's
// Firebird lock folder belongs to the server's account and is closed to that user.
namespace {

constexpr uid_t kShopUid = 65534; // nobody
constexpr gid_t kShopGid = 65534;
// loginSaleAndBackup passes this followed by the program folder, which with argv[0] makes the
// three arguments that main() tests for.
const char *const kShopDay = "--shop-day";

// The part of the day that needs the program's own windows, run inside a process of the shop's user
// (this test program again, dropped to that user): the login at start, a sale, a backup from the
// running program. Says on stdout what went wrong; exit code 0 when nothing did.
int shopDay(const QString &programDir)
{
    const AppPaths paths(programDir);
    MessageBox::Script boxes;
    // The hook has to exist before start(), because the login comes up inside that call.
    DialogHook<TFrmLogIn> login([](TFrmLogIn *dialog) {
        dialog->findChild<QLineEdit *>(QStringLiteral("edtPasswd"))->setText(installSettings().initialMasterPassword);
        dialog->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
        // A dialog still visible after OK means that the login was refused. Cancel closes it, so
        // the child reports a failure instead of waiting until the parent's time limit.
        if (dialog->isVisible())
            dialog->findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
    });
    const auto said = [&boxes] {
        QStringList texts;
        for (const auto &box : boxes.shown())
            texts << box.caption + QStringLiteral(": ") + box.text;
        return texts.join(QStringLiteral(" | "));
    };
    Program program(paths, appTitle());
    // A true result from start() is not enough: the sale below is booked under the name in the
    // login record, so somebody must be logged in.
    if (!program.start() || !logInInfo().FLogined) {
        std::printf("start failed: %s\n", qPrintable(said()));
        return 1;
    }
    try {
        fb::Attachment &db = program.dm()->Database();
        // The number 1 is repeated in cust.CustNo below, which ties the sale to this row. The row
        // stays in the database, and commandsWithoutAWindow searches the exported CSV for its
        // name.
        sql::exec(db, "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, GROUPNAME, CUSTNAME, CARDNO) "
                      "VALUES (1, '실버', '홍길동', '1234')");
        TCustInfo cust;
        cust.CustNo = 1;
        cust.CardNo = QStringLiteral("1234");
        cust.CustName = QStringLiteral("홍길동");
        TPayInfo pay;
        pay.Salepay = Currency::fromWhole(10000);
        pay.CashPay = Currency::fromWhole(10000);
        pay.BonusPoint = Currency::fromWhole(100);
        sales::Ledger(db, logInInfo().FUserName).InsertSales(cust, pay, QDate::currentDate(), QStringLiteral("김치"), {}, false, false);
        // For a programDir of <root>/program this is <root>/backup. Nothing creates that folder
        // beforehand; the shop's user may do it because initTestCase hands over the root folder
        // too.
        const QString archive = maintenance::backupDatabase(*program.dm(), paths, programDir + QStringLiteral("/../backup"),
                                                            QStringLiteral("pw"));
        if (!QFile::exists(archive)) {
            std::printf("no backup archive\n");
            return 1;
        }
    } catch (const AppError &e) {
        std::printf("failed: %s\n", qPrintable(e.message()));
        return 1;
    }
    // A message box counts as a failure even when every step above succeeded.
    if (!boxes.shown().isEmpty()) {
        std::printf("said: %s\n", qPrintable(said()));
        return 1;
    }
    return 0;
}

} // namespace

// Needs root and a firebird account; without either, the QSKIP in initTestCase skips the whole
// class. This process never opens the database itself, only its children do.
class TestOrdinaryUser : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root; // <root>/program, <root>/Data, <root>/backup, <root>/tmp: all the shop user's
    // <root>/program, set in initTestCase, and the working directory of each child that
    // startAsShopUser starts.
    QString m_program;

    // What one finished child left behind. An exitCode of -1 stands for a child that did not exit
    // normally.
    struct Run
    {
        int exitCode = -1;
        QString out;
        QString err;
    };

    // TMPDIR decides where the child puts its socket, and the tests look for it under <root>/tmp.
    // An inherited XDG_RUNTIME_DIR would move the socket elsewhere, so it is removed.
    QProcessEnvironment shopEnvironment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("HOME", m_root.path());
        env.insert("TMPDIR", m_root.filePath("tmp"));
        env.remove("XDG_RUNTIME_DIR");
        // These two variables direct Firebird's lock and temporary files. With them gone, a
        // setting on the test machine cannot hide that the system's lock folder is closed to this
        // user.
        env.remove("FIREBIRD_LOCK");
        env.remove("FIREBIRD_TMP");
        return env;
    }

    // Only starts the process; waiting is up to the caller. setpriv replaces itself with the
    // program, so the process id stays the same and terminate() reaches the program directly.
    void startAsShopUser(QProcess &p, const QString &program, const QStringList &args,
                         const QByteArray &backupPassword = {}) const
    {
        QProcessEnvironment env = shopEnvironment();
        if (!backupPassword.isEmpty())
            env.insert("KELVO_BACKUP_PASSWORD", QString::fromUtf8(backupPassword));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(m_program);
        // Without --clear-groups the child would keep root's supplementary groups and might enter
        // folders that the shop's user cannot.
        p.start(QStringLiteral("setpriv"), QStringList {QStringLiteral("--reuid=%1").arg(kShopUid),
                                                        QStringLiteral("--regid=%1").arg(kShopGid), "--clear-groups",
                                                        program}
                                               + args);
    }

    // Blocks for at most 120 seconds and collects the output after the end. A hung child would
    // keep the database from the tests that follow, so it aborts the whole run.
    Run runAsShopUser(const QString &program, const QStringList &args, const QByteArray &password = {}) const
    {
        QProcess p;
        startAsShopUser(p, program, args, password);
        if (!p.waitForFinished(120000))
            qFatal("%s did not end", qPrintable(program));
        // exitCode() has a meaning only after a normal exit; a crash becomes -1, which none of the
        // tests accepts.
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }

    QString kelvopnt() const { return m_program + QStringLiteral("/kelvopnt"); }

    // Changes this one path and nothing below it, so every folder and file has to be handed over
    // by itself.
    static void handToShopUser(const QString &path)
    {
        if (::chown(QFile::encodeName(path).constData(), kShopUid, kShopGid) != 0)
            qFatal("cannot hand %s to the shop user", qPrintable(path));
    }

private slots:
    void initTestCase()
    {
        if (::geteuid() != 0)
            QSKIP("needs root to run the program as another user");
        // The system's lock folder as the server package or an earlier root run leaves it.
        const passwd *firebird = ::getpwnam("firebird");
        if (!firebird)
            QSKIP("no firebird account on this machine");
        QDir().mkpath(QStringLiteral("/tmp/firebird"));
        QCOMPARE(::chown("/tmp/firebird", firebird->pw_uid, firebird->pw_gid), 0);
        // Owner and group firebird with mode 0770 leave nothing for others, so uid 65534 with its
        // groups cleared cannot enter the folder.
        QCOMPARE(::chmod("/tmp/firebird", 0770), 0);
        QCOMPARE(::access("/tmp/firebird", F_OK), 0);

        // Mode 0700: after the hand-over below, only the shop's user and root can reach what lies
        // inside.
        QVERIFY(QFile::setPermissions(m_root.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        m_program = m_root.filePath("program");
        QVERIFY(QDir().mkpath(m_program) && QDir().mkpath(m_root.filePath("tmp")));
        QVERIFY(QFile::copy(QStringLiteral(KELVO_PROGRAM_FILE), kelvopnt()));
        // Everything so far was made by root. The root folder is in the list because the child
        // creates Data and its other folders directly in it.
        for (const QString &path : {m_root.path(), m_program, kelvopnt(), m_root.filePath("tmp")})
            handToShopUser(path);
    }

    // The first start makes the database and comes up (it answers an activation request while its
    // login waits), and ends cleanly.
    void firstStart()
    {
        QProcess p;
        startAsShopUser(p, kelvopnt(), {});
        QVERIFY(p.waitForStarted());
        const QString database = m_root.filePath("Data/data_kelvopnt.fdb");
        // The path is <TMPDIR>/kelvopnt-<uid>/<title>, here tmp/kelvopnt-65534/ and the title, so
        // a connection also shows that the private folder was made under the child's own TMPDIR.
        const QString socket = m_root.filePath(QStringLiteral("tmp/kelvopnt-%1/").arg(kShopUid)) + appTitle();
        QLocalSocket probe;
        // Each retry evaluates the whole comma expression: abort() drops the last attempt, since a
        // new connection needs an idle socket. Only the last operand counts, so both a connection
        // within 200 ms and the database file are required.
        QTRY_VERIFY_WITH_TIMEOUT(
            (probe.abort(), probe.connectToServer(socket), probe.waitForConnected(200) && QFile::exists(database)),
            20000);
        probe.write("activate\n");
        QVERIFY(probe.waitForReadyRead(10000));
        QCOMPARE(probe.readLine(), QByteArray("done\n"));
        // Sends SIGTERM, which the program has to turn into an orderly end with code 0 although
        // its login is still open.
        p.terminate();
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        struct stat st = {};
        QCOMPARE(::stat(QFile::encodeName(database).constData(), &st), 0);
        // The owner shows that the child itself created the file, not a server running under
        // another account.
        QCOMPARE(st.st_uid, kShopUid);
        QVERIFY2(p.readAllStandardError().indexOf("Permission denied") < 0, "the engine was refused a folder");
    }

    // Runs shopDay() in a child, because a process that gives up root cannot take it back for the
    // tests that follow. The child prints its reasons to stdout, hence r.out in the message.
    void loginSaleAndBackup()
    {
        const Run r = runAsShopUser(QCoreApplication::applicationFilePath(), {kShopDay, m_program});
        QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
    }

    // Each command is a process of its own and must let go of the database before the next one
    // opens it.
    void commandsWithoutAWindow()
    {
        Run r = runAsShopUser(kelvopnt(), {"--check-ledger"});
        QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));

        const QString csv = m_root.filePath("customers.csv");
        r = runAsShopUser(kelvopnt(), {"--export", "customers", csv});
        QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
        QVERIFY(QString::fromUtf8(fileBytes(csv)).contains(QStringLiteral("홍길동")));

        const QString folder = m_root.filePath("nightly");
        // "pw" reaches the child through KELVO_BACKUP_PASSWORD in its environment, not as an
        // argument.
        r = runAsShopUser(kelvopnt(), {"--backup", folder}, "pw");
        QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
        QCOMPARE(QDir(folder).entryList({"*.zip"}, QDir::Files).size(), 1);
    }

    // While the program holds the database, another process on the same file is refused with a
    // message that says what to do: one of another user, whose engine files lie in another folder,
    // and one of the same user.
    void secondProcessOnTheSameFileIsRefused_data()
    {
        QTest::addColumn<bool>("asShopUser");
        QTest::newRow("another user") << false;
        QTest::newRow("the same user") << true;
    }

    void secondProcessOnTheSameFileIsRefused()
    {
        QFETCH(bool, asShopUser);
        QProcess holder;
        startAsShopUser(holder, kelvopnt(), {});
        QVERIFY(holder.waitForStarted());
        const QString socket = m_root.filePath(QStringLiteral("tmp/kelvopnt-%1/").arg(kShopUid)) + appTitle();
        QLocalSocket probe;
        // A connection shows that the holder is up. Starting the second process earlier would
        // leave it to chance which of the two gets the file.
        QTRY_VERIFY_WITH_TIMEOUT((probe.abort(), probe.connectToServer(socket), probe.waitForConnected(200)), 20000);
        Run r;
        if (asShopUser) {
            r = runAsShopUser(kelvopnt(), {"--check-ledger"});
        } else {
            // This child stays root and gets a temporary folder of its own. Root passes the file's
            // permission checks, so the refusal has to come from the file being in use.
            QTemporaryDir ownTmp;
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("TMPDIR", ownTmp.path());
            env.remove("XDG_RUNTIME_DIR");
            p.setProcessEnvironment(env);
            p.start(kelvopnt(), {"--check-ledger"});
            QVERIFY(p.waitForFinished(60000));
            r = {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
        }
        // The holder is ended before the result is checked, because a failing QCOMPARE returns at
        // once and would leave it to be killed by the QProcess destructor.
        holder.terminate();
        QVERIFY(holder.waitForFinished(30000));
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains(QStringLiteral("다른 프로그램이 이 데이터베이스 파일을 열어 두고 있습니다")), qPrintable(r.err));
        QVERIFY2(!r.err.contains(QLatin1String("engine")) && !r.err.contains(QLatin1String("lock")), qPrintable(r.err));
    }

    // A database file the shop user may not write: the refusal says so in Korean.
    void databaseTheUserMayNotWriteIsSaid()
    {
        const QByteArray database = QFile::encodeName(m_root.filePath("Data/data_kelvopnt.fdb"));
        // Owner root with mode 0600 shuts the shop's user out of reading as well as writing.
        QCOMPARE(::chown(database.constData(), 0, 0), 0);
        QCOMPARE(::chmod(database.constData(), 0600), 0);
        const Run r = runAsShopUser(kelvopnt(), {"--check-ledger"});
        // Given back before the checks, since a failing one returns at once. Mode 0600 stays and
        // is enough for the owner.
        QCOMPARE(::chown(database.constData(), kShopUid, kShopGid), 0);
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains(QStringLiteral("권한이 없습니다")), qPrintable(r.err));
        QVERIFY2(!r.err.contains(QLatin1String("Permission denied")), qPrintable(r.err));
    }
};

// The QApplication comes first because both roles need it: shopDay() opens real widgets. Any other
// arguments go on to QTest unchanged.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], kShopDay) == 0)
        return shopDay(QString::fromLocal8Bit(argv[2]));
    TestOrdinaryUser test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ordinaryuser.moc"
