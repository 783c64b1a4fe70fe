/*
 * Turns text into a Symbol, a list of element widths that alternate between bar and space and
 * begin with a bar, and paints such a list. code39 derives the widths from the pixel row zint
 * produces, while code128A builds them from the table here; both throw BarcodeError for empty
 * text. drawBars stretches a symbol over a rectangle, and render sizes an image for it and can add
 * the text below.
 */
#include "Barcode.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <zint.h>

#include <memory>
#include <numeric>

namespace barcode {

namespace {

// Bar and space widths of the Code 128 symbol characters 0 to 106 (106 is the stop pattern with its
// final bar).
constexpr const char *kCode128[107] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213",  "122312", "132212", "221213", //   0
    "221312", "231212", "112232", "122132", "122231", "113222", "123122",  "123221", "223211", "221132", //  10
    "221231", "213212", "223112", "312131", "311222", "321122", "321221",  "312212", "322112", "322211", //  20
    "212123", "212321", "232121", "111323", "131123", "131321", "112313",  "132113", "132311", "211313", //  30
    "231113", "231311", "112133", "112331", "132131", "113123", "113321",  "133121", "313121", "211331", //  40
    "231131", "213113", "213311", "213131", "311123", "311321", "331121",  "312113", "312311", "332111", //  50
    "314111", "221411", "431111", "111224", "111422", "121124", "121421",  "141122", "141221", "112214", //  60
    "112412", "122114", "122411", "142112", "142211", "241211", "221114",  "413111", "241112", "134111", //  70
    "111242", "121142", "121241", "114212", "124112", "124211", "411212",  "421112", "421211", "212141", //  80
    "214121", "412121", "111143", "111341", "131141", "114113", "114311",  "411113", "411311", "113141", //  90
    "114131", "311141", "411131", "211412", "211214", "211232", "2331112", // 100
};
constexpr int kStartA = 103;
constexpr int kStop = 106;

void append(QList<int> &elements, const char *pattern)
{
    // Every pattern but the stop has six digits, an even number, so the pattern appended next
    // begins with a bar again.
    for (const char *p = pattern; *p; ++p)
        elements.append(*p - '0');
}

} // namespace

int Symbol::modules() const
{
    // For code128A("A") this is 11 modules each for start, data and check character plus 13 for
    // the stop, 46 in all.
    return std::accumulate(elements.begin(), elements.end(), 0);
}

Symbol code39(const QString &text, int wideRatio)
{
    // The deleter frees the zint symbol on every way out, the throws below included.
    const std::unique_ptr<zint_symbol, void (*)(zint_symbol *)> z(ZBarcode_Create(), ZBarcode_Delete);
    if (!z)
        throw BarcodeError(QStringLiteral("Code 39: out of memory"));
    z->symbology = BARCODE_CODE39;
    z->option_2 = 0; // no check character
    const QByteArray data = text.toUtf8();
    const int result
        = ZBarcode_Encode(z.get(), reinterpret_cast<const unsigned char *>(data.constData()), int(data.size()));
    // Results below ZINT_ERROR are warnings: zint has still made a symbol, so they are accepted.
    if (result >= ZINT_ERROR || data.isEmpty())
        throw BarcodeError(data.isEmpty() ? QStringLiteral("No input data") : QString::fromUtf8(z->errtxt));
    // zint draws a wide element two modules wide; the runs of its row are the elements.
    Symbol symbol;
    symbol.text = text;
    bool previous = false;
    int run = 0;
    // Goes one step past the last pixel so that the final run is closed too. Pixels are packed
    // eight to a byte, lowest bit first. With wideRatio 3, the pixels 1 1 0 1 give the elements 3,
    // 1, 1.
    for (int i = 0; i <= z->width; ++i) {
        const bool dark = i < z->width && ((z->encoded_data[0][i / 8] >> (i % 8)) & 1);
        if (i > 0 && (dark != previous || i == z->width)) {
            symbol.elements.append(run > 1 ? wideRatio : 1);
            run = 0;
        }
        previous = dark;
        ++run;
    }
    return symbol;
}

Symbol code128A(const QString &text)
{
    if (text.isEmpty())
        throw BarcodeError(QStringLiteral("No input data"));
    Symbol symbol;
    symbol.text = text;
    append(symbol.elements, kCode128[kStartA]);
    int sum = kStartA;
    int position = 1;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        // Lower-case letters start at 97, so they are refused here rather than converted.
        if (u > 95)
            throw BarcodeError(QStringLiteral("Invalid character in data (Code 128 code set A: ASCII 0 to 95 only)"));
        // Code set A puts the characters from space to underscore at 0 to 63 and the control
        // characters after them: "A" (65) gives 33, a tab (9) gives 73.
        const int value = u < 32 ? u + 64 : u - 32;
        append(symbol.elements, kCode128[value]);
        sum += value * position++;
    }
    // The start value counts once and the data values are weighted 1, 2, 3 and so on. For "AB" the
    // sum is 103 + 33 * 1 + 34 * 2 = 204, and 204 % 103 = 101 picks the check character.
    append(symbol.elements, kCode128[sum % 103]);
    append(symbol.elements, kCode128[kStop]);
    return symbol;
}

void drawBars(QPainter &painter, const QRectF &target, const Symbol &symbol)
{
    const int total = symbol.modules();
    // A symbol without elements would make the division below divide by zero.
    if (total <= 0)
        return;
    const double unit = target.width() / total;
    int at = 0;
    for (int i = 0; i < symbol.elements.size(); ++i) {
        if (i % 2 == 0)
            painter.fillRect(
                QRectF(target.left() + at * unit, target.top(), symbol.elements[i] * unit, target.height()), Qt::black);
        // Positions are counted in whole modules and scaled only when drawn, so rounding does not
        // build up along the symbol.
        at += symbol.elements[i];
    }
}

QImage render(const Symbol &symbol, const RenderOptions &options)
{
    QFont font;
    font.setPointSize(options.fontPointSize);
    // The text has to be measured before the image exists, because its height sets the image's
    // height; this one-pixel image lends the resolution for that.
    QImage probe(1, 1, QImage::Format_RGB32);
    probe.setDotsPerMeterX(3780); // 96 dots per inch, as a screen picture
    probe.setDotsPerMeterY(3780);
    const QFontMetrics metrics(font, &probe);
    const int barsWidth = symbol.modules() * options.module;
    const int textHeight = options.showText ? metrics.height() : 0;
    // The offset is a margin on both sides: 46 modules of 2 pixels with an x offset of 10 make the
    // image 112 pixels wide.
    QImage image(barsWidth + 2 * options.offset.x(), options.height + textHeight + 2 * options.offset.y(),
                 QImage::Format_RGB32);
    image.setDotsPerMeterX(probe.dotsPerMeterX());
    image.setDotsPerMeterY(probe.dotsPerMeterY());
    image.fill(Qt::white);
    QPainter painter(&image);
    const QRectF bars(options.offset.x(), options.offset.y(), barsWidth, options.height);
    drawBars(painter, bars, symbol);
    if (options.showText) {
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(bars.left(), bars.bottom(), bars.width(), textHeight), Qt::AlignCenter, symbol.text);
    }
    return image;
}

} // namespace barcode
