#include "TFrmFindZipcode.h"

#include "AppTitle.h"
#include "FrequentAddresses.h"
#include "IniFile.h"
#include "InstallSettings.h"
#include "MessageBox.h"
#include "TFormSize.h"
#include "ui_TFrmFindZipcode.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>

using core::AppError;
using core::AppPaths;
using core::appTitle;
using core::IniFile;
using core::InstallSettings;
using core::installSettings;

namespace {

enum Page { SearchPage = 0, FrequentPage = 1 };

const QString kLayoutKey = QStringLiteral("Header");

} // namespace

TFrmFindZipcode::TFrmFindZipcode(fb::Attachment &database, const AppPaths &paths, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TFrmFindZipcode>())
    , m_paths(paths)
    , trFJuso(database)
    , dtFJuso(trFJuso)
    , m_fjusoModel(dtFJuso)
{
    ui->setupUi(this);
    dtFJuso.setObjectName(QStringLiteral("dtFJuso"));
    customers::addresses::setUp(dtFJuso);
    namespace col = customers::addresses::col;
    m_fjusoModel.setColumns({{col::kNum, QStringLiteral("일련번호")},
                             {col::kZipCode, QStringLiteral("우편번호")},
                             {col::kLine1, QStringLiteral("주소1")},
                             {col::kLine2, QStringLiteral("주소2")}});
    ui->DBGrid->setModel(&m_results);
    ui->DBGrid->addAction(ui->actSaveLayout);
    ui->DBGrid->installEventFilter(this);

    connect(ui->btnFind, &QPushButton::clicked, this, &TFrmFindZipcode::btnFindClick);
    connect(ui->edtFindText, &QLineEdit::returnPressed, this, &TFrmFindZipcode::btnFindClick);
    connect(ui->btnNext, &QPushButton::clicked, this, &TFrmFindZipcode::btnNextClick);
    connect(ui->btnAddFJuso, &QPushButton::clicked, this, &TFrmFindZipcode::btnAddFJusoClick);
    connect(ui->btnFAOpen, &QPushButton::clicked, this, &TFrmFindZipcode::btnFAOpenClick);
    connect(ui->PgMenu, &QTabWidget::currentChanged, this, &TFrmFindZipcode::PgMenuChange);
    connect(ui->DBGrid, &QTableView::doubleClicked, this, &TFrmFindZipcode::DBGridDblClick);
    connect(ui->actSaveLayout, &QAction::triggered, this, &TFrmFindZipcode::saveLayout);
    connect(&m_client, &PostalClient::finished, this, &TFrmFindZipcode::pageAnswered);
    connect(&m_client, &PostalClient::failed, this, &TFrmFindZipcode::pageFailed);

    m_formSize = new TFormSize(this);
}

TFrmFindZipcode::~TFrmFindZipcode()
{
    dtFJuso.close();
    if (trFJuso.active())
        trFJuso.rollback();
}

void TFrmFindZipcode::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFrmFindZipcode::FormShow()
{
    ui->PgMenu->setCurrentIndex(SearchPage);
    restoreLayout();
    ui->edtFindText->setFocus();
}

void TFrmFindZipcode::done(int result)
{
    // An answer after closing would have no window to go to.
    m_client.cancel();
    requestEnded();
    saveLayout();
    if (isVisible())
        m_formSize->SaveFormSettings();
    QDialog::done(result);
}

int TFrmFindZipcode::currentPage() const
{
    return m_shownPage;
}

void TFrmFindZipcode::btnFindClick()
{
    if (m_client.isBusy())
        return;
    m_searchText = ui->edtFindText->text();
    m_results.clear();
    if (m_shownPage != SearchPage)
        ui->PgMenu->setCurrentIndex(SearchPage);
    requestPage(1);
}

void TFrmFindZipcode::btnNextClick()
{
    if (!m_client.isBusy())
        requestPage(fcurrentpage + 1);
}

void TFrmFindZipcode::requestPage(int page)
{
    ui->ErrLog->clear();
    ftotalCount = ftotalpage = fcurrentpage = 0;
    ui->pnLog->hide();
    if (m_searchText.trimmed().isEmpty()) {
        MessageBox::error(this, QStringLiteral("검색어 미입력"),
                          QStringLiteral("도로명 + 건물번호, 읍면동 +지번를 입력하세요."));
        requestEnded();
        return;
    }
    const InstallSettings &settings = installSettings();
    if (m_client.get(settings.postalServiceHost,
                     postal::requestTarget(settings.postalServiceKey, page, m_searchText))) {
        ui->btnFind->setEnabled(false);
        ui->btnNext->setEnabled(false);
    }
}

void TFrmFindZipcode::pageAnswered(const QByteArray &body)
{
    postal::Page page;
    try {
        page = postal::readAnswer(body);
    } catch (const postal::AnswerError &e) {
        pageFailed(e.message());
        return;
    }
    if (page.refused) {
        ui->pnLog->show();
        ui->ErrLog->appendPlainText(page.serviceMessage);
        requestEnded();
        return;
    }
    ftotalCount = page.totalCount;
    ftotalpage = page.totalPages;
    fcurrentpage = page.currentPage;
    ui->dspCount->setText(QStringLiteral("검색 : %1 건").arg(ftotalCount));
    ui->dspPage->setText(QStringLiteral("%1 / %2 페이지").arg(fcurrentpage).arg(ftotalpage));
    const int firstNew = m_results.rowCount();
    m_results.append(page.rows);
    requestEnded();
    if (m_shownPage != SearchPage)
        return;
    restoreLayout();
    ui->btnAddFJuso->setEnabled(m_results.rowCount() > 0);
    if (firstNew < m_results.rowCount())
        ui->DBGrid->setCurrentIndex(m_results.index(firstNew, 0));
    ui->DBGrid->setFocus();
}

