/*
 * Writes the same customer list as CSV or as a workbook, reads it back with readImportFile or
 * readCsv, runs a CustomerImport on the resulting table and compares what the database then holds.
 * Other tests feed readCsv byte strings at and beyond its limits, or open a file in
 * TFrmCustomerImport and press its import button. The tests share one CustomerDatabase member,
 * started before and stopped after each test row. A table must be read before an import can be
 * built on it, and the settings go in before run. Refused input is checked twice over: the message
 * names the place, and the tables stay empty.
 */
#include "Biff8Workbook.h"
#include "CompoundFile.h"
#include "CustomerDatabase.h"
#include "CustomerImport.h"
#include "FormTest.h"
#include "IniFile.h"
#include "LedgerCheck.h"
#include "MessageBox.h"
#include "TDm.h"
#include "TFrmCustomerImport.h"
#include "TestFiles.h"
#include "TextCodec.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <sys/resource.h>

using core::IniFile;

using namespace customers;

namespace {

// The import takes its date from here and not from the clock, so expected results stay the same on
// whatever day the tests run. Ages, this year's birthdays, the day of carried-over ledger rows and
// the latest allowed award day depend on it.
const QDate kToday(2024, 6, 1);

// The same three customers as a spreadsheet would hold them; a number or a date is a cell of that kind
// in a workbook and its text in CSV.
const QList<QStringList> kRows = {
    {"성명", "카드번호", "휴대폰", "전화", "생년월일", "양음", "등급"},
    {"홍길동", "1234", "010-1234-5678", "02 123 4567", "1970-12-20", "음", "VIP"},
    {"김영희", "", "1098765432", "", "1985-03-05", "", "골드"},
    {"이순신", "0009999", "010 5555 6666", "0311234567", "1990-01-01", "양력", ""},
};

// What those rows become, in file order.
const QList<QStringList> kStored = {
    {"홍길동", "0001234", "010-1234-5678", "02-123-4567", "1970-12-20", "음", "2024-01-30", "54", "VIP"},
    {"김영희", "", "010-9876-5432", "", "1985-03-05", "양", "2024-03-05", "40", "골드"},
    {"이순신", "0009999", "010-5555-6666", "031-123-4567", "1990-01-01", "양", "2024-01-01", "35", "실버"},
};

// Cells are joined as they are, without quoting. A test cell that holds a comma must bring its own
// quotes, as "\"1,200\"" does further down. The last row gets no line end.
QByteArray csvText(const QList<QStringList> &rows)
{
    QStringList lines;
    for (const QStringList &r : rows)
        lines << r.join(QLatin1Char(','));
    return lines.join(QStringLiteral("\r\n")).toUtf8();
}

// Gives each cell the kind a spreadsheet would: a date becomes a day number with a date format,
// digits become a number, other text stays text and an empty cell is not written. A number
// therefore arrives at the reader without the formatting it has in CSV.
void writeXls(const QString &fileName, const QList<QStringList> &rows)
{
    reports::Biff8Workbook book;
    const int sheet = book.addSheet(QStringLiteral("고객"));
    const int general = book.format({});
    const int date = book.format({QStringLiteral("yyyy-mm-dd")});
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size(); ++c) {
            const QString &cell = rows[r][c];
            // The date test comes first and accepts just the exact yyyy-MM-dd form; text in
            // another form gives an invalid date and falls through to the number and text
            // branches.
            const QDate d = QDate::fromString(cell, QStringLiteral("yyyy-MM-dd"));
            bool number = false;
            const qint64 n = cell.toLongLong(&number);
            // Day numbers count from 1899-12-30, so 1970-12-20 is written as 25922. "1234" becomes
            // the number 1234, while "0009999" stays text, since a number would lose its leading
            // zeros. "010-1234-5678" is no integer and is text as well.
            if (d.isValid())
                book.addNumber(sheet, r, c, QDate(1899, 12, 30).daysTo(d), date);
            else if (number && !cell.startsWith(QLatin1Char('0')))
                book.addNumber(sheet, r, c, double(n), general);
            else if (!cell.isEmpty())
                book.addText(sheet, r, c, cell, general);
        }
    }
    // A workbook that cannot be written ends the whole test program: this helper returns nothing,
    // so a caller would go on to read a file that is not there.
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly) || !reports::writeCompoundFile(f, QStringLiteral("Workbook"), book.stream()))
        qFatal("cannot write %s", qPrintable(fileName));
}

