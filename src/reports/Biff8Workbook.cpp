/*
 * Builds the byte stream of a BIFF8 workbook in memory. Cells are encoded into records as they are
 * added, kept per sheet, while texts, formats and number formats collect in workbook-wide tables
 * that the cells refer to by index. stream() writes the globals with those tables first, then the
 * sheets, and fills in the position of each sheet in its directory entry. addSheet() must come
 * first, as its index is what the cell and width calls take.
 */
#include "Biff8Workbook.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace reports {

namespace {

// Record types
enum : quint16 {
    kEof = 0x000A,
    kPrecision = 0x000E,
    kProtect = 0x0012,
    kPassword = 0x0013,
    kWindowProtect = 0x0019,
    kDateMode = 0x0022,
    kFont = 0x0031,
    kWindow1 = 0x003D,
    kBackup = 0x0040,
    kCodePage = 0x0042,
    kDefColWidth = 0x0055,
    kWriteAccess = 0x005C,
    kColInfo = 0x007D,
    kBoundSheet = 0x0085,
    kHideObj = 0x008D,
    kCountry = 0x008C,
    kMms = 0x00C1,
    kBookBool = 0x00DA,
    kXf = 0x00E0,
    kInterfaceHdr = 0x00E1,
    kInterfaceEnd = 0x00E2,
    kSst = 0x00FC,
    kLabelSst = 0x00FD,
    kExtSst = 0x00FF,
    kContinue = 0x003C,
    kTabId = 0x013D,
    kUsesElfs = 0x0160,
    kDsf = 0x0161,
    kProt4Rev = 0x01AF,
    kRefreshAll = 0x01B7,
    kProt4RevPass = 0x01BC,
    kDimensions = 0x0200,
    kNumber = 0x0203,
    kWindow2 = 0x023E,
    kStyle = 0x0293,
    kBof = 0x0809,
    kFormat = 0x041E,
};

// The largest payload of one BIFF8 record. Only the shared string table is split over CONTINUE
// records here; other records must fit.
constexpr int kMaxRecordData = 8224;
constexpr int kBuiltInXfs = 16; // 15 style formats and the default cell format
constexpr int kDefaultCellXf = 15;
constexpr int kFirstCustomNumberFormat = 164;
constexpr int kBoldFont = 5; // font index 4 does not exist in BIFF, so the fifth FONT record is 5
constexpr int kStreamMinimum = 4096;

// Little-endian field writers over a growing buffer.
class Bytes
{
public:
    Bytes &u8(quint8 v)
    {
        b.append(char(v));
        return *this;
    }
    Bytes &u16(quint16 v)
    {
        char t[2];
        qToLittleEndian(v, t);
        b.append(t, 2);
        return *this;
    }
    Bytes &u32(quint32 v)
    {
        char t[4];
        qToLittleEndian(v, t);
        b.append(t, 4);
        return *this;
    }
    Bytes &f64(double v)
    {
        quint64 bits;
        // Copying the bits avoids reading a double through an integer pointer. 1.0 is
        // 0x3FF0000000000000 and is stored as six zero bytes, then F0 3F.
        std::memcpy(&bits, &v, 8);
        char t[8];
        qToLittleEndian(bits, t);
        b.append(t, 8);
        return *this;
    }
    QByteArray b;
};

bool fitsLatin1(const QString &s)
{
    return std::all_of(s.cbegin(), s.cend(), [](QChar c) { return c.unicode() < 0x100; });
}

// The characters of a string: one byte each when all fit in Latin-1 ("compressed"), else UTF-16LE.
void appendChars(Bytes &out, const QString &s, bool compressed)
{
    for (QChar c : s) {
        if (compressed)
            out.u8(quint8(c.unicode()));
        else
            out.u16(c.unicode());
    }
}

// XLUnicodeString (16-bit length) or ShortXLUnicodeString (8-bit length).
QByteArray unicodeString(const QString &s, bool shortLength)
{
    Bytes out;
    // The length counts UTF-16 units, not bytes. With a short length "AB" becomes 02 00 41 42, and
    // U+AC00 becomes 01 01 00 AC.
    const bool compressed = fitsLatin1(s);
    if (shortLength)
        out.u8(quint8(s.size()));
    else
        out.u16(quint16(s.size()));
    out.u8(compressed ? 0 : 1);
    appendChars(out, s, compressed);
    return out.b;
}

// Writes type and size, two bytes each, before the data. The size excludes this four-byte header.
void record(QByteArray &out, quint16 type, const QByteArray &data)
{
    Q_ASSERT(data.size() <= kMaxRecordData);
    Bytes head;
    head.u16(type).u16(quint16(data.size()));
    out += head.b;
    out += data;
}

// For example, type 0x000E with value 1 gives 0E 00 02 00 01 00.
void record16(QByteArray &out, quint16 type, quint16 value)
{
    record(out, type, Bytes().u16(value).b);
}

QByteArray bof(quint16 kind)
{
    // BIFF8, built by Excel 97 (build 0x0DBB of 1996), with the file-history and lowest-version
    // fields Excel itself writes.
    return Bytes().u16(0x0600).u16(kind).u16(0x0DBB).u16(0x07CC).u32(0x000100C1).u32(0x00000406).b;
}

QByteArray font(bool bold)
{
    // The height is in twentieths of a point, so 200 is 10 pt; a weight of 400 is normal and 700
    // is bold.
    Bytes f;
    f.u16(200).u16(0).u16(0x7FFF).u16(bold ? 700 : 400).u16(0).u8(0).u8(0).u8(129).u8(0); // 10 pt, Hangul
    f.b += unicodeString(QStringLiteral("Malgun Gothic"), true);
    return f.b;
}

QByteArray xf(quint16 font, quint16 numberFormat, bool style, quint8 alignment, quint8 usedAttributes)
{
    Bytes x;
    x.u16(font).u16(numberFormat);
    // Bit 0 is the lock, bit 2 marks a style format and the upper twelve bits name the parent:
    // 0xFFF for none, 0 for format 0.
    x.u16(style ? 0xFFF5 : 0x0001); // locked; a style format has no parent, a cell format has Normal
    x.u8(alignment).u8(0).u8(0).u8(usedAttributes);
    x.u32(0).u32(0); // no borders
    x.u16(0x20C0); // pattern colours: the window's foreground and background
    return x.b;
}

quint8 alignmentByte(Biff8Workbook::Align align, bool wrap)
{
    const quint8 horizontal = quint8(align); // General 0, Left 1, Centre 2, Right 3
    // Left with wrapping gives 1 + 8 + 32 = 0x29. General without wrapping gives 0x20, the value
    // globals() uses for the built-in formats.
    return quint8(horizontal | (wrap ? 0x08 : 0) | (2 << 4)); // vertically at the bottom, as Excel's default
}

// Drops control characters and those Excel forbids in sheet names, then keeps at most 31
// characters: "Sales/May" becomes "SalesMay". A name with nothing left becomes "Sheet".
QString sheetNameFrom(const QString &name)
{
    QString n;
    for (QChar c : name) {
        if (!QStringLiteral(":\\/?*[]").contains(c) && c.unicode() >= 0x20)
            n += c;
    }
    n = n.trimmed().left(31);
    return n.isEmpty() ? QStringLiteral("Sheet") : n;
}

} // namespace

