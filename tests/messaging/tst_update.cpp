/*
 * Runs the program's update check from start to end against a test HTTPS server: an information
 * file names a version, the user is asked, and the new program and its signature are fetched and
 * checked before the program file is replaced. The server and the key maker last for the whole
 * class, while init() gives each test an emptied server, a new folder with a runnable program file
 * and a probe that reports a connection. update() follows the full path row by row: useServer()
 * must set address and key before runCheck() starts the check and gathers the boxes. Settings and
 * probe are shared by the process, so cleanup() resets both.
 */
#include "Connectivity.h"
#include "HttpsTestServer.h"
#include "InstallSettings.h"
#include "MessageBox.h"
#include "MinisignKeys.h"
#include "ProgramUpdate.h"
#include "TestFiles.h"
#include "UpdatePrompt.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

using core::InstallSettings;
using core::installSettings;
using core::setInstallSettings;
using messaging::ProgramUpdate;
using messaging::setInternetProbe;
using messaging::updateInfoFileName;
using messaging::updateInfoVersion;

namespace {

// The two contents differ, so the bytes of the program file tell afterwards whether it was
// replaced. kRunning also serves as the wrong content to sign in the "bad signature" row.
const QByteArray kRunning = "#!/bin/sh\necho old\n";
const QByteArray kNew = "#!/bin/sh\necho new\n";

} // namespace

class TestUpdate : public QObject
{
    Q_OBJECT

    std::unique_ptr<HttpsTestServer> m_server;
    // Signs the served program and supplies the public key that goes into the settings, so
    // signature and key belong together.
    std::unique_ptr<MinisignKeys> m_maker;
    std::unique_ptr<QTemporaryDir> m_dir;
    // Lies inside m_dir, so it names a file only between init() and cleanup().
    QString m_program;

    // Changes only the two update fields and keeps the other settings. A key that is left out is
    // cleared, so useServer({}) empties both.
    void useServer(const QString &server, const QString &publicKey = {})
    {
        InstallSettings settings = installSettings();
        settings.updateServer = server;
        settings.updatePublicKey = publicKey;
        setInstallSettings(settings);
    }

