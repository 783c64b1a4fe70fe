/*
 * Plays the bytes of caller-ID boxes into a pseudo terminal and checks which calls come out.
 * configure writes model and port to the settings file, a Front starts a TCidInfo on it, and a
 * ChunkFeeder sends the chunks, cut at awkward places. The front then holds each reported call as
 * telephone and customer number, to be compared with customers entered in initTestCase. Other
 * tests call the customer lookup directly, or start without a usable port, settings file or table
 * column.
 */
#include "ChunkFeeder.h"
#include "Customers.h"
#include "IniFile.h"
#include "MessageBox.h"
#include "PtyPair.h"
#include "Sql.h"
#include "TCTIxxx.h"
#include "TCidInfo.h"
#include "TSeeid.h"
#include "TestFolder.h"
#include "fb/Attachment.h"

#include <QTest>

using core::IniFile;

using namespace devices;

namespace {

using Chunks = QList<QByteArray>;

// One whole SEEID record: a Time line, a Number line and the End line that closes it, each with CR
// and LF.
QByteArray seeid(const QByteArray &time, const QByteArray &number)
{
    return "Time:" + time + "\r\nNumber:" + number + "\r\nEnd\r\n";
}

// Frames a CTIXXX record between STX (0x02) and ETX (0x03), the marks by which records are told
// apart within the stream.
QByteArray cti(const QByteArray &record)
{
    return '\x02' + record + '\x03';
}

} // namespace

// Caller-ID boxes over a pty, and the lookup of the caller.
class TestCallerId : public QObject
{
    Q_OBJECT

    TestFolder m_folder;
    std::unique_ptr<fb::Attachment> m_att;
    QMap<QString, int> m_ids; // customers by what they stand for

    // A caller-ID front configured for this model and port, its calls as "Tel CustId" and its boxes shown
    // to the script.
    struct Front
    {
        std::unique_ptr<TCidInfo> cid;
        QStringList calls;
        QList<QDateTime> times;

        // Both signals are connected before Start, because a port that fails to open sends its
        // notice from there and the box would otherwise be lost. The slot keeps this, so a Front
        // must stay where it was built.
        Front(const QString &confFile, fb::Attachment &att)
            : cid(std::make_unique<TCidInfo>(confFile, att))
        {
            QObject::connect(cid.get(), &TCidInfo::SendDataEvent,
                             [this](TCidInfo *, const QDateTime &time, const QString &tel, int custId) {
                                 calls << tel + ' ' + QString::number(custId);
                                 times << time;
                             });
            QObject::connect(cid.get(), &DeviceObject::notice, &MessageBox::notice);
            cid->Start();
        }
    };

    // All tests of the class write to the same settings file, so each call replaces the model and
    // port of the one before. Configure first, then build the TCidInfo that reads them.
    QString configure(const QString &model, const QString &port)
    {
        IniFile conf(m_folder.paths().confFileName());
        conf.writeString("CID", "MODEL", model);
        conf.writeString("CID", "COMPORT", port);
        return conf.fileName();
    }

    // A name not in m_ids gives "0", which is also what a call without a customer reports. A
    // misspelt name in a data row would therefore pass as "no customer".
    QString id(const QString &name) const { return QString::number(m_ids.value(name)); }

private slots:
    void initTestCase()
    {
        m_folder.createDatabase();
        m_att = m_folder.attach();
        m_ids["mobile"] = sql::addCustomer(*m_att, {{"HP", "010-1234-5678"}});
        m_ids["mobile kept as home"] = sql::addCustomer(*m_att, {{"HOMETEL", "010-2222-3333"}});
        m_ids["HP first"] = sql::addCustomer(*m_att, {{"HP", "010-4444-5555"}});
        // Shares its number with "HP first", but in HOMETEL. Its id is not kept, since the lookup
        // has to prefer the customer with the number in HP.
        sql::addCustomer(*m_att, {{"HOMETEL", "010-4444-5555"}});
        m_ids["home"] = sql::addCustomer(*m_att, {{"HOMETEL", "02-123-4567"}, {"HP", "010-7777-8888"}});
        m_ids["landline kept as mobile"] = sql::addCustomer(*m_att, {{"HP", "031-765-4321"}});
        m_ids["dormant"] = sql::addCustomer(*m_att, {{"HP", "010-9999-0000"}, {"DORMANCY", 1}});
        // A customer with empty telephones, whom a lookup by an empty number would find if it
        // reached the database.
        m_ids["no telephone"] = sql::addCustomer(*m_att, {{"HOMETEL", ""}, {"HP", ""}});
    }

