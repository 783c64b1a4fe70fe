#include "TerminationSignals.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <ibase.h>

namespace {

// The engine calls this from its own thread when SIGTERM or SIGINT arrives. It then rolls back and
// closes every attachment itself; all that is left for us is to leave the event loop.
int onEngineShutdown(const int reason, const int, void *)
{
    if (reason == fb_shutrsn_signal)
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    return 0;
}

} // namespace

void quitOnTerminationSignals()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    ISC_STATUS_ARRAY status;
    fb_shutdown_callback(status, onEngineShutdown, fb_shut_confirmation, nullptr);
}
