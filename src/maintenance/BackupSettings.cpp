/*
 * Carries the backup options and the FTP account between the "BACKUP" section of an IniFile and
 * memory. The password is enciphered on its way into the file and deciphered by load, so both
 * sides need the same cipher key. saveOptions and saveFtpAccount write separate keys, so saving
 * one group leaves the other as stored. The account functions also update the caller's FtpAccount,
 * which therefore needs no reload.
 */
#include "BackupSettings.h"

#include "AppPaths.h"
#include "Cipher.h"
#include "FtpUpload.h"
#include "IniFile.h"

using core::AppPaths;
using core::IniFile;

namespace maintenance {

namespace {
const QString kSection = QStringLiteral("BACKUP");
}

BackupSettings BackupSettings::load(const IniFile &ini, const AppPaths &paths, const QString &cipherKey)
{
    BackupSettings s;
    s.path = ini.readString(kSection, QStringLiteral("PATH"), paths.defaultBackupDir());
    s.autoBackup = ini.readBool(kSection, QStringLiteral("AUTO"), true);
    s.ftp = ini.readBool(kSection, QStringLiteral("FTPB"), false);
    s.account.host = ini.readString(kSection, QStringLiteral("HOST"));
    s.account.user = ini.readString(kSection, QStringLiteral("UID"));
    const QString stored = ini.readString(kSection, QStringLiteral("UPW"));
    if (!stored.isEmpty()) {
        try {
            s.account.password = crypto::DecryptString(stored, cipherKey);
        } catch (const crypto::CipherError &) {
            s.account.password.clear();
        }
    }
    s.account.port = ini.readInteger(kSection, QStringLiteral("PORT"), 21);
    s.account.hosted = ini.readBool(kSection, QStringLiteral("VEYRA"), false);
    s.account.plain = ini.readBool(kSection, QStringLiteral("PLAINFTP"), false);
    s.account.trustedCertificate = FtpUpload::fingerprintFromText(ini.readString(kSection, QStringLiteral("FTPCERT")));
    return s;
}

void BackupSettings::saveOptions(IniFile &ini) const
{
    ini.writeString(kSection, QStringLiteral("PATH"), path);
    ini.writeBool(kSection, QStringLiteral("FTPB"), ftp);
    ini.writeBool(kSection, QStringLiteral("AUTO"), autoBackup);
}

std::optional<int> parsePort(const QString &text)
{
    bool ok = false;
    // Surrounding blanks are tolerated: " 2121 " gives 2121, while "", "21a", "0" and "65536" all
    // give nullopt.
    const int port = text.trimmed().toInt(&ok);
    if (!ok || port < 1 || port > 65535)
        return std::nullopt;
    return port;
}

bool saveFtpAccount(IniFile &ini, const FtpAccountInput &input, const QString &cipherKey, FtpAccount &account)
{
    // The port is the only input that can be refused, so it is parsed before the first write; a
    // later return would leave the section half updated.
    const std::optional<int> port = parsePort(input.port);
    if (!port)
        return false;
    ini.writeString(kSection, QStringLiteral("HOST"), input.host);
    ini.writeString(kSection, QStringLiteral("UID"), input.user);
    if (!input.password.isEmpty())
        ini.writeString(kSection, QStringLiteral("UPW"), crypto::EncryptString(input.password, cipherKey));
    ini.writeInteger(kSection, QStringLiteral("PORT"), *port);
    ini.writeBool(kSection, QStringLiteral("VEYRA"), input.hosted);
    ini.writeBool(kSection, QStringLiteral("PLAINFTP"), input.plain);
    // Compared while account still holds the old values; after the assignments below, the two
    // sides would always match. Moving from port 21 to 990 drops the certificate, a new user name
    // alone keeps it.
    const bool sameServer = input.host == account.host && *port == account.port && input.hosted == account.hosted;
    if (!sameServer && !account.trustedCertificate.isEmpty())
        saveTrustedCertificate(ini, {}, account);

    account.host = input.host;
    account.user = input.user;
    // Same condition as for "UPW" above, so file and memory keep the old password together.
    if (!input.password.isEmpty())
        account.password = input.password;
    account.port = *port;
    account.hosted = input.hosted;
    account.plain = input.plain;
    return true;
}

void saveTrustedCertificate(IniFile &ini, const QByteArray &sha256, FtpAccount &account)
{
    // An empty sha256 stores an empty text, which is how saveFtpAccount drops a certificate.
    ini.writeString(kSection, QStringLiteral("FTPCERT"), sha256.isEmpty() ? QString() : FtpUpload::fingerprintText(sha256));
    account.trustedCertificate = sha256;
}

} // namespace maintenance
