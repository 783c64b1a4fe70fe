/*
 * Drives a TReaderInfo against a simulated terminal at the other end of a pseudo-terminal pair,
 * with a started database behind it and message boxes caught by a script. init() writes the
 * settings that tell the reader its model and port and then starts it. A test puts a card in
 * through insert(), and the customer found comes back through SendDataEvent into m_cards. Tests
 * then compare m_cards, the ejected cards, the commands received by the simulator and the boxes
 * shown. What arrives over the link is awaited, while the effects of a direct call are checked at
 * once.
 */
#include "AppTitle.h"
#include "Customers.h"
#include "IniFile.h"
#include "Ledger.h"
#include "MessageBox.h"
#include "PtyPair.h"
#include "Sql.h"
#include "TDm.h"
#include "TReaderInfo.h"
#include "TestFolder.h"
#include "Tp3800Simulator.h"

#include <QTest>

using core::appTitle;
using core::Currency;
using core::IniFile;

using namespace devices;

// The card-reader front with the TP3800 terminal: card checks against the customers, and whole
// transactions from the card read to the ejected card.
class TestCardTerminal : public QObject
{
    Q_OBJECT

    std::unique_ptr<StartedDataModule> m_db;
    // Shared by both ends: the simulator is built on the pair itself, and the reader opens the
    // slave side by the name stored in the settings file.
    std::unique_ptr<PtyPair> m_pty;
    std::unique_ptr<Tp3800Simulator> m_sim;
    std::unique_ptr<TReaderInfo> m_reader;
    std::unique_ptr<MessageBox::Script> m_boxes;
    // Grows by one entry for each SendDataEvent, so insert() can take its growth as the sign that
    // a card was accepted.
    QStringList m_cards; // "CardNo Custid"

    fb::Attachment &db() { return m_db->dm().Database(); }

    // value(0) gives an empty map when there is no such customer, so a field read from it then
    // converts to 0 instead of failing.
    QVariantMap customer(int id)
    {
        return sql::rows(db(), "SELECT * FROM TB_CUSTOMER WHERE CUSTOMERIDNO = ?", {id}).value(0);
    }

    // Puts the card in and waits until the front has decided: a blank card is taken as new, a written
    // card is acknowledged and then stays in (its customer reported) or goes out.
    void insert(const Tp3800Simulator::Card &card)
    {
        // A blank card has no number to look up and adds nothing to m_cards, so the new-card flag
        // is the only thing to wait for.
        if (card.blank) {
            m_sim->insertCard(card);
            QVERIFY(QTest::qWaitFor([&] { return m_reader->PetNewCardIN(); }));
            return;
        }
        // Both counts are taken before the card goes in. A test may insert a second card when one
        // has already been ejected, and comparing with fixed numbers would then end the wait too
        // early.
        const qsizetype cards = m_cards.size();
        const qsizetype ejected = m_sim->ejected().size();
        m_sim->insertCard(card);
        // Whichever comes first ends the wait. A full card is both reported and ejected, so its
        // test still has to wait for the ejection itself.
        QVERIFY(QTest::qWaitFor([&] { return m_cards.size() > cards || m_sim->ejected().size() > ejected; }));
    }

private slots:
    void init()
    {
        // The order matters: the data module supplies the folder for the settings file and the
        // database for the reader, and the pair must exist before the simulator and before its
        // slave name can be written.
        m_db = std::make_unique<StartedDataModule>();
        m_pty = std::make_unique<PtyPair>();
        m_sim = std::make_unique<Tp3800Simulator>(*m_pty);
        IniFile conf(m_db->folder.paths().confFileName());
        conf.writeString("READER", "MODEL", "TP3800");
        conf.writeString("READER", "COMPORT", m_pty->slaveName());
        // This notice is expected again as the third header line of a newly issued card, in
        // newCardIssuedWithASale().
        conf.writeString("READER", "Message", "감사합니다");
        m_boxes = std::make_unique<MessageBox::Script>();
        m_reader = std::make_unique<TReaderInfo>(conf.fileName(), db());
        QObject::connect(m_reader.get(), &DeviceObject::notice, &MessageBox::notice);
        // One test object serves all test functions and data rows, so cards reported in an earlier
        // row would still be listed here.
        m_cards.clear();
        // Connected before Start(), so that no report can be missed.
        connect(m_reader.get(), &TReaderInfo::SendDataEvent, this,
                [this](TReaderInfo *, const QString &cardNo, int custId) {
                    m_cards << cardNo + ' ' + QString::number(custId);
                });
        m_reader->Start();
        QVERIFY(m_reader->Ready());
        QTRY_VERIFY(m_sim->traffic().contains("ACK")); // the terminal's identity
    }
    // Takes things down against the order of their use: the reader goes first, while its port, its
    // database and the script that catches its boxes still exist.
    void cleanup()
    {
        m_reader.reset();
        m_boxes.reset();
        m_sim.reset();
        m_pty.reset();
        m_db.reset();
    }

