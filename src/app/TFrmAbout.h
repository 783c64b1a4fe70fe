#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TFrmAbout;
}
namespace core {
class AppPaths;
}

// "프로그램 정보": the seller's contact data and the change log ("kelvopnt.txt" of the program folder).
class TFrmAbout : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmAbout(const core::AppPaths &paths, QWidget *parent = nullptr);
    ~TFrmAbout() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void FormShow();

    std::unique_ptr<Ui::TFrmAbout> ui;
    const core::AppPaths &m_paths;
    bool m_shown = false;
};
