#pragma once

#include <QUrl>
#include <functional>

namespace messaging {

// Web pages open in the system's browser.
bool openWebPage(const QUrl &url);

// Replaces the browser (tests record the pages); an empty function restores the system's.
void setWebPageOpener(std::function<bool(const QUrl &)> opener);

} // namespace messaging
