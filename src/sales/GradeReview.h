#pragma once

#include "Currency.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

namespace fb {
class Attachment;
}

namespace sales {

struct ShopRules;

// A customer whose spending over the rules' period puts them in another grade.
struct GradeProposal
{
    int custNo = 0;
    QString name;
    QString current; // GROUPNAME as read; the change is written only where it still holds
    core::Currency spending; // SSALEPAY of the sales of the period, returns counted
    QString proposed;
};

// The rank of a grade, "실버" 0 to "VVIP" 3; -1 for anything else.
int gradeRank(const QString &grade);

// The first day of the period whose sales decide the grades on `today`: the last gradeMonths months,
// today included.
QDate gradePeriodStart(const ShopRules &rules, const QDate &today);

// Every customer (dormant ones left out) whose grade by spending differs from the current one, by
// customer number; never a lower grade unless the rules allow it. Reads one snapshot: the spending in
// one grouped pass over the period's sales. Points in the ledger are not touched.
QList<GradeProposal> proposeGrades(fb::Attachment &db, const ShopRules &rules, const QDate &today);

struct GradeApplied
{
    int changed = 0;
    // Changed by another counter since the list was read (or held by one): left as they are.
    QList<int> leftAlone;
};

// Writes the chosen proposals in one transaction, each only where the customer still has the grade
// shown, and records every change with the operator and the time. reviewMonth ("yyyy-MM") names the
// monthly review that applies itself; empty for a review made by hand. Throws the database's AppError;
// nothing is stored then.
GradeApplied applyGrades(fb::Attachment &db, const QList<GradeProposal> &chosen, const QString &operatorName,
                         const QDateTime &when, const QString &reviewMonth = {});

// The monthly review at a start of the program: when the rules say so and the month's review has not
// applied itself yet at any counter, proposes and applies in one transaction that also marks the month
// done. Returns the number of customers changed; -1 when nothing was to be done this time. A failure
// (another counter doing the same at that moment) stores nothing and throws the database's AppError.
int reviewGradesOfTheMonth(fb::Attachment &db, const QString &operatorName, const QDateTime &now);

// The list as the review command prints it, one line per customer and a last line with the count.
QStringList describe(const QList<GradeProposal> &proposals);

} // namespace sales