Biff8Workbook::Biff8Workbook() = default;

int Biff8Workbook::addSheet(const QString &name)
{
    const QString base = sheetNameFrom(name);
    QString unique = base;
    const auto taken = [this](const QString &n) {
        return std::any_of(m_sheets.cbegin(), m_sheets.cend(),
                           [&n](const Sheet &s) { return s.name.compare(n, Qt::CaseInsensitive) == 0; });
    };
    // Names are compared without case, as Excel does: "Sales" followed by "sales" gives "sales
    // (2)", and a third one "sales (3)".
    for (int n = 2; taken(unique); ++n) {
        const QString suffix = QStringLiteral(" (%1)").arg(n);
        // The base is shortened rather than the suffix: 31 characters become 27 plus the 4 of "
        // (2)".
        unique = base.left(31 - suffix.size()) + suffix;
    }
    m_sheets.append(Sheet {unique, {}, {}, 0, 0});
    return int(m_sheets.size()) - 1;
}

int Biff8Workbook::format(const CellFormat &format)
{
    // Equal formats share one index, 16 for the first and 17 for the next different one. Cell
    // records store it, so m_formats may only grow at its end and globals() must write it in this
    // order.
    const qsizetype known = m_formats.indexOf(format);
    if (known >= 0)
        return kBuiltInXfs + int(known);
    // Custom codes are numbered 164, 165 and so on. The list keeps that order for the FORMAT
    // records and the map finds the number again; an empty code takes no entry.
    if (!format.numberFormat.isEmpty() && !m_numberFormats.contains(format.numberFormat)) {
        m_numberFormats.insert(format.numberFormat, kFirstCustomNumberFormat + int(m_numberFormatCodes.size()));
        m_numberFormatCodes.append(format.numberFormat);
    }
    m_formats.append(format);
    return kBuiltInXfs + int(m_formats.size()) - 1;
}

