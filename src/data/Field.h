#pragma once

#include "fb/Statement.h"

#include <QString>
#include <Qt>

namespace data {

// What a dataset's column holds, from the statement's own description.
enum class FieldKind {
    Integer, // SMALLINT, INTEGER, BIGINT
    Numeric, // NUMERIC/DECIMAL with decimals: Currency
    Float, // FLOAT, DOUBLE PRECISION
    Date,
    Time,
    Timestamp,
    Text, // CHAR, VARCHAR, text blobs
    Binary, // binary blobs, OCTETS
    Boolean,
};

// One field of a dataset: its kind and size, and how it shows.
struct Field
{
    QString name;
    FieldKind kind = FieldKind::Text;
    int scale = 0; // decimals of a Numeric (positive)
    int length = 0; // characters of a Text (0: unlimited, a blob)
    bool lengthInBytes = false; // the column counts the bytes of its text (character set NONE)

    // Presentation: empty or 0 means the dataset's default for the kind.
    QString title;
    QString displayFormat; // see formatField()
    int width = 0; // in characters
    bool visible = true;
    Qt::Alignment alignment = {};

    bool isNumber() const
    {
        return kind == FieldKind::Integer || kind == FieldKind::Numeric || kind == FieldKind::Float;
    }
};

Field fieldOf(const fb::ColumnInfo &column);

} // namespace data
