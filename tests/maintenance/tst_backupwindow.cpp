/*
 * Drives the backup window and its FTP account dialog the way a user would, with a real database,
 * real archives and a local FTP server at the other end. init() gives every test a new database
 * and settings file; a test then writes the settings it needs before it builds the window. Message
 * boxes go through MessageBox::Script, which records them and gives the queued answers, and
 * DialogHook operates the modal dialogs from inside. Uploads run on after MakeBackup returns, so
 * tests wait for the finished signal through a QSignalSpy created beforehand.
 */
#include "AppTitle.h"
#include "ArchiveTool.h"
#include "Cipher.h"
#include "Customers.h"
#include "DialogHook.h"
#include "FormTest.h"
#include "FtpUpload.h"
#include "IniFile.h"
#include "InstallSettings.h"
#include "LocalFtpServer.h"
#include "MessageBox.h"
#include "RunRecords.h"
#include "Sql.h"
#include "TDm.h"
#include "TFrmFtpSetup.h"
#include "TFrmLocalBakup.h"
#include "TestFolder.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>

#include <sys/stat.h>

using core::AppPaths;
using core::appTitle;
using core::IniFile;
using core::InstallSettings;
using core::installSettings;
using core::logInInfo;
using core::setInstallSettings;
using maintenance::FtpUpload;

namespace {

// Opened without text conversion, so archives compare byte for byte. Unreadable files come back
// empty, and two of them would compare equal.
QByteArray contents(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Shows whether a file was replaced under the same name. Archive names resolve to one second, so a
// second backup within that second could leave the count and the name unchanged. A failed stat
// gives 0.
ino_t inode(const QString &file)
{
    // The word struct is needed because stat is also the name of the function called below.
    struct stat st
    {
    };
    return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_ino : 0;
}

} // namespace

class TestBackupWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<StartedDataModule> m_db;

    TDm &dm() { return m_db->dm(); }
    const AppPaths &paths() { return m_db->folder.paths(); }
    QString backupDir() { return m_db->folder.root() + "/backup"; }
    // Hidden files count as well, so an unfinished temporary file would spoil the expected number.
    // A folder that does not exist yet gives an empty list.
    QStringList archives() { return QDir(backupDir()).entryList(QDir::Files | QDir::Hidden); }
    // A new object for each call, so that a test sees what the window has written in the meantime.
    IniFile ini() { return IniFile(paths().iniFileName()); }

    // The settings are global to the process. They are copied first so that the other fields, such
    // as the cipher key, stay as they are; init() sets the identifier and the hosted host back
    // before each test.
    void setInstallation(const QString &id, const QString &hostedHost = {})
    {
        InstallSettings s = installSettings();
        s.installationId = id;
        s.hostedBackupHost = hostedHost;
        s.hostedBackupUser = "hosted-user";
        s.hostedBackupPassword = "hosted-pw";
        setInstallSettings(s);
    }

    // The plain FTP test server takes no TLS: accounts for it are stored as the explicit plain choice.
    void storeAccount(const QString &host, int port, const QString &user, const QString &password, bool hosted = false,
                      bool plain = true)
    {
        IniFile settings = ini();
        settings.writeString("BACKUP", "HOST", host);
        settings.writeInteger("BACKUP", "PORT", port);
        settings.writeString("BACKUP", "UID", user);
        // An empty password is stored as an empty value and not as the cipher text of an empty
        // string. Otherwise the key must be the installation's, since that is the one the window
        // deciphers with.
        settings.writeString("BACKUP", "UPW",
                             password.isEmpty() ? QString()
                                                : crypto::EncryptString(password, installSettings().cipherKey));
        settings.writeBool("BACKUP", "VEYRA", hosted);
        settings.writeBool("BACKUP", "PLAINFTP", plain);
        // This switches the online copy on, so a later MakeBackup goes on to the upload without a
        // click on the check box.
        settings.writeBool("BACKUP", "FTPB", true);
    }

    // Picks the first by name, so it identifies the archive only while a test has made exactly
    // one.
    QString archiveFile() { return archives().isEmpty() ? QString() : backupDir() + '/' + archives().first(); }

private slots:
    void init()
    {
        // Has to come first: dm(), paths() and backupDir() all reach through m_db.
        m_db = std::make_unique<StartedDataModule>();
        // A single known customer lets the tests tell whether the data is readable after a backup
        // and which state a restore brought back.
        sql::exec(dm().Database(),
                  "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, GROUPNAME, CUSTNAME, DORMANCY) "
                  "VALUES (1, '실버', '홍길동', 0)");
        ini().writeString("BACKUP", "PATH", backupDir());
        setInstallation("KELVO-01");
        // Level 1 may restore. The value is global, and restoreFromTheWindow leaves it at 2, so it
        // is set again for every test.
        logInInfo().FLevel = 1;
    }
    // Releases the database before the next init(). Assigning over the old pointer there would
    // start the new data module while the old one still existed.
    void cleanup() { m_db.reset(); }

