/*
 * Exports report tables in each of the five kinds and reads the files back with Python scripts, so
 * the writing code is not checked by itself. Fixture builds a table and, next to it, the lines a
 * file must hold; readBack() runs a script on the file and parses the JSON it prints, and
 * toLines() brings that into the shape of Fixture::lines. Other tests deal with file names, texts
 * that look like formulas, lists too long for one sheet, the container around a workbook, and
 * cancelling. The dialog tests set their hooks before calling exportWithDialog(), as it does not
 * return until its dialogs are done.
 */
#include "CompoundFile.h"
#include "Currency.h"
#include "DialogHook.h"
#include "PythonRun.h"
#include "ReportDialogs.h"
#include "ReportTestModel.h"
#include "TableExport.h"

#include <QCryptographicHash>
#include <QFileDialog>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProgressDialog>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using core::Currency;

using namespace reports;

namespace {

// The list every export test writes: a sorted proxy over a model that hands its rows out in chunks,
// columns in another order than the model's, a two-level title, all the value types a report grid
// holds, texts with the characters each format must escape, and a footer row.
struct Fixture
{
    explicit Fixture(int rows)
        : model(8, 40)
    {
        static const QStringList names = {
            QStringLiteral("홍길동"),       QStringLiteral("Kim, \"Jr\""),  QStringLiteral("줄\n바꿈"),
            QStringLiteral("<b>&amp;</b>"), QStringLiteral("{\\rtf} 괄호"), QStringLiteral("탭\t문자"),
        };
        Currency sum;
        QList<QStringList> rowTexts;
        for (int i = 1; i <= rows; ++i) {
            // The raw value counts ten-thousandths, so row 1 holds 12345.6789. The text shows
            // fewer digits than the value, which tells whether an export took the one or the
            // other.
            const Currency cash = Currency::fromRaw(qint64(i) * 123456789);
            sum += cash;
            // Quarters are exact in binary, so the number read back can be compared without
            // rounding trouble.
            const double card = i * 0.25;
            const QDate birth = QDate(2024, 3, 5).addDays(i);
            const QDateTime last = QDateTime(QDate(2024, 3, 5), QTime(13, 45, 7)).addSecs(i * 61);
            const QTime time = QTime(9, 30, 15).addSecs(i);
            // The index starts at 1, so the first row takes the second name and 홍길동 first comes in
            // row 6. The number added keeps the texts distinct.
            const QString name = names.at(i % names.size()) + QStringLiteral(" %1").arg(i);
            // Only every seventh row has a memo; the rest carry an invalid value, which the
            // workbook test expects back as an empty cell.
            const QString memo = i % 7 == 0 ? QStringLiteral("메모 %1").arg(i) : QString();
            // Each cell pairs the text shown with the value behind it. The text kinds are checked
            // against the first, the workbook's numbers and dates against the second.
            const QList<ReportTestModel::Cell> cells = {
                {QString::number(i), qint64(i)},
                {name, name},
                {cash.format(0, true), QVariant::fromValue(cash)},
                {QString::number(card), card}, // as "#,##0.##" shows it: "0.25", "0.5", "1"
                {birth.toString(QStringLiteral("yyyy-MM-dd")), birth},
                {last.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), last},
                {time.toString(QStringLiteral("hh:mm:ss")), time},
                {memo, memo.isEmpty() ? QVariant() : QVariant(memo)},
            };
            model.addRow(cells);
            QStringList texts;
            for (int column : kOrder)
                texts << cells.at(column).text;
            rowTexts.prepend(texts); // the proxy sorts by key, highest first
        }
        proxy.setSourceModel(&model);
        // Sorts by the value and not by the shown text, under which 9 would come above 10 in
        // descending order.
        proxy.setSortRole(Qt::EditRole);
        proxy.sort(0, Qt::DescendingOrder);

