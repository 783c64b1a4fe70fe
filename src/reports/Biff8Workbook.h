#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

namespace reports {

// The workbook stream of an Excel 97-2003 file (BIFF8): worksheets of numbers and texts, each cell with
// a format (number format, alignment, bold). Texts go to the shared string table as UTF-16; dates are
// numbers with a date format, as Excel keeps them. Cells are added row by row.
class Biff8Workbook
{
public:
    static constexpr int kMaxRows = 65536;
    static constexpr int kMaxColumns = 256;
    static constexpr int kMaxTextLength = 32767;

    enum class Align { General, Left, Centre, Right };
    struct CellFormat
    {
        QString numberFormat; // Excel's format code; empty = General
        Align align = Align::General;
        bool bold = false;
        bool wrap = false;
        bool operator==(const CellFormat &) const = default;
    };

    Biff8Workbook();

    // A new worksheet; the name is cut to Excel's rules (31 characters, none of : \ / ? * [ ]).
    int addSheet(const QString &name);
    // The index of a cell format, made on first use.
    int format(const CellFormat &format);
    // Width in 1/256 of the width of the digit zero, as Excel counts it.
    void setColumnWidth(int sheet, int column, int width);
    void addNumber(int sheet, int row, int column, double value, int format);
    // Texts longer than Excel's cell limit are cut to it.
    void addText(int sheet, int row, int column, const QString &text, int format);

    // The whole stream, padded to the 4,096 bytes below which it would belong in the container's
    // mini stream.
    QByteArray stream() const;

private:
    struct Sheet
    {
        QString name;
        QList<int> columnWidths; // -1 = default
        QByteArray cells; // cell records in the order added
        int rows = 0; // one past the last row used
        int columns = 0; // one past the last column used
    };
    void touch(Sheet &sheet, int row, int column);
    QByteArray globals(QList<int> *sheetOffsetFields) const;
    QByteArray sharedStrings(qsizetype streamOffset) const;
    QByteArray sheetStream(int index) const;

    QList<Sheet> m_sheets;
    QList<CellFormat> m_formats; // cell formats after the built-in ones
    QHash<QString, int> m_numberFormats; // format code -> number format id
    QList<QString> m_numberFormatCodes; // in id order from the first custom id
    QHash<QString, quint32> m_stringIndex;
    QList<QString> m_strings;
    quint32 m_stringUses = 0;
};

} // namespace reports