    void cardCheck_data()
    {
        QTest::addColumn<int>("customerIssued"); // -1: no customer with the card
        QTest::addColumn<bool>("dormant");
        QTest::addColumn<int>("cardIssue");
        QTest::addColumn<QString>("caption"); // empty: accepted
        QTest::addColumn<QString>("text");
        QTest::newRow("accepted") << 3 << false << 3 << ""
                                  << "";
        // A card holds only two digits of the issue count: 103 % 100 = 3, so a card written as
        // issue 3 is still the current one.
        QTest::newRow("issue count modulo 100") << 103 << false << 3 << ""
                                                << "";
        // Here 103 % 100 = 3 differs from the card's 2. The blank at the end of this caption and
        // the next belongs to the expected text, as the comparison is exact.
        QTest::newRow("a newer card was issued") << 103 << false << 2 << "카드 발급 안내 "
                                                 << "새로운 카드가 발급되어\r\n사용할 수 없는 카드 입니다.";
        // The issue counts agree (3 and 3), so dormancy is the only ground for refusal.
        QTest::newRow("dormant customer") << 3 << true << 3 << "카드번호 고객 찾기 알림 "
                                          << "휴면 고객에게 발급된 카드입니다.";
        QTest::newRow("no customer") << -1 << false << 3 << "카드 고객 찾기"
                                     << "등록된 고객이 없습니다. [0000042]";
    }
    void cardCheck()
    {
        QFETCH(int, customerIssued);
        QFETCH(bool, dormant);
        QFETCH(int, cardIssue);
        QFETCH(QString, caption);
        QFETCH(QString, text);
        // The 0 is never compared: it stands for the row without a customer, whose caption is not
        // empty and which therefore takes the refusal branch.
        const int id = customerIssued < 0
            ? 0
            : sql::addCustomer(db(),
                               {{"CARDNO", "0000042"}, {"ISSUEDCNT", customerIssued}, {"DORMANCY", dormant ? 1 : 0}});
        insert(m_sim->writtenCard(cardIssue, "0000042", 0));
        if (caption.isEmpty()) {
            QCOMPARE(m_cards, QStringList {"0000042 " + QString::number(id)});
            QVERIFY(m_reader->PetCardIN());
            QVERIFY(m_sim->hasCard());
            QCOMPARE(m_boxes->shown().size(), 0);
        } else {
            // A refused card is not reported, so insert() came back on the ejection. The user must
            // get exactly one box, giving the reason.
            QCOMPARE(m_cards, QStringList());
            QVERIFY(!m_reader->PetCardIN());
            QTRY_COMPARE(m_sim->ejected().size(), 1);
            QCOMPARE(m_boxes->shown().size(), 1);
            QCOMPARE(m_boxes->shown()[0].caption, caption);
            QCOMPARE(m_boxes->shown()[0].text, text);
            QCOMPARE(m_boxes->shown()[0].icon, MessageBox::Icon::Warning);
        }
    }

