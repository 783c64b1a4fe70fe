#pragma once

#include "FooterCell.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace data {
class Dataset;
}
namespace fb {
class Attachment;
}

// The fixed lists of the report windows: their statements, column titles, footers and layout
// sections, and how a list is opened on a dataset. No windows here: the export command uses the same.
namespace reports {

enum class ListKind {
    Registered, // "고객 등록 현황"
    Receivable, // "미수 고객 현황"
    Birthday, // "기간 생일 고객 현황"
    Sales, // "기간 매출 현황": every ledger row of the period with its customer
    DailySales, // "기간 일별 매출 현황"
    MonthlySales, // "기간 월별 매출 현황"
    Dormant, // "휴면고객목록": all dormant customers, or those whose name contains a text
    Lapsing, // "소멸 예정 적립금": customers whose points lapse in the period, the amount and the first day
};

struct Period
{
    QDate from;
    QDate to; // inclusive
};
// The first to the last day of the month of the day.
Period monthOf(const QDate &day);

struct ListDefinition
{
    QString title; // the chooser's entry: the printed heading and the export's title
    QString sql;
    bool hasPeriod = false;
    // Titles by field; fields in hiddenFields are fetched but shown nowhere (grid, export, print).
    QList<std::pair<QString, QString>> titles;
    QStringList hiddenFields;
    QList<FooterCell> footer;
};

const ListDefinition &definition(ListKind kind);

// Opens the list on the dataset (closed first): the period's ends where the list has a period, for
// the dormant list the text its names must contain (none: every dormant customer); then the titles
// and display formats are set on the fields.
void openList(data::Dataset &dataset, ListKind kind, const Period &period, const QString &nameText = {});

// Amounts and counts with thousands separators, dates and times as "yyyy-MM-dd" and
// "yyyy-MM-dd hh:mm:ss"; numbers that name a row (customer and ledger numbers) stay plain.
void applyReportFormats(data::Dataset &dataset);

// The fields a grid or an export shows, in the statement's order, with their titles.
struct ShownField
{
    QString field;
    QString title;
};
QList<ShownField> shownFields(const data::Dataset &dataset, ListKind kind);

// The lapsing list reads what the draw order computes, kept for the connection in a temporary table:
// filled here for the period as seen today (emptied with lapsing off); openList() fills it for the
// current date. Throws the database's AppError.
void prepareLapsingList(fb::Attachment &db, const Period &period, const QDate &today);

// "1,234".
QString countText(int rows);

// The lists the export command knows by name: "customers", "receivables", "birthdays", "sales",
// "daily-sales", "monthly-sales", "dormant", "lapsing".
std::optional<ListKind> listNamed(const QString &name);
QStringList listNames();

} // namespace reports
