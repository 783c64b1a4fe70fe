#include "TFrmUserInfo.h"

#include "AppPaths.h"
#include "Dataset.h"
#include "DbEdit.h"
#include "MessageBox.h"
#include "TDm.h"
#include "ui_TFrmUserInfo.h"

#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QKeyEvent>

using core::AppError;
using core::AppPaths;
using data::Dataset;

bool writeLogo(const QString &pictureFile, const QString &logoFile)
{
    QImage picture;
    if (!picture.load(pictureFile))
        return false;
    const QImage logo = picture.scaled(800, 150, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                            .convertToFormat(QImage::Format_RGB888);
    QDir().mkpath(QFileInfo(logoFile).path());
    return logo.save(logoFile, "BMP");
}

namespace {

const QStringList kColumns
    = {"NUM", "SANGHO", "SANO", "CEONAME", "UPTAE", "JONGMOK", "ZIPCODE", "JUSO1", "JUSO2", "TEL", "DDD", "NOTICE"};

} // namespace

TFrmUserInfo::TFrmUserInfo(TDm &dm, const AppPaths &paths, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TFrmUserInfo>())
    , m_dm(dm)
    , m_paths(paths)
{
    ui->setupUi(this);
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
    if (TrUserInfo && TrUserInfo->active())
        TrUserInfo->rollback();
}

void TFrmUserInfo::FormCreate()
{
    if (!m_dm.connected())
        m_dm.ConnectDatabase();
    TrUserInfo = std::make_unique<fb::Transaction>(m_dm.Database());
    m_dataset = std::make_unique<Dataset>(*TrUserInfo);
    m_dataset->setKey(QStringLiteral("NUM"));
    m_dataset->setTableStatements(QStringLiteral("TB_USERINFO"), kColumns);
    m_dataset->setSelectSql(QStringLiteral("SELECT %1 FROM TB_USERINFO").arg(kColumns.join(QStringLiteral(", "))));
    m_dataset->setRefreshSql(
        QStringLiteral("SELECT %1 FROM TB_USERINFO WHERE NUM = :OLD_NUM").arg(kColumns.join(QStringLiteral(", "))));
    const std::pair<DbEdit *, const char *> bindings[]
        = {{ui->DBEdit1, "SANGHO"},  {ui->DBEdit2, "SANO"},    {ui->DBEdit3, "CEONAME"}, {ui->DBEdit4, "UPTAE"},
           {ui->DBEdit5, "JONGMOK"}, {ui->DBEdit6, "ZIPCODE"}, {ui->DBEdit7, "JUSO1"},   {ui->DBEdit8, "JUSO2"},
           {ui->DBEdit9, "TEL"},     {ui->DBEdit11, "DDD"},    {ui->DBEdit10, "NOTICE"}};
    try {
        m_dataset->open();
        if (m_dataset->isEmpty()) {
            m_dataset->append();
            m_dataset->setValue(QStringLiteral("NUM"), 1);
            m_dataset->post();
        }
        m_dataset->edit();
    } catch (const AppError &e) {
        MessageBox::error(this, QStringLiteral("오류 메세지"), e.message());
    }
    for (const auto &[edit, field] : bindings) {
        edit->bind(*m_dataset, QLatin1String(field));
        edit->installEventFilter(this);
    }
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
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmUserInfo::btnOkClick()
{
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
    const QString picture = chooseLogoFile();
    if (picture.isEmpty())
        return;
    if (!writeLogo(picture, m_paths.inProgramDir(QStringLiteral("image/logo.bmp")))) {
        MessageBox::error(this, QStringLiteral("오류"),
                          QStringLiteral("\"%1\" 그림을 읽을 수 없거나 로고를 저장할 수 없습니다.").arg(picture));
        return;
    }
    MessageBox::information(this, QStringLiteral("알림"), QStringLiteral("지정되었습니다."));
}
