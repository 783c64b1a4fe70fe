/*
 * Drives the zip code lookup window through its own widgets, against a local server that plays the
 * postal service. The server and its request log last for the whole run, while the data module,
 * the window and the stored service settings are set up afresh for each test. The window appears
 * at the first call of form(), so a test can prepare the database before it opens. A test then
 * calls search(), waits with answered() and reads the grid, the labels, the recorded message boxes
 * or the server's log. The order in cleanup() matters, as the window works on the data module's
 * database.
 */
#include "IniFile.h"
#include "InstallSettings.h"
#include "MessageBox.h"
#include "PostalTestServer.h"
#include "Sql.h"
#include "TDm.h"
#include "TFrmFindZipcode.h"
#include "TestFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using core::IniFile;
using core::InstallSettings;
using core::installSettings;
using core::setInstallSettings;
using namespace std::chrono_literals;

// The zip code lookup against a local stand-in of the postal service.
class TestFindZipcode : public QObject
{
    Q_OBJECT

    std::unique_ptr<PostalTestServer> m_server;
    // Declared before the window, so that even default destruction, which runs in reverse order,
    // takes the window down first.
    std::unique_ptr<StartedDataModule> m_db;
    std::unique_ptr<TFrmFindZipcode> m_form;
    QString m_savedCurrent;

    TDm &dm() { return m_db->dm(); }

    // Creates the window on first use and shows it. After m_form.reset() the next call builds a
    // new one, which layoutsAndPlacementAreKept() uses to reopen the lookup.
    TFrmFindZipcode &form()
    {
        if (!m_form) {
            m_form = std::make_unique<TFrmFindZipcode>(dm().Database(), m_db->folder.paths());
            m_form->show();
            // qFatal, because QVERIFY leaves the function with a plain return and cannot be used
            // where a value is returned.
            if (!QTest::qWaitForWindowExposed(m_form.get()))
                qFatal("the lookup did not show");
        }
        return *m_form;
    }

    // Finds a widget by type and object name and ends the run when there is none, so callers may
    // chain on the result without a null check. It goes through form() and therefore opens the
    // window if needed.
    template <typename T>
    T *child(const char *name)
    {
        T *w = form().findChild<T *>(QLatin1String(name));
        if (!w)
            qFatal("no %s", name);
        return w;
    }

    // Looked up anew at each call, as is its model in rows(): after a change of tab the same calls
    // tell about the page now shown.
    QTableView *grid() { return child<QTableView>("DBGrid"); }
    int rows() { return grid()->model()->rowCount(); }
    QString text(const char *label) { return child<QLabel>(label)->text(); }

