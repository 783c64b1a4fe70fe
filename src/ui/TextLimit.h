#pragma once

#include <QString>

class QLineEdit;
class QWidget;
namespace data {
struct Field;
}

// How much text a column holds: its characters, and its bytes (as UTF-8) where its character set
// counts bytes. What goes beyond would only come back as the engine's error at the save.
struct TextLimit
{
    int chars = 0; // 0: no limit
    int bytes = 0; // 0: bytes not counted

    static TextLimit of(const data::Field &field);
    static TextLimit ofChars(int chars) { return {chars, 0}; }

    bool isSet() const { return chars > 0 || bytes > 0; }
    bool fits(const QString &text) const;
    // The longest start of the text that fits, never half a character.
    QString cut(const QString &text) const;
    // What the operator is told when text did not fit.
    QString message() const;
};

// Keeps a line edit within the limit: typing stops there and a longer paste is cut there, each time
// with a message box saying how much the field takes. Setting it again replaces the limit.
void limitText(QLineEdit *edit, const TextLimit &limit);

// The message box of a refused or cut entry, over the field's window.
void tellTextTooLong(QWidget *field, const TextLimit &limit);
