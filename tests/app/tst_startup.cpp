/*
 * Tests how the program starts and ends: on an empty folder, with the login answered or cancelled,
 * beside a running instance, among leftover files, without a private folder, and on SIGTERM. Most
 * tests build a Program in this process on a fresh TestFolder, after setting up hooks that answer
 * the login and collect the message boxes. These use a random instance name, so that a program
 * already running does not count as the first instance. The last test runs the built executable
 * instead and keeps it apart through environment variables.
 */
#include "AppTitle.h"
#include "DialogHook.h"
#include "IniFile.h"
#include "InstallSettings.h"
#include "MessageBox.h"
#include "Program.h"
#include "RunRecords.h"
#include "RuntimeFolder.h"
#include "SingleInstance.h"
#include "TDm.h"
#include "TFrmLogIn.h"
#include "TFrmMain.h"
#include "TestFiles.h"
#include "TestFolder.h"
#include "VersionText.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocalSocket>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTest>
#include <QUuid>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using core::appTitle;
using core::IniFile;
using core::installSettings;
using core::logInInfo;
using core::salerInfo;
using core::TLogInInfo;

namespace {

// Every call gives a new name. A test that needs two instances under one name has to keep the
// result, as secondStartRaisesTheFirstAndLeavesTheDatabaseAlone does.
QString uniqueInstanceName()
{
    return QStringLiteral("kelvo-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// A missing label yields a text such as "<no StatusIP>" instead of a null access, so the
// comparison fails and names the label.
QString pane(TFrmMain *w, const char *name)
{
    auto *label = w->findChild<QLabel *>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("<no %1>").arg(QLatin1String(name));
}

// Answers the login at start as the master with the installation's initial password. A login that
// fails ends the dialog with "종료", so that the test fails instead of hanging.
class MasterLogIn : public DialogHook<TFrmLogIn>
{
public:
    // The lambda holds this, so the object has to stay alive for as long as a login may come up.
    MasterLogIn()
        : DialogHook<TFrmLogIn>([this](TFrmLogIn *dialog) { answer(dialog); })
    {
    }

    TLogInInfo atLogin; // the login record when the dialog came up

private:
    void answer(TFrmLogIn *dialog)
    {
        // Copied before OK is clicked, because a successful login changes the shared record.
        atLogin = logInInfo();
        auto *password = dialog->findChild<QLineEdit *>(QStringLiteral("edtPasswd"));
        password->setText(installSettings().initialMasterPassword);
        dialog->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
        if (dialog->isVisible())
            dialog->findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
    }
};

} // namespace

// Each test lays out its own folder and does not build on another one's files. The login and
// seller records are global to the process, however.
class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void firstStartCreatesTheDatabaseAndShowsTheMainWindow()
    {
        TestFolder folder;
        // The file has to be written before start(). Its three values come back in one line in the
        // dspSaler check below.
        IniFile install(folder.paths().installFileName());
        install.writeString("Install", "SellerName", QStringLiteral("켈보상사"));
        install.writeString("Install", "SellerTel", QStringLiteral("02-123-4567"));
        install.writeString("Install", "SellerNotice", QStringLiteral("평일 9시-6시"));

        MessageBox::Script boxes;
        MasterLogIn login;
        Program program(folder.paths(), uniqueInstanceName());
        QVERIFY(program.start());
        QVERIFY(boxes.shown().isEmpty());
        QVERIFY(folder.paths().databaseFileExists());
        QVERIFY(program.dm()->connected());
        // Nobody is logged in until the login at start succeeds.
        QVERIFY(login.fired());
        // Level 3 without a login is the state while the dialog waits; the master's login then
        // turns it into level 1.
        QCOMPARE(login.atLogin.FLevel, 3);
        QVERIFY(!login.atLogin.FLogined);
        QCOMPARE(logInInfo().FLevel, 1);
        QVERIFY(logInInfo().FLogined);

        TFrmMain *w = program.mainWindow();
        QCOMPARE(w->windowTitle(), QStringLiteral("켈보 포인트 관리"));
        QCOMPARE(pane(w, "StatusIP"), QStringLiteral("    데이터 베이스 "));
        QCOMPARE(pane(w, "StatusDbConected"), QStringLiteral("연결성공(단독)"));
        QCOMPARE(pane(w, "dspSaler"), QStringLiteral("고객지원(유료) : 켈보상사 ☎ 02-123-4567 평일 9시-6시"));
        QCOMPARE(pane(w, "dspLogin"), QStringLiteral("로그인:마스터"));
        QVERIFY(w->isVisible());
        // The pane is compared with the function's own result. Version and build change, so the
        // two checks after it look only at the fixed parts of the text.
        QCOMPARE(pane(w, "Verinfo"), GetVersionText());
        QVERIFY(GetVersionText().startsWith(QStringLiteral("버전 : ")));
        QVERIFY(GetVersionText().contains(QStringLiteral("  빌드 : ")));
    }

    void sellerFileWinsAndAMissingNoticeStaysEmpty()
    {
        // The notice stands only in the install file, name and telephone only in the seller file.
        // The expected line ends in "1588-0000 ": the blank before the notice stays, but "기본 안내"
        // does not fill the gap.
        TestFolder folder;
        IniFile install(folder.paths().installFileName());
        install.writeString("Install", "SellerNotice", QStringLiteral("기본 안내"));
        IniFile seller(folder.paths().sellerFileName());
        seller.writeString("SalesInfo", "Name", QStringLiteral("대리점"));
        seller.writeString("SalesInfo", "Tel", QStringLiteral("1588-0000"));

        MessageBox::Script boxes;
        MasterLogIn login;
        Program program(folder.paths(), uniqueInstanceName());
        QVERIFY(program.start());
        QCOMPARE(pane(program.mainWindow(), "dspSaler"), QStringLiteral("고객지원(유료) : 대리점 ☎ 1588-0000 "));
        QCOMPARE(salerInfo().FNotice, QString());
    }

    // Cancelling is an orderly end: start() returns false, yet the exit code is 0, unlike the 1 of
    // a start that failed for want of a private folder. The main window exists by then but is not
    // visible.
    void quitAtTheLoginEndsTheProgram()
    {
        TestFolder folder;
        MessageBox::Script boxes;
        DialogHook<TFrmLogIn> quit(
            [](TFrmLogIn *dialog) { dialog->findChild<QPushButton *>(QStringLiteral("btnCancel"))->click(); });
        Program program(folder.paths(), uniqueInstanceName());
        QVERIFY(!program.start());
        QVERIFY(quit.fired());
        QCOMPARE(program.exitCode(), 0);
        QVERIFY(!program.mainWindow()->isVisible());
        QVERIFY(!logInInfo().FLogined);
        QVERIFY(boxes.shown().isEmpty());
    }

    void secondStartRaisesTheFirstAndLeavesTheDatabaseAlone()
    {
        const QString name = uniqueInstanceName();
        // Holds the name in this same process, so the Program below finds it taken. The missing
        // database file and the null dm() show that this check comes before any work on the
        // database.
        SingleInstance first(name);
        QCOMPARE(first.acquire(), SingleInstance::Outcome::First);
        QSignalSpy raised(&first, &SingleInstance::activationRequested);

        TestFolder folder;
        MessageBox::Script boxes;
        Program second(folder.paths(), name);
        QVERIFY(!second.start());
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown()[0].text, QStringLiteral("이미 실행중입니다.\r\n프로그램을 종료합니다."));
        QCOMPARE(boxes.shown()[0].icon, MessageBox::Icon::Warning);
        // The first instance lives in this thread and handles the request only while events run
        // here, which wait() provides.
        QVERIFY(raised.wait(2000));
        QVERIFY(!folder.paths().databaseFileExists());
        QVERIFY(second.dm() == nullptr);
    }

