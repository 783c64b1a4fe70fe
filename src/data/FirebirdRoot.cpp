#include "FirebirdRoot.h"

#include "AppPaths.h"
#include "RuntimeFolder.h"
#include "fb/Client.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdlib>

using core::AppPaths;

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

// The engine's lock and sort files go into the user's private folder: the system's lock folder
// (/tmp/firebird) belongs to the server's account once the server or a root run made it, and an ordinary
// user cannot write it. A lock folder per user is safe only because the engine runs in Super mode (laid
// down in the configuration), where it holds the database file itself exclusively: a second process
// on the same file is refused whatever lock folder it uses. Set once: the engine reads it when loaded.
bool placeEngineFiles(QString *error)
{
    static bool placed = false;
    if (placed)
        return true;
    const core::runtime::Folder folder = core::runtime::privateFolder();
    if (!folder.ok()) {
        if (error)
            *error = folder.error;
        return false;
    }
    // Not checked for owner: a root run hands this folder to the server's account, as it does with
    // the system's; it is reachable only through the private folder around it.
    const QString lockDir = folder.path + QStringLiteral("/firebird");
    if (!QDir().mkpath(lockDir)) {
        if (error)
            *error = QStringLiteral("작업 폴더 \"%1\" 를 만들 수 없습니다.\r\n그 폴더의 권한을 확인하세요.").arg(lockDir);
        return false;
    }
    ::setenv("FIREBIRD_LOCK", QFile::encodeName(lockDir).constData(), 1);
    ::setenv("FIREBIRD_TMP", QFile::encodeName(folder.path).constData(), 1);
    placed = true;
    return true;
}

} // namespace

bool prepareFirebirdRoot(const AppPaths &paths, QString *error)
{
    const QString root = paths.firebirdRoot();
    const auto fail = [&](const QString &path) {
        if (error)
            *error = QStringLiteral("\"%1\" 를 만들 수 없습니다.\r\n프로그램 폴더에 이 사용자의 쓰기 권한이 있는지 "
                                    "확인하세요.")
                         .arg(path);
        return false;
    };
    if (!QDir().mkpath(root))
        return fail(root);
    const QByteArray conf = "# Private Firebird root of this program, laid at start.\n"
                            "UdfAccess = Restrict "
        + kSystemRoot.toUtf8()
        + "/UDF\n"
          "# Super mode: the engine holds an open database file exclusively.\n"
          "ServerMode = Super\n";
    const QString confFile = root + QStringLiteral("/firebird.conf");
    QFile existing(confFile);
    if (!existing.open(QIODevice::ReadOnly) || existing.readAll() != conf) {
        existing.close();
        QSaveFile out(confFile);
        if (!out.open(QIODevice::WriteOnly) || out.write(conf) != conf.size() || !out.commit())
            return fail(confFile);
    }
    for (const char *name : {"plugins", "intl", "UDF", "firebird.msg"}) {
        const QString n = QLatin1String(name);
        if (!ensureLink(kSystemRoot + QLatin1Char('/') + n, root + QLatin1Char('/') + n))
            return fail(root + QLatin1Char('/') + n);
    }
    if (!placeEngineFiles(error))
        return false;
    fb::setRoot(root);
    return true;
}

} // namespace data
