#include "TablePrinter.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QPair>
#include <QPrinter>
#include <QTextLayout>
#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

namespace reports {

namespace {

constexpr qreal kScreenDpi = 96;
constexpr qreal kSmallestGridPoints = 6;
constexpr qreal kTitleExtraPoints = 5;
// A column sized to its content gets a little more, so that the same text in a scaled-down font,
// whose hinted widths do not shrink quite in proportion, still fits on one line.
constexpr qreal kContentRoom = 1.05;
const QColor kTitleFill(0xE4, 0xE4, 0xE4);
const QColor kFooterFill(0xF2, 0xF2, 0xF2);

// Text laid out in a width, wrapping at word boundaries, or anywhere when a word is wider than the
// width. Measuring and drawing use the same layout, so a row is exactly as tall as its text.
class WrappedText
{
public:
    WrappedText(const QString &text, const QFont &font, qreal width, QPaintDevice *device)
        : m_layout(QString(text)
                       .replace(QLatin1String("\r\n"), QString(QChar::LineSeparator))
                       .replace(QLatin1Char('\n'), QChar::LineSeparator),
                   font, device)
    {
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        m_layout.setTextOption(option);
        m_layout.beginLayout();
        for (QTextLine line = m_layout.createLine(); line.isValid(); line = m_layout.createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, m_height));
            m_height += line.height();
        }
        m_layout.endLayout();
    }

    qreal height() const { return m_height; }

    // Blank glyphs are left out: they draw nothing, and Qt's PDF output names NanumGothic's blank
    // U+0001 in its text map, so text taken from a PDF would lose every blank. Without them a reader
    // sees the gap, and a gap is a word break.
    void draw(QPainter &painter, const QRectF &box, Qt::Alignment alignment)
    {
        const qreal top = box.top() + std::max<qreal>(0, (box.height() - m_height) / 2);
        for (int i = 0; i < m_layout.lineCount(); ++i) {
            const QTextLine line = m_layout.lineAt(i);
            qreal left = box.left();
            if (alignment & Qt::AlignRight)
                left = box.right() - line.naturalTextWidth();
            else if (alignment & Qt::AlignHCenter)
                left = box.left() + (box.width() - line.naturalTextWidth()) / 2;
            for (QGlyphRun run : line.glyphRuns()) {
                const QList<quint32> blanks = run.rawFont().glyphIndexesForString(QStringLiteral(" \u00A0"));
                QList<quint32> glyphs;
                QList<QPointF> positions;
                for (qsizetype g = 0; g < run.glyphIndexes().size(); ++g) {
                    if (!blanks.contains(run.glyphIndexes().at(g))) {
                        glyphs << run.glyphIndexes().at(g);
                        positions << run.positions().at(g);
                    }
                }
                run.setGlyphIndexes(glyphs);
                run.setPositions(positions);
                painter.drawGlyphRun(QPointF(left - line.x(), top), run);
            }
        }
    }

private:
    QTextLayout m_layout;
    qreal m_height = 0;
};

// One print run. Lengths are in the device's pixels.
class GridPainter
{
public:
    GridPainter(const ReportTable &table, const PrintOptions &options, QPagedPaintDevice &device)
        : m_table(table)
        , m_options(options)
        , m_device(device)
        , m_mm(device.logicalDpiY() / 25.4)
        , m_pad(0.8 * m_mm, 0.4 * m_mm)
    {
        m_font = reportFont(0, false);
        m_table.fetchAll();
        layOutColumns();
        m_boldFont = m_font;
        m_boldFont.setBold(true);
    }

