#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace core {
struct InstallSettings;
}

namespace maintenance {

struct FtpAccount;

// The installation identifier with every blank and every character that a file name cannot hold
// (: \ / | < > * " ?) taken out.
QString remoteNameBase(const QString &installationId);

// base + "_" + the time formatted "yymmdd_hhmmss" + ".zip".
QString remoteArchiveName(const QString &base, const QDateTime &time);

// Where an upload goes, or why it cannot start.
struct UploadPlan
{
    enum class Problem { None, NoIdentifier, NoHost, NoAccount };
    Problem problem = Problem::None;
    QString base; // remote name base
    QString host;
    QString user;
    QString password;
    int port = 21;
    bool plain = false;
    QByteArray trustedCertificate;
};

// The configured account, or in hosted mode the installation's hosted account on port 21. The hosted
// account's password only ever goes to the hosted host, never to the configured one.
UploadPlan planUpload(const FtpAccount &account, const core::InstallSettings &install);

} // namespace maintenance
