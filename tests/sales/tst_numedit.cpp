/*
 * Checks how the numeric edit fields treat keys, pasted text, text set by the program, limits and
 * focus changes. Most tests put one field into a small window between two plain line edits, enter
 * it, feed it input and then read its text, value and the message boxes shown. A field has two
 * looks, plain digits while it has the focus and grouped digits otherwise, so the order of
 * focusing, typing and leaving matters in each test. The window must be active before focus is
 * given, or the field would not receive it.
 */
#include "MessageBox.h"
#include "NumEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A small form: the field under test between two others, so it can be entered and left.
struct Form
{
    // Declared first because the line edits below take it as their parent while they are being
    // initialized. It owns all three fields, so the tests never delete the field they create with
    // new.
    QWidget window;
    QLineEdit *before = new QLineEdit(&window);
    NumEdit *edit;
    QLineEdit *after = new QLineEdit(&window);

    // Takes over the field passed in. The field starts without the focus, and tests that read the
    // grouped text right after showing depend on this.
    explicit Form(NumEdit *field)
        : edit(field)
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        field->setParent(&window);
        layout->addWidget(field);
        layout->addWidget(after);
        // Qt requires both widgets of a tab order to be in the same window, so this comes after
        // the field has been given its parent.
        QWidget::setTabOrder(before, field);
        QWidget::setTabOrder(field, after);
        window.show();
        window.activateWindow();
    }
};

} // namespace

