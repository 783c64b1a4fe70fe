#include "ImportTable.h"

#include <freexl.h>

#include <QFile>
#include <cmath>

namespace customers {

namespace {

QString cellText(const FreeXL_CellValue &cell)
{
    switch (cell.type) {
    case FREEXL_CELL_INT:
        return QString::number(cell.value.int_value);
    case FREEXL_CELL_DOUBLE: {
        // Below 1e15 a double holds whole numbers exactly and the cast fits a qint64: 1012345678.0
        // gives "1012345678", without exponent or decimals.
        const double v = cell.value.double_value;
        // Numbers that are whole (telephones, card numbers typed as numbers) come back as typed.
        if (v == std::trunc(v) && std::fabs(v) < 1e15)
            return QString::number(static_cast<qint64>(v));
        return QString::number(v, 'g', 15);
    }
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_TIME:
        return QString::fromUtf8(cell.value.text_value);
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
        // FreeXL gives dates as "yyyy-mm-dd", with a time after it for date-times; ten characters
        // keep just the date.
        return QString::fromUtf8(cell.value.text_value).left(10);
    default:
        return {};
    }
}

QString unreadable(const QString &fileName)
{
    return QStringLiteral("\"%1\" 파일을 엑셀 97 - 2003 통합 문서(*.xls)로 읽을 수 없습니다.").arg(fileName);
}

// The library's handle, closed whatever happens.
class Workbook
{
public:
    explicit Workbook(const QString &fileName)
    {
        if (freexl_open(QFile::encodeName(fileName).constData(), &m_handle) != FREEXL_OK) {
            m_handle = nullptr;
            throw ImportFileError(unreadable(fileName));
        }
    }
    ~Workbook()
    {
        if (m_handle)
            freexl_close(m_handle);
    }
    // A copy would close the same handle twice.
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;

    const void *handle() const { return m_handle; }

private:
    const void *m_handle = nullptr;
};

} // namespace

ImportTable readXls(const QString &fileName)
{
    Workbook book(fileName);
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(book.handle(), 0) != FREEXL_OK
        || freexl_worksheet_dimensions(book.handle(), &rows, &columns) != FREEXL_OK)
        throw ImportFileError(unreadable(fileName));
    ImportTable table;
    table.source = QStringLiteral("Excel");
    for (unsigned int r = 0; r < rows; ++r) {
        QStringList row;
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue cell;
            if (freexl_get_cell_value(book.handle(), r, c, &cell) != FREEXL_OK)
                throw ImportFileError(unreadable(fileName));
            row << cellText(cell);
        }
        table.rows << row;
    }
    removeControlCharacters(table);
    squareUp(table);
    return table;
}

} // namespace customers
