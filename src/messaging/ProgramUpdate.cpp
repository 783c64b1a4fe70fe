/*
 * Looks up the newest version on the server and, as a separate step, replaces the program file
 * with the server's copy. check only reads a small information file and reports a number; install
 * does not use that number but lets FileDownload compare the signed version with this program's
 * own. Results come as signals, which can fire before either call returns.
 */
#include "ProgramUpdate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>

namespace messaging {

QString updateInfoFileName(const QString &programFileName)
{
    // Only the last three letters are cut, so the dot stays: "Tool.EXE" gives "tool.inf", and so
    // does "Tool".
    QString name = programFileName.toLower();
    if (name.endsWith(QLatin1String("exe")))
        name.chop(3);
    else
        name += QLatin1Char('.');
    return name + QStringLiteral("inf");
}

// The first Version line inside the section decides; if its value is not a number, later lines are
// not tried.
std::optional<int> updateInfoVersion(const QByteArray &text)
{
    bool inSection = false;
    for (const QByteArray &raw : text.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('[')) {
            // Each section header sets this anew, so a Version line under another section is
            // passed over.
            inSection = line.compare("[Update]", Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        if (!inSection || eq < 0 || line.left(eq).trimmed().compare("Version", Qt::CaseInsensitive) != 0)
            continue;
        bool ok = false;
        const int version = line.mid(eq + 1).trimmed().toInt(&ok);
        return ok ? std::optional<int>(version) : std::nullopt;
    }
    return std::nullopt;
}

ProgramUpdate::ProgramUpdate(const QString &server, const QString &programFile, QObject *parent)
    : QObject(parent)
    , m_server(server)
    , m_programFile(programFile)
    , m_manager(new QNetworkAccessManager(this))
{
    m_manager->setProxy(QNetworkProxy::NoProxy);
}

QUrl ProgramUpdate::infoUrl() const
{
    return https::serverUrl(m_server,
                            QStringLiteral("/update/") + updateInfoFileName(QFileInfo(m_programFile).fileName()));
}

QUrl ProgramUpdate::fileUrl() const
{
    // The name keeps its case here, unlike that of the information file.
    return https::serverUrl(m_server, QStringLiteral("/upfile/") + QFileInfo(m_programFile).fileName());
}

void ProgramUpdate::check()
{
    const bool started = https::fetchShort(*m_manager, infoUrl(), m_timeout, https::kMaxShortFileBytes, this,
                                           [this](https::Fetched fetched, const QByteArray &text) {
                                               const std::optional<int> version = fetched == https::Fetched::Whole
                                                   ? updateInfoVersion(text)
                                                   : std::nullopt;
                                               // A failed fetch or an unreadable text also ends as
                                               // up to date.
                                               if (version && *version > kOwnVersion)
                                                   emit newerVersion(*version);
                                               else
                                                   emit upToDate();
                                           });
    if (!started)
        emit upToDate();
}

void ProgramUpdate::install()
{
    auto *download = new FileDownload(this);
    connect(download, &FileDownload::finished, this, [this, download](FileDownload::Outcome outcome) {
        // Deleted later because this runs inside the download's own signal.
        download->deleteLater();
        if (outcome == FileDownload::Outcome::Written)
            emit installed();
        else
            emit installFailed(outcome);
    });
    FileDownload::Options options;
    options.programFile = true;
    options.publicKey = m_publicKey;
    // The running program's number is the one to beat, whatever signature lies beside the file.
    options.installedVersion = kOwnVersion;
    options.refuseRunningTarget = false; // replacing the running program is the point
    // Called once the new file is verified; false gives up the replacement and leaves the program
    // as it was.
    options.beforeReplace = [this] { return keepBackupCopy(); };
    options.timeout = m_timeout;
    download->start(fileUrl(), m_programFile, options);
}

// Holds one earlier program: "/p/tool.exe" is copied to "/p/backup/tool.exe" in place of the copy
// from the last update.
bool ProgramUpdate::keepBackupCopy() const
{
    const QFileInfo program(m_programFile);
    const QString folder = program.absolutePath() + QStringLiteral("/backup");
    const QString copy = folder + QLatin1Char('/') + program.fileName();
    if (!QDir().mkpath(folder))
        return false;
    // QFile::copy does not overwrite, so the old copy has to go first.
    if (QFile::exists(copy) && !QFile::remove(copy))
        return false;
    return QFile::copy(m_programFile, copy);
}

} // namespace messaging
