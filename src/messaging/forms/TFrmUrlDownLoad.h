#pragma once

#include "AppPaths.h"
#include "FileDownload.h"

#include <QDialog>
#include <QPointer>
#include <memory>

namespace Ui {
class TFrmUrlDownLoad;
}

// Fetches one file of the maker's download server into the program folder. Ends with OK only when the
// file was written.
class TFrmUrlDownLoad : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmUrlDownLoad(const core::AppPaths &paths, QWidget *parent = nullptr);
    ~TFrmUrlDownLoad() override;

    QUrl wwwURL;
    QString TargetFileName; // in the program folder

    void setExplain(const QString &text);
    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }

public slots:
    void btnDownloadClick();
    void btnCloseClick();
    void done(int result) override;

private:
    void IdHTTPWork(qint64 received, qint64 total);
    void downloadFinished(messaging::FileDownload::Outcome outcome);

    std::unique_ptr<Ui::TFrmUrlDownLoad> ui;
    core::AppPaths m_paths;
    std::chrono::milliseconds m_timeout = messaging::https::kDefaultTimeout;
    QPointer<messaging::FileDownload> m_download;
};

// The maker's companion files, fetched from the download server on request.
enum class Companion { Sender, Utility, Help };

// Shows the download window for a companion file; true when the file was written.
bool downloadCompanion(Companion which, const core::AppPaths &paths, QWidget *parent);
