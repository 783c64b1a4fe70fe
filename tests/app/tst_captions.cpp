/*
 * Compares the title a window reports with the title the X server holds for it. main starts a
 * private Xvfb, points DISPLAY and the Qt platform at it and only then builds QApplication, which
 * reads both. Dialogs are read by a DialogHook callback while they are open, copied into a Caption
 * and compared once the opening call has returned. The comparisons stay outside the callbacks
 * because a failing QCOMPARE returns only from the function it stands in.
 */
#include "ApplicationSetup.h"
#include "DialogHook.h"
#include "FormTest.h"
#include "MessageBox.h"
#include "RunRecords.h"
#include "Sql.h"
#include "TDm.h"
#include "TFrmMain.h"
#include "TFrmReCalculateDays.h"
#include "TestFolder.h"

#include <QAction>
#include <QGuiApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

using core::logInInfo;

namespace {

// The title the X server holds for a window: what a window manager shows in its title bar.
QString shownTitle(QWidget *window)
{
    // Null when Qt runs on another platform plugin; the placeholder text then fails the comparison
    // with a readable reason instead of a crash.
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return QStringLiteral("<no X connection>");
    xcb_connection_t *c = x11->connection();
    auto atom = [c](const char *name) {
        // The 0 lets the server create the atom if it is not known yet. The reply is allocated by
        // xcb and must be freed here; free() takes a null reply too.
        xcb_intern_atom_reply_t *r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, strlen(name), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(r);
        return a;
    };
    const xcb_atom_t name = atom("_NET_WM_NAME");
    const xcb_atom_t utf8 = atom("UTF8_STRING");
    // X handles the requests of one connection in order, so a title Qt has already sent on it is
    // in place before this read. The length 1024 counts 32-bit units: up to 4096 bytes of UTF-8,
    // or 1365 Hangul syllables at three bytes each.
    xcb_get_property_reply_t *r = xcb_get_property_reply(
        c, xcb_get_property(c, 0, xcb_window_t(window->winId()), name, utf8, 0, 1024), nullptr);
    QString title;
    if (r)
        title
            = QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(r)), xcb_get_property_value_length(r));
    free(r);
    return title;
}

struct Caption
{
    QString set; // what the window says it is called
    QString shown; // what the X server was told
};

Caption captionOf(QWidget *window)
{
    return {window->windowTitle(), shownTitle(window)};
}

} // namespace

// Every window's caption is shown as described and in full, message boxes too: read back from a
// private X server, where the platform would add anything it appends.
class TestCaptions : public QObject
{
    Q_OBJECT

    std::unique_ptr<StartedDataModule> m_db;
    // Declared after m_db and so destroyed before it: the window is built on the data module m_db
    // owns.
    std::unique_ptr<TFrmMain> m_window;

private slots:
    void initTestCase() { setUpApplication(); }

    void init()
    {
        m_db = std::make_unique<StartedDataModule>();
        logInInfo().FLogined = true;
        logInInfo().FUserName = QStringLiteral("마스터");
        logInInfo().FLevel = 1;
        m_window = std::make_unique<TFrmMain>(m_db->dm(), m_db->folder.paths());
        m_window->ApplyUserRights(true);
    }
    void cleanup()
    {
        m_window.reset();
        m_db.reset();
    }

    void mainWindow()
    {
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        const Caption c = captionOf(m_window.get());
        QCOMPARE(c.set, QStringLiteral("켈보 포인트 관리"));
        QCOMPARE(c.shown, c.set);
    }

