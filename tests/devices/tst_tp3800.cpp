/*
 * Drives the TP3800 driver over a pseudo-terminal against a simulated terminal and checks the
 * bytes, events and notices that result. A Terminal fixture joins the two ends and records what
 * the driver reports. Most tests call start() first, which opens the port and discards the
 * identity exchange, then insert a card or write a raw reply and wait for the effect. The
 * simulator's traffic list keeps its items from the very beginning, while the pty's received bytes
 * count from start() on, so indexes into traffic must allow for the first two items.
 */
#include "PtyPair.h"
#include "TTP3800.h"
#include "TextCodec.h"
#include "Tp3800Simulator.h"

#include <QTest>

using core::Currency;
using core::Notice;

using namespace devices;

namespace {

const QByteArray kAck("\x06", 1);

// The driver on one end of a pty, the simulated terminal on the other.
struct Terminal
{
    // One OnReadDataEvent as it was delivered. The tests expect type 1 for a card already written,
    // 2 for a blank one and 3 for a full one.
    struct Event
    {
        QString cardNo;
        int issueCnt;
        quint16 type;
    };

    // The order of these members matters: sim and driver are both constructed from pty, so it has
    // to be declared before them, and it is destroyed after them.
    PtyPair pty;
    Tp3800Simulator sim {pty};
    TTP3800 driver {pty.slaveName()};
    QList<Notice> notices;
    QList<Event> events;

    // Both signals are connected before any test can call Open(), so a notice raised while opening
    // is recorded too. The lambdas keep this pointer, so a Terminal must stay where it was
    // constructed.
    Terminal()
    {
        QObject::connect(&driver, &DeviceObject::notice, [this](const Notice &n) { notices << n; });
        QObject::connect(&driver, &TTP3800::OnReadDataEvent, [this](const QString &c, int i, quint16 t) {
            events << Event {c, i, t};
        });
    }

    // Opened, initialised, and the terminal's identity acknowledged.
    void start()
    {
        // A failing QVERIFY or QTRY_VERIFY in a helper returns from the helper only; the calling
        // test is marked as failed but runs on.
        QVERIFY(driver.Open());
        QTRY_VERIFY(sim.traffic().contains("ACK"));
        // Clears the raw bytes only. The traffic list still holds the 'O' request and the ACK, so
        // a test's first own command is item 2.
        pty.clearReceived();
    }

    QStringList noticeTexts() const
    {
        QStringList texts;
        for (const Notice &n : notices)
            texts << n.text;
        return texts;
    }

    // Commands the terminal has seen from traffic item `from` on, after a beep sent now as an end
    // marker has arrived (the marker is not among them).
    QList<char> commandsUntilMarker(qsizetype from)
    {
        // A test cannot wait for a command that should not come. The beep is sent after whatever
        // the driver had to send, so once it has arrived, anything missing before it was not sent.
        driver.Buzer(9);
        // On a timeout the result is '?', a letter none of the expected lists contains, so the
        // comparison in the test fails.
        if (!QTest::qWaitFor([&] { return sim.commands().endsWith('F'); }))
            return {'?'};
        QList<char> letters;
        // Traffic items are either the text "ACK" or a whole frame, whose byte 0 is STX and byte 1
        // the command letter.
        for (const QByteArray &item : sim.traffic().mid(from))
            if (item != "ACK")
                letters << item.at(1);
        letters.removeLast();
        return letters;
    }

    // Waits for exactly one event, so it works once per Terminal and only before any other card or
    // read reply.
    void readCard(int issueCount, const QByteArray &cardNo, qint64 balance, int nextLine = 13)
    {
        sim.insertCard(sim.writtenCard(issueCount, cardNo, balance, nextLine));
        QTRY_COMPARE(events.size(), 1);
    }
};

// Strips STX and the command letter in front, ETX and the check byte behind. The beep frame 02 46
// 32 03 75 has 5 bytes, so 5 - 4 = 1 byte is left, the "2". The frame must have at least those
// four bytes.
QByteArray dataOf(const QByteArray &frame)
{
    return frame.mid(2, frame.size() - 4);
}

} // namespace

