#pragma once

#include "Barcode.h"

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>

class QPainter;
class QPrinter;

// The member card printed from the photo capture: a card-sized page with the photo, the member's name
// and the card number as a Code 39 barcode. Positions are millimetres from the page's top left corner.
namespace membercard {

inline constexpr QSizeF kPage {54.0, 85.6};
inline constexpr double kMargin = 5.0;
// The card barcode's wide elements are three narrow ones.
inline constexpr int kWideRatio = 3;

struct Layout
{
    QRectF photoBox; // 30 x 40, centred across
    QRectF nameBox; // the name, centred in it
    std::optional<QRectF> barcodeBox; // none when there is nothing to encode
};

// Where everything goes for a card number of this length and symbol width. The barcode's left edge
// follows the length (4 to 9 characters keep the bars centred).
Layout layout(int barcodeLength, int barcodeModules);

struct Card
{
    QImage photo;
    QString name;
    QString barcode; // the card number; empty or not encodable: no barcode
};

// Paints the card on a device of `dotsPerMm` device pixels per millimetre.
void paint(QPainter &painter, double dotsPerMm, const Card &card);

// Sets a printer up for card pages, drawn from the page's corner (the card keeps its own margins).
void setUpPage(QPrinter &printer);

} // namespace membercard
