#pragma once

#include "AppError.h"
#include "AppPaths.h"
#include "Receipt.h"

class QImage;
class QPrinter;

// The printing layer refused: no such printer, the job could not start or end, an unreadable logo.
class PrintError : public core::AppError
{
public:
    using core::AppError::AppError;
};

// The receipt printer: the printer numbered "Printer"/"indx" in kelvopnt.conf (0, the first installed
// printer, without that file), the store's header from the store record, and image/logo.bmp of the
// program folder when it is there.
class TMiniPrnter
{
public:
    explicit TMiniPrnter(const core::AppPaths &paths);

    // Prints one receipt; throws PrintError (or another AppError) when the printing layer fails.
    void DoMiniPrnter(const TPrnInfo &info, const QString &goodsName) const;

    int printerIndex() const;

private:
    core::AppPaths m_paths;
};

namespace sales {

// Draws a receipt as one job on the printer (a page printer or a PDF file), in a fixed-pitch bold
// Korean font; the logo, when given, is stretched into its rectangle.
void printReceipt(QPrinter &printer, const ReceiptLayout &layout, const QImage *logo);

} // namespace sales
