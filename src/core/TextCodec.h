#pragma once

#include <QByteArray>
#include <QString>

// Byte encodings other than UTF-8 that files and devices of this program speak: the Korean ANSI code
// page (CP949) of settings files and the SMS sender's list, Johab for the card terminal.
namespace core::codec {

// Text in the named iconv encoding. A character the encoding lacks becomes "?"; ok (when given) then
// says false.
QByteArray encode(const QString &text, const char *charset, bool *ok = nullptr);
// Bytes of the named encoding as text. A byte sequence that is not valid there becomes U+FFFD; ok
// (when given) then says false.
QString decode(const QByteArray &bytes, const char *charset, bool *ok = nullptr);

inline QByteArray toCp949(const QString &text, bool *ok = nullptr)
{
    return encode(text, "CP949", ok);
}
inline QString fromCp949(const QByteArray &bytes, bool *ok = nullptr)
{
    return decode(bytes, "CP949", ok);
}

bool isValidUtf8(const QByteArray &bytes);

} // namespace core::codec