    void automaticBackupOnShowAndNoSecondOnClose()
    {
        MessageBox::Script boxes;
        TFrmLocalBakup form(dm(), paths());
        form.show();
        // AUTO has not been written, so this is the default behaviour. The macro keeps the event
        // loop running until the archive appears, because show() may return before the backup is
        // made.
        QTRY_COMPARE(archives().size(), 1);
        QCOMPARE(child<QPushButton>(&form, "btnBackup")->text(), QStringLiteral("종료"));
        QCOMPARE(child<QProgressBar>(&form, "AbProgressBar1")->value(), 100);
        QCOMPARE(child<QProgressBar>(&form, "AbProgressBar2")->value(), 100);
        const QString archive = backupDir() + '/' + archives().first();
        const ino_t first = inode(archive);

        // The backup is already made, so the button only closes; the count and the inode below
        // show that no second archive was written, not even over the first.
        child<QPushButton>(&form, "btnBackup")->click();
        QVERIFY(!form.isVisible());
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(archives().size(), 1);
        QCOMPARE(inode(archive), first);
        QVERIFY(boxes.shown().isEmpty());
        QVERIFY(dm().connected());
        QCOMPARE(ini().readString("BACKUP", "PATH"), backupDir());
        // The fallback passed to readBool is the opposite of the expected value, here and in the
        // next line, so a key that was never written fails the test.
        QVERIFY(ini().readBool("BACKUP", "AUTO", false));
        QVERIFY(!ini().readBool("BACKUP", "FTPB", true));
    }

    void withoutAutomaticBackupTheButtonBacksUpWithThePassword()
    {
        ini().writeBool("BACKUP", "AUTO", false);
        MessageBox::Script boxes;
        TFrmLocalBakup form(dm(), paths());
        form.show();
        // Gives an automatic backup that might be pending its chance to start before the folder is
        // checked.
        QCoreApplication::processEvents();
        QVERIFY(archives().isEmpty());
        auto *button = child<QPushButton>(&form, "btnBackup");
        QCOMPARE(button->text(), QStringLiteral("백업 후 닫기"));

        auto *password = child<QLineEdit>(&form, "edtPassword");
        QVERIFY(!password->isEnabled());
        child<QCheckBox>(&form, "cbPassword")->click();
        QVERIFY(password->isEnabled());
        password->setText("pw");
        // Without an upload the click does everything before it returns: the archive exists and
        // the window is closed by the next line.
        button->click();
        QVERIFY(!form.isVisible());
        QCOMPARE(archives().size(), 1);
        const QString archive = backupDir() + '/' + archives().first();
        QVERIFY(QRegularExpression("^\\d{6}_\\d{6}\\.zip$").match(archives().first()).hasMatch());
        // Without the password the extraction must fail, or the password typed in the window never
        // reached the archive.
        QVERIFY(!archivetool::extract(archive, m_db->folder.root() + "/out"));
        QVERIFY(archivetool::extract(archive, m_db->folder.root() + "/out", "pw"));
        QVERIFY(boxes.shown().isEmpty());
        QVERIFY(!ini().readBool("BACKUP", "AUTO", true));
    }

