/*
 * Creates the caller-ID driver the settings name and turns its calls into events that carry a
 * customer id. A call runs from the driver's OnDataEvent through callReceived() and the database
 * lookup to SendDataEvent. The port is opened only in Start(), so listeners connected before it
 * also get an open error.
 */
#include "TCidInfo.h"

#include "DeviceSettings.h"
#include "TCTIxxx.h"
#include "TSeeid.h"

using core::Notice;

namespace devices {

TCidInfo::TCidInfo(const QString &confFileName, fb::Attachment &Database, QObject *owner)
    : DeviceFront(Database, owner)
{
    const CidSettings settings = readCidSettings(confFileName);
    FModel = settings.model;
    FComport = settings.comport;
    if (FModel == QLatin1String("SEEID"))
        m_driver = new TSeeid(FComport, this);
    else if (FModel == QLatin1String("CTIXXX"))
        m_driver = new TCTIxxx(FComport, this);
    // An unknown model or "NONE" leaves the driver null, and Start() then leaves the device not
    // ready.
    if (m_driver) {
        connect(m_driver, &CallerIdDevice::OnDataEvent, this, &TCidInfo::callReceived);
        forward(m_driver);
    }
}

TCidInfo::~TCidInfo() = default;

void TCidInfo::Start()
{
    FReady = m_driver && m_driver->Open();
}

void TCidInfo::callReceived(const QDateTime &ReadDateTime, const QString &Tel)
{
    // The lookup runs before the signal goes out, so its notices come ahead of the event.
    emit SendDataEvent(this, ReadDateTime, Tel, FindCustomerbyTel(Tel));
}

int TCidInfo::FindCustomerbyTel(const QString &Tel)
{
    QStringList statements;
    // Mobile numbers are sometimes kept as the home number.
    if (Tel.startsWith(QLatin1String("01")))
        statements << QStringLiteral("SELECT CUSTOMERIDNO, DORMANCY FROM TB_CUSTOMER WHERE HP=:HP ");
    statements << QStringLiteral("SELECT CUSTOMERIDNO, DORMANCY FROM TB_CUSTOMER WHERE HOMETEL=:HOMETEL ");
    std::optional<FoundCustomer> found;
    // A database error also ends in 0, after findCustomer() has shown it.
    if (!findCustomer(statements, Tel, QStringLiteral("전화번호 고객 찾기 에러"), found) || !found)
        return 0;
    // A dormant customer is only announced; the id is still returned.
    if (found->dormant)
        say(QStringLiteral("전화번호 고객 찾기 알림"), QStringLiteral("휴면고객 전화번호 입니다."),
            Notice::Kind::Warning);
    return found->id;
}

} // namespace devices