    void findCustomerbyTel_data()
    {
        QTest::addColumn<QString>("tel");
        QTest::addColumn<QString>("customer"); // empty: none
        QTest::newRow("mobile in HP") << "010-1234-5678"
                                      << "mobile";
        QTest::newRow("mobile kept as home number") << "010-2222-3333"
                                                    << "mobile kept as home";
        QTest::newRow("HP before HOMETEL") << "010-4444-5555"
                                           << "HP first";
        QTest::newRow("home number") << "02-123-4567"
                                     << "home";
        // The number does exist, but in the HP column of a customer. A landline is searched in
        // HOMETEL alone, so nobody is found, whereas a mobile number is searched in both columns.
        QTest::newRow("landline only in HOMETEL") << "031-765-4321"
                                                  << "";
        // The lookup compares the number as written: without its dashes, the number of "mobile"
        // finds nobody.
        QTest::newRow("other shape") << "01012345678"
                                     << "";
        QTest::newRow("empty is not looked up") << ""
                                                << "";
    }
    void findCustomerbyTel()
    {
        QFETCH(QString, tel);
        QFETCH(QString, customer);
        MessageBox::Script boxes;
        TCidInfo cid(configure("NONE", "NONE"), *m_att);
        QObject::connect(&cid, &DeviceObject::notice, &MessageBox::notice);
        // For an empty customer name, value gives 0, the result expected when nobody is found.
        QCOMPARE(cid.FindCustomerbyTel(tel), m_ids.value(customer));
        QCOMPARE(boxes.shown().size(), 0);
    }

