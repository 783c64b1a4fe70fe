/*
 * Checks how card readers turn their input into a card number and a customer. For the magnetic
 * reader a ChunkFeeder plays bytes through a pty into a started TReaderInfo, and a Front collects
 * the cards it reports. For the keyboard type, typed text is handed straight to cardNoFromTyped,
 * with no port. Both cut the number by the LEFT and LENGTH settings that configure writes. The
 * lookup, the settings and a port that does not open are tested apart.
 */
#include "ChunkFeeder.h"
#include "Customers.h"
#include "DeviceSettings.h"
#include "IniFile.h"
#include "MessageBox.h"
#include "PtyPair.h"
#include "Sql.h"
#include "TMsReader.h"
#include "TReaderInfo.h"
#include "TestFolder.h"
#include "fb/Attachment.h"

#include <QTest>

using core::IniFile;

using namespace devices;

namespace {

using Chunks = QList<QByteArray>;

} // namespace

// Magnetic and keyboard-type card readers, and the lookup of the card's customer.
class TestCardReader : public QObject
{
    Q_OBJECT

    TestFolder m_folder;
    std::unique_ptr<fb::Attachment> m_att;
    // Customer ids under the card number, or under what the customer stands for when the number is
    // not the point.
    QMap<QString, int> m_ids;

    // A reader front on this configuration, its cards as "CardNo Custid", its boxes shown to the script.
    struct Front
    {
        std::unique_ptr<TReaderInfo> reader;
        QStringList cards;

        // Connected before Start, so that the notice of a port that fails to open is already shown
        // to the script. The slot keeps this, so a Front must not be moved.
        Front(const QString &confFile, fb::Attachment &att)
            : reader(std::make_unique<TReaderInfo>(confFile, att))
        {
            QObject::connect(reader.get(), &TReaderInfo::SendDataEvent,
                             [this](TReaderInfo *, const QString &cardNo, int custId) {
                                 cards << cardNo + ' ' + QString::number(custId);
                             });
            QObject::connect(reader.get(), &DeviceObject::notice, &MessageBox::notice);
            reader->Start();
        }
    };

    // left counts from 1 and names the first character kept; length is how many are kept from
    // there. All four keys are written on each call, because the file is shared and would
    // otherwise carry over the cut of an earlier test.
    QString configure(const QString &model, const QString &port, int left = 1, int length = 7)
    {
        IniFile conf(m_folder.paths().confFileName());
        conf.writeString("READER", "MODEL", model);
        conf.writeString("READER", "COMPORT", port);
        conf.writeInteger("READER", "LEFT", left);
        conf.writeInteger("READER", "LENGTH", length);
        return conf.fileName();
    }

    // An unknown name gives "0", the same as a card without a customer.
    QString id(const QString &name) const { return QString::number(m_ids.value(name)); }

private slots:
    void initTestCase()
    {
        m_folder.createDatabase();
        m_att = m_folder.attach();
        m_ids["3456789"] = sql::addCustomer(*m_att, {{"CARDNO", "3456789"}});
        m_ids["1234"] = sql::addCustomer(*m_att, {{"CARDNO", "1234"}});
        m_ids["dormant"] = sql::addCustomer(*m_att, {{"CARDNO", "7777777"}, {"DORMANCY", 1}});
        // Has an empty card number, so a lookup by an empty number could find this customer if it
        // were carried out.
        m_ids["no card"] = sql::addCustomer(*m_att, {{"CARDNO", ""}});
    }

