/*
 * Runs commands of TMyMenu against a fresh data module and checks when the main window is asked
 * for its search box. A data row names the command, whether a customer exists, the operator's
 * level, and the modal dialogs and requests expected. A filter on the application dismisses modal
 * dialogs from a zero timer, so that a command blocked in one can return. Requests are read from a
 * FocusSearchRecorder after its posted events are delivered: once per dialog while that dialog is
 * open, and once more after the command, which tells early requests from timely ones.
 */
#include "FormTest.h"
#include "MessageBox.h"
#include "RunRecords.h"
#include "Sql.h"
#include "TDm.h"
#include "TMyMenu.h"
#include "TestFolder.h"

#include <QDialog>
#include <QInputDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>

using core::logInInfo;

namespace {

// Closes every window the command opens as soon as it shows, as an operator leaving each at once
// (a name asked for is one registered already); notes what the main window had been asked by then.
class CloseEveryWindow : public QObject
{
public:
    explicit CloseEveryWindow(FocusSearchRecorder &owner)
        : m_owner(owner)
    {
        // Installed on the application, the filter sees the events of dialogs the command creates
        // itself and never hands out.
        qApp->installEventFilter(this);
    }
    ~CloseEveryWindow() override { qApp->removeEventFilter(this); }

    int shown = 0;
    // One list for all dialogs of a command. Empty means no request had arrived while one was
    // open; whether any opened at all is told by shown.
    QList<int> requestsWhileOpen;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            // Child widgets and windows that are not modal get Show events too; they are neither
            // counted nor closed.
            if (auto *dialog = qobject_cast<QDialog *>(watched); dialog && dialog->isModal()) {
                ++shown;
                QPointer<QDialog> guard(dialog);
                // Show arrives before exec() has entered its event loop, and closing the dialog
                // here would leave that loop without an end. The timer fires from the loop itself;
                // with the dialog as its context it is dropped if the dialog dies first.
                QTimer::singleShot(0, dialog, [this, guard] {
                    // Without this a request posted while the dialog is open would still be
                    // queued, and would look as if it came afterwards.
                    QCoreApplication::sendPostedEvents(&m_owner);
                    requestsWhileOpen << m_owner.requests;
                    if (auto *name = qobject_cast<QInputDialog *>(guard.data())) {
                        name->setTextValue(QStringLiteral("김영희")); // registered already
                        name->accept();
                    } else if (guard) {
                        guard->reject();
                    }
                });
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    FocusSearchRecorder &m_owner;
};

// The name is the master's at any level, so the rows with level 2 differ from the others by the
// level alone.
void logInAs(int level)
{
    logInInfo().FLogined = true;
    logInInfo().FUserName = QStringLiteral("마스터");
    logInInfo().FLevel = level;
}

} // namespace

// The dispatcher asks the main window for its search box once a work window is gone, and only then.
class TestDispatch : public QObject
{
    Q_OBJECT

private slots:
    void focusSearchAfterTheWindowGoes_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("withCustomer");
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("windows");
        QTest::addColumn<QList<int>>("requests");
        // The whole list is compared, so a command that asks twice fails with {1, 1} against {1}.
        const QList<int> one {1};
        for (const char *command :
             {"Sales", "Inpay", "PrePaidInPay", "FindCustomer", "EditCustomer", "ReCalculateDays", "ImportCustomers",
              "TimeSheet", "Schedule", "ZipcodeFJuso", "GoodsReport", "CustReport", "DormancyReport"})
            QTest::newRow(command) << QString::fromLatin1(command) << true << 1 << 1 << one;
        // A name registered already, and the operator does not want a second one: no record.
        QTest::newRow("NewCustomer, name refused") << QStringLiteral("NewCustomer") << true << 1 << 1 << one;
        // Windows that never asked for it.
        QTest::newRow("Employee") << QStringLiteral("Employee") << true << 1 << 1 << QList<int>();
        QTest::newRow("GoodsCode") << QStringLiteral("GoodsCode") << true << 1 << 1 << QList<int>();
        // Nothing opened, nothing asked.
        QTest::newRow("EditCustomer, no customer") << QStringLiteral("EditCustomer") << false << 1 << 0 << QList<int>();
        // The customer is there, so only level 2 can be the reason that no window opens.
        QTest::newRow("ImportCustomers, not the master")
            << QStringLiteral("ImportCustomers") << true << 2 << 0 << QList<int>();
        QTest::newRow("Sales, no customer") << QStringLiteral("Sales") << false << 1 << 0 << QList<int>();
    }

    void focusSearchAfterTheWindowGoes()
    {
        QFETCH(QString, command);
        QFETCH(bool, withCustomer);
        QFETCH(int, level);
        QFETCH(int, windows);
        QFETCH(QList<int>, requests);
        StartedDataModule db;
        logInAs(level);
        // No column list: the 13 values must match the table's columns in number and order, so a
        // column added to TB_POINTRATE breaks this line.
        sql::exec(db.dm().Database(), "INSERT INTO TB_POINTRATE VALUES (1, 5, 2, 1, 6, 3, 2, 7, 4, 3, 8, 5, 4)");
        if (withCustomer)
            sql::exec(db.dm().Database(),
                      "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, GROUPNAME, CUSTNAME, REGDATE) VALUES (1, '골드', "
                      "'김영희', CURRENT_DATE)");
        // The row went in past the dataset, which must be reopened to have it before a command
        // looks for the current customer.
        db.dm().dtCustomer().reopen();

        FocusSearchRecorder owner;
        TMyMenu menu(&owner, db.dm(), db.folder.paths());
        const QHash<QString, std::function<void()>> run {
            {"Sales", [&] { menu.Sales(); }},
            {"Inpay", [&] { menu.Inpay(); }},
            {"PrePaidInPay", [&] { menu.PrePaidInPay(); }},
            {"FindCustomer", [&] { menu.FindCustomer(QString()); }},
            {"NewCustomer", [&] { menu.NewCustomer(QString()); }},
            {"EditCustomer", [&] { menu.EditCustomer(); }},
            {"ReCalculateDays", [&] { menu.ReCalculateDays(); }},
            {"ImportCustomers", [&] { menu.ImportCustomers(); }},
            {"TimeSheet", [&] { menu.TimeSheet(); }},
            {"Schedule", [&] { menu.Schedule(); }},
            {"ZipcodeFJuso", [&] { menu.ZipcodeFJuso(); }},
            {"GoodsReport", [&] { menu.GoodsReport(); }},
            {"CustReport", [&] { menu.CustReport(); }},
            {"DormancyReport", [&] { menu.DormancyReport(); }},
            {"Employee", [&] { menu.Employee(); }},
            {"GoodsCode", [&] { menu.GoodsCode(); }},
        };
        // value() of a missing key gives an empty function, and calling that throws; a row whose
        // command is not in the table fails here instead.
        QVERIFY(run.contains(command));
        MessageBox::Script boxes;
        CloseEveryWindow closer(owner);
        run.value(command)();
        QCOMPARE(closer.shown, windows);
        if (command == QLatin1String("NewCustomer"))
            QCOMPARE(boxes.shown().size(), 1); // whether to register the name again
        // Not while a window of the command was open.
        QCOMPARE(closer.requestsWhileOpen, QList<int>());
        // The command has returned, so what is still queued for the recorder counts as asked after
        // the windows had gone.
        QCoreApplication::sendPostedEvents(&owner);
        QCOMPARE(owner.requests, requests);
    }
};

QTEST_MAIN(TestDispatch)
#include "tst_dispatch.moc"
