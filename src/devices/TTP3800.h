#pragma once

#include "Currency.h"
#include "SerialDevice.h"

namespace devices {

// The TP3800 rewritable point-card terminal, 9600 baud: reads member cards, issues new ones (magnetic
// data and a printed header), prints one history line per transaction, ejects, shows two display lines.
class TTP3800 : public SerialDevice
{
    Q_OBJECT

public:
    // Longest reply frame kept; a longer one is dropped whole.
    static constexpr qsizetype kReplyLimit = 64;

    TTP3800(const QString &port, QObject *parent = nullptr);

    void Initialize();
    void ExitCard();
    void Buzer(int Count);
    void DisplayLCD(const QString &Line1, const QString &Line2);
    // Issues the new card in the terminal or prints the transaction on the card read. gDate is "MMDD".
    void WriteCard(const QString &Gono, const QString &gName, int IssuedCnt, const QString &gDate,
                   const QString &gGubun, core::Currency Salespay, core::Currency Bonuspay, core::Currency BonusJanpay);

    const QString &Notice() const { return FNotice; }
    // At most 27 characters are kept.
    void setNotice(const QString &notice);

    void receive(const QByteArray &chunk) override;
    qsizetype pendingBytes() const override { return rMessage.size(); }

    // What the terminal has told about itself and the card in it.
    const QString &DownLoadID() const { return FDownLoadID; }
    const QString &TerminalID() const { return FTerminalID; }
    const QString &CardNo() const { return m_card.CardNo; }
    int IssueCnt() const { return m_card.IssueCnt; }
    int Line() const { return m_card.Line; }
    bool isReaded() const { return m_card.isReaded; }
    bool isNewCard() const { return m_card.isNewCard; }

signals:
    // TMyEvent: card type 1 a card was read, 2 a new blank card was put in, 3 the card is full.
    void OnReadDataEvent(const QString &CardNo, int IssueCnt, quint16 CardType);

protected:
    void afterOpen() override;

private:
    struct CardState
    {
        QString CardNo;
        QString CustName;
        int IssueCnt = 0;
        QString FDate;
        core::Currency FSalespay;
        core::Currency FBonusPay;
        core::Currency FBonusJanPay;
        int Line = 0;
        bool isReaded = false;
        bool isNewCard = false;
    };

    void sendCommand(char command, const QByteArray &data = {});
    void sendAck();
    void sendIssue();
    void sendPrint();
    void evaluate(const QByteArray &reply);
    void takeCardFields(const QByteArray &reply);
    bool lengthFits(const QByteArray &data, int length, const QString &logTitle, const QString &message);

    QString FDownLoadID;
    QString FTerminalID;
    QString FNotice;
    QString FGubun;
    CardState m_card;
    QByteArray m_command;

    // Reply framing: STX opens a frame, ETX closes it and the one byte after ETX is its check byte,
    // whatever its value.
    enum class Receiving { Idle, Frame, CheckByte };
    Receiving m_receiving = Receiving::Idle;
    QByteArray rMessage;
};

} // namespace devices
