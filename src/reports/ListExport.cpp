/*
 * Turns command-line arguments into an export request and writes the chosen list to a file without
 * a window. parseExportArguments fills the request and exportList carries it out: it opens the
 * list through openList, puts a model over the dataset and passes titles, columns and footer to
 * exportTable. Both report failure by returning false with a text in *error.
 */
#include "ListExport.h"

#include "AppError.h"
#include "Dataset.h"
#include "DatasetModel.h"
#include "DisplayText.h"
#include "fb/Transaction.h"

#include <QFileInfo>

using core::AppError;
using data::Dataset;
using data::DatasetModel;
using data::Field;

namespace reports {

namespace {

std::optional<ExportKind> kindOfExtension(const QString &fileName)
{
    // Only the part after the last dot counts, in either case: "may.2024.CSV" is csv.
    const QString ext = QFileInfo(fileName).suffix().toLower();
    if (ext == QLatin1String("txt"))
        return ExportKind::Text;
    if (ext == QLatin1String("csv"))
        return ExportKind::Csv;
    if (ext == QLatin1String("htm") || ext == QLatin1String("html"))
        return ExportKind::Html;
    if (ext == QLatin1String("rtf"))
        return ExportKind::Rtf;
    if (ext == QLatin1String("xls"))
        return ExportKind::Excel;
    return std::nullopt;
}

} // namespace

bool parseExportArguments(const QStringList &arguments, const QDate &today, ExportRequest *request, QString *error)
{
    // Two names and then option and value pairs always make an even count, so an option without
    // its value is refused here and arguments.at(i + 1) below stays in range.
    if (arguments.size() < 2 || arguments.size() % 2 != 0) {
        *error = QStringLiteral("목록 이름과 파일 이름을 주십시오.");
        return false;
    }
    const std::optional<ListKind> list = listNamed(arguments.at(0));
    if (!list) {
        *error = QStringLiteral("알 수 없는 목록: %1 (목록: %2)")
                     .arg(arguments.at(0), listNames().join(QStringLiteral(", ")));
        return false;
    }
    const std::optional<ExportKind> kind = kindOfExtension(arguments.at(1));
    if (!kind) {
        *error = QStringLiteral("파일 이름의 확장자로 형식을 정합니다: txt, csv, htm, rtf, xls");
        return false;
    }
    // From here on the request is written, so a false from the options below can leave it partly
    // filled.
    request->list = *list;
    request->fileName = arguments.at(1);
    request->kind = *kind;
    // Each option replaces one end only: on 2024-05-10, "--from 2024-05-05" alone gives 5 to 31
    // May.
    request->period = monthOf(today);
    for (int i = 2; i < arguments.size(); i += 2) {
        const QString &option = arguments.at(i);
        const QDate date = QDate::fromString(arguments.at(i + 1), QStringLiteral("yyyy-MM-dd"));
        if ((option != QLatin1String("--from") && option != QLatin1String("--to")) || !definition(*list).hasPeriod) {
            *error = QStringLiteral("이 목록에 쓸 수 없는 옵션: %1").arg(option);
            return false;
        }
        if (!date.isValid()) {
            *error = QStringLiteral("날짜는 yyyy-MM-dd 로 적습니다: %1").arg(arguments.at(i + 1));
            return false;
        }
        (option == QLatin1String("--from") ? request->period.from : request->period.to) = date;
    }
    return true;
}

bool exportList(fb::Attachment &db, const ExportRequest &request, QString *error)
{
    try {
        // Read-only is enough even for the lapsing list, whose work table openList fills in a
        // separate transaction.
        fb::Transaction transaction(db, fb::Transaction::Mode::ReadOnly);
        Dataset dataset(transaction);
        openList(dataset, request.list, request.period);
        // All rows are needed before the footer is filled, as its sums run over the whole list.
        dataset.fetchAll();
        DatasetModel model(dataset);
        QList<DatasetModel::Column> columns;
        ReportTable table;
        table.model = &model;
        table.title = definition(request.list).title;
        for (const ShownField &f : shownFields(dataset, request.list)) {
            const Field &field = dataset.field(dataset.fieldIndex(f.field));
            const Qt::Alignment alignment = field.isNumber() ? Qt::AlignRight : Qt::AlignLeft;
            // The size before the append at the end of the loop is the column's index in the
            // model, so both lists must grow in step.
            table.columns.append({int(columns.size()), f.title, alignment, 0,
                                  data::display::numberFormat(field, dataset.displayFormats())});
            columns.append({f.field, f.title, {}});
        }
        // The footer finds its cells through model.columnOf, so the columns have to be set first.
        model.setColumns(columns);
        fillFooter(table, definition(request.list).footer, model,
                   [&model](const QString &field) { return model.columnOf(field); });
        return exportTable(table, request.kind, request.fileName, error);
    } catch (const AppError &e) {
        *error = e.message();
        return false;
    }
}

} // namespace reports
