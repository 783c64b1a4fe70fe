#pragma once

#include <QChar>
#include <QString>
#include <optional>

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
            ReplaceWithError, // the same, after the error message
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

    Outcome typed(const QString &text, int selectionStart, int selectionLength, QChar c) const;

    // The number in a text: empty, "-" or the decimal point alone is 0; group separators and blanks are
    // skipped; no value (nullopt) when the text is no number. Not clamped.
    std::optional<long double> read(const QString &text) const;

    long double clamp(long double v) const { return v < min ? min : v > max ? max : v; }

    // With `digits` decimals; grouped in thousands for display, plain while the field is edited.
    QString numberText(long double v) const { return format(v, true); }
    QString plainText(long double v) const { return format(v, false); }

private:
    QString format(long double v, bool grouped) const;
};
