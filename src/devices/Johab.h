#pragma once

#include <QByteArray>

// Korean text for the card terminal, which takes Hangul in the two-byte Johab code.
namespace devices {

// Code page 949 bytes re-coded for the terminal: every Hangul syllable (the 2,350 of KS X 1001 and the
// 8,822 others of the code page alike) becomes its Johab code, high byte first; Hanja and the other
// characters of the rows after the Hangul block become two blanks; ASCII, symbols and jamo of the rows
// before it pass unchanged.
QByteArray ToJohab(const QByteArray &cp949);

// Code page 949 bytes fitted to a field of `width` bytes: padded with blanks, or cut. A two-byte
// character that the cut would split becomes a blank instead.
QByteArray fitToWidth(const QByteArray &cp949, int width);

} // namespace devices
