#pragma once

#include "Statement.h"

#include <firebird/Interface.h>

namespace fb {

// What one prepare gives a statement: the handle and everything read off it. A kept one outlives its
// Statement, held by the attachment until the same text is asked for again.
struct Prepared
{
    Ref<Firebird::IStatement> statement;
    Ref<Firebird::IMessageMetadata> inMeta;
    Ref<Firebird::IMessageMetadata> outMeta; // as we read it (integers widened)
    QByteArray outBuffer;
    QStringList paramNames;
    std::vector<ColumnInfo> columns;
    // Where each column sits in the output message, as we read it.
    struct Slot
    {
        unsigned offset, nullOffset, type, length, charset;
    };
    std::vector<Slot> layout;
    qsizetype rowRoom = 0; // the most a packed row of these columns takes, blobs aside
    unsigned type = 0;
    bool changesRows = false; // INSERT, UPDATE, DELETE or MERGE: a RETURNING row only when a row changed
};

} // namespace fb
