#pragma once

#include "ImportTable.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace core {
class IniFile;
}
namespace fb {
class Attachment;
}

// Customers taken over from another program's list: the file's columns mapped to customer columns,
// each row converted and checked, then all rows stored in one transaction or none.
namespace customers {

// A customer column that a file column can fill.
struct ImportField
{
    QString column; // in TB_CUSTOMER, or an opening balance (OPENPOINTS, OPENPOINTSDAY, OPENMISU, OPENDEPOSIT)
    QString title; // what the operator sees
    QStringList headers; // file titles that name it, for a first guess
};
const QList<ImportField> &importFields();

struct ImportSettings
{
    enum class Duplicates { Skip, Import };

    bool header = true; // the first row holds titles, not a customer
    QHash<QString, int> columns; // customer column → file column (0-based); absent: not taken
    Duplicates duplicates = Duplicates::Skip;
    bool newCardNumbers = false; // rows without a card number get a new one

    // What was used last time (section "CUSTIMPORT" of the preferences file); without that, columns
    // guessed from the titles of the first row.
    static ImportSettings load(const core::IniFile &ini, const QStringList &firstRow);
    void save(core::IniFile &ini) const;
};

// One row of the file as it would be stored.
struct ImportRow
{
    int line = 0; // the row's number in the file, counted from 1 as a spreadsheet shows it
    QVariantHash values; // customer column → value to store
    QStringList problems; // values that cannot be stored: the whole import is refused
    QString duplicate; // what the row collides with; empty when nothing
    bool duplicateCard = false; // the collision is its card number
};

struct ImportResult
{
    bool ok = false;
    int imported = 0;
    int skipped = 0; // duplicates left out
    QString message; // for the operator; on failure it names the rows
};

class CustomerImport
{
public:
    CustomerImport(fb::Attachment &db, ImportTable table, int cardNoLength, const QDate &today = QDate::currentDate());

    const ImportTable &table() const { return m_table; }
    // The operator the opening balances' ledger rows and the journal's entry are written under.
    void setOperatorName(const QString &name) { m_operator = name; }
    void setSettings(const ImportSettings &settings) { m_settings = settings; }
    const ImportSettings &settings() const { return m_settings; }

    // Every data row converted and checked against the stored customers and the rows before it.
    // Database failures throw.
    QList<ImportRow> rows() const;

    // Stores the rows in one transaction: nothing at all when a row is bad or the database refuses
    // one. Duplicates are left out, or stored when the settings say so, a duplicate card number then
    // replaced (by a new number when new card numbers are asked for, else left empty) so that no card
    // ever names two customers. newCardNo draws a card serial (0 after a failure it has reported).
    // Opening balances of a row become its "이월" ledger rows, dated today, their memo the file's
    // name, in the same transaction. The change journal gets one entry of the import (count and file
    // name) under the operator set.
    ImportResult run(const std::function<qint64()> &newCardNo) const;

private:
    ImportRow convert(int index) const;

    fb::Attachment &m_db;
    ImportTable m_table;
    int m_cardNoLength;
    QDate m_today;
    ImportSettings m_settings;
    QString m_operator;
};

} // namespace customers
