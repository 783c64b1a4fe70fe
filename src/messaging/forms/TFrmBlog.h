#pragma once

#include "AppPaths.h"

#include <QWidget>
#include <memory>

namespace Ui {
class TFrmBlog;
}

// The seller's notice page: opened in the system's browser at start, with an address field, a way
// back to the page and the choice not to be shown it for a week. Frees itself when closed.
class TFrmBlog : public QWidget
{
    Q_OBJECT

public:
    explicit TFrmBlog(const core::AppPaths &paths, QWidget *owner = nullptr);
    ~TFrmBlog() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private slots:
    void btnHomeClick();
    void edtUrlKeyPress();

private:
    void FormShow();
    void FormClose();

    std::unique_ptr<Ui::TFrmBlog> ui;
    core::AppPaths m_paths;
    bool m_shown = false;
};

// What the main window does on the focus-search request for the notice: the window, not modal, when
// the computer reports an internet connection (nullptr otherwise).
TFrmBlog *showNoticeWindow(const core::AppPaths &paths, QWidget *owner);