void Biff8Workbook::setColumnWidth(int sheet, int column, int width)
{
    Q_ASSERT(column >= 0 && column < kMaxColumns);
    QList<int> &widths = m_sheets[sheet].columnWidths;
    // Columns skipped over get -1, meaning no width set: setting column 2 first gives -1, -1 and
    // the width.
    while (widths.size() <= column)
        widths.append(-1);
    // Widths are in 1/256 of a character, so 0xFF00 is 255 characters, Excel's limit.
    widths[column] = std::clamp(width, 0, 0xFF00);
}

void Biff8Workbook::touch(Sheet &sheet, int row, int column)
{
    Q_ASSERT(row >= 0 && row < kMaxRows && column >= 0 && column < kMaxColumns);
    // These are counts, one past the last index used: a cell in row 4, column 2 makes them at
    // least 5 and 3. DIMENSIONS is written from them.
    sheet.rows = std::max(sheet.rows, row + 1);
    sheet.columns = std::max(sheet.columns, column + 1);
}

void Biff8Workbook::addNumber(int sheet, int row, int column, double value, int format)
{
    Sheet &s = m_sheets[sheet];
    touch(s, row, column);
    // The record goes straight into the sheet's bytes, so cells stay in the order they were added.
    record(s.cells, kNumber, Bytes().u16(quint16(row)).u16(quint16(column)).u16(quint16(format)).f64(value).b);
}

void Biff8Workbook::addText(int sheet, int row, int column, const QString &text, int format)
{
    Sheet &s = m_sheets[sheet];
    touch(s, row, column);
    // Cut before the lookup, so texts that differ only beyond the limit share one entry.
    const QString cut = text.left(kMaxTextLength);
    auto found = m_stringIndex.constFind(cut);
    if (found == m_stringIndex.cend()) {
        found = m_stringIndex.insert(cut, quint32(m_strings.size()));
        m_strings.append(cut);
    }
    // Counts cells, not distinct texts: "A", "B", "A" gives 3 uses of 2 strings, and the table's
    // head needs both numbers.
    ++m_stringUses;
    record(s.cells, kLabelSst, Bytes().u16(quint16(row)).u16(quint16(column)).u16(quint16(format)).u32(*found).b);
}

