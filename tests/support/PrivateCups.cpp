/*
 * Runs a CUPS scheduler of its own with one cups-pdf queue, whose printed files land in a
 * temporary folder. start() checks what is needed, writes the settings, launches cupsd, waits for
 * its socket and then adds the queue; a step that fails leaves its reason in m_error. After that,
 * waitForPdf() hands out finished files one at a time. The client tools find this scheduler
 * through CUPS_SERVER. Only the queue's settings file lies outside the temporary folder, so the
 * destructor deletes it separately.
 */
#include "PrivateCups.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kCupsd = QStringLiteral("/usr/sbin/cupsd");
const QString kLpadmin = QStringLiteral("/usr/sbin/lpadmin");
const QString kBackend = QStringLiteral("/usr/lib/cups/backend/cups-pdf");
const QString kPpd = QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");
const QString kSystemConfFolder = QStringLiteral("/etc/cups");

bool writeText(const QString &file, const QString &text)
{
    QFile f(file);
    // write() returns -1 on failure, so an empty text still counts as written.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text.toUtf8()) >= 0;
}

} // namespace

// The process number in the queue's name keeps test programs that run at the same time apart, as
// their settings files share one system folder.
PrivateCups::PrivateCups()
    : m_queue(QStringLiteral("KelvoReceipt%1").arg(QCoreApplication::applicationPid()))
{
}

PrivateCups::~PrivateCups()
{
    // terminate() lets cupsd shut down in order; kill() follows only when ten seconds were not
    // enough.
    if (m_cupsd.state() != QProcess::NotRunning) {
        m_cupsd.terminate();
        if (!m_cupsd.waitForFinished(10000)) {
            m_cupsd.kill();
            m_cupsd.waitForFinished(5000);
        }
    }
    // Still empty when start() was not called or gave up before choosing the file's name.
    if (!m_queueConf.isEmpty())
        QFile::remove(m_queueConf);
}

// An empty result means that the queue can be set up; start() takes any other text as its error.
QString PrivateCups::unavailable()
{
    if (::geteuid() != 0)
        return QStringLiteral("the PDF queue's backend runs only under a scheduler started as root");
    for (const QString &needed : {kCupsd, kLpadmin, kBackend, kPpd})
        if (!QFileInfo::exists(needed))
            return needed + QStringLiteral(" is missing (packages cups-daemon, cups-client, printer-driver-cups-pdf)");
    return {};
}

QString PrivateCups::socket() const
{
    // This one path is the Listen address, the CUPS_SERVER value and the file whose appearance
    // shows that cupsd is up, so all three have to come from here.
    return m_dir.filePath(QStringLiteral("cups.sock"));
}

bool PrivateCups::run(const QString &program, const QStringList &arguments)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without this the tool would talk to the machine's own scheduler and add the queue there.
    env.insert(QStringLiteral("CUPS_SERVER"), socket());
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    // A program that could not be started ends up here too; the message then holds just its
    // command line.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        m_error = program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')) + QStringLiteral(": ")
            + QString::fromLocal8Bit(p.readAll());
        return false;
    }
    return true;
}

