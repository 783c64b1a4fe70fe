/*
 * Drives the photo capture window the way an operator does: a picture file is chosen in the
 * dialog, the frame is moved or zoomed with the mouse, and the result is saved or printed. Helpers
 * find the widgets by object name and answer the modal dialogs through hooks. Each test gets its
 * own temporary folder and a window that is built on first use, so settings can be written before
 * it opens. Results are compared pixel by pixel where possible, while the printed card is read
 * back from its PDF with pdftotext and pdftoppm.
 */
#include "AppTitle.h"
#include "BarcodeReader.h"
#include "DialogHook.h"
#include "ImageCropView.h"
#include "IniFile.h"
#include "MessageBox.h"
#include "RunRecords.h"
#include "Sql.h"
#include "TDm.h"
#include "TFrmCapture.h"
#include "TFrmMain.h"
#include "TestFiles.h"
#include "TestFolder.h"

#include <QFileDialog>
#include <QLabel>
#include <QMediaDevices>
#include <QMenu>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using core::AppPaths;
using core::appTitle;
using core::IniFile;
using core::logInInfo;

namespace {

// A picture whose every pixel tells where it lies, so a copied part can be checked exactly.
QImage landmarkPicture(const QSize &size)
{
    QImage picture(size, QImage::Format_RGB32);
    // Red and green carry x and y modulo 256, blue the multiples of 256. Pixel (300, 260) becomes
    // red 44, green 4, blue 16 + 1 = 17. Colours stay unique up to 4096 pixels a side.
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            picture.setPixel(x, y, qRgb(x % 256, y % 256, (x / 256) * 16 + (y / 256)));
    return picture;
}

QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    // waitForFinished() also returns false when the program could not be started. The text
    // returned then matches none of the patterns searched for, and QVERIFY2 prints it as the
    // reason.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("(%1 failed: %2)").arg(program, QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// The photo capture without a camera: picture files, the frame, zoom, the member card.
class TestCapture : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<AppPaths> m_paths;
    // Built by form() on first use, not in init(), so that a test can prepare the ini file
    // beforehand.
    std::unique_ptr<TFrmCapture> m_form;

    TFrmCapture &form()
    {
        if (!m_form) {
            m_form = std::make_unique<TFrmCapture>(*m_paths);
            m_form->show();
            // Mouse positions are worked out from the view's layout, so the window has to be on
            // screen before a test uses it.
            if (!QTest::qWaitForWindowExposed(m_form.get()))
                qFatal("the capture window did not show");
        }
        return *m_form;
    }
    ImageCropView *view() { return form().findChild<ImageCropView *>("ImgView"); }
    QPushButton *button(const char *name) { return form().findChild<QPushButton *>(QLatin1String(name)); }

    QString pictureFile(const QImage &picture, const QString &name = QStringLiteral("face.png"))
    {
        // The default name ends in .png, a lossless format; the exact pixel comparisons rely on
        // that. A second picture under the same name replaces the first.
        const QString file = m_dir->filePath(name);
        if (!picture.save(file))
            qFatal("cannot write %s", qPrintable(file));
        return file;
    }

    // "사진읽기" with the file chosen in its dialog.
    void open(const QString &file)
    {
        // The hook must be in place before the click, because the dialog has to be answered before
        // click() returns; fired() then proves that it appeared.
        DialogHook<QFileDialog> chooser([file](QFileDialog *dialog) {
            dialog->selectFile(file);
            static_cast<QDialog *>(dialog)->accept(); // QFileDialog hides its accept()
        });
        button("btnOpenImage")->click();
        QVERIFY(chooser.fired());
    }