    // Runs the check at login to its end; the boxes shown, as captions and texts in order.
    QStringList runCheck(MessageBox::Script &script)
    {
        // The QPointer turns null when the check object is deleted, and the wait below takes that
        // as the end of the check.
        QPointer<ProgramUpdate> check = startProgramUpdateCheck(nullptr, m_program);
        // Failures come back as text, because QVERIFY leaves by a plain return, which a function
        // returning a list cannot do. The caller's QCOMPARE then shows the text beside the boxes
        // it expected.
        if (!check)
            return {QStringLiteral("no check started")};
        if (!QTest::qWaitFor([&] { return !check; }, 15000))
            return {QStringLiteral("the check did not end")};
        // Each box adds two entries, so a question followed by a result makes a list of four.
        QStringList shown;
        for (const auto &box : script.shown())
            shown << box.caption << box.text;
        return shown;
    }

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<HttpsTestServer>();
        m_server->trust();
        m_maker = std::make_unique<MinisignKeys>();
    }
    void cleanupTestCase() { m_server.reset(); }

    void init()
    {
        // Without this, the row that has no information file would find the one put there by an
        // earlier row.
        m_server->clear();
        m_dir = std::make_unique<QTemporaryDir>();
        m_program = m_dir->filePath(QStringLiteral("kelvopnt"));
        QVERIFY(writeFileBytes(m_program, kRunning));
        // Adds the owner's execute bit to the rights the file already has; update() checks that
        // the program can still be run after a replacement.
        QVERIFY(QFile::setPermissions(m_program, QFile::permissions(m_program) | QFileDevice::ExeOwner));
        // Makes the outcome independent of the connection of the machine that runs the tests.
        setInternetProbe([] { return true; });
    }

    void cleanup()
    {
        setInternetProbe({});
        useServer({});
        m_dir.reset();
    }

    void informationFileName_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("info");
        QTest::newRow("this platform") << "kelvopnt"
                                       << "kelvopnt.inf";
        QTest::newRow("Windows name") << "KelvoPnt.exe"
                                      << "kelvopnt.inf";
        QTest::newRow("upper case") << "KELVOPNT.EXE"
                                    << "kelvopnt.inf";
    }

    // The information file is asked for in lower case with .inf in place of .exe, while the
    // program file keeps its case: KELVOPNT.EXE gives /update/kelvopnt.inf but
    // /upfile/KELVOPNT.EXE. The folder of the program does not enter either address.
    void informationFileName()
    {
        QFETCH(QString, program);
        QFETCH(QString, info);
        QCOMPARE(updateInfoFileName(program), info);
        const ProgramUpdate update(QStringLiteral("https://up.kelvo.test/"), QStringLiteral("/opt/kelvo/") + program);
        QCOMPARE(update.infoUrl(), QUrl(QStringLiteral("https://up.kelvo.test/update/") + info));
        QCOMPARE(update.fileUrl(), QUrl(QStringLiteral("https://up.kelvo.test/upfile/") + program));
    }

    void informationFileVersion_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("version"); // -1: none
        QTest::newRow("plain") << QByteArray("[Update]\nVersion=4\n") << 4;
        QTest::newRow("Windows lines, blanks") << QByteArray("[Update]\r\n Version = 12 \r\n") << 12;
        // Section and key match in either case, and a version in another section is passed over: 9
        // is ignored and 2 taken.
        QTest::newRow("other section first") << QByteArray("[Other]\nVersion=9\n[update]\nversion=2\n") << 2;
        QTest::newRow("outside the section") << QByteArray("Version=4\n") << -1;
        // One stray letter voids the whole value; the leading 4 is not taken by itself.
        QTest::newRow("not a number") << QByteArray("[Update]\nVersion=4a\n") << -1;
        QTest::newRow("empty") << QByteArray() << -1;
    }

    void informationFileVersion()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, version);
        QCOMPARE(updateInfoVersion(text).value_or(-1), version);
    }

    void update_data()
    {
        // A null array means the server gets no information file at all.
        QTest::addColumn<QByteArray>("info");
        QTest::addColumn<QByteArray>("signedBytes"); // what the served signature was made for
        QTest::addColumn<QString>("signedComment");
        QTest::addColumn<bool>("keyConfigured");
        QTest::addColumn<bool>("consent");
        QTest::addColumn<QStringList>("boxes"); // captions and texts, in order
        QTest::addColumn<bool>("replaced");
        const QString asked = QStringLiteral("새로운 버전(%1)이 출시되었습니다.\r\n지금 업데이트 할까요?");
        const QString done
            = QStringLiteral("업데이트를 마쳤습니다.\r\n프로그램을 다시 시작하면 새 버전으로 실행됩니다.");
        const QString notAuthentic
            = QStringLiteral("받은 파일이 제작사의 서명과 맞지 않아\r\n설치하지 않았습니다. 제작사에 문의하세요.");
        const QString notNewer
            = QStringLiteral("서버의 파일이 설치된 버전보다 새 버전이 아니어서\r\n설치하지 않았습니다.");
        const QString noKey = QStringLiteral("새로운 버전(4)이 출시되었지만\r\n"
                                             "제작사의 공개키(install.ini의 UpdatePublicKey)가\r\n"
                                             "설정되어 있지 않아 프로그램 파일의 서명을\r\n"
                                             "확인할 수 없습니다.\r\n업데이트하지 않습니다.");
        const QByteArray v4 = "[Update]\nVersion=4\n";
        QTest::newRow("newer, consent") << v4 << kNew << "kelvopnt 4" << true << true
                                        << QStringList {"출시 안내", asked.arg(4), "출시 안내", done} << true;
        // As text, "10" would sort before "3", the version the "same version" row treats as
        // installed.
        QTest::newRow("compared by number")
            << QByteArray("[Update]\nVersion=10\n") << kNew << "kelvopnt 10" << true << true
            << QStringList {"출시 안내", asked.arg(10), "출시 안내", done} << true;
        QTest::newRow("newer, declined") << v4 << kNew << "kelvopnt 4" << true << false
                                         << QStringList {"출시 안내", asked.arg(4)} << false;
        QTest::newRow("same version") << QByteArray("[Update]\nVersion=3\n") << kNew << "kelvopnt 3" << true << true
                                      << QStringList {} << false;
        // The signature is made for kRunning, but the server hands out kNew.
        QTest::newRow("bad signature") << v4 << kRunning << "kelvopnt 4" << true << true
                                       << QStringList {"출시 안내", asked.arg(4), "오류", notAuthentic} << false;
        // The bytes match the signature here; only the file name in the signed comment is wrong,
        // and that alone must stop the update.
        QTest::newRow("valid signature of another file")
            << v4 << kNew << "KelvoSend.exe 4" << true << true
            << QStringList {"출시 안내", asked.arg(4), "오류", notAuthentic} << false;
        // The question shows 4 from the information file, but the signed comment says 3, and the
        // signed number decides.
        QTest::newRow("signed version not newer, whatever the information file says")
            << v4 << kNew << "kelvopnt 3" << true << true << QStringList {"출시 안내", asked.arg(4), "오류", notNewer}
            << false;
        // Only the notice appears and no question, although this row would consent.
        QTest::newRow("no key configured: not even offered")
            << v4 << kNew << "kelvopnt 4" << false << true << QStringList {"출시 안내", noKey} << false;
        QTest::newRow("no information file")
            << QByteArray() << kNew << "kelvopnt 4" << true << true << QStringList {} << false;
    }

    void update()
    {
        QFETCH(QByteArray, info);
        QFETCH(QByteArray, signedBytes);
        QFETCH(QString, signedComment);
        QFETCH(bool, keyConfigured);
        QFETCH(bool, consent);
        QFETCH(QStringList, boxes);
        QFETCH(bool, replaced);

        HttpsTestServer &server = *m_server;
        if (!info.isNull())
            server.put(QStringLiteral("/update/kelvopnt.inf"), info);
        // The served program is the same in each row; what varies is the signature, the
        // information file, the key and the answer.
        server.put(QStringLiteral("/upfile/kelvopnt"), kNew);
        const QByteArray signature = m_maker->sign(signedBytes, signedComment);
        server.put(QStringLiteral("/upfile/kelvopnt.minisig"), signature);
        useServer(server.url(QString()).toString(), keyConfigured ? m_maker->publicKey() : QString());

        // A copy from earlier is laid down first, so the test can tell a backup that was renewed
        // from one left alone by a refused update.
        const QString backup = m_dir->filePath(QStringLiteral("backup/kelvopnt"));
        QVERIFY(QDir().mkpath(QFileInfo(backup).path()));
        QVERIFY(writeFileBytes(backup, "an older copy"));

        MessageBox::Script script;
        // The answer has to be in the script before the check starts, since runCheck() returns
        // only after the boxes have been dealt with.
        script.answer(consent ? QMessageBox::Yes : QMessageBox::No);
        QCOMPARE(runCheck(script), boxes);
        QCOMPARE(fileBytes(m_program), replaced ? kNew : kRunning);
        QVERIFY(QFileInfo(m_program).isExecutable());
        // The copy is made just before the replacement, after every check.
        QCOMPARE(fileBytes(backup), replaced ? kRunning : QByteArray("an older copy"));
        // After a replacement the signature lies beside the program. Otherwise the expected value
        // is an empty array.
        QCOMPARE(fileBytes(m_program + QStringLiteral(".minisig")), replaced ? signature : QByteArray());
    }

    // The check has to stop reading by itself and end as quietly as with no information file. The
    // limit of 5 seconds is well under the 15 that runCheck() waits.
    void endlessInformationFileIsCutShort()
    {
        m_server->putEndless(QStringLiteral("/update/kelvopnt.inf"));
        useServer(m_server->url(QString()).toString(), m_maker->publicKey());
        MessageBox::Script script;
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(runCheck(script), QStringList());
        QVERIFY(clock.elapsed() < 5000);
    }

    // Two separate reasons give a null result at once: first an address without a connection, then
    // a connection without an address.
    void noCheckWithoutConnectionOrServer()
    {
        HttpsTestServer &server = *m_server;
        server.put(QStringLiteral("/update/kelvopnt.inf"), "[Update]\nVersion=4\n");
        useServer(server.url(QString()).toString());
        setInternetProbe([] { return false; });
        QVERIFY(!startProgramUpdateCheck(nullptr, m_program));
        setInternetProbe([] { return true; });
        useServer({});
        QVERIFY(!startProgramUpdateCheck(nullptr, m_program));
    }
};

QTEST_MAIN(TestUpdate)
#include "tst_update.moc"
