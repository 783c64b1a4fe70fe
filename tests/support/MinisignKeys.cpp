/*
 * Drives the minisign tool in a temporary folder that holds one key pair. The constructor
 * generates the pair, and the other methods read the public key or sign with the secret one. A
 * failing tool run ends the test program through qFatal(), so callers get no error value. The keys
 * go away with the object.
 */
#include "MinisignKeys.h"

#include "TestFiles.h"

#include <QProcess>

namespace {

void runMinisign(const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("minisign"), args);
    p.closeWriteChannel(); // never waits for a password
    if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        qFatal("minisign %s failed: %s", qPrintable(args.join(QLatin1Char(' '))), p.readAll().constData());
}

} // namespace

MinisignKeys::MinisignKeys()
{
    // -W stores the secret key without a password, so sign() is not asked for one either.
    runMinisign({QStringLiteral("-G"), QStringLiteral("-W"), QStringLiteral("-p"),
                 m_dir.filePath(QStringLiteral("key.pub")), QStringLiteral("-s"),
                 m_dir.filePath(QStringLiteral("key.sec"))});
}

QString MinisignKeys::publicKeyFile() const
{
    return QString::fromLatin1(fileBytes(m_dir.filePath(QStringLiteral("key.pub"))));
}

QString MinisignKeys::publicKey() const
{
    // The file ends with a newline; without the first trimmed() the last part would be empty
    // instead of the key line.
    return publicKeyFile().trimmed().split(QLatin1Char('\n')).last().trimmed();
}

QByteArray MinisignKeys::sign(const QByteArray &bytes, const QString &trustedComment, bool legacy) const
{
    // Every call reuses these two file names, so only the returned bytes outlast the next call.
    const QString file = m_dir.filePath(QStringLiteral("signed"));
    const QString signature = file + QStringLiteral(".minisig");
    if (!writeFileBytes(file, bytes))
        qFatal("cannot write %s", qPrintable(file));
    QStringList args {QStringLiteral("-S"),
                      QStringLiteral("-s"),
                      m_dir.filePath(QStringLiteral("key.sec")),
                      QStringLiteral("-m"),
                      file,
                      QStringLiteral("-x"),
                      signature,
                      QStringLiteral("-t"),
                      trustedComment};
    if (legacy)
        args << QStringLiteral("-l");
    runMinisign(args);
    return fileBytes(signature);
}
