/*
 * Drives the numeric input fields with key presses, the clipboard and focus changes, and compares
 * the displayed text, the selection, the value read back and the message boxes raised. Form puts a
 * field into a real window, since entering and leaving it switches between plain and grouped text.
 * The typing test is table-driven: typing_data() supplies the rows and typing() builds a fresh
 * field for each. A MessageBox::Script collects the boxes and has to exist before the step that
 * can raise one.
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
    // Declared first because the initialisers of the two line edits take its address. It is held
    // by value and becomes the parent of all three fields, so destroying the Form deletes them.
    QWidget window;
    QLineEdit *before = new QLineEdit(&window);
    NumEdit *edit;
    QLineEdit *after = new QLineEdit(&window);

    explicit Form(NumEdit *field)
        : edit(field)
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        field->setParent(&window);
        layout->addWidget(field);
        layout->addWidget(after);
        // The field joins the window after its two neighbours, so without an explicit order Tab
        // would reach it last instead of between them.
        QWidget::setTabOrder(before, field);
        QWidget::setTabOrder(field, after);
        window.show();
        window.activateWindow();
    }
};

} // namespace

class TestNumEdit : public QObject
{
    Q_OBJECT

private slots:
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

        // Twelve nines fit exactly in a double, so converting these limits to qint64 in typing()
        // loses nothing.
        const double lo = -999999999999.0, hi = 999999999999.0;
        // Null, not merely empty: typing() skips its setText() call for this one.
        const QString none;
        // clang-format off
        QTest::newRow("no decimals: point refused")      << false << 0 << lo  << hi   << 0.0  << none << "1.5"  << ""      << false << "15"   << ""   << 15.0    << 0;
        QTest::newRow("whole numbers: point refused")    << true  << 0 << lo  << hi   << 0.0  << none << "1.5"  << ""      << false << "15"   << ""   << 15.0    << 0;
        QTest::newRow("third decimal refused")           << false << 2 << lo  << hi   << 0.0  << none << "1.234" << ""     << false << "1.23" << ""   << 1.23    << 0;
        QTest::newRow("minus refused when Min is 0")     << false << 0 << 0.0 << hi   << 0.0  << none << "-5"   << ""      << false << "5"    << ""   << 5.0     << 0;
        QTest::newRow("minus only as first character")   << false << 0 << lo  << hi   << 0.0  << none << "5-"   << ""      << false << "5"    << ""   << 5.0     << 0;
        // The 0 is a selected placeholder, so the 5 typed in the next row replaces it and "-0"
        // becomes "-5".
        QTest::newRow("minus alone shows -0")            << false << 0 << lo  << hi   << 0.0  << none << "-"    << ""      << false << "-0"   << "0"  << 0.0     << 0;
        QTest::newRow("minus then a digit")              << true  << 0 << lo  << hi   << 0.0  << none << "-5"   << ""      << false << "-5"   << ""   << -5.0    << 0;
        QTest::newRow("point alone shows 0.0")           << false << 2 << lo  << hi   << 0.0  << none << "."    << ""      << false << "0.0"  << "0"  << 0.0     << 0;
        QTest::newRow("point then a digit")              << false << 2 << lo  << hi   << 0.0  << none << ".5"   << ""      << false << "0.5"  << ""   << 0.5     << 0;
        // After "-" the text is "-0" with the 0 selected; the point would replace that 0 and leave
        // "-.", which is no number. One box is raised and the field shows "-0" again.
        QTest::newRow("minus point is no number")        << false << 2 << lo  << hi   << 0.0  << none << "-."   << ""      << false << "-0"   << "0"  << 0.0     << 1;
        // A lone 1 is below Min 4, yet it must be tolerated while typing or 15 could not be
        // entered. The next row shows the lower limit applied on leaving.
        QTest::newRow("15 typed with Min 4")             << false << 0 << 4.0 << 20.0 << 0.0  << none << "15"   << ""      << false << "15"   << ""   << 15.0    << 0;
        QTest::newRow("1 left with Min 4")               << false << 0 << 4.0 << 20.0 << 0.0  << none << "1"    << ""      << true  << "4"    << ""   << 4.0     << 1;
        // Too large is corrected at once, unlike too small, because further digits cannot bring 50
        // back under 20. The replacement is selected, ready to be overtyped.
        QTest::newRow("50 over Max 20")                  << false << 0 << 4.0 << 20.0 << 0.0  << none << "50"   << ""      << false << "20"   << "20" << 20.0    << 1;
        QTest::newRow("emptied field reads 0")           << false << 0 << lo  << hi   << 123.0 << none << "\b"  << ""      << false << ""     << ""   << 0.0     << 0;
        QTest::newRow("emptied field left with Min 4")   << false << 0 << 4.0 << 20.0 << 12.0 << none << "\b"   << ""      << true  << "4"    << ""   << 4.0     << 1;
        QTest::newRow("pasted 3-000")                    << false << 0 << lo  << hi   << 0.0  << none << ""     << "3-000" << true  << "3,000" << "" << 3000.0  << 0;
        QTest::newRow("pasted 12,345")                   << true  << 0 << lo  << hi   << 0.0  << none << ""     << "12,345" << false << "12345" << "" << 12345.0 << 0;
        QTest::newRow("pasted -1.5 with Min 0")          << false << 1 << 0.0 << hi   << 0.0  << none << ""     << "-1.5"  << false << "1.5"  << ""   << 1.5     << 0;
        QTest::newRow("pasted over Max")                 << false << 0 << 4.0 << 20.0 << 0.0  << none << ""     << "99"    << false << "20"   << "20" << 20.0    << 1;
        QTest::newRow("program text with commas")        << false << 0 << lo  << hi   << 0.0  << "12,345" << "" << ""      << false << "12,345" << "" << 12345.0 << 0;
        // Text set by the program is not filtered as the same text is when pasted. It does not
        // read as a number, so the earlier 77 is kept and shown again on leaving.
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
        // Set only after the limits and the initial value: with Min 4 a field at 0 is clamped
        // during set-up, and while no message is set that raises no box.
        field->setErrorMessage(QStringLiteral("범위를 벗어났습니다"));
        Form form(field);
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        // Entering by Tab selects the whole text, so the keys below replace the initial value, and
        // a single backspace empties 123.
        field->setFocus(Qt::TabFocusReason);
        QVERIFY(field->hasFocus());

        MessageBox::Script boxes;
        if (!setText.isNull())
            field->setText(setText);
        QTest::keyClicks(field, keys);
        if (!paste.isEmpty()) {
            QApplication::clipboard()->setText(paste);
            QTest::keySequence(field, QKeySequence::Paste);
        }
        if (leave)
            form.after->setFocus(Qt::TabFocusReason);

        QCOMPARE(field->text(), text);
        QCOMPARE(field->selectedText(), selected);
        // The casts must follow the same flag that chose the class above.
        const double read = whole ? double(static_cast<TNumIntEdit *>(field)->Value())
                                  : double(static_cast<TNumFloatEdit *>(field)->Value());
        QCOMPARE(read, value);
        QCOMPARE(boxes.shown().size(), errors);
        for (const auto &box : boxes.shown())
            QCOMPARE(box.text, QStringLiteral("범위를 벗어났습니다"));
    }

    void enteringShowsPlainTextAndLeavingGroups()
    {
        auto *field = new TNumFloatEdit;
        field->setDigits(2);
        field->setValue(-1234567.5);
        Form form(field);
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        QCOMPARE(field->text(), QStringLiteral("-1,234,567.50"));
        // alignment() also carries vertical bits, so only the horizontal part is compared.
        QCOMPARE(field->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        field->setFocus(Qt::TabFocusReason);
        QCOMPARE(field->text(), QStringLiteral("-1234567.50"));
        QCOMPARE(field->selectedText(), field->text());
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
        // Polls, so a focus move that arrives through the event loop is accepted too.
        QTRY_VERIFY(form.after->hasFocus());
        field->setFocus(Qt::TabFocusReason);
        QTest::keyClick(field, Qt::Key_Up);
        QTRY_VERIFY(form.before->hasFocus());
    }

    // Walks the value and both limits through conflicts: 50 drops to 20 with Max 20, then Min 30
    // stops at 20, and after Min 10 a Max of 5 stops at 10. A limit that would cross the other is
    // set equal to it and reports a message.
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

// Widgets, focus and the clipboard need the QApplication that this macro creates.
QTEST_MAIN(TestNumEdit)
#include "tst_numedit.moc"
