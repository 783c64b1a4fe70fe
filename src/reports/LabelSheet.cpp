/*
 * Builds address labels, places their texts on A4 sheets in millimetres and paints them.
 * buildLabels picks the customers, layOutLabels turns the list into positioned texts per page, and
 * printLabels scales these to device dots and draws them. The position in the list alone decides a
 * label's place, which is why blanks stay in the list as entries.
 */
#include "LabelSheet.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>

namespace reports {

namespace {

// Across, 5 + 2 * 101.5 + 2 fills the 210 mm of A4; down, 16 + 8 * 33.9 + 8 = 295.2 of 297 mm.
constexpr qreal kLeftMargin = 5.0, kTopMargin = 16.0, kRightMargin = 2.0, kBottomMargin = 8.0;
constexpr qreal kLabelWidth = 101.5, kLabelHeight = 33.9;
constexpr int kLabelsPerColumn = 8;

// The elements of a label: left, top, width in mm from its top-left corner; heights hold one line of
// the element's font.
struct Element
{
    QString Label::*text; // null for the honorific
    qreal left, top, width, height;
    qreal pointSize;
    bool bold;
    Qt::Alignment alignment;
};

// The name is right-aligned and ends at 39.5 + 34 = 73.5 mm, so the honorific at 74.8 follows it
// closely however short the name is.
const Element kElements[] = {
    {&Label::address1, 10.0, 3.4, 80.0, 5.0, 9.75, false, Qt::AlignLeft},
    {&Label::address2, 10.0, 9.9, 80.0, 5.0, 9.75, false, Qt::AlignLeft},
    {&Label::number, 10.1, 17.2, 27.0, 4.5, 8.25, false, Qt::AlignLeft},
    {&Label::name, 39.5, 17.0, 34.0, 5.0, 9.75, true, Qt::AlignRight},
    {nullptr, 74.8, 17.2, 12.8, 5.0, 9.75, false, Qt::AlignLeft},
    {&Label::zipCode, 52.0, 23.0, 35.6, 6.5, 12.75, true, Qt::AlignRight},
};

const QString kHonorific = QStringLiteral("님 귀하 ");

// One line of text in its box, word by word: a blank drawn inside a run of Korean text reads back
// from a PDF as a control character, while a gap between words reads as a blank.
void drawLine(QPainter &painter, const QRectF &box, Qt::Alignment alignment, const QString &text)
{
    // Measured for the device, so widths come in the same dots as the box. The painter's font must
    // be set before the call.
    const QFontMetricsF metrics(painter.font(), painter.device());
    qreal x = box.left();
    if (alignment & Qt::AlignRight)
        x = box.right() - metrics.horizontalAdvance(text);
    const qreal baseline = box.top() + metrics.ascent();
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(QLatin1Char(' '), start);
        if (end < 0)
            end = text.size();
        const QString word = text.mid(start, end - start);
        // Each word is placed by the width of all the text before it, so several blanks in a row
        // keep their full width though nothing is drawn for them.
        if (!word.isEmpty())
            painter.drawText(QPointF(x + metrics.horizontalAdvance(text.left(start)), baseline), word);
        start = end + 1;
    }
}

} // namespace

QList<Label> buildLabels(const QList<AddressRow> &addresses, int blanks, bool printNumber,
                         const std::function<void(int)> &progress)
{
    QList<Label> labels;
    int done = 0;
    const auto step = [&] {
        if (progress)
            progress(++done);
    };
    for (int i = 0; i < blanks; ++i) {
        labels.append(Label {true, {}, {}, {}, {}, {}});
        step();
    }
    for (const AddressRow &a : addresses) {
        // Customers left out still count as a step, so progress reaches its full total.
        if (!a.postRefused && !a.zipCode.trimmed().isEmpty()) {
            labels.append(Label {false,
                                 printNumber ? QStringLiteral("%1").arg(a.custNo, 7, 10, QLatin1Char('0')) : QString(),
                                 a.name, a.address1, a.address2, a.zipCode});
        }
        step();
    }
    return labels;
}

QList<QList<LabelText>> layOutLabels(const QList<Label> &labels)
{
    QList<QList<LabelText>> pages;
    for (int i = 0; i < labels.size(); ++i) {
        // Label 25, counted from 0, has place 9 on the second page: right column, second from the
        // top, with its corner at 106.5, 49.9 mm.
        const int place = i % kLabelsPerPage;
        // The page is added before the blank test, so a sheet of blanks alone still counts as a
        // page.
        if (place == 0)
            pages.append(QList<LabelText>());
        const Label &label = labels.at(i);
        if (label.blank)
            continue;
        const QPointF corner(kLeftMargin + (place / kLabelsPerColumn) * kLabelWidth,
                             kTopMargin + (place % kLabelsPerColumn) * kLabelHeight);
        for (const Element &e : kElements)
            pages.last().append({e.text ? label.*e.text : kHonorific,
                                 QRectF(corner + QPointF(e.left, e.top), QSizeF(e.width, e.height)), e.pointSize,
                                 e.bold, e.alignment});
    }
    return pages;
}

QPageLayout labelPageLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                       QMarginsF(kLeftMargin, kTopMargin, kRightMargin, kBottomMargin), QPageLayout::Millimeter);
}

int printLabels(const QList<Label> &labels, QPagedPaintDevice &device)
{
    const QList<QList<LabelText>> pages = layOutLabels(labels);
    // Returning before the painter exists means an empty list starts no output on the device.
    if (pages.isEmpty())
        return 0;
    QPainter painter(&device);
    // An inch is 25.4 mm, so at 254 dpi a millimetre is 10 dots and a label 1015 dots wide.
    const qreal dotsPerMm = device.logicalDpiX() / 25.4;
    for (int p = 0; p < pages.size(); ++p) {
        // The painter begins on the first page, so a new one is needed only between sheets.
        if (p > 0)
            device.newPage();
        for (const LabelText &t : pages.at(p)) {
            QFont font(QStringLiteral("NanumGothic"));
            font.setPointSizeF(t.pointSize);
            font.setBold(t.bold);
            painter.setFont(font);
            drawLine(painter, QRectF(t.box.topLeft() * dotsPerMm, t.box.size() * dotsPerMm), t.alignment, t.text);
        }
    }
    return int(pages.size());
}

} // namespace reports
