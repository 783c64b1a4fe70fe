/*
 * Builds a customer card with a barcode on screen and saves it, prints it or sends its number as a
 * picture message. setCustomer() fills the texts, and the barcode is drawn when the number is
 * typed or the card is made. Saving and printing both take cardFace(), an image of the panel as
 * displayed, so the screen is the source of the output. The picture message is separate: it
 * encodes the number again in another symbology and hands the result to the sender through a file.
 * m_made records whether the last explicit making of the card succeeded.
 */
#include "TFrmCustNoBarcode.h"

#include "Barcode.h"
#include "CardFace.h"
#include "MessageBox.h"
#include "RuntimeFolder.h"
#include "TSendSms.h"
#include "ui_TFrmCustNoBarcode.h"

#include <QBuffer>
#include <QFileDialog>
#include <QPrinter>
#include <QPrinterInfo>

using core::AppPaths;

namespace {

// The card barcode: Code 39, narrow module 4 pixels, wide elements three narrow ones, 200 high.
constexpr int kCardModule = 4;
constexpr int kCardRatio = 3;
constexpr int kCardHeight = 200;

// The picture message's barcode: Code 128 code set A, module 1, 60 high at (10, 10), its text below.
const barcode::RenderOptions kMmsOptions {1, 60, {10, 10}, true, 10};

} // namespace

TFrmCustNoBarcode::TFrmCustNoBarcode(const AppPaths &paths, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::FrmCustNoBarcode>())
    , m_paths(paths)
{
    ui->setupUi(this);
    ui->ImageLogo->setPixmap(QPixmap::fromImage(cardface::logo()));
    // textEdited reports typing only, so the setText() calls in setCustomer() draw no barcode and
    // enable nothing.
    connect(ui->edtCustno, &QLineEdit::textEdited, this, &TFrmCustNoBarcode::edtCustnoChange);
    connect(ui->btnMakeBarcode, &QPushButton::clicked, this, &TFrmCustNoBarcode::btnMakeBarcodeClick);
    connect(ui->btnSave, &QPushButton::clicked, this, &TFrmCustNoBarcode::btnSaveClick);
    connect(ui->btnPrint, &QPushButton::clicked, this, &TFrmCustNoBarcode::btnPrintClick);
    connect(ui->btnMms, &QPushButton::clicked, this, &TFrmCustNoBarcode::btnMmsClick);
    connect(ui->btnClose, &QPushButton::clicked, this, &QDialog::close);
}

TFrmCustNoBarcode::~TFrmCustNoBarcode() = default;

// Fills the card's labels and the edit fields with the same values; the name on the card follows
// later edits only when the card is made.
void TFrmCustNoBarcode::setCustomer(const Customer &customer)
{
    ui->dspCustNo->setText(QStringLiteral("No.") + customer.cardNo);
    ui->dspCustName->setText(customer.name);
    ui->edtCustName->setText(customer.name);
    ui->edtCustno->setText(customer.cardNo);
    ui->edtCustHp->setText(customer.mobile);
    ui->dspSangho->setText(customer.storeName);
    ui->dspSaTel->setText(customer.storeTel);
    ui->dspJuso1->setText(customer.storeJuso1);
    ui->dspJuso2->setText(customer.storeJuso2);
}

QImage TFrmCustNoBarcode::cardFace() const
{
    // Grabs the widget with its children at screen resolution, so layout or style changes of the
    // panel change the output too. RGB888 has no alpha channel.
    return ui->pnClient->grab().toImage().convertToFormat(QImage::Format_RGB888);
}

bool TFrmCustNoBarcode::drawCardBarcode(const QString &text, QString *error)
{
    // Cleared first, so that a number which cannot be encoded does not leave the previous barcode
    // on the card. On failure the message is written to error, which must not be null.
    ui->ImageBarcode->clear();
    try {
        const barcode::Symbol symbol = barcode::code39(text, kCardRatio);
        // At 4 pixels a module, a four-character number of 95 modules gives bars 380 pixels wide.
        ui->ImageBarcode->setPixmap(
            QPixmap::fromImage(barcode::render(symbol, {kCardModule, kCardHeight, {}, false, 10})));
        return true;
    } catch (const barcode::BarcodeError &e) {
        *error = e.message();
        return false;
    }
}

