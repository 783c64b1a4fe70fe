#pragma once

#include <QDialog>

class Dataset;
class DbEdit;
class QPushButton;

// "자주 사용하는 주소 [등록/수정]": zip code and the two address lines of the current row of the
// frequent-address list, which is being inserted or edited. "저장" posts the row, "취소" (or closing)
// cancels it.
class TFrmJusoInput : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmJusoInput(Dataset &dataset, QWidget *parent = nullptr);

    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Dataset &m_dataset;
    DbEdit *edtZipcode = nullptr;
    DbEdit *edtJuso1 = nullptr;
    DbEdit *edtJuso2 = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnCancel = nullptr;
};