// The TP3800 driver against the simulated terminal, byte for byte.
class TestTp3800 : public QObject
{
    Q_OBJECT

private slots:
    void startInitializesAndLearnsTheTerminal()
    {
        Terminal t;
        QVERIFY(t.driver.Open());
        QTRY_COMPARE(t.sim.traffic().size(), 2);
        // The last byte is the XOR of the bytes before it, STX included: 02 ^ 4F ^ 03 = 4E. The
        // other frames spelled out in these tests follow the same sum.
        QCOMPARE(t.sim.traffic().at(0), QByteArray("\x02\x4F\x03\x4E"));
        QCOMPARE(t.sim.traffic().at(1), QByteArray("ACK"));
        // Both values come from the simulator's answer to 'O', which the driver has acknowledged
        // by now.
        QCOMPARE(t.driver.TerminalID(), QString("01"));
        QCOMPARE(t.driver.DownLoadID(), QString("123"));
    }

    void simpleCommands_data()
    {
        QTest::addColumn<int>("beeps"); // 0: eject instead
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("eject") << 0 << QByteArray("\x02\x58\x03\x59");
        QTest::newRow("beep twice") << 2 << QByteArray("\x02\x46\x32\x03\x75");
        // The count travels as a single digit, as in "F2", and ten would need two. Empty bytes
        // mean that no frame is expected.
        QTest::newRow("beep ten times is not sent") << 10 << QByteArray();
    }
    void simpleCommands()
    {
        QFETCH(int, beeps);
        QFETCH(QByteArray, bytes);
        Terminal t;
        t.start();
        const qsizetype from = t.sim.traffic().size();
        if (beeps == 0)
            t.driver.ExitCard();
        else
            t.driver.Buzer(beeps);
        const QList<char> seen = t.commandsUntilMarker(from);
        QCOMPARE(seen.size(), bytes.isEmpty() ? 0 : 1);
        // What was received must be the command's own frame followed directly by the marker's
        // frame "F9". For the refused beep left(0) is empty and the marker stands alone.
        QCOMPARE(t.pty.received().left(bytes.size()), bytes);
        QCOMPARE(t.pty.received().mid(bytes.size()),
                 QByteArray("\x02"
                            "F9"
                            "\x03\x7E"));
    }

    void displayLines()
    {
        Terminal t;
        t.start();
        t.driver.DisplayLCD("켈보상점", "02-123-4567");
        QTRY_COMPARE(t.sim.display().size(), 2);
        // Each line is filled up to 15 bytes. Four Hangul syllables take 8 bytes in Johab, so 7
        // spaces follow; the 11 characters of the phone number get 4.
        const QByteArray expected = QByteArray("\x02") + 'C' + core::codec::encode("켈보상점", "JOHAB")
            + QByteArray(7, ' ') + "02-123-4567    " + '\x03';
        // The check byte is cut off because expected ends at ETX. Hex makes a mismatch in the
        // Johab bytes readable.
        QCOMPARE(t.pty.received().chopped(1).toHex(' '), expected.toHex(' '));
        QCOMPARE(t.sim.display(), QStringList({"켈보상점       ", "02-123-4567    "}));
    }

