#include "DormantCustomers.h"

#include "DisplayText.h"
#include "Journal.h"
#include "fb/Statement.h"

using core::Currency;

namespace reports {

void activateCustomer(fb::Transaction &transaction, qint64 custNo, const QString &login, const QDateTime &when)
{
    fb::TransactionScope scope(transaction);
    fb::Statement update(transaction,
                         QStringLiteral("UPDATE TB_CUSTOMER SET DORMANCY = 0, LOGIN = :login, "
                                        "DORMTIME = :today WHERE CUSTOMERIDNO = :custid RETURNING OLD.DORMANCY"));
    update.bind(QStringLiteral("login"), login);
    update.bind(QStringLiteral("today"), when);
    update.bind(QStringLiteral("custid"), custNo);
    update.execute();
    if (update.next()) {
        const QVariant was = update.value(0);
        update.close();
        data::appendJournal(transaction,
                            {data::JournalKind::Activation, static_cast<int>(custNo), {},
                             data::JournalChanges().change(QStringLiteral("DORMANCY"), was, 0).toString()},
                            login);
    }
    scope.commit();
}

void deleteCustomerForGood(fb::Transaction &transaction, qint64 custNo, const QString &operatorName)
{
    fb::TransactionScope scope(transaction);
    // What went with the customer: the totals as stored, and how many ledger rows and pictures.
    data::JournalChanges gone;
    int deletedCustomers = 0;
    for (const char *sql :
         {"DELETE FROM  TB_CUSTOMER WHERE CUSTOMERIDNO = :CUSTNO RETURNING CUSTNAME, CARDNO, TOTAMOUNT, MISUPAY, "
          "BONUSPOINT, ORDCNT",
          "DELETE FROM TB_SALES WHERE SCUSTIDNO= :CUSTNO", "DELETE FROM TB_IMAGES WHERE IMGCUSTID= :CUSTNO"}) {
        fb::Statement statement(transaction, QLatin1String(sql));
        statement.bind(QStringLiteral("CUSTNO"), custNo);
        statement.execute();
        if (statement.columnCount() > 0) {
            if (statement.next()) {
                ++deletedCustomers;
                for (int i = 0; i < statement.columnCount(); ++i)
                    gone.value(statement.column(i).name, statement.value(i));
            }
            statement.close();
        } else {
            gone.value(QLatin1String(sql).contains(QLatin1String("TB_SALES")) ? QStringLiteral("거래 행")
                                                                               : QStringLiteral("사진"),
                       statement.rowsAffected());
        }
    }
    if (deletedCustomers > 0)
        data::appendJournal(transaction, {data::JournalKind::CustomerDelete, static_cast<int>(custNo), {}, gone.toString()},
                            operatorName);
    scope.commit();
}

DeletionLoss deletionLoss(const QList<CustomerBalance> &customers)
{
    DeletionLoss loss;
    for (const CustomerBalance &c : customers) {
        // Only positive balances count, so a negative one does not lower the sum: 5000, 0 and
        // -2000 give one owing customer and 5000. A customer with both balances is counted in both
        // groups.
        if (c.receivable > Currency()) {
            ++loss.owing;
            loss.receivables += c.receivable;
        }
        if (c.points > Currency()) {
            ++loss.holding;
            loss.points += c.points;
        }
    }
    return loss;
}

QString deletionQuestion(const QString &name, const DeletionLoss &loss)
{
    QString text = QStringLiteral("[") + name + QStringLiteral("] 고객을 정말로 삭제 하시겠습니까?");
    if (loss.owing == 0 && loss.holding == 0)
        return text;
    text += QStringLiteral("\r\n");
    if (loss.owing > 0)
        text += QStringLiteral("\r\n미수금이 있는 고객 : %1 명, 합계 %2 원")
                    .arg(loss.owing)
                    .arg(data::display::formatNumber(loss.receivables, QStringLiteral(",")));
    if (loss.holding > 0)
        text += QStringLiteral("\r\n적립잔액이 있는 고객 : %1 명, 합계 %2 점")
                    .arg(loss.holding)
                    .arg(data::display::formatNumber(loss.points, QStringLiteral(",")));
    return text + QStringLiteral("\r\n삭제하면 미수금과 적립잔액도 함께 지워집니다.");
}

} // namespace reports
