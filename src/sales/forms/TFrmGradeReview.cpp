#include "TFrmGradeReview.h"

#include "MessageBox.h"
#include "ShopRules.h"
#include "TDm.h"
#include "fb/Transaction.h"
#include "ui_TFrmGradeReview.h"

#include <QAbstractTableModel>
#include <QHeaderView>

using sales::GradeProposal;

// The proposals with a tick each; a first review may list every customer, so the rows stay plain data.
class GradeProposalModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setProposals(QList<GradeProposal> proposals)
    {
        beginResetModel();
        m_rows = std::move(proposals);
        m_ticked = QList<bool>(m_rows.size(), true);
        endResetModel();
    }
    void tickAll(bool on)
    {
        m_ticked.fill(on);
        if (!m_rows.isEmpty())
            emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, 0), {Qt::CheckStateRole});
    }
    QList<GradeProposal> ticked() const
    {
        QList<GradeProposal> chosen;
        for (qsizetype i = 0; i < m_rows.size(); ++i)
            if (m_ticked[i])
                chosen << m_rows[i];
        return chosen;
    }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 5; }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        static const QString titles[]
            = {QStringLiteral("고객번호"), QStringLiteral("고객성명"), QStringLiteral("현재 등급"),
               QStringLiteral("구매금액"), QStringLiteral("조정 등급")};
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 5)
            return titles[section];
        return QAbstractTableModel::headerData(section, orientation, role);
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        const GradeProposal &p = m_rows[index.row()];
        if (role == Qt::CheckStateRole && index.column() == 0)
            return m_ticked[index.row()] ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::TextAlignmentRole && (index.column() == 0 || index.column() == 3))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (role != Qt::DisplayRole)
            return {};
        switch (index.column()) {
        case 0:
            return p.custNo;
        case 1:
            return p.name;
        case 2:
            return p.current;
        case 3:
            return p.spending.format(0, true);
        default:
            return p.proposed;
        }
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (!index.isValid() || index.column() != 0 || role != Qt::CheckStateRole)
            return false;
        m_ticked[index.row()] = value.toInt() == Qt::Checked;
        emit dataChanged(index, index, {Qt::CheckStateRole});
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = QAbstractTableModel::flags(index);
        if (index.column() == 0)
            f |= Qt::ItemIsUserCheckable;
        return f;
    }

private:
    QList<GradeProposal> m_rows;
    QList<bool> m_ticked;
};

TFrmGradeReview::TFrmGradeReview(TDm &dm, QString operatorName, QWidget *parent, const QDateTime &now)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TFrmGradeReview>())
    , m_dm(dm)
    , m_operator(std::move(operatorName))
    , m_now(now)
    , m_model(new GradeProposalModel(this))
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("FrmGradeReview"));
    ui->grdGrades->setModel(m_model);
    ui->grdGrades->horizontalHeader()->setStretchLastSection(true);
    ui->grdGrades->verticalHeader()->hide();
    connect(ui->btnSelectAll, &QPushButton::clicked, this, [this] { m_model->tickAll(true); });
    connect(ui->btnSelectNone, &QPushButton::clicked, this, [this] { m_model->tickAll(false); });
    connect(ui->btnApply, &QPushButton::clicked, this, &TFrmGradeReview::btnApplyClick);
    connect(ui->btnClose, &QPushButton::clicked, this, &QDialog::accept);
    if (!m_dm.connected())
        m_dm.ConnectDatabase();
    readProposals();
}

TFrmGradeReview::~TFrmGradeReview() = default;

void TFrmGradeReview::readProposals()
{
    MessageBox::guarded(this, [&] {
        sales::ShopRules rules;
        {
            fb::Transaction tr(m_dm.Database());
            rules = sales::loadShopRules(tr);
        }
        const QDate today = m_now.date();
        m_model->setProposals(sales::proposeGrades(m_dm.Database(), rules, today));
        ui->dspPeriod->setText(
            QStringLiteral("구매 기간 %1 ~ %2 (%3개월), 등급이 바뀔 고객 %4명%5")
                .arg(sales::gradePeriodStart(rules, today).toString(Qt::ISODate), today.toString(Qt::ISODate))
                .arg(rules.gradeMonths)
                .arg(m_model->rowCount())
                .arg(rules.gradesMayGoDown ? QString() : QStringLiteral(" (등급은 내리지 않음)")));
    });
}

void TFrmGradeReview::btnApplyClick()
{
    const QList<GradeProposal> chosen = m_model->ticked();
    if (chosen.isEmpty()) {
        MessageBox::information(this, windowTitle(), QStringLiteral("선택한 고객이 없습니다."));
        return;
    }
    if (!MessageBox::confirm(
            this, windowTitle(),
            QStringLiteral("선택한 고객 %1명의 등급을 바꿉니다.\r\n계속하시겠습니까?").arg(chosen.size())))
        return;
    sales::GradeApplied applied;
    if (!MessageBox::guarded(this, [&] { applied = sales::applyGrades(m_dm.Database(), chosen, m_operator, m_now); }))
        return;
    m_changedAny = m_changedAny || applied.changed > 0;
    QString text = QStringLiteral("고객 %1명의 등급을 바꿨습니다.").arg(applied.changed);
    if (!applied.leftAlone.isEmpty())
        text += QStringLiteral("\r\n다른 계산대에서 그동안 바뀌었거나 처리 중인 고객 %1명은 그대로 두었습니다.")
                    .arg(applied.leftAlone.size());
    MessageBox::information(this, windowTitle(), text);
    readProposals();
}