    // Enters the text (as an input method does) and presses Enter, as the operator searches.
    void search(const QString &text)
    {
        // Selecting everything first makes insert() replace the previous search word; with an
        // empty text it just clears the field.
        auto *edit = child<QLineEdit>("edtFindText");
        edit->selectAll();
        edit->insert(text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // Runs the event loop for up to 5 seconds until no request is pending. True says nothing about
    // success: a refused search, or one that sent no request, counts as answered too.
    bool answered()
    {
        return QTest::qWaitFor([this] { return !form().postalClient().isBusy(); }, 5000);
    }

    // Changes two fields of a copy and writes the whole back, so the other settings keep their
    // values. An open window uses the new values from its next request on.
    void setPostalService(const QString &host, const QString &key)
    {
        InstallSettings settings = installSettings();
        settings.postalServiceHost = host;
        settings.postalServiceKey = key;
        setInstallSettings(settings);
    }

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<PostalTestServer>();
        m_savedCurrent = QDir::currentPath();
    }

    // Setting the service here also undoes what the previous test may have stored, such as a wrong
    // key or no host.
    void init()
    {
        m_db = std::make_unique<StartedDataModule>();
        // The window placement file lies in the current folder.
        QDir::setCurrent(m_db->folder.paths().programDir());
        setPostalService(m_server->host(), QLatin1String(PostalTestServer::kServiceKey));
    }

    void cleanup()
    {
        // The window goes before the data module whose database it was given, and the process
        // leaves the program folder before the object that owns that folder is destroyed.
        m_form.reset();
        QDir::setCurrent(m_savedCurrent);
        m_db.reset();
    }

    // Three pages of 50: each "다음 >" adds the next 50, and it is disabled on the last page. The search
    // word goes out in lower-case percent-encoding with the installation's service key.
    void threePages()
    {
        // The log still holds the requests of earlier tests, so the ones sent here start at this
        // index.
        const int before = int(m_server->requests().size());
        search(QStringLiteral("세종대로"));
        QVERIFY(answered());
        QCOMPARE(rows(), 50);
        QCOMPARE(text("dspCount"), QStringLiteral("검색 : 150 건"));
        QCOMPARE(text("dspPage"), QStringLiteral("1 / 3 페이지"));
        QVERIFY(child<QPushButton>("btnAddFJuso")->isEnabled());
        // Page 2 brings 100 rows and page 3 brings 150. The button is checked at the start of each
        // round, that is on pages 1 and 2, and must be disabled once page 3 is in.
        for (int page = 2; page <= 3; ++page) {
            QVERIFY(child<QPushButton>("btnNext")->isEnabled());
            child<QPushButton>("btnNext")->click();
            QVERIFY(answered());
            QCOMPARE(rows(), 50 * page);
            QCOMPARE(text("dspPage"), QStringLiteral("%1 / 3 페이지").arg(page));
        }
        QVERIFY(!child<QPushButton>("btnNext")->isEnabled());
        // Row 149 is the last of the 150; the row at index n carries building number n + 1, which
        // shows that pages are appended in order.
        QCOMPARE(grid()->model()->index(149, 1).data().toString(),
                 QStringLiteral("서울특별시 중구 세종대로 150 (태평로1가)"));
        const QStringList sent = m_server->requests().mid(before);
        QCOMPARE(sent.size(), 3);
        // arg() replaces just the lowest-numbered marker, here %1 for the page, so percent codes
        // that look like markers, such as %2B, %3D or %84, stay as they are.
        for (int page = 1; page <= 3; ++page)
            QCOMPARE(sent[page - 1],
                     QStringLiteral(
                         "/postal/retrieveNewAdressAreaCdSearchAllService/retrieveNewAdressAreaCdSearchAllService/"
                         "getNewAddressListAreaCdSearchAll?ServiceKey=TEST%2BKEY%3D%3D&countPerPage=50"
                         "&currentPage=%1&srchwrd=%ec%84%b8%ec%a2%85%eb%8c%80%eb%a1%9c")
                         .arg(page));
    }

    // "N": the service's message in the log panel, no box, nothing more to page through.
    void serviceRefusal()
    {
        MessageBox::Script boxes;
        search(QStringLiteral("세종대로 110"));
        QVERIFY(answered());
        // The space in the search word is sent as "+", unlike the plus sign inside the key, which
        // has to be %2B.
        QVERIFY(m_server->requests().last().endsWith("&srchwrd=%ec%84%b8%ec%a2%85%eb%8c%80%eb%a1%9c+110"));
        QVERIFY(child<QWidget>("pnLog")->isVisible());
        QCOMPARE(child<QPlainTextEdit>("ErrLog")->toPlainText(), QStringLiteral("검색결과가 없습니다."));
        QCOMPARE(rows(), 0);
        QVERIFY(!child<QPushButton>("btnNext")->isEnabled());
        QVERIFY(boxes.shown().isEmpty());

        // The key changes while the window is open, and the next search must already fail with it.
        // The exact comparison below also shows that the new message replaces the old one in the
        // log panel.
        setPostalService(m_server->host(), QStringLiteral("WRONG"));
        search(QStringLiteral("세종대로"));
        QVERIFY(answered());
        QCOMPARE(child<QPlainTextEdit>("ErrLog")->toPlainText(),
                 QStringLiteral("SERVICE KEY IS NOT REGISTERED ERROR."));
    }

    // The request runs while the window goes on; a service that does not answer in time, or cannot be
    // reached, is reported in a box, and the rows already loaded stay.
    void failuresAreReportedWithoutBlocking_data()
    {
        // An empty host stands for the test server itself, "-" for storing no host at all, and
        // other values are used as the address.
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("message");
        // The test sets a limit of 300 ms, yet the box speaks of 1 second: a limit below a second
        // is not shown as 0.
        QTest::newRow("no answer in time") << "" << QStringLiteral("우편번호 서비스가 1초 안에 응답하지 않았습니다.");
        QTest::newRow("nobody listening")
            << "http://127.0.0.1:9" << QStringLiteral("우편번호 서비스에 연결할 수 없습니다.");
        QTest::newRow("no host set") << "-" << QStringLiteral("우편번호 서비스의 주소가 설정되어 있지 않습니다.");
    }

    void failuresAreReportedWithoutBlocking()
    {
        QFETCH(QString, host);
        QFETCH(QString, message);
        // This first search succeeds, which gives the failing request 50 loaded rows to preserve
        // and an enabled next button to press.
        search(QStringLiteral("세종대로"));
        QVERIFY(answered());
        // Set after the first answer, so the short limit applies to the failing request alone.
        form().postalClient().setTimeLimit(300ms);
        setPostalService(host.isEmpty()    ? m_server->host()
                             : host == "-" ? QString()
                                           : host,
                         QLatin1String(PostalTestServer::kServiceKey));
        MessageBox::Script boxes;
        QElapsedTimer clock;
        clock.start();
        if (host.isEmpty()) {
            // A new search empties the list first; this word is answered after 3 seconds.
            search(QStringLiteral("느림"));
            QVERIFY(form().postalClient().isBusy());
            QVERIFY(!child<QPushButton>("btnFind")->isEnabled());
        } else {
            child<QPushButton>("btnNext")->click();
        }
        // 250 ms is less than the 300 ms limit, so a command that waited for the answer or for the
        // limit would fail here.
        QVERIFY(clock.elapsed() < 250);
        QTRY_COMPARE_WITH_TIMEOUT(boxes.shown().size(), 1, 5000);
        QCOMPARE(boxes.shown()[0].icon, MessageBox::Icon::Error);
        QVERIFY2(boxes.shown()[0].text.startsWith(message), qPrintable(boxes.shown()[0].text));
        // The key sent to the server begins with TEST (see the request in threePages()), so the
        // box must not quote the key.
        QVERIFY(!boxes.shown()[0].text.contains(QStringLiteral("TEST")));
        // The slow search emptied the list before it failed; a failed next page leaves the 50 rows
        // of page 1.
        QCOMPARE(rows(), host.isEmpty() ? 0 : 50);
        QVERIFY(child<QPushButton>("btnFind")->isEnabled());
    }

    // Closing the window drops a running request: no late box, and the window is usable again.
    void closingDropsTheRequest()
    {
        // The limit is 100 ms and the wait below 300 ms, so a request that survived the closing
        // would have run out and shown its box by then.
        form().postalClient().setTimeLimit(100ms);
        MessageBox::Script boxes;
        search(QStringLiteral("느림"));
        QVERIFY(form().postalClient().isBusy());
        form().reject();
        QVERIFY(!form().postalClient().isBusy());
        QVERIFY(child<QPushButton>("btnFind")->isEnabled());
        QTest::qWait(300); // past the time limit
        QVERIFY(boxes.shown().isEmpty());
        QCOMPARE(rows(), 0);
    }

    void emptySearchText()
    {
        MessageBox::Script boxes;
        const int before = int(m_server->requests().size());
        // The box appears while Enter is being handled, so there is nothing to wait for, and the
        // server's log must not grow.
        search(QString());
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown()[0].caption, QStringLiteral("검색어 미입력"));
        QCOMPARE(boxes.shown()[0].text, QStringLiteral("도로명 + 건물번호, 읍면동 +지번를 입력하세요."));
        QCOMPARE(boxes.shown()[0].icon, MessageBox::Icon::Error);
        QCOMPARE(m_server->requests().size(), before);
    }

