/*
 * Lets the operator edit one customer row through controls bound to the data module's dataset,
 * with the handlers writing derived values by setValue(). Operator changes run through
 * GrComboBoxChange(), which enables the save button; that enabled state doubles as the mark of
 * unsaved work, which done() asks about. Saving completes the card number, checks the input and
 * posts; leaving in another way cancels the edit. Handlers that write fields ask editing() first,
 * because the dataset is owned elsewhere and may be in another state.
 */
#include "TFrmCustomInfo.h"

#include "BirthDates.h"
#include "CardNumbers.h"
#include "Columns.h"
#include "CustomerChange.h"
#include "DbControls.h"
#include "MessageBox.h"
#include "RunRecords.h"
#include "TDm.h"
#include "TPhoneDBEdit.h"
#include "ui_TFrmCustomInfo.h"

#include <QKeyEvent>
#include <QPushButton>

using core::AppError;
using core::GetThisYearDate;
using core::logInInfo;
using core::ThisYearDate;
using data::Dataset;

// The order matters: setupUi() creates the controls, watchChanges() finds them with
// findChildren(), and FormCreate() comes last so that the form starts with the save button off. A
// caller that wants it on calls setSaveEnabled() afterwards.
TFrmCustomInfo::TFrmCustomInfo(TDm &dm, int cardNoLength, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TFrmCustomInfo>())
    , m_dm(dm)
    , m_customer(dm.dtCustomer())
    , m_cardNoLength(cardNoLength)
{
    ui->setupUi(this);
    bindControls();
    watchChanges();
    FormCreate();
}

TFrmCustomInfo::~TFrmCustomInfo() {}

void TFrmCustomInfo::bindControls()
{
    Dataset &ds = m_customer;
    const std::pair<DbEdit *, const char *> edits[]
        = {{ui->edtCustName, "CUSTNAME"}, {ui->DBEdit15, "EMAIL"},      {ui->DBEdit3, "HOMEZIPCODE"},
           {ui->DBEdit4, "HOMEJUSO1"},    {ui->DBEdit5, "HOMEJUSO2"},   {ui->DBEdit6, "YBIRTHDAY"},
           {ui->edtCardNo, "CARDNO"},     {ui->DBEdit2, "CARNUMBER"},   {ui->DBEdit17, "TOTAMOUNT"},
           {ui->DBEdit18, "MISUPAY"},     {ui->DBEdit19, "BONUSPOINT"}, {ui->DBEdit20, "ISSUEDCNT"},
           {ui->DBEdit21, "ORDCNT"},      {ui->DBEdit22, "REGDATE"},    {ui->DBEdit23, "LASTORDER"}};
    for (const auto &[edit, field] : edits)
        edit->bind(ds, QLatin1String(field));
    ui->DBBirthDay->bind(ds, QStringLiteral("BIRTHDAY"));
    ui->GrComboBox->bind(ds, QStringLiteral("GROUPNAME"));
    ui->DBBirthdaySL->bind(ds, QStringLiteral("BSL"));
    ui->DBComboBox1->bind(ds, QStringLiteral("FM"));
    ui->PhoneDBEdit1->bind(ds, QStringLiteral("HOMETEL"));
    ui->edtHp->bind(ds, QStringLiteral("HP"));
    ui->DBCheckBox2->bind(ds, QStringLiteral("DMSMS"));
    ui->DBCheckBox1->bind(ds, QStringLiteral("DMEMAIL"));
    ui->DBCheckBox3->bind(ds, QStringLiteral("DMPOST"));
    ui->DBMemo1->bind(ds, QStringLiteral("MEMO1"));

    connect(ui->btnok, &QPushButton::clicked, this, &TFrmCustomInfo::btnokClick);
    connect(ui->btnCancel, &QPushButton::clicked, this, &TFrmCustomInfo::btnCancelClick);
    connect(ui->btnNewCardNo, &QPushButton::clicked, this, &TFrmCustomInfo::btnNewCardNoClick);
    connect(ui->btnBarcode, &QPushButton::clicked, this, &TFrmCustomInfo::btnBarcodeClick);
    connect(ui->btnZipFindHome, &QPushButton::clicked, this, &TFrmCustomInfo::btnZipFindHomeClick);
}

