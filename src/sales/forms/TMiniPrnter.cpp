#include "TMiniPrnter.h"

#include "IniFile.h"
#include "MessageBox.h"
#include "RunRecords.h"
#include "StoreRecord.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QPrintPreviewDialog>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <optional>

using core::AppPaths;
using core::IniFile;
using core::userInfo;

TMiniPrnter::TMiniPrnter(const AppPaths &paths)
    : m_paths(paths)
{
}

int TMiniPrnter::printerIndex() const
{
    if (!QFileInfo::exists(m_paths.confFileName()))
        return 0;
    return IniFile(m_paths.confFileName()).readInteger(QStringLiteral("Printer"), QStringLiteral("indx"), 0);
}

QString TMiniPrnter::printerName() const
{
    if (!QFileInfo::exists(m_paths.confFileName()))
        return {};
    return IniFile(m_paths.confFileName()).readString(QStringLiteral("Printer"), QStringLiteral("Name")).trimmed();
}

QPrinterInfo TMiniPrnter::receiptQueue() const
{
    static const QString advice = QStringLiteral("\r\n메뉴의 기초항목 > 장비설정에서 영수증 프린터를 선택하세요.");
    // A queue kept by name stays that queue when others come or go; the number counts in the
    // system's current list.
    const QString name = printerName();
    if (!name.isEmpty()) {
        const QPrinterInfo queue = QPrinterInfo::printerInfo(name);
        if (queue.isNull())
            throw ReceiptPrinterMissing(QStringLiteral("영수증 프린터를 찾을 수 없습니다. (%1)").arg(name) + advice);
        return queue;
    }
    const int index = printerIndex();
    const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
    if (index < 0 || index >= printers.size())
        throw ReceiptPrinterMissing(QStringLiteral("영수증 프린터를 찾을 수 없습니다. (프린터 번호 %1)").arg(index)
                                    + (printers.isEmpty() ? QStringLiteral("\r\n이 컴퓨터에 설치된 프린터가 없습니다.")
                                                          : QString())
                                    + advice);
    return printers.at(index);
}

std::optional<QImage> TMiniPrnter::logo() const
{
    std::optional<QImage> logo;
    const QString logoFile = m_paths.inProgramDir(sales::store::kLogoFile);
    if (QFileInfo::exists(logoFile)) {
        logo.emplace(logoFile);
        if (logo->isNull())
            throw PrintError(QStringLiteral("로고 그림을 읽을 수 없습니다.\r\n") + logoFile);
    }
    return logo;
}

void TMiniPrnter::DoMiniPrnter(const TPrnInfo &info, const QString &goodsName) const
{
    const sales::ReceiptLayout layout = sales::receiptLayout(info, userInfo(), goodsName);
    // The logo is read before the job starts, so an unreadable one prints nothing half.
    const std::optional<QImage> picture = logo();
    const QPrinterInfo queue = receiptQueue();
    QPrinter printer(queue, QPrinter::HighResolution);
    if (!printer.isValid())
        throw PrintError(QStringLiteral("영수증 프린터를 사용할 수 없습니다.\r\n") + queue.printerName());
    sales::printReceipt(printer, layout, picture ? &*picture : nullptr);
}

void TMiniPrnter::previewReceipt(const TPrnInfo &info, const QString &goodsName, QWidget *parent) const
{
    const sales::ReceiptLayout layout = sales::receiptLayout(info, userInfo(), goodsName);
    const std::optional<QImage> picture = logo();
    QPrinter printer(QPrinter::HighResolution);
    // The receipt counts from the paper's corner, 2 mm in: a page printer's usual margins would cut it.
    printer.setFullPage(true);
    QPrintPreviewDialog preview(&printer, parent);
    preview.setWindowTitle(QStringLiteral("영수증 미리 보기"));
    QString failure;
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&](QPrinter *target) {
        // The preview's own printer, or the one chosen from it to print on; no exception may cross
        // the dialog's event loop.
        try {
            sales::printReceipt(*target, layout, picture ? &*picture : nullptr);
        } catch (const PrintError &e) {
            failure = e.message();
        }
    });
    preview.exec();
    if (!failure.isEmpty())
        MessageBox::error(parent, QStringLiteral("오류 메세지"), failure);
}

namespace sales {

namespace {

QFont receiptFont(qreal cellHeight)
{
    QFont font(QStringLiteral("NanumGothicCoding"));
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setBold(true);
    // Heights are cell heights (ascent + descent), as the receipt's layout gives them.
    constexpr int probe = 1000;
    font.setPixelSize(probe);
    const qreal emPerCell = probe / QFontMetricsF(font).height();
    font.setPixelSize(std::max(1, qRound(cellHeight * emPerCell)));
    return font;
}

} // namespace

void printReceipt(QPrinter &printer, const ReceiptLayout &layout, const QImage *logo)
{
    printer.setDocName(QStringLiteral("영수증"));
    QPainter painter;
    if (!painter.begin(&printer))
        throw PrintError(QStringLiteral("영수증 인쇄를 시작할 수 없습니다.\r\n") + printer.printerName());
    try {
        // The painter starts at the printable area; the layout counts from the paper's corner.
        const QPointF offset
            = printer.pageRect(QPrinter::DevicePixel).topLeft() - printer.paperRect(QPrinter::DevicePixel).topLeft();
        const QTransform toDevice = receiptToDevice(offset, printer.resolution());
        static const QRegularExpression word(QStringLiteral("\\S+"));
        for (const ReceiptLine &line : layout.lines) {
            const QFont font = receiptFont(line.height * toDevice.m11());
            const QFontMetricsF metrics(font, &printer);
            painter.setFont(font);
            const QPointF topLeft = toDevice.map(QPointF(ReceiptLayout::kLeft, line.top));
            // Word by word at their places in the line: the same page, and the blanks stay blanks for
            // whoever reads the text back (the font's blank glyph has no character of its own).
            for (const QRegularExpressionMatch &m : word.globalMatch(line.text)) {
                const qreal x = metrics.horizontalAdvance(line.text.left(m.capturedStart()));
                painter.drawText(topLeft + QPointF(x, metrics.ascent()), m.captured());
            }
        }
        if (logo)
            painter.drawImage(toDevice.mapRect(QRectF(layout.logo)), *logo);
    } catch (...) {
        painter.end(); // the job ends however the drawing ends
        throw;
    }
    painter.end();
    if (printer.printerState() == QPrinter::Error)
        throw PrintError(QStringLiteral("영수증을 인쇄하지 못했습니다.\r\n") + printer.printerName());
}

} // namespace sales
