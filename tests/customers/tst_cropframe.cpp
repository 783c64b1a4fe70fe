/*
 * Checks the frame arithmetic and the zoom steps on plain values, without a window. A frame is
 * built from a picture size and a centre, then moved or resized from a start rectangle by a drag
 * distance, and must end on the picture. The pixel rectangle is what finally gets cut out.
 */
#include "CropFrame.h"

#include <QTest>

class TestCropFrame : public QObject
{
    Q_OBJECT

private slots:
    // The untouched default frame gives 147 x 186 pixels wherever its centre falls, whole or half.
    void defaultFrame_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QPointF>("centre");
        QTest::addColumn<QRect>("pixels");
        QTest::newRow("camera frame") << QSize(640, 480) << QPointF(320, 240) << QRect(247, 147, 147, 186);
        // Half centres count as rounded up: 321 - 73 = 248 and 241 - 93 = 148.
        QTest::newRow("odd picture") << QSize(641, 481) << QPointF(320.5, 240.5) << QRect(248, 148, 147, 186);
        // A picture smaller than the frame: the frame is the whole picture, never beyond it.
        QTest::newRow("small picture") << QSize(100, 120) << QPointF(50, 60) << QRect(0, 0, 100, 120);
        // Each direction is limited by itself: the width shrinks to 100 while the height stays
        // 186, starting at 200 - 93 = 107.
        QTest::newRow("narrow picture") << QSize(100, 400) << QPointF(50, 200) << QRect(0, 107, 100, 186);
        // Centred near a corner: moved onto the picture with its size kept.
        QTest::newRow("near the corner") << QSize(640, 480) << QPointF(10, 470) << QRect(0, 294, 147, 186);
    }

    void defaultFrame()
    {
        QFETCH(QSize, picture);
        QFETCH(QPointF, centre);
        QFETCH(QRect, pixels);
        QCOMPARE(CropFrame(picture, centre).pixelRect(), pixels);
    }

    void draggedFrameStaysOnThePicture_data()
    {
        QTest::addColumn<int>("edges"); // 0: the whole frame
        QTest::addColumn<QPointF>("delta");
        QTest::addColumn<QRectF>("rect");
        const QRectF start(247, 147, 147, 186);
        QTest::newRow("moved inside") << 0 << QPointF(-40, 30) << start.translated(-40, 30);
        QTest::newRow("moved out left and up") << 0 << QPointF(-400, -400) << QRectF(0, 0, 147, 186);
        // The furthest corner that keeps the size is 640 - 147 = 493 and 480 - 186 = 294.
        QTest::newRow("moved out right and down") << 0 << QPointF(900, 900) << QRectF(493, 294, 147, 186);
        // The opposite edge stays put at 247 + 147 = 394, so the frame widens up to the picture's
        // border.
        QTest::newRow("left edge out") << int(CropFrame::Left) << QPointF(-300, 0) << QRectF(0, 147, 394, 186);
        QTest::newRow("bottom right corner out")
            << int(CropFrame::Right | CropFrame::Bottom) << QPointF(500, 500) << QRectF(247, 147, 393, 333);
        // The bottom edge lies at 333; the top stops at 332, leaving one pixel instead of turning
        // the frame over.
        QTest::newRow("top edge past the bottom") << int(CropFrame::Top) << QPointF(0, 400) << QRectF(247, 332, 147, 1);
    }

    void draggedFrameStaysOnThePicture()
    {
        QFETCH(int, edges);
        QFETCH(QPointF, delta);
        QFETCH(QRectF, rect);
        CropFrame frame(QSize(640, 480), QPointF(320, 240));
        const QRectF start = frame.rect();
        // Both calls take the rectangle from the start of the drag and the whole distance since
        // then.
        if (edges == 0)
            frame.move(start, delta);
        else
            frame.resize(start, CropFrame::Edges(edges), delta);
        QCOMPARE(frame.rect(), rect);
        QVERIFY(QRect(0, 0, 640, 480).contains(frame.pixelRect()));
    }

    void zoomStopsAtItsLimits()
    {
        double scale = 1.0;
        // At a factor of 1.1, which the single steps below show, 1.0 passes 20 on step 32 and 20
        // falls below 0.2 after 49.
        for (int i = 0; i < 40; ++i)
            scale = zoom::in(scale);
        QCOMPARE(scale, 20.0);
        QCOMPARE(zoom::in(10.0), 11.0);
        for (int i = 0; i < 80; ++i)
            scale = zoom::out(scale);
        QCOMPARE(scale, 0.2);
        QCOMPARE(zoom::out(1.1), 1.0);
    }
};

QTEST_MAIN(TestCropFrame)
#include "tst_cropframe.moc"