    // Lets the tests name positions in picture pixels, whatever scale the view has chosen.
    QPoint onView(const QPointF &picturePoint) { return view()->pictureToView(picturePoint).toPoint(); }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_paths = std::make_unique<AppPaths>(m_dir->path());
    }

    void cleanup()
    {
        // The window was built from *m_paths, so it goes first; the folder goes last, when nothing
        // uses its files any more.
        m_form.reset();
        m_paths.reset();
        m_dir.reset();
    }

    // The untouched frame gives 147 x 186 pixels of the picture; the main window stores them as its
    // 240 x 300 JPEG photo.
    void untouchedFrameIsSavedAndStoredAsThePhoto()
    {
        const QImage picture = landmarkPicture({640, 480});
        open(pictureFile(picture));
        QCOMPARE(form().findChild<QTabWidget *>("PageControl")->currentWidget()->objectName(),
                 QStringLiteral("TabSnapShot"));
        QVERIFY(button("btnSave")->isEnabled());
        QVERIFY(button("btnPrint")->isEnabled());
        button("btnSave")->click();
        QCOMPARE(form().result(), int(QDialog::Accepted));
        QCOMPARE(form().ABitmap.size(), QSize(147, 186));
        // The frame starts centred: (640 - 147) / 2 = 246.5, rounded to 247, and (480 - 186) / 2 =
        // 147. The saved part is an unscaled copy.
        QCOMPARE(form().ABitmap, picture.copy(247, 147, 147, 186));

        StartedDataModule db;
        sql::exec(db.dm().Database(),
                  "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, GROUPNAME, CUSTNAME) VALUES (1, '실버', '가')");
        // The row was inserted directly by SQL, so the data module has to read its tables again
        // before the main window uses them.
        db.dm().reopenCustomerAndLedger();
        logInInfo().FLevel = 1;
        TFrmMain main(db.dm(), db.folder.paths());
        QVERIFY(main.SaveCustomerPhoto(1, form().ABitmap));
        QImage stored;
        QVERIFY(stored.loadFromData(
            sql::scalar(db.dm().Database(), "SELECT IMAGE FROM TB_IMAGES WHERE IMGCUSTID = 1").toByteArray(), "JPEG"));
        // Only the size can be compared, because scaling from 147 x 186 and JPEG compression both
        // change the pixels.
        QCOMPARE(stored.size(), QSize(240, 300));
    }

    // A picture smaller than the frame: the frame is the picture, nothing beyond it is read.
    void smallPicture()
    {
        // Smaller than the 147 x 186 frame in both directions, so the result must equal the whole
        // picture.
        const QImage picture = landmarkPicture({100, 120});
        open(pictureFile(picture));
        button("btnSave")->click();
        QCOMPARE(form().ABitmap, picture);
    }

    // A file that is no picture: the platform's message, an empty view, no frame and no "저장", even
    // after a good picture was shown.
    void unreadableFile()
    {
        // A good picture comes first, so the checks below show that the failed load clears the
        // view, the frame and the buttons instead of leaving the old state.
        open(pictureFile(landmarkPicture({640, 480})));
        const QString file = m_dir->filePath(QStringLiteral("broken.jpg"));
        QVERIFY(writeFileBytes(file, "not a picture"));
        MessageBox::Script boxes;
        open(file);
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown()[0].caption, appTitle());
        // The wording comes from the platform and may differ between systems, so the text only has
        // to be non-empty.
        QVERIFY(!boxes.shown()[0].text.isEmpty());
        QVERIFY(view()->picture().isNull());
        QVERIFY(!view()->frame());
        QVERIFY(!button("btnSave")->isEnabled());
        QVERIFY(!button("btnPrint")->isEnabled());
        // click() on a disabled button does nothing, so the window must stay open and hand out no
        // picture.
        button("btnSave")->click();
        QVERIFY(form().isVisible());
        QVERIFY(form().ABitmap.isNull());
    }

    // Dragged partly off the picture with the mouse, the frame is set back onto it; a click beside it
    // takes it away.
    void mouseDragsAreClipped()
    {
        open(pictureFile(landmarkPicture({640, 480})));
        QWidget *viewport = view()->viewport();
        // The press lies inside the centred frame and moves it. Shifted by (-400, -300), its
        // corner would go from (247, 147) to (-153, -153); it is set back to (0, 0) with its size
        // kept.
        QTest::mousePress(viewport, Qt::LeftButton, {}, onView({320, 240}));
        QTest::mouseMove(viewport, onView({320 - 400, 240 - 300}));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, onView({320 - 400, 240 - 300}));
        QCOMPARE(view()->frame()->pixelRect(), QRect(0, 0, 147, 186));

        // (147, 93) is the middle of the frame's right edge, so this drag resizes. The edge pulled
        // to 700 stops at the picture's width of 640, and the height stays 186.
        QTest::mousePress(viewport, Qt::LeftButton, {}, onView({147, 93}));
        QTest::mouseMove(viewport, onView({700, 93}));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, onView({700, 93}));
        QCOMPARE(view()->frame()->pixelRect(), QRect(0, 0, 640, 186));

        // The frame now ends at height 186, so a click at 400 lies beside it.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, onView({320, 400}));
        QVERIFY(!view()->frame());
        QVERIFY(!button("btnSave")->isEnabled());
    }

    void wheelZoomStopsAtItsLimits()
    {
        open(pictureFile(landmarkPicture({640, 480})));
        auto wheel = [this](int delta) {
            const QPointF at = QRectF(view()->viewport()->rect()).center();
            // The event is built by hand with an angle delta of 120, one notch of an ordinary
            // wheel, and no pixel delta. It goes to the viewport, which receives the mouse input
            // of a scroll area.
            QWheelEvent event(at, view()->viewport()->mapToGlobal(at), {}, {0, delta}, Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(view()->viewport(), &event);
        };
        // Turning the wheel back raises scale() and turning it forward lowers it. The second loop
        // is longer because it has to cross the whole range from 20 down to 0.2.
        for (int i = 0; i < 40; ++i)
            wheel(-120);
        QCOMPARE(view()->scale(), 20.0);
        for (int i = 0; i < 80; ++i)
            wheel(120);
        QCOMPARE(view()->scale(), 0.2);
    }

    // Without a camera everything but "촬영" works; the remembered camera is kept as it was.
    void withoutCamera()
    {
        // Has to be written before the first call of form(), which builds the window.
        IniFile(m_paths->iniFileName()).writeInteger("CAMERA", "index", 5);
        // The machine running the test may have cameras, so the menu is compared with their real
        // number and the page for a missing camera is checked only when there are none.
        const int cameras = int(QMediaDevices::videoInputs().size());
        QCOMPARE(form().findChild<QMenu *>("Devices")->actions().size(), cameras);
        QCOMPARE(form().findChild<QMenu *>("Devices")->title(), QStringLiteral("카메라 선택"));
        QVERIFY(!button("btnSnapShot")->isEnabled());
        QCOMPARE(form().size(), QSize(664, 610));
        QCOMPARE(form().windowTitle(), QStringLiteral("사진 촬영 하기"));
        if (cameras == 0) {
            // The live page says so instead of staying black, and offers the picture file.
            form().show();
            QVERIFY(!form().findChild<QWidget *>("VideoWindow")->isVisible());
            QVERIFY(form().findChild<QWidget *>("pnNoCamera")->isVisible());
            QCOMPARE(form().findChild<QLabel *>("lblNoCamera")->text(),
                     QStringLiteral("연결된 카메라가 없습니다.\n사진 파일을 불러와 쓸 수 있습니다."));
            DialogHook<QFileDialog> file([](QFileDialog *dialog) { dialog->reject(); });
            button("btnNoCameraImage")->click();
            QVERIFY(file.fired());
            if (qEnvironmentVariableIsSet("KELVO_RENDER_DIR"))
                form().grab().save(qEnvironmentVariable("KELVO_RENDER_DIR") + "/capture-no-camera.png");
        }
        button("btnClose")->click();
        QCOMPARE(form().result(), int(QDialog::Rejected));
        // The default of -2 differs from 5, so a deleted entry would be noticed as well as a
        // changed one.
        QCOMPARE(IniFile(m_paths->iniFileName()).readInteger("CAMERA", "index", -2), 5);
    }

    // The card: name and Code 39 barcode where they belong; no barcode without a card number.
    void memberCard_data()
    {
        QTest::addColumn<QString>("cardNo");
        QTest::addColumn<QStringList>("barcodes");
        QTest::newRow("card number") << "12345678" << QStringList {"CODE-39:12345678"};
        QTest::newRow("four characters") << "A123" << QStringList {"CODE-39:A123"};
        QTest::newRow("no card number") << "" << QStringList {};
    }

    void memberCard()
    {
        QFETCH(QString, cardNo);
        QFETCH(QStringList, barcodes);
        open(pictureFile(landmarkPicture({640, 480})));
        form().CustomerName = QStringLiteral("홍길동");
        form().CardBarcode = cardNo;
        const QString pdf = m_dir->filePath(QStringLiteral("card.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        // Prints straight into the PDF, without the preview that the button opens.
        form().printMemberCard(printer);

        // With -bbox, pdftotext lists the page size and the box of each word in points; the last
        // "-" sends this to standard output.
        const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
        const QRegularExpression page(QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\""));
        const auto size = page.match(text);
        QVERIFY2(size.hasMatch(), qPrintable(text));
        // 54 x 85.6 mm in points.
        QVERIFY(std::abs(size.captured(1).toDouble() - 54 / 25.4 * 72) < 1);
        QVERIFY(std::abs(size.captured(2).toDouble() - 85.6 / 25.4 * 72) < 1);
        // The name must come out as one word; its left, top and right edges are captured.
        const QRegularExpression name(
            QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\"[^>]*>홍길동</word>"));
        const auto word = name.match(text);
        QVERIFY2(word.hasMatch(), qPrintable(text));
        const double centre = (word.captured(1).toDouble() + word.captured(3).toDouble()) / 2;
        // 27 mm is half the card's width of 54 mm, about 76.5 points.
        QVERIFY(std::abs(centre - 27 / 25.4 * 72) < 2); // centred across the card
        // The top of the name is expected near 55.4 mm, about 157 points, with a wider tolerance
        // of 6 points.
        QVERIFY(std::abs(word.captured(2).toDouble() - 55.4 / 25.4 * 72) < 6);

        const QString png = m_dir->filePath(QStringLiteral("card"));
        // At 600 dpi the 54 mm card is about 1276 pixels wide, which keeps the narrow bars
        // readable. With -singlefile no page number is added, so the file is card.png.
        run(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("600"), QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf,
             png});
        // The whole card is searched, so the row without a card number also shows that nothing
        // else on it reads as a barcode.
        QCOMPARE(readBarcodes(QImage(png + QStringLiteral(".png"))), barcodes);
    }

    void printShowsThePreview()
    {
        open(pictureFile(landmarkPicture({640, 480})));
        // Rejecting the preview must end only the preview; the capture window stays open behind
        // it.
        DialogHook<QPrintPreviewDialog> preview([](QPrintPreviewDialog *dialog) { dialog->reject(); });
        button("btnPrint")->click();
        QVERIFY(preview.fired());
        QVERIFY(form().isVisible());
    }

    // The window as the operator sees it, for a look (written when KELVO_RENDER_DIR is set).
    void screenshot()
    {
        QImage face(480, 600, QImage::Format_RGB32);
        face.fill(QColor(0xe8, 0xc8, 0xa8));
        QPainter painter(&face);
        painter.setBrush(QColor(0x60, 0x40, 0x30));
        painter.drawEllipse(QRect(140, 120, 200, 260));
        // The painter must be finished before the picture it draws on is saved.
        painter.end();
        open(pictureFile(face));
        QVERIFY(view()->frame());
        if (qEnvironmentVariableIsSet("KELVO_RENDER_DIR"))
            form().grab().save(qEnvironmentVariable("KELVO_RENDER_DIR") + "/capture.png");
    }
};

QTEST_MAIN(TestCapture)
#include "tst_capture.moc"