// Reads the customers back as text in the column order of kStored. Ordering by CUSTOMERIDNO gives
// the order of insertion, which is how the expected file order can be compared.
QList<QStringList> storedCustomers(fb::Attachment &db)
{
    QList<QStringList> result;
    for (const QVariantMap &row : sql::rows(db, "SELECT * FROM TB_CUSTOMER ORDER BY CUSTOMERIDNO")) {
        QStringList r;
        for (const char *c :
             {"CUSTNAME", "CARDNO", "HP", "HOMETEL", "BIRTHDAY", "BSL", "YBIRTHDAY", "NAI", "GROUPNAME"}) {
            // A date is formatted by hand to match the expected strings; a NULL becomes an empty
            // string, so NULL and empty text look alike in the comparisons.
            const QVariant v = row.value(c);
            r << (v.typeId() == QMetaType::QDate ? v.toDate().toString("yyyy-MM-dd") : v.toString());
        }
        result << r;
    }
    return result;
}

} // namespace

// Qt Test runs init and cleanup around each row of a data-driven test, too. The tests count on
// starting without customers: duplicates expects its first two inserts to get the numbers 1 and 2,
// and others compare customerCount with 0.
class TestCustomerImport : public QObject
{
    Q_OBJECT

    CustomerDatabase m_db;

    TDm &dm() { return m_db.dm(); }
    QString file(const QString &name) const { return m_db.file(name); }

    // Builds an import ready to run. A test that passes its own column map keeps it; otherwise the
    // map is guessed from the table's first row, as the window would do for a file seen for the
    // first time.
    CustomerImport importOf(const ImportTable &table, ImportSettings settings = {})
    {
        // Takes over the guessed columns alone, so the other settings the caller passed stay as
        // they are. No test writes none.ini, hence no remembered choice can replace the guess.
        // value(0) gives an empty header for an empty table instead of reading past its end.
        if (settings.columns.isEmpty())
            settings.columns = ImportSettings::load(IniFile(file("none.ini")), table.rows.value(0)).columns;
        CustomerImport import(m_db.db(), table, 7, kToday);
        import.setSettings(settings);
        return import;
    }

    // Hands run a source of new card numbers that it can call when a customer needs one. The
    // function captures this object, so it must not outlive the test object.
    std::function<qint64()> cardSerials()
    {
        return [this] { return dm().NewCardNo(); };
    }

private slots:
    void init() { m_db.start(); }
    void cleanup() { m_db.stop(); }

