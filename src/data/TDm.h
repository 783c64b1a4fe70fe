#pragma once

#include "AppPaths.h"
#include "fb/Attachment.h"
#include "fb/Transaction.h"

#include <QObject>
#include <functional>
#include <memory>

// The data module: owns the one database connection and its transactions.
class TDm : public QObject
{
    Q_OBJECT

public:
    explicit TDm(const AppPaths &paths, QObject *parent = nullptr);
    ~TDm() override;

    // Start-up: reset the login record, create the database when its file is missing, connect.
    // False when the connection failed (the program has been told to end).
    bool DataModuleCreate();
    // True when the database was created (even if its script stopped early), false when not.
    bool CreateDatabaseFile();
    // (Re)connects. On failure: the two boxes, then the program ends; the result is false.
    bool ConnectDatabase();
    // Rolls back what is open and disconnects.
    void DataModuleDestroy();

    bool connected() const { return m_database && m_database->connected(); }
    fb::Attachment &Database() const;
    fb::Transaction &Transaction() const { return *m_transaction; }
    // The file or server location the program connects to.
    QString databaseLocation() const;

    // How the program ends after a fatal database failure; tests replace it.
    void setProgramEnd(std::function<void(int exitCode)> end) { m_endProgram = std::move(end); }

private:
    void DatabaseLostConnect();
    void closeTransactions();

    AppPaths m_paths;
    std::unique_ptr<fb::Attachment> m_database;
    std::unique_ptr<fb::Transaction> m_transaction;
    std::function<void(int)> m_endProgram;
};
