#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <deque>
#include <optional>

class PtyPair;

// Plays the TP3800 point-card terminal on the device side of a pty, as far as the program's protocol
// goes: checks each frame's check byte (NAK when wrong), answers O with its identity, C, F and X with
// ACK, issues a blank card on I, prints a history line on P, and reports cards put in.
class Tp3800Simulator : public QObject
{
    Q_OBJECT

public:
    struct Card
    {
        bool blank = true;
        bool full = false; // announced as "replace this card"
        QByteArray magnetic; // 22 bytes: issue count, download ID, card number, "06", balance
        QByteArray header; // the 300 printed bytes of an issue
        QMap<int, QByteArray> lines; // printed history lines (50 bytes) by the line number sent
        int nextLine = 11;
    };

    explicit Tp3800Simulator(PtyPair &line, const QByteArray &terminalId = "01", const QByteArray &downloadId = "123");

    // A card written earlier with this issue count, number and balance, to print next on nextLine.
    Card writtenCard(int issueCount, const QByteArray &cardNo, qint64 balance, int nextLine = 13) const;
    // Puts a card in and tells the host: j for a blank card, r for a written one, g for a full one.
    void insertCard(const Card &card);
    bool hasCard() const { return m_card.has_value(); }
    const Card &card() const { return *m_card; }
    // Cards the host had ejected, in order.
    const QList<Card> &ejected() const { return m_ejected; }

    // Frames the host sent (check byte included) and its lone ACKs, in order as "ACK".
    const QList<QByteArray> &traffic() const { return m_traffic; }
    QList<char> commands() const;
    const QStringList &display() const { return m_display; }
    // The next command is answered with these bytes instead.
    void answerNextWith(const QByteArray &bytes) { m_scripted.push_back(bytes); }

    // A reply frame as the terminal builds it: STX, letter, data, ETX, check byte.
    static QByteArray reply(char letter, const QByteArray &data = {});
    static QString fromJohab(const QByteArray &bytes);

signals:
    void commandHandled(char command);

private:
    void bytesArrived(const QByteArray &bytes);
    void handleFrame(const QByteArray &frame);
    QByteArray answer(char command, const QByteArray &data);

    PtyPair &m_line;
    QByteArray m_terminalId;
    QByteArray m_downloadId;
    QByteArray m_pending;
    std::optional<Card> m_card;
    QList<Card> m_ejected;
    QList<QByteArray> m_traffic;
    QStringList m_display;
    std::deque<QByteArray> m_scripted;
};