// The shared string table, continued over CONTINUE records where it outgrows one record, followed by
// its index (EXTSST). A string's header never splits; its characters split on a character boundary and
// the continued part repeats the compression flag. The index holds stream positions, so it needs to know
// where in the stream the table starts.
QByteArray Biff8Workbook::sharedStrings(qsizetype streamOffset) const
{
    QByteArray out;
    qsizetype recordStart = 0;
    const auto openRecord = [&](quint16 type) {
        // Kept as an offset, not a pointer, because the buffer may move as it grows. The four zero
        // bytes hold the header, whose size closeRecord() fills in.
        recordStart = out.size();
        out.append(4, '\0');
        qToLittleEndian(type, out.data() + recordStart);
    };
    const auto closeRecord
        = [&] { qToLittleEndian(quint16(out.size() - recordStart - 4), out.data() + recordStart + 2); };
    const auto room = [&] { return kMaxRecordData - int(out.size() - recordStart - 4); };

    // At least 8 strings share an index entry, and more once 128 entries would not do: 2000
    // strings give 16 per entry and 125 entries. At 8 bytes each, the index thus fits in one
    // record.
    const int perBucket = std::max(8, int((m_strings.size() + 127) / 128));
    Bytes buckets;
    buckets.u16(quint16(perBucket));

    openRecord(kSst);
    out += Bytes().u32(m_stringUses).u32(quint32(m_strings.size())).b;
    for (qsizetype i = 0; i < m_strings.size(); ++i) {
        const QString &s = m_strings.at(i);
        const bool compressed = fitsLatin1(s);
        const int charSize = compressed ? 1 : 2;
        // Two length bytes, the flag and the first character must stay together, so a new record
        // begins if they do not fit.
        if (room() < 3 + charSize) {
            closeRecord();
            openRecord(kContinue);
        }
        // Taken after a possible record change, so it points to where the string really begins.
        // The second number counts from the record's header: the very first string is at 4 + 8 =
        // 12.
        if (i % perBucket == 0)
            buckets.u32(quint32(streamOffset + out.size())).u16(quint16(out.size() - recordStart)).u16(0);
        out += Bytes().u16(quint16(s.size())).u8(compressed ? 0 : 1).b;
        qsizetype done = 0;
        while (done < s.size()) {
            // A continued part starts with the flag only; the length is not repeated.
            if (room() < charSize) {
                closeRecord();
                openRecord(kContinue);
                out.append(char(compressed ? 0 : 1));
            }
            // Whole characters only: with 5 bytes left, two UTF-16 characters go in and one byte
            // stays unused. At least one always fits here, so the loop advances.
            const qsizetype take = std::min<qsizetype>(s.size() - done, room() / charSize);
            Bytes chars;
            appendChars(chars, s.mid(done, take), compressed);
            out += chars.b;
            done += take;
        }
    }
    closeRecord();
    record(out, kExtSst, buckets.b);
    return out;
}

