#pragma once

// SIGTERM and SIGINT end the program in order: its event loops end (a modal dialog's included) and
// the data module rolls back and disconnects as at any other exit. Call before the database engine
// loads, and again once it has loaded: the engine's own handlers would close its attachments under
// the program's feet and shut the engine down on a thread of its own while the program ends.
void quitOnTerminationSignals();
