#pragma once

#include "Currency.h"
#include "DeviceFront.h"

#include <QDate>

namespace devices {

class SerialDevice;
class TTP3800;

// The card reader the settings name: a magnetic reader on a serial line, a keyboard-type reader
// ("KBTYPE", whose keystrokes the main window collects) or the TP3800 point-card terminal. One event
// per card read, with the card's customer; the terminal's operations for the work forms.
//
// Connect SendDataEvent, log, and notice (to MessageBox::notice), then Start().
class TReaderInfo : public DeviceFront
{
    Q_OBJECT

public:
    TReaderInfo(const QString &confFileName, fb::Attachment &Database, QObject *owner = nullptr);
    ~TReaderInfo() override;

    // Opens the reader's port (the terminal is initialised); a failure is shown and the program goes on
    // without the reader.
    void Start();

    const QString &Model() const { return FModel; }
    const QString &Comport() const { return FComport; }
    int TrimLeftStr() const { return FTrimLeftStr; }
    int CardNoLength() const { return FCardNoLength; }
    const QString &PetMessage() const { return FPetMessage; }
    // A card is in the terminal, from its read or insertion until it is written or ejected.
    bool PetCardIN() const { return FPetCardIN; }
    // The card in the terminal is a new blank card.
    bool PetNewCardIN() const { return FPetNewCardIN; }
    bool Ready() const { return FReady; }
    // The serial driver (none only before construction ends).
    SerialDevice *driver() const { return m_driver; }

    // The customer with this card number; 0 for none (and for no number, or one longer than any
    // stored card number can be).
    int FindCustomerbyCard(const QString &CardNo);
    // The card number in what a keyboard-type reader typed, typed in Korean input mode or not; empty
    // when the keys typed are fewer than the card settings cut (stray keys, not a card).
    QString cardNoFromTyped(const QString &typed) const;

    // Characters of TB_CUSTOMER.CARDNO.
    static constexpr int kCardNoColumnLength = 20;

    // Terminal operations: nothing happens unless the model is "TP3800" and its port is open.
    void Initialize();
    void ExitCard();
    // Prints the transaction on the card in the terminal, or issues the new card there.
    void WriteCard(const QString &CardNo, const QString &CustName, int IssuedCnt, const QDate &Date,
                   const QString &Gubun, core::Currency Salespay, core::Currency Bonuspay, core::Currency BonusJanpay);
    void TP3800DisplayLCD(const QString &SANGHO, const QString &TEL);

signals:
    // TSendDataEvent: the card number cut from the card's data and its customer (0 = none).
    void SendDataEvent(devices::TReaderInfo *Sender, const QString &CardNo, int Custid);

private:
    bool terminalReady() const;
    QString cutCardNo(const QString &data) const;
    void readerCardRead(const QString &data);
    void terminalCardRead(const QString &data, int issueCnt, quint16 cardType);
    // The customer of a card read in the terminal; a card that cannot be used is ejected.
    int checkCard(const QString &CardNo, int issueCnt, bool &ejected);

    QString FModel;
    QString FComport;
    int FTrimLeftStr = 1;
    int FCardNoLength = 7;
    QString FPetMessage;
    bool FPetCardIN = false;
    bool FPetNewCardIN = false;
    bool FReady = false;
    SerialDevice *m_driver = nullptr;
    TTP3800 *m_terminal = nullptr;
};

} // namespace devices
