/*
 * Re-codes code page 949 text to Johab and fits such text to fixed-width fields. Both functions
 * step through the bytes by lead byte, so a pair is handled as a unit. ToJohab() writes as many
 * bytes as it reads, so a field that was fitted first keeps its width.
 */
#include "Johab.h"

#include "TextCodec.h"

namespace devices {

namespace {

bool isLeadByte(unsigned char b)
{
    return b >= 0x81 && b != 0xFF;
}

// The Johab code of the pair when the code page has a Hangul syllable there.
QByteArray syllableInJohab(const char *pair)
{
    bool ok = false;
    const QString text = core::codec::fromCp949(QByteArray(pair, 2), &ok);
    // An empty result means "not a syllable" to ToJohab(), which then decides by the byte values.
    if (!ok || text.size() != 1 || text.at(0).unicode() < 0xAC00 || text.at(0).unicode() > 0xD7A3)
        return {};
    const QByteArray johab = core::codec::encode(text, "JOHAB", &ok);
    return ok && johab.size() == 2 ? johab : QByteArray();
}

} // namespace

QByteArray ToJohab(const QByteArray &cp949)
{
    QByteArray out;
    out.reserve(cp949.size());
    const qsizetype n = cp949.size();
    qsizetype i = 0;
    while (i < n) {
        const auto b1 = static_cast<unsigned char>(cp949[i]);
        // A lead byte at the very end has no partner and is copied alone, which also keeps the
        // read of b2 in bounds.
        if (!isLeadByte(b1) || i + 1 == n) {
            out += cp949[i++];
            continue;
        }
        if (const QByteArray johab = syllableInJohab(cp949.constData() + i); !johab.isEmpty()) {
            out += johab;
            i += 2;
            continue;
        }
        if (b1 < 0x88) { // no syllable behind it: a byte like any other
            // Only one byte is consumed, so the next one is judged afresh and may start a pair.
            out += cp949[i++];
            continue;
        }
        const auto b2 = static_cast<unsigned char>(cp949[i + 1]);
        // Negative before the row of lead byte 0xB0: AF FE gives -94 + 93 = -1 and passes
        // unchanged, while CA A1 gives 26 * 94 = 2444 and becomes blanks.
        const int index = (b1 - 0xB0) * 94 + (b2 - 0xA1);
        if (index < 0 && !(b1 < 0xA1 && b2 < 0xA1))
            out += cp949.mid(i, 2); // symbols and jamo
        else
            out += "  "; // Hanja and whatever the terminal cannot show
        i += 2;
    }
    return out;
}

QByteArray fitToWidth(const QByteArray &cp949, int width)
{
    QByteArray out;
    qsizetype i = 0;
    while (i < cp949.size() && out.size() < width) {
        const bool pair = isLeadByte(static_cast<unsigned char>(cp949[i])) && i + 1 < cp949.size();
        if (!pair) {
            out += cp949[i++];
        } else if (out.size() + 2 <= width) {
            out += cp949.mid(i, 2);
            i += 2;
        } else {
            // With width 5 and three pairs, two pairs fill 4 bytes, the third does not fit, and
            // the padding adds one blank.
            break;
        }
    }
    return out.leftJustified(width, ' ');
}

} // namespace devices
