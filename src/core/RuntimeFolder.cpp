/*
 * Finds or makes a folder closed to other users and writes files into it. privateFolder tries
 * XDG_RUNTIME_DIR, the temporary folder and the home folder in that order and returns the first
 * that passes. privateSubFolder and writePrivateFile call it afresh each time and build on its
 * path. takeFolder may create a folder or change its mode, whereas isPrivateDirectory only looks.
 */
#include "RuntimeFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <cstdio>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace core::runtime {

namespace {

// Makes the folder when absent (0700) and accepts it only when it is private to this user. A folder
// of ours that someone opened up is closed again: only we could have changed its mode.
bool takeFolder(const QString &path)
{
    const QByteArray p = QFile::encodeName(path);
    // An existing folder is no failure here; it has to pass the same checks below as a new one.
    if (::mkdir(p.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st = {};
    // lstat does not follow links, so a link under this name is not taken for a directory.
    if (::lstat(p.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    // 077 covers the group and other bits: 0755 leaves 055 and is closed, 0700 leaves 0.
    if ((st.st_mode & 077) != 0 && ::chmod(p.constData(), 0700) != 0)
        return false;
    return isPrivateDirectory(path);
}

} // namespace

bool isPrivateDirectory(const QString &path)
{
    struct stat st = {};
    const QByteArray p = QFile::encodeName(path);
    return ::lstat(p.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()
        && (st.st_mode & 077) == 0;
}

Folder privateFolder()
{
    const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg) && isPrivateDirectory(xdg))
        return {QDir::cleanPath(xdg), {}};
    const QString own = QStringLiteral("kelvopnt-%1").arg(::geteuid());
    const QString inTemp = QDir::cleanPath(QDir::tempPath() + QLatin1Char('/') + own);
    if (takeFolder(inTemp))
        return {inTemp, {}};
    const QString home = QDir::homePath();
    const QString inHome = QDir::cleanPath(home + QStringLiteral("/.") + own);
    // QDir::homePath gives the root folder when it finds no home, and no folder is to be made
    // there.
    if (!home.isEmpty() && home != QDir::rootPath() && takeFolder(inHome))
        return {inHome, {}};
    return {{},
            QStringLiteral("이 사용자만 쓸 수 있는 작업 폴더를 만들 수 없습니다.\r\n"
                           "\"%1\" 가 다른 사용자의 것이거나 권한이 맞지 않습니다. 그 폴더를 지우거나, "
                           "이 사용자의 XDG_RUNTIME_DIR (권한 0700) 을 설정한 뒤 다시 시작하세요.")
                .arg(inTemp)};
}

Folder privateSubFolder(const QString &name)
{
    // mkdir creates one level only, so the parent has to exist first.
    Folder folder = privateFolder();
    if (!folder.ok())
        return folder;
    const QString sub = folder.path + QLatin1Char('/') + name;
    if (!takeFolder(sub))
        return {{},
                QStringLiteral("작업 폴더 \"%1\" 를 만들 수 없습니다.\r\n그 폴더를 지우고 다시 시작하세요.").arg(sub)};
    return {sub, {}};
}

QString writePrivateFile(const QString &fileName, const QByteArray &bytes, QString *error)
{
    const Folder folder = privateFolder();
    if (!folder.ok()) {
        if (error)
            *error = folder.error;
        return {};
    }
    const QString target = folder.path + QLatin1Char('/') + fileName;
    // Placed beside the target because rename cannot cross file systems.
    QTemporaryFile file(target + QStringLiteral(".XXXXXX"));
    // flush hands buffered bytes to the system before the rename makes the file visible under its
    // final name.
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush()) {
        if (error)
            *error = QStringLiteral("\"%1\" 파일을 쓸 수 없습니다.").arg(target);
        return {};
    }
    if (std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(target).constData()) != 0) {
        if (error)
            *error = QStringLiteral("\"%1\" 파일을 바꿀 수 없습니다.").arg(target);
        return {};
    }
    file.setAutoRemove(false);
    return target;
}

} // namespace core::runtime