    // A result goes into the frequent addresses split in two lines (twice: two rows), and Enter picks it.
    void addAndPickAResult()
    {
        search(QStringLiteral("세종대로"));
        QVERIFY(answered());
        // The tenth row, building number 10. Both the add button and Enter work on the current
        // row.
        grid()->setCurrentIndex(grid()->model()->index(9, 0));
        MessageBox::Script boxes;
        child<QPushButton>("btnAddFJuso")->click();
        child<QPushButton>("btnAddFJuso")->click();
        QCOMPARE(boxes.shown().size(), 2);
        QCOMPARE(boxes.shown()[1].caption, QStringLiteral("알림"));
        QCOMPARE(boxes.shown()[1].text, QStringLiteral("등록되었습니다"));
        QCOMPARE(boxes.shown()[1].icon, MessageBox::Icon::Information);
        const auto stored
            = sql::rows(dm().Database(), "SELECT NUM, ZIPCODE, JUSO1, JUSO2 FROM TB_ZIPCODE ORDER BY NUM");
        QCOMPARE(stored.size(), 2);
        // The address is cut in front of the bracket, and the first line keeps the space before
        // it: "세종대로 10 " and "(태평로1가)". Enter below hands out the same two lines.
        for (const QVariantMap &row : stored) {
            QCOMPARE(row["ZIPCODE"].toString(), QStringLiteral("04510"));
            QCOMPARE(row["JUSO1"].toString(), QStringLiteral("서울특별시 중구 세종대로 10 "));
            QCOMPARE(row["JUSO2"].toString(), QStringLiteral("(태평로1가)"));
        }
        QVERIFY(stored[0]["NUM"].toInt() != stored[1]["NUM"].toInt());

        QTest::keyClick(grid(), Qt::Key_Return);
        QCOMPARE(form().result(), int(QDialog::Accepted));
        const auto picked = form().pickedAddress();
        QCOMPARE(picked.zipCode, QStringLiteral("04510"));
        QCOMPARE(picked.line1, QStringLiteral("서울특별시 중구 세종대로 10 "));
        QCOMPARE(picked.line2, QStringLiteral("(태평로1가)"));
    }