// Qt Test runs a slot once for each row that the slot of the same name ending in _data supplies.
// The remaining slots run once.
class TestNumEdit : public QObject
{
    Q_OBJECT

private slots:
    // Errors counts the message boxes. Where a row sets an initial value of 0 with Min 4, the
    // field really begins at 4.
    void typing_data()
    {
        QTest::addColumn<bool>("whole"); // TNumIntEdit instead of TNumFloatEdit
        QTest::addColumn<int>("digits");
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("initial");
        QTest::addColumn<QString>("setText"); // set by the program once the field is entered, unless null
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("paste");
        QTest::addColumn<bool>("leave");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("errors");

        const double lo = -999999999999.0, hi = 999999999999.0;
        const QString none;
        // clang-format off
        QTest::newRow("no decimals: point refused")      << false << 0 << lo  << hi   << 0.0  << none << "1.5"  << ""      << false << "15"   << ""   << 15.0    << 0;
        QTest::newRow("whole numbers: point refused")    << true  << 0 << lo  << hi   << 0.0  << none << "1.5"  << ""      << false << "15"   << ""   << 15.0    << 0;
        QTest::newRow("third decimal refused")           << false << 2 << lo  << hi   << 0.0  << none << "1.234" << ""     << false << "1.23" << ""   << 1.23    << 0;
        QTest::newRow("minus refused when Min is 0")     << false << 0 << 0.0 << hi   << 0.0  << none << "-5"   << ""      << false << "5"    << ""   << 5.0     << 0;
        QTest::newRow("minus only as first character")   << false << 0 << lo  << hi   << 0.0  << none << "5-"   << ""      << false << "5"    << ""   << 5.0     << 0;
        // The field supplies a 0 and selects it, so that the next digit overwrites it: typing 5
        // next gives -5, as in the following row. The decimal point works the same way, with 0.0
        // turning into 0.5.
        QTest::newRow("minus alone shows -0")            << false << 0 << lo  << hi   << 0.0  << none << "-"    << ""      << false << "-0"   << "0"  << 0.0     << 0;
        QTest::newRow("minus then a digit")              << true  << 0 << lo  << hi   << 0.0  << none << "-5"   << ""      << false << "-5"   << ""   << -5.0    << 0;
        QTest::newRow("point alone shows 0.0")           << false << 2 << lo  << hi   << 0.0  << none << "."    << ""      << false << "0.0"  << "0"  << 0.0     << 0;
        QTest::newRow("point then a digit")              << false << 2 << lo  << hi   << 0.0  << none << ".5"   << ""      << false << "0.5"  << ""   << 0.5     << 0;
        // After the minus the field shows -0 with the 0 selected. The point would replace that 0
        // and leave "-.", which is no number, so it is refused with a box and -0 stays.
        QTest::newRow("minus point is no number")        << false << 2 << lo  << hi   << 0.0  << none << "-."   << ""      << false << "-0"   << "0"  << 0.0     << 1;
        // The 1 is below Min but raises no box, because more digits can still bring the number
        // into range. Only leaving the field enforces Min, as the next row shows.
        QTest::newRow("15 typed with Min 4")             << false << 0 << 4.0 << 20.0 << 0.0  << none << "15"   << ""      << false << "15"   << ""   << 15.0    << 0;
        QTest::newRow("1 left with Min 4")               << false << 0 << 4.0 << 20.0 << 0.0  << none << "1"    << ""      << true  << "4"    << ""   << 4.0     << 1;
        // The 5 is accepted, and the 0 that would make it 50 is refused at once, since further
        // digits could only make the number larger.
        QTest::newRow("50 over Max 20 keeps 5")          << false << 0 << 4.0 << 20.0 << 0.0  << none << "50"   << ""      << false << "5"    << ""   << 5.0     << 1;
        // Entering the field selects its whole text, so a single Backspace clears all of 123.
        QTest::newRow("emptied field reads 0")           << false << 0 << lo  << hi   << 123.0 << none << "\b"  << ""      << false << ""     << ""   << 0.0     << 0;
        QTest::newRow("emptied field left with Min 4")   << false << 0 << 4.0 << 20.0 << 12.0 << none << "\b"   << ""      << true  << "4"    << ""   << 4.0     << 1;
        // Characters that do not fit are dropped from pasted text and the rest is taken: the inner
        // minus goes, 3000 remains, and leaving the field groups it as 3,000.
        QTest::newRow("pasted 3-000")                    << false << 0 << lo  << hi   << 0.0  << none << ""     << "3-000" << true  << "3,000" << "" << 3000.0  << 0;
        QTest::newRow("pasted 12,345")                   << true  << 0 << lo  << hi   << 0.0  << none << ""     << "12,345" << false << "12345" << "" << 12345.0 << 0;
        QTest::newRow("pasted -1.5 with Min 0")          << false << 1 << 0.0 << hi   << 0.0  << none << ""     << "-1.5"  << false << "1.5"  << ""   << 1.5     << 0;
        // A pasted number beyond Max is not shortened until it fits. The field keeps its starting
        // 4, still selected.
        QTest::newRow("pasted over Max changes nothing") << false << 0 << 4.0 << 20.0 << 0.0  << none << ""     << "99"    << false << "4"    << "4"  << 4.0     << 1;
        // A negative Min is enforced while typing: -2 is allowed, but -25 is below -20 and more
        // digits would only take it further away.
        QTest::newRow("below a negative Min")            << false << 0 << -20.0 << 20.0 << 0.0 << none << "-25" << ""      << false << "-2"   << ""   << -2.0    << 1;
        QTest::newRow("program text with commas")        << false << 0 << lo  << hi   << 0.0  << "12,345" << "" << ""      << false << "12,345" << "" << 12345.0 << 0;
        // Text set by the program is not filtered as pasted text is. What cannot be read as a
        // number leaves the value at 77, and leaving the field shows that value again. The next
        // row stays in the field, so the letters remain visible.
        QTest::newRow("no number keeps the value")       << false << 0 << lo  << hi   << 77.0 << "3-000" << ""  << ""      << true  << "77"   << ""   << 77.0    << 0;
        QTest::newRow("letters keep the value")          << false << 0 << lo  << hi   << 77.0 << "abc" << ""    << ""      << false << "abc"  << ""   << 77.0    << 0;
        // clang-format on
    }

