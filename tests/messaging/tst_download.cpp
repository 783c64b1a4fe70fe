/*
 * Drives program and help file downloads against an HTTPS test server and judges each by the
 * dialog result, the message boxes shown and the files then in a temporary program folder. Most
 * tests go through the window with the download helper; sizeLimit uses fetch instead, which runs
 * FileDownload directly so that it can set its own byte limit. The server and the two key pairs
 * live for the whole run, while init gives each row a new folder, a new box recorder and the
 * maker's public key in the install settings. A test first puts its files on the server and
 * usually an old file under the target name, so that a refusal can be told by the old bytes still
 * being there.
 */
#include "AppPaths.h"
#include "DialogHook.h"
#include "HttpsTestServer.h"
#include "InstallSettings.h"
#include "MessageBox.h"
#include "MinisignKeys.h"
#include "TFrmUrlDownLoad.h"
#include "TestFiles.h"

#include <QDir>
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

using core::AppPaths;
using core::InstallSettings;
using core::installSettings;
using core::setInstallSettings;
using messaging::FileDownload;
using messaging::installedVersion;
using namespace std::chrono_literals;

// Lets a QVariant carry the outcome, which both the test data column in sizeLimit and the signal
// spy in fetch depend on.
Q_DECLARE_METATYPE(FileDownload::Outcome)

namespace {

// Put under the target's name before a download: a refusal must leave exactly these bytes.
// installedVersion also makes its kept signature for them.
const QByteArray kOld = "the file as it was";
// 10 bytes of script line plus 300000 of filler, so a completed progress bar has to stand at
// 300010.
const QByteArray kProgram = QByteArray("#!/bin/sh\n") + QByteArray(300000, '#'); // several progress steps
// A second body with different bytes, so that a row can serve a file whose own signature is valid
// but names the other program.
const QByteArray kUtility = "#!/bin/sh\necho utility\n";

// The expected text where the transfer itself fails: a missing file or signature, an untrusted
// certificate, plain http or the time limit. It is the default of verifyRefused.
const QString kFailed = QStringLiteral("서버에 파일이 없거나\r\n인터넷에 연결할 수 없습니다.");
// Expected for an empty key and also for one that cannot be read.
const QString kNoKey = QStringLiteral("제작사의 공개키(install.ini의 UpdatePublicKey)가\r\n"
                                      "설정되어 있지 않아 프로그램 파일의 서명을\r\n확인할 수 없습니다.\r\n"
                                      "파일을 받지 않았습니다.");
const QString kNotAuthentic
    = QStringLiteral("받은 파일이 제작사의 서명과 맞지 않아\r\n설치하지 않았습니다. 제작사에 문의하세요.");
const QString kNotNewer = QStringLiteral("서버의 파일이 설치된 버전보다 새 버전이 아니어서\r\n설치하지 않았습니다.");
const QString kTooLarge = QStringLiteral("서버의 파일이 너무 커서\r\n받지 않았습니다.");

// Reads the current settings, changes the one field and stores them all again, so the other
// settings keep their values. An empty string stands for no key configured.
void useKey(const QString &publicKey)
{
    InstallSettings settings = installSettings();
    settings.updatePublicKey = publicKey;
    setInstallSettings(settings);
}

} // namespace

// Qt Test runs the private slots by name: a slot ending in _data supplies the rows of the test it
// is named after, and init and cleanup run around each row, so no row sees the files of another.
class TestDownload : public QObject
{
    Q_OBJECT

    std::unique_ptr<HttpsTestServer> m_server;
    // Its public key is the one init configures, so what it signs is signed by the expected key.
    std::unique_ptr<MinisignKeys> m_maker;
    // Equally well-formed keys that are never configured; used for the one row that must fail
    // because of the signer alone.
    std::unique_ptr<MinisignKeys> m_stranger;
    // Owns the folder on disk and removes it when destroyed, so cleanup lets go of the paths into
    // it first.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<AppPaths> m_paths;
    // Made anew for each row, so the single box that verifyRefused counts belongs to this row
    // alone.
    std::unique_ptr<MessageBox::Script> m_boxes;

    QString target(const QString &name) const { return m_paths->inProgramDir(name); }

    // QVERIFY returns only from this helper when it fails; the row is marked as failed but its
    // remaining steps still run.
    void putOld(const QString &name) { QVERIFY(writeFileBytes(target(name), kOld)); }

