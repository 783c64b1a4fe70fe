#include "ReportDialogs.h"

#include "TableExport.h"

#include <QFileDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace reports {

ExportOutcome exportWithDialog(const ReportTable &table, QWidget *parent)
{
    ExportOutcome outcome;
    table.fetchAll();
    if (table.rowCount() == 0)
        return outcome;
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    const QStringList filters = exportNameFilters();
    dialog.setNameFilters(filters);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return outcome;
    const std::optional<ExportKind> kind = exportKindOfFilter(int(filters.indexOf(dialog.selectedNameFilter())) + 1);
    if (!kind)
        return outcome;
    outcome.fileName = exportFileName(dialog.selectedFiles().constFirst(), *kind);
    outcome.status = exportTable(table, *kind, outcome.fileName, &outcome.error) ? ExportOutcome::Status::Written
                                                                                 : ExportOutcome::Status::Failed;
    return outcome;
}

void printWithPreview(const ReportTable &table, const PrintOptions &options, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(printer, table, options);
    QPrintPreviewDialog preview(&printer, parent);
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&table, &options](QPrinter *target) { printTable(table, options, *target); });
    preview.exec();
}

} // namespace reports