    void dormantCallerIsWarnedAbout()
    {
        MessageBox::Script boxes;
        TCidInfo cid(configure("NONE", "NONE"), *m_att);
        QObject::connect(&cid, &DeviceObject::notice, &MessageBox::notice);
        // The warning does not hide the customer: the id is returned as for any other, and one box
        // is shown besides.
        QCOMPARE(cid.FindCustomerbyTel("010-9999-0000"), m_ids["dormant"]);
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown()[0].caption, QString("전화번호 고객 찾기 알림"));
        QCOMPARE(boxes.shown()[0].text, QString("휴면고객 전화번호 입니다."));
        QCOMPARE(boxes.shown()[0].icon, MessageBox::Icon::Warning);
    }

    void calls_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<Chunks>("chunks");
        QTest::addColumn<QStringList>("calls");
        const QByteArray one = seeid("2020-05-23 10:11:12", "01012345678");
        // The Time line takes 26 bytes with its CR and LF, so the cut at 30 leaves "Numb" at the
        // end of the first chunk and "er:" at the start of the second.
        QTest::newRow("SEEID split inside Number")
            << "SEEID" << Chunks {one.left(30), one.mid(30)} << QStringList {"010-1234-5678 " + id("mobile")};
        // Ten digits become 02-1234-5670 and nine become 02-123-4567: the middle group takes what
        // is left between the area code and the last four digits.
        QTest::newRow("SEEID two calls in one chunk")
            << "SEEID"
            << Chunks {seeid("2020-05-23 10:11:12", "0212345670") + seeid("2020-05-23 10:11:20", "021234567")}
            << QStringList {"02-1234-5670 0", "02-123-4567 " + id("home")};
        QTest::newRow("SEEID next call begins in the same chunk")
            << "SEEID" << Chunks {one + "Time:2020-05-23 10:12:00\r\nNum", "ber:0212345670\r\nEnd\r\n"}
            << QStringList {"010-1234-5678 " + id("mobile"), "02-1234-5670 0"};
        // A record closed by End but lacking a Number reports no call, and must not disturb the
        // complete record after it.
        QTest::newRow("SEEID without Number") << "SEEID" << Chunks {"Time:2020-05-23 10:11:12\r\nEnd\r\n", one}
                                              << QStringList {"010-1234-5678 " + id("mobile")};
        // Three digits are too few for a telephone number. The call is still reported, with an
        // empty number and customer 0.
        QTest::newRow("SEEID short number: no lookup")
            << "SEEID" << Chunks {seeid("2020-05-23 10:11:12", "123")} << QStringList {" 0"};
        QTest::newRow("CTIXXX number") << "CTIXXX" << Chunks {cti("1I01012345678")}
                                       << QStringList {"010-1234-5678 " + id("mobile")};
        // In place of digits the box may send P, C or O, with or without blanks around it. The
        // text shown for each then stands where the telephone would, with customer 0.
        QTest::newRow("CTIXXX special texts") << "CTIXXX" << Chunks {cti("1I P"), cti("1IC"), cti("1I  O  ")}
                                              << QStringList {"발신금지 0", "공중전화 0", "수집불가 0"};
        // The blanks between the digits are dropped and the dashes set anew, so that the number
        // has the form stored in the database.
        QTest::newRow("CTIXXX two records in one chunk, in order")
            << "CTIXXX" << Chunks {cti("1I010 2222 3333") + cti("1I02 123 4567")}
            << QStringList {"010-2222-3333 " + id("mobile kept as home"), "02-123-4567 " + id("home")};
        // The literal is broken after \x02 on purpose: a hex escape takes in every hex digit that
        // follows, so the 1 of "1I" would become part of it.
        QTest::newRow("CTIXXX record split across chunks") << "CTIXXX"
                                                           << Chunks {"\x02"
                                                                      "1I0101",
                                                                      "2345678\x03"}
                                                           << QStringList {"010-1234-5678 " + id("mobile")};
        // Only the 1I record counts. The 1X record, the letters ahead of STX and the three ETX
        // without an STX report nothing.
        QTest::newRow("CTIXXX other record, stray ETX, noise")
            << "CTIXXX" << Chunks {cti("1X01012345678"), "noise" + cti("1I0212345670") + "\x03\x03", "\x03"}
            << QStringList {"02-1234-5670 0"};
        // Three records go in and one call comes out, with an empty telephone and customer 0.
        QTest::newRow("CTIXXX record too short")
            << "CTIXXX" << Chunks {cti(""), cti("1"), cti("1I")} << QStringList {" 0"};
        // The 200 digits are not cut down to a number but thrown away as a whole, and the good
        // record right behind them in the same chunk must still be read.
        QTest::newRow("CTIXXX overlong record is dropped")
            << "CTIXXX"
            << Chunks {"\x02"
                       "1I"
                       + QByteArray(200, '1') + "\x03" + cti("1I0212345670")}
            << QStringList {"02-1234-5670 0"};
    }
    void calls()
    {
        QFETCH(QString, model);
        QFETCH(Chunks, chunks);
        QFETCH(QStringList, calls);
        MessageBox::Script boxes;
        // Declared before the front, so the pty outlives the driver that has its slave end open.
        PtyPair pty;
        Front front(configure(model, pty.slaveName()), *m_att);
        ChunkFeeder feeder(pty, *front.cid);
        QVERIFY(front.cid->Ready());
        QVERIFY(feeder.send(chunks));
        QCOMPARE(front.calls, calls);
        QCOMPARE(boxes.shown().size(), 0);
        // Nothing may stay behind in the driver, neither after complete records nor after noise
        // and dropped ones.
        QCOMPARE(front.cid->driver()->pendingBytes(), 0);
    }

    void seeidTime()
    {
        PtyPair pty;
        Front front(configure("SEEID", pty.slaveName()), *m_att);
        ChunkFeeder feeder(pty, *front.cid);
        // One second is taken off as a margin for the lower bound of the third call's time.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        const QByteArray split = seeid("2020-05-23 10:11:12", "01012345678");
        // Three records: one cut in two after its Time line, one with a blank before the time, and
        // one whose time cannot be read. The last must carry the moment of its arrival instead,
        // hence the range check below.
        QVERIFY(feeder.send(
            {split.left(30), split.mid(30), seeid(" 2020-05-23 10:11:13", "1"), seeid("yesterday", "01012345678")}));
        QCOMPARE(front.times.size(), 3);
        QCOMPARE(front.times[0], QDateTime(QDate(2020, 5, 23), QTime(10, 11, 12)));
        QCOMPARE(front.times[1], QDateTime(QDate(2020, 5, 23), QTime(10, 11, 13)));
        QVERIFY(front.times[2] >= before && front.times[2] <= QDateTime::currentDateTime());
    }

    // A SEEID stream that never ends a record keeps at most TSeeid::kBufferLimit bytes, and the call that
    // follows is read.
    void seeidBufferIsBounded()
    {
        PtyPair pty;
        Front front(configure("SEEID", pty.slaveName()), *m_att);
        ChunkFeeder feeder(pty, *front.cid);
        Chunks noise;
        // Twenty chunks of 500 bytes make 10000 bytes without a line end, and the driver must
        // stand exactly at its limit afterwards, not merely below it.
        for (int i = 0; i < 20; ++i)
            noise << QByteArray(500, char('a' + i));
        QVERIFY(feeder.send(noise));
        QCOMPARE(front.cid->driver()->pendingBytes(), TSeeid::kBufferLimit);
        QVERIFY(feeder.send({seeid("2020-05-23 10:11:12", "01012345678")}));
        QCOMPARE(front.calls, QStringList {"010-1234-5678 " + id("mobile")});
    }

    void portThatCannotOpen_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("caption"); // empty: no box
        QTest::newRow("SEEID") << "SEEID"
                               << "SeeID 포트 열기 오류 ";
        QTest::newRow("CTIXXX") << "CTIXXX"
                                << "CID 포트 열기 오류 ";
        // No driver belongs to this model, so no port is tried and no box appears, though the
        // front is just as little ready.
        QTest::newRow("unknown model") << "CID9000"
                                       << "";
    }
    void portThatCannotOpen()
    {
        QFETCH(QString, model);
        QFETCH(QString, caption);
        MessageBox::Script boxes;
        Front front(configure(model, "/dev/kelvo-no-such-port"), *m_att);
        QVERIFY(!front.cid->Ready());
        // The settings stay readable as configured even when the device did not start.
        QCOMPARE(front.cid->Model(), model);
        QCOMPARE(front.cid->Comport(), QString("/dev/kelvo-no-such-port"));
        QCOMPARE(boxes.shown().size(), caption.isEmpty() ? 0 : 1);
        if (!caption.isEmpty()) {
            QCOMPARE(boxes.shown()[0].caption, caption);
            QVERIFY(!boxes.shown()[0].text.isEmpty());
            QCOMPARE(boxes.shown()[0].icon, MessageBox::Icon::Error);
        }
    }

    void missingSettingsFileMeansNoDevice()
    {
        TCidInfo cid(m_folder.root() + "/absent.conf", *m_att);
        cid.Start();
        QCOMPARE(cid.Model(), QString("NONE"));
        QCOMPARE(cid.Comport(), QString("NONE"));
        QVERIFY(!cid.Ready());
        QVERIFY(!cid.driver());
    }

    // A database that refuses the lookup: the box, no customer, and the call is still reported.
    void lookupError()
    {
        // Uses its own database, because renaming a column in the shared one would break the
        // lookups of the other tests.
        TestFolder folder;
        folder.createDatabase();
        auto att = folder.attach();
        sql::exec(*att, "ALTER TABLE TB_CUSTOMER ALTER COLUMN HP TO HP_GONE");
        MessageBox::Script boxes;
        PtyPair pty;
        IniFile conf(folder.paths().confFileName());
        conf.writeString("CID", "MODEL", "CTIXXX");
        conf.writeString("CID", "COMPORT", pty.slaveName());
        Front front(conf.fileName(), *att);
        ChunkFeeder feeder(pty, *front.cid);
        QVERIFY(feeder.send({cti("1I01012345678")}));
        // The failed lookup costs only the customer: the telephone is still reported, with 0 in
        // place of an id.
        QCOMPARE(front.calls, QStringList {"010-1234-5678 0"});
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown()[0].caption, QString("전화번호 고객 찾기 에러"));
        QVERIFY(boxes.shown()[0].text.contains("HP"));
        QCOMPARE(boxes.shown()[0].icon, MessageBox::Icon::Error);
    }
};

QTEST_MAIN(TestCallerId)
#include "tst_callerid.moc"
