/*
 * Lays out and paints a member card in millimetres, converting to device pixels only while
 * drawing. paint() encodes the number first, since layout() needs the symbol's width to place the
 * barcode, then draws photo, name and bars. setUpPage() gives the printer the matching page and is
 * to be called before painting starts.
 */
#include "MemberCard.h"

#include <QPainter>
#include <QPrinter>

namespace membercard {

namespace {

// Inside the margins.
constexpr double kArea = kPage.width() - 2 * kMargin;
// Measured from the margins. With the 5 mm margin the photo covers 14.4 to 54.4 mm down the page,
// the name 55.4 to 61.4 and the barcode 62 to 74.
constexpr QSizeF kPhoto {30.0, 40.0};
constexpr double kPhotoTop = 9.4;
constexpr double kNameTop = 50.4;
constexpr double kNameHeight = 6.0;
constexpr double kBarcodeTop = 57.0;
constexpr double kBarcodeHeight = 12.0;
// Width of a narrow module, so that the positions by length below keep the bars centred.
constexpr double kModule = (kArea - 2 * 11.8) / (16 * (4 + 2) - 1);

// Left edge inside the margins. Four characters plus start and stop take 16 * 6 - 1 = 95 modules,
// 20.4 mm wide, leaving 11.8 mm on either side of the 44 mm area; each further character adds 16
// modules. Changing kWideRatio or the margins invalidates this table.
double barcodeLeft(int length)
{
    switch (length) {
    case 4:
        return 11.8;
    case 5:
        return 10.1;
    case 6:
        return 8.4;
    case 7:
        return 6.7;
    case 8:
        return 4.9;
    case 9:
        return 3.2;
    default:
        return 10.05;
    }
}

QRectF onDevice(const QRectF &mm, double dotsPerMm)
{
    return QRectF(mm.topLeft() * dotsPerMm, mm.size() * dotsPerMm);
}

} // namespace

Layout layout(int barcodeLength, int barcodeModules)
{
    Layout l;
    l.photoBox = QRectF(QPointF(kMargin + (kArea - kPhoto.width()) / 2, kMargin + kPhotoTop), kPhoto);
    l.nameBox = QRectF(kMargin, kMargin + kNameTop, kArea, kNameHeight);
    if (barcodeLength > 0 && barcodeModules > 0) {
        const double left = barcodeLeft(barcodeLength);
        // A long number is cut at the right margin rather than printed off the card.
        const double width = std::min(barcodeModules * kModule, kArea - left);
        // Ten characters would need about 41 mm but start at 10.05, so the box is limited to 33.95
        // mm.
        l.barcodeBox = QRectF(kMargin + left, kMargin + kBarcodeTop, width, kBarcodeHeight);
    }
    return l;
}

void paint(QPainter &painter, double dotsPerMm, const Card &card)
{
    std::optional<barcode::Symbol> symbol;
    if (!card.barcode.isEmpty()) {
        try {
            symbol = barcode::code39(card.barcode, kWideRatio);
        } catch (const barcode::BarcodeError &) {
            // Not encodable: the card goes without barcode, as one without a number.
        }
    }
    // Without a symbol both values are 0 and the layout has no barcode box.
    const Layout l = layout(symbol ? int(card.barcode.size()) : 0, symbol ? symbol->modules() : 0);

    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!card.photo.isNull()) {
        const QRectF box = onDevice(l.photoBox, dotsPerMm);
        QSizeF size = card.photo.size();
        // The photo keeps its proportions: 640 x 480 becomes 30 x 22.5 mm, centred in the box with
        // bands above and below.
        size.scale(box.size(), Qt::KeepAspectRatio);
        QRectF target(QPointF(), size);
        target.moveCenter(box.center());
        painter.drawImage(target, card.photo);
    }
    QFont font;
    font.setFamilies({QStringLiteral("맑은 고딕"), QStringLiteral("Malgun Gothic"), QStringLiteral("NanumGothic")});
    font.setBold(true);
    font.setPointSizeF(14);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(onDevice(l.nameBox, dotsPerMm), Qt::AlignHCenter | Qt::AlignTop, card.name);
    if (symbol && l.barcodeBox)
        barcode::drawBars(painter, onDevice(*l.barcodeBox, dotsPerMm), *symbol);
    painter.restore();
}

void setUpPage(QPrinter &printer)
{
    printer.setPageSize(QPageSize(kPage, QPageSize::Millimeter, QStringLiteral("Member card")));
    printer.setPageOrientation(QPageLayout::Portrait);
    // Puts the painter's origin at the paper's corner; otherwise the printer's own margins would
    // be added to kMargin.
    printer.setFullPage(true);
}

} // namespace membercard
