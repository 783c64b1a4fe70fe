/*
 * Configures and opens the employee list, and deletes an employee along with the attendance rows.
 * setUpEmployeeList must come before openEmployeeList, which opens the dataset with the statements
 * set there. The deletion uses the dataset's own transaction, so the direct SQL and the dataset's
 * removal succeed or fail as one.
 */
#include "Employees.h"

#include "Dataset.h"
#include "fb/Statement.h"

using data::Dataset;
using data::DisplayFormats;

namespace staff {

namespace {

// Feeds the SELECT, the refresh and the table statements alike, so a column added here reaches all
// three.
const QStringList kColumns = {"EMPIDNO",    "EMPNAME",     "EMPTEL", "EMPHP",    "EMPJUSO",  "EMPWTYPE", "EMPPAY",
                              "EMPRETIRED", "EMPBIRTHDAY", "EMPSL",  "EMPSDATE", "EMPEDATE", "EMPBIGO"};

} // namespace

const QStringList &employmentTypes()
{
    static const QStringList types = {QStringLiteral("정규직"), QStringLiteral("계약직"), QStringLiteral("시급직")};
    return types;
}

void setUpEmployeeList(Dataset &employees)
{
    const QString select = QStringLiteral("SELECT %1 FROM TB_EMPLOYEE").arg(kColumns.join(QStringLiteral(", ")));
    employees.setSelectSql(select);
    employees.setRefreshSql(select + QStringLiteral(" WHERE EMPIDNO = :OLD_EMPIDNO"));
    employees.setKey(QStringLiteral("EMPIDNO"), QStringLiteral("GEN_TB_EMPLOYEE_IDNO"));
    employees.setTableStatements(QStringLiteral("TB_EMPLOYEE"), kColumns);
    // Starts from the present formats and changes the date alone, which leaves the others as they
    // were.
    DisplayFormats formats = employees.displayFormats();
    formats.date = QStringLiteral("yyyy.MM.dd");
    employees.setDisplayFormats(formats);
}

void openEmployeeList(Dataset &employees)
{
    employees.open();
    employees.field(employees.fieldIndex(QStringLiteral("EMPPAY"))).displayFormat = QStringLiteral("##,###,##0");
}

bool nameMissing(const QVariant &name)
{
    // A null value converts to an empty string and so counts as missing too.
    return name.toString().trimmed().isEmpty();
}

void deleteEmployee(Dataset &employees)
{
    if (!employees.isOpen() || employees.currentRow() < 0)
        return;
    // The list's own fetch must be over before the deletion takes its transaction.
    employees.fetchAll();
    fb::Transaction &tr = employees.transaction();
    fb::TransactionScope scope(tr);
    {
        // The attendance rows go first, while the employee is still the current row and can supply
        // EMPIDNO. The enclosing block ends this statement before the dataset's removal begins.
        fb::Statement records(tr, QStringLiteral("DELETE FROM TB_WORKTIME WHERE WTEMPID = :WTEMPID"));
        records.bind(QStringLiteral("WTEMPID"), employees.value(QStringLiteral("EMPIDNO")));
        records.execute();
    }
    // Runs in the transaction above; the row leaves the list when it commits.
    employees.remove();
    // Reached only when both deletions went through; an exception from either one skips it.
    scope.commit();
}

} // namespace staff
