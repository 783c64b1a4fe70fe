#include "JournalList.h"

#include "AppError.h"
#include "Dataset.h"
#include "DatasetModel.h"
#include "DisplayText.h"
#include "Journal.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

#include <QFileInfo>

using data::Dataset;
using data::JournalKind;

namespace reports {

namespace {

QString kindNames()
{
    QString cases = QStringLiteral("CASE J.KIND");
    for (JournalKind kind : data::journalKinds())
        cases += QStringLiteral(" WHEN %1 THEN '%2'").arg(int(kind)).arg(data::journalKindText(kind));
    return cases + QStringLiteral(" END");
}

const QList<std::pair<QString, QString>> &titles()
{
    static const QList<std::pair<QString, QString>> all = {
        {"SEQ", "번호"},           {"JTIME", "일시"},      {"OPNAME", "작업자"},       {"HOSTNAME", "계산대"},
        {"KINDNAME", "종류"},      {"CUSTNO", "고객번호"}, {"CUSTNAME", "고객성명"},   {"SALESIDNO", "원장번호"},
        {"CHANGES", "변경 내용"},  {"PAWARDED", "적립P"},  {"PUSED", "사용P"},         {"PTYPED", "입력P"},
        {"POSTINGS", "거래 입력"}, {"EDITS", "거래 수정"}, {"DELETIONS", "거래 삭제"}, {"TYPED", "누계 입력"},
        {"ENTRIES", "전체 항목"},
    };
    return all;
}

void setTitles(Dataset &dataset)
{
    applyReportFormats(dataset);
    for (const auto &[field, title] : titles()) {
        const int f = dataset.fieldIndex(field);
        if (f >= 0)
            dataset.field(f).title = title;
    }
    // Numbers that name an entry, a customer or a row read plainly.
    for (const char *key : {"SEQ", "CUSTNO", "SALESIDNO"}) {
        const int f = dataset.fieldIndex(QLatin1String(key));
        if (f >= 0)
            dataset.field(f).displayFormat.clear();
    }
}

// The period as times, and as the range of entry numbers that holds it (the journal's only index
// over all entries is its key). The times stay in the filter: a range is exact for entries whose times
// never went back, as the journal writes them.
void setPeriod(Dataset &dataset, const Period &period, bool numbers)
{
    const QDateTime from(period.from, QTime(0, 0)), to(period.to.addDays(1), QTime(0, 0));
    dataset.setParam(QStringLiteral("SDATE"), from);
    dataset.setParam(QStringLiteral("EDATE"), to);
    if (numbers) {
        fb::JoiningScope scope(dataset.transaction());
        const auto [first, last] = data::journalRange(dataset.transaction(), from, to);
        scope.commit();
        dataset.setParam(QStringLiteral("SFIRST"), first);
        dataset.setParam(QStringLiteral("SLAST"), last);
    }
}

} // namespace

void openJournalList(Dataset &dataset, const JournalFilter &filter, int rowCap)
{
    dataset.close();
    QString sql
        = QStringLiteral("SELECT %1 J.SEQ, J.JTIME, J.OPNAME, J.HOSTNAME, %2 AS KINDNAME, J.CUSTNO, C.CUSTNAME, "
                         "J.SALESIDNO, J.CHANGES, J.PAWARDED, J.PUSED, J.PTYPED, J.KIND FROM TB_JOURNAL J "
                         "LEFT JOIN TB_CUSTOMER C ON C.CUSTOMERIDNO = J.CUSTNO "
                         "WHERE J.JTIME >= :SDATE AND J.JTIME < :EDATE")
              .arg(rowCap > 0 ? QStringLiteral("FIRST %1").arg(rowCap) : QString(), kindNames());
    if (!filter.operatorName.isEmpty()) {
        sql += QStringLiteral(" AND J.OPNAME = :OPNAME");
        dataset.setParam(QStringLiteral("OPNAME"), filter.operatorName);
    }
    if (filter.kind > 0) {
        sql += QStringLiteral(" AND J.KIND = :KIND");
        dataset.setParam(QStringLiteral("KIND"), filter.kind);
    }
    if (!filter.salesRow.isNull()) {
        sql += QStringLiteral(" AND J.SALESIDNO = :SALESIDNO");
        dataset.setParam(QStringLiteral("SALESIDNO"), filter.salesRow.toInt());
    }
    // The order follows an index either way: for one customer the customer's own (its number is fixed,
    // so leading with it changes nothing; a customer's entries are few), else the key, from the
    // period's last number down.
    const bool oneCustomer = !filter.customer.isNull();
    if (oneCustomer) {
        sql += QStringLiteral(" AND J.CUSTNO = :CUSTNO ORDER BY J.CUSTNO DESC, J.SEQ DESC");
        dataset.setParam(QStringLiteral("CUSTNO"), filter.customer.toInt());
    } else {
        sql += QStringLiteral(" AND J.SEQ BETWEEN :SFIRST AND :SLAST ORDER BY J.SEQ DESC");
    }
    dataset.setSelectSql(sql);
    setPeriod(dataset, filter.period, !oneCustomer);
    dataset.open();
    setTitles(dataset);
}

void openJournalSums(Dataset &dataset, const Period &period)
{
    dataset.close();
    dataset.setSelectSql(
        QStringLiteral(
            "SELECT OPNAME, SUM(CASE WHEN KIND = %1 THEN 1 ELSE 0 END) AS POSTINGS, "
            "SUM(CASE WHEN KIND = %2 THEN 1 ELSE 0 END) AS EDITS, SUM(CASE WHEN KIND = %3 THEN 1 ELSE 0 END) AS "
            "DELETIONS, "
            "SUM(PAWARDED) AS PAWARDED, SUM(PUSED) AS PUSED, SUM(CASE WHEN KIND = %4 THEN 1 ELSE 0 END) AS TYPED, "
            "SUM(PTYPED) AS PTYPED, COUNT(*) AS ENTRIES FROM TB_JOURNAL WHERE SEQ BETWEEN :SFIRST AND :SLAST AND "
            "JTIME >= :SDATE AND JTIME < :EDATE "
            "GROUP BY OPNAME ORDER BY OPNAME")
            .arg(int(JournalKind::LedgerInsert))
            .arg(int(JournalKind::LedgerEdit))
            .arg(int(JournalKind::LedgerDelete))
            .arg(int(JournalKind::TotalsTyped)));
    setPeriod(dataset, period, true);
    dataset.open();
    setTitles(dataset);
}

QStringList journalOperatorNames(fb::Transaction &tr)
{
    fb::Statement st(tr, QStringLiteral("SELECT USERNAME FROM TB_USERLIST ORDER BY USERIDNO"));
    st.execute();
    QStringList names;
    while (st.next())
        names << st.value(0).toString();
    st.close();
    return names;
}

QList<ShownField> journalShownFields(const Dataset &dataset)
{
    QList<ShownField> shown;
    for (int i = 0; i < dataset.fieldCount(); ++i) {
        const data::Field &f = dataset.field(i);
        if (f.name != QLatin1String("KIND"))
            shown.append({f.name, f.title.isEmpty() ? f.name : f.title});
    }
    return shown;
}

bool parseJournalArguments(const QStringList &arguments, const QDate &today, JournalFilter *filter, QString *fileName,
                           ExportKind *kind, QString *error)
{
    if (arguments.isEmpty() || arguments.size() % 2 != 1) {
        *error = QStringLiteral("파일 이름을 주십시오.");
        return false;
    }
    const QString ext = QFileInfo(arguments.first()).suffix().toLower();
    const QStringList extensions {QStringLiteral("txt"), QStringLiteral("csv"), QStringLiteral("htm"),
                                  QStringLiteral("rtf"), QStringLiteral("xls")};
    const int at = ext == QLatin1String("html") ? 2 : int(extensions.indexOf(ext));
    if (at < 0) {
        *error = QStringLiteral("파일 이름의 확장자로 형식을 정합니다: txt, csv, htm, rtf, xls");
        return false;
    }
    *fileName = arguments.first();
    *kind = static_cast<ExportKind>(at);
    filter->period = monthOf(today);
    for (int i = 1; i < arguments.size(); i += 2) {
        const QString &option = arguments.at(i);
        const QString &value = arguments.at(i + 1);
        if (option == QLatin1String("--customer")) {
            bool ok = false;
            const int custNo = value.toInt(&ok);
            if (!ok || custNo < 1) {
                *error = QStringLiteral("고객 번호는 1 이상의 숫자로 적습니다: %1").arg(value);
                return false;
            }
            filter->customer = custNo;
            continue;
        }
        if (option != QLatin1String("--from") && option != QLatin1String("--to")) {
            *error = QStringLiteral("쓸 수 없는 옵션: %1").arg(option);
            return false;
        }
        const QDate date = QDate::fromString(value, QStringLiteral("yyyy-MM-dd"));
        if (!date.isValid()) {
            *error = QStringLiteral("날짜는 yyyy-MM-dd 로 적습니다: %1").arg(value);
            return false;
        }
        (option == QLatin1String("--from") ? filter->period.from : filter->period.to) = date;
    }
    return true;
}

bool exportJournal(fb::Attachment &db, const JournalFilter &filter, const QString &fileName, ExportKind kind,
                   QString *error)
{
    try {
        fb::Transaction transaction(db, fb::Transaction::Mode::ReadOnly);
        Dataset dataset(transaction);
        openJournalList(dataset, filter, 0);
        dataset.fetchAll();
        data::DatasetModel model(dataset);
        QList<data::DatasetModel::Column> columns;
        ReportTable table;
        table.model = &model;
        table.title = QStringLiteral("변경 내역");
        for (const ShownField &f : journalShownFields(dataset)) {
            const data::Field &field = dataset.field(dataset.fieldIndex(f.field));
            table.columns.append({int(columns.size()), f.title, field.isNumber() ? Qt::AlignRight : Qt::AlignLeft, 0,
                                  data::display::numberFormat(field, dataset.displayFormats())});
            columns.append({f.field, f.title, {}});
        }
        model.setColumns(columns);
        return exportTable(table, kind, fileName, error);
    } catch (const core::AppError &e) {
        *error = e.message();
        return false;
    }
}

} // namespace reports
