#pragma once

#include "AppPaths.h"
#include "Currency.h"
#include "Dataset.h"
#include "Notice.h"
#include "fb/Attachment.h"
#include "fb/Transaction.h"

#include <QObject>
#include <functional>
#include <memory>

namespace core {
class AppError;
}

namespace data {

// The file or server location the program connects to: install.ini's "Database", or the embedded
// file of the program folder.
QString databaseLocation(const core::AppPaths &paths);
// Connects the attachment to that location, with install.ini's account when it is a server: the one
// way the program and its commands without a window reach their database. Throws the AppError.
void openProgramDatabase(fb::Attachment &attachment, const core::AppPaths &paths);
// Why a connection failed (the file, its rights, or for a server the account, the network or the
// database itself), to be appended to the message; never the password. Empty when nothing is known.
QString connectFailureReason(const core::AppError &e, const core::AppPaths &paths);
// What the operator can do about a database that could not be made or opened, in Korean: the
// engine's own text is never shown. Empty when there is nothing more to say than that it failed.
QString databaseFailureAdvice(const core::AppError &e, const core::AppPaths &paths);

} // namespace data

// The data module: owns the one database connection, its transactions and the datasets the whole
// program shares, and offers a few services over them. It shows no windows: what the operator must
// be told goes to the reporter that the window layer installs.
class TDm : public QObject
{
    Q_OBJECT

public:
    explicit TDm(const core::AppPaths &paths, QObject *parent = nullptr);
    ~TDm() override;

    // Start-up: reset the login record, create the database when its file is missing, connect.
    // False when the connection failed (the program has been told to end).
    bool DataModuleCreate();
    // True when the database file was made (even if its script then failed), false when not. The
    // script runs on a file under a temporary name that takes the database's name only when the
    // whole script succeeded: a failed creation leaves no half-built database behind.
    bool CreateDatabaseFile();
    // (Re)connects. On failure: the two boxes, then the program ends; the result is false.
    bool ConnectDatabase();
    // Rolls back what is open and disconnects.
    void DataModuleDestroy();

    bool connected() const { return m_database->connected(); }
    // The one connection; the same object for the data module's life, connected or not.
    fb::Attachment &Database() const;

    // Transactions and datasets live as long as the data module (views may stay bound to them across a
    // reconnect); they work while connected. Each service or form that uses one finishes it (commit or
    // rollback) before anybody else uses it.
    fb::Transaction &Transaction() const { return *m_tr.main; }
    fb::Transaction &trQuery() const { return *m_tr.query; }
    fb::Transaction &trScripter() const { return *m_tr.scripter; }

    data::Dataset &dtCustomer() const { return *m_ds.customer; }
    data::Dataset &dtSales() const { return *m_ds.sales; }
    data::Dataset &dtImage() const { return *m_ds.image; }
    data::Dataset &dtCidList() const { return *m_ds.cidList; }
    data::Dataset &dtPointRate() const { return *m_ds.pointRate; }
    data::Dataset &DbSchedule() const { return *m_ds.schedule; }

    // Reads the store row into the run's store record; silent on errors.
    void GetUserInfo();
    // A customer's point balance and receivable. True also when the customer does not exist (the
    // outputs are then left as they were); false after a database error was shown.
    bool GetCustPointAndMisupay(int custId, core::Currency &bonusPoint, core::Currency &misupay);
    // The next card serial number, drawn for good; 0 after an error was shown.
    qint64 NewCardNo();
    // Reopens the customer list and the current customer's ledger at the same customer, after a
    // change made by statement. A failure is reported (what was committed stays committed); the lists
    // keep what they show. False after a failure.
    bool reopenCustomerAndLedger();
    // The same result when only the current customer changed (a posting to its ledger), without
    // fetching every customer again: re-reads that customer's row and reopens the ledger.
    bool refreshCustomerAndLedger();
    // The file or server location the program connects to.
    QString databaseLocation() const;

    // How the program ends after a fatal database failure; tests replace it.
    void setProgramEnd(std::function<void(int exitCode)> end) { m_endProgram = std::move(end); }
    // Where messages for the operator go (by default to the log only).
    void setReporter(std::function<void(const core::Notice &)> reporter) { m_report = std::move(reporter); }
    void report(core::Notice::Kind kind, const QString &caption, const QString &text) const;

signals:
    // Around every disconnect and reconnect (a backup or restore closes the connection for a while):
    // whoever holds something on the connection gives it back first and takes it again afterwards.
    void connectionClosing();
    void connectionOpened();

private:
    void DatabaseLostConnect();
    void DatabaseAfterConnect();
    bool afterCustomerChange(const std::function<void()> &customerStep);
    void createDatasets();
    void addSpeedIndexes();
    void closeAll();

    core::AppPaths m_paths;
    std::unique_ptr<fb::Attachment> m_database;
    struct Transactions
    {
        std::unique_ptr<fb::Transaction> main, customer, image, cidList, pointRate, schedule, query, cardNo, scripter;
    } m_tr;
    struct Datasets
    {
        std::unique_ptr<data::Dataset> customer, sales, image, cidList, pointRate, schedule;
    } m_ds;
    std::function<void(int)> m_endProgram;
    std::function<void(const core::Notice &)> m_report;
    bool m_lost = false;
};