    // The program folder holds exactly these files: nothing half-written is left behind.
    void verifyFolder(const QStringList &names)
    {
        // Hidden files are listed too, so a temporary file with a leading dot would be noticed.
        // The list is sorted by name, so the expected names must be in that order, a program
        // before its .minisig.
        QCOMPARE(QDir(m_paths->programDir()).entryList(QDir::Files | QDir::Hidden, QDir::Name), names);
    }

    struct Run
    {
        // Neither Rejected (0) nor Accepted (1), so a window that never finishes fails whichever
        // result the test expects.
        int result = -1;
        int progressMaximum = 0;
        int progressValue = 0;
    };

    // Runs the window's download to its end.
    Run download(const QUrl &url, const QString &name, std::chrono::milliseconds timeout = 10s)
    {
        // The form lives only for this call, so the result and the progress are copied out before
        // it goes.
        TFrmUrlDownLoad form(*m_paths);
        form.wwwURL = url;
        form.TargetFileName = name;
        form.setTimeout(timeout);
        form.show();
        // Has to watch before the click, because the window may finish inside click() and the
        // signal would be missed.
        QSignalSpy finished(&form, &QDialog::finished);
        form.findChild<QPushButton *>(QStringLiteral("btnDownload"))->click();
        // wait() looks only for a further signal, so one already caught must be checked first or
        // the call would sit out its 15 seconds. That is longer than the default limit of 10
        // seconds, so a transfer that times out still gets reported.
        if (finished.isEmpty() && !finished.wait(15000)) // a refusal may end it at once
            return {};
        const auto *progress = form.findChild<QProgressBar *>(QStringLiteral("Progressbar"));
        return {finished.first().first().toInt(), progress->maximum(), progress->value()};
    }

    // Needs putOld to have run for the same name. It asks for the Rejected result, exactly one
    // warning box with the given text, and the old bytes still in place.
    void verifyRefused(const QString &name, int result, const QString &text = kFailed)
    {
        QCOMPARE(result, int(QDialog::Rejected));
        QCOMPARE(m_boxes->shown().size(), 1);
        QCOMPARE(m_boxes->shown()[0].caption, QStringLiteral("오류"));
        QCOMPARE(m_boxes->shown()[0].text, text);
        QCOMPARE(m_boxes->shown()[0].icon, MessageBox::Icon::Warning);
        QCOMPARE(fileBytes(target(name)), kOld);
    }

    // Runs a download without the window.
    FileDownload::Outcome fetch(const QString &path, const QString &name, FileDownload::Options options)
    {
        // Takes the options from the caller and shows no window, so the outcome is compared
        // directly rather than through a message text.
        FileDownload download;
        QSignalSpy finished(&download, &FileDownload::finished);
        download.start(m_server->url(path), target(name), std::move(options));
        // Running out of time is returned as Abandoned, an outcome no row of sizeLimit expects, so
        // a hang shows as a mismatch.
        if (finished.isEmpty() && !finished.wait(15000))
            return FileDownload::Outcome::Abandoned;
        return finished.first().first().value<FileDownload::Outcome>();
    }

private slots:
    void initTestCase()
    {
        // Made once for all tests; init puts the shared server back to its starting state before
        // each row.
        m_server = std::make_unique<HttpsTestServer>();
        m_maker = std::make_unique<MinisignKeys>();
        m_stranger = std::make_unique<MinisignKeys>();
    }
    void cleanupTestCase() { m_server.reset(); }

    void init()
    {
        m_server->clear();
        // Needed because untrustedCertificateIsRefused turns the trust off on the same shared
        // server.
        m_server->trust();
        m_dir = std::make_unique<QTemporaryDir>();
        m_paths = std::make_unique<AppPaths>(m_dir->path());
        m_boxes = std::make_unique<MessageBox::Script>();
        // The usual key; download() replaces it with the key of its row.
        useKey(m_maker->publicKey());
    }

    void cleanup()
    {
        // The settings are global and outlive the row, so the key is taken out again.
        useKey({});
        m_boxes.reset();
        m_paths.reset();
        m_dir.reset();
    }

