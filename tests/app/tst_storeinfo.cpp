/*
 * Tests the dialog that edits the store's record and makes its logo, and the about dialog with the
 * seller's lines and the change log. init() gives each test a fresh data module and an empty
 * seller record. The forms are driven through the object names of their widgets, so renaming one
 * there breaks the lookups here. Results are read back from the database, the written file, the
 * labels, or the list of pages that a replaced opener collects.
 */
#include "FormTest.h"
#include "MessageBox.h"
#include "RunRecords.h"
#include "Sql.h"
#include "TDm.h"
#include "TFrmAbout.h"
#include "TFrmUserInfo.h"
#include "TestFolder.h"
#include "WebPages.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using core::salerInfo;
using messaging::setWebPageOpener;

// The store's business record and the about dialog.
class TestStoreInfo : public QObject
{
    Q_OBJECT

    std::unique_ptr<StartedDataModule> m_db;

private slots:
    void init()
    {
        m_db = std::make_unique<StartedDataModule>();
        // The record is global, so without this the about dialog would show what an earlier test
        // filled in.
        salerInfo() = {};
    }
    void cleanup()
    {
        m_db.reset();
        // The opener set in aboutShowsTheSellersLines holds a reference to a local list that is
        // gone by now, so it must not stay installed.
        setWebPageOpener({});
    }

    // Merely opening the form inserts the row NUM = 1 with SANGHO null. Cancel drops the typed
    // name but not the row, and the second opening has to use that row again, so the count is
    // still 1 at the end.
    void firstOpenMakesTheRowAndCancelKeepsIt()
    {
        {
            TFrmUserInfo form(m_db->dm(), m_db->folder.paths());
            QCOMPARE(sql::scalar(m_db->dm().Database(), "SELECT COUNT(*) FROM TB_USERINFO WHERE NUM = 1").toInt(), 1);
            QVERIFY(sql::scalar(m_db->dm().Database(), "SELECT SANGHO FROM TB_USERINFO").isNull());
            auto *name = form.findChild<QLineEdit *>("DBEdit1");
            name->setFocus();
            QTest::keyClicks(name, "Happy Mart");
            form.findChild<QPushButton *>("btnCancel")->click();
        }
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
        QCOMPARE(sql::scalar(m_db->dm().Database(), "SELECT COUNT(*) FROM TB_USERINFO").toInt(), 1);
    }

