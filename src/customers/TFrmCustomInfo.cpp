#include "TFrmCustomInfo.h"

#include "BirthDates.h"
#include "CardNumbers.h"
#include "DbControls.h"
#include "FocusSearchEvent.h"
#include "MessageBox.h"
#include "RunRecords.h"
#include "TDm.h"
#include "TPhoneDBEdit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

template <typename W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QPushButton *sideButton(const QString &text, const char *name, const QString &hint, QWidget *parent)
{
    auto *b = named(new QPushButton(text, parent), name);
    b->setToolTip(hint);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    return b;
}

} // namespace

TFrmCustomInfo::TFrmCustomInfo(TDm &dm, int cardNoLength, QObject *mainWindow, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_customer(dm.dtCustomer())
    , m_cardNoLength(cardNoLength)
    , m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("FrmCustomInfo"));
    setWindowTitle(QStringLiteral("고객정보"));
    buildControls();
    setTabOrder();
    watchChanges();
    FormCreate();
}

TFrmCustomInfo::~TFrmCustomInfo()
{
    // Sent from the destructor and not from done, so it goes out once per form however the form
    // was closed.
    requestFocusSearch(m_mainWindow, 1);
}

void TFrmCustomInfo::buildControls()
{
    Dataset &ds = m_customer;
    auto *form = new QGridLayout;
    int row = 0;
    auto label = [this](const char *text) { return new QLabel(QString::fromUtf8(text), this); };
    auto edit = [this, &ds](const char *field, const char *name) {
        return named(new DbEdit(ds, QLatin1String(field), this), name);
    };
    auto refuse = [this, &ds](const char *field, const char *name) {
        auto *box = named(new DbCheckBox(ds, QLatin1String(field), QStringLiteral("수신 거부"), this), name);
        box->setFocusPolicy(Qt::ClickFocus); // skipped by Tab
        return box;
    };
    auto line = [](std::initializer_list<QWidget *> widgets, int stretchAt = 0) {
        auto *l = new QHBoxLayout;
        int i = 0;
        for (QWidget *w : widgets)
            l->addWidget(w, i++ == stretchAt ? 1 : 0);
        return l;
    };

    GrComboBox = named(
        new DbComboBox(ds, QStringLiteral("GROUPNAME"),
                       {QStringLiteral("실버"), QStringLiteral("골드"), QStringLiteral("VIP"), QStringLiteral("VVIP")},
                       true, this),
        "GrComboBox");
    GrComboBox->setMinimumContentsLength(6);
    form->addWidget(label("그룹선택"), row, 0);
    form->addLayout(line({GrComboBox, new QWidget(this)}, 1), row++, 1);

    edtCustName = edit("CUSTNAME", "edtCustName");
    form->addWidget(label("고객성명"), row, 0);
    form->addWidget(edtCustName, row++, 1);

    PhoneDBEdit1 = named(new TPhoneDBEdit(ds, QStringLiteral("HOMETEL"), this), "PhoneDBEdit1");
    form->addWidget(label("자택전화"), row, 0);
    form->addWidget(PhoneDBEdit1, row++, 1);

    edtHp = named(new TPhoneDBEdit(ds, QStringLiteral("HP"), this), "edtHp");
    form->addWidget(label("이동전화"), row, 0);
    form->addLayout(line({edtHp, refuse("DMSMS", "DBCheckBox2")}), row++, 1);

    form->addWidget(label("전자우편"), row, 0);
    form->addLayout(line({edit("EMAIL", "DBEdit15"), refuse("DMEMAIL", "DBCheckBox1")}), row++, 1);

    auto *btnZipFindHome = sideButton(QStringLiteral("검색"), "btnZipFindHome",
                                      QStringLiteral("전체 우편번호에서 검색 자택  입력"), this);
    auto *zip = edit("HOMEZIPCODE", "DBEdit3");
    form->addWidget(label("자택주소"), row, 0);
    form->addLayout(line({zip, btnZipFindHome, new QWidget(this), refuse("DMPOST", "DBCheckBox3")}, 2), row++, 1);
    form->addWidget(edit("HOMEJUSO1", "DBEdit4"), row++, 1);
    form->addWidget(edit("HOMEJUSO2", "DBEdit5"), row++, 1);

    DBBirthDay = named(new DbDateEdit(ds, QStringLiteral("BIRTHDAY"), this), "DBBirthDay");
    DBBirthdaySL
        = named(new DbComboBox(ds, QStringLiteral("BSL"), {QStringLiteral("양"), QStringLiteral("음")}, false, this),
                "DBBirthdaySL");
    auto *thisYear = edit("YBIRTHDAY", "DBEdit6");
    thisYear->setFocusPolicy(Qt::ClickFocus); // skipped by Tab
    thisYear->setToolTip(QStringLiteral("금년생일"));
    form->addWidget(label("생년월일"), row, 0);
    form->addLayout(line({DBBirthDay, DBBirthdaySL, thisYear}, 3), row++, 1);

    form->addWidget(label("성별"), row, 0);
    form->addLayout(
        line({named(new DbComboBox(ds, QStringLiteral("FM"), {QStringLiteral("남"), QStringLiteral("여")}, false, this),
                    "DBComboBox1"),
              new QWidget(this)},
             1),
        row++, 1);

    edtCardNo = edit("CARDNO", "edtCardNo");
    auto *btnNewCardNo = sideButton(QStringLiteral("카드번호 만들기"), "btnNewCardNo",
                                    QStringLiteral("카드번호 자동으로 만들기 "), this);
    auto *btnBarcode = sideButton(QStringLiteral(".."), "btnBarcode", QString(), this);
    btnBarcode->setFixedWidth(btnBarcode->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 16);
    form->addWidget(label("카드"), row, 0);
    form->addLayout(line({edtCardNo, btnNewCardNo, btnBarcode}), row++, 1);

    form->addWidget(label("차번"), row, 0);
    form->addWidget(edit("CARNUMBER", "DBEdit2"), row++, 1);
    form->setRowStretch(row, 1);

    // The running totals: kept by the ledger, corrected here by the master only.
    tsTrade = named(new QWidget(this), "tsTrade");
    auto *totals = new QGridLayout(tsTrade);
    const char *const trade[][3] = {{"TOTAMOUNT", "매출합계", "DBEdit17"},  {"MISUPAY", "미수금액", "DBEdit18"},
                                    {"BONUSPOINT", "적립잔액", "DBEdit19"}, {"ISSUEDCNT", "발급횟수", "DBEdit20"},
                                    {"ORDCNT", "구매횟수", "DBEdit21"},     {"REGDATE", "등록일", "DBEdit22"},
                                    {"LASTORDER", "최종구매", "DBEdit23"}};
    for (int i = 0; i < 7; ++i) {
        auto *e = named(new DbEdit(ds, QLatin1String(trade[i][0]), tsTrade), trade[i][2]);
        if (i < 5)
            e->setAlignment(Qt::AlignRight);
        totals->addWidget(new QLabel(QString::fromUtf8(trade[i][1]), tsTrade), i, 0);
        totals->addWidget(e, i, 1);
    }
    totals->setRowStretch(7, 1);
    PageControl = named(new QTabWidget(this), "PageControl");
    PageControl->addTab(tsTrade, QStringLiteral("거래정보"));

    auto *right = new QVBoxLayout;
    right->addWidget(label("메모"));
    auto *memo = named(new DbMemo(ds, QStringLiteral("MEMO1"), this), "DBMemo1");
    right->addWidget(memo, 1);
    right->addWidget(PageControl, 1);

    auto *columns = new QHBoxLayout;
    columns->addLayout(form, 3);
    columns->addLayout(right, 2);

    btnok = named(new QPushButton(QStringLiteral("저장"), this), "btnok");
    btnCancel = named(new QPushButton(QStringLiteral("닫기"), this), "btnCancel");
    for (QPushButton *b : {btnok, btnCancel})
        b->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnok);
    buttons->addWidget(btnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(buttons);
    resize(760, 520);

    connect(btnok, &QPushButton::clicked, this, &TFrmCustomInfo::btnokClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFrmCustomInfo::btnCancelClick);
    connect(btnNewCardNo, &QPushButton::clicked, this, &TFrmCustomInfo::btnNewCardNoClick);
    connect(btnBarcode, &QPushButton::clicked, this, &TFrmCustomInfo::btnBarcodeClick);
    connect(btnZipFindHome, &QPushButton::clicked, this, &TFrmCustomInfo::btnZipFindHomeClick);
}

