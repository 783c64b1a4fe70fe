#pragma once

#include "TablePrinter.h"

#include <functional>

class QWidget;

// The windows of the report grid services: the save dialog of an export and the print preview.
namespace reports {

struct ExportOutcome
{
    enum class Status { NotWritten, Written, Failed };
    Status status = Status::NotWritten;
    QString fileName; // as written, with the kind's extension
    QString error; // why it failed, for the caller's message box
};

// Waits while rows are still arriving (between events, the window running); beyond half a second
// shows it ("ExportProgress"), whose cancel ends the wait with false.
bool waitForArrivingRows(const std::function<bool()> &arriving, QWidget *parent);

// Asks for a file and a kind with the save dialog (an empty file name at first) and writes every row of
// the table; NotWritten when the table has no rows or the dialog is cancelled. Rows still arriving are
// waited for with the event loop running; a wait or a writing that lasts beyond half a second shows
// its progress ("ExportProgress") and can be cancelled there: NotWritten, and no file is left.
ExportOutcome exportWithDialog(const ReportTable &table, QWidget *parent);

// Shows the report in the print preview; printing starts from there.
void printWithPreview(const ReportTable &table, const PrintOptions &options, QWidget *parent);

} // namespace reports
