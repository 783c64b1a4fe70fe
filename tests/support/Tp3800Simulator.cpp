/*
 * Answers a host over a pty as a card terminal would. Arriving bytes are gathered into frames,
 * logged and checked, then turned into a reply by answer(), which also changes the card held in
 * the simulator. insertCard() works the other way: it sets that card and sends an announcement
 * unasked. Replies can be scripted in advance, one used up per valid frame.
 */
#include "Tp3800Simulator.h"

#include "PtyPair.h"
#include "TextCodec.h"

namespace {

constexpr char kStx = 0x02, kEtx = 0x03, kAck = 0x06, kNak = 0x15;

// XOR of all the bytes given, STX and ETX included: the frame 02 6A 03 ('j' without data) gets 6B.
char checkByte(const QByteArray &bytes)
{
    char x = 0;
    for (const char b : bytes)
        x ^= b;
    return x;
}

} // namespace

Tp3800Simulator::Tp3800Simulator(PtyPair &line, const QByteArray &terminalId, const QByteArray &downloadId)
    : m_line(line)
    , m_terminalId(terminalId)
    , m_downloadId(downloadId)
{
    connect(&m_line, &PtyPair::bytesArrived, this, &Tp3800Simulator::bytesArrived);
}

QByteArray Tp3800Simulator::reply(char letter, const QByteArray &data)
{
    QByteArray f = QByteArray(1, kStx) + letter + data + kEtx;
    return f + checkByte(f);
}

QString Tp3800Simulator::fromJohab(const QByteArray &bytes)
{
    return core::codec::decode(bytes, "JOHAB");
}

Tp3800Simulator::Card Tp3800Simulator::writtenCard(int issueCount, const QByteArray &cardNo, qint64 balance,
                                                   int nextLine) const
{
    Card c;
    c.blank = false;
    // Two digits of issue count (105 becomes 05), three bytes of download ID, seven of card
    // number, 06, and eight digits of balance: 22 bytes when the ID and number have those lengths.
    // The offsets in insertCard() and answer() rest on this layout.
    c.magnetic = QByteArray::number(issueCount % 100).rightJustified(2, '0') + m_downloadId + cardNo + "06"
        + QByteArray::number(balance).rightJustified(8, '0');
    c.nextLine = nextLine;
    return c;
}

void Tp3800Simulator::insertCard(const Card &card)
{
    m_card = card;
    if (card.blank) {
        m_line.write(reply('j'));
        return;
    }
    // The announcement puts the terminal ID between the issue count and the download ID, and
    // leaves the balance out.
    const QByteArray fields
        = card.magnetic.mid(0, 2) + m_terminalId + card.magnetic.mid(2, 3) + card.magnetic.mid(5, 7);
    if (card.full)
        m_line.write(reply('g', fields));
    else
        m_line.write(reply('r', fields + QByteArray::number(card.nextLine).rightJustified(2, '0')));
}

QList<char> Tp3800Simulator::commands() const
{
    QList<char> letters;
    for (const QByteArray &t : m_traffic)
        if (t.size() > 1 && t.at(0) == kStx)
            letters << t.at(1);
    return letters;
}

void Tp3800Simulator::bytesArrived(const QByteArray &bytes)
{
    for (const char b : bytes) {
        // Outside a frame only STX and ACK count; other bytes are dropped.
        if (m_pending.isEmpty()) {
            if (b == kStx)
                m_pending = QByteArray(1, b);
            else if (b == kAck)
                m_traffic << QByteArrayLiteral("ACK");
            continue;
        }
        m_pending += b;
        // A frame is complete with the byte after its ETX.
        if (m_pending.size() >= 3 && m_pending.at(m_pending.size() - 2) == kEtx) {
            const QByteArray frame = m_pending;
            m_pending.clear();
            handleFrame(frame);
        }
    }
}

void Tp3800Simulator::handleFrame(const QByteArray &frame)
{
    m_traffic << frame;
    if (checkByte(frame.left(frame.size() - 1)) != frame.back()) {
        m_line.write(QByteArray(1, kNak));
        return;
    }
    const char command = frame.at(1);
    const QByteArray data = frame.mid(2, frame.size() - 4);
    // Runs even when a scripted reply is sent instead, so the card still changes.
    const QByteArray answered = answer(command, data);
    if (!m_scripted.empty()) {
        m_line.write(m_scripted.front());
        m_scripted.pop_front();
    } else {
        m_line.write(answered);
    }
    emit commandHandled(command);
}

QByteArray Tp3800Simulator::answer(char command, const QByteArray &data)
{
    const QByteArray ack(1, kAck);
    switch (command) {
    case 'O':
        return reply('i', m_terminalId + m_downloadId);
    case 'C':
        m_display = {fromJohab(data.left(15)), fromJohab(data.mid(15, 15))};
        return ack;
    case 'F':
        return ack;
    case 'X':
        // Without a card the command is still acknowledged.
        if (m_card)
            m_ejected << *m_card;
        m_card.reset();
        return ack;
    case 'I':
        // 22 magnetic bytes and 300 printed ones make 322.
        if (!m_card || !m_card->blank || data.size() != 322)
            return reply('e', "j");
        m_card->blank = false;
        m_card->magnetic = data.left(22);
        m_card->header = data.mid(22);
        m_card->nextLine = 11;
        return reply('o', "P");
    case 'P': {
        if (!m_card || m_card->blank)
            return reply('e', "m");
        // Two digits of line number, eight of balance, 50 bytes of text.
        if (data.size() != 60)
            return reply('e', "l");
        const int lineNo = data.left(2).toInt();
        m_card->lines.insert(lineNo, data.mid(10));
        // Offset 14 is the balance: 2 + 3 + 7 + 2 bytes come before it.
        m_card->magnetic.replace(14, 8, data.mid(2, 8));
        m_card->nextLine = lineNo + 3;
        return reply('o', "Q");
    }
    default:
        return reply('e', "i");
    }
}
