#pragma once

#include "GradeReview.h"

#include <QDateTime>
#include <QDialog>

#include <memory>

namespace Ui {
class TFrmGradeReview;
}
class GradeProposalModel;
class TDm;

// "등급 조정": every customer whose spending over the rules' period puts them in another grade. The
// operator ticks the changes to make and applies them, all in one transaction.
class TFrmGradeReview : public QDialog
{
    Q_OBJECT

public:
    TFrmGradeReview(TDm &dm, QString operatorName, QWidget *parent = nullptr,
                    const QDateTime &now = QDateTime::currentDateTime());
    ~TFrmGradeReview() override;

    // Whether an apply changed any customer, so the customer list is read again.
    bool changedAny() const { return m_changedAny; }

public slots:
    void btnApplyClick();

private:
    void readProposals();

    std::unique_ptr<Ui::TFrmGradeReview> ui;
    TDm &m_dm;
    QString m_operator;
    QDateTime m_now;
    GradeProposalModel *m_model;
    bool m_changedAny = false;
};
