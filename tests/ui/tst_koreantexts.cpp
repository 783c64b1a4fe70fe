/*
 * Checks that the texts Qt itself supplies appear in Korean although the system locale is C.
 * main() forces that locale before the application object exists, initTestCase() confirms it and
 * runs setUpApplication(), and the tests then read texts from a message box, a calendar and a
 * print preview. They depend on that setup, so it has to come first.
 */
#include "ApplicationSetup.h"
#include "DialogHook.h"
#include "MessageBox.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QLocale>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QTableView>
#include <QTest>
#include <QToolButton>

// Qt's own texts (standard buttons, the print preview, calendar pop-ups) are Korean on a system whose
// locale is not: the suite starts this test with LANG=C.
class TestKoreanTexts : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the tests, and QtTest skips them if it fails. On a Korean system the texts
    // could be right without the program's doing, hence the check of the locale.
    void initTestCase()
    {
        QCOMPARE(QLocale::system().language(), QLocale::C);
        QVERIFY(setUpApplication().contains("qtbase"));
    }

    void messageBoxButtons_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("confirmation") << int(QMessageBox::Yes | QMessageBox::No)
                                      << QStringList {"예(&Y)", "아니요(&N)"};
        QTest::newRow("message") << int(QMessageBox::Ok) << QStringList {"확인"};
        QTest::newRow("ok and cancel") << int(QMessageBox::Ok | QMessageBox::Cancel) << QStringList {"확인", "취소"};
    }
    void messageBoxButtons()
    {
        QFETCH(int, buttons);
        QFETCH(QStringList, texts);
        QStringList shown;
        QString caption;
        // Set up before the box is shown, because the box has to be read and closed while show()
        // is still waiting for an answer.
        DialogHook<QMessageBox> box([&](QMessageBox *b) {
            caption = b->windowTitle();
            for (QAbstractButton *button : b->buttons())
                shown << button->text();
            // Any button would do; the click closes the box so that show() returns.
            b->buttons().last()->click();
        });
        MessageBox::show(nullptr, QStringLiteral("확인"), QStringLiteral("계속할까요?"), MessageBox::Icon::Question,
                         QMessageBox::StandardButtons(buttons));
        QVERIFY(box.fired());
        QCOMPARE(caption, QStringLiteral("확인"));
        // The order of the buttons depends on the platform's style, so both lists are sorted
        // before they are compared.
        shown.sort();
        texts.sort();
        QCOMPARE(shown, texts);
    }

    void calendarNamesMonthsAndDays()
    {
        QCalendarWidget calendar;
        // The default first day follows the locale; fixing it to Sunday makes the header start
        // with 일.
        calendar.setFirstDayOfWeek(Qt::Sunday);
        calendar.setCurrentPage(1990, 12);
        calendar.show();
        // Qt's internal object name for the button. Should it change, findChild() gives null and
        // the check below stops the test before it is used.
        auto *month = calendar.findChild<QToolButton *>("qt_calendar_monthbutton");
        QVERIFY(month);
        QCOMPARE(month->text(), QStringLiteral("12월"));
        auto *days = calendar.findChild<QTableView *>("qt_calendar_calendarview");
        QVERIFY(days);
        QStringList header;
        for (int c = 0; c < days->model()->columnCount(); ++c)
            header << days->model()->index(0, c).data().toString();
        // Drops cells without text, such as the corner above the week numbers, and leaves the
        // seven day names.
        header.removeAll(QString());
        QCOMPARE(header, (QStringList {"일", "월", "화", "수", "목", "금", "토"}));
    }

    void printPreviewIsTitledInKorean()
    {
        QPrintPreviewDialog preview;
        QCOMPARE(preview.windowTitle(), QStringLiteral("인쇄 미리 보기"));
    }
};

int main(int argc, char *argv[])
{
    // Whatever the machine's locale: the program's texts must not depend on it.
    qputenv("LANG", "C");
    // LC_ALL outranks LANG, so a value inherited from the machine would win if LANG alone were
    // set.
    qputenv("LC_ALL", "C");
    // LANGUAGE is a separate list of preferred languages and could still bring in another one.
    qunsetenv("LANGUAGE");
    QApplication app(argc, argv);
    TestKoreanTexts test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_koreantexts.moc"
