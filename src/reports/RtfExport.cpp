#include "ExportWriters.h"

#include <algorithm>
#include <numeric>

namespace reports {

namespace {

constexpr int kTwipsPerPixel = 15; // at the 96 pixels per inch of a grid on screen
constexpr int kDefaultCellWidth = 1440;
constexpr int kPageWidth = 11906; // A4
constexpr int kPageHeight = 16838;
constexpr int kMargin = 567; // 1 cm
constexpr int kTextWidth = kPageWidth - 2 * kMargin;

// Plain ASCII stays, RTF's own characters are escaped, and every other character becomes \uN? with N
// the signed 16-bit code unit and "?" for readers without Unicode. A run of such escapes is kept in a
// group of its own: a reader that takes letters after the "?" as part of the escape (unrtf does) then
// still reads them.
QByteArray rtfText(const QString &value)
{
    QByteArray out;
    bool inRun = false;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char16_t u = value.at(i).unicode();
        const bool plain = u < 0x80;
        if (plain && inRun) {
            out += '}';
            inRun = false;
        }
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u == '\n' || u == '\r') {
            if (u == '\r' && i + 1 < value.size() && value.at(i + 1) == QLatin1Char('\n'))
                ++i;
            out += "\\line ";
        } else if (u < 0x20) {
            continue;
        } else if (plain) {
            out += char(u);
        } else {
            if (!inRun)
                out += '{';
            inRun = true;
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
    if (inRun)
        out += '}';
    return out;
}

QByteArray alignment(Qt::Alignment a)
{
    if (a & Qt::AlignRight)
        return "\\qr";
    if (a & Qt::AlignHCenter)
        return "\\qc";
    return "\\ql";
}

// The right edges of the cells in twips: the grid's widths, narrowed to the page's text width when
// they are wider.
QList<int> cellEdges(const ReportTable &table)
{
    QList<int> widths;
    for (const ReportColumn &c : table.columns)
        widths << (c.width > 0 ? c.width * kTwipsPerPixel : kDefaultCellWidth);
    const qint64 total = std::accumulate(widths.cbegin(), widths.cend(), qint64(0));
    QList<int> edges;
    qint64 edge = 0;
    for (int w : widths) {
        edge += total > kTextWidth ? w * kTextWidth / total : w;
        edges << int(std::max<qint64>(edge, edges.isEmpty() ? 1 : edges.last() + 1));
    }
    return edges;
}

} // namespace

QByteArray rtfDocument(const ReportTable &table)
{
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg949\\deff0\\uc1\n"
                     "{\\fonttbl{\\f0\\fnil\\fcharset129 Malgun Gothic;}}\n";
    rtf += "\\paperw" + QByteArray::number(kPageWidth) + "\\paperh" + QByteArray::number(kPageHeight);
    for (const char *side : {"\\margl", "\\margr", "\\margt", "\\margb"})
        rtf += side + QByteArray::number(kMargin);
    rtf += "\\f0\\fs18\n";

    QByteArray cells;
    for (int edge : cellEdges(table))
        cells += "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10"
                 "\\cellx"
            + QByteArray::number(edge);

    table.forEachLine([&](ReportTable::Line kind, int, const QStringList &values) {
        const bool titles = kind == ReportTable::Line::Titles;
        rtf += "\\trowd\\trgaph57";
        if (titles)
            rtf += "\\trhdr";
        rtf += cells + '\n';
        for (int c = 0; c < values.size(); ++c) {
            rtf += "\\pard\\intbl" + (titles ? QByteArray("\\qc") : alignment(table.columns.at(c).alignment));
            rtf += kind == ReportTable::Line::Row ? " " : "\\b ";
            rtf += rtfText(values.at(c));
            rtf += kind == ReportTable::Line::Row ? "\\cell\n" : "\\b0\\cell\n";
        }
        rtf += "\\row\n";
    });
    rtf += "\\pard\\par\n}\n";
    return rtf;
}

} // namespace reports
