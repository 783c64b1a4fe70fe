#pragma once

#include <QImage>
#include <QRectF>

class QPrinter;

// The customer's barcode card as a picture: its logo, and how the card face goes onto a printed page.
namespace cardface {

// The shop program's logo in the card's corner.
QImage logo();

// Where the card face goes on a page: 80 % of the page width with its proportions kept, its top left
// corner 10 % of the page width from the left and 10 % of the page height from the top.
QRectF printPlacement(const QRectF &page, const QSizeF &face);

// Prints the card face on one page. False when the printer cannot be used.
bool print(QPrinter &printer, const QImage &face);

} // namespace cardface
