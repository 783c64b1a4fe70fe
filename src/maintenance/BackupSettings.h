#pragma once

#include <QString>
#include <optional>

namespace core {
class AppPaths;
}
namespace core {
class IniFile;
}

namespace maintenance {

// The FTP account of the online copy, as the account window edits it.
struct FtpAccount
{
    QString host;
    QString user;
    QString password; // in clear, deciphered from the settings file
    int port = 21;
    bool hosted = false; // the installation's hosted backup account instead of user, password and port
    bool plain = false; // "PLAINFTP": without TLS, chosen explicitly for a server that has none
    // "FTPCERT": SHA-256 of the server certificate the operator trusted though it does not verify.
    QByteArray trustedCertificate;
};

// Section "BACKUP" of the preferences file.
struct BackupSettings
{
    QString path; // backup folder
    bool autoBackup = true;
    bool ftp = false;
    FtpAccount account;

    // A stored password that cannot be deciphered counts as empty: the local backup must not depend on it.
    static BackupSettings load(const core::IniFile &ini, const core::AppPaths &paths, const QString &cipherKey);
    // "PATH", "FTPB" and "AUTO", written whenever the backup window closes.
    void saveOptions(core::IniFile &ini) const;
};

// A port typed as text: 1 to 65535, nothing else.
std::optional<int> parsePort(const QString &text);

// What the account window hands back. An empty password keeps the stored one.
struct FtpAccountInput
{
    QString host;
    QString user;
    QString password;
    QString port;
    bool hosted = false;
    bool plain = false;
};

// Checks every value first, then writes "HOST", "UID", "UPW" (enciphered; only when a password was
// typed), "PORT", "VEYRA" and "PLAINFTP", and updates `account` to match. Another host or port drops
// the trusted certificate ("FTPCERT"): it was that server's. False, with nothing written or changed,
// for a port that is not 1 to 65535.
bool saveFtpAccount(core::IniFile &ini, const FtpAccountInput &input, const QString &cipherKey, FtpAccount &account);

// Writes "FTPCERT" and updates `account` to match.
void saveTrustedCertificate(core::IniFile &ini, const QByteArray &sha256, FtpAccount &account);

} // namespace maintenance