    void magneticReader_data()
    {
        QTest::addColumn<int>("left");
        QTest::addColumn<Chunks>("chunks");
        QTest::addColumn<QStringList>("cards");
        // The marks ; % and ? are dropped first, leaving 1234567890. Keeping seven characters from
        // the third on gives 3456789. Cutting before dropping them would give a different number.
        QTest::newRow("letters and digits only, cut 3/7")
            << 3 << Chunks {";%1234567890?\r"} << QStringList {"3456789 " + id("3456789")};
        QTest::newRow("one card over several chunks")
            << 1 << Chunks {"12", "34", "\r"} << QStringList {"1234 " + id("1234")};
        QTest::newRow("one card per carriage return") << 1 << Chunks {"12\r34\r"} << QStringList {"12 0", "34 0"};
        // The 56 behind the first return is held until the next chunk brings 78 and a return,
        // which makes one card 5678 and not two.
        QTest::newRow("the next card waits for its return")
            << 1 << Chunks {"1234\r56", "78\r"} << QStringList {"1234 " + id("1234"), "5678 0"};
        // Returns with no text before them, and a line feed between two of them, report no card at
        // all.
        QTest::newRow("a lone return reads no card") << 1 << Chunks {"\r", "\r\n\r"} << QStringList {};
        // The cut starts at the third character, but only two were read. The empty result is not
        // reported as a card.
        QTest::newRow("nothing left after the cut") << 3 << Chunks {"12\r"} << QStringList {};
        // All 400 characters are dropped along with their return, not cut to seven, and the
        // following card is read normally.
        QTest::newRow("overlong text is dropped")
            << 1 << Chunks {QByteArray(400, '9') + "\r", "1234\r"} << QStringList {"1234 " + id("1234")};
    }
    void magneticReader()
    {
        QFETCH(int, left);
        QFETCH(Chunks, chunks);
        QFETCH(QStringList, cards);
        MessageBox::Script boxes;
        PtyPair pty;
        // The length is 7 throughout, yet 1234 is accepted as it is: for this reader the length is
        // an upper bound, not a required size.
        Front front(configure("JST1320", pty.slaveName(), left, 7), *m_att);
        ChunkFeeder feeder(pty, *front.reader);
        QVERIFY(front.reader->Ready());
        QVERIFY(feeder.send(chunks));
        QCOMPARE(front.cards, cards);
        QCOMPARE(boxes.shown().size(), 0);
        // Checks the bound and not 0, since the driver may hold text while it waits for a return.
        QVERIFY(front.reader->driver()->pendingBytes() <= TMsReader::kCardTextLimit);
    }

    void findCustomerbyCard_data()
    {
        QTest::addColumn<QString>("cardNo");
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("box");
        QTest::newRow("registered") << "1234"
                                    << "1234"
                                    << "";
        QTest::newRow("unknown") << "9999"
                                 << ""
                                 << "";
        QTest::newRow("empty number finds nobody") << ""
                                                   << ""
                                                   << "";
        // With 21 characters the number cannot be in the column. The row expects no box, so this
        // must end as "not found" and not as a database error.
        QTest::newRow("longer than the column finds nobody") << QString(21, '1') << ""
                                                             << "";
        QTest::newRow("dormant: warned, still found") << "7777777"
                                                      << "dormant"
                                                      << "휴면 고객 카드번호입니다. ";
    }
    void findCustomerbyCard()
    {
        QFETCH(QString, cardNo);
        QFETCH(QString, customer);
        QFETCH(QString, box);
        MessageBox::Script boxes;
        TReaderInfo reader(configure("NONE", "NONE"), *m_att);
        QObject::connect(&reader, &DeviceObject::notice, &MessageBox::notice);
        // An empty customer name stands for 0, nobody found. The dormant customer is expected by
        // id although a box is shown.
        QCOMPARE(reader.FindCustomerbyCard(cardNo), m_ids.value(customer));
        QCOMPARE(boxes.shown().size(), box.isEmpty() ? 0 : 1);
        if (!box.isEmpty()) {
            QCOMPARE(boxes.shown()[0].caption, QString("카드번호 고객 찾기 알림"));
            QCOMPARE(boxes.shown()[0].text, box);
            QCOMPARE(boxes.shown()[0].icon, MessageBox::Icon::Warning);
        }
    }

