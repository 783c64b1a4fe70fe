#pragma once

#include "ShopRules.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TFrmShopRules;
}
class TDm;

// "적립금 소멸 · 등급 기준": the shop's rules for lapsing points and for grades by spending. What it
// stores is only what the operator changed against what it read, so another counter's change of
// another rule stays.
class TFrmShopRules : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmShopRules(TDm &dm, QWidget *parent = nullptr);
    ~TFrmShopRules() override;

    // The rules as the screen holds them now (an amount that is no number reads as 0).
    sales::ShopRules shownRules() const;

public slots:
    void btnOkClick();

private:
    void FormCreate();
    void showRules(const sales::ShopRules &rules);

    std::unique_ptr<Ui::TFrmShopRules> ui;
    TDm &m_dm;
    sales::ShopRules m_before;
};
