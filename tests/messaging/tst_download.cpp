/*
 * Drives the download window against a local HTTPS server and checks the dialog's result, the
 * message boxes, the progress bar and the file left in the program directory. The helper
 * download() runs one window from the click to its end, and verifyRefused() checks the outcome
 * that different refusals share. Where a refusal is expected, a file is placed under the target's
 * name first, so that any write to it can be seen. The server lives for the whole suite, while the
 * directory, the paths and the record of message boxes are made anew for each test.
 */
#include "AppPaths.h"
#include "DialogHook.h"
#include "HttpsTestServer.h"
#include "InstallSettings.h"
#include "MessageBox.h"
#include "TFrmUrlDownLoad.h"
#include "TestFiles.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Differs from the content the tests serve, so reading it back proves that the target was not
// touched.
const QByteArray kOld = "the file as it was";

QByteArray sha256Hex(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

} // namespace

class TestDownload : public QObject
{
    Q_OBJECT

    std::unique_ptr<HttpsTestServer> m_server;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<AppPaths> m_paths;
    // Renewed for each test, so shown() counts the boxes of that test alone.
    std::unique_ptr<MessageBox::Script> m_boxes;

    QString target(const QString &name) const { return m_paths->inProgramDir(name); }

    // A failed QVERIFY in a helper is recorded but returns only from the helper, so the calling
    // test runs on. The same holds for verifyRefused.
    void putOld(const QString &name) { QVERIFY(writeFileBytes(target(name), kOld)); }

    struct Run
    {
        // Neither Accepted nor Rejected, so a run that never finished fails whichever result the
        // test expects.
        int result = -1;
        int progressMaximum = 0;
        int progressValue = 0;
    };

    // Runs the window's download to its end.
    Run download(const QUrl &url, const QString &name, std::chrono::milliseconds timeout = 10s)
    {
        TFrmUrlDownLoad form(*m_paths);
        form.wwwURL = url;
        form.TargetFileName = name;
        form.setTimeout(timeout);
        form.show();
        // Must be connected before the click, because a download refused at once emits finished
        // while click() is still running.
        QSignalSpy finished(&form, &QDialog::finished);
        form.findChild<QPushButton *>(QStringLiteral("btnDownload"))->click();
        // The wait is longer than the default limit of 10 seconds, so the window's own time limit
        // ends a stuck transfer first. If even this wait runs out, the empty Run reports -1.
        if (finished.isEmpty() && !finished.wait(15000)) // a refusal may end it at once
            return {};
        const auto *progress = form.findChild<QProgressBar *>(QStringLiteral("Progressbar"));
        // The values are copied out here because the window and its progress bar are destroyed on
        // return.
        return {finished.first().first().toInt(), progress->maximum(), progress->value()};
    }

    // Checks the single outcome expected whatever the cause: a rejected dialog, exactly one
    // warning with the general text, and the old file unchanged. It relies on putOld() having been
    // called for the same name.
    void verifyRefused(const QString &name, int result)
    {
        QCOMPARE(result, int(QDialog::Rejected));
        QCOMPARE(m_boxes->shown().size(), 1);
        QCOMPARE(m_boxes->shown()[0].caption, QStringLiteral("오류"));
        QCOMPARE(m_boxes->shown()[0].text, QStringLiteral("서버에 파일이 없거나\r\n인터넷에 연결할 수 없습니다."));
        QCOMPARE(m_boxes->shown()[0].icon, MessageBox::Icon::Warning);
        QCOMPARE(fileBytes(target(name)), kOld);
    }

private slots:
    void initTestCase() { m_server = std::make_unique<HttpsTestServer>(); }
    void cleanupTestCase() { m_server.reset(); }

    void init()
    {
        // The server outlives the tests, so files served earlier and a certificate that a test
        // distrusted have to be reset here.
        m_server->clear();
        m_server->trust();
        m_dir = std::make_unique<QTemporaryDir>();
        m_paths = std::make_unique<AppPaths>(m_dir->path());
        m_boxes = std::make_unique<MessageBox::Script>();
    }

    void cleanup()
    {
        // Taken down in the reverse order of init, since the paths point into the directory.
        m_boxes.reset();
        m_paths.reset();
        m_dir.reset();
    }

