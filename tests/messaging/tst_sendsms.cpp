/*
 * Follows a message from TSendSms to the separate sender program, which a fake records. The text
 * or list goes in through TSendSms, which starts the sender if this user has none running from the
 * folder and then hands the message over; for a list the recipients go into a file. FakeSender
 * objects made for the same folder read back the starts, arguments and messages. Because the
 * sender is another process, its records are awaited with QTRY checks rather than read at once.
 * Each test gets a new folder, and cleanup stops the senders before that folder is removed.
 */
#include "AppPaths.h"
#include "CustListFile.h"
#include "DialogHook.h"
#include "FakeSender.h"
#include "InstallSettings.h"
#include "MessageBox.h"
#include "Processes.h"
#include "SenderLink.h"
#include "TFrmUrlDownLoad.h"
#include "TSendSms.h"
#include "TestFiles.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using core::AppPaths;
using core::InstallSettings;
using core::installSettings;
using core::setInstallSettings;
using messaging::isProgramRunning;
using messaging::TRecipient;
using messaging::TRecipientList;
using namespace std::chrono_literals;

class TestSendSms : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tmp; // this user's private folder for these tests, apart from any real sender's
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<AppPaths> m_paths;

    QString programDir() const { return m_paths->programDir(); }
    QString custListFile() const { return m_paths->inProgramDir(QLatin1String(messaging::custlist::kFileName)); }

