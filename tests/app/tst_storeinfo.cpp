/*
 * Drives the store record form and the about dialog through their own widgets, then compares what
 * reached the database, the logo file or the labels. Each test gets its own StartedDataModule,
 * whose database and folder the dialogs work on. Widgets are looked up by object name, so a name
 * changed in a form gives a null pointer here. Forms live in inner blocks where the test needs
 * them gone before it goes on.
 */
#include "MessageBox.h"
#include "RunRecords.h"
#include "Sql.h"
#include "TDm.h"
#include "TFrmAbout.h"
#include "TFrmUserInfo.h"
#include "TestFolder.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

// The store's business record and the about dialog.
class TestStoreInfo : public QObject
{
    Q_OBJECT

    std::unique_ptr<StartedDataModule> m_db;

private slots:
    void init() { m_db = std::make_unique<StartedDataModule>(); }
    void cleanup() { m_db.reset(); }

    void firstOpenMakesTheRowAndCancelKeepsIt()
    {
        {
            // Building the form is enough to insert row 1: the count is taken before a key or
            // button is pressed, while SANGHO is still null.
            TFrmUserInfo form(m_db->dm(), m_db->folder.paths());
            QCOMPARE(sql::scalar(m_db->dm().Database(), "SELECT COUNT(*) FROM TB_USERINFO WHERE NUM = 1").toInt(), 1);
            QVERIFY(sql::scalar(m_db->dm().Database(), "SELECT SANGHO FROM TB_USERINFO").isNull());
            auto *name = form.findChild<QLineEdit *>("DBEdit1");
            name->setFocus();
            QTest::keyClicks(name, "Happy Mart");
            form.findChild<QPushButton *>("btnCancel")->click();
        }
        // Read after the form is destroyed, so text saved on the way out would show up as well.
        QVERIFY(sql::scalar(m_db->dm().Database(), "SELECT SANGHO FROM TB_USERINFO").isNull());
        {
            TFrmUserInfo form(m_db->dm(), m_db->folder.paths());
            auto *notice = form.findChild<QLineEdit *>("DBEdit10");
            notice->setFocus();
            QTest::keyClicks(notice, "Thank you");
            form.findChild<QPushButton *>("btnOk")->click();
            QCOMPARE(form.result(), int(QDialog::Accepted));
        }
        QCOMPARE(sql::scalar(m_db->dm().Database(), "SELECT NOTICE FROM TB_USERINFO").toString(),
                 QStringLiteral("Thank you"));
        // Counted without a NUM filter: the second opening has to reuse the row, not add one.
        QCOMPARE(sql::scalar(m_db->dm().Database(), "SELECT COUNT(*) FROM TB_USERINFO").toInt(), 1);
    }

    void logoIsA24Bit800By150Bitmap()
    {
        QTemporaryDir dir;
        // The source differs from the expected logo in size, shape and file format, so a plain
        // copy could not pass.
        QImage picture(320, 240, QImage::Format_RGB32);
        picture.fill(Qt::red);
        const QString jpeg = dir.filePath("shop.jpg");
        QVERIFY(picture.save(jpeg, "JPEG"));
        TFrmUserInfo form(m_db->dm(), m_db->folder.paths());
        // Takes the place of the file choice. The lambda holds jpeg by reference, so the string
        // must outlive the click.
        form.chooseLogoFile = [&] { return jpeg; };
        MessageBox::Script boxes;
        form.findChild<QPushButton *>("btnLogo")->click();
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown()[0].text, QStringLiteral("지정되었습니다."));
        const QString logo = m_db->folder.paths().inProgramDir("image/logo.bmp");
        QFile file(logo);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // 30 bytes reach exactly to the end of the last field read, the 16-bit colour depth at
        // offset 28.
        const QByteArray header = file.read(30);
        QCOMPARE(header.left(2), QByteArray("BM"));
        auto le32 = [&](int at) { return qFromLittleEndian<qint32>(header.constData() + at); };
        QCOMPARE(le32(18), 800);
        // A BMP stores a negative height when its rows run from top to bottom, so both signs are
        // accepted.
        QCOMPARE(std::abs(le32(22)), 150);
        QCOMPARE(qFromLittleEndian<quint16>(header.constData() + 28), quint16(24));
    }

    void aboutShowsTheSellerAndTheChangeLog()
    {
        salerInfo().FSangho = QStringLiteral("켈보대리점");
        salerInfo().FEmail = QStringLiteral("help@example.com");
        {
            TFrmAbout about(m_db->folder.paths());
            about.show();
            QCOMPARE(about.findChild<QLabel *>("dspSaler")->text(), QStringLiteral("켈보대리점"));
            QVERIFY(about.findChild<QLabel *>("dspEmail")->text().contains("Mailto:help@example.com"));
            // No change log has been written yet, so the dialog shows its fallback text.
            QCOMPARE(about.findChild<QPlainTextEdit *>("dspUpdate")->toPlainText(),
                     QStringLiteral("변경 정보를 표시할 수 없습니다."));
        }
        QFile log(m_db->folder.paths().inProgramDir("kelvopnt.txt"));
        QVERIFY(log.open(QIODevice::WriteOnly));
        log.write("2026-12-01  \xB0\xA1\n"); // the earlier program's code page: "가"
        // Closing flushes the text to disk before the second dialog reads it.
        log.close();
        TFrmAbout about(m_db->folder.paths());
        about.show();
        QCOMPARE(about.findChild<QPlainTextEdit *>("dspUpdate")->toPlainText(), QStringLiteral("2026-12-01  가\n"));
    }
};

QTEST_MAIN(TestStoreInfo)
#include "tst_storeinfo.moc"
