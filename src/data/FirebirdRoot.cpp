/*
 * Builds a private Firebird root folder at start: a configuration file and links into the system's
 * installation. Each step may be repeated on a folder that is already laid, and the client is
 * pointed at it only after all of them succeeded.
 */
#include "FirebirdRoot.h"

#include "AppPaths.h"
#include "fb/Client.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace data {

namespace {

const QString kSystemRoot = QStringLiteral(KELVO_FIREBIRD_SYSTEM_ROOT);

bool ensureLink(const QString &target, const QString &link)
{
    const QFileInfo info(link);
    if (info.isSymLink() && info.symLinkTarget() == target)
        return true;
    // exists() follows the link, so a link whose target is gone counts only through isSymLink().
    // The old entry must go first, as QFile::link does not overwrite.
    if (info.exists() || info.isSymLink())
        QFile::remove(link);
    return QFile::link(target, link);
}

} // namespace

bool prepareFirebirdRoot(const AppPaths &paths)
{
    const QString root = paths.firebirdRoot();
    if (!QDir().mkpath(root))
        return false;
    const QByteArray conf = "# Private Firebird root of this program, laid at start.\n"
                            "UdfAccess = Restrict "
        + kSystemRoot.toUtf8() + "/UDF\n";
    const QString confFile = root + QStringLiteral("/firebird.conf");
    QFile existing(confFile);
    // Rewritten only when the content differs. QSaveFile swaps the file in at commit, so a failed
    // write leaves the old one whole.
    if (!existing.open(QIODevice::ReadOnly) || existing.readAll() != conf) {
        existing.close();
        QSaveFile out(confFile);
        if (!out.open(QIODevice::WriteOnly) || out.write(conf) != conf.size() || !out.commit())
            return false;
    }
    for (const char *name : {"plugins", "intl", "UDF", "firebird.msg"}) {
        const QString n = QLatin1String(name);
        if (!ensureLink(kSystemRoot + QLatin1Char('/') + n, root + QLatin1Char('/') + n))
            return false;
    }
    fb::setRoot(root);
    return true;
}

} // namespace data