    // A full card is still good for finding its customer: the customer is reported, one box asks
    // for a new card, and the card goes out.
    void fullCardIsEjectedOnce()
    {
        const int id = sql::addCustomer(db(), {{"CARDNO", "0000042"}, {"ISSUEDCNT", 1}});
        Tp3800Simulator::Card card = m_sim->writtenCard(1, "0000042", 0);
        card.full = true;
        insert(card);
        // insert() may have returned on the customer's report, before the card was out.
        QTRY_COMPARE(m_sim->ejected().size(), 1);
        QCOMPARE(m_cards, QStringList {"0000042 " + QString::number(id)});
        QCOMPARE(m_boxes->shown().size(), 1);
        QCOMPARE(m_boxes->shown()[0].text, QString("새로운 카드로 교체하세요."));
        m_reader->Initialize(); // an end marker: no second eject came before it
        // Any O sent at start-up stands before the eject command in the list, so an O at the end
        // can only be the one from Initialize(). By then a second X would have been recorded too.
        QTRY_VERIFY(m_sim->commands().endsWith('O'));
        QCOMPARE(m_sim->commands().count('X'), 1);
    }

    // The terminal's error texts come as plain boxes under the program's title; the card stays in.
    void terminalError()
    {
        sql::addCustomer(db(), {{"CARDNO", "0000042"}, {"ISSUEDCNT", 1}});
        insert(m_sim->writtenCard(1, "0000042", 0));
        // Written straight to the pair as an unrequested reply, without the simulator taking part.
        // The data byte d selects the text that errorText('d') returns.
        m_pty->write(Tp3800Simulator::reply('e', "d"));
        QTRY_COMPARE(m_boxes->shown().size(), 1);
        QCOMPARE(m_boxes->shown()[0].caption, appTitle());
        QCOMPARE(m_boxes->shown()[0].text, QString("카드 걸림"));
        QCOMPARE(m_boxes->shown()[0].icon, MessageBox::Icon::None);
        QVERIFY(m_reader->PetCardIN());
    }

    // Without a card number WriteCard() must stop with a box before it changes anything. The box
    // is there when the call returns, and both card flags stay set, so the blank card can still be
    // issued.
    void writeCardWithoutNumber()
    {
        insert(Tp3800Simulator::Card());
        QVERIFY(m_reader->PetCardIN() && m_reader->PetNewCardIN());
        m_reader->WriteCard("", "홍길동", 1, QDate(2024, 5, 23), "판매", {}, {}, {});
        QCOMPARE(m_boxes->shown().size(), 1);
        QCOMPARE(m_boxes->shown()[0].caption, QString("카드번호 없음"));
        QCOMPARE(m_boxes->shown()[0].text, QString("카드번호가 입력되지 않았습니다.\r\n발행을 진행할수 없습니다."));
        QCOMPARE(m_boxes->shown()[0].icon, MessageBox::Icon::Error);
        QVERIFY(m_reader->PetCardIN() && m_reader->PetNewCardIN());
    }

    // Card read, a sale posted for its customer, the history line printed, the card ejected.
    void saleOnAReadCard()
    {
        const int id = sql::addCustomer(db(), {{"CARDNO", "0000042"}, {"ISSUEDCNT", 3}, {"BONUSPOINT", 12000}});
        insert(m_sim->writtenCard(3, "0000042", 12000, 13));
        QCOMPARE(m_cards, QStringList {"0000042 " + QString::number(id)});

        TCustInfo custInfo;
        custInfo.CustNo = id;
        custInfo.CardNo = "0000042";
        custInfo.CustName = "홍길동";
        custInfo.PetIssueCnt = 3;
        TPayInfo pay;
        pay.Salepay = pay.CashPay = Currency::fromWhole(25000);
        pay.BonusPoint = Currency::fromWhole(750);
        const QDate date(2024, 5, 23);
        // The flag is false for a card that was read, so the sale must not count a new issue. The
        // count stays 3, which the stripe data below confirms with its leading 03.
        sales::Ledger(db(), QStringLiteral("점원")).InsertSales(custInfo, pay, date, "커피", "", false, m_reader->PetNewCardIN());
        Currency balance, misu;
        QVERIFY(m_db->dm().GetCustPointAndMisupay(id, balance, misu));
        // 12,000 points before the sale plus the 750 earned.
        QCOMPARE(balance, Currency::fromWhole(12750));
        // The points column takes the net change, earned minus used, here 750 - 0. The balance has
        // to be read after the sale is posted, or the card would show the old one.
        m_reader->WriteCard(custInfo.CardNo, custInfo.CustName, custInfo.PetIssueCnt, date, "판매", pay.Salepay,
                            pay.BonusPoint - pay.UsePoint, balance);
        // The card counts as gone as soon as WriteCard() returns; the ejection itself is awaited
        // only afterwards.
        QVERIFY(!m_reader->PetCardIN());

        QTRY_COMPARE(m_sim->ejected().size(), 1);
        const Tp3800Simulator::Card card = m_sim->ejected().first();
        QCOMPARE(card.lines.keys(), QList<int>({11}));
        QCOMPARE(Tp3800Simulator::fromJohab(card.lines[11]),
                 QString("0523 판매       25,000          750       12,750  "));
        // Reads as issue 03, then 123, card number 0000042, 06, and the balance in eight digits,
        // 00012750.
        QCOMPARE(card.magnetic, QByteArray("0312300000420600012750"));
        QCOMPARE(m_boxes->shown().size(), 0);
    }