void TFrmCustomInfo::watchChanges()
{
    // Every change the operator makes counts: typed, pasted, cut, chosen or clicked. Changes made by
    // code (showing a row, fields set by a handler) do not.
    for (auto *e : findChildren<QLineEdit *>()) {
        // The text field inside an editable combo box is a child of that box. The box is reported
        // in its place, so that the comparisons in GrComboBoxChange() match the control named in
        // the form.
        auto *combo = qobject_cast<QComboBox *>(e->parent());
        QWidget *control = combo ? static_cast<QWidget *>(combo) : e;
        connect(e, &QLineEdit::textEdited, this, [this, control] { GrComboBoxChange(control); });
        e->installEventFilter(this);
    }
    for (auto *c : findChildren<DbComboBox *>()) {
        // Qt emits activated() for a choice by the user and not for setCurrentIndex(), just as
        // textEdited() and clicked() stay silent when code sets a value.
        connect(c, &QComboBox::activated, this, [this, c] { GrComboBoxChange(c); });
        c->installEventFilter(this);
    }
    for (auto *box : findChildren<DbCheckBox *>())
        connect(box, &QCheckBox::clicked, this, [this, box] { GrComboBoxChange(box); });
    DbMemo *memo = ui->DBMemo1;
    // QPlainTextEdit has no signal for user edits alone, so focus stands in for it: text that
    // changes while the memo is not focused is taken as a row being shown. The memo also gets no
    // event filter, which leaves Enter free to start a new line in it.
    connect(memo, &QPlainTextEdit::textChanged, this, [this, memo] {
        if (memo->hasFocus())
            GrComboBoxChange(memo);
    });
    connect(ui->DBBirthDay, &DbDateEdit::datePicked, this, [this] { GrComboBoxChange(ui->DBBirthDay); });
}

void TFrmCustomInfo::FormCreate()
{
    // The flag is cleared here and nowhere else, so once set it holds for the life of the form,
    // and each later save looks the card number up again.
    isCardChanged = false;
    ui->btnok->setEnabled(false);
    ui->tsTrade->setEnabled(logInInfo().FLevel == 1);
}

void TFrmCustomInfo::setSaveEnabled(bool enabled)
{
    ui->btnok->setEnabled(enabled);
}

bool TFrmCustomInfo::editing() const
{
    return m_customer.state() == Dataset::State::Edit || m_customer.state() == Dataset::State::Insert;
}

void TFrmCustomInfo::GrComboBoxChange(QWidget *control)
{
    ui->btnok->setEnabled(true);
    if (control == ui->edtCardNo)
        isCardChanged = true;
    // This year's birthday follows the birth date as it follows the solar/lunar mark.
    if (control == ui->DBBirthDay || control == ui->DBBirthdaySL)
        DBBirthdaySLChange();
}

// Works out YBIRTHDAY from the birth date and the solar/lunar mark. It runs on each keystroke in
// those controls, so a half-typed date is passed over silently by the IsDateText() test. With an
// empty or different mark the field keeps its old value.
void TFrmCustomInfo::DBBirthdaySLChange()
{
    if (!editing() || !IsDateText(ui->DBBirthDay->text()))
        return;
    const QString mark = ui->DBBirthdaySL->currentText();
    if (mark == QStringLiteral("양") || mark == QStringLiteral("음")) {
        QString birthday = ui->DBBirthDay->text();
        birthday.remove(QLatin1Char(' '));
        // The second argument is true for a lunar date: with the mark "음" it is passed as lunar,
        // with "양" as solar. If no date results, the message is shown and YBIRTHDAY stays as it
        // was.
        const ThisYearDate day = GetThisYearDate(birthday, mark == QStringLiteral("음"));
        if (day.ok())
            m_customer.setValue(QStringLiteral("YBIRTHDAY"), day.date);
        else
            MessageBox::error(this, QStringLiteral("오류"), day.message);
    }
    ui->btnok->setEnabled(true);
}

// Brings a typed card number to its full form and stores it. It is reached when the field loses
// focus and from btnokClick(). The row is written only when the completed number differs from the
// stored one.
void TFrmCustomInfo::edtCardNoExit()
{
    if (!editing())
        return;
    const QString card = completeCardNumber(ui->edtCardNo->text(), m_cardNoLength);
    if (card != m_customer.value(customers::col::kCardNo).toString())
        m_customer.setValue(customers::col::kCardNo, card);
}

// Returns true when the save must stop, which covers both a number held by another customer and a
// check that failed. Either way a message has been shown and the cursor is back in the card
// number. An empty number passes, so customers without a card can be saved.
bool TFrmCustomInfo::cardTakenByAnother()
{
    const QString card = m_customer.value(customers::col::kCardNo).toString().trimmed();
    // A card number already stored with this customer is not looked at again.
    if (card.isEmpty() || (!isCardChanged && m_customer.state() != Dataset::State::Insert))
        return false;
    try {
        if (!cardHeldByAnother(m_dm.Database(), card, m_customer.value(customers::col::kIdNo)))
            return false;
        MessageBox::error(this, QStringLiteral("카드번호 입력 오류"),
                          QStringLiteral("입력한 카드 번호가  중복되었습니다.\r\n\r\n확인 후 변경하세요.. "));
    } catch (const AppError &e) {
        // Unchecked is not unique: a card read would take whichever customer comes first.
        MessageBox::warning(this, QStringLiteral("카드 중복 확인 오류"), e.message());
    }
    ui->edtCardNo->setFocus();
    return true;
}

