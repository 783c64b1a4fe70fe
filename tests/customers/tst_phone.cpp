/*
 * Compares two ways of putting dashes into a telephone number: the edit that reshapes its text as
 * keys arrive, and the formatter for caller-ID numbers, which also takes an area code. The table
 * rows pin where both give the same text and where they part on short, long or unusual input.
 * Further tests change the edit through setText, paste and deletion, and check both the dashed
 * text and the bare digits behind it. No edit is shared between tests.
 */
#include "PhoneNumber.h"
#include "TPhoneDBEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>

using core::FormatPhoneNumber;
using core::formatTypedPhoneNumber;

class TestPhone : public QObject
{
    Q_OBJECT

private slots:
    // What the edit shows for typed keys, next to what a caller-ID number with those keys becomes.
    void editAndCallerNumber_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("areaCode");
        // Result of FormatPhoneNumber for the raw keys and the area code. Empty where the digits
        // are too few, as with 123456.
        QTest::addColumn<QString>("formatted");

        QTest::newRow("mobile") << "01012345678"
                                << "010-1234-5678"
                                << ""
                                << "010-1234-5678";
        QTest::newRow("Seoul, 10 digits") << "0212345678"
                                          << "02-1234-5678"
                                          << ""
                                          << "02-1234-5678";
        QTest::newRow("Seoul, 9 digits") << "021234567"
                                         << "02-123-4567"
                                         << ""
                                         << "02-123-4567";
        QTest::newRow("area code") << "0311234567"
                                   << "031-123-4567"
                                   << ""
                                   << "031-123-4567";
        QTest::newRow("service number") << "15881234"
                                        << "1588-1234"
                                        << ""
                                        << "1588-1234";
        // Only the caller's side has an area code to put in front: 1234567 with 02 becomes
        // 02-123-4567, while the edit shows 123-4567.
        QTest::newRow("local, caller's area code") << "1234567"
                                                   << "123-4567"
                                                   << "02"
                                                   << "02-123-4567";
        QTest::newRow("local, no area code") << "1234567"
                                             << "123-4567"
                                             << ""
                                             << "123-4567";
        QTest::newRow("blanks and dashes typed") << "010 1234-5678"
                                                 << "010-1234-5678"
                                                 << ""
                                                 << "010-1234-5678";
        // Twelve digits fit no typed grouping, so the edit shows them bare, while the caller's
        // formatter still splits off the last four.
        QTest::newRow("too long for a pattern") << "123456789012"
                                                << "123456789012"
                                                << ""
                                                << "12345678-9012";
        QTest::newRow("too short for a caller") << "123456"
                                                << "123-456"
                                                << ""
                                                << "";
        // The edit groups from the front (010, 123, 4). The caller's formatter gives the last four
        // digits to the final group, which leaves nothing between 010 and 1234.
        QTest::newRow("incomplete mobile") << "0101234"
                                           << "010-123-4"
                                           << ""
                                           << "010--1234";
        QTest::newRow("Seoul, 3 digits") << "021"
                                         << "02-1"
                                         << ""
                                         << "";
        // The same eleven digits split differently: the edit takes a three-digit prefix, the
        // caller's formatter the four digits 0130.
        QTest::newRow("0130 prefix") << "01301234567"
                                     << "013-0123-4567"
                                     << ""
                                     << "0130-123-4567";
    }

    void editAndCallerNumber()
    {
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        QFETCH(QString, areaCode);
        QFETCH(QString, formatted);

        TPhoneDBEdit edit;
        // Must be connected before the first key, or the early changes would go unchecked.
        QSignalSpy changes(&edit, &QLineEdit::textChanged);
        QTest::keyClicks(&edit, keys);
        QCOMPARE(edit.text(), shown);
        QCOMPARE(edit.PData(), QString(shown).remove(QLatin1Char('-')));
        // Dashes put in during typing lengthen the text. A cursor left behind them would insert
        // the next key in the wrong place.
        QCOMPARE(edit.cursorPosition(), shown.size());
        // Formatting a shaped text must return it unchanged. A raw 02-123-45678 announced before
        // its reshaping to 02-1234-5678 would fail here.
        for (const auto &change : changes) // each change is announced once, already in shape
            QCOMPARE(change.at(0).toString(), formatTypedPhoneNumber(change.at(0).toString()));
        QCOMPARE(FormatPhoneNumber(areaCode, keys), formatted);
    }

    // Complete numbers look the same whether typed or delivered by a caller-ID device.
    void completeNumbersAgree()
    {
        // Lengths at which both formatters must agree. Incomplete ones stay out, since 0101234
        // already differs in the table above.
        const QList<QPair<QString, QList<int>>> kinds = {
            {QStringLiteral("010"), {10, 11}}, {QStringLiteral("031"), {10, 11}}, {QStringLiteral("02"), {9, 10}},
            {QStringLiteral("1588"), {7, 8}},  {QStringLiteral("7"), {7, 8}},
        };
        for (const auto &[prefix, lengths] : kinds) {
            for (int length : lengths) {
                QString digits = prefix;
                // Fills up with 1, 2, 3 and so on: prefix 02 and length 9 give 021234567.
                for (int i = 0; digits.size() < length; ++i)
                    digits += QChar(u'1' + i % 9);
                QCOMPARE(formatTypedPhoneNumber(digits), FormatPhoneNumber(QString(), digits));
            }
        }
    }

    void pastedAndSetTextKeepDigitsOnly()
    {
        TPhoneDBEdit edit;
        edit.setText(QStringLiteral("010 1234 5678"));
        QCOMPARE(edit.text(), QStringLiteral("010-1234-5678"));
        edit.clear();
        QApplication::clipboard()->setText(QStringLiteral("tel. 02)123-4567 (집)"));
        // QLineEdit emits textEdited for user edits but not for setText, so this counts the paste
        // alone.
        QSignalSpy edits(&edit, &QLineEdit::textEdited);
        QTest::keySequence(&edit, QKeySequence::Paste);
        QCOMPARE(edit.text(), QStringLiteral("02-123-4567"));
        QCOMPARE(edit.PData(), QStringLiteral("021234567"));
        // Taking out the foreign characters and adding dashes must not announce a second edit.
        QCOMPARE(edits.size(), 1);
    }

    void deletingReformats()
    {
        TPhoneDBEdit edit;
        QTest::keyClicks(&edit, QStringLiteral("0212345678"));
        // Losing the 8 moves a dash as well: 1234-5678 becomes 123-4567.
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QCOMPARE(edit.text(), QStringLiteral("02-123-4567"));
        edit.selectAll();
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QCOMPARE(edit.text(), QString());
        QCOMPARE(edit.PData(), QString());
    }
};

QTEST_MAIN(TestPhone)
#include "tst_phone.moc"
