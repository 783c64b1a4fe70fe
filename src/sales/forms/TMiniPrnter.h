#pragma once

#include "AppError.h"
#include "AppPaths.h"
#include "Receipt.h"

#include <QImage>
#include <optional>

class QPrinter;
class QPrinterInfo;
class QWidget;

// The printing layer refused: no such printer, the job could not start or end, an unreadable logo.
class PrintError : public core::AppError
{
public:
    using core::AppError::AppError;
};

// No receipt printer is set, or the system has no printer queue of the name the device settings keep:
// nothing was printed, and the receipt can still be shown in a preview.
class ReceiptPrinterMissing : public PrintError
{
public:
    using PrintError::PrintError;
};

// The receipt printer: one of the system's printer queues (CUPS), the one named "Printer"/"Name" in
// kelvopnt.conf, else the one numbered "Printer"/"indx" (0, the first queue, without that file); the
// store's header from the store record, and image/logo.bmp of the program folder when it is there.
class TMiniPrnter
{
public:
    explicit TMiniPrnter(const core::AppPaths &paths);

    // Prints one receipt; throws ReceiptPrinterMissing when there is no queue to print on, PrintError
    // (or another AppError) when the printing layer fails.
    void DoMiniPrnter(const TPrnInfo &info, const QString &goodsName) const;
    // Shows the same receipt in a print preview (modal), from which it may be printed elsewhere.
    void previewReceipt(const TPrnInfo &info, const QString &goodsName, QWidget *parent) const;

    int printerIndex() const;
    QString printerName() const; // empty: chosen by number only
    // The queue of the device settings; throws ReceiptPrinterMissing.
    QPrinterInfo receiptQueue() const;

private:
    std::optional<QImage> logo() const;

    core::AppPaths m_paths;
};

namespace sales {

// Draws a receipt as one job on the printer (a page printer or a PDF file), in a fixed-pitch bold
// Korean font; the logo, when given, is stretched into its rectangle.
void printReceipt(QPrinter &printer, const ReceiptLayout &layout, const QImage *logo);

} // namespace sales