    void logoIsA24Bit800By150Bitmap()
    {
        QTemporaryDir dir;
        // 320 by 240 has neither the size nor the proportions of the logo, so the test passes only
        // if the picture is brought to the fixed size.
        QImage picture(320, 240, QImage::Format_RGB32);
        picture.fill(Qt::red);
        const QString jpeg = dir.filePath("shop.jpg");
        QVERIFY(picture.save(jpeg, "JPEG"));
        TFrmUserInfo form(m_db->dm(), m_db->folder.paths());
        // Takes the place of the file dialog, which would wait for a person.
        form.chooseLogoFile = [&] { return jpeg; };
        MessageBox::Script boxes;
        form.findChild<QPushButton *>("btnLogo")->click();
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown()[0].text, QStringLiteral("지정되었습니다."));
        const QString logo = m_db->folder.paths().inProgramDir("image/logo.bmp");
        QFile file(logo);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Thirty bytes reach just past the last field read: in a BMP the width is at offset 18,
        // the height at 22, and the bits per pixel fill bytes 28 and 29.
        const QByteArray header = file.read(30);
        QCOMPARE(header.left(2), QByteArray("BM"));
        auto le32 = [&](int at) { return qFromLittleEndian<qint32>(header.constData() + at); };
        QCOMPARE(le32(18), 800);
        // A BMP with its rows stored from the top down has a negative height, so the sign is left
        // out of the comparison.
        QCOMPARE(std::abs(le32(22)), 150);
        QCOMPARE(qFromLittleEndian<quint16>(header.constData() + 28), quint16(24));
    }

    // Only the seller's lines that have a value are shown; a link opens what the menu would open.
    void aboutShowsTheSellersLines_data()
    {
        QTest::addColumn<QStringList>("seller"); // name, home page, telephone, e-mail, blog
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("opened"); // what each link opens, in label order
        QTest::newRow("no seller") << QStringList {"", "", "", "", ""} << QStringList {} << QStringList {};
        // A single blank has to count as no value, so a plain test for an empty string would fail
        // this row.
        QTest::newRow("blanks only") << QStringList {" ", " ", " ", " ", " "} << QStringList {} << QStringList {};
        QTest::newRow("name only") << QStringList {"켈보대리점", "", "", "", ""} << QStringList {"dspSaler"}
                                   << QStringList {};
        QTest::newRow("everything") << QStringList {"켈보대리점", "www.kelvo.example", "02-555-1234",
                                                    "help@kelvo.example", "blog.naver.com/kelvo"}
                                    << QStringList {"dspSaler", "DspSalerUrl", "dspTel", "dspEmail", "DspSalerBlog"}
                                    << QStringList {"http://www.kelvo.example", "mailto:help@kelvo.example",
                                                    "http://blog.naver.com/kelvo"};
        // An address that brings its own scheme keeps it; only the blank is encoded, as %20.
        QTest::newRow("home page without a name")
            << QStringList {"", "https://kelvo.example/a b", "", "", ""} << QStringList {"DspSalerUrl"}
            << QStringList {"https://kelvo.example/a%20b"};
    }
    void aboutShowsTheSellersLines()
    {
        QFETCH(QStringList, seller);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, opened);
        salerInfo().FSangho = seller[0];
        salerInfo().FHomepage = seller[1];
        salerInfo().FTel = seller[2];
        salerInfo().FEmail = seller[3];
        salerInfo().FBlogHome = seller[4];
        QStringList pages;
        // Records the address instead of opening it. FullyEncoded keeps %20 as it is, where the
        // default form of toString() would show a blank.
        setWebPageOpener([&pages](const QUrl &url) {
            pages << url.toString(QUrl::FullyEncoded);
            return true;
        });
        TFrmAbout about(m_db->folder.paths());
        about.show();
        const QStringList values = {"dspSaler", "DspSalerUrl", "dspTel", "dspEmail", "DspSalerBlog"};
        // Runs parallel to values. Name and home page share lblSaler, which must therefore stand
        // as soon as one of them is shown; the loop over captions further down leaves it out for
        // that reason.
        const QStringList captions = {"lblSaler", "lblSaler", "lblTel", "lblEmail", "lblBlog"};
        for (int i = 0; i < values.size(); ++i) {
            auto *value = about.findChild<QLabel *>(values[i]);
            // Asks for the label's state relative to the dialog, so the answer does not depend on
            // the dialog really being on a screen.
            QCOMPARE(value->isVisibleTo(&about), shown.contains(values[i]));
            if (!value->isVisibleTo(&about))
                continue;
            QVERIFY(about.findChild<QLabel *>(captions[i])->isVisibleTo(&about));
            QVERIFY(!value->text().contains("()"));
            // The click is imitated by emitting the signal with the target cut out of the label's
            // HTML. A real click delivers it unescaped, so &amp; is turned back into & by hand.
            const auto href = QRegularExpression("href=\"([^\"]*)\"").match(value->text());
            if (href.hasMatch())
                emit value->linkActivated(href.captured(1).replace("&amp;", "&"));
        }
        // A caption stands only beside a value.
        for (const char *caption : {"lblTel", "lblEmail", "lblBlog"})
            QCOMPARE(about.findChild<QLabel *>(caption)->isVisibleTo(&about),
                     shown.contains(values[captions.indexOf(caption)]));
        // The links were followed in the order of values, so the order of the pages is checked as
        // well.
        QCOMPARE(pages, opened);
        // The row's name becomes part of the file name with blanks replaced: "no seller" gives
        // about-no-seller.png.
        keepRendering(about, qPrintable(QStringLiteral("about-%1.png").arg(QTest::currentDataTag()).replace(' ', '-')));
    }

    // The first dialog finds no kelvopnt.txt and shows a fixed sentence; the second is built after
    // the file has been written and closed.
    void aboutShowsTheChangeLog()
    {
        {
            TFrmAbout about(m_db->folder.paths());
            about.show();
            QCOMPARE(about.findChild<QPlainTextEdit *>("dspUpdate")->toPlainText(),
                     QStringLiteral("변경 정보를 표시할 수 없습니다."));
        }
        QFile log(m_db->folder.paths().inProgramDir("kelvopnt.txt"));
        QVERIFY(log.open(QIODevice::WriteOnly));
        // The byte B0 cannot begin a character in UTF-8, so the expected text appears only if the
        // file is decoded by that code page.
        log.write("2026-12-01  \xB0\xA1\n"); // the earlier program's code page: "가"
        log.close();
        TFrmAbout about(m_db->folder.paths());
        about.show();
        QCOMPARE(about.findChild<QPlainTextEdit *>("dspUpdate")->toPlainText(), QStringLiteral("2026-12-01  가\n"));
    }
};

QTEST_MAIN(TestStoreInfo)
#include "tst_storeinfo.moc"
