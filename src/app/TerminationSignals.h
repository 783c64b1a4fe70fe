#pragma once

// SIGTERM and SIGINT end the program in order. The embedded database engine traps both signals and
// closes its attachments (rolling back what is open) but would leave the window running.
void quitOnTerminationSignals();
