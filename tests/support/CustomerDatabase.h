#pragma once

#include "Customers.h"
#include "Sql.h"
#include "TestFolder.h"
#include "fb/Attachment.h"

#include <QStringList>
#include <QVariantMap>
#include <memory>

class TDm;

// A data module started on a fresh database, with a connection of the test's own that puts customers
// in directly (as another counter or an earlier program left them) and reads back what was stored.
class CustomerDatabase
{
public:
    void start()
    {
        m_started = std::make_unique<StartedDataModule>();
        m_att = m_started->folder.attach();
    }
    void stop()
    {
        m_att.reset();
        m_started.reset();
    }

    TDm &dm() { return m_started->dm(); }
    fb::Attachment &db() { return *m_att; }
    const core::AppPaths &paths() const { return m_started->folder.paths(); }
    QString file(const QString &name) const { return m_started->folder.root() + QLatin1Char('/') + name; }

    // A customer with the given columns (defaults for the required ones); its number.
    int insertCustomer(const QVariantMap &columns) { return sql::addCustomer(db(), columns); }
    // One customer's stored columns.
    QVariantMap customer(int id)
    {
        return sql::rows(db(), QStringLiteral("SELECT * FROM TB_CUSTOMER WHERE CUSTOMERIDNO = ?"), {id}).value(0);
    }
    int customerCount() { return sql::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM TB_CUSTOMER")).toInt(); }

private:
    std::unique_ptr<StartedDataModule> m_started;
    std::unique_ptr<fb::Attachment> m_att;
};
