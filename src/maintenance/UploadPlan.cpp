/*
 * Works out where an upload goes and what the file is called there, without touching the network.
 * planUpload() returns an UploadPlan whose problem field must be None before the rest is used; its
 * base is then passed to remoteArchiveName().
 */
#include "UploadPlan.h"

#include "BackupSettings.h"
#include "InstallSettings.h"

using core::InstallSettings;

namespace maintenance {

QString remoteNameBase(const QString &installationId)
{
    static const QString unusable = QStringLiteral(":\\/|<>*\"?");
    QString base;
    // "AB 12/3" becomes "AB123"; an identifier made only of such characters becomes empty, which
    // planUpload() reports as NoIdentifier.
    for (const QChar c : installationId)
        if (!c.isSpace() && !unusable.contains(c))
            base += c;
    return base;
}

QString remoteArchiveName(const QString &base, const QDateTime &time)
{
    // MM is the month and mm the minute; 5 March 2024, 14:07:09 with base "AB" gives
    // "AB_240305_140709.zip".
    return base + QLatin1Char('_') + time.toString(QStringLiteral("yyMMdd_hhmmss")) + QStringLiteral(".zip");
}

UploadPlan planUpload(const FtpAccount &account, const InstallSettings &install)
{
    UploadPlan plan;
    plan.base = remoteNameBase(install.installationId);
    if (plan.base.isEmpty()) {
        plan.problem = UploadPlan::Problem::NoIdentifier;
        return plan;
    }
    if (account.hosted) {
        plan.host = install.hostedBackupHost.trimmed();
        plan.user = install.hostedBackupUser;
        plan.password = install.hostedBackupPassword;
        plan.port = 21;
    } else {
        plan.host = account.host.trimmed();
        plan.user = account.user;
        plan.password = account.password;
        plan.port = account.port;
    }
    plan.plain = account.plain;
    plan.trustedCertificate = account.trustedCertificate;
    // One problem is reported at a time, and a missing host hides a missing account.
    if (plan.host.isEmpty())
        plan.problem = UploadPlan::Problem::NoHost;
    else if (plan.user.isEmpty() || plan.password.isEmpty())
        plan.problem = UploadPlan::Problem::NoAccount;
    return plan;
}

} // namespace maintenance
