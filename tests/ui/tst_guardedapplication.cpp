/*
 * Checks the two places where an exception ends up as a message box. MessageBox::guarded() wraps a
 * single piece of work, shows an AppError and lets other exceptions through; GuardedApplication
 * catches what escapes from slots, key handlers, queued calls and timers. Throwing is done by
 * throwOne(), and a MessageBox::Script in scope records the boxes for the test to read. After an
 * error the tests go on using the same window, to show that the event loop survived.
 */
#include "AppError.h"
#include "GuardedApplication.h"
#include "MessageBox.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <stdexcept>

using core::AppError;

namespace {

// Operator is an AppError whose text is meant to be read as it is, Library a standard exception
// with a technical text, Unknown something not derived from std::exception.
enum class Thrown { Operator, Library, Unknown };

[[noreturn]] void throwOne(Thrown kind)
{
    switch (kind) {
    case Thrown::Operator:
        throw AppError(QStringLiteral("금액이 처리할 수 있는 범위를 벗어났습니다."));
    case Thrown::Library:
        throw std::runtime_error("stoll: out of range");
    case Thrown::Unknown:
        break;
    }
    // An int can be caught only as such or by a catch-all. Standing after the switch, the throw
    // also covers values outside the enum, so the function keeps its promise not to return.
    throw 42;
}

// A widget whose key handler fails while it is armed.
class FailingKeys : public QWidget
{
public:
    Thrown kind = Thrown::Operator;
    bool armed = false;
    // Counts key presses that were handled to the end; a press that throws is not counted.
    int keys = 0;

protected:
    void keyPressEvent(QKeyEvent *) override
    {
        if (armed)
            throwOne(kind);
        ++keys;
    }
};

} // namespace

class TestGuardedApplication : public QObject
{
    Q_OBJECT

private slots:
    // A handler's own guard: an operator's error is a box under the place's caption and icon, and the
    // work stops there; a fault of the code passes on to the application's guard.
    void guardedWorkShowsTheOperatorsError_data()
    {
        // Holds a Thrown value as an int, which leaves -1 free for work that succeeds.
        QTest::addColumn<int>("fails"); // -1: it does not
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("icon");
        QTest::newRow("runs through") << -1 << QStringLiteral("오류 메세지") << int(MessageBox::Icon::Error);
        QTest::newRow("default caption") << int(Thrown::Operator) << QStringLiteral("오류 메세지")
                                         << int(MessageBox::Icon::Error);
        QTest::newRow("own caption and icon")
            << int(Thrown::Operator) << QStringLiteral("카드 중복 확인 오류") << int(MessageBox::Icon::Warning);
    }

    void guardedWorkShowsTheOperatorsError()
    {
        QFETCH(int, fails);
        QFETCH(QString, caption);
        QFETCH(int, icon);
        // Has to exist before the work runs, so that the box is recorded.
        MessageBox::Script boxes;
        bool after = false;
        const auto work = [&] {
            if (fails >= 0)
                throwOne(Thrown(fails));
            // Reached only if nothing was thrown, which shows that the work was cut off at the
            // error.
            after = true;
        };
        // Rows with the default caption and icon call guarded() without them, so that the defaults
        // themselves are tested.
        const bool ran = caption == MessageBox::errorCaption() && icon == int(MessageBox::Icon::Error)
            ? MessageBox::guarded(nullptr, work)
            : MessageBox::guarded(nullptr, work, caption, MessageBox::Icon(icon));
        // The result tells the caller whether the work ran to its end.
        QCOMPARE(ran, fails < 0);
        QCOMPARE(after, fails < 0);
        QCOMPARE(boxes.shown().size(), fails < 0 ? 0 : 1);
        if (fails >= 0) {
            QCOMPARE(boxes.shown()[0].caption, caption);
            QCOMPARE(boxes.shown()[0].text, QStringLiteral("금액이 처리할 수 있는 범위를 벗어났습니다."));
            QCOMPARE(int(boxes.shown()[0].icon), icon);
        }
        // A std::runtime_error must come out of guarded() unchanged.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, MessageBox::guarded(nullptr, [] { throwOne(Thrown::Library); }));
    }

