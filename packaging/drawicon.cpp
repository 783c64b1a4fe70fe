// Draws the program's icon at the sizes given, for the desktop's icon theme:
//   kelvo_drawicon OUTPUT_FOLDER SIZE...   writes OUTPUT_FOLDER/<size>x<size>/apps/kelvopnt.png
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

// The picture is laid out on a 256 by 256 grid, and the painter's scale fits that grid to the size
// asked for, so the coordinates, pen widths and font size below are grid units. At size 64 the
// factor is 0.25: the card of 200 by 150 becomes 50 by 37.5 pixels.
QImage drawIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage starts with undefined pixels, so the area around the card needs this fill.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 256.0, size / 256.0);

    // A card of the shop's ledger in blue, with a gold point coin over its corner.
    QPainterPath card;
    card.addRoundedRect(QRectF(16, 40, 200, 150), 22, 22);
    QLinearGradient blue(0, 40, 0, 190);
    blue.setColorAt(0, QColor(0x2f, 0x6f, 0xd8));
    blue.setColorAt(1, QColor(0x1c, 0x4a, 0xa0));
    p.fillPath(card, blue);
    p.fillRect(QRectF(16, 72, 200, 26), QColor(0x12, 0x30, 0x6e));
    p.setPen(QPen(QColor(255, 255, 255, 200), 10, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(40, 130), QPointF(130, 130));
    p.drawLine(QPointF(40, 158), QPointF(100, 158));

    const QRectF coin(130, 118, 112, 112);
    QLinearGradient gold(coin.topLeft(), coin.bottomRight());
    gold.setColorAt(0, QColor(0xff, 0xd8, 0x4a));
    gold.setColorAt(1, QColor(0xe0, 0x9a, 0x10));
    p.setPen(QPen(QColor(0xa8, 0x6b, 0x00), 6));
    p.setBrush(gold);
    p.drawEllipse(coin);
    QFont font(QStringLiteral("NanumGothic"));
    font.setBold(true);
    font.setPixelSize(72);
    p.setFont(font);
    p.setPen(QColor(0x7a, 0x4a, 0x00));
    p.drawText(coin, Qt::AlignCenter, QStringLiteral("P"));
    return image;
}

} // namespace

int main(int argc, char *argv[])
{
    // Drawing text needs the application object. It also takes the options it knows out of argc
    // and argv, so the count is checked after it.
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: kelvo_drawicon OUTPUT_FOLDER SIZE...\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    for (int i = 2; i < argc; ++i) {
        // Unreadable text gives 0 and is refused like a size below 16. Icons of the sizes before
        // it are already written.
        const int size = QByteArray(argv[i]).toInt();
        if (size < 16) {
            std::fprintf(stderr, "kelvo_drawicon: bad size %s\n", argv[i]);
            return 2;
        }
        // One arg() call fills both places of "%2": 48 gives "48x48".
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(out).arg(size);
        if (!QDir().mkpath(folder) || !drawIcon(size).save(folder + QStringLiteral("/kelvopnt.png"))) {
            std::fprintf(stderr, "kelvo_drawicon: cannot write %s\n", qPrintable(folder));
            return 1;
        }
    }
    return 0;
}
