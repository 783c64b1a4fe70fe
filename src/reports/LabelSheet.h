#pragma once

#include "ListHandOver.h"

#include <QList>
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <functional>

class QPagedPaintDevice;

// Address labels on A4 sheets of 2 × 8 labels of 101.5 × 33.9 mm: the label list and where each
// text of each label stands on its page.
namespace reports {

struct Label
{
    bool blank = false; // leaves its place on the sheet empty
    QString number; // the customer number as printed, or empty
    QString name;
    QString address1;
    QString address2;
    QString zipCode;
};

constexpr int kMaxBlankLabels = 15; // a sheet has 16 places: one at least takes an address
constexpr int kLabelsPerPage = 16;

// The blanks first, then a label per customer who takes post and has a postal code. With
// printNumber the label shows the customer number as seven digits ("0000123"). progress gets the
// places done, blanks and customers counted alike (blanks + addresses in all).
QList<Label> buildLabels(const QList<AddressRow> &addresses, int blanks, bool printNumber,
                         const std::function<void(int done)> &progress = {});

// One text of a label sheet, in millimetres from the paper's top-left corner.
struct LabelText
{
    QString text;
    QRectF box;
    qreal pointSize = 0;
    bool bold = false;
    Qt::Alignment alignment = Qt::AlignLeft;
};

// The texts of every page, pages in order; a blank label has none. Labels fill the left column from
// top to bottom, then the right one.
QList<QList<LabelText>> layOutLabels(const QList<Label> &labels);

// The page size and margins the sheets are made for (A4 portrait, margins 5, 16, 2, 8 mm).
QPageLayout labelPageLayout();

// Draws the sheets on the device, whose page layout must be labelPageLayout() with the full page
// as its paint area. Returns the number of pages.
int printLabels(const QList<Label> &labels, QPagedPaintDevice &device);

} // namespace reports
