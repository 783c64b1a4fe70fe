#pragma once

#include <QDialog>
#include <QStringList>
#include <memory>

namespace Ui {
class TFrmMemo;
}

// The memo of one day: "저장" accepts; "취소", Escape and Alt+Enter in the text close without saving.
class TFrmMemo : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmMemo(QWidget *parent = nullptr);
    ~TFrmMemo() override;

    void setLines(const QStringList &lines);
    QStringList lines() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<Ui::TFrmMemo> ui;
};
