/*
 * Lets the user choose the caller-ID box, the card reader and the printer, all kept in one
 * settings file. The constructor fills the port lists and connects the handlers; the first show
 * loads the saved values, and OK checks the two ports against each other before writing everything
 * back. Signals are blocked while values are loaded, so the handlers meant for the user's choices
 * stay quiet.
 */
#include "TFrmReaderCidSet.h"
#include "ui_TFrmReaderCidSet.h"

#include "DeviceSettings.h"
#include "IniFile.h"
#include "MessageBox.h"
#include "SerialPortNames.h"

#include <QPrinterInfo>
#include <QSignalBlocker>

using core::IniFile;

namespace {

// The section names serve both loading and saving, so a change here makes values saved earlier
// unreachable.
const QString kCid = QStringLiteral("CID");
const QString kReader = QStringLiteral("READER");
const QString kPrinter = QStringLiteral("Printer");
// ReaderModelChange recognises the terminal by this position in the model list, so the two must be
// changed together.
constexpr int kTp3800Index = 1;

// Shows text, choosing its entry when the list has one (so a later choice of another entry is a change).
void showText(QComboBox *box, const QString &text)
{
    // In an editable box a saved value missing from the list, such as a port not present now, is
    // shown as typed text and so survives OK.
    const int index = box->findText(text);
    if (index >= 0)
        box->setCurrentIndex(index);
    else
        box->setEditText(text);
}

} // namespace

// Ports and printers are asked for once, here; a device added while the dialog is open does not
// appear.
TFrmReaderCidSet::TFrmReaderCidSet(const QString &confFileName, QWidget *parent)
    : TFrmReaderCidSet(confFileName, devices::presentSerialPorts(), QPrinterInfo::availablePrinterNames(), parent)
{
}

TFrmReaderCidSet::TFrmReaderCidSet(const QString &confFileName, const QStringList &presentPorts,
                                   const QStringList &printers, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TFrmReaderCidSet>())
    , m_confFileName(confFileName)
    , m_printers(printers)
{
    ui->setupUi(this);
    FormCreate(presentPorts);
    // Connected after the form is set up, so the entries placed during setup reach no handler.
    connect(ui->ReaderModel, &QComboBox::currentIndexChanged, this, &TFrmReaderCidSet::ReaderModelChange);
    connect(ui->CheckListBox, &QListWidget::itemChanged, this, &TFrmReaderCidSet::CheckListBoxClickCheck);
    connect(ui->btnOk, &QPushButton::clicked, this, &TFrmReaderCidSet::btnOkClick);
    connect(ui->btnCancel, &QPushButton::clicked, this, &TFrmReaderCidSet::btnCancelClick);
}

// Defined here, where the Ui class is complete, as unique_ptr needs that to delete it.
TFrmReaderCidSet::~TFrmReaderCidSet() = default;

void TFrmReaderCidSet::FormCreate(const QStringList &presentPorts)
{
    QStringList cidPorts = devices::portChoices(presentPorts);
    if (presentPorts.isEmpty())
        cidPorts << QString(); // the fixed caller-ID list ends with an empty entry
    ui->CidComPort->addItems(cidPorts);
    ui->ReaderComPort->addItems(devices::portChoices(presentPorts));
    ui->Cid->lineEdit()->setPlaceholderText(QStringLiteral("기종 선택"));
    ui->CidComPort->lineEdit()->setPlaceholderText(QStringLiteral("포트 선택"));
}

void TFrmReaderCidSet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Loading happens once; a second show would otherwise replace the user's edits with the file's
    // values.
    if (!m_activated) {
        m_activated = true;
        FormActivate();
    }
}

