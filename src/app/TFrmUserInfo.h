#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TFrmUserInfo;
}
namespace fb {
class Transaction;
}
namespace core {
class AppPaths;
}
namespace data {
class Dataset;
}
class TDm;

// "사업자 정보": the store's one business record (TB_USERINFO, NUM 1) and the receipt logo.
class TFrmUserInfo : public QDialog
{
    Q_OBJECT

public:
    TFrmUserInfo(TDm &dm, const core::AppPaths &paths, QWidget *parent = nullptr);
    ~TFrmUserInfo() override;

    data::Dataset &dtUserInfo() { return *m_dataset; }
    // Asks for the picture file; tests replace it.
    std::function<QString()> chooseLogoFile;

public slots:
    void btnOkClick();
    void btnCancelClick();
    void btnLogoClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();

    std::unique_ptr<Ui::TFrmUserInfo> ui;
    TDm &m_dm;
    const core::AppPaths &m_paths;
    std::unique_ptr<fb::Transaction> TrUserInfo;
    std::unique_ptr<data::Dataset> m_dataset;
};
