#pragma once

// SIGTERM and SIGINT end the program in order: its event loops end (a modal dialog's included) and
// the data module rolls back and disconnects as at any other exit. Call before the database engine
// loads: it then leaves these handlers in place instead of installing its own, which close the
// engine's attachments under the program's feet and leave the window running.
void quitOnTerminationSignals();
