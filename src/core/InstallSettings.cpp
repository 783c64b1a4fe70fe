/*
 * Turns the [Install] section of a settings file into one InstallSettings value and adds the keys
 * it lacks, so that a first run leaves a complete file to edit. loadOrCreate() only returns the
 * value; installSettings() shows empty settings until the caller passes it to
 * setInstallSettings(), and references handed out earlier then see the new content.
 */
#include "InstallSettings.h"

#include "IniFile.h"

#include <QFile>
#include <QRandomGenerator>

namespace core {

namespace {

const QString kSection = QStringLiteral("Install");

QString randomCipherKey()
{
    // 16 random bytes give two digits each, hence the 32 characters of a cipher key.
    QByteArray bytes(16, Qt::Uninitialized);
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    return QString::fromLatin1(bytes.toHex().toUpper());
}

InstallSettings g_settings;

} // namespace

InstallSettings InstallSettings::loadOrCreate(const QString &fileName, bool sharedWithGroup)
{
    const QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner
        | (sharedWithGroup ? QFile::ReadGroup | QFile::WriteGroup : QFile::Permissions());
    const bool existed = QFile::exists(fileName);
    if (!existed) {
        // Create it empty and private before any secret goes in.
        QFile f(fileName);
        if (f.open(QIODevice::WriteOnly))
            f.close();
    }
    // Applies to a file that already existed as well, before its contents are read.
    QFile::setPermissions(fileName, mode);
    IniFile ini(fileName);
    InstallSettings s;
    struct Field
    {
        const char *key;
        QString InstallSettings::*member;
        QString def;
    };
    const Field fields[] = {
        {"CipherKey", &InstallSettings::cipherKey, {}},
        {"InitialMasterPassword", &InstallSettings::initialMasterPassword, QStringLiteral("0000")},
        {"UpdateServer", &InstallSettings::updateServer, {}},
        {"DownloadServer", &InstallSettings::downloadServer, {}},
        {"UpdatePublicKey", &InstallSettings::updatePublicKey, {}},
        {"HostedBackupHost", &InstallSettings::hostedBackupHost, {}},
        {"HostedBackupUser", &InstallSettings::hostedBackupUser, {}},
        {"HostedBackupPassword", &InstallSettings::hostedBackupPassword, {}},
        {"PostalServiceHost", &InstallSettings::postalServiceHost, {}},
        {"PostalServiceKey", &InstallSettings::postalServiceKey, {}},
        {"InstallationId", &InstallSettings::installationId, {}},
        {"SellerName", &InstallSettings::sellerName, {}},
        {"SellerTel", &InstallSettings::sellerTel, {}},
        {"SellerEmail", &InstallSettings::sellerEmail, {}},
        {"SellerHomepage", &InstallSettings::sellerHomepage, {}},
        {"SellerNotice", &InstallSettings::sellerNotice, {}},
        {"SellerBlog", &InstallSettings::sellerBlog, {}},
        {"Database", &InstallSettings::database, {}},
        {"DatabaseUser", &InstallSettings::databaseUser, {}},
        {"DatabasePassword", &InstallSettings::databasePassword, {}},
        {"JournalSecret", &InstallSettings::journalSecret, {}},
    };
    const QStringList present = ini.sectionKeys(kSection);
    for (const Field &f : fields) {
        const QString key = QLatin1String(f.key);
        // Presence is asked apart from the value: a key left empty in the file stays empty instead
        // of taking its default.
        const bool has = present.contains(key, Qt::CaseInsensitive);
        QString value = ini.readString(kSection, key, f.def);
        // A blank cipher key counts as missing. The new one is stored too, since the next run
        // would otherwise draw a different one.
        if (f.member == &InstallSettings::cipherKey && value.trimmed().isEmpty()) {
            value = randomCipherKey();
            ini.writeString(kSection, key, value);
        } else if (!has) {
            ini.writeString(kSection, key, value);
        }
        s.*(f.member) = value;
    }
    // writeString() replaces the file through QSaveFile, so the mode is set again on the file that
    // now stands there.
    QFile::setPermissions(fileName, mode);
    return s;
}

const InstallSettings &installSettings()
{
    return g_settings;
}

void setInstallSettings(const InstallSettings &settings)
{
    g_settings = settings;
}

} // namespace core
