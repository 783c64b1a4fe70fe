/*
 * Builds the title and the print options for one employee's attendance sheet; both functions work
 * from their arguments alone, so the caller supplies today's date and the clock is not read here.
 */
#include "TimeSheetPrint.h"

namespace staff {

QString timeSheetTitle(const QString &name, const QDate &from, const QDate &to)
{
    const QString format = QStringLiteral("yy.MM.dd");
    return name + QStringLiteral(" 출퇴근 기록부 [") + from.toString(format) + QLatin1Char('~') + to.toString(format)
        + QLatin1Char(']');
}

reports::PrintOptions timeSheetPrintOptions(const QString &name, const QDate &today)
{
    reports::PrintOptions options;
    options.printDate = today;
    options.margins = {1.0, 1.0, 1.0, 1.0};
    options.pageFooter = QStringLiteral("%1");
    options.jobName = name + QStringLiteral(" 출퇴근 기록부");
    return options;
}

} // namespace staff