QByteArray Biff8Workbook::globals(QList<int> *sheetOffsetFields) const
{
    QByteArray g;
    record(g, kBof, bof(0x0005));
    record16(g, kInterfaceHdr, 1200); // UTF-16
    record16(g, kMms, 0);
    record(g, kInterfaceEnd, {});
    QByteArray user = unicodeString(QStringLiteral("kelvopnt"), false);
    // The field has a fixed 112 bytes: the string takes 2 + 1 + 8 = 11, and 101 spaces follow.
    user.append(112 - user.size(), ' ');
    record(g, kWriteAccess, user);
    record16(g, kCodePage, 1200);
    record16(g, kDsf, 0);
    Bytes tabs;
    for (int i = 0; i < m_sheets.size(); ++i)
        tabs.u16(quint16(i + 1));
    record(g, kTabId, tabs.b);
    for (quint16 type : {kWindowProtect, kProtect, kPassword, kProt4Rev, kProt4RevPass, kBackup, kHideObj})
        record16(g, type, 0);
    record(g, kWindow1, Bytes().u16(0).u16(0).u16(0x4000).u16(0x2000).u16(0x0038).u16(0).u16(0).u16(1).u16(0x0258).b);
    record16(g, kDateMode, 0); // dates count from 1900
    record16(g, kPrecision, 1);
    record16(g, kRefreshAll, 0);
    record16(g, kBookBool, 0);
    // Formats refer to fonts by position, so a font added or removed here also changes what
    // kBoldFont must be.
    for (int i = 0; i < 4; ++i)
        record(g, kFont, font(false));
    record(g, kFont, font(true));
    for (qsizetype i = 0; i < m_numberFormatCodes.size(); ++i)
        record(g, kFormat,
               Bytes().u16(quint16(kFirstCustomNumberFormat + i)).b + unicodeString(m_numberFormatCodes.at(i), false));
    // These 15 and the default cell format fill indexes 0 to 15, which is why format() starts
    // counting at 16.
    for (int i = 0; i < kDefaultCellXf; ++i)
        record(g, kXf, xf(0, 0, true, 0x20, 0));
    record(g, kXf, xf(0, 0, false, 0x20, 0));
    for (const CellFormat &f : m_formats) {
        const quint16 numberFormat = f.numberFormat.isEmpty() ? 0 : quint16(m_numberFormats.value(f.numberFormat));
        // 0xFC sets all six attribute flags, so the cell's own settings apply instead of those of
        // its parent style.
        record(g, kXf, xf(f.bold ? kBoldFont : 0, numberFormat, false, alignmentByte(f.align, f.wrap), 0xFC));
    }
    record(g, kStyle, Bytes().u16(0x8000).u8(0).u8(0xFF).b); // the built-in "Normal" style on format 0
    record16(g, kUsesElfs, 0);
    for (const Sheet &s : m_sheets) {
        // Skips the four header bytes to reach the position field, which stays 0 until stream()
        // knows where the sheet begins.
        sheetOffsetFields->append(int(g.size()) + 4);
        record(g, kBoundSheet, Bytes().u32(0).u8(0).u8(0).b + unicodeString(s.name, true));
    }
    record(g, kCountry, Bytes().u16(82).u16(82).b); // Korea
    // The size is taken before the table is appended and is therefore its start. Nothing may be
    // inserted ahead of it later, or the index would point to wrong places.
    g += sharedStrings(g.size());
    record(g, kEof, {});
    return g;
}

QByteArray Biff8Workbook::sheetStream(int index) const
{
    const Sheet &s = m_sheets.at(index);
    QByteArray out;
    record(out, kBof, bof(0x0010));
    record16(out, kDefColWidth, 8);
    for (qsizetype c = 0; c < s.columnWidths.size(); ++c) {
        if (s.columnWidths.at(c) >= 0)
            record(out, kColInfo,
                   Bytes()
                       .u16(quint16(c))
                       .u16(quint16(c))
                       .u16(quint16(s.columnWidths.at(c)))
                       .u16(kDefaultCellXf)
                       .u16(0)
                       .u16(0)
                       .b);
    }
    // First row, row count, first column, column count: 5 rows and 3 columns give 0, 5, 0, 3, and
    // an empty sheet gives zeros.
    record(out, kDimensions, Bytes().u32(0).u32(quint32(s.rows)).u16(0).u16(quint16(s.columns)).u16(0).b);
    out += s.cells;
    // Grid lines, headers, zeros and outline symbols shown; the first sheet is the selected one.
    const quint16 window = index == 0 ? 0x06B6 : 0x00B6;
    record(out, kWindow2, Bytes().u16(window).u16(0).u16(0).u16(64).u16(0).u16(0).u16(0).u32(0).b);
    record(out, kEof, {});
    return out;
}

QByteArray Biff8Workbook::stream() const
{
    QList<int> offsetFields;
    QByteArray out = globals(&offsetFields);
    for (int i = 0; i < m_sheets.size(); ++i) {
        // The current size is where this sheet's BOF will land. Overwriting the field in place
        // shifts nothing, so positions already written stay valid.
        qToLittleEndian(quint32(out.size()), out.data() + offsetFields.at(i));
        out += sheetStream(i);
    }
    // Compound files keep streams below 4096 bytes in a separate mini stream; zeros after the last
    // EOF bring a small workbook up to the regular size.
    if (out.size() < kStreamMinimum)
        out.append(kStreamMinimum - out.size(), '\0');
    return out;
}

} // namespace reports