    void download_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("served"); // null: not on the server
        QTest::addColumn<QByteArray>("digest"); // null: none published
        QTest::addColumn<bool>("written");
        // Makes 300010 bytes, which is also the value the progress bar has to reach.
        const QByteArray program = QByteArray("#!/bin/sh\n") + QByteArray(300000, '#'); // several progress steps
        QTest::newRow("program with its digest") << "KelvoSend.exe" << program << sha256Hex(program) << true;
        // The published digest may be in upper case and followed by two spaces, the file name and
        // a line end.
        QTest::newRow("digest as sha256sum writes it")
            << "KelvoUtil.exe" << program << sha256Hex(program).toUpper() + "  KelvoUtil.exe\n"
            << true;
        // Same content as the rows above and no digest, yet accepted: the digest is demanded for
        // the .exe names, as "no digest published" shows, but not for the help file.
        QTest::newRow("help file needs no digest") << "kelvopnt.chm" << program << QByteArray() << true;
        QTest::newRow("wrong digest") << "KelvoSend.exe" << program << sha256Hex("something else") << false;
        QTest::newRow("no digest published") << "KelvoSend.exe" << program << QByteArray() << false;
        QTest::newRow("digest not readable") << "KelvoSend.exe" << program << QByteArray("not a digest") << false;
        QTest::newRow("file missing on the server") << "KelvoUtil.exe" << QByteArray() << QByteArray() << false;
    }

    // Serves what the row gives, runs the window and checks either a refusal or a complete
    // replacement. The address of the digest is the file's address with .sha256 added.
    void download()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, served);
        QFETCH(QByteArray, digest);
        QFETCH(bool, written);

        HttpsTestServer &server = *m_server;
        const QString path = QStringLiteral("/upfile/") + name;
        // Null, not merely empty, means that nothing is put on the server, so the request finds no
        // file there.
        if (!served.isNull())
            server.put(path, served);
        if (!digest.isNull())
            server.put(path + QStringLiteral(".sha256"), digest);
        // Placed for the successful rows too, which then have to replace an existing file rather
        // than create one.
        putOld(name);

        const Run run = download(server.url(path), name);
        if (!written) {
            verifyRefused(name, run.result);
            return;
        }
        QCOMPARE(run.result, int(QDialog::Accepted));
        QVERIFY(m_boxes->shown().isEmpty());
        QCOMPARE(fileBytes(target(name)), served);
        // The file must be executable if it is a program and must not be if it is the help file.
        QCOMPARE(QFileInfo(target(name)).isExecutable(), name.endsWith(QLatin1String(".exe")));
        QCOMPARE(run.progressMaximum, int(served.size()));
        QCOMPARE(run.progressValue, int(served.size()));
    }

    void untrustedCertificateIsRefused()
    {
        HttpsTestServer &server = *m_server;
        // The file itself is available, so the certificate is the only reason left for the
        // refusal.
        server.distrust();
        server.put(QStringLiteral("/help/kelvopnt.chm"), "help");
        putOld(QStringLiteral("kelvopnt.chm"));
        verifyRefused(
            QStringLiteral("kelvopnt.chm"),
            download(server.url(QStringLiteral("/help/kelvopnt.chm")), QStringLiteral("kelvopnt.chm")).result);
    }

    void plainHttpIsRefused()
    {
        HttpsTestServer &server = *m_server;
        server.put(QStringLiteral("/help/kelvopnt.chm"), "help");
        putOld(QStringLiteral("kelvopnt.chm"));
        QUrl url = server.url(QStringLiteral("/help/kelvopnt.chm"));
        // Host, port and path stay the same; only the scheme changes.
        url.setScheme(QStringLiteral("http"));
        verifyRefused(QStringLiteral("kelvopnt.chm"), download(url, QStringLiteral("kelvopnt.chm")).result);
    }

    void silentServerEndsAtTheTimeLimit()
    {
        QTcpServer silent; // takes the connection and never says a word
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        // Taking the connections and keeping them open leaves the client waiting for an answer to
        // its TLS handshake. The sockets belong to the server object and go with it.
        QList<QTcpSocket *> held;
        connect(&silent, &QTcpServer::newConnection, this, [&] { held << silent.nextPendingConnection(); });
        putOld(QStringLiteral("KelvoUtil.exe"));
        QElapsedTimer clock;
        clock.start();
        const int result
            = download(QUrl(QStringLiteral("https://127.0.0.1:%1/upfile/KelvoUtil.exe").arg(silent.serverPort())),
                       QStringLiteral("KelvoUtil.exe"), 500ms)
                  .result;
        // Well below the default of 10 seconds, so it must be the 500 ms passed to the window that
        // ended the transfer.
        QVERIFY(clock.elapsed() < 5000);
        verifyRefused(QStringLiteral("KelvoUtil.exe"), result);
    }

    void targetOfARunningProgramIsLeftAlone()
    {
        HttpsTestServer &server = *m_server;
        const QByteArray program = "#!/bin/sh\n";
        server.put(QStringLiteral("/upfile/KelvoUtil.exe"), program);
        // A valid digest is published, so that the running program is the only thing in the way.
        server.put(QStringLiteral("/upfile/KelvoUtil.exe.sha256"), sha256Hex(program));
        // A running program under the target's name.
        QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), target(QStringLiteral("KelvoUtil.exe"))));
        // The target holds a copy of sleep instead of kOld, which is why the checks below are
        // written out and verifyRefused is not used.
        const QByteArray running = fileBytes(target(QStringLiteral("KelvoUtil.exe")));
        QProcess utility;
        utility.start(target(QStringLiteral("KelvoUtil.exe")), {QStringLiteral("30")});
        QVERIFY(utility.waitForStarted());

        const int result
            = download(server.url(QStringLiteral("/upfile/KelvoUtil.exe")), QStringLiteral("KelvoUtil.exe")).result;
        // Stopped before the checks, since a failed one leaves the function at once.
        utility.kill();
        utility.waitForFinished();
        QCOMPARE(result, int(QDialog::Rejected));
        QCOMPARE(m_boxes->shown().size(), 1);
        QCOMPARE(fileBytes(target(QStringLiteral("KelvoUtil.exe"))), running);
    }

    void closingDuringTheTransferWritesNothing()
    {
        // Connections are never answered, so the transfer is still under way when the window is
        // closed right after the click.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        TFrmUrlDownLoad form(*m_paths);
        form.wwwURL = QUrl(QStringLiteral("https://127.0.0.1:%1/help/kelvopnt.chm").arg(silent.serverPort()));
        form.TargetFileName = QStringLiteral("kelvopnt.chm");
        form.setTimeout(300ms);
        form.show();
        form.findChild<QPushButton *>(QStringLiteral("btnDownload"))->click();
        form.findChild<QPushButton *>(QStringLiteral("btnClose"))->click();
        QCOMPARE(form.result(), int(QDialog::Rejected));
        // The form stays alive for twice the 300 ms limit, so a late report from the transfer
        // would still have a window to come from and would show up as a message box.
        QTest::qWait(600); // past the transfer's time limit: its end is not reported any more
        QVERIFY(m_boxes->shown().isEmpty());
        // No old file was placed in this test, so the mere existence of the target would show a
        // write.
        QVERIFY(!QFile::exists(target(QStringLiteral("kelvopnt.chm"))));
    }

    void companionFiles_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("explain");
        QTest::newRow("sender") << int(Companion::Sender) << "https://dl.kelvo.test/upfile/KelvoSend.exe"
                                << "KelvoSend.exe"
                                << "켈보 메세지 전송 프로그램을 다운로드 합니다.";
        QTest::newRow("utility") << int(Companion::Utility) << "https://dl.kelvo.test/upfile/KelvoUtil.exe"
                                 << "KelvoUtil.exe"
                                 << "켈보 유틸리티를 다운로드 합니다.";
        QTest::newRow("help") << int(Companion::Help) << "https://dl.kelvo.test/help/kelvopnt.chm"
                              << "kelvopnt.chm"
                              << "켈보 포인트관리 도움말 파일를 다운로드 합니다.";
    }

    void companionFiles()
    {
        QFETCH(int, which);
        QFETCH(QString, url);
        QFETCH(QString, name);
        QFETCH(QString, explain);
        // Changes only the server address, from which the expected addresses in the rows are
        // built.
        InstallSettings settings = installSettings();
        settings.downloadServer = QStringLiteral("https://dl.kelvo.test");
        setInstallSettings(settings);
        QStringList seen;
        // Has to be in place before downloadCompanion opens its window. It notes what the window
        // shows and then closes it, without which the call would wait for a user.
        DialogHook<TFrmUrlDownLoad> hook([&](TFrmUrlDownLoad *form) {
            seen << form->windowTitle() << form->wwwURL.toString() << form->TargetFileName
                 << form->findChild<QLabel *>(QStringLiteral("dspExplain"))->text();
            form->findChild<QPushButton *>(QStringLiteral("btnClose"))->click();
        });
        // Closing without a download must be reported as false. Had no window opened, seen would
        // be empty and the next comparison would fail.
        QVERIFY(!downloadCompanion(static_cast<Companion>(which), *m_paths, nullptr));
        QCOMPARE(seen, (QStringList {QStringLiteral("파일 내려 받기"), url, name, explain}));
    }
};

QTEST_MAIN(TestDownload)
#include "tst_download.moc"