        // The table only points to the proxy, so the Fixture has to live as long as an export uses
        // its table.
        table.model = &proxy;
        table.title = QStringLiteral("미수 고객 현황");
        // A bar parts the two levels of a title. In the files the levels are joined by a blank, as
        // in the first of the expected lines.
        const QStringList titles = {
            QStringLiteral("고객성명"),      QStringLiteral("일련번호"), QStringLiteral("입금금액|현금"),
            QStringLiteral("입금금액|카드"), QStringLiteral("생년월일"), QStringLiteral("최종구매일"),
            QStringLiteral("시간"),          QStringLiteral("메모"),
        };
        // The grid's formats: the key plainly, the cash in thousands, the card with up to two decimals.
        const QHash<int, QString> formats = {{0, QString()}, {2, QStringLiteral(",")}, {3, QStringLiteral("#,##0.##")}};
        for (int c = 0; c < kOrder.size(); ++c) {
            // Formats are keyed by model column, titles by position in the grid. Position 0 shows
            // model column 1, the name, which has no entry and goes left; the key has an entry
            // with an empty format and still goes right.
            const bool number = formats.contains(kOrder.at(c));
            table.columns << ReportColumn {kOrder.at(c), titles.at(c), number ? Qt::AlignRight : Qt::AlignLeft,
                                           80 + 10 * c, formats.value(kOrder.at(c))};
        }
        const QString sumText = sum.format(0, true);
        // Only three of the eight columns have a footer cell, in grid order: label, count and cash
        // sum. The expected lines fill up the other five with empty texts.
        table.footerRows << QStringList {QStringLiteral("합계"), QString::number(rows), sumText};
        table.footerValues << QList<FooterValue> {{QStringLiteral("합계"), QStringLiteral(",")},
                                                  {qint64(rows), QStringLiteral(",")},
                                                  {QVariant::fromValue(sum), QStringLiteral(",")}};
        // Turns ten-thousandths into units. For three rows the raw sum is 6 * 123456789 =
        // 740740734, which gives 74074.0734.
        sumValue = double(sum.raw()) / 10000;

        lines << QStringList {QStringLiteral("고객성명"),      QStringLiteral("일련번호"),
                              QStringLiteral("입금금액 현금"), QStringLiteral("입금금액 카드"),
                              QStringLiteral("생년월일"),      QStringLiteral("최종구매일"),
                              QStringLiteral("시간"),          QStringLiteral("메모")};
        lines += rowTexts;
        lines << QStringList {QStringLiteral("합계"), QString::number(rows), sumText, QString(), QString(), QString(),
                              QString(),              QString()};
    }

    // Model columns in the order the grid shows them.
    static inline const QList<int> kOrder = {1, 0, 2, 3, 4, 5, 6, 7};

    ReportTestModel model;
    QSortFilterProxyModel proxy;
    ReportTable table;
    QList<QStringList> lines; // titles, rows in view order, footer: what every export must hold
    double sumValue = 0; // of the cash column
};

// Only for scripts that print their cells as JSON strings; toString() makes an empty text of a
// number or a nested array.
QList<QStringList> toLines(const QJsonArray &rows)
{
    QList<QStringList> lines;
    for (const QJsonValue &row : rows) {
        QStringList line;
        for (const QJsonValue &cell : row.toArray())
            line << cell.toString();
        lines << line;
    }
    return lines;
}

// The utf-8-sig codec swallows the byte order mark, so the script looks for it in the raw bytes.
// Opening with newline='' leaves line breaks inside quoted cells to the csv module.
const char *const kReadCsv = R"(
import csv, json, sys
raw = open(sys.argv[1], 'rb').read()
with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:
    rows = list(csv.reader(f))
print(json.dumps({'bom': raw.startswith(b'\xef\xbb\xbf'), 'rows': rows}, ensure_ascii=False))
)";

// With newline='' Python does not turn the \r\n ends into \n. As the last line must end in \r\n
// too, the split leaves one empty piece, which is checked and then dropped. A failed assert prints
// no JSON, so the comparison in the test fails.
const char *const kReadText = R"(
import json, sys
data = open(sys.argv[1], encoding='utf-8', newline='').read()
lines = data.split('\r\n')
assert lines[-1] == '', 'no line end after the last line'
print(json.dumps({'rows': [l.split('\t') for l in lines[:-1]]}, ensure_ascii=False))
)";

// The cell is None between cells, so layout blanks between tags are ignored. A <br> inside a cell
// becomes a line break, which lets the result be compared with the original text.
const char *const kReadHtml = R"(
import json, sys
from html.parser import HTMLParser
class Reader(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.rows, self.cell, self.charset, self.title, self.in_title = [], None, None, '', False
    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == 'meta' and 'charset' in a: self.charset = a['charset']
        if tag == 'title': self.in_title = True
        if tag == 'tr': self.rows.append([])
        if tag in ('td', 'th'): self.cell = ''
        if tag == 'br' and self.cell is not None: self.cell += '\n'
    def handle_endtag(self, tag):
        if tag == 'title': self.in_title = False
        if tag in ('td', 'th'):
            self.rows[-1].append(self.cell)
            self.cell = None
    def handle_data(self, d):
        if self.in_title: self.title += d
        elif self.cell is not None: self.cell += d
r = Reader()
r.feed(open(sys.argv[1], encoding='utf-8').read())
print(json.dumps({'charset': r.charset, 'title': r.title, 'rows': r.rows}, ensure_ascii=False))
)";