void TFrmCustNoBarcode::enableOutputs(bool enabled)
{
    ui->btnSave->setEnabled(enabled);
    ui->btnPrint->setEnabled(enabled);
    ui->btnMms->setEnabled(enabled);
}

void TFrmCustNoBarcode::edtCustnoChange(const QString &text)
{
    ui->dspCustNo->setText(QStringLiteral("No. ") + text);
    QString error;
    // A number that cannot be encoded leaves nothing to print until it is mended.
    const bool drawn = drawCardBarcode(text, &error);
    // Typing never changes m_made: once a card was made, an invalid number disables the outputs
    // and a corrected one enables them again without another press of the button. Before the first
    // making, typing only updates the preview.
    enableOutputs(m_made && drawn);
}

void TFrmCustNoBarcode::btnMakeBarcodeClick()
{
    const QString text = ui->edtCustno->text();
    ui->dspCustNo->setText(QStringLiteral("No. ") + text);
    ui->dspCustName->setText(ui->edtCustName->text());
    QString error;
    // A failure also resets m_made, so typing a valid number afterwards is not enough; the card
    // has to be made again.
    m_made = drawCardBarcode(text, &error);
    enableOutputs(m_made);
    if (!m_made)
        MessageBox::error(this, QStringLiteral("만들기 오류"), error);
}

void TFrmCustNoBarcode::btnPrintClick()
{
    // Checked before a QPrinter is created, to tell a missing printer apart from a failed print.
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        MessageBox::error(this, QStringLiteral("출력 오류"), QStringLiteral("사용할 수 있는 프린터가 없습니다."));
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    if (!cardface::print(printer, cardFace()))
        MessageBox::error(this, QStringLiteral("출력 오류"),
                          QStringLiteral("프린터로 출력할 수 없습니다.\n") + printer.printerName());
}

void TFrmCustNoBarcode::btnSaveClick()
{
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Added when the name is typed without an extension: "card" becomes "card.jpg".
    dialog.setDefaultSuffix(QStringLiteral("jpg"));
    dialog.setNameFilter(QStringLiteral("JPEG Image File (*.jpg *.jpeg)"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString fileName = dialog.selectedFiles().constFirst();
    // The format is given explicitly, so the file is JPEG whatever extension was typed.
    if (!cardFace().save(fileName, "JPEG"))
        MessageBox::error(this, QStringLiteral("저장 오류"), QStringLiteral("파일을 저장할 수 없습니다.\n") + fileName);
}

void TFrmCustNoBarcode::btnMmsClick()
{
    QImage picture;
    try {
        // Code 128 accepts other characters than the card's Code 39, so this encoding can fail, or
        // succeed, on its own. The text comes from the edit field, not from the card.
        picture = barcode::render(barcode::code128A(ui->edtCustno->text()), kMmsOptions);
    } catch (const barcode::BarcodeError &e) {
        MessageBox::error(this, QStringLiteral("만들기 오류"), e.message());
        return;
    }
    ui->Imagemms->setPixmap(QPixmap::fromImage(picture));
    // The sender reads the picture from its temporary folder, which is this user's private folder.
    QByteArray jpeg;
    // The JPEG is made in memory, so the private file is written only once encoding has succeeded.
    QBuffer buffer(&jpeg);
    QString error;
    // The steps run in order and stop at the first failure. Opening and encoding leave error
    // empty, which selects the general message below; a failed write can supply its own.
    if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "JPEG", 100)
        || core::runtime::writePrivateFile(QLatin1String(kMmsFileName), jpeg, &error).isEmpty()) {
        MessageBox::error(this, QStringLiteral("저장 오류"),
                          error.isEmpty() ? QStringLiteral("파일을 저장할 수 없습니다.\n") + QLatin1String(kMmsFileName)
                                          : error);
        return;
    }
    // Opened only after the file is written, because the sender picks the picture up from there.
    // Name and mobile number are taken as edited, the store's details from the card's labels.
    TSendSms sms(m_paths, this);
    sms.SendCustNoBarcode(ui->edtCustName->text(), ui->edtCustHp->text(), ui->dspSangho->text(), ui->dspSaTel->text());
}
