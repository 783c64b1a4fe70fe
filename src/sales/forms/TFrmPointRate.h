#pragma once

#include <QDialog>

class DbEdit;
class TDm;

// The twelve point rates: percentages per grade and means of payment.
class TFrmPointRate : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmPointRate(TDm &dm, QWidget *parent = nullptr);

public slots:
    void btnOkClick();
    void btnCancelClick();

protected:
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    // The first field whose rate is no percentage of 0 to 100, if any.
    DbEdit *rateOutOfRange() const;

    TDm &m_dm;
    QList<DbEdit *> m_edits;
};
