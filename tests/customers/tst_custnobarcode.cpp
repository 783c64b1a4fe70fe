#include "BarcodeReader.h"
#include "CardFace.h"
#include "DialogHook.h"
#include "FakeSender.h"
#include "MessageBox.h"
#include "TFrmCustNoBarcode.h"
#include "TestFiles.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using core::AppPaths;

// The barcode card of a customer's card number.
class TestCustNoBarcode : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tmp; // the system's temporary folder for these tests
    QTemporaryDir m_run; // this user's private folder for these tests
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<AppPaths> m_paths;
    std::unique_ptr<TFrmCustNoBarcode> m_form;

    TFrmCustNoBarcode &form()
    {
        if (!m_form) {
            m_form = std::make_unique<TFrmCustNoBarcode>(*m_paths);
            // Filled in before the window is shown, so each test starts with the same number,
            // names and store. The fields a test needs to differ are overwritten later.
            m_form->setCustomer({"12345678", "홍길동", "010-1234-5678", "켈보마트", "02-123-4567",
                                 "서울특별시 중구 세종대로 110", "(태평로1가)"});
            m_form->show();
            if (!QTest::qWaitForWindowExposed(m_form.get()))
                qFatal("the barcode window did not show");
        }
        return *m_form;
    }
    template <typename T>
    T *child(const char *name)
    {
        return form().findChild<T *>(QLatin1String(name));
    }
    // True when all three are usable; the negated form therefore says that at least one is off.
    bool outputsEnabled()
    {
        return child<QPushButton>("btnSave")->isEnabled() && child<QPushButton>("btnPrint")->isEnabled()
            && child<QPushButton>("btnMms")->isEnabled();
    }
    // A label without a pixmap gives a null image, which is how a missing barcode is recognised.
    QImage cardBarcode() { return child<QLabel>("ImageBarcode")->pixmap().toImage(); }

