/*
 * Checks that dates typed into a field set up by typeDatesAsWritten() come out as the keys spell
 * them. Each row of the table gives a display format, a way of entering the field, the keys and
 * the expected value; the test builds a window, enters the field, types, leaves it and compares. A
 * second test checks that picking from the calendar pop-up still works on such a field.
 */
#include "DateTyping.h"

#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace {

// How the operator gets into the field before typing.
enum How { FocusByClick, AllSelected, ClickIntoYear, ClickIntoMonth };

QLineEdit *textOf(QDateTimeEdit *edit)
{
    return edit->findChild<QLineEdit *>();
}

// A click on the given character of the field's text.
void clickAt(QDateTimeEdit *edit, int character)
{
    QLineEdit *line = textOf(edit);
    // The width of the text before the character gives its left edge; 4 pixels more put the click
    // past that boundary.
    const int x = line->fontMetrics().horizontalAdvance(line->text().left(character)) + 4;
    QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(x, line->height() / 2));
}

} // namespace

class TestDateTyping : public QObject
{
    Q_OBJECT

private slots:
    void aDateTypedAsWritten_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("how");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QDateTime>("expected");
        const QString date = QStringLiteral("yyyy-MM-dd"), stamp = QStringLiteral("yyyy.MM.dd hh:mm:ss");
        const QTime noon(12, 30, 15);
        auto on = [](int y, int m, int d, QTime t = QTime(12, 30, 15)) { return QDateTime(QDate(y, m, d), t); };
        // The field starts at 2027-01-03 12:30:15.
        QTest::newRow("clicked, typed with dashes") << date << int(FocusByClick) << "2026-12-31" << on(2026, 12, 31);
        QTest::newRow("clicked, typed as digits") << date << int(FocusByClick) << "20261231" << on(2026, 12, 31);
        QTest::newRow("clicked, one-digit month and day") << date << int(FocusByClick) << "2026-3-5" << on(2026, 3, 5);
        // A 1 could still become 10, 11 or 12, so here the dash has to close the month.
        QTest::newRow("clicked, month 1 then a dash") << date << int(FocusByClick) << "2026-1-5" << on(2026, 1, 5);
        QTest::newRow("all selected") << date << int(AllSelected) << "2026-12-31" << on(2026, 12, 31);
        // Only the typed section changes: month and day stay at 01-03.
        QTest::newRow("into the year") << date << int(ClickIntoYear) << "2025" << on(2025, 1, 3);
        QTest::newRow("into the month") << date << int(ClickIntoMonth) << "12" << on(2027, 12, 3);
        QTest::newRow("into the month, then the day") << date << int(ClickIntoMonth) << "3-9" << on(2027, 3, 9);
        QTest::newRow("stamp, all typed") << stamp << int(AllSelected) << "2026.12.31 08:05:09"
                                          << on(2026, 12, 31, QTime(8, 5, 9));
        // Fourteen digits without separators: four for the year, then two for each other section.
        QTest::newRow("stamp, digits only") << stamp << int(FocusByClick) << "20261231080509"
                                            << on(2026, 12, 31, QTime(8, 5, 9));
        QTest::newRow("stamp, into the year") << stamp << int(ClickIntoYear) << "2024" << on(2024, 1, 3, noon);
    }
    void aDateTypedAsWritten()
    {
        QFETCH(QString, format);
        QFETCH(int, how);
        QFETCH(QString, keys);
        QFETCH(QDateTime, expected);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *before = new QLineEdit(&window);
        auto *edit = new QDateTimeEdit(&window);
        layout->addWidget(before);
        layout->addWidget(edit);
        edit->setDisplayFormat(format);
        edit->setCalendarPopup(true);
        edit->setFocusPolicy(Qt::ClickFocus); // as the posting forms have it
        edit->setDateTime(QDateTime(QDate(2027, 1, 3), QTime(12, 30, 15)));
        typeDatesAsWritten(edit);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Focus starts elsewhere, so the click below is what brings it into the date field.
        before->setFocus();

        switch (How(how)) {
        case FocusByClick:
            clickAt(edit, 1);
            break;
        case AllSelected:
            clickAt(edit, 1);
            textOf(edit)->selectAll();
            break;
        case ClickIntoYear:
            // In 2027-01-03 character 6 is in the month and character 2 in the year. The first
            // click brings focus; the second lands in a field that already has it.
            clickAt(edit, 6);
            clickAt(edit, 2);
            break;
        case ClickIntoMonth:
            clickAt(edit, 1);
            clickAt(edit, 6);
            break;
        }
        QVERIFY(edit->hasFocus());
        QTest::keyClicks(edit, keys);
        // Leaving the field ends the typing, so a short last section, such as the 5 in 2026-3-5,
        // is settled before the comparison.
        before->setFocus();
        QCOMPARE(edit->dateTime(), expected);
    }

    void theCalendarPopUpPicksADate()
    {
        QWidget window;
        auto *edit = new QDateEdit(&window);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        edit->setCalendarPopup(true);
        edit->setDate(QDate(2026, 12, 30));
        typeDatesAsWritten(edit);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 6, edit->height() / 2)); // the arrow
        QCalendarWidget *calendar = edit->calendarWidget();
        QTRY_VERIFY(calendar->isVisible());
        // The keys go to whichever widget inside the pop-up has focus, which need not be the
        // calendar itself.
        QWidget *days = QApplication::focusWidget();
        QVERIFY(calendar->isAncestorOf(days));
        // Right moves one day on, from the 30th to the 31st; Return picks it and closes the
        // pop-up.
        QTest::keyClick(days, Qt::Key_Right);
        QTest::keyClick(days, Qt::Key_Return);
        QTRY_VERIFY(!calendar->isVisible());
        QCOMPARE(edit->date(), QDate(2026, 12, 31));
    }
};

QTEST_MAIN(TestDateTyping)
#include "tst_datetyping.moc"
