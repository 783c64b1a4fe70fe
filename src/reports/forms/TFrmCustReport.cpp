/*
 * Fills the period window with five entries and turns the chosen index into a list kind and a
 * layout section. The last entry also brings up a button that passes the customers due for a
 * notice to the SMS sender and reports how many there were. CustReport() runs the window modally
 * and then asks its owner to focus the search.
 */
#include "TFrmCustReport.h"

#include "FocusSearchEvent.h"

#include "LapseNotices.h"
#include "MessageBox.h"
#include "ReportLists.h"
#include "TDm.h"
#include "TSendSms.h"

#include <QHBoxLayout>
#include <QPushButton>

using core::AppPaths;
using core::requestFocusSearch;
using reports::ListKind;

namespace {
constexpr int kEmptyEntry = 3; // opens nothing, yet counts as a choice
constexpr int kLapsingEntry = 4;
} // namespace

TFrmCustReport::TFrmCustReport(TDm &dm, const AppPaths &paths, QWidget *parent)
    : PeriodReport(dm, paths, parent, QStringLiteral("고객목록"), QStringLiteral("원하는 메뉴를 선택하세요.."),
                   {QStringLiteral("고객 등록 현황"), QStringLiteral("미수 고객 현황"),
                    QStringLiteral("기간 생일 고객 현황"), QString(), QStringLiteral("소멸 예정 적립금")})
    , btnLapseNotice(new QPushButton(QStringLiteral("소멸 안내"), this))
{
    btnLapseNotice->setObjectName(QStringLiteral("btnLapseNotice"));
    // Push buttons in a dialog are auto-default, so Enter could otherwise press this one and start
    // the notices.
    btnLapseNotice->setAutoDefault(false);
    buttonRow().insertWidget(buttonRow().indexOf(btnClose), btnLapseNotice);
    btnLapseNotice->hide();
    connect(btnLapseNotice, &QPushButton::clicked, this, &TFrmCustReport::btnLapseNoticeClick);
}

void TFrmCustReport::openEntry(int index)
{
    // In the order of the entries given to the constructor; the two must change together. The slot
    // of the empty entry only holds its place and is never opened.
    static const ListKind lists[]
        = {ListKind::Registered, ListKind::Receivable, ListKind::Birthday, ListKind::Registered, ListKind::Lapsing};
    // The index is padded to three digits, so entry 4 keeps its layout in "REPORT004". An index of
    // -1 opens nothing.
    if (index >= 0 && index < 5 && index != kEmptyEntry)
        openReport(lists[index], period(), {}, QStringLiteral("REPORT%1").arg(index, 3, 10, QLatin1Char('0')));
    btnLapseNotice->setVisible(index == kLapsingEntry);
    // The empty entry opens nothing, yet counts as a choice.
    btnSMS->setEnabled(index >= 0);
    btnLabel->setEnabled(btnSMS->isEnabled());
}

void TFrmCustReport::btnLapseNoticeClick()
{
    int handed = 0;
    // Starts as true because the callback sets it only when it is called: with no call and no
    // error, the message below still appears. The sender's answer also goes back to
    // runLapseNotices().
    bool taken = true;
    const bool ran = MessageBox::guarded(this, [&] {
        handed = reports::runLapseNotices(m_dm.Database(), QDate::currentDate(),
                                          [&](const messaging::TRecipientList &list) {
                                              TSendSms sms(m_paths, this);
                                              sms.FMemTable = list;
                                              taken = sms.SendBulkSms();
                                              return taken;
                                          });
    });
    if (!ran || !taken)
        return; // the sender's front has said why
    MessageBox::information(
        this, QStringLiteral("소멸 안내"),
        handed > 0
            ? QStringLiteral("소멸 안내 대상 %1명을 문자 발송 프로그램에 넘겼습니다.").arg(reports::countText(handed))
            : QStringLiteral("오늘 소멸 안내할 고객이 없습니다."));
}

QString TFrmCustReport::captionFor(int rows) const
{
    return QStringLiteral("고객목록  [인원 : %1 명]").arg(reports::countText(rows));
}

void CustReport(TDm &dm, const AppPaths &paths, QWidget *owner)
{
    {
        // The inner block destroys the window before the focus request goes out.
        TFrmCustReport form(dm, paths, owner);
        form.exec();
    }
    requestFocusSearch(owner, 1);
}
