#include "Biff8Workbook.h"
#include "CompoundFile.h"
#include "Currency.h"
#include "ExportWriters.h"

#include <QDateTime>
#include <cmath>

using core::Currency;

namespace reports {

namespace {

using Align = Biff8Workbook::Align;
using CellFormat = Biff8Workbook::CellFormat;

constexpr double kExactIntegerLimit = 9007199254740992.0; // 2^53: beyond it a double drops digits
constexpr double kMillisecondsPerDay = 86400000.0;
constexpr int kPixelsPerCharacter = 7; // width of a digit in Excel's default font, in screen pixels

// Excel counts days from 1899-12-30 but takes 1900 for a leap year, so its serials before March 1900
// name other days than the calendar's: such dates are written as text.
const QDate kSerialEpoch(1899, 12, 30);
// This date is serial 61 both here and in Excel; serial 60 is Excel's 29 February 1900, which
// never existed.
const QDate kFirstTrueSerialDate(1900, 3, 1);

Align alignOf(Qt::Alignment a)
{
    // General is never returned, so numbers follow the grid's alignment and not Excel's own
    // default.
    if (a & Qt::AlignRight)
        return Align::Right;
    if (a & Qt::AlignHCenter)
        return Align::Centre;
    return Align::Left;
}

// Excel's code for a number format of the grid's kind: "," and "#,##0" group thousands, each "0"
// after the point is a decimal always shown, each "#" one shown when not zero. Empty stays empty:
// Excel's General, which shows the value as it is.
QString excelNumberFormat(const QString &format)
{
    if (format.isEmpty())
        return {};
    const qsizetype point = format.indexOf(QLatin1Char('.'));
    int required = 0, optional = 0;
    for (qsizetype i = point + 1; point >= 0 && i < format.size(); ++i) {
        if (format[i] == QLatin1Char('0'))
            required = int(i - point);
        else if (format[i] == QLatin1Char('#'))
            optional = int(i - point);
    }
    const int decimals = std::min(std::max(required, optional), int(Currency::kDecimals));
    required = std::min(required, decimals);
    QString code = format.left(point >= 0 ? point : format.size()).contains(QLatin1Char(',')) ? QStringLiteral("#,##0")
                                                                                             : QStringLiteral("0");
    if (decimals > 0)
        code += QLatin1Char('.') + QString(required, QLatin1Char('0')) + QString(decimals - required, QLatin1Char('#'));
    return code;
}

// A cell as Excel keeps it: a number with its format, or a text.
struct ExcelCell
{
    bool isNumber = false;
    double number = 0;
    QString numberFormat;
};

// numberFormat: the grid's format for the column (see ReportColumn), for numbers.
ExcelCell excelCell(const QVariant &value, const QString &numberFormat)
{
    const int type = value.isNull() ? QMetaType::UnknownType : value.typeId();
    switch (type) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (std::isfinite(d) && std::fabs(d) <= kExactIntegerLimit)
            return {true, d, excelNumberFormat(numberFormat)};
        return {};
    }
    case QMetaType::QDate: {
        const QDate date = value.toDate();
        if (date.isValid() && date >= kFirstTrueSerialDate)
            return {true, double(kSerialEpoch.daysTo(date)), QStringLiteral("yyyy-mm-dd")};
        return {};
    }
    case QMetaType::QDateTime: {
        const QDateTime at = value.toDateTime();
        if (at.isValid() && at.date() >= kFirstTrueSerialDate)
            return {true, kSerialEpoch.daysTo(at.date()) + at.time().msecsSinceStartOfDay() / kMillisecondsPerDay,
                    QStringLiteral("yyyy-mm-dd hh:mm:ss")};
        return {};
    }
    case QMetaType::QTime: {
        const QTime time = value.toTime();
        if (time.isValid())
            return {true, time.msecsSinceStartOfDay() / kMillisecondsPerDay, QStringLiteral("hh:mm:ss")};
        return {};
    }
    default:
        if (type == qMetaTypeId<Currency>())
            return {true, double(value.value<Currency>().raw()) / Currency::kScale, excelNumberFormat(numberFormat)};
        return {};
    }
}

bool hasLineBreak(const QString &text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

} // namespace

bool writeExcelWorkbook(const ReportTable &table, QIODevice &out, QString *error)
{
    if (table.columns.size() > Biff8Workbook::kMaxColumns) {
        *error = QStringLiteral("엑셀(97~2003) 파일에는 %1개까지의 열만 저장할 수 있습니다.")
                     .arg(Biff8Workbook::kMaxColumns);
        return false;
    }
    Biff8Workbook book;
    QStringList titles;
    int sheet = -1;
    int row = 0;
    const auto startSheet = [&] {
        sheet = book.addSheet(table.title);
        const int titleFormat = book.format(CellFormat {{}, Align::Centre, true, false});
        for (int c = 0; c < table.columns.size(); ++c) {
            if (table.columns.at(c).width > 0)
                book.setColumnWidth(sheet, c, table.columns.at(c).width * 256 / kPixelsPerCharacter);
            if (!titles.at(c).isEmpty())
                book.addText(sheet, 0, c, titles.at(c), titleFormat);
        }
        row = 1;
    };

    table.forEachLine([&](ReportTable::Line kind, int index, const QStringList &values) {
        if (kind == ReportTable::Line::Titles) {
            titles = values;
            startSheet();
            return;
        }
        if (row == Biff8Workbook::kMaxRows)
            startSheet();
        for (int c = 0; c < values.size(); ++c) {
            const Align align = alignOf(table.columns.at(c).alignment);
            const bool footer = kind == ReportTable::Line::Footer;
            // Sums and counts are numbers, so that the sheet can reckon with them; a text ("합계") is not.
            const FooterValue sum = footer ? table.footerValue(index, c) : FooterValue {};
            const bool number = sum.value.typeId() == QMetaType::LongLong || sum.value.typeId() == qMetaTypeId<Currency>();
            const ExcelCell cell = !footer ? excelCell(table.value(index, c), table.columns.at(c).numberFormat)
                : number                   ? excelCell(sum.value, sum.numberFormat)
                                           : ExcelCell {};
            if (cell.isNumber)
                book.addNumber(sheet, row, c, cell.number, book.format(CellFormat {cell.numberFormat, align, footer}));
            else if (!values.at(c).isEmpty())
                book.addText(sheet, row, c, values.at(c),
                             book.format(CellFormat {{}, align, footer, hasLineBreak(values.at(c))}));
        }
        ++row;
    });
    if (writeCompoundFile(out, QStringLiteral("Workbook"), book.stream()))
        return true;
    *error = out.errorString();
    return false;
}

} // namespace reports