// The checks run from the cheap ones to the database: card completion, the text of each edit, the
// name, the duplicate card, then the post. Any failure returns with the form still open and the
// save button still enabled, so the operator can correct the entry and try again.
void TFrmCustomInfo::btnokClick()
{
    // A shortcut or a click need not take the focus away from the field, so no FocusOut may have
    // come yet. Without this call the number could be checked and posted incomplete.
    if (ui->edtCardNo->hasFocus())
        edtCardNoExit();
    for (DbEdit *edit : findChildren<DbEdit *>())
        if (!edit->checkText())
            return;
    if (ui->edtCustName->text().trimmed().isEmpty()) {
        MessageBox::error(this, QStringLiteral("오류"), QStringLiteral("성명은 반드시 입력해야합니다."));
        return;
    }
    if (cardTakenByAnother())
        return;
    try {
        m_customer.post();
    } catch (const data::CardNumberTaken &e) {
        // Another counter saved the number a moment ago.
        MessageBox::error(this, QStringLiteral("카드번호 입력 오류"), e.message());
        ui->edtCardNo->setFocus();
        return;
    } catch (const AppError &e) {
        MessageBox::error(this, QStringLiteral("오류 메세지"), e.message());
        return;
    }
    // With the row posted nothing is unsaved, and the button has to say so.
    ui->btnok->setEnabled(false);
    accept();
}

void TFrmCustomInfo::btnCancelClick()
{
    // Closing a visible QDialog ends in reject() and so in done(), where the question about
    // unsaved work is asked and the edit cancelled.
    close();
}

// The common exit for saving, cancelling, Escape and the window's close button. Returning before
// QDialog::done() keeps the dialog open. When it is not accepted, the dataset is taken out of edit
// or insert mode, so the caller does not get it back with a pending row.
void TFrmCustomInfo::done(int result)
{
    if (result != Accepted) {
        if (ui->btnok->isEnabled()
            && !MessageBox::confirm(this, QStringLiteral("종료 확인"),
                                    QStringLiteral("저장하지 않은 고객정보가 있습니다.\r\n그냥 종료 할까요?")))
            return;
        if (editing())
            m_customer.cancel();
    }
    QDialog::done(result);
}

void TFrmCustomInfo::btnNewCardNoClick()
{
    if (!ui->edtCardNo->text().isEmpty()
        && !MessageBox::confirm(this, QStringLiteral("카드번호 만들기 확인"),
                                QStringLiteral("이미 카드번호가 존재합니다.\r\n새로 만들겠습니까?")))
        return;
    const qint64 serial = m_dm.NewCardNo();
    if (serial == 0 || !editing())
        return; // the data module has told why; a number made of zeros would be nobody's card
    m_customer.setValue(customers::col::kCardNo, newCardNumber(serial, m_cardNoLength));
    // setValue() is a change made by code, which watchChanges() does not report, so the flag and
    // the save button are set by hand. Without the flag, an existing customer's new number would
    // skip the duplicate check.
    isCardChanged = true;
    ui->btnok->setEnabled(true);
}

void TFrmCustomInfo::btnBarcodeClick()
{
    if (ui->edtCardNo->text().isEmpty()) {
        MessageBox::error(this, QStringLiteral("알림"), QStringLiteral("카드번호가 없습니다."));
        return;
    }
    emit barcodeRequested(ui->edtCardNo->text());
}

void TFrmCustomInfo::btnZipFindHomeClick()
{
    emit zipCodeLookupRequested();
}

void TFrmCustomInfo::setHomeAddress(const QString &zipCode, const QString &line1, const QString &line2)
{
    if (!editing())
        return;
    m_customer.setValue(QStringLiteral("HOMEZIPCODE"), zipCode);
    m_customer.setValue(QStringLiteral("HOMEJUSO1"), line1);
    m_customer.setValue(QStringLiteral("HOMEJUSO2"), line2);
    ui->btnok->setEnabled(true);
    ui->DBEdit5->setFocus();
    // Puts the cursor behind the second address line without selecting it, so the operator can go
    // on typing there and not overwrite the text.
    ui->DBEdit5->end(false);
}

// Watches the line edits and the data-bound combo boxes. Enter moves to the next control and is
// consumed, which keeps it from pressing the dialog's default button; Up and Down move between
// plain edits. Moving on from the card number sends its FocusOut through this same filter, so the
// number is completed on the way.
bool TFrmCustomInfo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->edtCardNo && event->type() == QEvent::FocusOut)
        edtCardNoExit();
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        focusNextChild();
        return true;
    }
    // Combo boxes keep their arrows for choosing items.
    const bool plainEdit = qobject_cast<QLineEdit *>(watched) && !qobject_cast<QComboBox *>(watched->parent());
    if (plainEdit && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        if (key == Qt::Key_Up)
            focusPreviousChild();
        else
            focusNextChild();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
