/*
 * Fills a dialog with the seller's contact data and the program's change log. The constructor
 * builds the form and copies salerInfo() into the labels. The log is read at the first show;
 * m_shown keeps later show events from reading it again. The event filter on the picture turns a
 * mouse release there into accept().
 */
#include "TFrmAbout.h"

#include "AppPaths.h"
#include "RunRecords.h"
#include "TextCodec.h"
#include "ui_TFrmAbout.h"

#include <QFile>
#include <QMouseEvent>

namespace {

QString link(const QString &target, const QString &text)
{
    // Both strings go in with one arg() call, so a "%2" inside the address is not taken for the
    // place of the text.
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(target.toHtmlEscaped(), text.toHtmlEscaped());
}

} // namespace

TFrmAbout::TFrmAbout(const AppPaths &paths, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TFrmAbout>())
    , m_paths(paths)
{
    ui->setupUi(this);
    ui->Image1->installEventFilter(this);
    FormCreate();
}

// Defined here, where Ui::TFrmAbout is complete; the header only declares it, and unique_ptr needs
// the full type to delete it.
TFrmAbout::~TFrmAbout() = default;

void TFrmAbout::FormCreate()
{
    const TSalerInfo &saler = salerInfo();
    ui->dspSaler->setText(saler.FSangho);
    ui->DspSalerUrl->setText(link(saler.FHomepage, QLatin1Char('(') + saler.FHomepage + QLatin1Char(')')));
    ui->dspTel->setText(saler.FTel);
    ui->dspEmail->setText(link(QStringLiteral("Mailto:") + saler.FEmail, saler.FEmail));
    ui->DspSalerBlog->setText(link(saler.FBlogHome, saler.FBlogHome));
}

void TFrmAbout::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFrmAbout::FormShow()
{
    QFile log(m_paths.inProgramDir(QStringLiteral("kelvopnt.txt")));
    if (log.open(QIODevice::ReadOnly)) {
        // The earlier program's log is in the Korean code page.
        const QByteArray bytes = log.readAll();
        // UTF-8 is tested first, because Korean text in code page 949 hardly ever forms valid
        // UTF-8.
        ui->dspUpdate->setPlainText(codec::isValidUtf8(bytes) ? QString::fromUtf8(bytes) : codec::fromCp949(bytes));
    } else {
        ui->dspUpdate->setPlainText(QStringLiteral("변경 정보를 표시할 수 없습니다."));
    }
}

bool TFrmAbout::eventFilter(QObject *watched, QEvent *event)
{
    // Image1Click: the picture closes the dialog.
    if (watched == ui->Image1 && event->type() == QEvent::MouseButtonRelease) {
        accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
