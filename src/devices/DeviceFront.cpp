/*
 * Looks a device's value up in the customer table, trying the given statements in order until one
 * returns a row. Each lookup starts and ends its own run of trFind, so no transaction stays open
 * between reads.
 */
#include "DeviceFront.h"

#include "Columns.h"
#include "fb/Statement.h"

using core::Notice;

namespace devices {

DeviceFront::DeviceFront(fb::Attachment &database, QObject *parent)
    : DeviceObject(parent)
    , trFind(database)
{
}

bool DeviceFront::findCustomer(const QStringList &statements, const QString &value, const QString &errorCaption,
                               std::optional<FoundCustomer> &found)
{
    found.reset();
    // True means the lookup did not fail, not that it found someone; callers must test found as
    // well.
    if (value.isEmpty())
        return true;
    try {
        fb::TransactionScope scope(trFind);
        for (const QString &sql : statements) {
            fb::Statement QrFind(trFind, sql);
            QrFind.bind(0, value);
            QrFind.execute();
            if (QrFind.next()) {
                FoundCustomer c;
                c.id = QrFind.value(customers::col::kIdNo).toInt();
                c.dormant = QrFind.value(QStringLiteral("DORMANCY")).toInt() == 1;
                // Statements may leave this column out; issuedCnt then keeps its 0.
                if (QrFind.columnIndex(QStringLiteral("ISSUEDCNT")) >= 0)
                    c.issuedCnt = QrFind.value(QStringLiteral("ISSUEDCNT")).toInt();
                found = c;
            }
            QrFind.close();
            if (found)
                break;
        }
        scope.commit();
        return true;
    } catch (const fb::Error &e) {
        found.reset();
        // The scope has already rolled back here, so no transaction is held while the operator
        // reads the message.
        say(errorCaption, e.message(), Notice::Kind::Error);
        return false;
    }
}

} // namespace devices
