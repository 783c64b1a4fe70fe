#pragma once

#include "ReportLists.h"
#include "TableExport.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace data {
class Dataset;
}
namespace fb {
class Attachment;
class Transaction;
} // namespace fb

// The change journal as a list: the window "변경 내역" and "kelvopnt --journal" read it through here.
namespace reports {

struct JournalFilter
{
    Period period;
    QString operatorName; // empty: every operator
    int kind = 0; // a data::JournalKind, 0: every kind
    QVariant customer; // CUSTOMERIDNO, null: every customer
    QVariant salesRow; // SALESIDNO, null: every row
};

// The window shows at most this many of the newest entries of its filter (the whole journal may hold
// millions); a list that reaches it says so, and a narrower filter shows the rest.
constexpr int kJournalWindowRows = 100000;

// Newest first. rowCap 0: every entry of the filter (the export).
void openJournalList(data::Dataset &dataset, const JournalFilter &filter, int rowCap = kJournalWindowRows);
// Per operator over the period: postings, edits, deletions, points awarded and used (net of edits and
// deletions), totals typed and the points they moved, and all entries.
void openJournalSums(data::Dataset &dataset, const Period &period);

// The operators' account names, for the window's chooser (entries may name former ones too).
QStringList journalOperatorNames(fb::Transaction &tr);

// The fields shown (titles set by the open functions); the kind's number stays hidden.
QList<ShownField> journalShownFields(const data::Dataset &dataset);

// "FILE [--from yyyy-MM-dd] [--to yyyy-MM-dd] [--customer N]"; the period is this month unless
// given. False with the reason in *error.
bool parseJournalArguments(const QStringList &arguments, const QDate &today, JournalFilter *filter, QString *fileName,
                           ExportKind *kind, QString *error);
bool exportJournal(fb::Attachment &db, const JournalFilter &filter, const QString &fileName, ExportKind kind,
                   QString *error);

} // namespace reports