    int print()
    {
        QPainter painter(&m_device);
        m_painter = &painter;
        m_painter->setPen(QPen(Qt::black, std::max<qreal>(1, 0.1 * m_mm)));
        m_bottom = m_device.height() - pageFooterHeight();

        qreal y = drawTitles(drawHeading());
        qreal pageTop = y;
        const qreal rowHeight = QFontMetricsF(m_font, &m_device).height() + 2 * m_pad.y();
        const qreal footerHeight = QFontMetricsF(m_boldFont, &m_device).height() + 2 * m_pad.y();
        const auto drawLine = [&](const QStringList &texts, bool footer) {
            std::vector<std::unique_ptr<WrappedText>> cells;
            qreal height = footer ? footerHeight : rowHeight;
            for (int c = 0; c < texts.size(); ++c) {
                cells.push_back(cellText(texts.at(c), footer ? m_boldFont : m_font, m_width.at(c)));
                height = std::max(height, cellHeight(*cells.back()));
            }
            if (y + height > m_bottom && y > pageTop) {
                finishPage();
                m_device.newPage();
                ++m_page;
                y = drawTitles(0);
                pageTop = y;
            }
            // A row taller than a whole page is cut at the page's end.
            height = std::min(height, m_bottom - pageTop);
            for (int c = 0; c < texts.size(); ++c)
                drawCell(QRectF(m_left.at(c), y, m_width.at(c), height), *cells.at(c), m_table.columns.at(c).alignment,
                         footer ? kFooterFill : QColor());
            y += height;
        };
        m_table.forEachLine([&](ReportTable::Line kind, int, const QStringList &texts) {
            if (kind != ReportTable::Line::Titles)
                drawLine(texts, kind == ReportTable::Line::Footer);
        });
        finishPage();
        if (m_options.lastPage) {
            m_device.newPage();
            ++m_page;
            m_options.lastPage(*m_painter, QRectF(0, 0, m_device.width(), m_bottom));
            finishPage();
        }
        return m_page;
    }

private:
    // Widths keep the grid's proportions and fill the page's width. The on-screen widths are pixels
    // at the grid's font; where the page is narrower, the font shrinks by the same factor (not below
    // the smallest size), so the texts keep fitting as they did on screen.
    void layOutColumns()
    {
        const QFontMetricsF metrics(m_font, &m_device);
        const qreal devicePerScreenPixel = m_device.logicalDpiX() / kScreenDpi;
        QList<qreal> natural;
        for (int c = 0; c < m_table.columns.size(); ++c) {
            const ReportColumn &column = m_table.columns.at(c);
            natural << (column.width > 0 ? column.width * devicePerScreenPixel : contentWidth(c, metrics));
        }
        const qreal total = std::accumulate(natural.cbegin(), natural.cend(), qreal(0));
        const qreal pageWidth = m_device.width();
        const qreal scale = total > 0 ? pageWidth / total : 1;
        if (scale < 1)
            m_font.setPointSizeF(std::max(kSmallestGridPoints, m_options.fontPointSize * scale));
        qreal x = 0;
        for (qreal w : natural) {
            m_left << x;
            x += w * scale;
            m_width << w * scale;
        }
    }

    qreal contentWidth(int column, const QFontMetricsF &metrics) const
    {
        const auto widest = [&metrics](const QString &text) {
            qreal w = 0;
            for (const QString &line : text.split(QLatin1Char('\n')))
                w = std::max(w, metrics.horizontalAdvance(line));
            return w;
        };
        const TitleLevels levels = titleLevels(m_table.columns.at(column).title);
        qreal w = std::max(widest(levels.upper), widest(levels.lower));
        for (int r = 0; r < m_table.rowCount(); ++r)
            w = std::max(w, widest(m_table.text(r, column)));
        for (int f = 0; f < m_table.footerRows.size(); ++f)
            w = std::max(w, widest(m_table.footerText(f, column)));
        return std::min<qreal>(w * kContentRoom + 2 * m_pad.x(), m_device.width());
    }

    // A cell's text laid out in the cell's width less its padding.
    std::unique_ptr<WrappedText> cellText(const QString &text, const QFont &font, qreal cellWidth) const
    {
        return std::make_unique<WrappedText>(text, font, std::max<qreal>(1, cellWidth - 2 * m_pad.x()), &m_device);
    }

    qreal cellHeight(const WrappedText &text) const { return text.height() + 2 * m_pad.y(); }

    void drawCell(const QRectF &box, WrappedText &text, Qt::Alignment alignment, const QColor &fill)
    {
        if (fill.isValid())
            m_painter->fillRect(box, fill);
        m_painter->drawRect(box);
        m_painter->save();
        m_painter->setClipRect(box);
        text.draw(*m_painter, box.adjusted(m_pad.x(), m_pad.y(), -m_pad.x(), -m_pad.y()), alignment);
        m_painter->restore();
    }

    // The title and the date line, on the first page above the grid.
    qreal drawHeading()
    {
        const QFont titleFont = reportFont(kTitleExtraPoints, true);
        const QFont dateFont = reportFont(0, true);
        const qreal width = m_device.width();
        qreal y = 0;
        if (!m_table.title.isEmpty()) {
            WrappedText title(m_table.title, titleFont, width, &m_device);
            title.draw(*m_painter, QRectF(0, y, width, title.height()), Qt::AlignHCenter);
            y += title.height() + 2 * m_mm;
        }
        WrappedText date(QStringLiteral("출력일 : ") + m_options.printDate.toString(QStringLiteral("yyyy-MM-dd")),
                         dateFont, width, &m_device);
        date.draw(*m_painter, QRectF(0, y, width, date.height()), Qt::AlignLeft);
        return y + date.height() + 1.5 * m_mm;
    }