    void typing()
    {
        QFETCH(bool, whole);
        QFETCH(int, digits);
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(double, initial);
        QFETCH(QString, setText);
        QFETCH(QString, keys);
        QFETCH(QString, paste);
        QFETCH(bool, leave);
        QFETCH(QString, text);
        QFETCH(QString, selected);
        QFETCH(double, value);
        QFETCH(int, errors);

        NumEdit *field;
        if (whole) {
            // The value is set last so that it meets the limits of the row and not the defaults,
            // which for this class end at 2147483647.
            auto *e = new TNumIntEdit;
            e->setMin(qint64(min));
            e->setMax(qint64(max));
            e->setValue(qint64(initial));
            field = e;
        } else {
            auto *e = new TNumFloatEdit;
            e->setDigits(digits);
            e->setMin(min);
            e->setMax(max);
            e->setValue(initial);
            field = e;
        }
        field->setErrorMessage(QStringLiteral("범위를 벗어났습니다"));
        Form form(field);
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        // Entering by Tab selects the whole text, so the keys that follow replace the initial
        // value instead of adding to it.
        field->setFocus(Qt::TabFocusReason);
        QVERIFY(field->hasFocus());

        // Collects the boxes from here on, so nothing that happened while setting up the field is
        // counted.
        MessageBox::Script boxes;
        if (!setText.isNull())
            field->setText(setText);
        QTest::keyClicks(field, keys);
        if (!paste.isEmpty()) {
            QApplication::clipboard()->setText(paste);
            QTest::keySequence(field, QKeySequence::Paste);
        }
        // Leaving is what groups the digits and applies Min, so rows without it show the text as
        // it stands during editing.
        if (leave)
            form.after->setFocus(Qt::TabFocusReason);

        QCOMPARE(field->text(), text);
        QCOMPARE(field->selectedText(), selected);
        // The two classes return different types from Value(), qint64 and long double. The cast
        // must therefore follow the same flag that chose the class above.
        const double read = whole ? double(static_cast<TNumIntEdit *>(field)->Value())
                                  : double(static_cast<TNumFloatEdit *>(field)->Value());
        QCOMPARE(read, value);
        QCOMPARE(boxes.shown().size(), errors);
        for (const auto &box : boxes.shown())
            QCOMPARE(box.text, QStringLiteral("범위를 벗어났습니다"));
    }

