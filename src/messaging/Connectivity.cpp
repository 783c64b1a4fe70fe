/*
 * Tells whether the computer is online, asking three sources in turn: an installed probe, Qt's
 * reachability backend, then the network interfaces. The probe sits in one process-wide slot that
 * setInternetProbe fills and internetConnected reads at each call.
 */
#include "Connectivity.h"

#include <QNetworkInformation>
#include <QNetworkInterface>

namespace messaging {

namespace {

std::function<bool()> &probeOverride()
{
    static std::function<bool()> probe;
    return probe;
}

bool interfaceUp()
{
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &i : interfaces) {
        const auto flags = i.flags();
        if (flags.testFlag(QNetworkInterface::IsUp) && flags.testFlag(QNetworkInterface::IsRunning)
            && !flags.testFlag(QNetworkInterface::IsLoopBack))
            return true;
    }
    return false;
}

} // namespace

bool internetConnected()
{
    if (probeOverride())
        return probeOverride()();
    if (QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        switch (QNetworkInformation::instance()->reachability()) {
        case QNetworkInformation::Reachability::Online:
            return true;
        // A network that reaches only this machine, the local network or the site counts as
        // offline.
        case QNetworkInformation::Reachability::Disconnected:
        case QNetworkInformation::Reachability::Local:
        case QNetworkInformation::Reachability::Site:
            return false;
        // Without a verdict from the backend, the interface check below decides.
        case QNetworkInformation::Reachability::Unknown:
            break;
        }
    }
    return interfaceUp();
}

void setInternetProbe(std::function<bool()> probe)
{
    probeOverride() = std::move(probe);
}

} // namespace messaging
