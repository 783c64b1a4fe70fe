#include "Base64.h"

#include "CipherError.h"

#include <QList>

namespace crypto {
namespace {

constexpr int kPad = 64;

// Value of a Base64 digit, kPad for "=", -1 for anything else.
int digitValue(QChar ch)
{
    const char16_t c = ch.unicode();
    if (c >= u'A' && c <= u'Z')
        return c - u'A';
    if (c >= u'a' && c <= u'z')
        return c - u'a' + 26;
    if (c >= u'0' && c <= u'9')
        return c - u'0' + 52;
    if (c == u'+')
        return 62;
    if (c == u'/')
        return 63;
    if (c == u'=')
        return kPad;
    return -1;
}

} // namespace

QByteArray decodeBase64(const QString &text)
{
    QList<int> values;
    values.reserve(text.size());
    for (const QChar ch : text) {
        const int v = digitValue(ch);
        if (v < 0)
            throw CipherError("Invalid Base64 Character");
        values.append(v);
    }
    if (values.size() % 4 != 0)
        throw CipherError("Invalid file format");

    QByteArray out;
    out.reserve(values.size() / 4 * 3);
    for (qsizetype at = 0; at < values.size(); at += 4) {
        const int a = values[at], b = values[at + 1], c = values[at + 2], d = values[at + 3];
        // "=" may only pad the end of a group: in the fourth place, or in the third and fourth.
        if (a == kPad || b == kPad || (c == kPad && d != kPad))
            throw CipherError("Invalid Base64 Character");
        out.append(char((a << 2) | (b >> 4)));
        if (c == kPad)
            continue;
        out.append(char(((b & 0x0F) << 4) | (c >> 2)));
        if (d == kPad)
            continue;
        out.append(char(((c & 0x03) << 6) | d));
    }
    return out;
}

} // namespace crypto
