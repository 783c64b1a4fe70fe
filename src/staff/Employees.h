#pragma once

#include <QStringList>
#include <QVariant>

namespace data {
class Dataset;
}

// The shop's staff in TB_EMPLOYEE.
namespace staff {

// The employment types offered for a new employee, the first preselected; other text may be typed.
const QStringList &employmentTypes();

// Every employee, retired ones too, in the database's order; new rows take their number from the
// employee generator.
void setUpEmployeeList(data::Dataset &employees);
// Opens the list: dates read "yyyy.mm.dd", the hourly wage "##,###,##0".
void openEmployeeList(data::Dataset &employees);

// A name of blanks counts as none.
bool nameMissing(const QVariant &name);

// Deletes the current employee together with all of its attendance records, in one transaction: when
// either step fails, both stay. Nothing happens on an empty list. Database errors propagate (AppError).
void deleteEmployee(data::Dataset &employees);

} // namespace staff
