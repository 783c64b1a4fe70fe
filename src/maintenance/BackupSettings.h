#pragma once

#include <QString>
#include <optional>

class AppPaths;
class IniFile;

namespace maintenance {

// The FTP account of the online copy, as the account window edits it.
struct FtpAccount
{
    QString host;
    QString user;
    QString password; // in clear, deciphered from the settings file
    int port = 21;
    bool hosted = false; // the installation's hosted backup account instead of user, password and port
};

// Section "BACKUP" of the preferences file.
struct BackupSettings
{
    QString path; // backup folder
    bool autoBackup = true;
    bool ftp = false;
    FtpAccount account;

    // A stored password that cannot be deciphered counts as empty: the local backup must not depend on it.
    static BackupSettings load(const IniFile &ini, const AppPaths &paths, const QString &cipherKey);
    // "PATH", "FTPB" and "AUTO", written whenever the backup window closes.
    void saveOptions(IniFile &ini) const;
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
};

// Checks every value first, then writes "HOST", "UID", "UPW" (enciphered; only when a password was
// typed), "PORT" and "VEYRA", and updates `account` to match. False, with nothing written or changed,
// for a port that is not 1 to 65535.
bool saveFtpAccount(IniFile &ini, const FtpAccountInput &input, const QString &cipherKey, FtpAccount &account);

} // namespace maintenance