    // STX, r, 03, 01, 123, 0000042, 13, ETX, check byte.
    void readReply()
    {
        Terminal t;
        t.start();
        t.pty.write(Tp3800Simulator::reply('r',
                                           "03011230000042"
                                           "13"));
        QTRY_COMPARE(t.events.size(), 1);
        // start() cleared the earlier bytes, so equality shows that the driver answered the reply
        // with one ACK and nothing else.
        QTRY_COMPARE(t.pty.received(), kAck);
        QCOMPARE(t.events[0].cardNo, QString("0000042"));
        QCOMPARE(t.events[0].issueCnt, 3);
        QCOMPARE(t.events[0].type, quint16(1));
        QCOMPARE(t.driver.IssueCnt(), 3);
        QCOMPARE(t.driver.TerminalID(), QString("01"));
        QCOMPARE(t.driver.DownLoadID(), QString("123"));
        QCOMPARE(t.driver.CardNo(), QString("0000042"));
        QCOMPARE(t.driver.Line(), 13);
        QVERIFY(t.driver.isReaded());

        // Card number "42" is accepted for the card read as "0000042", and as that card is not new
        // the driver goes straight to the history line with 'P', without issuing.
        t.driver.WriteCard("42", "홍길동", 3, "0523", "판매", Currency::fromWhole(10000), Currency::fromWhole(500),
                           Currency::fromWhole(12500));
        QTRY_VERIFY(t.sim.commands().endsWith('P'));
        const QByteArray p = dataOf(t.sim.traffic().last());
        // The first two digits are the print line, the reply's 13 - 2 = 11; the next eight are the
        // balance, 12500 padded with zeros.
        QCOMPARE(p.left(10), QByteArray("1100012500"));
        QCOMPARE(Tp3800Simulator::fromJohab(p.mid(10)), QString("0523 판매       10,000          500       12,500  "));
    }

    // A new blank card, then the sale's write for card number 42 issues it.
    void newCardIsIssued()
    {
        Terminal t;
        t.start();
        Tp3800Simulator::Card blank;
        t.sim.insertCard(blank);
        QTRY_COMPARE(t.events.size(), 1);
        QCOMPARE(t.events[0].type, quint16(2));
        QCOMPARE(t.events[0].cardNo, QString());
        QVERIFY(t.driver.isNewCard());
        // The marker beep this sends stays in the traffic as item 2, after 'O' and the ACK. That
        // is why 'F' appears in the command list below and the issue frame is item 3.
        QCOMPARE(t.commandsUntilMarker(0), QList<char>({'O'}));
        QCOMPARE(t.sim.traffic().count("ACK"), 1); // the identity's, none for the new card

        t.driver.setNotice(QString(30, QChar(u'가')));
        QCOMPARE(t.driver.Notice(), QString(27, QChar(u'가'))); // at most 27 characters are kept
        t.driver.setNotice("감사합니다");
        t.driver.WriteCard("42", "홍길동", 1, "0523", "판매", Currency::fromWhole(10000), Currency::fromWhole(500),
                           Currency::fromWhole(500));
        // WriteCard starts the exchange with 'I' only; 'P' and 'X' follow as the terminal answers,
        // so the test waits for the card to come out.
        QTRY_COMPARE(t.sim.ejected().size(), 1);
        QCOMPARE(t.sim.commands(), QList<char>({'O', 'F', 'I', 'P', 'X'}));
        QCOMPARE(t.sim.traffic().at(3).at(1), 'I');
        const QByteArray issue = dataOf(t.sim.traffic().at(3));
        // 22 bytes for the magnetic stripe and 300 bytes of print data. The notice is looked for
        // in the 50 bytes that start at offset 100 of the print data.
        QCOMPARE(issue.size(), 322);
        QCOMPARE(issue.left(22), QByteArray("0112300000420600000500"));
        QCOMPARE(Tp3800Simulator::fromJohab(issue.mid(22 + 100, 50)).trimmed(), QString("감사합니다"));
        // After the terminal's "o" with P the history line goes on line 11 - 2, then "o" with Q ejects.
        const Tp3800Simulator::Card card = t.sim.ejected().first();
        QCOMPARE(card.lines.keys(), QList<int>({9}));
        QCOMPARE(card.magnetic, QByteArray("0112300000420600000500"));
    }

    // The ACK of a reply leaves before the command it asks for, and is not cleared away.
    void ackPrecedesTheNextCommand()
    {
        Terminal t;
        t.start();
        t.sim.insertCard(Tp3800Simulator::Card());
        QTRY_COMPARE(t.events.size(), 1);
        t.driver.WriteCard("42", "홍길동", 1, "0523", "판매", {}, {}, {});
        QTRY_COMPARE(t.sim.ejected().size(), 1);
        QStringList seen;
        for (const QByteArray &item : t.sim.traffic())
            seen << (item == "ACK" ? QString("ACK") : QString(QChar::fromLatin1(item.at(1))));
        // The new card itself gets no ACK, so 'I' directly follows the identity's. After that each
        // ACK stands before the command that the acknowledged reply triggered.
        QCOMPARE(seen, QStringList({"O", "ACK", "I", "ACK", "P", "ACK", "X"}));
    }