    // What a crashed run left in the private folder, and what another user planted in the shared
    // temporary folder where the name once lived, do not stop a start.
    void leftOrPlantedFilesDoNotBlock_data()
    {
        QTest::addColumn<QString>("left");
        QTest::newRow("socket of a crashed run") << "socket";
        QTest::newRow("lock of a crashed run") << "lock";
        QTest::newRow("another user's plain files in the shared folder") << "planted";
    }

    void leftOrPlantedFilesDoNotBlock()
    {
        QFETCH(QString, left);
        const QString name = uniqueInstanceName();
        // Asked for here so that the leftovers lie exactly where acquire() will look, at
        // <folder>/<name>.
        const core::runtime::Folder run = core::runtime::privateFolder();
        QVERIFY(run.ok());
        const QString privatePath = run.path + QLatin1Char('/') + name;
        if (left == QLatin1String("socket")) {
            // A crash leaves the socket file behind with nobody listening on it.
            const QByteArray path = QFile::encodeName(privatePath);
            // bind() creates the file and close() does not remove it, which gives the dead socket
            // without a crash.
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un addr = {};
            addr.sun_family = AF_UNIX;
            // The structure was zeroed above, so the copied path ends in a zero byte as long as it
            // is shorter than sun_path.
            std::memcpy(addr.sun_path, path.constData(), static_cast<size_t>(path.size()));
            QCOMPARE(::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
            ::close(fd);
        } else if (left == QLatin1String("lock")) {
            // Supplies a process id that was real and is now free: waitForFinished() also collects
            // the ended process, so the lock names nobody alive.
            QProcess gone;
            gone.start(QStringLiteral("sleep"), {"0.2"});
            QVERIFY(gone.waitForStarted());
            const qint64 pid = gone.processId();
            QVERIFY(gone.waitForFinished());
            // Process id, application name and host name on lines of their own, as QLockFile
            // writes them. The host must be this machine, since a process id can be checked only
            // where it was given out.
            QVERIFY(writeFileBytes(privatePath + QStringLiteral(".lock"),
                                   QByteArray::number(pid) + "\nkelvopnt\n"
                                       + QSysInfo::machineHostName().toUtf8() + "\n"));
        } else {
            if (::geteuid() != 0)
                QSKIP("needs root to plant files of another user");
            for (const QString &planted : {QDir::tempPath() + QLatin1Char('/') + name,
                                           QDir::tempPath() + QLatin1Char('/') + name + QStringLiteral(".lock")}) {
                QVERIFY(writeFileBytes(planted, "in the way"));
                QCOMPARE(::chown(QFile::encodeName(planted).constData(), 65534, 65534), 0);
            }
        }
        // For all three rows the outcome is the same: this instance is the first and listens at
        // the private path. The connection below proves that a live listener has taken the place
        // of a dead socket.
        SingleInstance next(name);
        QCOMPARE(next.acquire(), SingleInstance::Outcome::First);
        QCOMPARE(next.serverPath(), privatePath);
        QLocalSocket probe;
        probe.connectToServer(privatePath);
        QVERIFY(probe.waitForConnected(2000));
        // Clears away the planted files. In the other rows there are none, and remove() just
        // returns false.
        QFile::remove(QDir::tempPath() + QLatin1Char('/') + name);
        QFile::remove(QDir::tempPath() + QLatin1Char('/') + name + QStringLiteral(".lock"));
    }

    // Without a private folder to be had the program says why and what to do, and ends.
    void noPrivateFolderIsSaidAndEndsTheStart()
    {
        if (::geteuid() != 0)
            QSKIP("needs root to make a folder of another user");
        QTemporaryDir tmp;
        // Two places are blocked by folders of uid 65534: kelvopnt-<uid> under TMPDIR and
        // .kelvopnt-<uid> under HOME. For root that is kelvopnt-0 and home/.kelvopnt-0. With
        // XDG_RUNTIME_DIR unset as well, no private folder can be had.
        const QString own = QStringLiteral("kelvopnt-%1").arg(::geteuid());
        QVERIFY(QDir().mkpath(tmp.filePath(own)) && QDir().mkpath(tmp.filePath("home/." + own)));
        QCOMPARE(::chown(QFile::encodeName(tmp.filePath(own)).constData(), 65534, 65534), 0);
        QCOMPARE(::chown(QFile::encodeName(tmp.filePath("home/." + own)).constData(), 65534, 65534), 0);
        const QByteArray oldXdg = qgetenv("XDG_RUNTIME_DIR"), oldTmp = qgetenv("TMPDIR"), oldHome = qgetenv("HOME");
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", QFile::encodeName(tmp.path()));
        qputenv("HOME", QFile::encodeName(tmp.filePath("home")));
        TestFolder folder;
        MessageBox::Script boxes;
        Program program(folder.paths(), uniqueInstanceName());
        // The result is kept so that the environment can be put back before the first check. A
        // failing check returns at once, and later tests would inherit a TMPDIR and HOME that no
        // longer exist.
        const bool started = program.start();
        qputenv("XDG_RUNTIME_DIR", oldXdg);
        qputenv("TMPDIR", oldTmp);
        qputenv("HOME", oldHome);
        QVERIFY(!started);
        QCOMPARE(program.exitCode(), 1);
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown()[0].caption, QStringLiteral("시작 오류"));
        // The message has to name the very folder that stands in the way, so that the user can act
        // on it.
        QVERIFY(boxes.shown()[0].text.contains(tmp.filePath(own)));
        QVERIFY(boxes.shown()[0].text.contains(QStringLiteral("다시 시작하세요")));
        QVERIFY(!folder.paths().databaseFileExists());
    }

