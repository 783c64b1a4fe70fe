/*
 * Turns the data of one serial driver into a card number and the customer who holds it. The
 * constructor picks the driver from the settings and connects it; Start opens its port. A magnetic
 * reader's data goes through readerCardRead, which reports a number even when no customer has it,
 * while the terminal's goes through terminalCardRead and checkCard, which report a usable card
 * alone. Both paths cut the number by the same settings. Two flags follow the card in the terminal
 * and are cleared before the driver is told to eject or write.
 */
#include "TReaderInfo.h"

#include "DeviceSettings.h"
#include "HangulKeys.h"
#include "TMsReader.h"
#include "TTP3800.h"

#include <algorithm>

using core::Currency;
using core::Notice;

namespace devices {

namespace {

const QString kCardLookupError = QStringLiteral("카드번호 고객 찾기 에러");

// Raises a to z alone, so Hangul and other characters pass unchanged; the copy taken by value is
// what gets altered.
QString upperLatin(QString text)
{
    for (QChar &c : text)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return text;
}

} // namespace

TReaderInfo::TReaderInfo(const QString &confFileName, fb::Attachment &Database, QObject *owner)
    : DeviceFront(Database, owner)
{
    const ReaderSettings settings = readReaderSettings(confFileName);
    FModel = settings.model;
    FComport = settings.comport;
    FTrimLeftStr = settings.left;
    FCardNoLength = settings.length;
    FPetMessage = settings.message;
    // Each other model name, "KBTYPE" included, takes the else branch, so m_driver is set either
    // way, while m_terminal stays null and terminalReady answers false.
    if (FModel == QLatin1String("TP3800")) {
        m_terminal = new TTP3800(FComport, this);
        m_terminal->setNotice(FPetMessage);
        connect(m_terminal, &TTP3800::OnReadDataEvent, this, &TReaderInfo::terminalCardRead);
        m_driver = m_terminal;
    } else {
        auto *reader = new TMsReader(FComport, this);
        connect(reader, &TMsReader::OnReadDataEvent, this, [this](const QString &data) { readerCardRead(data); });
        m_driver = reader;
    }
    forward(m_driver);
}

TReaderInfo::~TReaderInfo() = default;

void TReaderInfo::Start()
{
    // FReady keeps the result of this one call; the terminal's operations ask the port itself
    // through terminalReady.
    FReady = m_driver->Open();
}

QString TReaderInfo::cutCardNo(const QString &data) const
{
    // The qualifier is needed: the member of the same name hides the free function.
    return devices::cutCardNo(data, FTrimLeftStr, FCardNoLength);
}

QString TReaderInfo::cardNoFromTyped(const QString &typed) const
{
    // Measured in keys: in Korean input mode several keys make one syllable.
    const QString keys = upperLatin(HangulToKeys(typed));
    // With left 3 and length 7 at least 2 + 7 = 9 keys are needed; a left of 0 counts as 1.
    if (keys.size() < std::max(FTrimLeftStr, 1) - 1 + FCardNoLength)
        return {};
    return cutCardNo(keys);
}

void TReaderInfo::readerCardRead(const QString &data)
{
    const QString cardNo = cutCardNo(data);
    // No number selects nobody: customers without a card have an empty CARDNO.
    if (cardNo.isEmpty())
        return;
    emit SendDataEvent(this, cardNo, FindCustomerbyCard(cardNo));
}

int TReaderInfo::FindCustomerbyCard(const QString &CardNo)
{
    // Longer than the column: no card has it, and the engine would refuse the comparison.
    if (CardNo.size() > kCardNoColumnLength)
        return 0;
    std::optional<FoundCustomer> found;
    // A failed query and an unknown number both end as 0, so the caller cannot tell them apart.
    if (!findCustomer({QStringLiteral("SELECT CUSTOMERIDNO, DORMANCY FROM TB_CUSTOMER WHERE CARDNO=:CARDNO ")}, CardNo,
                      kCardLookupError, found)
        || !found)
        return 0;
    // Here a dormant customer is only warned about and still returned; checkCard refuses one.
    if (found->dormant)
        say(QStringLiteral("카드번호 고객 찾기 알림"), QStringLiteral("휴면 고객 카드번호입니다. "),
            Notice::Kind::Warning);
    return found->id;
}

void TReaderInfo::terminalCardRead(const QString &data, int issueCnt, quint16 cardType)
{
    bool ejected = false;
    switch (cardType) {
    case 1: {
        // Set before checkCard, which may eject the card and clear the flag again.
        FPetCardIN = true;
        const QString cardNo = cutCardNo(data);
        if (const int custId = checkCard(cardNo, issueCnt, ejected); custId > 0)
            emit SendDataEvent(this, cardNo, custId);
        break;
    }
    case 2:
        FPetCardIN = true;
        FPetNewCardIN = true;
        break;
    case 3: {
        // Cut before any eject: data refers to the driver's card state, which its ExitCard resets.
        const QString cardNo = cutCardNo(data);
        const int custId = checkCard(cardNo, issueCnt, ejected);
        if (!ejected) // a full card goes out in any case, but once
            ExitCard();
        if (custId > 0)
            emit SendDataEvent(this, cardNo, custId);
        break;
    }
    default:
        break;
    }
}

int TReaderInfo::checkCard(const QString &CardNo, int issueCnt, bool &ejected)
{
    std::optional<FoundCustomer> found;
    // A number over 20 characters skips the query and ends below as unregistered. A failed query
    // returns without ejecting, since it says nothing about the card.
    if (CardNo.size() <= kCardNoColumnLength
        && !findCustomer(
            {QStringLiteral("SELECT CUSTOMERIDNO, ISSUEDCNT, DORMANCY FROM TB_CUSTOMER WHERE CARDNO=:CARDNO  ")},
            CardNo, kCardLookupError, found))
        return 0;
    // The card carries two digits of the issue count, hence the modulo: with 103 stored, a card
    // saying 2 is refused as replaced and one saying 3 passes.
    if (found && found->dormant) {
        say(QStringLiteral("카드번호 고객 찾기 알림 "), QStringLiteral("휴면 고객에게 발급된 카드입니다."),
            Notice::Kind::Warning);
    } else if (found && issueCnt < found->issuedCnt % 100) {
        say(QStringLiteral("카드 발급 안내 "), QStringLiteral("새로운 카드가 발급되어\r\n사용할 수 없는 카드 입니다."),
            Notice::Kind::Warning);
    } else if (found) {
        return found->id;
    } else {
        say(QStringLiteral("카드 고객 찾기"), QStringLiteral("등록된 고객이 없습니다. [") + CardNo + QLatin1Char(']'),
            Notice::Kind::Warning);
    }
    // Reached by each refusal; a usable card has returned above.
    ExitCard();
    ejected = true;
    return 0;
}

bool TReaderInfo::terminalReady() const
{
    return m_terminal && m_terminal->PortReady();
}

void TReaderInfo::Initialize()
{
    if (terminalReady())
        m_terminal->Initialize();
}

void TReaderInfo::ExitCard()
{
    // Cleared even when the port is closed and no command goes out.
    FPetCardIN = false;
    FPetNewCardIN = false;
    if (terminalReady())
        m_terminal->ExitCard();
}

void TReaderInfo::WriteCard(const QString &CardNo, const QString &CustName, int IssuedCnt, const QDate &Date,
                            const QString &Gubun, Currency Salespay, Currency Bonuspay, Currency BonusJanpay)
{
    // Refused before the flags change, so the card still counts as being in the terminal.
    if (CardNo.isEmpty()) {
        say(QStringLiteral("카드번호 없음"),
            QStringLiteral("카드번호가 입력되지 않았습니다.\r\n발행을 진행할수 없습니다."), Notice::Kind::Error);
        return;
    }
    FPetCardIN = false;
    FPetNewCardIN = false;
    if (terminalReady())
        m_terminal->WriteCard(CardNo, CustName, IssuedCnt, Date.toString(QStringLiteral("MMdd")), Gubun, Salespay,
                              Bonuspay, BonusJanpay);
}

void TReaderInfo::TP3800DisplayLCD(const QString &SANGHO, const QString &TEL)
{
    if (terminalReady())
        m_terminal->DisplayLCD(SANGHO, TEL);
}

} // namespace devices