    void refusedWrites_data()
    {
        QTest::addColumn<bool>("newCard");
        QTest::addColumn<QString>("cardNo");
        QTest::addColumn<qint64>("balance");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("message");
        // Whether the driver sends 'X' after refusing, so that the card comes out.
        QTest::addColumn<bool>("ejected");
        QTest::newRow("8 digits")
            << false << "12345678" << qint64(0) << ""
            << "카드번호 자리수가 7자리를 초과 하였습니다.\r\r카드번호는 최대 7자리까지 허용됩니다." << true;
        QTest::newRow("another customer's card") << false << "43" << qint64(0) << ""
                                                 << "카드번호와 현재 고객이 변경되었습니다." << true;
        QTest::newRow("negative balance, new card") << true << "42" << qint64(-5) << ""
                                                    << "마그네틱 데이터 길이 오류" << true;
        // setNotice keeps 27 characters, but 27 Hangul syllables need 54 bytes in Johab, more than
        // the 50 the issue data has for the notice.
        QTest::newRow("notice too long") << true << "42" << qint64(0) << QString(27, QChar(u'가'))
                                         << "발행 인쇄 데이터 길이 오류" << true;
        // 100,000,000 has nine digits, one more than the eight the balance takes in the 'P' data.
        // This is the one refusal after which the card stays in.
        QTest::newRow("balance too large, history line") << false << "42" << qint64(100'000'000) << ""
                                                         << "인쇄 데이터 길이 오류" << false;
    }
    void refusedWrites()
    {
        QFETCH(bool, newCard);
        QFETCH(QString, cardNo);
        QFETCH(qint64, balance);
        QFETCH(QString, notice);
        QFETCH(QString, message);
        QFETCH(bool, ejected);
        Terminal t;
        t.start();
        if (newCard) {
            t.sim.insertCard(Tp3800Simulator::Card());
            QTRY_COMPARE(t.events.size(), 1);
        } else {
            t.readCard(1, "0000042", 0);
        }
        t.driver.setNotice(notice);
        // Taken after the card was read, so only commands caused by the write are counted. A late
        // ACK for the card does no harm, as commandsUntilMarker skips ACKs.
        const qsizetype from = t.sim.traffic().size();
        t.driver.WriteCard(cardNo, "홍길동", 1, "0523", "판매", {}, {}, Currency::fromWhole(balance));
        // Compared without waiting: the refusal has to be reported before WriteCard returns.
        QCOMPARE(t.noticeTexts(), QStringList {message});
        QCOMPARE(t.commandsUntilMarker(from), ejected ? QList<char>({'X'}) : QList<char>());
    }

    void missingDownloadId()
    {
        Terminal t;
        // The simulator answers the 'O' request with a bare ACK. start() cannot be used here,
        // because it waits for the driver's ACK of an identity.
        t.sim.answerNextWith(kAck); // the identity never comes
        QVERIFY(t.driver.Open());
        QTRY_COMPARE(t.sim.traffic().size(), 1);
        t.sim.insertCard(Tp3800Simulator::Card());
        QTRY_COMPARE(t.events.size(), 1);
        t.driver.WriteCard("42", "홍길동", 1, "0523", "판매", {}, {}, {});
        QCOMPARE(t.noticeTexts(), QStringList {"단말기 다운로드 ID를 알 수 없습니다.\r\r단말기 상태를 확인 하세요"});
        // Without the download ID the driver sends neither the issue nor an eject; the request
        // from opening remains the only command.
        QCOMPARE(t.commandsUntilMarker(0), QList<char>({'O'}));
    }

