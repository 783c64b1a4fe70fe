#pragma once

// SIGTERM and SIGINT end the program in order: its event loops end (a modal dialog's included) and
// the data module rolls back and disconnects as at any other exit. Call once the database engine is
// loaded: the engine installs handlers of its own for both signals, which would close its
// attachments under the program's feet and leave the window running.
void quitOnTerminationSignals();