    void commandWindows_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("caption");
        QTest::newRow("operators") << "MenuUserList"
                                   << "관리자  관리";
        QTest::newRow("point rates") << "MenuPointRate"
                                     << "포인트 적립율 설정";
        QTest::newRow("store") << "MenuUserInfo"
                               << "사업자 정보";
        QTest::newRow("about") << "MenuAbout"
                               << "프로그램 정보";
        QTest::newRow("goods") << "MenuGoodsCode"
                               << "상품코드 관리";
        QTest::newRow("employees") << "MenuEmployee"
                                   << "사원 정보 관리";
        QTest::newRow("attendance") << "MenuTimeSheet"
                                    << "출퇴근기록부";
        QTest::newRow("schedule") << "MenuSchedule"
                                  << "일정관리";
        QTest::newRow("frequent addresses") << "MenuFJuso"
                                            << "자주 사용하는 주소";
        QTest::newRow("devices") << "MenuReader"
                                 << "발신자 정보 표시기(CID) , 카드 장비 및 영수증 프린터 설정";
        QTest::newRow("birthdays") << "MenuReCalculateofDays"
                                   << "금년생일을  정리합니다.";
    }
    void commandWindows()
    {
        QFETCH(QString, command);
        QFETCH(QString, caption);
        Caption c;
        // Set before trigger(), since the dialog is opened and answered inside that call; reject()
        // closes it and lets the call return.
        DialogHook<QDialog> form([&c](QDialog *d) {
            c = captionOf(d);
            d->reject();
        });
        child<QAction>(m_window.get(), qPrintable(command))->trigger();
        QVERIFY(form.fired());
        QCOMPARE(c.set, caption);
        QCOMPARE(c.shown, caption);
    }

    // The window shows the customer being worked on while it runs, and its own caption afterwards.
    void birthdayRecalculationAfterARun()
    {
        for (int id : {1, 2, 3})
            sql::exec(m_db->dm().Database(),
                      "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, GROUPNAME, CUSTNAME, BIRTHDAY, BSL) VALUES (?, '실버', "
                      "?, ?, '양')",
                      {id, QStringLiteral("고객%1").arg(id), QDate(1980, 3, id)});
        Caption c;
        bool ended = false;
        DialogHook<TFrmReCalculateDays> form([&](TFrmReCalculateDays *d) {
            // Connected before the click. wait() runs the event loop for up to 10 seconds and
            // counts only a signal that arrives while it waits, so the run has to end after
            // click() returns.
            QSignalSpy end(d, &TFrmReCalculateDays::runEnded);
            child<QPushButton>(d, "btnOk")->click();
            ended = end.wait(10000);
            c = captionOf(d);
            d->reject();
        });
        child<QAction>(m_window.get(), "MenuReCalculateofDays")->trigger();
        QVERIFY(form.fired());
        QVERIFY(ended);
        QCOMPARE(c.set, QStringLiteral("금년생일을  정리합니다."));
        QCOMPARE(c.shown, c.set);
    }

    void messageBoxes_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shown");
        QTest::newRow("notice") << "알림"
                                << "알림";
        QTest::newRow("error") << "오류 알림"
                               << "오류 알림";
        // With no caption given the title bar shows the main window's text, so the expected title
        // differs from the one passed in.
        QTest::newRow("untitled") << ""
                                  << "켈보 포인트 관리";
    }
    void messageBoxes()
    {
        QFETCH(QString, caption);
        QFETCH(QString, shown);
        Caption c;
        DialogHook<QMessageBox> box([&c](QMessageBox *b) {
            c = captionOf(b);
            b->buttons().first()->click();
        });
        MessageBox::error(m_window.get(), caption, QStringLiteral("확인하세요."));
        QVERIFY(box.fired());
        QCOMPARE(c.shown, shown);
    }
};

namespace {

// A private X server for this test: another test's or the desktop's display is never touched.
pid_t startXServer()
{
    int fds[2];
    if (pipe(fds) != 0)
        qFatal("no pipe");
    const pid_t pid = fork();
    if (pid == 0) {
        // The server ends with the test, even when the test dies.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(fds[0]);
        // The write end stays open across exec, and -displayfd makes Xvfb choose a free display
        // and write its number there once it is ready.
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
               static_cast<char *>(nullptr));
        // Reached only if exec fails. The child's exit closes the write end, and the parent reads
        // end of file instead of a number.
        _exit(127);
    }
    // Without this the parent would itself keep the pipe open, and the read below would never end
    // if Xvfb failed to start.
    close(fds[1]);
    char buffer[16] = {};
    ssize_t n = 0;
    // The number may arrive in pieces. At most 15 bytes are read, which leaves a terminating zero
    // for atoi: "12\n" gives n = 3, display 12 and DISPLAY ":12".
    for (ssize_t r; n < ssize_t(sizeof buffer) - 1 && (r = read(fds[0], buffer + n, sizeof buffer - 1 - n)) > 0;) {
        n += r;
        if (buffer[n - 1] == '\n')
            break;
    }
    close(fds[0]);
    const int display = n > 0 ? atoi(buffer) : -1;
    if (display < 0)
        qFatal("Xvfb did not start");
    qputenv("DISPLAY", QByteArray(":") + QByteArray::number(display));
    return pid;
}

} // namespace

int main(int argc, char *argv[])
{
    const pid_t server = startXServer();
    qputenv("QT_QPA_PLATFORM", "xcb");
    int result = 0;
    {
        // The inner scope destroys the application, and with it the X connection, before the
        // server is stopped.
        QApplication app(argc, argv);
        TestCaptions test;
        result = QTest::qExec(&test, argc, argv);
    }
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    return result;
}

#include "tst_captions.moc"