void TFrmCustomInfo::setTabOrder()
{
    const char *const order[]
        = {"GrComboBox", "edtCustName",  "PhoneDBEdit1", "edtHp",    "DBEdit15",  "DBEdit3", "DBEdit4",  "DBEdit5",
           "DBBirthDay", "DBBirthdaySL", "DBComboBox1",  "DBMemo1",  "edtCardNo", "DBEdit2", "DBEdit17", "DBEdit18",
           "DBEdit19",   "DBEdit20",     "DBEdit21",     "DBEdit22", "DBEdit23",  "btnok",   "btnCancel"};
    QWidget *previous = nullptr;
    for (const char *name : order) {
        auto *w = findChild<QWidget *>(QLatin1String(name));
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

void TFrmCustomInfo::watchChanges()
{
    // Every change the operator makes counts: typed, pasted, cut, chosen or clicked. Changes made by
    // code (showing a row, fields set by a handler) do not.
    for (auto *e : findChildren<QLineEdit *>()) {
        auto *combo = qobject_cast<QComboBox *>(e->parent());
        QWidget *control = combo ? static_cast<QWidget *>(combo) : e;
        connect(e, &QLineEdit::textEdited, this, [this, control] { GrComboBoxChange(control); });
        e->installEventFilter(this);
    }
    for (auto *c : findChildren<DbComboBox *>()) {
        connect(c, &QComboBox::activated, this, [this, c] { GrComboBoxChange(c); });
        c->installEventFilter(this);
    }
    for (auto *box : findChildren<DbCheckBox *>())
        connect(box, &QCheckBox::clicked, this, [this, box] { GrComboBoxChange(box); });
    auto *memo = findChild<DbMemo *>(QStringLiteral("DBMemo1"));
    connect(memo, &QPlainTextEdit::textChanged, this, [this, memo] {
        if (memo->hasFocus())
            GrComboBoxChange(memo);
    });
    connect(DBBirthDay, &DbDateEdit::datePicked, this, [this] { GrComboBoxChange(DBBirthDay); });
}

void TFrmCustomInfo::FormCreate()
{
    isCardChanged = false;
    btnok->setEnabled(false);
    tsTrade->setEnabled(logInInfo().FLevel == 1);
}

void TFrmCustomInfo::setSaveEnabled(bool enabled)
{
    btnok->setEnabled(enabled);
}

bool TFrmCustomInfo::editing() const
{
    return m_customer.state() == Dataset::State::Edit || m_customer.state() == Dataset::State::Insert;
}

void TFrmCustomInfo::GrComboBoxChange(QWidget *control)
{
    btnok->setEnabled(true);
    if (control == edtCardNo)
        isCardChanged = true;
    // This year's birthday follows the birth date as it follows the solar/lunar mark.
    if (control == DBBirthDay || control == DBBirthdaySL)
        DBBirthdaySLChange();
}

void TFrmCustomInfo::DBBirthdaySLChange()
{
    if (!editing() || !IsDateText(DBBirthDay->text()))
        return;
    const QString mark = DBBirthdaySL->currentText();
    if (mark == QStringLiteral("양") || mark == QStringLiteral("음")) {
        QString birthday = DBBirthDay->text();
        birthday.remove(QLatin1Char(' '));
        const ThisYearDate day = GetThisYearDate(birthday, mark == QStringLiteral("음"));
        if (day.ok())
            m_customer.setValue(QStringLiteral("YBIRTHDAY"), day.date);
        else
            MessageBox::error(this, QStringLiteral("오류"), day.message);
    }
    btnok->setEnabled(true);
}

void TFrmCustomInfo::edtCardNoExit()
{
    if (!editing())
        return;
    const QString card = completeCardNumber(edtCardNo->text(), m_cardNoLength);
    if (card != m_customer.value(QStringLiteral("CARDNO")).toString())
        m_customer.setValue(QStringLiteral("CARDNO"), card);
}

bool TFrmCustomInfo::cardTakenByAnother()
{
    const QString card = m_customer.value(QStringLiteral("CARDNO")).toString().trimmed();
    // A card number already stored with this customer is not looked at again.
    if (card.isEmpty() || (!isCardChanged && m_customer.state() != Dataset::State::Insert))
        return false;
    try {
        if (!cardHeldByAnother(m_dm.Database(), card, m_customer.value(QStringLiteral("CUSTOMERIDNO"))))
            return false;
        MessageBox::error(this, QStringLiteral("카드번호 입력 오류"),
                          QStringLiteral("입력한 카드 번호가  중복되었습니다.\r\n\r\n확인 후 변경하세요.. "));
    } catch (const AppError &e) {
        // Unchecked is not unique: a card read would take whichever customer comes first.
        MessageBox::warning(this, QStringLiteral("카드 중복 확인 오류"), e.message());
    }
    edtCardNo->setFocus();
    return true;
}

void TFrmCustomInfo::btnokClick()
{
    if (edtCardNo->hasFocus())
        edtCardNoExit();
    if (edtCustName->text().trimmed().isEmpty()) {
        MessageBox::error(this, QStringLiteral("오류"), QStringLiteral("성명은 반드시 입력해야합니다."));
        return;
    }
    if (cardTakenByAnother())
        return;
    try {
        m_customer.post();
    } catch (const AppError &e) {
        MessageBox::error(this, QStringLiteral("오류 메세지"), e.message());
        return;
    }
    btnok->setEnabled(false);
    accept();
}

void TFrmCustomInfo::btnCancelClick()
{
    // For a visible dialog close leads through reject to done, so the question about unsaved data
    // is asked there for this button, Esc and the window's close box alike.
    close();
}

void TFrmCustomInfo::done(int result)
{
    if (result != Accepted) {
        if (btnok->isEnabled()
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
    if (!edtCardNo->text().isEmpty()
        && !MessageBox::confirm(this, QStringLiteral("카드번호 만들기 확인"),
                                QStringLiteral("이미 카드번호가 존재합니다.\r\n새로 만들겠습니까?")))
        return;
    const qint64 serial = m_dm.NewCardNo();
    if (serial == 0 || !editing())
        return; // the data module has told why; a number made of zeros would be nobody's card
    m_customer.setValue(QStringLiteral("CARDNO"), newCardNumber(serial, m_cardNoLength));
    isCardChanged = true;
    btnok->setEnabled(true);
}

void TFrmCustomInfo::btnBarcodeClick()
{
    if (edtCardNo->text().isEmpty()) {
        MessageBox::error(this, QStringLiteral("알림"), QStringLiteral("카드번호가 없습니다."));
        return;
    }
    emit barcodeRequested(edtCardNo->text());
}

void TFrmCustomInfo::btnZipFindHomeClick()
{
    // The form opens no lookup itself; setHomeAddress is the way for a found address to come in.
    emit zipCodeLookupRequested();
}

void TFrmCustomInfo::setHomeAddress(const QString &zipCode, const QString &line1, const QString &line2)
{
    if (!editing())
        return;
    m_customer.setValue(QStringLiteral("HOMEZIPCODE"), zipCode);
    m_customer.setValue(QStringLiteral("HOMEJUSO1"), line1);
    m_customer.setValue(QStringLiteral("HOMEJUSO2"), line2);
    btnok->setEnabled(true);
    auto *juso2 = findChild<DbEdit *>(QStringLiteral("DBEdit5"));
    juso2->setFocus();
    juso2->end(false);
}

bool TFrmCustomInfo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtCardNo && event->type() == QEvent::FocusOut)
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