    void filesGiveTheSameCustomers_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes"); // empty: a workbook
        QTest::addColumn<QString>("source");
        // csvText gives UTF-8, so the text is decoded before it is encoded as CP949. The other
        // tests hand readCsv UTF-8 without a mark, which leaves the mark itself to the next row.
        QTest::newRow("CSV, CP949") << "list.csv" << core::codec::toCp949(QString::fromUtf8(csvText(kRows))) << "CP949";
        QTest::newRow("CSV, UTF-8 with a mark") << "list.csv" << QByteArray("\xEF\xBB\xBF") + csvText(kRows) << "UTF-8";
        QTest::newRow("workbook") << "list.xls" << QByteArray() << "Excel";
    }
    // Follows the three customers through reading, cleaning and storing. Card 1234 is filled up to
    // 0001234, and 1098765432, which lost its leading zero as a number, becomes 010-9876-5432. An
    // empty calendar cell becomes 양 and an empty grade 실버. The age 40 for 1985 is 2024 - 1985 + 1.
    // The lunar birthday 1970-12-20 falls on 2024-01-30, still in lunar year 2023, which fits its
    // age of 54.
    void filesGiveTheSameCustomers()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, source);
        if (bytes.isEmpty())
            writeXls(file(name), kRows);
        else
            QVERIFY(writeFileBytes(file(name), bytes));
        const ImportTable table = readImportFile(file(name));
        QCOMPARE(table.source, source);
        // The column map comes from the header row alone, so this also checks that the Korean
        // titles are recognized in each kind of file.
        const ImportResult result = importOf(table).run(cardSerials());
        QVERIFY2(result.ok, qPrintable(result.message));
        QCOMPARE(result.imported, 3);
        QCOMPARE(storedCustomers(m_db.db()), kStored);
    }

    // A quote opens a quoted field only at the field's start; a doubled quote inside stands for one;
    // quoted fields hold delimiters and line breaks; any line end (CR LF, LF, CR) ends a row.
    void csvFieldsAsRfc4180Has_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<QStringList>>("rows");
        // In the first row the inch mark comes after other text and is kept as a character. In the
        // second the field starts with a quote that closes at once, which gives an empty cell. The
        // third keeps both of its quotes.
        QTest::newRow("quote inside a plain field")
            << QByteArray("성명,메모\n가,모니터 27\" 구매\n나,\"\"\n다,3\"5\"\n")
            << QList<QStringList> {{"성명", "메모"}, {"가", "모니터 27\" 구매"}, {"나", ""}, {"다", "3\"5\""}};
        // The field with the line break still makes one row, and the blank line at the end makes
        // none.
        QTest::newRow("quoted delimiter, doubled quote, line break")
            << QByteArray("성명,메모\r\n\"홍, 길동\",\"말하길 \"\"안녕\"\"\n다음 줄\"\r\n\r\n")
            << QList<QStringList> {{"성명", "메모"}, {"홍, 길동", "말하길 \"안녕\"\n다음 줄"}};
        QTest::newRow("tabs, lone CR line ends, no last line end")
            << QByteArray("성명\t전화\r가\t1\r\"나\"\t\"2\"")
            << QList<QStringList> {{"성명", "전화"}, {"가", "1"}, {"나", "2"}};
        // The width comes from the widest row, here three, so "d" gets two empty cells. The line
        // ",," holds nothing but empty cells and is dropped, not kept as a blank customer.
        QTest::newRow("short rows are filled up")
            << QByteArray("a,b,c\nd\n,,\n") << QList<QStringList> {{"a", "b", "c"}, {"d", "", ""}};
    }
    void csvFieldsAsRfc4180Has()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<QStringList>, rows);
        const ImportTable table = readCsv(bytes);
        QCOMPARE(table.rows, rows);
        // Notes report changes made to cells. Correct CSV must give none, however unusual its
        // quoting.
        QVERIFY(table.notes.isEmpty());
    }

    // Files that would shift customers into the wrong cells, or would take more memory than a list
    // of customers can need, are refused whole with the file's line named.
    void malformedCsvIsRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message"); // a part of it
        QTest::newRow("quote never closed")
            << QByteArray("성명,메모\n가,1\n나,\"모니터 27 구매\n다,3\n라,4\n")
            << QStringLiteral("3번째 줄을 읽을 수 없어 아무것도 가져오지 않았습니다.\r\n따옴표(\")로 시작한 칸이 파일 끝까지 "
                              "닫히지 않았습니다.");
        QTest::newRow("text after a closing quote")
            << QByteArray("성명,메모\n가,\"줄\n바꿈\"\n나,\"모니터\" 27\n")
            << QStringLiteral("4번째 줄을 읽을 수 없어 아무것도 가져오지 않았습니다.\r\n닫는 따옴표(\") 뒤에");
        // One "a" and 256 commas make 257 cells, one more than the cap.
        QTest::newRow("257 columns")
            << QByteArray("a") + QByteArray(256, ',') + "\n"
            << QStringLiteral("1번째 줄을 읽을 수 없어 아무것도 가져오지 않았습니다.\r\n열이 256개를 넘습니다.");
        QTest::newRow("one cell beyond 10,000 characters")
            << QByteArray("a,") + QByteArray(10001, 'x') << QStringLiteral("한 칸이 10,000자를 넘습니다.");
        // The quote is closed here, but after 10,001 characters, so the length limit answers and
        // not the check for a missing quote. The message differs from that of a plain long cell
        // because a forgotten quote is the likely cause.
        QTest::newRow("an open quote beyond 10,000 characters")
            << QByteArray("성명\n\"") + QByteArray(10001, 'x') + "\"\n"
            << QStringLiteral("2번째 줄을 읽을 수 없어 아무것도 가져오지 않았습니다.\r\n따옴표로 시작한 칸이 10,000자를 "
                              "넘습니다.");
        // Within the column cap, but 16,000 rows as wide as the first: 4,096,000 cells.
        QTest::newRow("many rows under one wide row")
            << QByteArray(255, ',') + QByteArray(16000, '\n') << QStringLiteral("칸 4,000,000개까지 읽습니다");
    }
    // The exception is caught by hand since its message has to be examined; QFAIL is reached when
    // readCsv returns without throwing.
    void malformedCsvIsRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        try {
            readCsv(bytes);
            QFAIL("read");
        } catch (const ImportFileError &e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
    }

    // At the caps themselves the file is read.
    void csvAtTheCapsIsRead()
    {
        // 255 commas make 256 cells, and the second line is a single cell of 10,000 characters.
        // Together with the rows above for 257 and 10,001 this pins both limits to the exact
        // value.
        const ImportTable wide = readCsv(QByteArray("a") + QByteArray(255, ',') + "\n" + QByteArray(10000, 'x'));
        QCOMPARE(wide.rows.size(), 2);
        QCOMPARE(wide.rows[0].size(), kMaxImportColumns);
        QCOMPARE(wide.rows[1][0].size(), kMaxImportCellChars);
    }

    // 140 KB: one line of 100,000 commas, then 20,000 short lines. Made as wide as the first line, the
    // rows would take some 48 GB; the file is refused at the first line, in little memory.
    void smallWideCsvIsRefusedInLittleMemory()
    {
        QByteArray bytes = "성명" + QByteArray(100000, ',') + "\n";
        for (int i = 0; i < 20000; ++i)
            bytes += "가,1\n";
        QVERIFY(bytes.size() > 140000);
        // ru_maxrss is the highest memory use the process has reached so far and does not fall
        // when memory is freed. The difference thus catches a large block even if it was released
        // before the second call.
        rusage before {};
        getrusage(RUSAGE_SELF, &before);
        QVERIFY_THROWS_EXCEPTION(ImportFileError, readCsv(bytes));
        rusage after {};
        getrusage(RUSAGE_SELF, &after);
        // Linux reports the value in kilobytes, so the allowed growth is 64 MB.
        QVERIFY2(after.ru_maxrss - before.ru_maxrss < 64 * 1024, qPrintable(QString::number(after.ru_maxrss)));
    }

    // NUL and other control characters are removed from the cells, which are named; tabs and line
    // breaks inside a quoted memo stay.
    void controlCharactersAreRemovedAndNamed()
    {
        // An "@" holds the place of the NUL and is replaced afterwards, because a NUL inside the
        // literal would end the string there. C2 85 is the UTF-8 form of U+0085, a control
        // character beyond ASCII.
        const QByteArray bytes = QByteArray("성명,메모\n홍@길동,\"첫 줄\n\t둘째\"\n김\x01\x7F영희,\xC2\x85끝\n이순신,보통\n")
                                     .replace('@', QByteArray(1, '\0'));
        const ImportTable table = readCsv(bytes);
        QCOMPARE(table.rows,
                 (QList<QStringList> {{"성명", "메모"}, {"홍길동", "첫 줄\n\t둘째"}, {"김영희", "끝"}, {"이순신", "보통"}}));
        const QString note = QStringLiteral("제어 문자(NUL 등)를 지운 칸 3개: 2행 A열, 3행 A열, 3행 B열");
        QCOMPARE(table.notes, QStringList {note});

        // The notes made while reading travel with the table into the import, whose final message
        // repeats them below the count.
        const ImportResult result = importOf(table).run(cardSerials());
        QVERIFY2(result.ok, qPrintable(result.message));
        QCOMPARE(result.message, QStringLiteral("고객 3명을 가져왔습니다.\r\n") + note);
        QCOMPARE(sql::scalar(m_db.db(), "SELECT CUSTNAME FROM TB_CUSTOMER WHERE MEMO1 = '끝'").toString(),
                 QStringLiteral("김영희"));
    }

    void unreadableFilesAreRefused()
    {
        // Three ways to fail: bytes that are not readable text, a file with the .xlsx ending that
        // starts like a ZIP archive, and an .xls file without workbook contents. Each must end in
        // the same exception type, which is what callers catch.
        QVERIFY_THROWS_EXCEPTION(ImportFileError, readCsv("\xFF\xFE\xFD\xFF"));
        QVERIFY(writeFileBytes(file("a.xlsx"), "PK"));
        QVERIFY_THROWS_EXCEPTION(ImportFileError, readImportFile(file("a.xlsx")));
        QVERIFY(writeFileBytes(file("b.xls"), "not a workbook"));
        QVERIFY_THROWS_EXCEPTION(ImportFileError, readImportFile(file("b.xls")));
    }

    // A bad row stops everything and is named by its row in the file, as a spreadsheet numbers it.
    void badRowImportsNothing()
    {
        // Index 1 is row 2 of the file, as the header takes row 1. Two rows are spoiled in
        // different ways, and both must be named in one message, so the check goes on after the
        // first bad row. The good fourth row must be neither mentioned nor stored.
        QList<QStringList> rows = kRows;
        rows[1][4] = QStringLiteral("1970-13-20");
        rows[2][0].clear();
        const ImportResult result = importOf(readCsv(csvText(rows))).run(cardSerials());
        QVERIFY(!result.ok);
        QVERIFY2(result.message.contains(QStringLiteral("2행: 생년월일 \"1970-13-20\"은(는) 날짜가 아닙니다.")),
                 qPrintable(result.message));
        QVERIFY2(result.message.contains(QStringLiteral("3행: 고객성명")), qPrintable(result.message));
        QVERIFY(!result.message.contains(QStringLiteral("4행")));
        QCOMPARE(m_db.customerCount(), 0);
    }

    // Balances from the old program arrive as one "이월" row per balance, in the import's transaction;
    // the totals then equal the ledger and the counter shows them. No sale is invented.
    void openingBalancesBecomeLedgerRows()
    {
        // 홍길동 has all three balances, 김영희 none and 이순신 one, which must give 3 + 0 + 1 = 4 ledger
        // rows. The quoted amounts hold a thousands comma and one of them the unit 원, both of
        // which are taken off.
        const QList<QStringList> rows = {{"성명", "적립금", "적립일", "미수금", "선불금"},
                                         {"홍길동", "\"1,200\"", "2023-11-05", "5000", "\"20,000원\""},
                                         {"김영희", "", "", "", ""},
                                         {"이순신", "300", "", "", ""}};
        ImportTable table = readCsv(csvText(rows));
        // readCsv gets bytes and knows no file name, so it is set here; the import writes it into
        // SBIGO of each carried-over row.
        table.fileName = QStringLiteral("old-shop.csv");
        CustomerImport import = importOf(table);
        import.setOperatorName(QStringLiteral("관리자"));
        const ImportResult result = import.run(cardSerials());
        QVERIFY2(result.ok, qPrintable(result.message));
        QCOMPARE(result.imported, 3);

        QCOMPARE(sales::describe(sales::checkLedger(m_db.db())),
                 QStringList {QStringLiteral("원장과 고객 합계가 모두 일치합니다.")});
        // The left join keeps a ledger row that has no TB_CARRIEDOVER partner. Such a row would
        // show an empty BALANCE and fail the comparison instead of vanishing from the result.
        const QList<QVariantMap> ledger = sql::rows(
            m_db.db(),
            "SELECT C.CUSTNAME, S.SGJONG, CAST(S.SDATETIME AS DATE) AS SDAY, S.SSALEPAY, S.SBONUSPOINT, S.SMIPAY, "
            "S.SUSEPOINT, S.SGOODSNAME, S.SBIGO, S.SDAMDANG, O.BALANCE, O.AWARDDAY FROM TB_SALES S "
            "JOIN TB_CUSTOMER C ON C.CUSTOMERIDNO = S.SCUSTIDNO "
            "LEFT JOIN TB_CARRIEDOVER O ON O.SALESIDNO = S.SALESIDNO ORDER BY S.SALESIDNO");
        QStringList seen;
        for (const QVariantMap &r : ledger) {
            QCOMPARE(r.value("SGJONG").toString(), QStringLiteral("이월"));
            QCOMPARE(r.value("SDAY").toDate(), kToday);
            QCOMPARE(r.value("SBIGO").toString(), QStringLiteral("old-shop.csv"));
            QCOMPARE(r.value("SDAMDANG").toString(), QStringLiteral("관리자"));
            // Sale amount and used points must be zero, otherwise the carried balance would count
            // as turnover or as points spent.
            QCOMPARE(r.value("SSALEPAY").value<core::Currency>(), core::Currency());
            QCOMPARE(r.value("SUSEPOINT").value<core::Currency>(), core::Currency());
            // The fields are joined into one line per ledger row, so a failed comparison shows the
            // whole row. Points and prepaid money both stand in SBONUSPOINT and are told apart by
            // BALANCE, P or D; the unpaid amount, R, stands in SMIPAY.
            seen << QStringList {r.value("CUSTNAME").toString(),
                                 r.value("BALANCE").toString(),
                                 r.value("SBONUSPOINT").value<core::Currency>().toString(),
                                 r.value("SMIPAY").value<core::Currency>().toString(),
                                 r.value("AWARDDAY").toDate().toString(Qt::ISODate),
                                 r.value("SGOODSNAME").toString()}
                        .join(QLatin1Char('|'));
        }
        QCOMPARE(seen,
                 (QStringList {"홍길동|P|1200|0|2023-11-05|적립금 이월", "홍길동|D|20000|0||선불금 이월",
                               "홍길동|R|0|5000||미수금 이월", "이순신|P|300|0||적립금 이월"}));

        // What the counter's customer list shows.
        QVERIFY(dm().reopenCustomerAndLedger());
        data::Dataset &list = dm().dtCustomer();
        QVERIFY(list.locate(QStringLiteral("CUSTNAME"), QStringLiteral("홍길동")));
        // 1,200 points and 20,000 prepaid share the customer's BONUSPOINT total, hence 21,200. The
        // order count below stays 0 although three ledger rows exist.
        QCOMPARE(list.value(QStringLiteral("BONUSPOINT")).value<core::Currency>(), core::Currency::fromWhole(21200));
        QCOMPARE(list.value(QStringLiteral("MISUPAY")).value<core::Currency>(), core::Currency::fromWhole(5000));
        QCOMPARE(list.value(QStringLiteral("TOTAMOUNT")).value<core::Currency>(), core::Currency());
        QCOMPARE(list.value(QStringLiteral("ORDCNT")).toInt(), 0);
    }

    // The window's preview shows the balances as amounts.
    void previewShowsOpeningBalances()
    {
        const QString csv = file("balances.csv");
        QVERIFY(writeFileBytes(csv, csvText({{"성명", "적립금", "적립일"}, {"홍길동", "\"1,200\"", "2023-11-05"}})));
        TFrmCustomerImport form(dm(), file("kelvopnt.ini"), 7, nullptr);
        MessageBox::Script boxes;
        QVERIFY(form.openFile(csv));
        auto *preview = form.findChild<QTableWidget *>("gridPreview");
        QStringList shown;
        // The columns are found by their titles, so the test does not depend on where the preview
        // places them. Row 0 is the first customer, as the file's header row is not part of the
        // grid.
        for (int c = 0; c < preview->columnCount(); ++c) {
            const QString title = preview->horizontalHeaderItem(c)->text();
            if (title == QStringLiteral("이월 적립금") || title == QStringLiteral("적립일"))
                shown << title + QLatin1Char('=') + preview->item(0, c)->text();
        }
        QCOMPARE(shown, (QStringList {"이월 적립금=1,200", "적립일=2023-11-05"}));
    }

    // A balance that cannot be taken refuses the whole file, naming the row.
    void badOpeningBalancesImportNothing_data()
    {
        QTest::addColumn<QStringList>("row"); // 성명, 적립금, 적립일, 미수금, 선불금
        QTest::addColumn<QString>("message");
        QTest::newRow("negative") << QStringList {"가", "-100", "", "", ""}
                                  << "2행: 이월 적립금 \"-100\"은(는) 0 이상의 원 단위 금액이 아닙니다.";
        QTest::newRow("fraction") << QStringList {"가", "", "", "10.5", ""}
                                  << "2행: 이월 미수금 \"10.5\"은(는) 0 이상의 원 단위 금액이 아닙니다.";
        QTest::newRow("not a number") << QStringList {"가", "", "", "", "많음"}
                                      << "2행: 이월 선불금 \"많음\"은(는) 0 이상의 원 단위 금액이 아닙니다.";
        QTest::newRow("awarded later") << QStringList {"가", "10", "2024-06-02", "", ""}
                                       << "2행: 적립일(2024-06-02)은 이월하는 날(2024-06-01)보다 늦을 수 없습니다.";
        // Each amount is within the limit by itself, but they end up in one column: 60,000,000 +
        // 40,000,000 = 100,000,000, one more than it may hold.
        QTest::newRow("beyond BONUSPOINT") << QStringList {"가", "60000000", "", "", "40000000"}
                                           << "2행: 이월 적립금과 선불금을 합해 99,999,999를 넘을 수 없습니다.";
    }
    void badOpeningBalancesImportNothing()
    {
        QFETCH(QStringList, row);
        QFETCH(QString, message);
        const QList<QStringList> rows
            = {{"성명", "적립금", "적립일", "미수금", "선불금"}, {"나", "100", "", "", ""}, row};
        // The good row must come after the bad one. It shows that nothing is stored from the rest
        // of the file either, while the messages can all expect row 2.
        QList<QStringList> shifted = rows;
        shifted.swapItemsAt(1, 2); // the bad row is the file's second
        const ImportResult result = importOf(readCsv(csvText(shifted))).run(cardSerials());
        QVERIFY(!result.ok);
        QVERIFY2(result.message.contains(message), qPrintable(result.message));
        QCOMPARE(m_db.customerCount(), 0);
        QCOMPARE(sql::scalar(m_db.db(), "SELECT COUNT(*) FROM TB_SALES").toInt(), 0);
    }

    // Duplicates are shown; skipped, or imported without a card number that another customer holds.
    void duplicates_data()
    {
        QTest::addColumn<bool>("importThem");
        QTest::addColumn<bool>("newCards");
        QTest::addColumn<QStringList>("cards"); // of the new customers, in file order
        QTest::newRow("skipped") << false << false << QStringList {""};
        QTest::newRow("imported") << true << false << QStringList {"", "", "", ""};
        QTest::newRow("imported, new card numbers")
            << true << true << QStringList {"9000002", "9000003", "9000004", "9000005"};
    }
    void duplicates()
    {
        QFETCH(bool, importThem);
        QFETCH(bool, newCards);
        QFETCH(QStringList, cards);
        // These become customers 1 and 2. The five rows of the file then cover a card held by a
        // customer, a name held by a customer, a new card, the same card again within the file,
        // and a customer without a conflict.
        m_db.insertCustomer({{"CUSTNAME", "박대표"}, {"CARDNO", "0001234"}});
        m_db.insertCustomer({{"CUSTNAME", "최고객"}, {"CARDNO", "9000001"}}); // a new number skips it
        const QList<QStringList> file = {{"성명", "카드번호"}, {"김하나", "1234"},  {"최고객", ""},
                                         {"이둘", "555"},      {"정셋", "0000555"}, {"새사람", ""}};
        ImportSettings settings;
        settings.columns = {{"CUSTNAME", 0}, {"CARDNO", 1}};
        settings.duplicates = importThem ? ImportSettings::Duplicates::Import : ImportSettings::Duplicates::Skip;
        settings.newCardNumbers = newCards;
        CustomerImport import = importOf(readCsv(csvText(file)), settings);

        const QList<ImportRow> rows = import.rows();
        QStringList shown;
        for (const ImportRow &r : rows)
            shown << r.duplicate;
        // The check compares filled-up numbers, so 1234 meets 0001234 and 0000555 meets the 555 of
        // row 4. The first holder of a card in the file is no duplicate; just the later row is
        // marked.
        QCOMPARE(shown,
                 (QStringList {"카드번호 0001234: 고객 1 박대표", "같은 이름: 고객 2 최고객", "",
                               "카드번호 0000555: 4행", ""}));

        const ImportResult result = import.run(cardSerials());
        QVERIFY2(result.ok, qPrintable(result.message));
        QCOMPARE(result.skipped, importThem ? 0 : 3);
        QStringList stored;
        // Leaves out the two customers from before the import and 이둘, who keeps card 0000555 in
        // all three cases. Skipping leaves 새사람 alone; importing leaves four rows, which get no
        // card or, on request, 9000002 to 9000005.
        for (const QVariantMap &r : sql::rows(m_db.db(),
                                              "SELECT CARDNO FROM TB_CUSTOMER WHERE CUSTOMERIDNO > 2 "
                                              "AND (CARDNO IS NULL OR CARDNO <> '0000555') ORDER BY CUSTOMERIDNO"))
            stored << r.value("CARDNO").toString();
        QCOMPARE(stored, cards);
        // The card in the file once is never lost, and never given twice.
        QCOMPARE(sql::scalar(m_db.db(), "SELECT COUNT(*) FROM TB_CUSTOMER WHERE CARDNO = '0000555'").toInt(), 1);
        QCOMPARE(sql::scalar(m_db.db(), "SELECT COUNT(*) FROM TB_CUSTOMER WHERE CARDNO = '0001234'").toInt(), 1);
    }

    void choicesAreRemembered()
    {
        IniFile ini(file("kelvopnt.ini"));
        // Nothing has been saved yet, so the columns come from the header titles. The default of
        // -1 tells a missing column from column 0.
        const ImportSettings guessed = ImportSettings::load(ini, kRows[0]);
        QCOMPARE(guessed.columns.value("CUSTNAME", -1), 0);
        QCOMPARE(guessed.columns.value("HP", -1), 2);
        QCOMPARE(guessed.columns.value("HOMETEL", -1), 3);
        QCOMPARE(guessed.columns.value("GROUPNAME", -1), 6);
        QVERIFY(!guessed.columns.contains("EMAIL"));

        ImportSettings chosen;
        chosen.header = false;
        chosen.columns = {{"CUSTNAME", 2}, {"MEMO1", 0}};
        chosen.duplicates = ImportSettings::Duplicates::Import;
        chosen.newCardNumbers = true;
        chosen.save(ini);
        // The same header is given again, and by guessing it would put CUSTNAME at 0. The saved 2
        // must win, and columns the user left out must not be guessed back in.
        const ImportSettings again = ImportSettings::load(IniFile(file("kelvopnt.ini")), kRows[0]);
        QCOMPARE(again.header, false);
        QCOMPARE(again.columns, chosen.columns);
        QCOMPARE(again.duplicates, ImportSettings::Duplicates::Import);
        QCOMPARE(again.newCardNumbers, true);
    }

    // A memo's inch mark takes no customer with it; a quote left open refuses the file in the window,
    // naming its line, and stores nothing.
    void strayQuotesThroughTheWindow()
    {
        const QString good = file("inch.csv");
        QVERIFY(writeFileBytes(good, "성명,메모\n가,모니터 27\" 구매\n나,\n다,\"따옴표 \"\"안\"\"\"\n라,끝\n"));
        const QString open = file("open.csv");
        QVERIFY(writeFileBytes(open, "성명,메모\n가,\n나,\"열린 따옴표\n다,\n"));
        // One window gets both files in turn, so this also shows that a refused file does not keep
        // it from opening the next one.
        TFrmCustomerImport form(dm(), file("kelvopnt.ini"), 7, nullptr);
        MessageBox::Script boxes;
        QVERIFY(!form.openFile(open));
        QCOMPARE(boxes.shown().size(), 1);
        QVERIFY2(boxes.shown()[0].text.contains(QStringLiteral("3번째 줄")), qPrintable(boxes.shown()[0].text));
        QCOMPARE(m_db.customerCount(), 0);

        QVERIFY(form.openFile(good));
        form.findChild<QPushButton *>("btnImport")->click();
        // The script keeps the boxes of the whole test: the first is the refusal of open.csv, the
        // second the result of this import.
        QCOMPARE(boxes.shown().size(), 2);
        QCOMPARE(boxes.shown()[1].text, QStringLiteral("고객 4명을 가져왔습니다."));
        QCOMPARE(sql::scalar(m_db.db(), "SELECT MEMO1 FROM TB_CUSTOMER WHERE CUSTNAME = '가'").toString(),
                 QStringLiteral("모니터 27\" 구매"));
        QCOMPARE(sql::scalar(m_db.db(), "SELECT MEMO1 FROM TB_CUSTOMER WHERE CUSTNAME = '다'").toString(),
                 QStringLiteral("따옴표 \"안\""));
    }

    void windowPreviewsAndImports()
    {
        const QString csv = file("list.csv");
        QVERIFY(writeFileBytes(csv, core::codec::toCp949(QString::fromUtf8(csvText(kRows)))));
        const QString iniName = file("kelvopnt.ini");
        TFrmCustomerImport form(dm(), iniName, 7, nullptr);
        MessageBox::Script boxes;
        QVERIFY(form.openFile(csv));
        QCOMPARE(form.findChild<QTableWidget *>("gridPreview")->rowCount(), 3);
        QCOMPARE(form.findChild<QLabel *>("dspSummary")->text(), QStringLiteral("고객 3명, 중복 0명, 잘못된 줄 0개"));
        keepRendering(form, "customerimport.png");
        // The choice makes no difference to this list, which has no duplicates, but it has to
        // reach the preferences file, as the last check shows.
        form.findChild<QRadioButton *>("rbImport")->setChecked(true);
        form.findChild<QPushButton *>("btnImport")->click();
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown()[0].text, QStringLiteral("고객 3명을 가져왔습니다."));
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(m_db.customerCount(), 3);
        // Columns are saved counting from 1: HP is at index 2 in kRows and is stored as 3. The
        // default 0 therefore cannot be mistaken for a column.
        QCOMPARE(IniFile(iniName).readInteger("CUSTIMPORT", "HP", 0), 3);
        QCOMPARE(IniFile(iniName).readInteger("CUSTIMPORT", "DUPLICATES", 0), 1);
    }
};

// The class with Q_OBJECT is declared in this source file, so its generated moc code has to be
// included after the class.
QTEST_MAIN(TestCustomerImport)
#include "tst_customerimport.moc"
