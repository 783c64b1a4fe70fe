/*
 * Checks when the notice window is due, that it opens the seller's page, and what it leaves in the
 * preferences. The page opener and the internet probe are replaced in init, so no browser or
 * connection is involved and the opened addresses gather in m_opened. Each row has its own folder
 * and ini file: tests write keys first, show or close the window, then read the file again through
 * ini().
 */
#include "AppPaths.h"
#include "Connectivity.h"
#include "IniFile.h"
#include "NoticeDecision.h"
#include "RunRecords.h"
#include "TFrmBlog.h"
#include "WebPages.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using core::AppPaths;
using core::IniFile;
using core::salerInfo;
using messaging::setInternetProbe;
using messaging::setWebPageOpener;

class TestNotice : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<AppPaths> m_paths;
    // In order of opening, so a test can compare the whole sequence and not just the last page.
    QList<QUrl> m_opened;

    // A new reader for each call, so a check after closing looks at what was stored and not at an
    // object made earlier.
    IniFile ini() const { return IniFile(m_paths->iniFileName()); }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_paths = std::make_unique<AppPaths>(m_dir->path());
        m_opened.clear();
        // Returning true tells the caller that the page was opened. The function holds this test
        // object, so cleanup has to take it out again.
        setWebPageOpener([this](const QUrl &url) {
            m_opened << url;
            return true;
        });
        setInternetProbe([] { return true; });
        salerInfo().FBlogHome = QStringLiteral("https://blog.kelvo.test/shop");
    }

    void cleanup()
    {
        setWebPageOpener({});
        setInternetProbe({});
        m_paths.reset();
        m_dir.reset();
    }

    void due_data()
    {
        QTest::addColumn<QString>("show"); // empty: no key
        // -1 is used up as the mark for no key, so a day in the future is given as -10, which
        // becomes 2024-03-11.
        QTest::addColumn<int>("daysAgo"); // -1: no key
        QTest::addColumn<bool>("due");
        QTest::newRow("never closed") << QString() << -1 << true;
        QTest::newRow("box unticked") << "0" << 30 << true;
        // Without the tick the day does not count: the notice is due again even on the day it was
        // closed.
        QTest::newRow("unticked, closed today") << "0" << 0 << true;
        QTest::newRow("ticked six days ago") << "1" << 6 << false;
        // The first day it is due again: 2024-02-23 seen from 2024-03-01, while 2024-02-24 is
        // still too recent.
        QTest::newRow("ticked seven days ago") << "1" << 7 << true;
        // With the tick but no day to count from, it stays hidden.
        QTest::newRow("ticked, no day kept") << "1" << -1 << false;
        QTest::newRow("ticked, day in the future") << "1" << -10 << false;
    }

    void due()
    {
        QFETCH(QString, show);
        QFETCH(int, daysAgo);
        QFETCH(bool, due);
        // A fixed day keeps the rows independent of the clock; counting back from it crosses the
        // leap day of 2024.
        const QDate today(2024, 3, 1);
        {
            // The inner block closes the file, so its text is on disk before ini() reads it.
            QFile file(m_paths->iniFileName());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("[BLOG]\n");
            if (!show.isEmpty())
                file.write("SHOW=" + show.toLatin1() + "\n");
            if (daysAgo != -1)
                file.write("LASTSHOW=" + today.addDays(-daysAgo).toString(Qt::ISODate).toLatin1() + "\n");
        }
        QCOMPARE(messaging::notice::due(ini(), today), due);
    }

    void offlineTheWindowIsNotShown()
    {
        setInternetProbe([] { return false; });
        QWidget owner;
        QVERIFY(!showNoticeWindow(*m_paths, &owner));
        // Neither a hidden window under the owner nor an opened page may be left behind.
        QVERIFY(owner.findChildren<TFrmBlog *>().isEmpty());
        QVERIFY(m_opened.isEmpty());
    }

    void shownItOpensTheSellersPage()
    {
        IniFile settings = ini();
        settings.writeBool(QStringLiteral("BLOG"), QStringLiteral("SHOW"), true);
        QWidget owner;
        // The pointer turns null when the window is deleted, which is how the last check sees that
        // it is gone.
        QPointer<TFrmBlog> window = showNoticeWindow(*m_paths, &owner);
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QVERIFY(!window->isModal());
        QCOMPARE(window->windowTitle(), QStringLiteral("켈보 고객관리  공식 블로그"));
        QCOMPARE(window->findChild<QLineEdit *>(QStringLiteral("edtUrl"))->text(), salerInfo().FBlogHome);
        QVERIFY(window->findChild<QCheckBox *>(QStringLiteral("cbBlogShow"))->isChecked());
        QCOMPARE(m_opened, QList<QUrl> {QUrl(salerInfo().FBlogHome)});

        auto *edtUrl = window->findChild<QLineEdit *>(QStringLiteral("edtUrl"));
        edtUrl->setText(QStringLiteral("https://www.kelvo.test/notice"));
        // Return opens the typed address, and the home button then goes back to the seller's page,
        // which makes three openings with the one at the start.
        QTest::keyClick(edtUrl, Qt::Key_Return);
        window->findChild<QPushButton *>(QStringLiteral("btnHome"))->click();
        QCOMPARE(m_opened,
                 (QList<QUrl> {QUrl(salerInfo().FBlogHome), QUrl(QStringLiteral("https://www.kelvo.test/notice")),
                               QUrl(salerInfo().FBlogHome)}));
        window->close();
        // The window is not deleted within close() but later from the event loop, hence the retry.
        QTRY_VERIFY(!window); // frees itself
    }

    // The window keeps its placement in the preferences under "FrmBlog", whether the operator closes it
    // or it goes with the main window.
    void keepsItsPlacement_data()
    {
        QTest::addColumn<bool>("closed");
        QTest::newRow("closed") << true;
        QTest::newRow("freed with its owner") << false;
    }
    void keepsItsPlacement()
    {
        QFETCH(bool, closed);
        IniFile settings = ini();
        const QString section = QStringLiteral("FrmBlog");
        // Right and Bottom are edges, not sizes: 440 - 40 gives the width 400 and 350 - 50 the
        // height 300.
        for (const auto &[key, value] : {std::pair {"Left", 40}, {"Top", 50}, {"Right", 440}, {"Bottom", 350}})
            settings.writeInteger(section, QLatin1String(key), value);
        auto owner = std::make_unique<QWidget>();
        QPointer<TFrmBlog> window = showNoticeWindow(*m_paths, owner.get());
        QVERIFY(window);
        QCOMPARE(window->geometry(), QRect(40, 50, 400, 300));
        window->setGeometry(60, 70, 360, 240);
        if (closed) {
            window->close();
            QTRY_VERIFY(!window);
        } else {
            // Here the window goes with its owner and nobody calls close(), so the placement must
            // be saved on this way out as well.
            owner.reset();
        }
        QStringList kept;
        for (const char *key : {"Left", "Top", "Right", "Bottom", "Maximized"})
            kept << ini().readString(section, QLatin1String(key));
        // Again edges: 60 + 360 = 420 and 70 + 240 = 310.
        QCOMPARE(kept, (QStringList {"60", "70", "420", "310", "0"}));
    }

    void closingRemembersTheBoxAndTheDay_data()
    {
        QTest::addColumn<bool>("ticked");
        QTest::newRow("ticked: not again this week") << true;
        QTest::newRow("unticked: again at the next start") << false;
    }

    void closingRemembersTheBoxAndTheDay()
    {
        QFETCH(bool, ticked);
        TFrmBlog *window = showNoticeWindow(*m_paths, nullptr);
        QVERIFY(window);
        window->findChild<QCheckBox *>(QStringLiteral("cbBlogShow"))->setChecked(ticked);
        // The pointer is not used after this, since a closed window frees itself.
        window->close();
        QCOMPARE(ini().readString(QStringLiteral("BLOG"), QStringLiteral("SHOW")), ticked ? "1" : "0");
        QCOMPARE(ini().readString(QStringLiteral("BLOG"), QStringLiteral("LASTSHOW")),
                 QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        // On the same day only the unticked box makes it due again; seven days later both rows do.
        QCOMPARE(messaging::notice::due(ini(), QDate::currentDate()), !ticked);
        QCOMPARE(messaging::notice::due(ini(), QDate::currentDate().addDays(7)), true);
    }
};

QTEST_MAIN(TestNotice)
#include "tst_notice.moc"
