#include "TerminationSignals.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <ibase.h>

namespace {

// The engine calls this from its own thread when it has shut down after SIGTERM or SIGINT: it has rolled
// back and closed every attachment itself, and all that is left for us is to leave the event loops. Not
// earlier: a detach of ours meeting the engine's shutdown halfway waits for it for good.
// exit() rather than quit(): quit() is ignored before the main loop runs (the login at start runs a loop
// of its own), and it asks the windows to close, which the login dialog refuses.
int onEngineShutdown(const int reason, const int, void *)
{
    if (reason == fb_shutrsn_signal)
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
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
    fb_shutdown_callback(status, onEngineShutdown, fb_shut_finish, nullptr);
}
