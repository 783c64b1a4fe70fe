#include "TFrmCustReport.h"

#include "FocusSearchEvent.h"

#include <QPushButton>

using core::AppPaths;
using core::requestFocusSearch;
using reports::ListKind;

TFrmCustReport::TFrmCustReport(TDm &dm, const AppPaths &paths, QWidget *parent)
    : PeriodReport(dm, paths, parent, QStringLiteral("고객목록"), QStringLiteral("원하는 메뉴를 선택하세요.."),
                   {QStringLiteral("고객 등록 현황"), QStringLiteral("미수 고객 현황"),
                    QStringLiteral("기간 생일 고객 현황"), QString()})
{
}

void TFrmCustReport::openEntry(int index)
{
    static const ListKind lists[] = {ListKind::Registered, ListKind::Receivable, ListKind::Birthday};
    if (index >= 0 && index < 3)
        openReport(lists[index], period(), {}, QStringLiteral("REPORT%1").arg(index, 3, 10, QLatin1Char('0')));
    // The empty entry opens nothing, yet counts as a choice.
    btnSMS->setEnabled(index >= 0);
    btnLabel->setEnabled(btnSMS->isEnabled());
}

QString TFrmCustReport::captionFor(int rows) const
{
    return QStringLiteral("고객목록  [인원 : %1 명]").arg(reports::countText(rows));
}

void CustReport(TDm &dm, const AppPaths &paths, QWidget *owner)
{
    {
        TFrmCustReport form(dm, paths, owner);
        form.exec();
    }
    requestFocusSearch(owner, 1);
}
