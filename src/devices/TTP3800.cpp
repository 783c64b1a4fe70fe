/*
 * Holds the conversation with the terminal: commands go out as frames, and replies come back byte
 * by byte. receive assembles one reply at a time and evaluate acts on it, filling m_card from the
 * card replies. WriteCard relies on that state to choose between issuing a new card and printing
 * on the one read. Commands pass through sendCommand, which keeps the last one for a repeat on
 * NAK. A new card can be issued only after some reply has brought the download ID.
 */
#include "TTP3800.h"

#include "Tp3800Frames.h"

using core::Currency;
using core::Notice;

namespace devices {

using namespace tp3800;

namespace {

constexpr int kNoticeLimit = 27;
// sendPrint sends the line less two, so the first print on a newly issued card goes out as "09".
constexpr int kNewCardLine = 11;

// A reply's field at 1-based positions from..to (STX is position 1); empty when the reply is too short.
QByteArray field(const QByteArray &body, int from, int to)
{
    // Positions 3 to 4 become mid(2, 2), the two bytes after STX and the command letter.
    return body.size() >= to ? body.mid(from - 1, to - from + 1) : QByteArray();
}

// Stricter than toInt, which also takes a sign or surrounding blanks. Empty text fails, and so
// does a field the reply was too short for.
bool isNumber(const QByteArray &text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace

TTP3800::TTP3800(const QString &port, QObject *parent)
    : SerialDevice(port, {9600, false, QStringLiteral("포트 열기 오류 ")}, parent)
{
}

void TTP3800::afterOpen()
{
    Initialize();
}

void TTP3800::setNotice(const QString &notice)
{
    FNotice = notice.left(kNoticeLimit);
}

void TTP3800::Initialize()
{
    sendCommand('O');
}

void TTP3800::ExitCard()
{
    // Forgetting the card also blocks a late WriteCard: with no new card and an empty CardNo, a
    // padded number cannot match and nothing is printed.
    m_card = CardState();
    sendCommand('X');
}

void TTP3800::Buzer(int Count)
{
    // The count travels as one digit, so a value outside 1 to 9 sends nothing.
    if (Count >= 1 && Count <= 9)
        sendCommand('F', QByteArray::number(Count));
}

void TTP3800::DisplayLCD(const QString &Line1, const QString &Line2)
{
    sendCommand('C', displayLine(Line1) + displayLine(Line2));
}

void TTP3800::WriteCard(const QString &Gono, const QString &gName, int IssuedCnt, const QString &gDate,
                        const QString &gGubun, Currency Salespay, Currency Bonuspay, Currency BonusJanpay)
{
    // Stored before anything is sent, because sendPrint may run later, when evaluate gets the
    // terminal's 'o' reply with code 'P'.
    m_card.CustName = gName;
    m_card.FDate = gDate;
    FGubun = gGubun;
    m_card.FSalespay = Salespay;
    m_card.FBonusPay = Bonuspay;
    m_card.FBonusJanPay = BonusJanpay;
    if (Gono.size() > 7) {
        sayPlain(QStringLiteral("카드번호 자리수가 7자리를 초과 하였습니다.\r\r카드번호는 최대 7자리까지 허용됩니다."));
        ExitCard();
        return;
    }
    // "123" becomes "0000123", the seven-character form in which the card's own number is read and
    // compared.
    const QString cardNo = Gono.rightJustified(7, QLatin1Char('0'));
    // A blank card brings no number, count or line, so the host supplies them.
    if (m_card.isNewCard) {
        m_card.CardNo = cardNo;
        m_card.IssueCnt = IssuedCnt;
        m_card.Line = kNewCardLine;
        sendIssue();
    } else if (cardNo != m_card.CardNo) {
        // Printing now would put one customer's transaction on another's card.
        sayPlain(QStringLiteral("카드번호와 현재 고객이 변경되었습니다."));
        ExitCard();
    } else {
        sendPrint();
    }
}

// Reports a wrong length but leaves the card alone; the caller decides whether to eject it.
bool TTP3800::lengthFits(const QByteArray &data, int length, const QString &logTitle, const QString &message)
{
    if (data.size() == length)
        return true;
    emit log(logTitle + bytesAsText(data) + QStringLiteral(" 길이 : ") + QString::number(data.size()));
    sayPlain(message);
    return false;
}

void TTP3800::sendIssue()
{
    // Stops before any data is built, and the card is not ejected.
    if (FDownLoadID.isEmpty()) {
        sayPlain(QStringLiteral("단말기 다운로드 ID를 알 수 없습니다.\r\r단말기 상태를 확인 하세요"));
        return;
    }
    // A negative balance, or one over 8 digits, makes this longer than 22 bytes and ends in an
    // eject.
    const QByteArray magnetic = magneticData(m_card.IssueCnt, FDownLoadID, m_card.CardNo, m_card.FBonusJanPay);
    if (!lengthFits(magnetic, kMagneticLength, QStringLiteral("마크네틱 데이터 :"),
                    QStringLiteral("마그네틱 데이터 길이 오류"))) {
        ExitCard();
        return;
    }
    const QByteArray header = cardHeader(m_card.CardNo, m_card.IssueCnt, m_card.CustName, FNotice);
    if (!lengthFits(header, kHeaderLength, QStringLiteral("발행 인쇄 데이터 :"),
                    QStringLiteral("발행 인쇄 데이터 길이 오류"))) {
        ExitCard();
        return;
    }
    sendCommand('I', magnetic + header);
}

// Two digits of line, eight of balance and a 50-byte history line make the 60 bytes checked below.
// A line of 0 would give "-02", one byte too many, and is refused.
void TTP3800::sendPrint()
{
    const QByteArray data = digits(m_card.Line - 2, 2) + digits(m_card.FBonusJanPay.roundedWhole(), 8)
        + historyLine(m_card.FDate, FGubun, m_card.FSalespay, m_card.FBonusPay, m_card.FBonusJanPay);
    // The card stays in: the operator may try again.
    if (lengthFits(data, kPrintLength, QStringLiteral("인쇄 데이터 :"), QStringLiteral("인쇄 데이터 길이 오류")))
        sendCommand('P', data);
}

void TTP3800::sendCommand(char command, const QByteArray &data)
{
    // Kept whole, check byte included, so that a NAK can be answered with the same bytes.
    m_command = frame(command, data);
    emit log(QStringLiteral("COMMAND :") + bytesAsText(m_command));
    // Cleared before the write, so the reply to this command is not lost with the old input.
    clearInput();
    write(m_command);
}

// Bypasses sendCommand, so m_command still holds the last real command for a NAK.
void TTP3800::sendAck()
{
    clearInput();
    write(QByteArray(1, ACK));
}

// The state lives in m_receiving and rMessage between calls, so a reply may be split between
// chunks at any byte.
void TTP3800::receive(const QByteArray &chunk)
{
    for (const char c : chunk) {
        switch (m_receiving) {
        case Receiving::Idle:
            if (c == STX) {
                rMessage = QByteArray(1, STX);
                m_receiving = Receiving::Frame;
            } else if (c == ACK || c == NAK) {
                rMessage = QByteArray(1, c);
                evaluate(rMessage);
            }
            break; // anything else outside a frame is noise
        case Receiving::Frame:
            // A new STX inside a frame means the earlier one was cut off; assembly starts over
            // from here.
            if (c == STX) {
                rMessage = QByteArray(1, STX);
            } else if (rMessage.size() >= kReplyLimit) {
                // What is left of the long frame is then skipped as noise until the next STX.
                rMessage.clear();
                m_receiving = Receiving::Idle;
            } else {
                rMessage += c;
                if (c == ETX)
                    m_receiving = Receiving::CheckByte;
            }
            break;
        // Without this state a check byte equal to STX would open a new frame.
        case Receiving::CheckByte:
            rMessage += c;
            // Idle before evaluate, whose signal handlers may start the next command at once.
            m_receiving = Receiving::Idle;
            evaluate(rMessage);
            break;
        }
    }
}

void TTP3800::takeCardFields(const QByteArray &body)
{
    // Two digits of count, two characters of terminal ID, three of download ID and seven of card
    // number end at position 16, the least length the callers demand.
    m_card.IssueCnt = field(body, 3, 4).toInt();
    FTerminalID = QString::fromLatin1(field(body, 5, 6));
    FDownLoadID = QString::fromLatin1(field(body, 7, 9));
    m_card.CardNo = QString::fromLatin1(field(body, 10, 16));
}

void TTP3800::evaluate(const QByteArray &reply)
{
    emit log(QStringLiteral("REV : ") + bytesAsText(reply));
    if (reply.at(0) == ACK)
        return;
    if (reply.at(0) == NAK) {
        write(m_command);
        return;
    }
    // The frame without ETX and check byte; fields count from its STX.
    const QByteArray body = reply.left(reply.indexOf(ETX));
    if (body.size() < 2)
        return;
    // A reply too short for its fields, or with letters where digits belong, is dropped unanswered.
    switch (body.at(1)) {
    case 'e': {
        if (body.size() < 3)
            return;
        const char code = body.at(2);
        emit log(QStringLiteral("REV : 에러(e) : ") + QChar::fromLatin1(code));
        sayPlain(errorText(code));
        break;
    }
    case 'g':
        if (body.size() < 16 || !isNumber(field(body, 3, 4)))
            return;
        // Acknowledged before the signal, because a handler may eject the card at once and its
        // command must follow the ACK.
        sendAck();
        takeCardFields(body);
        say(QStringLiteral("알림"), QStringLiteral("새로운 카드로 교체하세요."), Notice::Kind::Information);
        // The number is passed by reference into m_card, which ExitCard resets; a handler that
        // ejects must copy it first.
        emit OnReadDataEvent(m_card.CardNo, m_card.IssueCnt, 3);
        break;
    case 'i':
        if (body.size() < 7)
            return;
        sendAck();
        // With no issue count in this reply, both IDs sit two positions earlier than in a card
        // reply.
        FTerminalID = QString::fromLatin1(field(body, 3, 4));
        FDownLoadID = QString::fromLatin1(field(body, 5, 7));
        emit log(QStringLiteral("UserId : ") + FTerminalID + FDownLoadID);
        break;
    case 'j':
        // A full reset, so the number and line of the previous card do not carry over to the blank
        // one.
        m_card = CardState();
        m_card.isReaded = true;
        m_card.isNewCard = true;
        emit log(QStringLiteral("REV : (j) :신규 카드 입수됨"));
        emit OnReadDataEvent(QString(), 0, 2);
        break;
    case 'o': {
        if (body.size() < 3)
            return;
        sendAck();
        const char code = body.at(2);
        emit log(QStringLiteral("REV : 명령수행(o) : ") + QChar::fromLatin1(code));
        // 'P' prints the values WriteCard stored. 'W' ejects only a card still marked as present,
        // and ExitCard clears that mark.
        if (code == 'P')
            sendPrint();
        else if (code == 'Q' || (code == 'W' && m_card.isReaded))
            ExitCard();
        break;
    }
    case 'r':
        if (body.size() < 18 || !isNumber(field(body, 3, 4)) || !isNumber(field(body, 17, 18)))
            return;
        sendAck();
        m_card.isReaded = true;
        takeCardFields(body);
        // Read before the signal, since a handler may call WriteCard straight away and sendPrint
        // needs the line.
        m_card.Line = field(body, 17, 18).toInt();
        emit OnReadDataEvent(m_card.CardNo, m_card.IssueCnt, 1);
        break;
    default:
        break; // other replies mean nothing to the host
    }
}

} // namespace devices
