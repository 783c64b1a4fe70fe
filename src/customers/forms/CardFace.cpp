#include "CardFace.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>

namespace cardface {

QImage logo()
{
    QImage image(240, 96, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath badge;
    badge.addRoundedRect(QRectF(4, 4, 232, 88), 18, 18);
    QLinearGradient fill(0, 0, 0, 96);
    fill.setColorAt(0, QColor(0x1f, 0x6f, 0xc5));
    fill.setColorAt(1, QColor(0x0b, 0x3d, 0x7a));
    painter.fillPath(badge, fill);
    QFont font(QStringLiteral("NanumGothic"));
    font.setBold(true);
    font.setPixelSize(44);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(4, 6, 232, 56), Qt::AlignCenter, QStringLiteral("KELVO"));
    font.setPixelSize(18);
    font.setBold(false);
    painter.setFont(font);
    painter.drawText(QRectF(4, 58, 232, 28), Qt::AlignCenter, QStringLiteral("POINT MEMBERS"));
    return image;
}

QRectF printPlacement(const QRectF &page, const QSizeF &face)
{
    const double width = page.width() * 0.8;
    const double height = face.width() > 0 ? width * face.height() / face.width() : 0;
    return QRectF(page.left() + page.width() * 0.1, page.top() + page.height() * 0.1, width, height);
}

bool print(QPrinter &printer, const QImage &face)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The printable area, as the painter's origin is.
    const QSizeF page = printer.pageLayout().paintRectPixels(printer.resolution()).size();
    painter.drawImage(printPlacement(QRectF(QPointF(0, 0), page), face.size()), face);
    return painter.end();
}

} // namespace cardface