    void download_data()
    {
        QTest::addColumn<QString>("name");
        // Null and empty differ here: the test asks isNull() and puts nothing on the server for a
        // null value.
        QTest::addColumn<QByteArray>("served"); // null: not on the server
        QTest::addColumn<QByteArray>("signature"); // null: none published
        QTest::addColumn<QString>("key"); // install.ini's UpdatePublicKey
        QTest::addColumn<QString>("refusal"); // empty: written
        const QString key = m_maker->publicKey();
        // The second argument is the comment signed along with the file: the program's name, a
        // space and its version number. The rows below break one part of this at a time.
        const QByteArray signature = m_maker->sign(kProgram, QStringLiteral("KelvoSend.exe 7"));
        QTest::newRow("signed program") << "KelvoSend.exe" << kProgram << signature << key << QString();
        QTest::newRow("key given as the whole key file")
            << "KelvoSend.exe" << kProgram << signature << m_maker->publicKeyFile() << QString();
        // Accepted with neither key nor signature, which fixes that the signature check applies to
        // programs and not to the help file.
        QTest::newRow("help file is no program: no signature, no key")
            << "kelvopnt.chm" << kProgram << QByteArray() << QString() << QString();
        // The right key and the right comment, but made over other bytes than those served.
        QTest::newRow("bad signature") << "KelvoSend.exe" << kProgram
                                       << m_maker->sign("another program", QStringLiteral("KelvoSend.exe 7")) << key
                                       << kNotAuthentic;
        // Key and bytes both fit, yet the signed comment names KelvoUtil.exe while the target is
        // KelvoSend.exe. Without the comparison of names, one genuine program could be installed
        // in place of another.
        QTest::newRow("valid signature of another file")
            << "KelvoSend.exe" << kUtility << m_maker->sign(kUtility, QStringLiteral("KelvoUtil.exe 7")) << key
            << kNotAuthentic;
        QTest::newRow("signed with another key")
            << "KelvoSend.exe" << kProgram << m_stranger->sign(kProgram, QStringLiteral("KelvoSend.exe 7")) << key
            << kNotAuthentic;
        // Signed by the right key over the right bytes, but the comment gives no number to compare
        // with the installed version, so it counts as not authentic.
        QTest::newRow("comment without a version")
            << "KelvoSend.exe" << kProgram << m_maker->sign(kProgram, QStringLiteral("file:KelvoSend.exe")) << key
            << kNotAuthentic;
        // The last argument asks for the legacy minisign form, which signs the file itself instead
        // of its hash. It is refused although key, bytes and comment all fit.
        QTest::newRow("legacy signature of the whole file")
            << "KelvoSend.exe" << kProgram << m_maker->sign(kProgram, QStringLiteral("KelvoSend.exe 7"), true) << key
            << kNotAuthentic;
        // A missing signature is reported as a failed transfer, not as a file that is not
        // authentic.
        QTest::newRow("no signature published") << "KelvoUtil.exe" << kProgram << QByteArray() << key << kFailed;
        QTest::newRow("no key configured") << "KelvoSend.exe" << kProgram << signature << QString() << kNoKey;
        // The first 20 characters of a real key: a key that is present but cut short must end like
        // no key at all.
        QTest::newRow("key not readable") << "KelvoSend.exe" << kProgram << signature << key.left(20) << kNoKey;
        QTest::newRow("file missing on the server")
            << "KelvoUtil.exe" << QByteArray() << m_maker->sign(kProgram, QStringLiteral("KelvoUtil.exe 7")) << key
            << kFailed;
    }

