/*
 * Shows who sells and supports the program, and its change log. The contact lines are filled once,
 * while the dialog is built, from the run's seller record; the log file is read at the first
 * showing. Values from the seller record become escaped links, and clicks on them go to the
 * program's browser call.
 */
#include "TFrmAbout.h"

#include "AppPaths.h"
#include "RunRecords.h"
#include "TextCodec.h"
#include "WebPages.h"
#include "ui_TFrmAbout.h"

#include <QFile>
#include <QMouseEvent>
#include <QUrl>

using core::AppPaths;
using core::salerInfo;
using core::TSalerInfo;
using messaging::openWebPage;

namespace {

// Both parts are escaped because the label reads the result as HTML: an "&" in an address becomes
// "&amp;". An encoded address is plain ASCII, so Latin-1 loses nothing.
QString link(const QUrl &target, const QString &text)
{
    return QStringLiteral("<a href=\"%1\">%2</a>")
        .arg(QString::fromLatin1(target.toEncoded()).toHtmlEscaped(), text.toHtmlEscaped());
}

// Seller values are typed by hand into "SaleInfo.ini": "www.example.com" is a web page, as in the menu.
QUrl webPage(const QString &address)
{
    return QUrl::fromUserInput(address.trimmed());
}

} // namespace

TFrmAbout::TFrmAbout(const AppPaths &paths, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TFrmAbout>())
    , m_paths(paths)
{
    ui->setupUi(this);
    // The picture has no click signal of its own, so eventFilter() watches it.
    ui->Image1->installEventFilter(this);
    FormCreate();
}

TFrmAbout::~TFrmAbout() = default;

void TFrmAbout::FormCreate()
{
    const TSalerInfo &saler = salerInfo();
    const QString name = saler.FSangho.trimmed();
    const QString home = saler.FHomepage.trimmed();
    const QString tel = saler.FTel.trimmed();
    const QString email = saler.FEmail.trimmed();
    const QString blog = saler.FBlogHome.trimmed();
    ui->dspSaler->setText(name);
    // An empty value must give an empty text, not a link around nothing, because showLine below
    // hides a label by its empty text.
    ui->DspSalerUrl->setText(home.isEmpty() ? QString()
                                            : link(webPage(home), QLatin1Char('(') + home + QLatin1Char(')')));
    ui->dspTel->setText(tel);
    ui->dspEmail->setText(email.isEmpty() ? QString() : link(QUrl(QStringLiteral("mailto:") + email), email));
    ui->DspSalerBlog->setText(blog.isEmpty() ? QString() : link(webPage(blog), blog));

    // A line without a value says nothing: it is left out with its caption.
    auto showLine = [](QWidget *caption, bool shown, std::initializer_list<QWidget *> values) {
        // A seller with a home page but no name keeps the caption and the link, while the empty
        // name label is hidden. The cast needs the values passed to be labels.
        caption->setVisible(shown);
        for (QWidget *v : values)
            v->setVisible(shown && !static_cast<QLabel *>(v)->text().isEmpty());
    };
    showLine(ui->lblSaler, !name.isEmpty() || !home.isEmpty(), {ui->dspSaler, ui->DspSalerUrl});
    showLine(ui->lblTel, !tel.isEmpty(), {ui->dspTel});
    showLine(ui->lblEmail, !email.isEmpty(), {ui->dspEmail});
    showLine(ui->lblBlog, !blog.isEmpty(), {ui->DspSalerBlog});

    // Links open as the menu's do: web pages through the program's browser call, mail by its scheme.
    for (QLabel *l : {ui->DspSalerUrl, ui->dspEmail, ui->DspSalerBlog}) {
        l->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        // A label emits linkActivated only while its openExternalLinks is off, so the form has to
        // leave that property off.
        connect(l, &QLabel::linkActivated, this, [](const QString &href) { openWebPage(QUrl(href)); });
    }
}

void TFrmAbout::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog gets a show event at each showing; the flag keeps the log from being read again.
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
        // UTF-8 is tried first because Korean text in the old code page is rarely valid UTF-8 by
        // chance. Pure ASCII reads the same either way.
        ui->dspUpdate->setPlainText(core::codec::isValidUtf8(bytes) ? QString::fromUtf8(bytes)
                                                                    : core::codec::fromCp949(bytes));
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