    // A blank card put in, a sale that counts it as issued, the card issued and printed; read back
    // later, it is the customer's card.
    void newCardIssuedWithASale()
    {
        const int id = sql::addCustomer(db(), {{"CARDNO", "0000045"}, {"BONUSPOINT", 0}});
        insert(Tp3800Simulator::Card());
        QVERIFY(m_reader->PetCardIN());
        QVERIFY(m_reader->PetNewCardIN());
        QCOMPARE(m_cards, QStringList());

        TCustInfo custInfo;
        custInfo.CustNo = id;
        custInfo.CardNo = "0000045";
        custInfo.CustName = "김철수";
        TPayInfo pay;
        pay.Salepay = pay.CardPay = Currency::fromWhole(10000);
        pay.BonusPoint = Currency::fromWhole(100);
        const QDate date(2024, 12, 1);
        // The sale comes before the card is written, because the card carries the issue count and
        // the balance that result from it. The blank card's flag makes the ledger count one issue.
        sales::Ledger(db(), QStringLiteral("점원")).InsertSales(custInfo, pay, date, "", "", false, m_reader->PetNewCardIN());
        // The raised count must be in custInfo as well as in the customer's row: WriteCard() takes
        // it from custInfo, and a later card check compares the card with the row.
        QCOMPARE(custInfo.PetIssueCnt, qint16(1));
        QCOMPARE(customer(id).value("ISSUEDCNT").toInt(), 1);
        Currency balance, misu;
        QVERIFY(m_db->dm().GetCustPointAndMisupay(id, balance, misu));
        m_reader->WriteCard(custInfo.CardNo, custInfo.CustName, custInfo.PetIssueCnt, date, "판매", pay.Salepay,
                            pay.BonusPoint, balance);

        QTRY_COMPARE(m_sim->ejected().size(), 1);
        // mid(1) leaves out the first command, which came before the card was issued. The eject,
        // X, must be last, since nothing can be put on a card that is out.
        QCOMPARE(m_sim->commands().mid(1), QList<char>({'I', 'P', 'X'}));
        Tp3800Simulator::Card card = m_sim->ejected().first();
        QVERIFY(!card.blank);
        QCOMPARE(card.magnetic, QByteArray("0112300000450600000100"));
        // Header lines are 50 bytes each, and a Korean character takes two of them, so the header
        // is sliced as bytes and decoded afterwards.
        QVERIFY(Tp3800Simulator::fromJohab(card.header.left(50)).startsWith("카드번호 : 0000045"));
        QCOMPARE(Tp3800Simulator::fromJohab(card.header.mid(50, 50)).trimmed(), QString("고객성명 : 김철수"));
        QCOMPARE(Tp3800Simulator::fromJohab(card.header.mid(100, 50)).trimmed(), QString("감사합니다"));
        QCOMPARE(Tp3800Simulator::fromJohab(card.lines.value(9)),
                 QString("1201 판매       10,000          100          100  "));

        // The card is no longer blank, so insert() takes the path of a written card. It is
        // accepted because its issue 01 matches the customer's count of 1.
        insert(card);
        QCOMPARE(m_cards, QStringList {"0000045 " + QString::number(id)});
        QCOMPARE(m_boxes->shown().size(), 0);
    }
};

QTEST_MAIN(TestCardTerminal)
#include "tst_cardterminal.moc"
