/*
 * Fills the seller record in one of two ways: whole from the installation's settings when there is
 * no seller file, otherwise key by key from the file with those settings as fallbacks.
 */
#include "SalerInfo.h"

#include "AppPaths.h"
#include "IniFile.h"
#include "InstallSettings.h"

#include <QFileInfo>

using core::AppPaths;
using core::IniFile;
using core::InstallSettings;
using core::installSettings;
using core::TSalerInfo;

void LoadSalerInfo(const AppPaths &paths, TSalerInfo &info)
{
    const InstallSettings &d = installSettings();
    if (!QFileInfo::exists(paths.sellerFileName())) {
        // Matched by position, so this order has to follow the record's fields.
        info = {d.sellerHomepage, d.sellerEmail, d.sellerName, d.sellerTel, d.sellerNotice, d.sellerBlog};
        return;
    }
    const IniFile ini(paths.sellerFileName());
    const QString s = QStringLiteral("SalesInfo");
    info.FHomepage = ini.readString(s, QStringLiteral("Home"), d.sellerHomepage);
    info.FEmail = ini.readString(s, QStringLiteral("Email"), d.sellerEmail);
    info.FSangho = ini.readString(s, QStringLiteral("Name"), d.sellerName);
    info.FTel = ini.readString(s, QStringLiteral("Tel"), d.sellerTel);
    // The installation's notice is passed only when the seller file is missing.
    info.FNotice = ini.readString(s, QStringLiteral("Notice"));
    info.FBlogHome = ini.readString(s, QStringLiteral("Blog"), d.sellerBlog);
}
