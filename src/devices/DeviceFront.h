#pragma once

#include "DeviceObject.h"

#include "fb/Transaction.h"

#include <QStringList>
#include <optional>

namespace devices {

// A customer found by a device lookup.
struct FoundCustomer
{
    int id = 0;
    bool dormant = false;
    int issuedCnt = 0; // only where the statement reads ISSUEDCNT
};

// The part of a device front the program talks to: it turns a driver's reads into customers, on its own
// transaction on the program's database.
class DeviceFront : public DeviceObject
{
    Q_OBJECT

protected:
    DeviceFront(fb::Attachment &database, QObject *parent);

    // Runs the statements in turn, each with its one parameter set to value, in one run of trFind; the
    // first row found counts. No value, no lookup. A database error is rolled back and shown under
    // errorCaption; found then stays empty and the result is false.
    bool findCustomer(const QStringList &statements, const QString &value, const QString &errorCaption,
                      std::optional<FoundCustomer> &found);

    fb::Transaction trFind; // rolled back, if still running, when the front goes
};

} // namespace devices
