/*
 * Tests how TFormSize keeps a window's placement. The first test feeds stored rectangles to
 * placedRect() and needs no window; the second closes one window, so that its geometry reaches the
 * settings file, and shows another with the same object name, which takes up the stored size.
 */
#include "AppError.h"
#include "IniFile.h"
#include "TFormSize.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

using core::AppError;
using core::IniFile;

// Window placement kept in a settings file.
class TestFormSize : public QObject
{
    Q_OBJECT

private slots:
    void placedIntoTheDesktop_data()
    {
        QTest::addColumn<QRect>("stored");
        QTest::addColumn<bool>("maximized");
        QTest::addColumn<QRect>("placed");
        const QRect desktop(0, 0, 1280, 1024);
        QTest::newRow("inside") << QRect(100, 100, 400, 300) << false << QRect(100, 100, 400, 300);
        // The width is kept and the left edge moves: 1280 - 400 = 880.
        QTest::newRow("beyond the right edge") << QRect(1100, 50, 400, 300) << false << QRect(880, 50, 400, 300);
        QTest::newRow("wider than the desktop: starts at its left, cut at its right")
            << QRect(300, 0, 1500, 300) << false << QRect(0, 0, 1500, 300);
        QTest::newRow("above the top") << QRect(10, -50, 400, 300) << false << QRect(10, 0, 400, 300);
        // The stored rectangle starts at x 1400, inside the second monitor, so the window gets the
        // whole of that monitor.
        QTest::newRow("maximised on the second monitor")
            << QRect(1400, 100, 400, 300) << true << QRect(1280, 0, 1920, 1080);
    }
    void placedIntoTheDesktop()
    {
        QFETCH(QRect, stored);
        QFETCH(bool, maximized);
        QFETCH(QRect, placed);
        const QList<QRect> monitors = {QRect(0, 0, 1280, 1024), QRect(1280, 0, 1920, 1080)};
        QCOMPARE(TFormSize::placedRect(stored, maximized, QRect(0, 0, 1280, 1024), monitors), placed);
    }

    void savedOnCloseRestoredOnShow()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("FORM.INI");
        {
            QWidget window;
            window.setObjectName("FrmFindZipcode");
            auto *size = new TFormSize(&window);
            size->SaveName = file;
            window.setGeometry(40, 50, 300, 200);
            window.show();
            // Changed after showing: the size at closing is the one that must be stored.
            window.setGeometry(60, 70, 320, 210);
            window.close();
        }
        const IniFile ini(file);
        // Right minus Left is the full width, so Right lies one past the last column, unlike
        // QRect::right().
        QCOMPARE(ini.readInteger("FrmFindZipcode", "Right", 0) - ini.readInteger("FrmFindZipcode", "Left", 0), 320);
        QWidget again;
        again.setObjectName("FrmFindZipcode");
        auto *size = new TFormSize(&again);
        size->SaveName = file;
        again.show();
        QCOMPARE(again.size(), QSize(320, 210));
        // A window takes one TFormSize and a child widget none: both constructions throw.
        QVERIFY_THROWS_EXCEPTION(AppError, new TFormSize(&again));
        QWidget child(&again);
        QVERIFY_THROWS_EXCEPTION(AppError, new TFormSize(&child));
    }
};

QTEST_MAIN(TestFormSize)
#include "tst_formsize.moc"
