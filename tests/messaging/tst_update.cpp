/*
 * Checks the program's self-update against a local HTTPS server. Two tests cover the naming of the
 * information file and the reading of its version; the others start a whole check through
 * startProgramUpdateCheck(), which depends on the update server in the install settings and on an
 * internet probe. Both are shared state that the tests replace, and cleanup() empties them again.
 * The outcome is read from the boxes shown, the program file and its backup copy.
 */
#include "Connectivity.h"
#include "HttpsTestServer.h"
#include "InstallSettings.h"
#include "MessageBox.h"
#include "ProgramUpdate.h"
#include "TestFiles.h"
#include "UpdatePrompt.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The two contents must differ: which one the program file holds tells whether it was replaced,
// and the digest of kRunning serves as the wrong digest for kNew.
const QByteArray kRunning = "#!/bin/sh\necho old\n";
const QByteArray kNew = "#!/bin/sh\necho new\n";

} // namespace

class TestUpdate : public QObject
{
    Q_OBJECT

    std::unique_ptr<HttpsTestServer> m_server;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_program;

    // Changes one field in a copy of the current settings and stores it back, so the other
    // settings stay.
    void useServer(const QString &server)
    {
        InstallSettings settings = installSettings();
        settings.updateServer = server;
        setInstallSettings(settings);
    }

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<HttpsTestServer>();
        m_server->trust();
    }
    void cleanupTestCase() { m_server.reset(); }

    void init()
    {
        // The server lives through all tests, so without this a file from an earlier row would
        // still be served; the row without an information file depends on it.
        m_server->clear();
        m_dir = std::make_unique<QTemporaryDir>();
        m_program = m_dir->filePath(QStringLiteral("kelvopnt"));
        QVERIFY(writeFileBytes(m_program, kRunning));
        // The execute bit is set here so that update() can check that a replacement keeps it.
        QVERIFY(QFile::setPermissions(m_program, QFile::permissions(m_program) | QFileDevice::ExeOwner));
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

    // Only the information file's name is lowered and given .inf; the download keeps the program's
    // spelling, so KelvoPnt.exe leads to update/kelvopnt.inf and upfile/KelvoPnt.exe.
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
        // Section and key match in any case, and the 9 of the other section is passed over.
        QTest::newRow("other section first") << QByteArray("[Other]\nVersion=9\n[update]\nversion=2\n") << 2;
        QTest::newRow("outside the section") << QByteArray("Version=4\n") << -1;
        // Trailing letters void the whole value; it is not read as 4.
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
        QTest::addColumn<QByteArray>("info");
        QTest::addColumn<bool>("digestMatches");
        QTest::addColumn<bool>("consent");
        QTest::addColumn<QStringList>("boxes"); // captions and texts, in order
        QTest::addColumn<bool>("replaced");
        const QString asked = QStringLiteral("새로운 버전(%1)이 출시되었습니다.\r\n지금 업데이트 할까요?");
        const QString done
            = QStringLiteral("업데이트를 마쳤습니다.\r\n프로그램을 다시 시작하면 새 버전으로 실행됩니다.");
        const QString failed = QStringLiteral("서버에 파일이 없거나\r\n인터넷에 연결할 수 없습니다.");
        QTest::newRow("newer, consent") << QByteArray("[Update]\nVersion=4\n") << true << true
                                        << QStringList {"출시 안내", asked.arg(4), "출시 안내", done} << true;
        // The rows take the running program to be version 3. Compared as text, 10 would sort
        // before 3 and no update would be offered.
        QTest::newRow("compared by number") << QByteArray("[Update]\nVersion=10\n") << true << true
                                            << QStringList {"출시 안내", asked.arg(10), "출시 안내", done} << true;
        QTest::newRow("newer, declined") << QByteArray("[Update]\nVersion=4\n") << true << false
                                         << QStringList {"출시 안내", asked.arg(4)} << false;
        QTest::newRow("same version") << QByteArray("[Update]\nVersion=3\n") << true << true << QStringList {} << false;
        QTest::newRow("digest differs") << QByteArray("[Update]\nVersion=4\n") << false << true
                                        << QStringList {"출시 안내", asked.arg(4), "오류", failed} << false;
        // A null byte array, unlike an empty one, makes update() put no information file on the
        // server at all.
        QTest::newRow("no information file") << QByteArray() << true << true << QStringList {} << false;
    }

    void update()
    {
        QFETCH(QByteArray, info);
        QFETCH(bool, digestMatches);
        QFETCH(bool, consent);
        QFETCH(QStringList, boxes);
        QFETCH(bool, replaced);

        HttpsTestServer &server = *m_server;
        if (!info.isNull())
            server.put(QStringLiteral("/update/kelvopnt.inf"), info);
        server.put(QStringLiteral("/upfile/kelvopnt"), kNew);
        server.put(QStringLiteral("/upfile/kelvopnt.sha256"),
                   QCryptographicHash::hash(digestMatches ? kNew : kRunning, QCryptographicHash::Sha256).toHex());
        useServer(server.url(QString()).toString());

        const QString backup = m_dir->filePath(QStringLiteral("backup/kelvopnt"));
        QVERIFY(QDir().mkpath(QFileInfo(backup).path()));
        // A backup from an earlier time is already there: a replacement must overwrite it with
        // kRunning, and the other outcomes must leave it alone.
        QVERIFY(writeFileBytes(backup, "an older copy"));

        MessageBox::Script script;
        script.answer(consent ? QMessageBox::Yes : QMessageBox::No);
        // QPointer turns null once the check object is destroyed, which marks the end of the run
        // for every row. The test for non-null comes first, as the wait would pass at once if no
        // check had started.
        QPointer<ProgramUpdate> check = startProgramUpdateCheck(nullptr, m_program);
        QVERIFY(check);
        QTRY_VERIFY_WITH_TIMEOUT(!check, 15000);

        QStringList shown;
        for (const auto &box : script.shown())
            shown << box.caption << box.text;
        QCOMPARE(shown, boxes);
        QCOMPARE(fileBytes(m_program), replaced ? kNew : kRunning);
        QVERIFY(QFileInfo(m_program).isExecutable());
        // The copy is made just before the replacement, after every check.
        QCOMPARE(fileBytes(backup), replaced ? kRunning : QByteArray("an older copy"));
    }

    void noCheckWithoutConnectionOrServer()
    {
        HttpsTestServer &server = *m_server;
        // The information file offers version 4, and each half takes away one condition: first the
        // connection, then the server. No check object may be made in either case.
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