    // The column titles at the top of the grid on every page. A two-level title puts its upper level
    // over the neighbouring columns that share it; one-level titles span both levels.
    qreal drawTitles(qreal y)
    {
        const int n = int(m_table.columns.size());
        QList<TitleLevels> levels;
        bool twoLevels = false;
        for (const ReportColumn &c : m_table.columns) {
            levels << titleLevels(c.title);
            twoLevels = twoLevels || !levels.last().upper.isEmpty();
        }
        // Groups of neighbouring columns under one upper title: [first, last].
        QList<QPair<int, int>> groups;
        for (int c = 0; c < n; ++c) {
            if (levels.at(c).upper.isEmpty())
                continue;
            if (!groups.isEmpty() && groups.last().second == c - 1
                && levels.at(groups.last().first).upper == levels.at(c).upper)
                groups.last().second = c;
            else
                groups.append({c, c});
        }
        const auto groupWidth
            = [&](QPair<int, int> g) { return m_left.at(g.second) + m_width.at(g.second) - m_left.at(g.first); };
        const qreal single = QFontMetricsF(m_boldFont, &m_device).height() + 2 * m_pad.y();
        std::vector<std::unique_ptr<WrappedText>> upper;
        qreal upperHeight = twoLevels ? single : 0;
        for (const auto &g : groups) {
            upper.push_back(cellText(levels.at(g.first).upper, m_boldFont, groupWidth(g)));
            upperHeight = std::max(upperHeight, cellHeight(*upper.back()));
        }
        std::vector<std::unique_ptr<WrappedText>> lower;
        qreal lowerHeight = single;
        for (int c = 0; c < n; ++c) {
            lower.push_back(cellText(levels.at(c).lower, m_boldFont, m_width.at(c)));
            // A column without an upper level has both levels' height for its title.
            const qreal above = twoLevels && levels.at(c).upper.isEmpty() ? upperHeight : 0;
            lowerHeight = std::max(lowerHeight, cellHeight(*lower.back()) - above);
        }
        for (qsizetype i = 0; i < groups.size(); ++i) {
            const QPair<int, int> g = groups.at(i);
            drawCell(QRectF(m_left.at(g.first), y, groupWidth(g), upperHeight), *upper.at(i), Qt::AlignHCenter,
                     kTitleFill);
        }
        for (int c = 0; c < n; ++c) {
            const qreal top = levels.at(c).upper.isEmpty() ? y : y + upperHeight;
            drawCell(QRectF(m_left.at(c), top, m_width.at(c), y + upperHeight + lowerHeight - top), *lower.at(c),
                     Qt::AlignHCenter, kTitleFill);
        }
        return y + upperHeight + lowerHeight;
    }

    // The options' font, the given points larger.
    QFont reportFont(qreal extraPoints, bool bold) const
    {
        QFont f(m_options.fontFamily);
        f.setPointSizeF(m_options.fontPointSize + extraPoints);
        f.setBold(bold);
        return f;
    }

    qreal pageFooterHeight() const { return QFontMetricsF(reportFont(0, false), &m_device).height() + 2 * m_mm; }

    void finishPage()
    {
        WrappedText footer(m_options.pageFooter.arg(m_page), reportFont(0, false), m_device.width(), &m_device);
        footer.draw(*m_painter, QRectF(0, m_device.height() - footer.height(), m_device.width(), footer.height()),
                    Qt::AlignHCenter);
    }

    const ReportTable &m_table;
    const PrintOptions &m_options;
    QPagedPaintDevice &m_device;
    const qreal m_mm;
    const QPointF m_pad;
    QFont m_font;
    QFont m_boldFont;
    QList<qreal> m_left;
    QList<qreal> m_width;
    QPainter *m_painter = nullptr;
    qreal m_bottom = 0;
    int m_page = 1;
};

} // namespace

void setUpPrinter(QPrinter &printer, const ReportTable &table, const PrintOptions &options)
{
    printer.setDocName(options.jobName.isEmpty() ? table.title : options.jobName);
    printer.setColorMode(QPrinter::Color);
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setPageMargins(options.margins, QPageLayout::Millimeter);
}

int printTable(const ReportTable &table, const PrintOptions &options, QPagedPaintDevice &device)
{
    return GridPainter(table, options, device).print();
}

} // namespace reports
