#pragma once

#include <QDialog>
#include <memory>

namespace data {
class Dataset;
}

namespace Ui {
class TFrmJusoInput;
}

// "자주 사용하는 주소 [등록/수정]": zip code and the two address lines of the current row of the
// frequent-address list, which is being inserted or edited. "저장" posts the row, "취소" (or closing)
// cancels it.
class TFrmJusoInput : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmJusoInput(data::Dataset &dataset, QWidget *parent = nullptr);
    ~TFrmJusoInput() override;

    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<Ui::TFrmJusoInput> ui;
    data::Dataset &m_dataset;
};
