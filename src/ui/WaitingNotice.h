#pragma once

#include <functional>

class QWidget;

namespace ui {

// For work that waits on another counter while the event loop runs: while waiting the window takes
// no input and the pointer shows the wait; both come back when the wait ends.
std::function<void(bool waiting)> waitingNotice(QWidget *window);

} // namespace ui