bool PrivateCups::start()
{
    m_error = unavailable();
    if (!m_error.isEmpty())
        return false;
    const QString root = m_dir.path();
    // cupsd's settings name spool, cache, state, tmp and log; the backend's name out, pdfspool and
    // log. A folder added to either text has to be made here as well.
    for (const char *sub : {"spool", "cache", "state", "tmp", "log", "out", "pdfspool"})
        QDir(root).mkpath(QLatin1String(sub));
    // The filters run as the scheduler's user "lp": they must reach the folders and write temporary files.
    QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                              | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    ::chmod(QFile::encodeName(root + QStringLiteral("/tmp")).constData(), 01777);
    // Listening on a path gives a Unix socket, so no TCP port is taken. The open locations and
    // policy let lpadmin work without a login. arg() replaces every %1, so a root of /tmp/x turns
    // RequestRoot into /tmp/x/spool and CacheDir into /tmp/x/cache.
    const bool written = writeText(root + QStringLiteral("/cupsd.conf"),
                                   QStringLiteral("Listen %1\n"
                                                  "Browsing Off\n"
                                                  "LogLevel debug\n"
                                                  "WebInterface No\n"
                                                  "DefaultAuthType None\n"
                                                  "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                                  "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
                                                  "<Policy default>\n  <Limit All>\n    Order allow,deny\n"
                                                  "    Allow all\n  </Limit>\n</Policy>\n")
                                       .arg(socket()))
        && writeText(root + QStringLiteral("/cups-files.conf"),
                     QStringLiteral("ServerRoot %1\nRequestRoot %1/spool\nCacheDir %1/cache\nStateDir %1/state\n"
                                    "TempDir %1/tmp\nErrorLog %1/log/error_log\nAccessLog %1/log/access_log\n"
                                    "PageLog %1/log/page_log\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n"
                                    "SystemGroup root\n")
                         .arg(root));
    // The backend reads /etc/cups/cups-pdf-<name>.conf for a device URI cups-pdf:/<name>: the queue's
    // files go to this folder, not to the home of the job's user.
    m_queueConf = kSystemConfFolder + QStringLiteral("/cups-pdf-%1.conf").arg(m_queue);
    // m_queueConf is set before the write, so the destructor also removes a file that was written
    // only in part.
    if (!written
        || !writeText(m_queueConf, QStringLiteral("Out %1/out\nAnonDirName %1/out\nSpool %1/pdfspool\nLog %1/log\n"
                                                  "Grp root\nLogType 3\n")
                                       .arg(root))) {
        m_error = QStringLiteral("cannot write the scheduler's settings");
        return false;
    }
    m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
    // -f keeps cupsd in the foreground. Otherwise it would detach, and m_cupsd could neither watch
    // nor end the real scheduler.
    m_cupsd.start(kCupsd, {QStringLiteral("-f"), QStringLiteral("-c"), root + QStringLiteral("/cupsd.conf"),
                           QStringLiteral("-s"), root + QStringLiteral("/cups-files.conf")});
    if (!m_cupsd.waitForStarted(10000)) {
        m_error = QStringLiteral("cupsd did not start: ") + m_cupsd.errorString();
        return false;
    }
    // A started process need not be listening yet, and lpadmin fails without the socket, so its
    // file is awaited for up to 15 seconds.
    const QDeadlineTimer deadline(15000);
    while (!QFileInfo::exists(socket())) {
        if (deadline.hasExpired() || m_cupsd.state() == QProcess::NotRunning) {
            m_error = QStringLiteral("cupsd did not listen: ") + QString::fromLocal8Bit(m_cupsd.readAll()) + errorLog();
            return false;
        }
        QThread::msleep(50);
    }
    // -E after -p enables the queue and lets it accept jobs; placed before -p it would ask for
    // encryption instead. The name in the device URI must equal the one in the settings file's
    // name, or the backend would not find its output folder.
    return run(kLpadmin, {QStringLiteral("-p"), m_queue, QStringLiteral("-E"), QStringLiteral("-v"),
                          QStringLiteral("cups-pdf:/") + m_queue, QStringLiteral("-P"), kPpd,
                          // Cairo turns the job's PDF into the PostScript the backend takes: the Korean
                          // texts keep their characters (Ghostscript's conversion loses them).
                          QStringLiteral("-o"), QStringLiteral("pdftops-renderer-default=pdftocairo")});
}

QString PrivateCups::waitForPdf(int timeoutMs)
{
    // The loop tests the deadline at its end, so even a timeout of 0 looks at the folder once.
    const QDeadlineTimer deadline(timeoutMs);
    const QDir out(m_dir.filePath(QStringLiteral("out")));
    do {
        // QDir::Time sorts the newest file first.
        for (const QFileInfo &file : out.entryInfoList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time)) {
            // Files returned by earlier calls are passed over, so the next call waits for another
            // one.
            if (m_seen.contains(file.fileName()))
                continue;
            // The backend writes the file in place; it is done once the job has left the queue.
            QProcess lpstat;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("CUPS_SERVER"), socket());
            lpstat.setProcessEnvironment(env);
            lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-o"), m_queue});
            lpstat.waitForFinished(10000);
            // lpstat -o lists the queue's unfinished jobs, and any output means that the file may
            // still be growing. The break leaves the file loop only; after the pause the folder is
            // listed afresh.
            if (!lpstat.readAllStandardOutput().trimmed().isEmpty())
                break;
            // Remembered only now, so a file passed up while its job was pending is looked at
            // again.
            m_seen << file.fileName();
            return file.filePath();
        }
        QThread::msleep(100);
    } while (!deadline.hasExpired());
    return {};
}

QString PrivateCups::errorLog() const
{
    QFile log(m_dir.filePath(QStringLiteral("log/error_log")));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = log.readAll();
    // Keeps the last 4000 bytes, as the debug level makes the log long; a shorter log is returned
    // whole.
    return QString::fromLocal8Bit(all.right(4000));
}