    void failedBackupShowsTheErrorAndTheConnectionIsBack()
    {
        // The parent folder "no" does not exist either, which makes the backup fail.
        ini().writeString("BACKUP", "PATH", m_db->folder.root() + "/no/such");
        ini().writeBool("BACKUP", "AUTO", false);
        MessageBox::Script boxes;
        TFrmLocalBakup form(dm(), paths());
        // Called directly on a window that is not shown, so the result can be checked without the
        // button's closing step.
        QVERIFY(!form.MakeBackup());
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown().first().caption, appTitle());
        QVERIFY(boxes.shown().first().text.startsWith(QStringLiteral("백업 실패 : ")));
        QCOMPARE(boxes.shown().first().icon, MessageBox::Icon::None);
        // A failure must not leave the program without its database: the connection is open again
        // and the customer data is loaded with its one row.
        QVERIFY(dm().connected());
        QCOMPARE(dm().dtCustomer().rowCount(), 1);
    }

    void onlineCopyArrivesWithIdenticalBytes()
    {
        LocalFtpServer server("shop", "ftp-pw");
        QVERIFY2(server.start(), qPrintable(server.log()));
        // The blank and the slash must not reach the remote file name, which is checked below to
        // begin with 켈보매장01.
        setInstallation(QStringLiteral("켈보 매장/01"));
        ini().writeBool("BACKUP", "AUTO", false);
        MessageBox::Script boxes;
        TFrmLocalBakup form(dm(), paths());
        form.show();

        // The account through its window; the password is stored enciphered only.
        child<QCheckBox>(&form, "CheckBoxFtp")->click();
        // The dialog is modal, so the click on btnFtp returns only once it is closed. The hook has
        // to be in place before that click and must end with a button that closes the dialog.
        DialogHook<TFrmFtpSetup> setup([&](TFrmFtpSetup *dialog) {
            child<QLineEdit>(dialog, "edtHost")->setText("127.0.0.1");
            child<QLineEdit>(dialog, "edtFtpID")->setText("shop");
            child<QLineEdit>(dialog, "edtFtpPw")->setText("ftp-pw");
            child<QLineEdit>(dialog, "edtFtpPort")->setText(QString::number(server.port()));
            // Plain FTP only after its warning: declined first, then confirmed.
            auto *plain = child<QCheckBox>(dialog, "cbPlainFtp");
            // No answer is queued at this point, which counts as declining, so the tick has to go
            // away again.
            plain->click();
            QVERIFY(!plain->isChecked());
            boxes.answer(QMessageBox::Yes);
            plain->click();
            QVERIFY(plain->isChecked());
            child<QPushButton>(dialog, "btnOK")->click();
        });
        child<QPushButton>(&form, "btnFtp")->click();
        // The steps in the hook run only if the dialog opened, so this check is what proves that
        // they took place.
        QVERIFY(setup.fired());
        // Both boxes are the warning, one for each click; storing the account adds none.
        QCOMPARE(boxes.shown().size(), 2);
        QCOMPARE(boxes.shown().first().caption, QStringLiteral("암호화하지 않은 FTP"));
        QVERIFY(ini().readBool("BACKUP", "PLAINFTP", false));
        // Forgets the two warnings so that the last check of this test speaks for the upload
        // alone.
        boxes.clear();
        QVERIFY(!contents(paths().iniFileName()).contains("ftp-pw"));
        QCOMPARE(crypto::DecryptString(ini().readString("BACKUP", "UPW"), installSettings().cipherKey),
                 QStringLiteral("ftp-pw"));

        // Attached before the click, as a signal emitted earlier would be missed.
        QSignalSpy finished(child<FtpUpload>(&form, "IdFTP"), &FtpUpload::finished);
        child<QPushButton>(&form, "btnBackup")->click();
        QVERIFY(form.isVisible()); // closes once the copy is through
        QVERIFY(finished.wait(30000));
        QCOMPARE(finished.first().first().value<FtpUpload::Outcome>(), FtpUpload::Outcome::Sent);
        QVERIFY(!form.isVisible());

        QCOMPARE(server.files().size(), 1);
        const QString remote = server.files().first();
        QVERIFY2(QRegularExpression(QStringLiteral("^켈보매장01_\\d{6}_\\d{6}\\.zip$")).match(remote).hasMatch(),
                 qPrintable(remote));
        const QString local = backupDir() + '/' + archives().first();
        QCOMPARE(contents(server.home() + '/' + remote), contents(local));
        QCOMPARE(child<QLabel>(&form, "lblUpload")->text(), QStringLiteral("전송 완료"));
        QCOMPARE(child<QStatusBar>(&form, "StatusBar")->currentMessage(), QStringLiteral("127.0.0.1 연결 해제"));
        auto *progress = child<QProgressBar>(&form, "ProgressBar");
        // The bar counts bytes: its maximum is the size of the local archive, and a finished
        // upload has reached it.
        QCOMPARE(progress->maximum(), int(QFileInfo(local).size()));
        QCOMPARE(progress->value(), progress->maximum());
        QVERIFY(boxes.shown().isEmpty());
    }

    void uploadProblems_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("password");
        // FTP commands that the test server answers with a refusal, to stop the upload at a chosen
        // step.
        QTest::addColumn<QStringList>("refused");
        QTest::addColumn<bool>("hosted");
        QTest::addColumn<bool>("nobodyListens");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        const QString account = QStringLiteral("계정 설정 오류");
        const QString hostText = QStringLiteral("FTP 호스트 설정에 문제가 있습니다.\r\n다시 설정하세요.");
        const QString accountText = QStringLiteral("FTP계정 설정에 문제가 있습니다.\r\n다시 설정하세요.");
        const QString connectText = QStringLiteral("서버 접속 중 에러가 발생하였습니다.");
        const QString sendText = QStringLiteral("업로드중 에러가 발생하였습니다.");
        const QString l = "127.0.0.1";
        QTest::newRow("no host") << "shop1"
                                 << ""
                                 << "ftp-pw" << QStringList() << false << false << account << hostText;
        QTest::newRow("no password") << "shop1" << l << "" << QStringList() << false << false << account << accountText;
        // The empty text means that only the caption is compared for this row.
        QTest::newRow("identifier of / and *")
            << "/**/" << l << "ftp-pw" << QStringList() << false << false << "설치 식별자 오류"
            << "";
        QTest::newRow("hosted without hosted host")
            << "shop1" << l << "ftp-pw" << QStringList() << true << false << account << hostText;
        // A refused login is shown to the user with the same words as a server that cannot be
        // reached.
        QTest::newRow("wrong password") << "shop1" << l << "wrong" << QStringList() << false << false << "오류"
                                        << connectText;
        QTest::newRow("nobody listens") << "shop1" << l << "ftp-pw" << QStringList() << false << true << "오류"
                                        << connectText;
        // From here on the login succeeds and a later command is refused, so the text speaks of
        // the upload and no longer of the connection.
        QTest::newRow("folder change refused")
            << "shop1" << l << "ftp-pw" << QStringList {"CWD"} << false << false << "오류" << sendText;
        QTest::newRow("type refused") << "shop1" << l << "ftp-pw" << QStringList {"TYPE"} << false << false << "오류"
                                      << sendText;
        QTest::newRow("store refused") << "shop1" << l << "ftp-pw" << QStringList {"STOR"} << false << false << "오류"
                                       << sendText;
    }
    void uploadProblems()
    {
        QFETCH(QString, id);
        QFETCH(QString, host);
        QFETCH(QString, password);
        QFETCH(QStringList, refused);
        QFETCH(bool, hosted);
        QFETCH(bool, nobodyListens);
        QFETCH(QString, caption);
        QFETCH(QString, text);
        // The server runs in every row, even where nothing should connect, because its log is the
        // proof that no session was opened.
        LocalFtpServer server("shop", "ftp-pw", refused);
        QVERIFY2(server.start(), qPrintable(server.log()));
        setInstallation(id);
        // Port 1 stands for a port where nobody listens; the test server itself is still up on its
        // own.
        storeAccount(host, nobodyListens ? 1 : server.port(), "shop", password, hosted);
        ini().writeBool("BACKUP", "AUTO", false);

        MessageBox::Script boxes;
        TFrmLocalBakup form(dm(), paths());
        QSignalSpy finished(child<FtpUpload>(&form, "IdFTP"), &FtpUpload::finished);
        QVERIFY(form.MakeBackup()); // the local backup stands whatever the upload does
        QCOMPARE(archives().size(), 1);
        // The caption tells the two kinds apart. Exactly "오류" means that the upload started and
        // failed; the longer captions report settings that were refused before any connection. The
        // comparison is with the whole text, so "설치 식별자 오류" does not match.
        const bool started = caption == "오류";
        if (started)
            QVERIFY(finished.wait(30000));
        // Refused settings must not emit finished at all, while a failed upload emits it once.
        QCOMPARE(finished.size(), started ? 1 : 0);

        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown().first().caption, caption);
        if (!text.isEmpty())
            QCOMPARE(boxes.shown().first().text, text);
        QCOMPARE(boxes.shown().first().icon, MessageBox::Icon::Error);
        // The label keeps its initial text after a failure; only a completed upload changes it to
        // 전송 완료.
        QCOMPARE(child<QLabel>(&form, "lblUpload")->text(), QStringLiteral("업로드 진행"));
        QVERIFY(server.files().isEmpty());
        // An account that is incomplete must not cause any traffic, not even a connection that is
        // closed again.
        if (!started)
            QVERIFY2(!server.log().contains("session opened"), qPrintable(server.log()));
        else if (!nobodyListens)
            QCOMPARE(child<QStatusBar>(&form, "StatusBar")->currentMessage(), QStringLiteral("127.0.0.1 연결 해제"));
        QVERIFY(dm().connected());
    }

    // Without the explicit plain choice the account and the file go only over TLS: a server that
    // refuses it gets neither, and the copy is not reported as sent.
    void serverWithoutTlsGetsNothing()
    {
        LocalFtpServer server("shop", "ftp-pw");
        QVERIFY2(server.start(), qPrintable(server.log()));
        // The last argument leaves the plain choice off, which is all that differs from an account
        // this server would accept.
        storeAccount("127.0.0.1", server.port(), "shop", "ftp-pw", false, false);
        ini().writeBool("BACKUP", "AUTO", false);
        MessageBox::Script boxes;
        TFrmLocalBakup form(dm(), paths());
        QSignalSpy finished(child<FtpUpload>(&form, "IdFTP"), &FtpUpload::finished);
        QVERIFY(form.MakeBackup());
        QVERIFY(finished.wait(30000));
        QCOMPARE(finished.first().first().value<FtpUpload::Outcome>(), FtpUpload::Outcome::TlsRefused);
        QCOMPARE(boxes.shown().size(), 1);
        QVERIFY2(boxes.shown().first().text.contains(QStringLiteral("암호화(TLS) 연결을 받지 않아")),
                 qPrintable(boxes.shown().first().text));
        QCOMPARE(child<QLabel>(&form, "lblUpload")->text(), QStringLiteral("업로드 진행"));
        QVERIFY(server.files().isEmpty());
        // Stopping before the file is not enough: the login must not have happened either.
        QVERIFY2(!server.log().contains("logged in"), qPrintable(server.log()));
    }

    // A self-signed certificate: its fingerprint is shown once and, trusted, kept; from then on that
    // very certificate is taken without a question, and any other is refused.
    void selfSignedCertificateIsTrustedByItsFingerprint()
    {
        // The three blocks below share one settings file, so the fingerprint stored in the first
        // is the one that the second and third meet. Each block ends its server and window before
        // the next begins.
        const QString mine = LocalFtpServer::makeCertificate(m_db->folder.root(), "nas.local");
        const QString other = LocalFtpServer::makeCertificate(m_db->folder.root(), "other.local");
        QVERIFY(!mine.isEmpty() && !other.isEmpty());
        const QString fingerprint = LocalFtpServer::fingerprint(mine);
        // 32 bytes as pairs of hex digits with a colon between them: 64 digits and 31 colons make
        // 95 characters.
        QCOMPARE(fingerprint.size(), 95);
        ini().writeBool("BACKUP", "AUTO", false);

        {
            LocalFtpServer server("shop", "ftp-pw");
            server.useTls(mine);
            QVERIFY2(server.start(), qPrintable(server.log()));
            storeAccount("127.0.0.1", server.port(), "shop", "ftp-pw", false, false);
            MessageBox::Script boxes;
            // Queued in advance, because the question comes up while the test is waiting in the
            // event loop.
            boxes.answer(QMessageBox::Yes);
            TFrmLocalBakup form(dm(), paths());
            QSignalSpy finished(child<FtpUpload>(&form, "IdFTP"), &FtpUpload::finished);
            QVERIFY(form.MakeBackup());
            // The untrusted attempt is followed by a second one that trusts the certificate.
            QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 30000);
            QCOMPARE(finished.first().first().value<FtpUpload::Outcome>(), FtpUpload::Outcome::CertificateUntrusted);
            QCOMPARE(finished.last().first().value<FtpUpload::Outcome>(), FtpUpload::Outcome::Sent);
            // Both attempts together ask only once.
            QCOMPARE(boxes.shown().size(), 1);
            QCOMPARE(boxes.shown().first().caption, QStringLiteral("서버 인증서 확인"));
            QVERIFY2(boxes.shown().first().text.contains(fingerprint), qPrintable(boxes.shown().first().text));
            // The stored text is the fingerprint exactly as the user saw it in the question.
            QCOMPARE(ini().readString("BACKUP", "FTPCERT"), fingerprint);
            QCOMPARE(server.files().size(), 1);
            // Only one backup has been made so far, so archiveFile() is the file that was sent.
            QCOMPARE(contents(server.home() + '/' + server.files().first()), contents(archiveFile()));
            QCOMPARE(child<QLabel>(&form, "lblUpload")->text(), QStringLiteral("전송 완료"));
        }
        {
            LocalFtpServer server("shop", "ftp-pw");
            server.useTls(mine);
            QVERIFY2(server.start(), qPrintable(server.log()));
            // Written straight into the settings, past the account window, so the stored
            // fingerprint is not touched.
            ini().writeInteger("BACKUP", "PORT", server.port()); // the port of this run; the trust stays
            MessageBox::Script boxes;
            TFrmLocalBakup form(dm(), paths());
            QSignalSpy finished(child<FtpUpload>(&form, "IdFTP"), &FtpUpload::finished);
            QVERIFY(form.MakeBackup());
            QVERIFY(finished.wait(30000));
            QCOMPARE(finished.first().first().value<FtpUpload::Outcome>(), FtpUpload::Outcome::Sent);
            QVERIFY(boxes.shown().isEmpty());
        }
        {
            LocalFtpServer server("shop", "ftp-pw");
            server.useTls(other);
            QVERIFY2(server.start(), qPrintable(server.log()));
            ini().writeInteger("BACKUP", "PORT", server.port());
            MessageBox::Script boxes; // the question is declined
            TFrmLocalBakup form(dm(), paths());
            QSignalSpy finished(child<FtpUpload>(&form, "IdFTP"), &FtpUpload::finished);
            QVERIFY(form.MakeBackup());
            QVERIFY(finished.wait(30000));
            QCOMPARE(finished.first().first().value<FtpUpload::Outcome>(), FtpUpload::Outcome::CertificateUntrusted);
            // Leaves time for a second attempt that must not come; without the wait the count of 1
            // would prove little.
            QTest::qWait(200);
            QCOMPARE(finished.size(), 1);
            QCOMPARE(boxes.shown().size(), 1);
            // With a fingerprint already stored, the text has to say that the certificate differs,
            // and not ask as if for the first time.
            QVERIFY(boxes.shown().first().text.contains(QStringLiteral("다릅니다")));
            QVERIFY(boxes.shown().first().text.contains(LocalFtpServer::fingerprint(other)));
            // Declining keeps the old fingerprint, so the first certificate would still be
            // accepted afterwards.
            QCOMPARE(ini().readString("BACKUP", "FTPCERT"), fingerprint);
            QVERIFY(server.files().isEmpty());
            // The handshake happened and failed before the account was sent.
            QVERIFY2(server.log().contains("<- AUTH") && !server.log().contains("<- USER"), qPrintable(server.log()));
        }
    }

    // Closing the window while the copy runs asks: stop it, or wait with the progress in view.
    void closingDuringTheUploadAsks_data()
    {
        QTest::addColumn<bool>("stop");
        QTest::newRow("stop") << true;
        QTest::newRow("wait") << false;
    }
    void closingDuringTheUploadAsks()
    {
        QFETCH(bool, stop);
        LocalFtpServer server("shop", "ftp-pw");
        // Slows the transfer down so that the upload is still under way when the window is closed.
        server.throttle(64 * 1024);
        QVERIFY2(server.start(), qPrintable(server.log()));
        storeAccount("127.0.0.1", server.port(), "shop", "ftp-pw");
        ini().writeBool("BACKUP", "AUTO", false);
        MessageBox::Script boxes;
        TFrmLocalBakup form(dm(), paths());
        form.show();
        auto *upload = child<FtpUpload>(&form, "IdFTP");
        QSignalSpy finished(upload, &FtpUpload::finished);
        QSignalSpy progress(upload, &FtpUpload::work);
        QVERIFY(form.MakeBackup());
        // Waits for the first progress signal and not just for the start, so that the close meets
        // a transfer in motion.
        QVERIFY(progress.wait(30000));
        QVERIFY(upload->isRunning());

        // The answer has to be queued before close(), which asks the question and acts on it
        // before it returns.
        boxes.answer(stop ? QMessageBox::Yes : QMessageBox::No);
        form.close(); // the close box
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown().first().caption, QStringLiteral("온라인 백업 전송"));
        if (stop) {
            QVERIFY(!form.isVisible());
            // Checked without waiting: the upload must have been stopped and have reported Aborted
            // by the time close() returns, so nothing keeps running behind a closed window.
            QCOMPARE(finished.size(), 1);
            QCOMPARE(finished.first().first().value<FtpUpload::Outcome>(), FtpUpload::Outcome::Aborted);
            return;
        }
        QVERIFY(form.isVisible());
        QVERIFY(upload->isRunning());
        // While the copy runs on, the button is locked so that no second backup can be started
        // from it.
        QVERIFY(!child<QPushButton>(&form, "btnBackup")->isEnabled());
        // The throttled transfer needs longer, hence the larger limit. When it is through, the
        // window closes by itself, without a second close().
        QVERIFY(finished.wait(60000));
        QCOMPARE(finished.first().first().value<FtpUpload::Outcome>(), FtpUpload::Outcome::Sent);
        QVERIFY(!form.isVisible());
        QCOMPARE(contents(server.home() + '/' + server.files().first()), contents(archiveFile()));
    }

    void backupButtonCaptionFollowsTheAutomaticTick()
    {
        ini().writeBool("BACKUP", "AUTO", false);
        MessageBox::Script boxes;
        TFrmLocalBakup form(dm(), paths());
        form.show();
        auto *button = child<QPushButton>(&form, "btnBackup");
        auto *automatic = child<QCheckBox>(&form, "CheckAutoBackup");
        QCOMPARE(button->text(), QStringLiteral("백업 후 닫기"));
        // With the tick set, the button offers only to close, even though this window has made no
        // backup yet; taking the tick away brings the other caption back.
        automatic->click();
        QCOMPARE(button->text(), QStringLiteral("종료"));
        automatic->click();
        QCOMPARE(button->text(), QStringLiteral("백업 후 닫기"));
        button->click();
        QCOMPARE(archives().size(), 1);
        QVERIFY(!form.isVisible());

        // Removes the first window's archive so that the single one counted below can only be the
        // second window's automatic backup.
        QVERIFY(QFile::remove(archiveFile()));
        ini().writeBool("BACKUP", "AUTO", true);
        TFrmLocalBakup shown(dm(), paths());
        shown.show();
        QTRY_COMPARE(archives().size(), 1);
        auto *shownButton = child<QPushButton>(&shown, "btnBackup");
        QCOMPARE(shownButton->text(), QStringLiteral("종료"));
        // The caption follows the tick even after the automatic backup has been made.
        child<QCheckBox>(&shown, "CheckAutoBackup")->click();
        QCOMPARE(shownButton->text(), QStringLiteral("백업 후 닫기"));
    }

    void undecipherablePasswordStillMakesTheLocalBackup()
    {
        storeAccount("127.0.0.1", 21, "shop", {});
        // The value cannot be deciphered and so counts as an empty password. That leads to the
        // account message, and no server is needed because the upload is refused before
        // connecting.
        ini().writeString("BACKUP", "UPW", "garbage, not enciphered");
        MessageBox::Script boxes;
        TFrmLocalBakup form(dm(), paths());
        form.show();
        // The archive is expected although the account is unusable: an FTP problem must not cost
        // the user the local backup.
        QTRY_COMPARE(archives().size(), 1);
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown().first().text, QStringLiteral("FTP계정 설정에 문제가 있습니다.\r\n다시 설정하세요."));
    }

    void accountWindowKeepsTheStoredPasswordWhenLeftEmpty()
    {
        storeAccount("ftp.shop", 2121, "shop", "old-pw");
        // A made-up fingerprint in the stored form, "AB" 32 times with colons between, so that the
        // dialog has one to show.
        ini().writeString("BACKUP", "FTPCERT", QString(QByteArray(32, '\xab').toHex(':').toUpper()));
        ini().writeBool("BACKUP", "AUTO", false);
        const QString storedPassword = ini().readString("BACKUP", "UPW");
        TFrmLocalBakup form(dm(), paths());
        // The button is usable because storeAccount switched the online copy on.
        QVERIFY(child<QPushButton>(&form, "btnFtp")->isEnabled());
        DialogHook<TFrmFtpSetup> setup([&](TFrmFtpSetup *dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("FTP 서버 계정 설정"));
            QCOMPARE(child<QLineEdit>(dialog, "edtHost")->text(), QStringLiteral("ftp.shop"));
            QCOMPARE(child<QLineEdit>(dialog, "edtFtpID")->text(), QStringLiteral("shop"));
            // The stored password is not shown. An empty field therefore has to mean "keep it", or
            // every visit to this dialog would erase it.
            QVERIFY(child<QLineEdit>(dialog, "edtFtpPw")->text().isEmpty());
            QCOMPARE(child<QLineEdit>(dialog, "edtFtpPort")->text(), QStringLiteral("2121"));
            QVERIFY(!child<QCheckBox>(dialog, "CheckBox")->isVisible());
            QVERIFY(!child<QCheckBox>(dialog, "CheckBox")->isEnabled());
            QVERIFY(child<QLabel>(dialog, "lblCertificate")->text().contains("AB:AB:AB"));
            // Only the host changes. The password has to survive this, but the fingerprint belongs
            // to the old host and has to go.
            child<QLineEdit>(dialog, "edtHost")->setText("ftp2.shop");
            child<QPushButton>(dialog, "btnOK")->click();
        });
        child<QPushButton>(&form, "btnFtp")->click();
        QVERIFY(setup.fired());
        QCOMPARE(ini().readString("BACKUP", "HOST"), QStringLiteral("ftp2.shop"));
        QCOMPARE(ini().readString("BACKUP", "UPW"), storedPassword);
        QVERIFY(ini().readString("BACKUP", "FTPCERT").isEmpty()); // it was the other host's
    }

    void accountWindowRefusesABadPortAndWritesNothing_data()
    {
        QTest::addColumn<QString>("port");
        QTest::newRow("empty") << "";
        QTest::newRow("zero") << "0";
        QTest::newRow("too big") << "65536";
    }
    void accountWindowRefusesABadPortAndWritesNothing()
    {
        QFETCH(QString, port);
        storeAccount("ftp.shop", 21, "shop", "old-pw");
        // Taken before the window is built, so anything written while it opens would show up as a
        // difference too.
        const QByteArray before = contents(paths().iniFileName());
        MessageBox::Script boxes;
        TFrmLocalBakup form(dm(), paths());
        // Kept outside the hook because the dialog is gone when the click on btnFtp returns.
        bool stayedOpen = false;
        DialogHook<TFrmFtpSetup> setup([&](TFrmFtpSetup *dialog) {
            child<QLineEdit>(dialog, "edtHost")->setText("other.host");
            child<QLineEdit>(dialog, "edtFtpPw")->setText("new-pw");
            child<QLineEdit>(dialog, "edtFtpPort")->setText(port);
            child<QPushButton>(dialog, "btnOK")->click();
            // OK must leave the dialog open on a bad port. It then has to be cancelled, since the
            // outer click would otherwise never return.
            stayedOpen = dialog->isVisible();
            child<QPushButton>(dialog, "btnCancel")->click();
        });
        child<QPushButton>(&form, "btnFtp")->click();
        QVERIFY(setup.fired());
        QVERIFY(stayedOpen);
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown().first().caption, QStringLiteral("계정 설정 오류"));
        // Host and password were changed as well, so an equal file shows that the port is checked
        // before anything is stored.
        QCOMPARE(contents(paths().iniFileName()), before);
    }

    void hostedModeLocksTheAccountFields()
    {
        storeAccount("ftp.shop", 2121, "shop", "old-pw", true);
        TFrmLocalBakup form(dm(), paths());
        DialogHook<TFrmFtpSetup> setup([&](TFrmFtpSetup *dialog) {
            for (const char *name : {"edtHost", "edtFtpID", "edtFtpPw", "edtFtpPort"})
                QVERIFY(!child<QLineEdit>(dialog, name)->isEnabled());
            // The stored user "shop" and port 2121 must not show through: in this mode the dialog
            // displays an empty user and port 21.
            QVERIFY(child<QLineEdit>(dialog, "edtFtpID")->text().isEmpty());
            QCOMPARE(child<QLineEdit>(dialog, "edtFtpPort")->text(), QStringLiteral("21"));
            child<QPushButton>(dialog, "btnCancel")->click();
        });
        child<QPushButton>(&form, "btnFtp")->click();
        QVERIFY(setup.fired());
    }

    void restoreFromTheWindow()
    {
        ini().writeBool("BACKUP", "AUTO", false);
        MessageBox::Script boxes;
        TFrmLocalBakup form(dm(), paths());
        child<QCheckBox>(&form, "cbPassword")->click();
        child<QLineEdit>(&form, "edtPassword")->setText("pw");
        // This backup holds one customer. The second is inserted only afterwards, so a successful
        // restore must make it disappear again.
        QVERIFY(form.MakeBackup());
        const QString archive = backupDir() + '/' + archives().first();
        sql::exec(dm().Database(),
                  "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, GROUPNAME, CUSTNAME, DORMANCY) "
                  "VALUES (2, '실버', '임꺽정', 0)");

        // The click on btnRestore opens the file chooser and then the password prompt, and returns
        // only after both. Both hooks therefore have to exist before it.
        DialogHook<QFileDialog> chooser([&](QFileDialog *dialog) {
            dialog->selectFile(archive);
            static_cast<QDialog *>(dialog)->accept(); // QFileDialog hides its accept()
        });
        DialogHook<QInputDialog> password([](QInputDialog *dialog) {
            dialog->setTextValue("pw");
            dialog->accept();
        });
        // Confirms the question that comes before the database is replaced.
        boxes.answer(QMessageBox::Yes);
        auto *restore = child<QPushButton>(&form, "btnRestore");
        QVERIFY(restore->isEnabled());
        restore->click();
        QVERIFY(chooser.fired());
        QVERIFY(password.fired());
        // The question and the message of success; the second must carry the information icon.
        QCOMPARE(boxes.shown().size(), 2);
        QCOMPARE(boxes.shown().last().icon, MessageBox::Icon::Information);
        // The program has to be connected again after the restore, and the next line reads the
        // data through that connection.
        QVERIFY(dm().connected());
        QCOMPARE(sql::customerNames(dm().Database()), QStringList {"홍길동"});

        // A wrong password is said in Korean, and nothing changes.
        DialogHook<QFileDialog> again([&](QFileDialog *dialog) {
            dialog->selectFile(archive);
            static_cast<QDialog *>(dialog)->accept();
        });
        DialogHook<QInputDialog> wrong([](QInputDialog *dialog) {
            dialog->setTextValue("wrong");
            dialog->accept();
        });
        // Clears the record so that the boxes of the failed attempt are counted from zero.
        boxes.clear();
        boxes.answer(QMessageBox::Yes);
        restore->click();
        QVERIFY(wrong.fired());
        QCOMPARE(boxes.shown().size(), 2);
        QCOMPARE(boxes.shown().last().text, QStringLiteral("복원 실패 : 압축 암호가 맞지 않습니다."));
        // The wrong password must be noticed before the data is touched: the same customer is
        // still there.
        QCOMPARE(sql::customerNames(dm().Database()), QStringList {"홍길동"});

        // At level 2 a newly built window has the restore button disabled. init() sets the level
        // back for the next test.
        logInInfo().FLevel = 2;
        TFrmLocalBakup restricted(dm(), paths());
        QVERIFY(!child<QPushButton>(&restricted, "btnRestore")->isEnabled());
    }
};

// Unlike a test without windows, this one needs the full QApplication, since it creates widgets.
QTEST_MAIN(TestBackupWindow)
#include "tst_backupwindow.moc"