void TFrmFindZipcode::pageFailed(const QString &message)
{
    MessageBox::error(this, appTitle(), message);
    requestEnded();
}

void TFrmFindZipcode::requestEnded()
{
    ui->btnFind->setEnabled(true);
    ui->btnNext->setEnabled(fcurrentpage < ftotalpage);
}

void TFrmFindZipcode::btnAddFJusoClick()
{
    const int row = currentRow();
    if (m_shownPage != SearchPage || row < 0 || row >= m_results.rowCount())
        return;
    const postal::Address &address = m_results.row(row);
    const postal::Lines lines = postal::splitAddress(address.roadAddress);
    if (!MessageBox::guarded(
            this, [&] { customers::addresses::add(trFJuso.attachment(), address.zipCode, lines.line1, lines.line2); }))
        return;
    MessageBox::information(this, QStringLiteral("알림"), QStringLiteral("등록되었습니다"));
}

void TFrmFindZipcode::btnFAOpenClick()
{
    if (m_shownPage == FrequentPage)
        showFrequentAddresses();
    else
        ui->PgMenu->setCurrentIndex(FrequentPage);
}

void TFrmFindZipcode::PgMenuChange(int page)
{
    if (page == m_shownPage)
        return;
    saveLayout();
    if (page == FrequentPage)
        showFrequentAddresses();
    else
        showSearchResults();
}

void TFrmFindZipcode::showSearchResults()
{
    dtFJuso.close();
    QItemSelectionModel *old = ui->DBGrid->selectionModel();
    ui->DBGrid->setModel(&m_results);
    delete old;
    m_shownPage = SearchPage;
    restoreLayout();
    ui->btnAddFJuso->setEnabled(m_results.rowCount() > 0);
    if (m_results.rowCount() > 0)
        ui->DBGrid->setCurrentIndex(m_results.index(0, 0));
}

void TFrmFindZipcode::showFrequentAddresses()
{
    ui->btnAddFJuso->setEnabled(false);
    if (m_shownPage != FrequentPage) {
        QItemSelectionModel *old = ui->DBGrid->selectionModel();
        ui->DBGrid->setModel(&m_fjusoModel);
        delete old;
        m_shownPage = FrequentPage;
    }
    dtFJuso.close();
    if (trFJuso.active())
        trFJuso.rollback();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        dtFJuso.open();
    } catch (const AppError &e) {
        QApplication::restoreOverrideCursor();
        MessageBox::error(this, QStringLiteral("오류 메세지"), e.message());
        return;
    }
    QApplication::restoreOverrideCursor();
    restoreLayout();
    if (!dtFJuso.isEmpty()) {
        ui->DBGrid->setCurrentIndex(m_fjusoModel.index(0, 0));
        ui->DBGrid->setFocus();
    }
}

bool TFrmFindZipcode::shownHasRows() const
{
    if (m_shownPage == FrequentPage)
        return dtFJuso.isOpen() && !dtFJuso.isEmpty();
    return m_results.rowCount() > 0;
}

int TFrmFindZipcode::currentRow() const
{
    return ui->DBGrid->currentIndex().row();
}

void TFrmFindZipcode::DBGridDblClick()
{
    if (shownHasRows() && currentRow() >= 0)
        accept();
}

TFrmFindZipcode::PickedAddress TFrmFindZipcode::pickedAddress() const
{
    const int row = currentRow();
    if (row < 0 || !shownHasRows())
        return {};
    if (m_shownPage == FrequentPage) {
        auto text = [&](const QString &field) { return dtFJuso.value(row, dtFJuso.fieldIndex(field)).toString(); };
        namespace col = customers::addresses::col;
        return {text(col::kZipCode), text(col::kLine1), text(col::kLine2)};
    }
    const postal::Address &address = m_results.row(row);
    const postal::Lines lines = postal::splitAddress(address.roadAddress);
    return {address.zipCode, lines.line1, lines.line2};
}

bool TFrmFindZipcode::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->DBGrid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            DBGridDblClick();
            return true;
        }
        if (key == Qt::Key_Escape) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

QString TFrmFindZipcode::layoutSection() const
{
    return m_shownPage == FrequentPage ? QStringLiteral("FINDZIPFAJ") : QStringLiteral("FINDZIPGOVD");
}

void TFrmFindZipcode::saveLayout()
{
    IniFile ini(m_paths.iniFileName());
    ini.writeString(layoutSection(), kLayoutKey,
                    QString::fromLatin1(ui->DBGrid->horizontalHeader()->saveState().toBase64()));
}

void TFrmFindZipcode::restoreLayout()
{
    const QString stored = IniFile(m_paths.iniFileName()).readString(layoutSection(), kLayoutKey);
    QHeaderView *titles = ui->DBGrid->horizontalHeader();
    if (!stored.isEmpty() && titles->restoreState(QByteArray::fromBase64(stored.toLatin1())))
        return;
    // Until the operator sets them: widths in characters, the last column taking the rest.
    const QList<int> widths = m_shownPage == FrequentPage ? QList<int> {9, 9, 40} : QList<int> {9, 44};
    const int charWidth = ui->DBGrid->fontMetrics().averageCharWidth();
    for (int i = 0; i < widths.size(); ++i)
        titles->resizeSection(i, widths[i] * charWidth + 8);
}