    // The forms' amount fields carry no error message of their own: the field says which numbers it
    // takes, and what was there stays.
    void beyondTheLimitsIsRefusedAsAWhole_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("paste");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("refused");
        // Far more digits than any integer type holds, so the paste has to be refused without a
        // converted number to compare.
        const QString digits10000(10000, QLatin1Char('7'));
        QTest::newRow("13th digit typed") << "1234567890123" << "" << 123456789012.0 << true;
        QTest::newRow("the maximum typed") << "999999999999" << "" << 999999999999.0 << false;
        QTest::newRow("return typed") << "-5000" << "" << -5000.0 << false;
        QTest::newRow("13-digit return typed") << "-1234567890123" << "" << -123456789012.0 << true;
        QTest::newRow("10,000 digits pasted") << "" << digits10000 << 500.0 << true;
        // The 3 has replaced the selected 500 by then, so it is the 3 that the refused paste
        // leaves in place.
        QTest::newRow("10,000 digits pasted after 3") << "3" << digits10000 << 3.0 << true;
        // The limit itself is accepted, and the grouping commas do not count against it.
        QTest::newRow("grouped maximum pasted") << "" << "-999,999,999,999" << -999999999999.0 << false;
    }
    void beyondTheLimitsIsRefusedAsAWhole()
    {
        QFETCH(QString, keys);
        QFETCH(QString, paste);
        QFETCH(double, value);
        QFETCH(bool, refused);
        auto *field = new TNumFloatEdit;
        // No limits and no error message are set, so the defaults of the class apply. The 500
        // shows whether a refused paste left the old value alone.
        field->setValue(500);
        Form form(field);
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        field->setFocus(Qt::TabFocusReason);
        MessageBox::Script boxes;
        QTest::keyClicks(field, keys);
        if (!paste.isEmpty()) {
            QApplication::clipboard()->setText(paste);
            QTest::keySequence(field, QKeySequence::Paste);
        }
        // Leaving must not bring a second box, as one box at most is expected for each row.
        form.after->setFocus(Qt::TabFocusReason);
        QCOMPARE(double(field->Value()), value);
        QCOMPARE(boxes.shown().size(), refused ? 1 : 0);
        if (refused) {
            QCOMPARE(boxes.shown()[0].caption, QStringLiteral("입력 범위 초과"));
            QCOMPARE(boxes.shown()[0].text,
                     QStringLiteral("입력할 수 있는 범위를 벗어났습니다.\r\n"
                                    "-999,999,999,999부터 999,999,999,999까지 입력할 수 있습니다."));
        }
    }

    // Follows one field through both looks: (1,234,567) outside becomes -1234567 on entering, and
    // a typed -40000 becomes (40,000) on leaving. Parentheses are also understood on input, so the
    // text (12,345) reads as -12345.
    void negativesInParentheses()
    {
        auto *field = new TNumFloatEdit;
        field->setNegativeInParentheses(true);
        field->setValue(-1234567);
        Form form(field);
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        QCOMPARE(field->text(), QStringLiteral("(1,234,567)"));
        field->setFocus(Qt::TabFocusReason);
        QCOMPARE(field->text(), QStringLiteral("-1234567"));
        QTest::keyClicks(field, QStringLiteral("-40000"));
        form.after->setFocus(Qt::TabFocusReason);
        QCOMPARE(field->text(), QStringLiteral("(40,000)"));
        QCOMPARE(double(field->Value()), -40000.0);
        field->setValue(2500);
        QCOMPARE(field->text(), QStringLiteral("2,500"));
        field->setText(QStringLiteral("(12,345)"));
        QCOMPARE(double(field->Value()), -12345.0);
    }

    void enteringShowsPlainTextAndLeavingGroups()
    {
        auto *field = new TNumFloatEdit;
        field->setDigits(2);
        field->setValue(-1234567.5);
        Form form(field);
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        QCOMPARE(field->text(), QStringLiteral("-1,234,567.50"));
        // The mask is needed because the alignment flags also carry a vertical part.
        QCOMPARE(field->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        field->setFocus(Qt::TabFocusReason);
        QCOMPARE(field->text(), QStringLiteral("-1234567.50"));
        QCOMPARE(field->selectedText(), field->text());
        // The old number is selected at this point, so the keys replace it, sign and decimals
        // included. Leaving then fills up the two decimals.
        QTest::keyClicks(field, QStringLiteral("40000"));
        form.after->setFocus(Qt::TabFocusReason);
        QCOMPARE(field->text(), QStringLiteral("40,000.00"));
        QCOMPARE(double(field->Value()), 40000.0);
    }

    void upAndDownMoveTheFocus()
    {
        auto *field = new TNumIntEdit;
        Form form(field);
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        field->setFocus(Qt::TabFocusReason);
        QTest::keyClick(field, Qt::Key_Down);
        // Waits for a limited time while events are processed, so the focus may move after the key
        // event has returned.
        QTRY_VERIFY(form.after->hasFocus());
        field->setFocus(Qt::TabFocusReason);
        QTest::keyClick(field, Qt::Key_Up);
        QTRY_VERIFY(form.before->hasFocus());
    }

    // A limit that would cross the other one is pulled back to it and reported. With Max 20,
    // setMin(30) gives 20; with Min 10, setMax(5) gives 10. The field is never shown here, so the
    // setters alone produce the boxes.
    void limitsGuardEachOther()
    {
        MessageBox::Script boxes;
        TNumIntEdit field;
        QCOMPARE(field.Min(), qint64(-2147483647));
        QCOMPARE(field.Max(), qint64(2147483647));
        QCOMPARE(field.FormatStr(), QStringLiteral("%10n"));
        field.setValue(50);
        field.setMax(20);
        QCOMPARE(field.Value(), qint64(20)); // changing a limit clamps the value
        field.setMin(30);
        QCOMPARE(field.Min(), qint64(20));
        field.setMin(10);
        field.setMax(5);
        QCOMPARE(field.Max(), qint64(10));
        QCOMPARE(boxes.shown().size(), 2); // no error message is set, so only the two limit messages
        QCOMPARE(boxes.shown().at(0).text, QStringLiteral("Min-Value has to be less than or equal to Max-Value !"));
        QCOMPARE(boxes.shown().at(1).text, QStringLiteral("Max-Value has to be greater than or equal to Min-Value !"));
    }
};

QTEST_MAIN(TestNumEdit)
#include "tst_numedit.moc"