    // Shares its name with the helper above. Qt Test calls this one, without arguments; the call
    // below with a URL and a name picks the helper.
    void download()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, served);
        QFETCH(QByteArray, signature);
        QFETCH(QString, key);
        QFETCH(QString, refusal);

        HttpsTestServer &server = *m_server;
        const QString path
            = (name.endsWith(QLatin1String(".chm")) ? QStringLiteral("/help/") : QStringLiteral("/upfile/")) + name;
        if (!served.isNull())
            server.put(path, served);
        if (!signature.isNull())
            server.put(path + QStringLiteral(".minisig"), signature);
        putOld(name);
        // Comes after init's key and replaces it, for some rows with an empty or damaged one.
        useKey(key);

        const Run run = download(server.url(path), name);
        if (!refusal.isEmpty()) {
            verifyRefused(name, run.result, refusal);
            // After a refusal not even the fetched signature may stay in the folder.
            verifyFolder({name});
            return;
        }
        QCOMPARE(run.result, int(QDialog::Accepted));
        QVERIFY(m_boxes->shown().isEmpty());
        QCOMPARE(fileBytes(target(name)), served);
        const bool program = name.endsWith(QLatin1String(".exe"));
        // A program must come out executable and a help file must not, although both rows serve
        // the same bytes.
        QCOMPARE(QFileInfo(target(name)).isExecutable(), program);
        // The bar's maximum and its value both have to equal the size served, so it ends full and
        // counts in bytes.
        QCOMPARE(run.progressMaximum, int(served.size()));
        QCOMPARE(run.progressValue, int(served.size()));
        // A program's signature stays beside it, the record of its version.
        if (program) {
            verifyFolder({name, name + QStringLiteral(".minisig")});
            QCOMPARE(fileBytes(target(name + QStringLiteral(".minisig"))), signature);
        } else {
            verifyFolder({name});
        }
    }

    void installedVersion_data()
    {
        QTest::addColumn<QByteArray>("installed"); // the program in the folder
        // The kept signature is made for kOld whatever is installed, so a row with other installed
        // bytes has a signature that does not match its file.
        QTest::addColumn<int>("keptVersion"); // its kept signature, made for kOld; 0: none
        QTest::addColumn<int>("served");
        QTest::addColumn<bool>("written");
        QTest::newRow("newer") << kOld << 7 << 8 << true;
        QTest::newRow("same") << kOld << 7 << 7 << false;
        QTest::newRow("older") << kOld << 7 << 6 << false;
        // Compared as text, "10" would sort before "9" and the update would be refused.
        QTest::newRow("compared by number") << kOld << 9 << 10 << true;
        QTest::newRow("nothing kept") << kOld << 0 << 1 << true;
        // The kept signature says 7 but no longer fits the file, so the installed version counts
        // as 0 and the served 6 is newer.
        QTest::newRow("kept signature no longer the file's") << QByteArray("changed by hand") << 7 << 6 << true;
    }

    void installedVersion()
    {
        QFETCH(QByteArray, installed);
        QFETCH(int, keptVersion);
        QFETCH(int, served);
        QFETCH(bool, written);
        const QString name = QStringLiteral("KelvoSend.exe");
        QVERIFY(writeFileBytes(target(name), installed));
        const QByteArray kept = m_maker->sign(kOld, QStringLiteral("KelvoSend.exe %1").arg(keptVersion));
        if (keptVersion > 0)
            QVERIFY(writeFileBytes(target(name + QStringLiteral(".minisig")), kept));
        // The leading :: is needed because this slot hides the function of the same name. A file
        // changed by hand must give 0 here, even with a signature for version 7 beside it.
        QCOMPARE(::installedVersion(target(name), m_maker->publicKey(), name), installed == kOld ? keptVersion : 0);

        const QByteArray signature = m_maker->sign(kProgram, QStringLiteral("KelvoSend.exe %1").arg(served));
        m_server->put(QStringLiteral("/upfile/KelvoSend.exe"), kProgram);
        m_server->put(QStringLiteral("/upfile/KelvoSend.exe.minisig"), signature);
        const Run run = download(m_server->url(QStringLiteral("/upfile/KelvoSend.exe")), name);
        QCOMPARE(run.result, int(written ? QDialog::Accepted : QDialog::Rejected));
        QCOMPARE(fileBytes(target(name)), written ? kProgram : installed);
        if (!written) {
            QCOMPARE(m_boxes->shown().size(), 1);
            QCOMPARE(m_boxes->shown()[0].text, kNotNewer);
        }
        // After a write the version is read from the new signature, 8 in the first row; after a
        // refusal the old signature must still be there and give 7.
        QCOMPARE(::installedVersion(target(name), m_maker->publicKey(), name), written ? served : keptVersion);
    }

    void sizeLimit_data()
    {
        QTest::addColumn<bool>("program");
        QTest::addColumn<qint64>("served"); // bytes; 0: a body that never ends
        QTest::addColumn<qint64>("declared"); // 0: no length declared
        QTest::addColumn<FileDownload::Outcome>("outcome");
        constexpr qint64 limit = 256 * 1024;
        // The limit itself is allowed: 262144 bytes are written and 262145 are refused.
        QTest::newRow("at the limit") << true << limit << limit << FileDownload::Outcome::Written;
        QTest::newRow("a byte over") << true << limit + 1 << limit + 1 << FileDownload::Outcome::TooLarge;
        // With no declared length there is nothing to refuse in advance, so only counting the
        // bytes as they arrive can end this one.
        QTest::newRow("endless, undeclared") << true << qint64(0) << qint64(0) << FileDownload::Outcome::TooLarge;
        QTest::newRow("endless help file") << false << qint64(0) << qint64(0) << FileDownload::Outcome::TooLarge;
    }

    void sizeLimit()
    {
        QFETCH(bool, program);
        QFETCH(qint64, served);
        QFETCH(qint64, declared);
        QFETCH(FileDownload::Outcome, outcome);
        const QString name = program ? QStringLiteral("KelvoUtil.exe") : QStringLiteral("kelvopnt.chm");
        const QString path = QStringLiteral("/files/") + name;
        const QByteArray body(served, '#');
        if (served > 0)
            m_server->put(path, body);
        else
            m_server->putEndless(path, declared);
        // Has to be valid for the row at the limit, which is the one that ends as Written. For the
        // endless rows the body is empty here and the signature matches nothing served.
        m_server->put(path + QStringLiteral(".minisig"), m_maker->sign(body, name + QStringLiteral(" 2")));
        putOld(name);
        FileDownload::Options options;
        options.programFile = program;
        options.publicKey = m_maker->publicKey();
        options.maxBytes = 256 * 1024;
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(fetch(path, name, options), outcome);
        // Well under the 15 seconds fetch would wait, so an endless body must be cut off and not
        // merely given up on.
        QVERIFY(clock.elapsed() < 5000);
        const bool written = outcome == FileDownload::Outcome::Written;
        QCOMPARE(fileBytes(target(name)), written ? body : kOld);
        // Only refusals are checked for a lone file, since a program that was written keeps its
        // signature beside it.
        if (!written)
            verifyFolder({name});
    }

    // The real limits: a declared body beyond the program limit and an endless signature file are
    // refused as they start, without fetching them.
    void oversizedBodiesAreRefusedAtOnce_data()
    {
        QTest::addColumn<bool>("signatureEndless");
        QTest::newRow("program declared beyond the limit") << false;
        QTest::newRow("endless signature file") << true;
    }

    void oversizedBodiesAreRefusedAtOnce()
    {
        QFETCH(bool, signatureEndless);
        const QString path = QStringLiteral("/upfile/KelvoSend.exe");
        if (signatureEndless) {
            m_server->put(path, kProgram);
            // The program itself is fine here, so the refusal can come only from the size of the
            // signature file.
            m_server->putEndless(path + QStringLiteral(".minisig"));
        } else {
            // One byte over the real limit, and a declared length, so the refusal can come from
            // the header alone.
            m_server->putEndless(path, FileDownload::kMaxFileBytes + 1);
            m_server->put(path + QStringLiteral(".minisig"),
                          m_maker->sign(kProgram, QStringLiteral("KelvoSend.exe 7")));
        }
        putOld(QStringLiteral("KelvoSend.exe"));
        QElapsedTimer clock;
        clock.start();
        const Run run = download(m_server->url(path), QStringLiteral("KelvoSend.exe"));
        // Below the window's limit of 10 seconds, so a timeout cannot pass for a refusal; it would
        // also show kFailed and not kTooLarge.
        QVERIFY(clock.elapsed() < 5000);
        verifyRefused(QStringLiteral("KelvoSend.exe"), run.result, kTooLarge);
        verifyFolder({QStringLiteral("KelvoSend.exe")});
    }

    void untrustedCertificateIsRefused()
    {
        HttpsTestServer &server = *m_server;
        server.distrust();
        // A help file needs no signature, which leaves the certificate as the only reason to
        // refuse.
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
        // Only the scheme changes; host, port and path remain those of the file on the server.
        url.setScheme(QStringLiteral("http"));
        verifyRefused(QStringLiteral("kelvopnt.chm"), download(url, QStringLiteral("kelvopnt.chm")).result);
    }

    void silentServerEndsAtTheTimeLimit()
    {
        QTcpServer silent; // takes the connection and never says a word
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        QList<QTcpSocket *> held;
        // Taking the connection lets the TCP connect succeed, after which the TLS handshake gets
        // no answer and only the time limit can end the download. The sockets belong to the server
        // and go with it.
        connect(&silent, &QTcpServer::newConnection, this, [&] { held << silent.nextPendingConnection(); });
        putOld(QStringLiteral("KelvoUtil.exe"));
        QElapsedTimer clock;
        clock.start();
        const int result
            = download(QUrl(QStringLiteral("https://127.0.0.1:%1/upfile/KelvoUtil.exe").arg(silent.serverPort())),
                       QStringLiteral("KelvoUtil.exe"), 500ms)
                  .result;
        // Also below the default of 10 seconds, so the 500 ms given to the form must really be in
        // use.
        QVERIFY(clock.elapsed() < 5000);
        verifyRefused(QStringLiteral("KelvoUtil.exe"), result);
    }

    void targetOfARunningProgramIsLeftAlone()
    {
        HttpsTestServer &server = *m_server;
        const QByteArray program = "#!/bin/sh\n";
        server.put(QStringLiteral("/upfile/KelvoUtil.exe"), program);
        server.put(QStringLiteral("/upfile/KelvoUtil.exe.minisig"),
                   m_maker->sign(program, QStringLiteral("KelvoUtil.exe 1")));
        // A running program under the target's name.
        QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), target(QStringLiteral("KelvoUtil.exe"))));
        // Read before the download, to compare with the file afterwards.
        const QByteArray running = fileBytes(target(QStringLiteral("KelvoUtil.exe")));
        QProcess utility;
        // Sleeps for 30 seconds, longer than the download helper can take, so the program is
        // running throughout.
        utility.start(target(QStringLiteral("KelvoUtil.exe")), {QStringLiteral("30")});
        QVERIFY(utility.waitForStarted());

        // The served file is properly signed and no version is kept beside the old one, so the
        // running program is the only thing in its way.
        const int result
            = download(server.url(QStringLiteral("/upfile/KelvoUtil.exe")), QStringLiteral("KelvoUtil.exe")).result;
        // Ended before the checks, because a failing check returns from the test at once.
        utility.kill();
        utility.waitForFinished();
        QCOMPARE(result, int(QDialog::Rejected));
        QCOMPARE(m_boxes->shown().size(), 1);
        QCOMPARE(fileBytes(target(QStringLiteral("KelvoUtil.exe"))), running);
    }

    void closingDuringTheTransferWritesNothing()
    {
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        // Stays alive to the end of the test, so a late report from the transfer would still have
        // a window to come from.
        TFrmUrlDownLoad form(*m_paths);
        form.wwwURL = QUrl(QStringLiteral("https://127.0.0.1:%1/help/kelvopnt.chm").arg(silent.serverPort()));
        form.TargetFileName = QStringLiteral("kelvopnt.chm");
        form.setTimeout(300ms);
        form.show();
        form.findChild<QPushButton *>(QStringLiteral("btnDownload"))->click();
        // No event loop runs between the two clicks, so the close comes while the transfer is
        // still open.
        form.findChild<QPushButton *>(QStringLiteral("btnClose"))->click();
        QCOMPARE(form.result(), int(QDialog::Rejected));
        QTest::qWait(600); // past the transfer's time limit: its end is not reported any more
        QVERIFY(m_boxes->shown().isEmpty());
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
        InstallSettings settings = installSettings();
        settings.downloadServer = QStringLiteral("https://dl.kelvo.test");
        setInstallSettings(settings);
        QStringList seen;
        // Notes what the form was given and closes it, so that downloadCompanion can return
        // without any transfer.
        DialogHook<TFrmUrlDownLoad> hook([&](TFrmUrlDownLoad *form) {
            seen << form->windowTitle() << form->wwwURL.toString() << form->TargetFileName
                 << form->findChild<QLabel *>(QStringLiteral("dspExplain"))->text();
            form->findChild<QPushButton *>(QStringLiteral("btnClose"))->click();
        });
        // Closing without a download must be reported as false.
        QVERIFY(!downloadCompanion(static_cast<Companion>(which), *m_paths, nullptr));
        QCOMPARE(seen, (QStringList {QStringLiteral("파일 내려 받기"), url, name, explain}));
    }
};

QTEST_MAIN(TestDownload)
#include "tst_download.moc"
