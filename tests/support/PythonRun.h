#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>

// Runs a script with Debian's own Python (where the Debian python3-* modules live) and returns what it
// printed; a failed run gives an empty result and its error text in *error.
inline QByteArray runDebianPython(const QString &script, const QStringList &arguments, QString *error)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), QStringList {QStringLiteral("-c"), script} + arguments);
    if (!python.waitForFinished(60000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        *error = QString::fromUtf8(python.readAllStandardError()) + python.errorString();
        return {};
    }
    return python.readAllStandardOutput();
}
