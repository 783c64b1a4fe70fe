#include "TextCodec.h"

#include <cerrno>
#include <iconv.h>

namespace core::codec {

namespace {

// Converts in one pass; on a sequence the target cannot take, writes the replacement and skips one
// character of the input (its length in the source encoding is told by charLength).
template <typename CharLength>
QByteArray convert(const QByteArray &in, const char *from, const char *to, const QByteArray &replacement,
                   CharLength charLength, bool *ok)
{
    if (ok)
        *ok = true;
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        if (ok)
            *ok = false;
        return {};
    }
    QByteArray out;
    out.reserve(in.size() * 2 + 16);
    char *src = const_cast<char *>(in.constData());
    size_t srcLeft = static_cast<size_t>(in.size());
    char buffer[4096];
    while (true) {
        char *dst = buffer;
        size_t dstLeft = sizeof buffer;
        const size_t r
            = srcLeft > 0 ? iconv(cd, &src, &srcLeft, &dst, &dstLeft) : iconv(cd, nullptr, nullptr, &dst, &dstLeft);
        out.append(buffer, static_cast<qsizetype>(dst - buffer));
        if (r != static_cast<size_t>(-1)) {
            if (srcLeft == 0)
                break;
            continue;
        }
        if (errno == E2BIG)
            continue;
        // EILSEQ or EINVAL (a cut-off sequence at the end): replace one character and go on.
        if (ok)
            *ok = false;
        out.append(replacement);
        const size_t skip = std::min(srcLeft, std::max<size_t>(1, charLength(src, srcLeft)));
        src += skip;
        srcLeft -= skip;
        if (srcLeft == 0) {
            char *d = buffer;
            size_t dl = sizeof buffer;
            iconv(cd, nullptr, nullptr, &d, &dl);
            out.append(buffer, static_cast<qsizetype>(d - buffer));
            break;
        }
    }
    iconv_close(cd);
    return out;
}

size_t utf8Length(const char *s, size_t left)
{
    const auto lead = static_cast<unsigned char>(s[0]);
    size_t n = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return std::min(n, left);
}

} // namespace

QByteArray encode(const QString &text, const char *charset, bool *ok)
{
    return convert(text.toUtf8(), "UTF-8", charset, QByteArrayLiteral("?"), utf8Length, ok);
}

QString decode(const QByteArray &bytes, const char *charset, bool *ok)
{
    // A lead byte followed by something that is no trail byte: drop the lead byte alone.
    const QByteArray utf8 = convert(
        bytes, charset, "UTF-8", QByteArrayLiteral("\xEF\xBF\xBD"), [](const char *, size_t) -> size_t { return 1; },
        ok);
    return QString::fromUtf8(utf8);
}

bool isValidUtf8(const QByteArray &bytes)
{
    // Invalid sequences decode to U+FFFD, which encodes to other bytes. A leading byte-order mark
    // is dropped by the decoder, so it is left out of the comparison.
    const QByteArray text = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    return QString::fromUtf8(text).toUtf8() == text;
}

} // namespace core::codec
