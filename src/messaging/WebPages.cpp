#include "WebPages.h"

#include <QDesktopServices>

namespace messaging {

namespace {

std::function<bool(const QUrl &)> &openerOverride()
{
    static std::function<bool(const QUrl &)> opener;
    return opener;
}

} // namespace

bool openWebPage(const QUrl &url)
{
    if (openerOverride())
        return openerOverride()(url);
    return QDesktopServices::openUrl(url);
}

void setWebPageOpener(std::function<bool(const QUrl &)> opener)
{
    openerOverride() = std::move(opener);
}

} // namespace messaging
