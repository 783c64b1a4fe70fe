#pragma once

#include <optional>

namespace commands {

// The program's work without a window (see usage text of "--help"). Returns the exit code when the
// arguments asked for such work, nullopt when the program is to start as usual.
std::optional<int> runCommandLine(int argc, char *argv[]);

} // namespace commands
