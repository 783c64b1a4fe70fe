#include "ReportDialogs.h"

#include "TableExport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>

namespace reports {

namespace {

// The progress of one stretch of work, shown only once it has lasted half a second: a short export
// flashes no window.
class ExportProgress
{
public:
    ExportProgress(const QString &text, QWidget *parent)
        : m_dialog(text, QStringLiteral("취소"), 0, 0, parent)
    {
        m_dialog.setObjectName(QStringLiteral("ExportProgress"));
        m_dialog.setWindowTitle(QStringLiteral("내보내기"));
        m_dialog.setWindowModality(Qt::WindowModal);
        m_dialog.setAutoClose(false);
        m_dialog.setAutoReset(false);
        m_dialog.setMinimumDuration(std::numeric_limits<int>::max()); // shown by step(), not by itself
        m_dialog.hide();
        m_elapsed.start();
    }

    // rows 0: how many is not known yet. False once the operator cancelled.
    bool step(int row, int rows)
    {
        if (!m_dialog.isVisible()) {
            if (m_elapsed.elapsed() < 500)
                return true;
            m_dialog.show();
        }
        if (m_dialog.maximum() != rows)
            m_dialog.setRange(0, rows);
        m_dialog.setValue(std::min(row, rows));
        QCoreApplication::processEvents();
        return !m_dialog.wasCanceled();
    }

private:
    QProgressDialog m_dialog;
    QElapsedTimer m_elapsed;
};

} // namespace

bool waitForArrivingRows(const std::function<bool()> &arriving, QWidget *parent)
{
    ExportProgress progress(QStringLiteral("목록을 읽고 있습니다."), parent);
    while (arriving()) {
        if (!progress.step(0, 0))
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

ExportOutcome exportWithDialog(const ReportTable &table, QWidget *parent)
{
    ExportOutcome outcome;
    // A model whose rows come only when asked is asked at once (fetchAll below).
    int before = -1, still = 0;
    const bool arrived = waitForArrivingRows(
        [&] {
            if (!table.model || !table.model->canFetchMore({}))
                return false;
            still = table.rowCount() == before ? still + 1 : 0;
            before = table.rowCount();
            return still < 3;
        },
        parent);
    if (!arrived)
        return outcome;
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
    ExportProgress writing(QStringLiteral("목록을 내보내고 있습니다."), parent);
    ReportTable shown = table;
    shown.progress = [&writing](int row, int rows) { return writing.step(row, rows); };
    try {
        outcome.status = exportTable(shown, *kind, outcome.fileName, &outcome.error) ? ExportOutcome::Status::Written
                                                                                     : ExportOutcome::Status::Failed;
    } catch (const ExportCancelled &) {
        outcome.status = ExportOutcome::Status::NotWritten;
    }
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