    void errorReplies_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("text");
        QTest::newRow("d") << Tp3800Simulator::reply('e', "d") << "카드 걸림";
        // A letter without a text of its own gets the general message for an unknown error.
        QTest::newRow("k") << Tp3800Simulator::reply('e', "k") << "알수 없는 오류";
        // STX e f ETX has the check byte 0x02, which is no start of a frame here.
        QTest::newRow("check byte 02") << QByteArray("\x02"
                                                     "ef"
                                                     "\x03\x02")
                                       << "이상기온";
    }
    void errorReplies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, text);
        Terminal t;
        t.start();
        // A card is read first so that there is a state which the error reply could wrongly
        // change.
        t.readCard(3, "0000042", 100);
        t.pty.write(reply);
        QTRY_COMPARE(t.notices.size(), 1);
        QCOMPARE(t.notices[0].text, text);
        QCOMPARE(t.notices[0].kind, Notice::Kind::Plain);
        QCOMPARE(t.driver.CardNo(), QString("0000042")); // the state is unchanged
        // The next reply is read as usual.
        t.pty.write(Tp3800Simulator::reply('e', "m"));
        QTRY_COMPARE(t.notices.size(), 2);
        QCOMPARE(t.notices[1].text, QString("카드 없음"));
    }

    void nakResendsTheLastCommand()
    {
        Terminal t;
        t.start();
        // 0x15 is NAK. The simulator gives it as the answer to the beep that follows.
        t.sim.answerNextWith("\x15");
        t.driver.Buzer(3);
        QTRY_COMPARE(t.sim.commands(), QList<char>({'O', 'F', 'F'}));
        // Items 0 and 1 are the 'O' request and the ACK from start(), so 2 and 3 are the beep and
        // its repetition, equal to the last byte.
        QCOMPARE(t.sim.traffic().at(2), t.sim.traffic().at(3));
        QCOMPARE(t.pty.received(),
                 QByteArray("\x02"
                            "F3"
                            "\x03\x74"
                            "\x02"
                            "F3"
                            "\x03\x74"));
    }

    void fullCardIsReported()
    {
        Terminal t;
        t.start();
        Tp3800Simulator::Card card = t.sim.writtenCard(4, "0000042", 700);
        card.full = true;
        t.sim.insertCard(card);
        QTRY_COMPARE(t.events.size(), 1);
        QCOMPARE(t.events[0].type, quint16(3));
        QCOMPARE(t.events[0].cardNo, QString("0000042"));
        QCOMPARE(t.events[0].issueCnt, 4);
        // The notice is not waited for, so it must be there by the time the event has been seen.
        QCOMPARE(t.notices.size(), 1);
        QCOMPARE(t.notices[0].caption, QString("알림"));
        QCOMPARE(t.notices[0].text, QString("새로운 카드로 교체하세요."));
        QCOMPARE(t.notices[0].kind, Notice::Kind::Information);
        // A full card's reply is acknowledged, unlike that of a new card.
        QTRY_COMPARE(t.pty.received(), kAck);
    }

    // Bytes outside a frame and a frame longer than any reply are skipped; the next reply is read.
    void noiseAndOverlongRepliesAreSkipped()
    {
        Terminal t;
        t.start();
        t.pty.write(QByteArray(500, 'x') + '\x02' + QByteArray(500, 'r') + "\x03\x00");
        t.readCard(3, "0000042", 0);
        QCOMPARE(t.events[0].cardNo, QString("0000042"));
        // Skipped bytes are dropped silently; the operator gets no notice about them.
        QCOMPARE(t.notices.size(), 0);
    }

    void portThatCannotOpen()
    {
        // No pty or simulator is needed, since the path names no device and Open() has to fail.
        TTP3800 driver("/dev/kelvo-no-such-port");
        QList<Notice> notices;
        QObject::connect(&driver, &DeviceObject::notice, [&](const Notice &n) { notices << n; });
        QVERIFY(!driver.Open());
        QVERIFY(!driver.PortReady());
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices[0].caption, QString("포트 열기 오류 "));
        QCOMPARE(notices[0].kind, Notice::Kind::Error);
        driver.ExitCard(); // without a port nothing happens
    }
};

// Runs under a QCoreApplication, so no display is needed; the waiting macros process its events,
// which lets the driver and the simulator exchange bytes within one thread.
QTEST_GUILESS_MAIN(TestTp3800)
#include "tst_tp3800.moc"