private slots:
    void initTestCase()
    {
        qputenv("TMPDIR", QFile::encodeName(m_tmp.path()));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_run.path()));
    }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_paths = std::make_unique<AppPaths>(m_dir->path());
        FakeSender::install(m_paths->programDir());
    }

    void cleanup()
    {
        m_form.reset();
        // Needs m_paths for the program folder, so it comes before the paths and the folder are
        // released. The window goes first so that it can't start another sender.
        FakeSender::stopAll(m_paths->programDir());
        m_paths.reset();
        m_dir.reset();
    }

    // Made: "No. " and the number, a Code 39 of module 4 and height 200 that reads back as the number,
    // and the outputs usable. Typing changes the barcode at once; the outputs stay usable.
    void makeAndEdit()
    {
        // Before anything is made the label has no blank after "No."; making the barcode adds it,
        // so the two texts tell the states apart.
        QCOMPARE(child<QLabel>("dspCustNo")->text(), QStringLiteral("No.12345678"));
        QVERIFY(!outputsEnabled());
        child<QPushButton>("btnMakeBarcode")->click();
        QCOMPARE(child<QLabel>("dspCustNo")->text(), QStringLiteral("No. 12345678"));
        QVERIFY(outputsEnabled());
        // Eight digits and the start and stop signs make 10 characters of 16 modules, the gap
        // after each included. The last gap is dropped, so the width is 159 modules of 4 pixels,
        // or 636.
        QCOMPARE(cardBarcode().size(), QSize((10 * 16 - 1) * 4, 200));
        QCOMPARE(readBarcodes(cardBarcode()), QStringList {"CODE-39:12345678"});
        // Read once more from the card face, since placing the barcode there could blur or crop
        // it.
        QCOMPARE(readBarcodes(form().cardFace()), QStringList {"CODE-39:12345678"});
        QCOMPARE(form().cardFace().format(), QImage::Format_RGB888);

        auto *number = child<QLineEdit>("edtCustno");
        // Replaces the last digit, 12345678 becoming 12345679, without another press of
        // btnMakeBarcode.
        QTest::keyClick(number, Qt::Key_Backspace);
        QTest::keyClick(number, '9');
        QCOMPARE(child<QLabel>("dspCustNo")->text(), QStringLiteral("No. 12345679"));
        QCOMPARE(readBarcodes(cardBarcode()), QStringList {"CODE-39:12345679"});
        QVERIFY(outputsEnabled());
        // The field takes at most eight characters.
        QTest::keyClick(number, '0');
        QCOMPARE(number->text(), QStringLiteral("12345679"));
    }

    void characterCode39CannotCarry()
    {
        // Code 39 has no sign for "#", so the number can't be encoded and nothing may be left to
        // save, print or send.
        child<QLineEdit>("edtCustno")->setText(QStringLiteral("1234#678"));
        MessageBox::Script boxes;
        child<QPushButton>("btnMakeBarcode")->click();
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown()[0].caption, QStringLiteral("만들기 오류"));
        QCOMPARE(boxes.shown()[0].icon, MessageBox::Icon::Error);
        QVERIFY(!boxes.shown()[0].text.isEmpty());
        QVERIFY(!outputsEnabled());
        QVERIFY(cardBarcode().isNull());
    }

    // The picture message: a Code 128 picture in the sender's temporary folder, this user's private
    // one, that reads back as the number, and the customer with the store handed to the sender (an
    // empty mobile number too). What stood under the picture's name is replaced, a link never written
    // through, and a link planted in the shared temporary folder is left alone.
    void pictureMessage_data()
    {
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<QByteArray>("handed");
        QTest::addColumn<QString>("planted");
        QTest::newRow("mobile number, an older picture")
            << "010-1234-5678" << QByteArray("홍길동;010-1234-5678;켈보마트;02-123-4567") << "older picture";
        QTest::newRow("no mobile number, a link in the shared folder")
            << "" << QByteArray("홍길동;;켈보마트;02-123-4567") << "shared link";
        QTest::newRow("a link in the private folder")
            << "010" << QByteArray("홍길동;010;켈보마트;02-123-4567") << "private link";
    }

    void pictureMessage()
    {
        QFETCH(QString, mobile);
        QFETCH(QByteArray, handed);
        QFETCH(QString, planted);
        const QString file = QDir(m_run.path()).filePath("kelvobarcode.jpg");
        const QString victim = m_dir->filePath("victim");
        QVERIFY(writeFileBytes(victim, "someone's file"));
        QFile::remove(file);
        if (planted == QLatin1String("older picture"))
            QVERIFY(writeFileBytes(file, "an older picture"));
        else if (planted == QLatin1String("private link"))
            QVERIFY(QFile::link(victim, file));
        else
            QVERIFY(QFile::link(victim, QDir(m_tmp.path()).filePath("kelvobarcode.jpg")));
        child<QLineEdit>("edtCustHp")->setText(mobile);
        child<QPushButton>("btnMakeBarcode")->click();
        MessageBox::Script boxes;
        child<QPushButton>("btnMms")->click();
        QVERIFY(boxes.shown().isEmpty());
        QCOMPARE(fileBytes(victim), QByteArray("someone's file"));
        QVERIFY(!QFileInfo(file).isSymLink());
        struct stat st = {};
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0600));
        QImage picture;
        QVERIFY(picture.load(file, "JPEG"));
        QCOMPARE(picture.width(), 10 * 11 + 13 + 20);
        QCOMPARE(readBarcodes(picture.scaled(picture.size() * 3)), QStringList {"CODE-128:12345678"});
        QVERIFY(!child<QLabel>("Imagemms")->pixmap().isNull());
        QTRY_COMPARE(FakeSender(m_paths->programDir()).messages().size(), 1);
        const FakeSender sender(m_paths->programDir());
        QCOMPARE(QDir(sender.tmpDir()).filePath("kelvobarcode.jpg"), file);
        const QByteArray bytes = sender.messages()[0].bytes;
        const QString text
            = QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), (bytes.size() - 3) / 2);
        QCOMPARE(text.toUtf8(), handed);
        QFile::remove(QDir(m_tmp.path()).filePath("kelvobarcode.jpg"));
    }

    void saveAsJpeg()
    {
        child<QPushButton>("btnMakeBarcode")->click();
        // Named without a suffix: the dialog's default suffix has to turn it into card.jpg, the
        // name loaded below.
        const QString file = m_dir->filePath("card");
        DialogHook<QFileDialog> chooser([file](QFileDialog *dialog) {
            QCOMPARE(dialog->defaultSuffix(), QStringLiteral("jpg"));
            dialog->selectFile(file);
            static_cast<QDialog *>(dialog)->accept();
        });
        child<QPushButton>("btnSave")->click();
        QVERIFY(chooser.fired());
        QImage saved;
        QVERIFY(saved.load(file + ".jpg", "JPEG"));
        QCOMPARE(saved.size(), form().cardFace().size());
        QCOMPARE(readBarcodes(saved), QStringList {"CODE-39:12345678"});
    }

    // The offsets are a tenth of each side, 100 and 140. The height follows from the face, 800 x
    // 323 / 512 = 504.6875, and not from the page.
    void printPlacement()
    {
        // 80 % of the width, proportions kept, at 10 % from the left and the top.
        QCOMPARE(cardface::printPlacement(QRectF(0, 0, 1000, 1400), QSizeF(512, 323)),
                 QRectF(100, 140, 800, 800.0 * 323 / 512));
    }

    // A card face printed on a page of the current printer (a PDF here) lands where the placement says,
    // measured within the printable area.
    void printedPage()
    {
        // Solid black on a white page, so the dark pixels found later mark the face's outline
        // exactly.
        QImage face(400, 250, QImage::Format_RGB888);
        face.fill(Qt::black);
        const QString pdf = m_dir->filePath("card.pdf");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        QVERIFY(cardface::print(printer, face));
        const QString png = m_dir->filePath("card");
        // At 72 dots per inch a pixel is a point.
        QCOMPARE(QProcess::execute("pdftoppm", {"-r", "72", "-png", "-singlefile", pdf, png}), 0);
        const QImage page(png + ".png");
        // Starts empty and grows by each dark pixel, ending as the smallest rectangle around them
        // all.
        QRect dark;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (qGray(page.pixel(x, y)) < 128)
                    dark |= QRect(x, y, 1, 1);
        // The printable area in points, with its offset from the page corner, so it compares
        // directly with the 72 dots per inch picture.
        const QRectF area = printer.pageLayout().paintRectPoints();
        const QRectF expected = cardface::printPlacement(area, face.size());
        QVERIFY2(std::abs(dark.left() - expected.left()) <= 2 && std::abs(dark.top() - expected.top()) <= 2
                     && std::abs(dark.width() - expected.width()) <= 2
                     && std::abs(dark.height() - expected.height()) <= 2,
                 qPrintable(QStringLiteral("printed at %1,%2 %3x%4")
                                .arg(dark.left())
                                .arg(dark.top())
                                .arg(dark.width())
                                .arg(dark.height())));
    }

    // The window as the operator sees it, for a look (written when KELVO_RENDER_DIR is set).
    void screenshot()
    {
        child<QPushButton>("btnMakeBarcode")->click();
        child<QPushButton>("btnMms")->click();
        if (qEnvironmentVariableIsSet("KELVO_RENDER_DIR"))
            form().grab().save(qEnvironmentVariable("KELVO_RENDER_DIR") + "/custno-barcode.png");
        // Checked whether or not a picture is written, so the test has a result without the
        // variable.
        QVERIFY(outputsEnabled());
    }
};

QTEST_MAIN(TestCustNoBarcode)
#include "tst_custnobarcode.moc"