    // The built program, copied alone into a new folder, lays out what it needs, starts on a new
    // database and ends cleanly on SIGTERM, here while its login dialog waits.
    void copiedProgramStartsAndEndsOnTermination()
    {
        TestFolder folder;
        const QString exe = folder.paths().inProgramDir(QStringLiteral("kelvopnt"));
        QVERIFY(QFile::copy(QStringLiteral(KELVO_PROGRAM_FILE), exe));
        QProcess p;
        p.setProcessEnvironment([&folder] {
            auto env = QProcessEnvironment::systemEnvironment();
            env.insert("QT_QPA_PLATFORM", "offscreen");
            // Its private folder is one of this test, so a program the user runs is left alone and
            // does not stop this one.
            env.insert("TMPDIR", folder.root());
            env.insert("XDG_RUNTIME_DIR", folder.root());
            return env;
        }());
        p.start(exe, {});
        QVERIFY(p.waitForStarted());
        // Up and in its event loop: it answers an activation request.
        QTRY_VERIFY_WITH_TIMEOUT(folder.paths().databaseFileExists(), 10000);
        QLocalSocket probe;
        // With XDG_RUNTIME_DIR set, the socket lies directly in that folder, without the
        // kelvopnt-<uid> level found under TMPDIR. abort() resets the probe before each new
        // attempt, and the value of the expression is that of waitForConnected().
        QTRY_VERIFY_WITH_TIMEOUT(
            (probe.abort(), probe.connectToServer(folder.root() + QLatin1Char('/') + appTitle()),
             probe.waitForConnected(200)),
            10000);
        probe.write("activate\n");
        QVERIFY(probe.waitForReadyRead(10000));
        QCOMPARE(probe.readLine(), QByteArray("done\n"));
        // Answering the request must not have ended the program; otherwise the exit below would
        // say nothing about SIGTERM.
        QCOMPARE(p.state(), QProcess::Running);
        p.terminate();
        QVERIFY(p.waitForFinished(30000));
        // Rules out that the signal itself killed the process; only after a normal exit does the
        // code 0 count.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
