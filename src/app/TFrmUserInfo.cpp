/*
 * Edits the store's single business record through data-bound fields and sets the receipt logo.
 * FormCreate opens the record in a transaction of the dialog's own and ties each field to a
 * column; btnOkClick posts the edit, and the destructor drops whatever was left unposted. The logo
 * takes a separate path: btnLogoClick writes its file at once, outside the transaction, so
 * cancelling the dialog does not bring the old logo back.
 */
#include "TFrmUserInfo.h"

#include "AppPaths.h"
#include "Dataset.h"
#include "DbEdit.h"
#include "MessageBox.h"
#include "StoreRecord.h"
#include "TDm.h"
#include "ui_TFrmUserInfo.h"

#include <QFileDialog>
#include <QKeyEvent>

using core::AppError;
using core::AppPaths;
using data::Dataset;

TFrmUserInfo::TFrmUserInfo(TDm &dm, const AppPaths &paths, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TFrmUserInfo>())
    , m_dm(dm)
    , m_paths(paths)
{
    ui->setupUi(this);
    // btnLogoClick calls this afresh at each click, so a replacement assigned after construction
    // takes effect.
    chooseLogoFile = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("이미지 지정"), {},
                                            QStringLiteral("JPEG Image File (*.jpg *.jpeg)"));
    };
    connect(ui->btnOk, &QPushButton::clicked, this, &TFrmUserInfo::btnOkClick);
    connect(ui->btnCancel, &QPushButton::clicked, this, &TFrmUserInfo::btnCancelClick);
    connect(ui->btnLogo, &QPushButton::clicked, this, &TFrmUserInfo::btnLogoClick);
    FormCreate();
}

TFrmUserInfo::~TFrmUserInfo()
{
    // FormDestroy: an edit not taken with "적용" is dropped.
    if (m_dataset)
        m_dataset->cancel();
    // The dataset works on this transaction, so its edit is cancelled first; only a transaction
    // still active is rolled back.
    if (TrUserInfo && TrUserInfo->active())
        TrUserInfo->rollback();
}

void TFrmUserInfo::FormCreate()
{
    if (!m_dm.connected())
        m_dm.ConnectDatabase();
    // The transaction must exist before the dataset, which keeps working on it.
    TrUserInfo = std::make_unique<fb::Transaction>(m_dm.Database());
    m_dataset = std::make_unique<Dataset>(*TrUserInfo);
    namespace col = sales::store::col;
    const std::pair<DbEdit *, QString> bindings[]
        = {{ui->DBEdit1, col::kSangho},   {ui->DBEdit2, col::kSaNo},     {ui->DBEdit3, col::kCeoName},
           {ui->DBEdit4, col::kUptae},    {ui->DBEdit5, col::kJongmok},  {ui->DBEdit6, col::kZipCode},
           {ui->DBEdit7, col::kJuso1},    {ui->DBEdit8, col::kJuso2},    {ui->DBEdit9, col::kTel},
           {ui->DBEdit11, col::kDdd},     {ui->DBEdit10, col::kNotice}};
    MessageBox::guarded(this, [&] { sales::store::openForEditing(*m_dataset); });
    for (const auto &[edit, field] : bindings) {
        edit->bind(*m_dataset, field);
        edit->installEventFilter(this);
    }
    // Both Tab and Enter follow this order, since eventFilter moves by the focus chain: field 9,
    // then 11, then 10.
    setTabOrder(ui->DBEdit9, ui->DBEdit11);
    setTabOrder(ui->DBEdit11, ui->DBEdit10);
}

bool TFrmUserInfo::eventFilter(QObject *watched, QEvent *event)
{
    // DBEdit1KeyPress: Enter moves to the next field.
    if (event->type() == QEvent::KeyPress && qobject_cast<DbEdit *>(watched)) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            // Swallowed, because Enter passed on could press the dialog's default button and close
            // the form half filled.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmUserInfo::btnOkClick()
{
    // With no edit under way there is nothing to post, and the dialog just closes.
    const auto state = m_dataset->state();
    if (state == Dataset::State::Edit || state == Dataset::State::Insert) {
        try {
            m_dataset->post();
        } catch (const AppError &e) {
            // The row stays in edit mode with what was typed.
            MessageBox::error(this, QStringLiteral("오류 메세지"), e.message());
            return;
        }
    }
    accept();
}

void TFrmUserInfo::btnCancelClick()
{
    reject();
}

void TFrmUserInfo::btnLogoClick()
{
    // An empty name means the file dialog was dismissed; the present logo stays.
    const QString picture = chooseLogoFile();
    if (picture.isEmpty())
        return;
    if (!sales::store::writeLogo(picture, m_paths.inProgramDir(sales::store::kLogoFile))) {
        MessageBox::error(this, QStringLiteral("오류"),
                          QStringLiteral("\"%1\" 그림을 읽을 수 없거나 로고를 저장할 수 없습니다.").arg(picture));
        return;
    }
    MessageBox::information(this, QStringLiteral("알림"), QStringLiteral("지정되었습니다."));
}