private slots:
    void initTestCase()
    {
        // Set before the first test, and inherited by the processes the tests start, so both ends
        // of the hand-over see the same folders.
        qputenv("TMPDIR", QFile::encodeName(m_tmp.path()));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_tmp.path()));
    }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_paths = std::make_unique<AppPaths>(m_dir->path());
        // A new folder for each row, so the count of starts begins at zero.
        FakeSender::install(programDir());
    }

    void cleanup()
    {
        // Must come before the folder is removed, as the sender runs from it.
        FakeSender::stopAll(programDir());
        // The environment belongs to the whole test process; left set, these would change the
        // senders of later tests.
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
        // The refusal has to come before any work: no list file is written and no sender started.
        QVERIFY(!QFile::exists(custListFile()));
        QCOMPARE(FakeSender(programDir()).starts(), 0);
    }

    void senderNotRunningIsStartedAndHandedTheMessage_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QStringList>("values");
        // The sender's command line argument. It is not the same number as the kind inside the
        // message: text goes with 1 and 1, a list with 2 and 0.
        QTest::addColumn<QString>("mode");
        QTest::addColumn<quint32>("kind");
        QTest::addColumn<QByteArray>("bytes");
        // Text: UTF-16LE, a NUL code unit, one more zero byte: 2 × (characters + 1) + 1.
        QTest::newRow("one customer") << "SendOneceSms" << QStringList {"김", "010"} << "1" << 1u
                                      << QByteArray::fromHex("40ae 3b00 3000 3100 3000 0000 00");
        // The semicolon separates the fields, so one inside a value would shift them. What remains
        // is 김;01, four characters, which makes 2 × 5 + 1 = 11 bytes.
        QTest::newRow(";s inside values are dropped") << "SendOneceSms" << QStringList {"김;", "0;1"} << "1" << 1u
                                                      << QByteArray::fromHex("40ae 3b00 3000 3100 0000 00");
        // The four values join to 김;1;가게;2, eight characters, which makes 2 × 9 + 1 = 19 bytes.
        QTest::newRow("customer and store") << "SendCustNoBarcode" << QStringList {"김", "1", "가게", "2"} << "1" << 1u
                                            << QByteArray::fromHex("40ae 3b00 3100 3b00 00ac 8cac 3b00 3200 0000 00");
        // The message is a single zero byte and only signals that there is a list; the names and
        // numbers travel in the list file.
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
        // The call may return before the other process has recorded the message, so the first look
        // is repeated until it shows up.
        QTRY_COMPARE(FakeSender(programDir()).messages().size(), 1);
        const FakeSender sender(programDir());
        QCOMPARE(sender.starts(), 1);
        QCOMPARE(sender.args(), QStringList {mode});
        QCOMPARE(sender.cwd(), programDir());
        QCOMPARE(sender.messages()[0].kind, kind);
        // The declared count covers the terminating zero bytes too, 13 for the first row.
        QCOMPARE(sender.messages()[0].count, quint32(bytes.size()));
        // Compared as hex so that a mismatch can be read in the test output.
        QCOMPARE(sender.messages()[0].bytes.toHex(' '), bytes.toHex(' '));
        // Only a list leaves a file; a text message must not create one.
        QCOMPARE(QFile::exists(custListFile()), call == QLatin1String("SendBulkSms"));
    }

    void runningSenderIsNotStartedAgain()
    {
        FakeSender::start(programDir());
        // Without this wait the sender could be running but not yet listening, and the time
        // measured below would include its start.
        QTRY_VERIFY(FakeSender(programDir()).listening());
        QVERIFY(isProgramRunning(m_paths->inProgramDir(QStringLiteral("KelvoSend.exe"))));

        MessageBox::Script boxes;
        TSendSms sms(*m_paths);
        sms.FMemTable.append(TRecipient {.CUSTNAME = QStringLiteral("홍길동"), .HP = QStringLiteral("010-1234-5678")});
        QElapsedTimer clock;
        clock.start();
        QVERIFY(sms.SendBulkSms());
        // Finishing sooner than the pause that follows a start shows that the pause was skipped.
        QVERIFY(clock.elapsed() < TSendSms::kStartPause.count()); // no pause for a start
        QTRY_COMPARE(FakeSender(programDir()).messages().size(), 1);
        // The one start is the test's own.
        QCOMPARE(FakeSender(programDir()).starts(), 1);
        QCOMPARE(FakeSender(programDir()).messages()[0].kind, 0u);
        QVERIFY(boxes.shown().isEmpty());
    }

    // Only this folder's own sender, run by this user, counts as running: a program of that name
    // elsewhere or the same file run by another user does not, and ours is started.
    void onlyThisUsersSenderOfThisFolderCounts()
    {
        // Only root can start a process under another user id, so the test is skipped for others.
        if (::geteuid() != 0)
            QSKIP("needs root to run a process as another user");
        QTemporaryDir elsewhere;
        FakeSender::install(elsewhere.path());
        FakeSender::start(elsewhere.path());
        QTRY_VERIFY(FakeSender(elsewhere.path()).listening());
        const QString ours = m_paths->inProgramDir(QStringLiteral("KelvoSend.exe"));
        // A temporary folder is open to its owner alone; the other user needs to read and enter it
        // to run the program inside.
        QVERIFY(QFile::setPermissions(programDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                        | QFile::ReadOther | QFile::ExeOther));
        QProcess foreign;
        foreign.start(QStringLiteral("setpriv"), {"--reuid=65534", "--regid=65534", "--clear-groups", ours});
        QVERIFY(foreign.waitForStarted());
        // Until setpriv has replaced itself with the sender, the process link still points to
        // setpriv. Checking earlier would find nothing running for the wrong reason.
        QTRY_VERIFY(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(foreign.processId())) == ours);
        QVERIFY(!isProgramRunning(ours));

        MessageBox::Script boxes;
        TSendSms sms(*m_paths);
        QVERIFY(sms.SendOneceSms(QStringLiteral("김"), QStringLiteral("010")));
        QTRY_COMPARE(FakeSender(programDir()).messages().size(), 1);
        // Both look-alikes are still running, so this start shows that neither of them was taken
        // for ours.
        QCOMPARE(FakeSender(programDir()).starts(), 1);
        QVERIFY(isProgramRunning(ours));
        QVERIFY(FakeSender(elsewhere.path()).messages().isEmpty());
        foreign.kill();
        foreign.waitForFinished();
        // cleanup only stops the senders of the program folder, so this one is stopped here.
        FakeSender::stopAll(elsewhere.path());
    }

    // A listener on the hand-over socket that runs as another user is told nothing; one of this user
    // gets the message.
    void listenerOfAnotherUserGetsNothing_data()
    {
        QTest::addColumn<bool>("otherUser");
        QTest::newRow("another user") << true;
        QTest::newRow("this user") << false;
    }

    void listenerOfAnotherUserGetsNothing()
    {
        QFETCH(bool, otherUser);
        if (otherUser && ::geteuid() != 0)
            QSKIP("needs root to listen as another user");
        const QString path = messaging::sender::serverPath();
        QVERIFY(!path.isEmpty());
        // Binding to a path that already exists fails, so a socket file left by an earlier
        // listener is removed first.
        QFile::remove(path);
        // Bound here, then listening (which is what the peer check sees) as the user of the row.
        const char *script = "import os, socket, sys\n"
                             "s = socket.socket(socket.AF_UNIX)\n"
                             "s.bind(sys.argv[1])\n"
                             "if sys.argv[2] == '1':\n"
                             "    os.setgid(65534); os.setuid(65534)\n"
                             "s.listen(1)\n"
                             "print('ready', flush=True)\n"
                             "c, _ = s.accept(); c.settimeout(3); data = b''\n"
                             "try:\n"
                             "    while True:\n"
                             "        d = c.recv(4096)\n"
                             "        if not d: break\n"
                             "        data += d\n"
                             "except OSError: pass\n"
                             "print('got', len(data), flush=True)\n";
        QProcess peer;
        // The last argument tells the script whether to give up root before it listens.
        peer.start(QStringLiteral("/usr/bin/python3"), {"-c", script, path, otherUser ? "1" : "0"});
        QVERIFY(peer.waitForReadyRead(10000));
        // The script prints this after listen(), so the delivery below cannot arrive before there
        // is a listener.
        QCOMPARE(peer.readLine().trimmed(), QByteArray("ready"));
        const QByteArray message = messaging::sender::textMessage(QStringLiteral("홍길동;010-1234-5678"));
        // Delivery to another user's listener must report failure although the connection itself
        // can be made.
        QCOMPARE(messaging::sender::deliver(message, 0ms, 2000ms), !otherUser);
        // The script ends when the connection closes or stays quiet for 3 seconds, both well
        // inside this wait.
        QVERIFY(peer.waitForFinished(10000));
        // For the other user the count must be 0: the connection is dropped before a single byte
        // is written. For this user every byte of the message must arrive.
        QCOMPARE(peer.readAll().trimmed(), "got " + QByteArray::number(otherUser ? 0 : message.size()));
        QFile::remove(path);
    }

    void senderListeningLateStillGetsTheMessage()
    {
        // The sender starts at once but opens its socket 1.5 seconds later, so the hand-over has
        // to keep trying instead of giving up at the first failure.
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
        // Shortens the wait for an answer so that the failure comes quickly.
        sms.setAnswerLimit(800ms);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!sms.SendOneceSms(QStringLiteral("김"), QStringLiteral("010")));
        QVERIFY(clock.elapsed() < 5000);
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown()[0].caption, QStringLiteral("오류"));
        QCOMPARE(boxes.shown()[0].text,
                 QStringLiteral("켈보 메세지 전송 프로그램이 응답하지 않습니다.\r\n잠시 후 다시 시도하세요."));
        // A sender that stays silent is not started a second time.
        QCOMPARE(FakeSender(programDir()).starts(), 1);
    }

    void recipientsLeftOutAreCounted()
    {
        MessageBox::Script boxes;
        TSendSms sms(*m_paths);
        // 16 characters with the country code, against 13 in the usual form below, which is kept.
        sms.FMemTable.append(
            TRecipient {.CUSTNAME = QStringLiteral("홍길동"), .HP = QStringLiteral("+82-10-1234-5678")});
        sms.FMemTable.append(TRecipient {.CUSTNAME = QStringLiteral("김민수"), .HP = QStringLiteral("010-1234-5678")});
        // Leaving someone out is not a failure: the call still succeeds, and the box is for
        // information only.
        QVERIFY(sms.SendBulkSms());
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown()[0].icon, MessageBox::Icon::Information);
        QCOMPARE(boxes.shown()[0].text, QStringLiteral("이동전화 번호가 너무 길어 1명은 발송 목록에서 빠졌습니다."));
        TRecipientList one;
        one.append(TRecipient {.CUSTNAME = QStringLiteral("김민수"), .HP = QStringLiteral("010-1234-5678")});
        // The file must be byte for byte what encoding the accepted recipient alone gives, with no
        // gap for the one left out.
        QCOMPARE(fileBytes(custListFile()), messaging::custlist::encode(one));
    }

    void missingSenderIsOfferedForDownload()
    {
        // Removed before TSendSms is made, because its constructor is what looks for the program.
        QFile::remove(m_paths->inProgramDir(QStringLiteral("KelvoSend.exe")));
        InstallSettings settings = installSettings();
        // Ends in a slash here, yet the address expected below has only one before upfile, so the
        // join must not double it.
        settings.downloadServer = QStringLiteral("https://dl.kelvo.test/");
        setInstallSettings(settings);

        QUrl url;
        QString target, explain;
        DialogHook<TFrmUrlDownLoad> hook([&](TFrmUrlDownLoad *form) {
            url = form->wwwURL;
            target = form->TargetFileName;
            explain = form->findChild<QLabel *>(QStringLiteral("dspExplain"))->text();
            form->findChild<QPushButton *>(QStringLiteral("btnClose"))->click();
        });
        MessageBox::Script boxes;
        TSendSms sms(*m_paths);
        // Making the object is enough for the offer; nothing has been sent yet.
        QVERIFY(hook.fired());
        QCOMPARE(url, QUrl(QStringLiteral("https://dl.kelvo.test/upfile/KelvoSend.exe")));
        QCOMPARE(target, QStringLiteral("KelvoSend.exe"));
        QCOMPARE(explain, QStringLiteral("켈보 메세지 전송 프로그램을 다운로드 합니다."));

        // Without the program nothing can be handed over, and no more is said.
        QVERIFY(!sms.SendOneceSms(QStringLiteral("김"), QStringLiteral("010")));
        // The download window has already told the operator, so the failed call adds no box of its
        // own.
        QVERIFY(boxes.shown().isEmpty());
    }
};

QTEST_MAIN(TestSendSms)
#include "tst_sendsms.moc"
