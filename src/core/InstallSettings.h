#pragma once

#include <QString>

namespace core {

// Deployment values of one installation ("install.ini", section [Install], readable by its owner
// only). None of them is compiled in, logged or shown.
struct InstallSettings
{
    QString cipherKey; // 32 upper-case hexadecimal characters
    QString initialMasterPassword;
    QString updateServer;
    QString downloadServer;
    // The maker's minisign public key (its base64 line); program files from his servers are accepted
    // only with his signature. Empty: no program file is accepted.
    QString updatePublicKey;
    QString hostedBackupHost;
    QString hostedBackupUser;
    QString hostedBackupPassword;
    QString postalServiceHost;
    QString postalServiceKey;
    QString installationId;
    QString sellerName;
    QString sellerTel;
    QString sellerEmail;
    QString sellerHomepage;
    QString sellerNotice;
    QString sellerBlog;
    QString database; // empty: the embedded file; otherwise a server location "host/port:path"
    QString databaseUser; // the server account (server locations only)
    QString databasePassword;
    // Keys the change journal's chain: without it anybody who can write the database can also
    // recompute the chain after changing an entry. Empty: the chain is a plain SHA-256.
    QString journalSecret;

    bool usesServer() const { return !database.trimmed().isEmpty(); }

    // Reads the file, writing it with its defaults (and a fresh random cipher key) where the file or
    // a key is missing. The file's mode is set to 0600 whenever it is written; 0660 when it is shared
    // with the users of the shop's group (an installed program).
    static InstallSettings loadOrCreate(const QString &fileName, bool sharedWithGroup = false);
};

// The settings of this run.
const InstallSettings &installSettings();
void setInstallSettings(const InstallSettings &settings);

} // namespace core