    void pickAFrequentAddress()
    {
        sql::exec(
            dm().Database(),
            "INSERT INTO TB_ZIPCODE (NUM, ZIPCODE, JUSO1, JUSO2) VALUES (1, '06236', '서울 강남구 테헤란로 1', '2층')");
        sql::exec(
            dm().Database(),
            "INSERT INTO TB_ZIPCODE (NUM, ZIPCODE, JUSO1, JUSO2) VALUES (2, '48058', '부산 해운대구 센텀로 9', '')");
        // Tab 1 holds the frequent addresses. Adding is disabled there, as these rows already come
        // from that table.
        child<QTabWidget>("PgMenu")->setCurrentIndex(1);
        QCOMPARE(form().currentPage(), 1);
        QVERIFY(!child<QPushButton>("btnAddFJuso")->isEnabled());
        QCOMPARE(rows(), 2);
        QCOMPARE(grid()->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("주소2"));
        QTest::keyClick(grid(), Qt::Key_Escape);
        QCOMPARE(form().result(), int(QDialog::Rejected));

        // The same window is shown again after Escape, so its earlier rejected result must give
        // way to the new one.
        form().show();
        child<QTabWidget>("PgMenu")->setCurrentIndex(1);
        grid()->setCurrentIndex(grid()->model()->index(1, 2));
        // An item view takes a double click just on the cell that was pressed last, so a press and
        // a release come first.
        const QPoint cell = grid()->visualRect(grid()->currentIndex()).center();
        QTest::mousePress(grid()->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseRelease(grid()->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, cell);
        QCOMPARE(form().result(), int(QDialog::Accepted));
        const auto picked = form().pickedAddress();
        QCOMPARE(picked.zipCode, QStringLiteral("48058"));
        QCOMPARE(picked.line1, QStringLiteral("부산 해운대구 센텀로 9"));
        QCOMPARE(picked.line2, QString());
    }

    // Each page keeps its own column layout, and the window its placement.
    void layoutsAndPlacementAreKept()
    {
        search(QStringLiteral("세종대로"));
        QVERIFY(answered());
        // A different column is widened on each page, so a layout that leaked from one page to the
        // other would show up in the sizes read back.
        grid()->horizontalHeader()->resizeSection(1, 333);
        child<QTabWidget>("PgMenu")->setCurrentIndex(1);
        grid()->horizontalHeader()->resizeSection(2, 222);
        form().move(40, 30);
        form().reject();
        m_form.reset();

        // Read after the window has closed and is destroyed, when both layouts must be on disk.
        const IniFile ini(m_db->folder.paths().iniFileName());
        QVERIFY(!ini.readString("FINDZIPGOVD", "Header").isEmpty());
        QVERIFY(!ini.readString("FINDZIPFAJ", "Header").isEmpty());
        QVERIFY(IniFile(QDir::current().filePath("FORM.INI")).sectionExists("FrmFindZipcode"));

        // grid() builds a new window here, so the widths can come from nowhere but the stored
        // layouts.
        QCOMPARE(grid()->horizontalHeader()->sectionSize(1), 333);
        child<QTabWidget>("PgMenu")->setCurrentIndex(1);
        QCOMPARE(grid()->horizontalHeader()->sectionSize(2), 222);
    }

    // The window as the operator sees it, for a look (written when KELVO_RENDER_DIR is set).
    void screenshot()
    {
        search(QStringLiteral("세종대로"));
        QVERIFY(answered());
        // Without the variable no picture is written, and the test still checks that the first
        // page loads.
        if (qEnvironmentVariableIsSet("KELVO_RENDER_DIR"))
            form().grab().save(qEnvironmentVariable("KELVO_RENDER_DIR") + "/find-zipcode.png");
        QCOMPARE(rows(), 50);
    }
};

QTEST_MAIN(TestFindZipcode)
#include "tst_findzipcode.moc"