// unrtf turns RTF into HTML with \uN escapes as character references and a line break in a value as
// <br>, a tab as non-breaking blanks up to the next tab stop; the line ends it writes after its tags
// are layout, not text. It opens a row or a cell only at
// the first plain character, so text that starts with an escape comes out just before the <tr> or <td>
// it belongs to; such text is handed to the next cell.
const char *const kReadRtf = R"(
import json, re, subprocess, sys
from html.parser import HTMLParser
html = subprocess.run(['unrtf', '--html', sys.argv[1]], capture_output=True, check=True).stdout.decode('utf-8')
class Reader(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.rows, self.cell, self.pending, self.in_table = [], None, '', False
    def add(self, text):
        if self.cell is not None: self.cell += text
        elif self.in_table: self.pending += text
    def handle_starttag(self, tag, attrs):
        if tag == 'table': self.in_table = True
        if tag == 'tr': self.rows.append([])
        if tag == 'td':
            self.cell, self.pending = self.pending, ''
        if tag == 'br': self.add('\n')
    def handle_endtag(self, tag):
        if tag == 'table': self.in_table = False
        if tag == 'td':
            self.rows[-1].append(re.sub('\xa0+', '\t', self.cell))
            self.cell = None
    def handle_data(self, d):
        self.add(d.replace('\n', ''))
r = Reader()
r.feed(html)
print(json.dumps({'rows': r.rows}, ensure_ascii=False))
)";

// Every cell of every sheet as [type, value, number format]; dates and times as text.
const char *const kReadXls = R"(
import json, sys, xlrd
book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
sheets = []
for sheet in book.sheets():
    rows = []
    for r in range(sheet.nrows):
        row = []
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            fmt = book.format_map[book.xf_list[cell.xf_index].format_key].format_str if cell.xf_index is not None else ''
            value = cell.value
            if cell.ctype == xlrd.XL_CELL_DATE:
                value = '%04d-%02d-%02d %02d:%02d:%02d' % xlrd.xldate_as_tuple(value, book.datemode)
            row.append([cell.ctype, value, fmt])
        rows.append(row)
    sheets.append({'name': sheet.name, 'rows': rows})
print(json.dumps({'sheets': sheets}, ensure_ascii=False))
)";

// The cell types as xlrd numbers them.
constexpr int kXlEmpty = 0;
constexpr int kXlText = 1;
constexpr int kXlNumber = 2;
constexpr int kXlDate = 3;

// Runs a script on a file and returns the JSON object it prints. If there is no output, the
// script's error goes to the log and an empty object comes back, so the caller fails at its own
// comparison.
QJsonObject readBack(const char *script, const QString &file)
{
    QString error;
    const QByteArray out = runDebianPython(QString::fromUtf8(script), {file}, &error);
    if (out.isEmpty())
        qWarning("%s", qPrintable(error));
    return QJsonDocument::fromJson(out).object();
}

} // namespace