void TFrmReaderCidSet::FormActivate()
{
    {
        // Each change of an item's flags or check state emits itemChanged, which would call
        // CheckListBoxClickCheck for every printer.
        const QSignalBlocker blockList(ui->CheckListBox);
        ui->CheckListBox->clear();
        for (const QString &name : m_printers) {
            auto *item = new QListWidgetItem(name, ui->CheckListBox);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    }
    const QString none = QString::fromLatin1(devices::kNone);
    const IniFile conf(m_confFileName);
    // Holds ReaderModelChange back until this function ends; which fields are enabled is settled
    // from the model's text at the bottom.
    const QSignalBlocker blockModel(ui->ReaderModel);
    showText(ui->Cid, conf.readString(kCid, QStringLiteral("MODEL"), none));
    showText(ui->CidComPort, conf.readString(kCid, QStringLiteral("COMPORT"), none));
    showText(ui->ReaderModel, conf.readString(kReader, QStringLiteral("MODEL"), none));
    showText(ui->ReaderComPort, conf.readString(kReader, QStringLiteral("COMPORT"), none));
    // The defaults 1 and 7 take the first seven characters as the card number.
    ui->ReaderLeft->setValue(conf.readInteger(kReader, QStringLiteral("LEFT"), 1));
    ui->ReaderLength->setValue(conf.readInteger(kReader, QStringLiteral("LENGTH"), 7));
    ui->edtMessage->setText(conf.readString(kReader, QStringLiteral("Message")));
    // The queue kept by name, when the system still has it; else the number.
    const QString printerName = conf.readString(kPrinter, QStringLiteral("Name"));
    // If the saved name now stands at position 0 while the saved number is 2, position 0 wins. An
    // empty name gives -1 and leaves the choice to the number.
    const int named = printerName.isEmpty() ? -1 : int(m_printers.indexOf(printerName));
    const int printer = named >= 0 ? named : conf.readInteger(kPrinter, QStringLiteral("indx"), 0);
    // item() gives null for a position outside the list, so an outdated number checks nothing.
    if (QListWidgetItem *item = ui->CheckListBox->item(printer)) {
        const QSignalBlocker blockList(ui->CheckListBox);
        item->setCheckState(Qt::Checked);
    }
    const QString model = ui->ReaderModel->currentText();
    if (model == QLatin1String("TP3800") || model == QLatin1String("KB205S"))
        enableNoticeLine(true);
}

void TFrmReaderCidSet::enableNoticeLine(bool notice)
{
    // The notice and the two cutting fields exclude each other: one side is enabled exactly when
    // the other is not.
    ui->edtMessage->setEnabled(notice);
    ui->ReaderLeft->setEnabled(!notice);
    ui->ReaderLength->setEnabled(!notice);
}

void TFrmReaderCidSet::ReaderModelChange(int index)
{
    // The terminal's card numbers are always the first 7 characters.
    if (index == kTp3800Index) {
        ui->ReaderLeft->setValue(1);
        ui->ReaderLength->setValue(7);
    }
    // Leaving the terminal keeps 1 and 7 in the fields but makes them editable again. An index of
    // -1, no entry chosen, counts as another model.
    enableNoticeLine(index == kTp3800Index);
}

void TFrmReaderCidSet::CheckListBoxClickCheck(QListWidgetItem *item)
{
    // Unchecking passes through, so the list can end with no printer checked.
    if (item->checkState() != Qt::Checked)
        return;
    // Clearing the others emits itemChanged for each; the block keeps this handler from being
    // entered again from its own loop.
    const QSignalBlocker block(ui->CheckListBox);
    for (int i = 0; i < ui->CheckListBox->count(); ++i)
        if (ui->CheckListBox->item(i) != item)
            ui->CheckListBox->item(i)->setCheckState(Qt::Unchecked);
}

void TFrmReaderCidSet::btnOkClick()
{
    const QString readerPort = ui->ReaderComPort->currentText();
    // Both may be set to none, but one real port cannot serve two devices.
    if (readerPort != QLatin1String(devices::kNone) && readerPort == ui->CidComPort->currentText()) {
        MessageBox::error(this, QStringLiteral("오류 알림"),
                          QStringLiteral("설정한 CID와 리더기의 시리얼 포트가 충돌합니다.\r\n\r\n다시 설정하세요."));
        // Returns before the first write, so the file is unchanged and the dialog stays open for a
        // correction.
        return;
    }
    IniFile conf(m_confFileName);
    conf.writeString(kCid, QStringLiteral("MODEL"), ui->Cid->currentText());
    conf.writeString(kCid, QStringLiteral("COMPORT"), ui->CidComPort->currentText());
    conf.writeString(kReader, QStringLiteral("MODEL"), ui->ReaderModel->currentText());
    conf.writeString(kReader, QStringLiteral("COMPORT"), readerPort);
    // Written even when the fields are disabled, so the terminal model also saves its left and
    // length.
    conf.writeInteger(kReader, QStringLiteral("LEFT"), ui->ReaderLeft->value());
    conf.writeInteger(kReader, QStringLiteral("LENGTH"), ui->ReaderLength->value());
    conf.writeString(kReader, QStringLiteral("Message"), ui->edtMessage->text());
    // At most one printer is checked. With none checked nothing is written, and the printer saved
    // earlier remains in force.
    for (int i = 0; i < ui->CheckListBox->count(); ++i)
        if (ui->CheckListBox->item(i)->checkState() == Qt::Checked) {
            conf.writeInteger(kPrinter, QStringLiteral("indx"), i);
            // The queue's name as well: the number alone would move to another queue when one is added
            // or removed.
            conf.writeString(kPrinter, QStringLiteral("Name"), ui->CheckListBox->item(i)->text());
        }
    accept();
}

void TFrmReaderCidSet::btnCancelClick()
{
    // Edits vanish without further work, since btnOkClick is the one place that writes the file.
    reject();
}
