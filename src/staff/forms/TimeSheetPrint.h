#pragma once

#include "TablePrinter.h"

#include <QDate>
#include <QString>

// How one employee's time sheet for a period is printed.
namespace staff {

// "<name> 출퇴근 기록부 [yy.MM.dd~yy.MM.dd]"
QString timeSheetTitle(const QString &name, const QDate &from, const QDate &to);
// Today's date on the "출력일 : " line, the page number alone at the foot of each page, margins of
// 1 mm, the job named "<name> 출퇴근 기록부".
reports::PrintOptions timeSheetPrintOptions(const QString &name, const QDate &today);

} // namespace staff