    void keyboardTypeReader_data()
    {
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("cardNo");
        // The keyboard is in Korean mode, so the keys A and B arrive as ㅁ and ㅠ and have to be
        // turned back into letters.
        QTest::newRow("Korean mode") << 1 << 4 << "ㅁ1ㅠ2"
                                     << "A1B2";
        // The input method has joined two keys into each syllable: 뮤 is ㅁ and ㅠ, so 뮤뮤 stands for
        // the four keys ABAB.
        QTest::newRow("syllables") << 1 << 4 << "뮤뮤"
                                   << "ABAB";
        // Five characters typed, seven keys: a card, not stray keys.
        QTest::newRow("syllables counted as their keys") << 1 << 7 << "뮻ㅇ123"
                                                         << "ABCD123";
        // From the second key on, four are kept: xa1b2c gives a1b2, reported in capitals.
        QTest::newRow("Latin mode, cut") << 2 << 4 << "xa1b2c"
                                         << "A1B2";
        // A cut from 2 over 4 needs at least five keys, and xa1b has four. The typed reader then
        // gives no card, where the magnetic one accepts a short number.
        QTest::newRow("fewer keys than the cut: stray") << 2 << 4 << "xa1b"
                                                        << "";
        // 뮻 is three keys and ㅇ one, so with 12 there are six keys where seven are needed.
        QTest::newRow("fewer keys in Korean mode: stray") << 1 << 7 << "뮻ㅇ12"
                                                          << "";
    }
    void keyboardTypeReader()
    {
        QFETCH(int, left);
        QFETCH(int, length);
        QFETCH(QString, typed);
        QFETCH(QString, cardNo);
        MessageBox::Script boxes;
        Front front(configure("KBTYPE", "NONE", left, length), *m_att);
        QCOMPARE(front.reader->Model(), QString("KBTYPE"));
        QVERIFY(!front.reader->Ready()); // no serial port for it
        // Called directly, with its result compared: the typed text does not come through a
        // driver, and Front.cards plays no part here.
        QCOMPARE(front.reader->cardNoFromTyped(typed), cardNo);
        QCOMPARE(boxes.shown().size(), 0);
    }

    void settings()
    {
        const QString file = configure("JST1320", "/dev/ttyS3", 2, 9);
        // configure does not write the message, so it is added to the same file before the
        // TReaderInfo is built.
        IniFile(file).writeString("READER", "Message", "감사합니다");
        TReaderInfo reader(file, *m_att);
        QCOMPARE(reader.Model(), QString("JST1320"));
        QCOMPARE(reader.Comport(), QString("/dev/ttyS3"));
        QCOMPARE(reader.TrimLeftStr(), 2);
        QCOMPARE(reader.CardNoLength(), 9);
        QCOMPARE(reader.PetMessage(), QString("감사합니다"));

        // A file that does not exist is no error: the defaults are model and port NONE, a cut from
        // 1 over 7 characters, and an empty message.
        const QString absent = m_folder.root() + "/absent.conf";
        TReaderInfo none(absent, *m_att);
        QCOMPARE(none.Model(), QString("NONE"));
        QCOMPARE(none.Comport(), QString("NONE"));
        QCOMPARE(none.TrimLeftStr(), 1);
        QCOMPARE(none.CardNoLength(), 7);
        QCOMPARE(none.PetMessage(), QString());
    }

    // The box, and the program goes on without the reader: its operations do nothing.
    void portThatCannotOpen()
    {
        MessageBox::Script boxes;
        Front front(configure("JST1320", "/dev/kelvo-no-such-port"), *m_att);
        QVERIFY(!front.reader->Ready());
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown()[0].caption, QString("리더기 포트 열기 오류 "));
        QCOMPARE(boxes.shown()[0].icon, MessageBox::Icon::Error);
        // Without an open port these three calls must return quietly. The box count afterwards is
        // still 1, the one from the failed opening.
        front.reader->Initialize();
        front.reader->ExitCard();
        front.reader->TP3800DisplayLCD("켈보", "02-123-4567");
        QCOMPARE(boxes.shown().size(), 1);
    }
};

QTEST_MAIN(TestCardReader)
#include "tst_cardreader.moc"