class TestExport : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    // The last three letters are compared without regard to case, and the dot is not asked for:
    // "abccsv" passes as it is. "list.html" ends in "tml", not "htm", and so gets a second
    // extension. An extension of another kind is kept and the right one added, as in list.txt.xls.
    void fileNameTakesTheKindsExtension_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("written");
        QTest::newRow("upper-case extension stays") << QStringLiteral("list.CSV") << 2 << QStringLiteral("list.CSV");
        QTest::newRow("no extension") << QStringLiteral("customers") << 2 << QStringLiteral("customers.csv");
        QTest::newRow("ends in the letters without a dot") << QStringLiteral("abccsv") << 2 << QStringLiteral("abccsv");
        QTest::newRow("text name saved as a workbook")
            << QStringLiteral("list.txt") << 5 << QStringLiteral("list.txt.xls");
        QTest::newRow("plain text") << QStringLiteral("list") << 1 << QStringLiteral("list.txt");
        QTest::newRow("html") << QStringLiteral("list.HTM") << 3 << QStringLiteral("list.HTM");
        QTest::newRow("four-letter html extension")
            << QStringLiteral("list.html") << 3 << QStringLiteral("list.html.htm");
        QTest::newRow("rich text") << QStringLiteral("/tmp/목록") << 4 << QStringLiteral("/tmp/목록.rtf");
    }
    void fileNameTakesTheKindsExtension()
    {
        QFETCH(QString, chosen);
        QFETCH(int, filter);
        QFETCH(QString, written);
        const std::optional<ExportKind> kind = exportKindOfFilter(filter);
        QVERIFY(kind);
        QCOMPARE(exportFileName(chosen, *kind), written);
    }

    void onlyTheFiveFiltersChooseAKind()
    {
        // Filters count from 1 to 5 for the five kinds, so 0 and 6 are the nearest numbers
        // outside.
        QCOMPARE(exportNameFilters().size(), 5);
        QVERIFY(!exportKindOfFilter(0));
        QVERIFY(!exportKindOfFilter(6));
        QVERIFY(exportKindOfFilter(1) == ExportKind::Text);
        QVERIFY(exportKindOfFilter(5) == ExportKind::Excel);
    }

    void csvReadsBackWithItsQuotesCommasAndLineBreaks()
    {
        // Twenty rows go through each of the six special names at least three times and include
        // two memos, in rows 7 and 14.
        Fixture f(20);
        QVERIFY(exportTable(f.table, ExportKind::Csv, path("list.csv")));
        const QJsonObject back = readBack(kReadCsv, path("list.csv"));
        QVERIFY(back.value("bom").toBool());
        QCOMPARE(toLines(back.value("rows").toArray()), f.lines);
    }

    void plainTextIsOneLinePerRow()
    {
        Fixture f(20);
        QVERIFY(exportTable(f.table, ExportKind::Text, path("list.txt")));
        QList<QStringList> expected = f.lines;
        // Tabs and line breaks are the separators of this format, so the export writes a blank for
        // each inside a value, and the expected lines are changed the same way.
        for (QStringList &line : expected) {
            for (QString &value : line)
                value.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\t'), QLatin1Char(' '));
        }
        QCOMPARE(toLines(readBack(kReadText, path("list.txt")).value("rows").toArray()), expected);
    }

    // What a spreadsheet would run as a formula is written as text; plain numbers stay numbers. A
    // footer cell is a cell like the others.
    void formulasAreWrittenAsText_data()
    {
        // A value that starts like a formula gets an apostrophe in front, unless it is a plain
        // number with an optional sign.
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("csv"); // the cell as a CSV reader reads it back
        QTest::addColumn<QString>("text"); // the cell of the tab-separated text
        QTest::newRow("command") << "=cmd|' /C calc'!A0" << "'=cmd|' /C calc'!A0" << "'=cmd|' /C calc'!A0";
        QTest::newRow("at sign") << "@SUM(1+1)" << "'@SUM(1+1)" << "'@SUM(1+1)";
        // A phone number begins with a sign but is not a number as a whole, so it gets the
        // apostrophe; "+7" further down does not.
        QTest::newRow("plus") << "+82 10-1234-5678" << "'+82 10-1234-5678" << "'+82 10-1234-5678";
        QTest::newRow("minus formula") << "-1+2" << "'-1+2" << "'-1+2";
        QTest::newRow("lone minus") << "-" << "'-" << "'-";
        // A leading tab counts as the start of a formula. The CSV keeps it behind the apostrophe,
        // while the text format has already made it a blank.
        QTest::newRow("tab") << "\t=1" << "'\t=1" << "' =1";
        QTest::newRow("carriage return") << "\r=1" << "'\r=1" << "' =1";
        QTest::newRow("negative amount") << "-1,234,500" << "-1,234,500" << "-1,234,500";
        QTest::newRow("negative decimals") << "-12.50" << "-12.50" << "-12.50";
        QTest::newRow("signed whole number") << "+7" << "+7" << "+7";
        // A group of four digits after the comma makes this no valid number, so the sign in front
        // counts as the start of a formula.
        QTest::newRow("badly grouped number") << "-1,2345" << "'-1,2345" << "'-1,2345";
        QTest::newRow("equals later") << "1=1" << "1=1" << "1=1";
        QTest::newRow("Korean") << "홍길동" << "홍길동" << "홍길동";
    }
    void formulasAreWrittenAsText()
    {
        QFETCH(QString, value);
        QFETCH(QString, csv);
        QFETCH(QString, text);
        ReportTestModel model(1);
        model.addRow({{value, value}});
        // The same value stands in the one data row and in the footer, so the expected lines show
        // it twice below the title.
        const ReportTable table {&model, {{0, QStringLiteral("이름")}}, {{value}}, QStringLiteral("목록")};
        QVERIFY(exportTable(table, ExportKind::Csv, path("formula.csv")));
        QVERIFY(exportTable(table, ExportKind::Text, path("formula.txt")));
        const QList<QStringList> csvLines = toLines(readBack(kReadCsv, path("formula.csv")).value("rows").toArray());
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(csvLines, (QList<QStringList> {{QStringLiteral("이름")}, {csv}, {csv}}));
        const QList<QStringList> textLines = toLines(readBack(kReadText, path("formula.txt")).value("rows").toArray());
        QCOMPARE(textLines, (QList<QStringList> {{QStringLiteral("이름")}, {text}, {text}}));
    }

    void htmlReadsBackEscapedInUtf8()
    {
        Fixture f(20);
        QVERIFY(exportTable(f.table, ExportKind::Html, path("list.htm")));
        const QJsonObject back = readBack(kReadHtml, path("list.htm"));
        // The script decodes the file as UTF-8 whatever the page declares, so the declared charset
        // needs a check of its own.
        QCOMPARE(back.value("charset").toString(), QStringLiteral("utf-8"));
        QCOMPARE(back.value("title").toString(), f.table.title);
        QCOMPARE(toLines(back.value("rows").toArray()), f.lines);
    }

    void rtfReadsBackThroughUnrtf()
    {
        Fixture f(20);
        QVERIFY(exportTable(f.table, ExportKind::Rtf, path("list.rtf")));
        QFile file(path("list.rtf"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray rtf = file.readAll();
        // RTF writes a character as a signed 16-bit number, so codes above 32767 turn negative: 고
        // is U+ACE0, or 44256, and 44256 - 65536 = -21280. The question mark is what a reader
        // without Unicode shows instead.
        QVERIFY(rtf.contains("{\\u-21280?\\u-21475?\\u-16079?\\u-17787?}")); // 고객성명 as escapes
        // The cast matters: where plain char is signed, bytes from 0x80 up are negative and would
        // pass the comparison.
        for (char byte : rtf)
            QVERIFY2(uchar(byte) < 0x80, "RTF is seven-bit text");
        QCOMPARE(toLines(readBack(kReadRtf, path("list.rtf")).value("rows").toArray()), f.lines);
    }

    // A few rows fit under the container's 4,096-byte threshold (the stream is padded past it);
    // 150 rows make a workbook stream well beyond it.
    void workbookKeepsNumbersDatesAndKorean_data()
    {
        QTest::addColumn<int>("rows");
        QTest::newRow("small") << 3;
        QTest::newRow("150 rows") << 150;
    }
    void workbookKeepsNumbersDatesAndKorean()
    {
        QFETCH(int, rows);
        Fixture f(rows);
        QVERIFY(exportTable(f.table, ExportKind::Excel, path("list.xls")));
        if (rows > 100)
            QVERIFY(QFileInfo(path("list.xls")).size() > 8192);
        const QJsonArray sheets = readBack(kReadXls, path("list.xls")).value("sheets").toArray();
        QCOMPARE(sheets.size(), 1);
        QCOMPARE(sheets.at(0)["name"].toString(), f.table.title);
        const QJsonArray cells = sheets.at(0)["rows"].toArray();
        // One line of titles above the rows and one footer line below them.
        QCOMPARE(cells.size(), rows + 2);

        const auto cell = [&cells](int row, int column) { return cells.at(row).toArray().at(column).toArray(); };
        for (int c = 0; c < f.lines.first().size(); ++c) {
            QCOMPARE(cell(0, c).at(0).toInt(), kXlText);
            QCOMPARE(cell(0, c).at(1).toString(), f.lines.first().at(c));
        }
        for (int r = 1; r <= rows; ++r) {
            // With 150 rows, sheet row 1 holds key 150 and sheet row 150 holds key 1. Row r of the
            // sheet also matches entry r of the expected lines, as both begin with the titles.
            const int i = rows + 1 - r; // the key: the proxy shows the highest first
            QCOMPARE(cell(r, 0).at(0).toInt(), kXlText);
            QCOMPARE(cell(r, 0).at(1).toString(), f.lines.at(r).at(0));
            QCOMPARE(cell(r, 1).at(0).toInt(), kXlNumber);
            QCOMPARE(cell(r, 1).at(1).toDouble(), double(i));
            // The key's empty format comes out as Excel's General.
            QCOMPARE(cell(r, 1).at(2).toString(), QStringLiteral("General"));
            QCOMPARE(cell(r, 2).at(0).toInt(), kXlNumber);
            // The full value is stored with its four decimals, although the format in the check
            // below shows whole numbers.
            QCOMPARE(cell(r, 2).at(1).toDouble(), double(qint64(i) * 123456789) / 10000);
            QCOMPARE(cell(r, 2).at(2).toString(), QStringLiteral("#,##0"));
            QCOMPARE(cell(r, 3).at(0).toInt(), kXlNumber);
            QCOMPARE(cell(r, 3).at(1).toDouble(), i * 0.25);
            QCOMPARE(cell(r, 3).at(2).toString(), QStringLiteral("#,##0.##")); // whatever the text
            QCOMPARE(cell(r, 4).at(0).toInt(), kXlDate);
            // A date without a time is read back as midnight of that day.
            QCOMPARE(cell(r, 4).at(1).toString(), f.lines.at(r).at(4) + QStringLiteral(" 00:00:00"));
            QCOMPARE(cell(r, 5).at(0).toInt(), kXlDate);
            QCOMPARE(cell(r, 5).at(1).toString(), f.lines.at(r).at(5));
            QCOMPARE(cell(r, 6).at(0).toInt(), kXlDate);
            // A time alone is stored as a part of a day with no day before it; xlrd gives year,
            // month and day as zeros for that.
            QCOMPARE(cell(r, 6).at(1).toString(), QStringLiteral("0000-00-00 ") + f.lines.at(r).at(6));
            // Rows without a memo must leave the cell empty, not write an empty text.
            QCOMPARE(cell(r, 7).at(0).toInt(), i % 7 == 0 ? kXlText : kXlEmpty);
            QCOMPARE(cell(r, 7).at(1).toString(), f.lines.at(r).at(7));
        }
        // The footer's sums and counts are numbers in their format, its text a text.
        QCOMPARE(cell(rows + 1, 0).at(0).toInt(), kXlText);
        QCOMPARE(cell(rows + 1, 0).at(1).toString(), QStringLiteral("합계"));
        QCOMPARE(cell(rows + 1, 1).at(0).toInt(), kXlNumber);
        QCOMPARE(cell(rows + 1, 1).at(1).toDouble(), double(rows));
        QCOMPARE(cell(rows + 1, 2).at(0).toInt(), kXlNumber);
        QCOMPARE(cell(rows + 1, 2).at(1).toDouble(), f.sumValue);
        QCOMPARE(cell(rows + 1, 2).at(2).toString(), QStringLiteral("#,##0"));
    }

    // Past Excel's 65,536 rows the list goes on in a second sheet under the same titles; the many
    // distinct Korean texts make the shared string table run over many continuation records.
    void longListGoesOnInASecondSheet()
    {
        const int rows = 70000;
        ReportTestModel model(2);
        // The name has a text but no value, so the workbook has to fall back on the text.
        for (int i = 0; i < rows; ++i)
            model.addRow({{QString::number(i), i}, {QStringLiteral("고객 %1").arg(i), {}}});
        ReportTable table {
            &model,
            {{0, QStringLiteral("번호"), Qt::AlignRight, 60}, {1, QStringLiteral("성명"), Qt::AlignLeft, 0}},
            {{QStringLiteral("합계"), QString::number(rows)}},
            QStringLiteral("목록")};
        QVERIFY(exportTable(table, ExportKind::Excel, path("long.xls")));

        const QJsonArray sheets = readBack(kReadXls, path("long.xls")).value("sheets").toArray();
        QCOMPARE(sheets.size(), 2);
        // Sheet names must differ within a workbook, so the second gets a number after the title.
        QCOMPARE(sheets.at(1)["name"].toString(), QStringLiteral("목록 (2)"));
        const QJsonArray first = sheets.at(0)["rows"].toArray();
        const QJsonArray second = sheets.at(1)["rows"].toArray();
        // The titles take one of the 65,536 rows, which leaves room for 65,535 data rows.
        QCOMPARE(first.size(), 65536);
        // The other 4,465 rows plus titles and footer, 4,467 in all.
        QCOMPARE(second.size(), rows - 65535 + 2);
        for (const QJsonArray &sheet : {first, second})
            QCOMPARE(sheet.at(0).toArray().at(1).toArray().at(1).toString(), QStringLiteral("성명"));
        int i = 0;
        for (const QJsonArray &sheet : {first, second}) {
            // The counter i runs on from one sheet to the next, so a row lost or repeated at the
            // break would shift the numbers that follow. The bound on i stops the loop before the
            // footer.
            for (int r = 1; r < sheet.size() && i < rows; ++r, ++i) {
                const QJsonArray row = sheet.at(r).toArray();
                QCOMPARE(row.at(0).toArray().at(1).toDouble(), double(i));
                QCOMPARE(row.at(1).toArray().at(1).toString(), QStringLiteral("고객 %1").arg(i));
            }
        }
        QCOMPARE(i, rows);
        QCOMPARE(second.last().toArray().at(0).toArray().at(1).toString(), QStringLiteral("합계"));
    }

    // A stream past 109 FAT sectors (about 7 MB) needs the extra DIFAT sectors that list the rest. xlrd
    // reads the stream back; as it follows the sector chains without minding the header's counts, the
    // script also checks that the header's counts and the sectors' marks in the FAT agree.
    void compoundFileCarriesALargeStream()
    {
        // The data fills 16,386 sectors of 512 bytes, the last one only in part. A FAT sector
        // lists 128 sectors, so at least 129 FAT sectors are needed, more than the 109 the header
        // has room for.
        QByteArray stream(8 * 1024 * 1024 + 777, Qt::Uninitialized);
        // Neighbouring sectors get different bytes, so reading two of them in the wrong order
        // would change the digest.
        for (qsizetype i = 0; i < stream.size(); ++i)
            stream[i] = char((i * 7919) >> 5);
        QFile file(path("large.cfb"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(writeCompoundFile(file, QStringLiteral("Workbook"), stream));
        // Closing writes out what is still buffered, before another process reads the file.
        file.close();
        QString error;
        // The header takes the first 512 bytes, so sector n starts at 512 * (n + 1). Each DIFAT
        // sector holds 127 entries and, in the last place, the number of the next one. The digest
        // is printed only after all asserts have held, so an empty output means one of them
        // failed.
        const QByteArray digest = runDebianPython(QStringLiteral(R"(
import hashlib, struct, sys
from xlrd import compdoc
data = open(sys.argv[1], 'rb').read()
fat_count, first_dir = struct.unpack_from('<2I', data, 44)
first_difat, difat_count = struct.unpack_from('<2I', data, 68)
sector = lambda sid: data[512 * (sid + 1):512 * (sid + 2)]
fat_ids = [i for i in struct.unpack_from('<109I', data, 76) if i != 0xFFFFFFFF]
difat_ids, sid = [], first_difat
while sid != 0xFFFFFFFE:
    difat_ids.append(sid)
    entries = struct.unpack('<128I', sector(sid))
    fat_ids += [i for i in entries[:127] if i != 0xFFFFFFFF]
    sid = entries[127]
assert len(difat_ids) == difat_count > 0, 'DIFAT count'
assert len(fat_ids) == fat_count, 'FAT count'
fat = b''.join(sector(i) for i in fat_ids)
mark = lambda sid: struct.unpack_from('<I', fat, 4 * sid)[0]
assert all(mark(i) == 0xFFFFFFFD for i in fat_ids), 'FAT sectors marked'
assert all(mark(i) == 0xFFFFFFFC for i in difat_ids), 'DIFAT sectors marked'
assert len(data) % 512 == 0 and len(data) // 512 - 1 == max(fat_ids + difat_ids + [first_dir]) + 1, 'file size'
doc = compdoc.CompDoc(data, logfile=sys.stderr)
print(hashlib.sha256(doc.get_named_stream('Workbook')).hexdigest())
)"),
                                                  {file.fileName()}, &error);
        QVERIFY2(!digest.isEmpty(), qPrintable(error));
        QCOMPARE(digest.trimmed(), QCryptographicHash::hash(stream, QCryptographicHash::Sha256).toHex());
    }

    void aFileThatCannotBeWrittenIsReported()
    {
        Fixture f(3);
        // The folder "missing" is not created, so the file cannot be opened. The message has to
        // name the full path the user chose.
        const QString target = path("missing/list.csv");
        QString error;
        QVERIFY(!exportTable(f.table, ExportKind::Csv, target, &error));
        QVERIFY2(error.contains(target), qPrintable(error));
        QVERIFY(!QFile::exists(target));
    }

    void saveDialogChoosesKindAndName()
    {
        Fixture f(5);
        // Runs while exportWithDialog() waits in the save dialog and plays the user's part.
        DialogHook<QFileDialog> hook([this](QFileDialog *dialog) {
            QCOMPARE(dialog->nameFilters(), exportNameFilters());
            // The fifth filter stands for the workbook, and so the chosen name saved.txt ends up
            // as saved.txt.xls.
            dialog->selectNameFilter(exportNameFilters().at(4));
            dialog->selectFile(path("saved.txt"));
            static_cast<QDialog *>(dialog)->accept(); // QFileDialog hides it, QDialog does not
        });
        // Should the progress dialog show up after all, cancelling it keeps the test from hanging,
        // and the checks below then fail.
        DialogHook<QProgressDialog> progress([](QProgressDialog *dialog) { dialog->cancel(); });
        const ExportOutcome outcome = exportWithDialog(f.table, nullptr);
        QVERIFY(hook.fired());
        QVERIFY(!progress.fired()); // a short export flashes no progress
        QVERIFY(outcome.status == ExportOutcome::Status::Written);
        QCOMPARE(outcome.fileName, path("saved.txt.xls"));
        const QJsonArray sheets = readBack(kReadXls, outcome.fileName).value("sheets").toArray();
        QCOMPARE(sheets.at(0)["rows"].toArray().size(), 5 + 2);
    }

    // A stopped export, whatever its kind, leaves the file it was to replace as it was and no other file.
    void aCancelledExportLeavesNoFile_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("existing");
        QTest::newRow("csv over nothing") << int(ExportKind::Csv) << false;
        QTest::newRow("workbook over an older file") << int(ExportKind::Excel) << true;
        QTest::newRow("rtf over an older file") << int(ExportKind::Rtf) << true;
    }
    void aCancelledExportLeavesNoFile()
    {
        QFETCH(int, kind);
        QFETCH(bool, existing);
        // A folder of its own, so the listing at the end shows nothing but what this export left
        // behind.
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("list"));
        if (existing) {
            QFile older(target);
            QVERIFY(older.open(QIODevice::WriteOnly));
            older.write("older");
        }
        Fixture f(1000);
        QList<int> told;
        f.table.progress = [&told](int row, int rows) {
            told << row;
            // Returning false asks the export to stop. The total is part of the condition, so an
            // export that reported a wrong number of rows would not be stopped and the test would
            // fail.
            return !(row >= 512 && rows == 1000);
        };
        QVERIFY_THROWS_EXCEPTION(ExportCancelled, exportTable(f.table, ExportKind(kind), target));
        // Progress is told before the first row and then every 256 rows, and not again once the
        // answer was to stop.
        QCOMPARE(told, QList<int>({0, 256, 512}));
        // Listing the whole folder also catches a half-written temporary file under another name.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), existing ? QStringList {"list"} : QStringList());
        if (existing) {
            QFile older(target);
            QVERIFY(older.open(QIODevice::ReadOnly));
            QCOMPARE(older.readAll(), QByteArray("older"));
        }
    }

    // An export that lasts shows its progress after half a second, and the progress's cancel stops it.
    void longExportShowsProgressAndCancels()
    {
        struct SlowModel : ReportTestModel
        {
            SlowModel()
                : ReportTestModel(1)
            {
            }
            QVariant data(const QModelIndex &index, int role) const override
            {
                // Only reading the shown text is slowed down. At a millisecond or more each, 5,000
                // rows take at least five seconds, far beyond the half second after which progress
                // appears.
                if (role == Qt::DisplayRole)
                    QThread::usleep(1000);
                return ReportTestModel::data(index, role);
            }
        } model;
        for (int i = 0; i < 5000; ++i)
            model.addRow({{QString::number(i), i}});
        const ReportTable table {&model, {{0, QStringLiteral("번호")}}, {}, QStringLiteral("목록")};
        DialogHook<QFileDialog> save([this](QFileDialog *dialog) {
            // The second filter is CSV, which writes the shown texts and so meets the slow reads.
            dialog->selectNameFilter(exportNameFilters().at(1));
            dialog->selectFile(path("slow.csv"));
            static_cast<QDialog *>(dialog)->accept();
        });
        QElapsedTimer shownAfter;
        // Stays at -1 if the progress dialog does not appear.
        qint64 shownMs = -1;
        DialogHook<QProgressDialog> progress([&](QProgressDialog *dialog) {
            shownMs = shownAfter.elapsed();
            QCOMPARE(dialog->objectName(), QStringLiteral("ExportProgress"));
            QCOMPARE(dialog->maximum(), 5000);
            dialog->cancel();
        });
        // Started ahead of the save dialog, so the time spent there is counted in the measured
        // delay.
        shownAfter.start();
        const ExportOutcome outcome = exportWithDialog(table, nullptr);
        QVERIFY(save.fired() && progress.fired());
        QVERIFY2(shownMs >= 500, qPrintable(QString::number(shownMs)));
        // Cancelling in the dialog comes back as a status, while exportTable() itself throws
        // ExportCancelled.
        QVERIFY(outcome.status == ExportOutcome::Status::NotWritten);
        QVERIFY(!QFile::exists(path("slow.csv")));
    }

    void anEmptyListAsksForNoFile()
    {
        ReportTestModel model(1);
        ReportTable table {&model, {{0, QStringLiteral("번호")}}, {}, {}};
        // Not expected to run; if the dialog did open, rejecting it would let the test go on to
        // the check of fired() instead of waiting for a user.
        DialogHook<QFileDialog> hook([](QFileDialog *dialog) { dialog->reject(); });
        QVERIFY(exportWithDialog(table, nullptr).status == ExportOutcome::Status::NotWritten);
        QVERIFY(!hook.fired());
    }
};

// The dialog tests need a full widget application, so the guiless main would not do here.
QTEST_MAIN(TestExport)
#include "tst_export.moc"
