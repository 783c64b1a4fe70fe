#pragma once

#include "AppError.h"

#include <QImage>
#include <QList>
#include <QPoint>
#include <QString>

class QPainter;
class QRectF;

// Linear barcodes of the customer cards: the card number in Code 39 and, for the picture message, in
// Code 128 code set A.
namespace barcode {

// A text that the symbology cannot carry; the message says why.
class BarcodeError : public core::AppError
{
public:
    using core::AppError::AppError;
};

// Bars and spaces from left to right, starting with a bar, each as a count of narrow modules.
struct Symbol
{
    QList<int> elements;
    QString text; // the encoded text, for a human-readable line

    int modules() const;
};

// Code 39 without check character; a wide element is `wideRatio` narrow ones.
Symbol code39(const QString &text, int wideRatio);
// Code 128 kept in code set A throughout (ASCII 0 to 95), with its check character.
Symbol code128A(const QString &text);

// Draws the bars, stretched over the rectangle, in black.
void drawBars(QPainter &painter, const QRectF &target, const Symbol &symbol);

struct RenderOptions
{
    int module = 1; // pixels per narrow module
    int height = 50; // bar height in pixels
    QPoint offset; // top left corner of the bars; the same margin is kept right and below
    bool showText = false; // the encoded text below the bars, centred
    int fontPointSize = 10;
};

// The symbol on a white picture of its own.
QImage render(const Symbol &symbol, const RenderOptions &options);

} // namespace barcode
