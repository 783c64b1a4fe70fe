#pragma once

#include <QChar>
#include <QString>
#include <optional>

namespace core {

// The rules of a numeric entry field, apart from the widget: which typed characters it takes, how its
// text reads as a number, and how a number is shown.
class NumberField
{
public:
    // What a typed character does to the text.
    struct Outcome
    {
        enum Kind {
            Insert, // the character goes in
            Refuse, // nothing happens
            RefuseWithError, // nothing happens and the field's error message is shown
            Replace, // the text becomes `text` with the given selection
            RefuseBeyondLimit, // nothing happens and the field says which numbers it takes
        };
        Kind kind = Refuse;
        QString text;
        int selectionStart = 0;
        int selectionLength = 0;
    };

    int digits = 0;
    long double min = 0;
    long double max = 0;
    QChar decimalPoint = QLatin1Char('.');
    QChar groupSeparator = QLatin1Char(',');
    bool negativeInParentheses = false; // shown as "(1,000)"; edited as "-1000"

    Outcome typed(const QString &text, int selectionStart, int selectionLength, QChar c) const;

    // A text typed or pasted at once, character by character: the text and selection it leaves
    // (Replace), Refuse when nothing of it got in, or the first error, in which case none of it counts.
    Outcome typedText(const QString &text, int selectionStart, int selectionLength, const QString &typed) const;

    // The number in a text: empty, "-" or the decimal point alone is 0; group separators and blanks are
    // skipped; a number in parentheses is negative; no value (nullopt) when the text is no number.
    // Not clamped.
    std::optional<long double> read(const QString &text) const;

    long double clamp(long double v) const { return v < min ? min : v > max ? max : v; }

    // With `digits` decimals; grouped in thousands for display, plain while the field is edited.
    QString numberText(long double v) const { return format(v, true); }
    QString plainText(long double v) const { return format(v, false); }

private:
    QString format(long double v, bool grouped) const;
};

} // namespace core
