/*
 * Reads the device sections of the settings file into plain structs and cuts card numbers out of
 * read data. Each struct's initial value is passed as the default for its key.
 */
#include "DeviceSettings.h"

#include "IniFile.h"

using core::IniFile;

namespace devices {

CidSettings readCidSettings(const QString &confFileName)
{
    const IniFile conf(confFileName);
    CidSettings s;
    s.model = conf.readString(QStringLiteral("CID"), QStringLiteral("MODEL"), s.model);
    s.comport = conf.readString(QStringLiteral("CID"), QStringLiteral("COMPORT"), s.comport);
    return s;
}

ReaderSettings readReaderSettings(const QString &confFileName)
{
    const IniFile conf(confFileName);
    const QString section = QStringLiteral("READER");
    ReaderSettings s;
    s.model = conf.readString(section, QStringLiteral("MODEL"), s.model);
    s.comport = conf.readString(section, QStringLiteral("COMPORT"), s.comport);
    s.left = conf.readInteger(section, QStringLiteral("LEFT"), s.left);
    s.length = conf.readInteger(section, QStringLiteral("LENGTH"), s.length);
    s.message = conf.readString(section, QStringLiteral("Message"), s.message);
    return s;
}

QString cutCardNo(const QString &data, int left, int length)
{
    // Turns the 1-based position into mid()'s 0-based one: left 3 and length 4 make "3456" of
    // "1234567890". A negative length must become 0, because mid() would take it as "up to the
    // end".
    return data.mid(std::max(left, 1) - 1, std::max(length, 0));
}

} // namespace devices