    // Whatever fails, and wherever: a box in Korean, and the next action is served as usual.
    void anUncaughtErrorIsABoxAndTheProgramGoesOn_data()
    {
        QTest::addColumn<int>("where"); // 0 a button's slot, 1 a key handler, 2 a queued call, 3 a timer
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        const QString ours = QStringLiteral("금액이 처리할 수 있는 범위를 벗어났습니다.");
        const QString unforeseen = GuardedApplication::unforeseenErrorText();
        const char *places[] = {"slot", "key handler", "queued call", "timer"};
        // Four places times three kinds of error make twelve rows. An AppError shows its own text;
        // the other two share one general text, so "stoll: out of range" never reaches the
        // operator.
        for (int where = 0; where < 4; ++where) {
            QTest::addRow("%s, program's error", places[where]) << where << int(Thrown::Operator) << ours;
            QTest::addRow("%s, library's error", places[where]) << where << int(Thrown::Library) << unforeseen;
            QTest::addRow("%s, anything else", places[where]) << where << int(Thrown::Unknown) << unforeseen;
        }
    }
    void anUncaughtErrorIsABoxAndTheProgramGoesOn()
    {
        QFETCH(int, where);
        QFETCH(int, kind);
        QFETCH(QString, text);
        const Thrown thrown = Thrown(kind);

        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *button = new QPushButton(QStringLiteral("적용"), &window);
        auto *keys = new FailingKeys;
        keys->setFocusPolicy(Qt::StrongFocus);
        layout->addWidget(button);
        // The widget was made without a parent; adding it to the layout gives it to the window,
        // which then deletes it.
        layout->addWidget(keys);
        bool failing = true;
        int clicks = 0;
        connect(button, &QPushButton::clicked, this, [&] {
            if (failing)
                throwOne(thrown);
            ++clicks;
        });
        window.show();
        // Keyboard focus needs an active window, and both the key case and the later check depend
        // on it.
        QVERIFY(QTest::qWaitForWindowActive(&window));

        MessageBox::Script boxes;
        switch (where) {
        case 0:
            // The slot runs inside this call, so its exception has to be stopped during event
            // delivery or it would come out of mouseClick() into the test.
            QTest::mouseClick(button, Qt::LeftButton);
            break;
        case 1:
            keys->kind = thrown;
            keys->armed = true;
            keys->setFocus();
            QTest::keyClick(keys, Qt::Key_A);
            break;
        case 2:
            // Runs later, from the event loop; the kind is therefore captured by value.
            QMetaObject::invokeMethod(this, [thrown] { throwOne(thrown); }, Qt::QueuedConnection);
            break;
        case 3:
            QTimer::singleShot(0, this, [thrown] { throwOne(thrown); });
            break;
        }
        // Waits while running the event loop, which the queued call and the timer need in order to
        // fire at all.
        QTRY_COMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown()[0].caption, QStringLiteral("오류"));
        QCOMPARE(boxes.shown()[0].text, text);
        QCOMPARE(boxes.shown()[0].icon, MessageBox::Icon::Error);

        // The program goes on: the window still takes clicks and keys, the event loop still runs.
        failing = false;
        keys->armed = false;
        QTest::mouseClick(button, Qt::LeftButton);
        // One and not two: the failing click threw before the counter was reached. The key count
        // below works the same way.
        QCOMPARE(clicks, 1);
        keys->setFocus();
        QTest::keyClick(keys, Qt::Key_B);
        QCOMPARE(keys->keys, 1);
        bool later = false;
        QTimer::singleShot(0, this, [&] { later = true; });
        QTRY_VERIFY(later);
        QVERIFY(window.isVisible());
        // Still the one box from before, so the actions after the error raised no further ones.
        QCOMPARE(boxes.shown().size(), 1);
    }
};

// The application object is the program's own, as main() makes it.
int main(int argc, char **argv)
{
    // Written out because QTEST_MAIN would create a plain QApplication, without the guard under
    // test.
    GuardedApplication app(argc, argv);
    TestGuardedApplication test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_guardedapplication.moc"
