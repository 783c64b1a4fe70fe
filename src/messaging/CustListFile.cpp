/*
 * Builds a recipient list as one binary stream and stores it in a file. After a signature and a
 * number come the field definitions, an index, the field types and one nested list per recipient.
 * The field table drives the definitions and types, while the records are written out by hand, so
 * a column has to change in both places. The whole stream is built in memory first and goes
 * through QSaveFile, so a failed write leaves the old file as it was.
 */
#include "CustListFile.h"

#include "Recipients.h"
#include "TaggedStream.h"

#include <QSaveFile>

using messaging::TaggedWriter;
using messaging::TRecipient;
using messaging::TRecipientList;

namespace messaging::custlist {

namespace {

struct FieldDef
{
    const char *name;
    const char *typeName;
    int size;
    int displayWidth;
    bool required;
    int typeNumber;
};

// The order must match the values writeRecords puts out for each row, because the records carry no
// field names.
const FieldDef kFields[] = {
    {"Num", "AutoInc", 0, 10, false, 14},
    {"CUSTNAME", "String", TRecipientList::kNameBytes, 20, true, 1},
    {"HP", "String", TRecipientList::kPhoneBytes, 15, false, 1},
    {"YEYAKDATETIME", "DateTime", 0, 18, false, 11},
    {"YBIRTHDAY", "Date", 0, 10, false, 9},
    {"YMARRYDAY", "Date", 0, 10, false, 9},
    {"ENDDAY", "Date", 0, 10, false, 9},
};

// Dates are stored as days counted from here, so 1900-01-01 is 2.
const QDate kDayZero(1899, 12, 30);

void writeFieldDefinitions(TaggedWriter &w)
{
    w.beginList();
    for (const FieldDef &f : kFields) {
        const QString name = QLatin1String(f.name);
        w.writeText(name);
        w.writeText(QLatin1String(f.typeName));
        w.writeInteger(f.size);
        w.writeText(name); // display name
        w.writeText({}); // edit mask
        w.writeInteger(f.displayWidth);
        w.writeBool(f.required);
        w.writeBool(false); // read-only
        w.writeText(QStringLiteral("Data"));
        w.writeText({}); // default expression
    }
    w.endList();
}

void writeIndexDefinitions(TaggedWriter &w)
{
    w.beginList();
    w.writeText(QStringLiteral("indx"));
    w.writeText(QStringLiteral("Num"));
    w.writeText(QStringLiteral("indx"));
    for (int i = 0; i < 4; ++i) // descending, case-insensitive, non-maintained, unique
        w.writeBool(false);
    w.endList();
}

void writeFieldTypes(TaggedWriter &w)
{
    w.beginList();
    w.writeInteger(std::size(kFields));
    for (const FieldDef &f : kFields)
        w.writeInteger(f.typeNumber);
    w.endList();
}

// The flag before a value says whether it is missing; a text is always marked present, even when
// empty.
void writeText(TaggedWriter &w, const QString &text)
{
    w.writeBool(false);
    w.writeText(text);
}

// A missing day is the flag true with no value after it. A date is a whole number, and a date with
// time adds the part of the day gone by: 1900-01-01 18:00 becomes 2.75.
template <typename T>
void writeDay(TaggedWriter &w, const std::optional<T> &value)
{
    w.writeBool(!value);
    if (!value)
        return;
    if constexpr (std::is_same_v<T, QDate>) {
        w.writeFloat(static_cast<double>(kDayZero.daysTo(*value)));
    } else {
        const double days = static_cast<double>(kDayZero.daysTo(value->date()));
        w.writeFloat(days + value->time().msecsSinceStartOfDay() / 86400000.0);
    }
}

void writeRecords(TaggedWriter &w, const TRecipientList &list)
{
    w.beginList();
    for (const TRecipient &r : list.rows()) {
        w.beginList();
        w.writeInteger(0); // update status
        w.writeBool(false);
        w.writeInteger(r.Num);
        writeText(w, r.CUSTNAME);
        writeText(w, r.HP);
        writeDay(w, r.YEYAKDATETIME);
        writeDay(w, r.YBIRTHDAY);
        writeDay(w, r.YMARRYDAY);
        writeDay(w, r.ENDDAY);
        w.endList();
    }
    w.endList();
}

} // namespace

QByteArray encode(const TRecipientList &list)
{
    TaggedWriter w;
    w.writeRaw(QByteArrayLiteral("TPF0"));
    w.writeInteger(251);
    writeFieldDefinitions(w);
    writeIndexDefinitions(w);
    writeFieldTypes(w);
    writeRecords(w, list);
    return w.bytes();
}

// The caller may pass a null error when the reason is not wanted.
bool write(const QString &fileName, const TRecipientList &list, QString *error)
{
    QSaveFile file(fileName);
    const QByteArray bytes = encode(list);
    // Names and numbers: for this user only, also when an older file was readable by others.
    if (file.open(QIODevice::WriteOnly) && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        && file.write(bytes) == bytes.size() && file.commit())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

} // namespace messaging::custlist
