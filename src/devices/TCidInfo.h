#pragma once

#include "DeviceFront.h"

#include <QDateTime>

namespace devices {

class CallerIdDevice;

// The caller-ID device the settings name ("SEEID" or "CTIXXX"): one event per call, with the caller
// looked up among the customers.
//
// Connect SendDataEvent, log, and notice (to MessageBox::notice), then Start().
class TCidInfo : public DeviceFront
{
    Q_OBJECT

public:
    TCidInfo(const QString &confFileName, fb::Attachment &Database, QObject *owner = nullptr);
    ~TCidInfo() override;

    // Opens the device's port; a failure is shown and the program goes on without caller ID.
    void Start();

    const QString &Model() const { return FModel; }
    const QString &Comport() const { return FComport; }
    // The device is listening.
    bool Ready() const { return FReady; }
    // The driver, when the model is known.
    CallerIdDevice *driver() const { return m_driver; }

    // The customer whose mobile number (HP, then HOMETEL for numbers starting "01") or home number
    // (HOMETEL) is Tel; 0 for none.
    int FindCustomerbyTel(const QString &Tel);

signals:
    // TSendCidDataEvent: when the call was read, the caller's number (formatted, or one of "발신금지",
    // "공중전화", "수집불가"), and the customer found for it (0 = none).
    void SendDataEvent(devices::TCidInfo *Sender, const QDateTime &ReadDateTime, const QString &Tel, int CustId);

private:
    void callReceived(const QDateTime &ReadDateTime, const QString &Tel);

    QString FModel;
    QString FComport;
    bool FReady = false;
    CallerIdDevice *m_driver = nullptr;
};

} // namespace devices
