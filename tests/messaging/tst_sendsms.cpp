/*
 * Checks how TSendSms hands a message to a separate sender program, with FakeSender in that
 * program's place. A test calls one of the send methods, then reads back through FakeSender how
 * often the program was started, with which arguments, and which bytes reached it.
 * MessageBox::Script gathers the boxes meant for the user. Environment variables make the fake
 * sender slow or silent, so they have to be set before the send call that starts it.
 */
#include "AppPaths.h"
#include "CustListFile.h"
#include "DialogHook.h"
#include "FakeSender.h"
#include "InstallSettings.h"
#include "MessageBox.h"
#include "Processes.h"
#include "TFrmUrlDownLoad.h"
#include "TSendSms.h"
#include "TestFiles.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

class TestSendSms : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tmp; // the local servers' folder, apart from any real sender's
    // Both are made anew for each test. m_paths is built on m_dir's path, and programDir() and
    // custListFile() work only between init() and cleanup().
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<AppPaths> m_paths;

    QString programDir() const { return m_paths->programDir(); }
    QString custListFile() const { return m_paths->inProgramDir(QLatin1String(custlist::kFileName)); }

private slots:
    // Qt takes its temporary folder from TMPDIR on Unix, so from here on the folders made in
    // init() also land inside m_tmp.
    void initTestCase() { qputenv("TMPDIR", QFile::encodeName(m_tmp.path())); }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_paths = std::make_unique<AppPaths>(m_dir->path());
        FakeSender::install(programDir());
    }

    // The senders are stopped first, while programDir() still works and the folder exists.
    // cleanup() runs after a failed test too, so a delay or silence set by one test can't leak
    // into the next.
    void cleanup()
    {
        FakeSender::stopAll(programDir());
        qunsetenv("FAKE_SENDER_SILENT");
        qunsetenv("FAKE_SENDER_LISTEN_DELAY_MS");
        m_paths.reset();
        m_dir.reset();
    }

    void emptyListIsRefusedWithoutFileOrSender()
    {
        MessageBox::Script boxes;
        TSendSms sms(*m_paths);
        QVERIFY(!sms.SendBulkSms());
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown()[0].caption, QStringLiteral("알림"));
        QCOMPARE(boxes.shown()[0].text, QStringLiteral("발송할 고객이 없습니다."));
        QCOMPARE(boxes.shown()[0].icon, MessageBox::Icon::Error);
        QVERIFY(!QFile::exists(custListFile()));
        QCOMPARE(FakeSender(programDir()).starts(), 0);
    }

    void senderNotRunningIsStartedAndHandedTheMessage_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<quint32>("kind");
        QTest::addColumn<QByteArray>("bytes");
        // Text: UTF-16LE, a NUL code unit, one more zero byte: 2 × (characters + 1) + 1.
        QTest::newRow("one customer") << "SendOneceSms" << QStringList {"김", "010"} << "1" << 1u
                                      << QByteArray::fromHex("40ae 3b00 3000 3100 3000 0000 00");
        // Only the separator that joins the values survives: the text becomes 김;01, 4 characters,
        // so 2 × 5 + 1 = 11 bytes.
        QTest::newRow(";s inside values are dropped") << "SendOneceSms" << QStringList {"김;", "0;1"} << "1" << 1u
                                                      << QByteArray::fromHex("40ae 3b00 3000 3100 0000 00");
        QTest::newRow("customer and store") << "SendCustNoBarcode" << QStringList {"김", "1", "가게", "2"} << "1" << 1u
                                            << QByteArray::fromHex("40ae 3b00 3100 3b00 00ac 8cac 3b00 3200 0000 00");
        // A list goes through the file at custListFile(), so the message itself is a single zero
        // byte, with kind 0 and start argument 2.
        QTest::newRow("list") << "SendBulkSms" << QStringList {"홍길동", "010-1234-5678"} << "2" << 0u
                              << QByteArray::fromHex("00");
    }

    void senderNotRunningIsStartedAndHandedTheMessage()
    {
        QFETCH(QString, call);
        QFETCH(QStringList, values);
        QFETCH(QString, mode);
        QFETCH(quint32, kind);
        QFETCH(QByteArray, bytes);

        MessageBox::Script boxes;
        TSendSms sms(*m_paths);
        bool handed = false;
        if (call == QLatin1String("SendOneceSms")) {
            handed = sms.SendOneceSms(values[0], values[1]);
        } else if (call == QLatin1String("SendCustNoBarcode")) {
            handed = sms.SendCustNoBarcode(values[0], values[1], values[2], values[3]);
        } else {
            sms.FMemTable.append(TRecipient {.CUSTNAME = values[0], .HP = values[1]});
            handed = sms.SendBulkSms();
        }
        QVERIFY(handed);
        QVERIFY(boxes.shown().isEmpty());
        // The sender is another process and may record the message after the call has returned, so
        // the check polls with a new FakeSender each time.
        QTRY_COMPARE(FakeSender(programDir()).messages().size(), 1);
        const FakeSender sender(programDir());
        QCOMPARE(sender.starts(), 1);
        QCOMPARE(sender.args(), QStringList {mode});
        QCOMPARE(sender.cwd(), programDir());
        QCOMPARE(sender.messages()[0].kind, kind);
        QCOMPARE(sender.messages()[0].count, quint32(bytes.size()));
        QCOMPARE(sender.messages()[0].bytes.toHex(' '), bytes.toHex(' '));
        // Only the bulk call may leave a list file; the single sends carry their values in the
        // message.
        QCOMPARE(QFile::exists(custListFile()), call == QLatin1String("SendBulkSms"));
    }

    void runningSenderIsNotStartedAgain()
    {
        // The wait until it listens keeps the sender's own start-up out of the time measured
        // below.
        FakeSender::start(programDir());
        QTRY_VERIFY(FakeSender(programDir()).listening());
        // The lookup has to ignore case: the installed program is KelvoSend.exe.
        QVERIFY(isProcessRunning(QStringLiteral("kelvosend.EXE")));

        MessageBox::Script boxes;
        TSendSms sms(*m_paths);
        sms.FMemTable.append(TRecipient {.CUSTNAME = QStringLiteral("홍길동"), .HP = QStringLiteral("010-1234-5678")});
        QElapsedTimer clock;
        clock.start();
        QVERIFY(sms.SendBulkSms());
        QVERIFY(clock.elapsed() < TSendSms::kStartPause.count()); // no pause for a start
        QTRY_COMPARE(FakeSender(programDir()).messages().size(), 1);
        // The one start is the test's own; 2 would mean that SendBulkSms launched the program
        // again.
        QCOMPARE(FakeSender(programDir()).starts(), 1);
        QCOMPARE(FakeSender(programDir()).messages()[0].kind, 0u);
        QVERIFY(boxes.shown().isEmpty());
    }

    void senderListeningLateStillGetsTheMessage()
    {
        // SendOneceSms launches the sender, which listens only 1.5 seconds later, so the call must
        // keep trying instead of giving up at the first failed connection.
        qputenv("FAKE_SENDER_LISTEN_DELAY_MS", "1500");
        MessageBox::Script boxes;
        TSendSms sms(*m_paths);
        QVERIFY(sms.SendOneceSms(QStringLiteral("김"), QStringLiteral("010")));
        QVERIFY(boxes.shown().isEmpty());
        QTRY_COMPARE(FakeSender(programDir()).messages().size(), 1);
    }

    void senderThatDoesNotAnswerIsReported()
    {
        qputenv("FAKE_SENDER_SILENT", "1");
        MessageBox::Script boxes;
        TSendSms sms(*m_paths);
        // A short limit keeps the test quick. The bound of 5 seconds below leaves room for the
        // launch itself and still catches a wait that runs far past the limit.
        sms.setAnswerLimit(800ms);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!sms.SendOneceSms(QStringLiteral("김"), QStringLiteral("010")));
        QVERIFY(clock.elapsed() < 5000);
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown()[0].caption, QStringLiteral("오류"));
        QCOMPARE(boxes.shown()[0].text,
                 QStringLiteral("켈보 메세지 전송 프로그램이 응답하지 않습니다.\r\n잠시 후 다시 시도하세요."));
        QCOMPARE(FakeSender(programDir()).starts(), 1);
    }

    void recipientsLeftOutAreCounted()
    {
        MessageBox::Script boxes;
        TSendSms sms(*m_paths);
        // At 16 characters this number is too long for the list, while the 13 of 010-1234-5678
        // fit. The call still succeeds for the rest, and an information box gives the count left
        // out.
        sms.FMemTable.append(
            TRecipient {.CUSTNAME = QStringLiteral("홍길동"), .HP = QStringLiteral("+82-10-1234-5678")});
        sms.FMemTable.append(TRecipient {.CUSTNAME = QStringLiteral("김민수"), .HP = QStringLiteral("010-1234-5678")});
        QVERIFY(sms.SendBulkSms());
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown()[0].icon, MessageBox::Icon::Information);
        QCOMPARE(boxes.shown()[0].text, QStringLiteral("이동전화 번호가 너무 길어 1명은 발송 목록에서 빠졌습니다."));
        TRecipientList one;
        one.append(TRecipient {.CUSTNAME = QStringLiteral("김민수"), .HP = QStringLiteral("010-1234-5678")});
        QCOMPARE(fileBytes(custListFile()), custlist::encode(one));
    }

    void missingSenderIsOfferedForDownload()
    {
        // The program has to be gone before TSendSms is constructed, since the download form is
        // expected during construction.
        QFile::remove(m_paths->inProgramDir(QStringLiteral("KelvoSend.exe")));
        InstallSettings settings = installSettings();
        settings.downloadServer = QStringLiteral("https://dl.kelvo.test/");
        setInstallSettings(settings);

        QUrl url;
        QString target, explain;
        // The hook must exist before the form opens. It copies the values out while the form is
        // there, then closes it so that the constructor can return.
        DialogHook<TFrmUrlDownLoad> hook([&](TFrmUrlDownLoad *form) {
            url = form->wwwURL;
            target = form->TargetFileName;
            explain = form->findChild<QLabel *>(QStringLiteral("dspExplain"))->text();
            form->findChild<QPushButton *>(QStringLiteral("btnClose"))->click();
        });
        MessageBox::Script boxes;
        TSendSms sms(*m_paths);
        QVERIFY(hook.fired());
        QCOMPARE(url, QUrl(QStringLiteral("https://dl.kelvo.test/upfile/KelvoSend.exe")));
        QCOMPARE(target, QStringLiteral("KelvoSend.exe"));
        QCOMPARE(explain, QStringLiteral("켈보 메세지 전송 프로그램을 다운로드 합니다."));

        // Without the program nothing can be handed over, and no more is said.
        QVERIFY(!sms.SendOneceSms(QStringLiteral("김"), QStringLiteral("010")));
        QVERIFY(boxes.shown().isEmpty());
    }
};

QTEST_MAIN(TestSendSms)
#include "tst_sendsms.moc"
