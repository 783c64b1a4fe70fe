// Counter-screen timings on a shop of the future: 100,000 customers and 1,000,000 ledger rows.
// Usage: kelvobench [--folder DIR] [--runs N]
// With --folder the database is built once in DIR and reused by later runs.

#include "CustomerHandOver.h"
#include "CustomerImport.h"
#include "CustomerSearch.h"
#include "DatabaseBackup.h"
#include "DatabaseRestore.h"
#include "DatasetModel.h"
#include "FirebirdRoot.h"
#include "GradeReview.h"
#include "GridProxy.h"
#include "ImportTable.h"
#include "IniFile.h"
#include "InstallSettings.h"
#include "JournalList.h"
#include "Ledger.h"
#include "LapseBench.h"
#include "LedgerCheck.h"
#include "PhoneDigits.h"
#include "ReportLists.h"
#include "ShopRules.h"
#include "TDm.h"
#include "fb/Statement.h"
#include "fb/Status.h"
#include "fb/Transaction.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <functional>

using core::AppPaths;
using core::Currency;
using core::IniFile;
using core::InstallSettings;
using core::setInstallSettings;
using data::Dataset;
using data::DatasetModel;

namespace {

// The lookups in main ask for customer 77777, so this must stay above that number, and the ledger
// step in fill reaches every customer only while it shares no factor with this count.
constexpr int kCustomers = 100000;
constexpr int kLedgerRows = 1000000;

// Different for every id of the bench, so a lookup by mobile number finds one customer: 77777
// gives 1000 + 7 and 7777, that is 010-1007-7777.
QString phone(int id)
{
    return QStringLiteral("010-%1-%2").arg(1000 + id / 10000).arg(id % 10000, 4, 10, QLatin1Char('0'));
}
// Padded with zeros to seven digits, so 77777 becomes 0077777; main builds the card number it
// looks up the same way.
QString cardNo(int id)
{
    return QStringLiteral("%1").arg(id, 7, 10, QLatin1Char('0'));
}

const char *const kTotalsFromLedger
    = "UPDATE TB_CUSTOMER C SET "
      "TOTAMOUNT = COALESCE((SELECT SUM(ROUND(SSALEPAY, 0)) FROM TB_SALES WHERE SCUSTIDNO = C.CUSTOMERIDNO), 0), "
      "MISUPAY = COALESCE((SELECT SUM(SMIPAY) FROM TB_SALES WHERE SCUSTIDNO = C.CUSTOMERIDNO), 0), "
      "BONUSPOINT = COALESCE((SELECT SUM(SBONUSPOINT - SUSEPOINT) FROM TB_SALES WHERE SCUSTIDNO = C.CUSTOMERIDNO), 0), "
      "ORDCNT = (SELECT COUNT(*) FROM TB_SALES WHERE SCUSTIDNO = C.CUSTOMERIDNO AND SGJONG = '판매')";

void fill(TDm &dm)
{
    QTextStream out(stdout);
    QElapsedTimer timer;
    timer.start();
    fb::Attachment &db = dm.Database();
    fb::Transaction tr(db);
    tr.start();
    {
        fb::Statement insert(tr,
                             "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, GROUPNAME, CARDNO, CUSTNAME, HOMETEL, HP, "
                             "HOMEJUSO1, TOTAMOUNT, MISUPAY, BONUSPOINT, ORDCNT, ISSUEDCNT, REGDATE, DORMANCY) "
                             "VALUES (GEN_ID(GEN_TB_CUSTOMER_IDNO, 1), :G, :C, :N, :T, :H, :J, 0, 0, 0, 0, 0, :R, :D)");
        const QString grades[] = {"실버", "골드", "VIP", "VVIP"};
        for (int id = 1; id <= kCustomers; ++id) {
            insert.bind("G", grades[id % 4]);
            insert.bind("C", cardNo(id));
            insert.bind("N", QStringLiteral("고객%1").arg(id));
            insert.bind("T", QStringLiteral("02-555-%1").arg(id % 10000, 4, 10, QLatin1Char('0')));
            insert.bind("H", phone(id));
            insert.bind("J", QStringLiteral("서울특별시 강남구 테헤란로 %1길").arg(id % 500));
            insert.bind("R", QDate(2020, 1, 1).addDays(id % 2000));
            insert.bind("D", id % 50 == 0 ? 1 : 0);
            insert.execute();
        }
    }
    tr.commitRetaining();
    {
        fb::Statement insert(tr,
                             "INSERT INTO TB_SALES (SALESIDNO, SCUSTIDNO, SGJONG, SDATETIME, SYOIL, SSALEPAY, "
                             "SCASHPAY, SBONUSPOINT, SGOODSNAME, SDAMDANG) VALUES (GEN_ID(GEN_TB_SALES_IDNO, 1), "
                             ":C, '판매', :T, '월', :P, :P, :B, '상품', '마스터')");
        const QDateTime start(QDate(2021, 1, 1), QTime(9, 0));
        for (int i = 0; i < kLedgerRows; ++i) {
            const int customer = 1 + static_cast<int>((i * 7919LL) % kCustomers);
            insert.bind("C", customer);
            insert.bind("T", start.addSecs(i * 97LL));
            insert.bind("P", 1000 + (i % 50) * 100);
            insert.bind("B", 50 + (i % 50) * 5);
            insert.execute();
            if (i % 100000 == 99999)
                tr.commitRetaining();
        }
    }
    tr.commitRetaining();
    // The customers' totals as postings would have left them, so the check command finds nothing.
    fb::Statement(tr, QString::fromUtf8(kTotalsFromLedger)).execute();
    tr.commit();
    out << "built " << kCustomers << " customers and " << kLedgerRows << " ledger rows in " << timer.elapsed() / 1000.0
        << " s\n";
}

constexpr qint64 kJournalEntries = 10000000;

// The journal's bench entries, made by the engine in chunks of a million, only while the database
// holds fewer: over the two years up to now, every kind, 100,000 customers, five operators. Their
// hashes are no chain (the engine has no SHA-256): the check command names the first of them, and
// entries appended afterwards chain on from the head as usual.
void fillJournal(fb::Attachment &db, QTextStream &out)
{
    auto held = [&] {
        fb::Transaction tr(db, fb::Transaction::Mode::ReadOnly);
        fb::TransactionScope scope(tr);
        fb::Statement st(tr, QStringLiteral("SELECT SEQ FROM TB_JOURNAL_HEAD WHERE ID = 1"));
        st.execute();
        const qint64 seq = st.next() ? st.value(0).toLongLong() : 0;
        st.close();
        return seq;
    };
    qint64 seq = held();
    if (seq >= kJournalEntries)
        return;
    QElapsedTimer timer;
    timer.start();
    // The customers' index, of random order, is built once at the end from sorted keys instead of entry
    // by entry; a fill cut short leaves it inactive, and the next one builds it.
    auto indexes = [&](const char *state) {
        fb::Transaction tr(db);
        fb::TransactionScope scope(tr);
        fb::Statement(tr, QStringLiteral("ALTER INDEX IX_TB_JOURNAL_CUST %1").arg(QLatin1String(state))).execute();
        scope.commit();
    };
    indexes("INACTIVE");
    const QDateTime start = QDateTime::currentDateTime().addDays(-730);
    const qint64 stepMs = 730LL * 86400 * 1000 / kJournalEntries;
    while (seq < kJournalEntries) {
        const qint64 last = std::min(seq + 1000000, kJournalEntries);
        fb::Transaction tr(db);
        fb::TransactionScope scope(tr);
        fb::Statement(tr,
                      QStringLiteral(
                          "EXECUTE BLOCK AS DECLARE I BIGINT = %1; DECLARE T TIMESTAMP = '%2'; BEGIN "
                          "WHILE (I < %3) DO BEGIN I = I + 1; "
                          "INSERT INTO TB_JOURNAL (SEQ, JTIME, OPNAME, HOSTNAME, KIND, CUSTNO, SALESIDNO, CHANGES, "
                          "PAWARDED, PUSED, PTYPED, HASH) VALUES (:I, DATEADD(:I * %4 / 1000 SECOND TO :T), "
                          "'점원' || MOD(:I, 5), '계산대' || MOD(:I, 3), 1 + MOD(:I, 20), 1 + MOD(:I * 7919, 100000), "
                          ":I, '구분 판매; 일시 2026-12-01 10:00:00; 판매액 ' || (MOD(:I, 50) * 1000) || "
                          "'; 현금 0; 카드 0; 기타 0; 사용P 0; 미수 0; 적립P 50', 50, 0, 0, LPAD('', 64, '0')); "
                          "END UPDATE TB_JOURNAL_HEAD SET SEQ = :I WHERE ID = 1; END")
                          .arg(seq)
                          .arg(start.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                          .arg(last)
                          .arg(stepMs),
                      fb::Statement::Text::AsWritten)
            .execute();
        scope.commit();
        seq = last;
        out << "  journal entries " << seq << " after " << timer.elapsed() / 1000.0 << " s\n";
        out.flush();
    }
    indexes("ACTIVE");
    out << "  journal index built after " << timer.elapsed() / 1000.0 << " s\n";
}

// The program's way and the engine's alone, taken in turns so that both meet the same load.
std::pair<double, double> medianPairMs(int runs, const std::function<void()> &ours, const std::function<void()> &raw)
{
    // Both vectors get one time per pass, and ours runs before raw in each pass; the ledger figure
    // in main relies on that order. The results are in milliseconds with fractions.
    std::vector<double> a, b;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        ours();
        a.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        raw();
        b.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    // The middle element after sorting: index 3 of 7 runs, the larger of the two for 2 runs. With
    // no runs there would be no element to take, so runs must be at least 1.
    return {a[a.size() / 2], b[b.size() / 2]};
}

// The one-sided form of medianPairMs, for work that has no engine-only counterpart; it too needs
// at least one run. Whatever work destroys before it returns counts in its time.
double medianMs(int runs, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Counts the rows a query gives for one bound value. The statement is built anew on every call, so
// a timing of this holds the preparation and the transaction as well as the reading, as a single
// lookup at the counter would.
int lookup(TDm &dm, const QString &sql, const QString &param, const QVariant &value)
{
    fb::TransactionScope scope(dm.trQuery());
    fb::Statement q(dm.trQuery(), sql);
    q.bind(param, value);
    q.execute();
    int found = 0;
    while (q.next())
        ++found;
    // The cursor is closed before the transaction under it is committed.
    q.close();
    scope.commit();
    return found;
}

// The engine alone: the statement's rows fetched into Firebird's message buffer and nothing else, as
// the least any reading of them can cost. At most maxRows rows.
int rawFetch(fb::Attachment &db, const QString &sql, const QVariant &param = {}, int maxRows = INT_MAX)
{
    using namespace Firebird;
    fb::Transaction tr(db, fb::Transaction::Mode::ReadOnly);
    tr.start();
    fb::Status st;
    QString text = sql;
    // The cursor below is opened without input parameters, so the value is written into the SQL
    // text itself: customer 42 turns the condition into SCUSTIDNO = 42. That suits a number; a
    // text value would need quoting.
    if (param.isValid())
        text.replace(QStringLiteral("?CUSTOMERIDNO"), param.toString());
    // The bytes need a name of their own because prepare reads them through a pointer; the length
    // 0 passed there means that the text ends at its zero byte, and 3 is the SQL dialect.
    const QByteArray utf8 = text.toUtf8();
    fb::Ref<IStatement> statement(
        db.handle()->prepare(&st.w, tr.handle(), 0, utf8.constData(), 3, IStatement::PREPARE_PREFETCH_METADATA));
    fb::Ref<IMessageMetadata> meta(statement->getOutputMetadata(&st.w));
    // Room for exactly one row. Each fetch writes over the one before, so the memory used does not
    // grow with the result.
    QByteArray buffer(static_cast<qsizetype>(meta->getMessageLength(&st.w)), '\0');
    fb::Ref<IResultSet> cursor(statement->openCursor(&st.w, tr.handle(), nullptr, nullptr, meta.get(), 0));
    int rows = 0;
    // The limit is tested first, so once maxRows rows are in, no further row is asked of the
    // engine.
    while (rows < maxRows && cursor->fetchNext(&st.w, buffer.data()) == IStatus::RESULT_OK)
        ++rows;
    cursor->close(&st.w);
    // A successful close has already released the result set, so the holder gives up its pointer
    // here; otherwise its destructor would release it a second time.
    cursor.take();
    tr.commit();
    return rows;
}

// Peak resident memory since the last reset.
int peakMib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    // The kernel gives this figure in kB, so a line with 204800 kB becomes 200 MiB. Without such a
    // line, or without the file, the answer is -1.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toInt() / 1024;
    return -1;
}

void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    // Writing 5 sets the kernel's peak figure back to the present use. Where the file cannot be
    // opened, the peak goes on counting from the start of the process.
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// Lets the rest of a list arrive, which it does through the event loop; without this the remaining
// fetches would run into the next figure.
void settle(Dataset &ds)
{
    while (ds.isFetching())
        QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({"folder", "Installation folder to build in and reuse.", "dir"});
    parser.addOption({"runs", "Repetitions per figure (median reported).", "n", "7"});
    parser.addHelpOption();
    parser.process(app);

    QTemporaryDir temporary;
    const QString root = parser.isSet("folder") ? parser.value("folder") : temporary.path();
    QDir().mkpath(root + "/program");
    const AppPaths paths(root + "/program");
    setInstallSettings(InstallSettings::loadOrCreate(paths.installFileName()));
    data::prepareFirebirdRoot(paths);
    const int runs = std::max(1, parser.value("runs").toInt());
    QTextStream out(stdout);
    auto line = [&](const QString &what, double ms, double rawMs) {
        out << what << ": " << QString::number(ms, 'f', 2) << " ms";
        if (rawMs > 0)
            out << "   (engine alone " << QString::number(rawMs, 'f', 2) << " ms, ratio "
                << QString::number(ms / rawMs, 'f', 2) << ")";
        out << "\n";
        out.flush();
    };

    if (!paths.databaseFileExists()) {
        TDm builder(paths);
        if (!builder.DataModuleCreate())
            return 1;
        fill(builder);
    }
    resetPeak();

    // Start: the data module connects and the customer list shows its first rows; the login dialog
    // comes up after that while the rest of the list arrives.
    const double start = medianMs(runs, [&] {
        TDm dm(paths);
        dm.DataModuleCreate();
    });
    line("start to the login dialog (connect, first customers, ledger, rates)", start, 0);

    TDm dm(paths);
    if (!dm.DataModuleCreate())
        return 1;
    Dataset &customers = dm.dtCustomer();
    settle(customers);
    const QString listSql = QStringLiteral(
        "SELECT CUSTOMERIDNO, GROUPNAME, CARDNO, CUSTNAME, HOMETEL, HP, HOMEZIPCODE, HOMEJUSO1, HOMEJUSO2, "
        "CARNUMBER, BIRTHDAY, BSL, YBIRTHDAY, NAI, FM, TOTAMOUNT, MISUPAY, BONUSPOINT, ORDCNT, ISSUEDCNT, REGDATE, "
        "LASTORDER, EMAIL, DMSMS, DMEMAIL, DMPOST, PICINDX, MEMO1, DORMANCY, LOGIN, DORMTIME FROM TB_CUSTOMER "
        "WHERE DORMANCY = 0 ORDER BY CUSTOMERIDNO");

    customers.open();
    const int firstCount = customers.rowCount();
    const auto [firstRows, rawFirst] = medianPairMs(
        runs,
        [&] {
            customers.open();
            // The rest arrives later, between events; not part of this figure.
        },
        [&] { rawFetch(dm.Database(), listSql, {}, firstCount); });
    settle(customers);
    line(QStringLiteral("open the customer list, first %1 rows on screen").arg(firstCount), firstRows, rawFirst);

    int listRows = 0;
    const auto [whole, rawWhole] = medianPairMs(
        runs,
        [&] {
            customers.open();
            customers.fetchAll();
        },
        [&] { listRows = rawFetch(dm.Database(), listSql); });
    line(QStringLiteral("open the whole customer list (%1 rows)").arg(customers.rowCount()), whole, rawWhole);
    if (listRows != customers.rowCount())
        out << "  (the engine fetched " << listRows << " rows)\n";
    // The list's own memory: opened, read whole and reopened, before grids and reports add theirs.
    dm.reopenCustomerAndLedger();
    settle(customers);
    const int peak = peakMib();
    out << "peak memory with the list open and after reopens: " << peak << " MiB\n";

    const QString ledgerSql = QStringLiteral(
        "SELECT SALESIDNO, SCUSTIDNO, SGJONG, SDATETIME, SYOIL, SSALEPAY, SCASHPAY, SCARDPAY, SETCPAY, SUSEPOINT, "
        "SMIPAY, SBONUSPOINT, SGOODSNAME, SBIGO, SDAMDANG FROM TB_SALES WHERE SCUSTIDNO = ?CUSTOMERIDNO "
        "ORDER BY SDATETIME DESC");
    customers.moveTo(customers.rowCount() / 2);
    int step = 1;
    const auto [move, rawMove] = medianPairMs(
        runs,
        [&] {
            customers.moveTo(customers.currentRow() + step);
            step = -step;
        },
        [&] { rawFetch(dm.Database(), ledgerSql, customers.value("CUSTOMERIDNO")); });
    line(QStringLiteral("move the customer list by one row (its ledger of %1 rows reopens)")
             .arg(dm.dtSales().rowCount()),
         move, rawMove);

    TCustInfo cust = sales::custInfoOf(customers, dm.dtPointRate());
    TPayInfo pay;
    pay.Salepay = pay.CashPay = Currency::fromWhole(10000);
    pay.BonusPoint = Currency::fromWhole(500);
    sales::Ledger ledger(dm.Database(), QStringLiteral("점원"));
    const QString oneCustomerSql = QString(listSql).replace(QStringLiteral("DORMANCY = 0"),
                                                            QStringLiteral("CUSTOMERIDNO = %1").arg(cust.CustNo));
    double refreshOnly = 0;
    const auto [postRefresh, rawPost] = medianPairMs(
        runs,
        [&] {
            ledger.InsertSales(cust, pay, QDate::currentDate(), QStringLiteral("상품"), {}, false, false);
            QElapsedTimer t;
            t.start();
            dm.refreshCustomerAndLedger();
            refreshOnly = t.nsecsElapsed() / 1e6;
        },
        [&] {
            ledger.InsertSales(cust, pay, QDate::currentDate(), QStringLiteral("상품"), {}, false, false);
            rawFetch(dm.Database(), oneCustomerSql);
            rawFetch(dm.Database(), ledgerSql, cust.CustNo);
        });
    line("post a sale, then the customer and its ledger on screen", postRefresh, rawPost);
    line("  of which the screen's part (the customer and its ledger read again)", refreshOnly, 0);

    int found = 0;
    const QString byHp = QStringLiteral("SELECT CUSTOMERIDNO, DORMANCY FROM TB_CUSTOMER WHERE HP = :HP");
    const double hp = medianMs(runs, [&] { found = lookup(dm, byHp, "HP", phone(77777)); });
    line(QStringLiteral("look a customer up by mobile number (caller ID; %1 found)").arg(found), hp, 0);
    // The search window's way: its statement for this database, every row fetched into its dataset;
    // beside it the engine alone on the same statement, and the scan of every customer it replaces.
    fb::Transaction searchTr(dm.Database(), fb::Transaction::Mode::ReadOnly);
    Dataset searchResult(searchTr);
    const auto literal = [](const customers::SearchStatement &search) {
        return QString(search.sql).replace(QStringLiteral(":PATTERN"), QLatin1Char('\'') + search.pattern + QLatin1Char('\''));
    };
    const auto [phone4, rawPhone4] = medianPairMs(
        runs,
        [&] {
            const customers::SearchStatement search
                = customers::searchStatement(dm.Database(), customers::ByTelephone, QStringLiteral("7777"));
            searchResult.close();
            searchResult.setSelectSql(search.sql);
            searchResult.setParam(QStringLiteral("PATTERN"), search.pattern);
            searchResult.open();
            searchResult.fetchAll();
            found = searchResult.rowCount();
        },
        [&] {
            rawFetch(dm.Database(),
                     literal(customers::searchStatement(dm.Database(), customers::ByTelephone, QStringLiteral("7777"))));
        });
    searchResult.close();
    line(QStringLiteral("search customers by four digits of a telephone (%1 found)").arg(found), phone4, rawPhone4);
    const double phone4Scan = medianMs(runs, [&] {
        rawFetch(dm.Database(), literal(customers::searchStatement(customers::ByTelephone, QStringLiteral("7777"))));
    });
    line(QStringLiteral("  the same by a scan of every customer, engine alone"), phone4Scan, 0);
    const double byCard = medianMs(runs, [&] {
        found = lookup(dm, "SELECT CUSTOMERIDNO, DORMANCY FROM TB_CUSTOMER WHERE CARDNO = :CARDNO", "CARDNO",
                       cardNo(77777));
    });
    line(QStringLiteral("look a customer up by card number (%1 found)").arg(found), byCard, 0);

    // The grids: the whole list sorted by a title, then filtered by a typed text.
    customers.open();
    customers.fetchAll();
    DatasetModel model(customers);
    GridProxy proxy;
    proxy.setSourceModel(&model);
    const int nameColumn = customers.fieldIndex("CUSTNAME");
    const double sortMs = medianMs(runs, [&] {
        proxy.setSortKeys({});
        proxy.toggleSort(nameColumn, false);
        proxy.rowCount(); // as the grid asks at once: a proxy may defer its work
    });
    line(QStringLiteral("sort the %1 customers by name in a grid").arg(proxy.rowCount()), sortMs, 0);
    // Per keystroke: a name typed a letter at a time into the sorted grid, then wiped out again; the
    // figure is the slowest keystroke of each typing (wiping out shows every row again).
    int filtered = 0;
    std::vector<double> slowest;
    for (int run = 0; run < runs; ++run) {
        double worst = 0;
        for (const QString &typed : {QStringLiteral("고"), QStringLiteral("고객"), QStringLiteral("고객7"), QString()}) {
            QElapsedTimer t;
            t.start();
            proxy.setColumnFilter(nameColumn, typed);
            const int shown = proxy.rowCount(); // as the grid asks at once: a proxy may defer its work
            worst = std::max(worst, t.nsecsElapsed() / 1e6);
            if (!typed.isEmpty())
                filtered = shown;
        }
        slowest.push_back(worst);
    }
    std::sort(slowest.begin(), slowest.end());
    const double filterMs = slowest[slowest.size() / 2];
    line(QStringLiteral("filter them by a typed name, slowest keystroke (%1 shown)").arg(filtered), filterMs, 0);

    // The sales report over one year of the ledger (about a third of its rows), as its window opens it.
    fb::Transaction reportTr(dm.Database(), fb::Transaction::Mode::ReadOnly);
    Dataset report(reportTr);
    const reports::Period year {QDate(2022, 1, 1), QDate(2022, 12, 31)};
    const auto reportMs = [&](reports::ListKind kind, bool whole) {
        return medianMs(runs, [&] {
            reports::openList(report, kind, year);
            if (whole)
                report.fetchAll();
        });
    };
    const double monthlyMs = reportMs(reports::ListKind::MonthlySales, true);
    line(QStringLiteral("sales report by month over a year (%1 months)").arg(report.rowCount()), monthlyMs, 0);
    const double dailyMs = reportMs(reports::ListKind::DailySales, true);
    line(QStringLiteral("sales report by day over a year (%1 days)").arg(report.rowCount()), dailyMs, 0);
    const double detailFirstMs = reportMs(reports::ListKind::Sales, false);
    line(QStringLiteral("sales report row by row over a year, first %1 rows on screen").arg(report.rowCount()),
         detailFirstMs, 0);
    // The engine alone on the same statement, the period written into its text.
    QString detailSql = reports::definition(reports::ListKind::Sales).sql;
    detailSql.replace(QStringLiteral(":SDATE"), QStringLiteral("TIMESTAMP '2022-01-01 00:00:00'"))
        .replace(QStringLiteral(":EDATE"), QStringLiteral("TIMESTAMP '2023-01-01 00:00:00'"));
    int detailRawRows = 0;
    const auto [detailWholeMs, detailRawMs] = medianPairMs(
        runs,
        [&] {
            reports::openList(report, reports::ListKind::Sales, year);
            report.fetchAll();
        },
        [&] { detailRawRows = rawFetch(dm.Database(), detailSql); });
    line(QStringLiteral("  ... all %1 rows fetched").arg(report.rowCount()), detailWholeMs, detailRawMs);
    if (detailRawRows != report.rowCount())
        out << "  (the engine fetched " << detailRawRows << " rows)\n";
    report.close();

    const int peakAll = peakMib();
    out << "peak memory over the whole run (grids and reports included): " << peakAll << " MiB\n";

    // The owner's tools, which run apart from the counter's work: their own peak.
    resetPeak();
    // The first connect after an update to this version makes the telephone digits and fills them.
    try {
        fb::Transaction drop(dm.Database());
        fb::TransactionScope scope(drop);
        fb::Statement(drop, QStringLiteral("DROP TRIGGER %1").arg(QLatin1String(data::kPhoneDigitsTrigger))).execute();
        fb::Statement(drop, QStringLiteral("DROP TABLE %1").arg(QLatin1String(data::kPhoneDigitsTable))).execute();
        scope.commit();
    } catch (const fb::Error &e) {
        out << "  (the telephone digits could not be dropped: " << e.message() << ")\n";
    }
    QElapsedTimer fillClock;
    fillClock.start();
    data::addPhoneDigits(dm.Database());
    const double digitsFillMs = fillClock.nsecsElapsed() / 1e6;
    line(QStringLiteral("make and fill the telephone digits at the first connect"), digitsFillMs, 0);

    int toolsPeak = 0;
    // Each tool's own peak, then the highest of them.
    const auto toolDone = [&](const char *what) {
        const int mib = peakMib();
        out << "  peak memory of " << what << ": " << mib << " MiB\n";
        toolsPeak = std::max(toolsPeak, mib);
        resetPeak();
    };
    toolDone("making and filling the telephone digits");

    // The check command's work: the ledger against the totals and the day sums, the telephone digits
    // against the numbers, its parts on connections of their own at the same time as the command runs them.
    const int fewRuns = std::min(runs, 3);
    int ledgerFindings = 0, digitFindings = 0;
    double digitsMs = 0;
    const auto connect = [&paths] {
        auto own = std::make_unique<fb::Attachment>();
        data::openProgramDatabase(*own, paths);
        return own;
    };
    const double checkMs = medianMs(fewRuns, [&] {
        const sales::DatabaseCheck check = sales::checkDatabase(dm.Database(), connect);
        ledgerFindings = int(check.ledger.mismatches.size() + check.ledger.orphans.size() + check.ledger.daySums.size());
        digitFindings = int(check.digits.disagreeing.size());
    });
    line(QStringLiteral("check the ledger of %1 rows and the telephone digits (%2 and %3 findings)")
             .arg(kLedgerRows)
             .arg(ledgerFindings)
             .arg(digitFindings),
         checkMs, 0);
    // Its parts one after the other, on one connection, as a single core would take them.
    const double checkOneByOneMs = medianMs(1, [&] {
        sales::checkLedger(dm.Database());
        QElapsedTimer t;
        t.start();
        data::checkPhoneDigits(dm.Database());
        digitsMs = t.nsecsElapsed() / 1e6;
    });
    line(QStringLiteral("  the same, its parts one after the other"), checkOneByOneMs, 0);
    line(QStringLiteral("  of which the telephone digits"), digitsMs, 0);
    toolDone("the check");

    // The grade review's list over every customer, with a period long enough for every ledger row to
    // count: the most the review can have to sum.
    int gradeProposals = 0;
    const double gradeReviewMs = medianMs(fewRuns, [&] {
        fb::Transaction tr(dm.Database());
        sales::ShopRules rules = sales::loadShopRules(tr);
        rules.gradeMonths = sales::kMostGradeMonths;
        gradeProposals = int(sales::proposeGrades(dm.Database(), rules, QDate::currentDate()).size());
    });
    line(QStringLiteral("review the grades of every customer (%1 proposed)").arg(gradeProposals), gradeReviewMs, 0);
    toolDone("the grade review");

    // A backup to a ZIP archive and the restore from it, as the backup window does them: the
    // connection closes, the file is archived or put back, the connection opens again.
    const QString backupFolder = root + QStringLiteral("/backups");
    QString archive;
    int stamp = 0;
    QElapsedTimer backupClock;
    double compressedAt = 0, checkedAt = 0;
    maintenance::ArchiveProgress phases;
    phases.compression = [&](int percent) {
        if (percent == 100)
            compressedAt = backupClock.nsecsElapsed() / 1e6;
    };
    phases.saving = [&](int percent) {
        if (percent == 100)
            checkedAt = backupClock.nsecsElapsed() / 1e6;
    };
    const double backupMs = medianMs(fewRuns, [&] {
        if (!archive.isEmpty())
            QFile::remove(archive);
        backupClock.start();
        archive = maintenance::backupDatabase(dm, paths, backupFolder, {}, phases,
                                              QDateTime::currentDateTime().addSecs(++stamp));
    });
    line(QStringLiteral("back the database up to a ZIP archive (%1 MiB)").arg(QFileInfo(archive).size() >> 20), backupMs,
         0);
    out << "  (last run: compressed at " << int(compressedAt) << " ms, read back and saved at " << int(checkedAt)
        << " ms)\n";
    const double restoreMs = medianMs(fewRuns, [&] {
        QFile::remove(maintenance::restoreDatabase(dm, paths, archive, {}, QDateTime::currentDateTime().addSecs(++stamp)));
    });
    line(QStringLiteral("restore it from that archive"), restoreMs, 0);
    QFile::remove(archive);
    toolDone("the backup and the restore");

    // 100,000 customers from a CSV file into a new shop's database, as the import window takes them.
    const QString importRoot = root + QStringLiteral("/import");
    const QString csvFile = root + QStringLiteral("/customers.csv");
    {
        QFile csv(csvFile);
        csv.open(QIODevice::WriteOnly | QIODevice::Truncate);
        QByteArray text = "고객성명,등급,자택전화,이동전화,생년월일,주소\r\n";
        for (int id = 1; id <= kCustomers; ++id)
            text += QStringLiteral("새고객%1,%2,02-555-%3,%4,19%5-%6-%7,서울특별시 강남구 테헤란로 %8길\r\n")
                        .arg(id)
                        .arg(id % 2 ? QStringLiteral("실버") : QStringLiteral("골드"))
                        .arg(id % 10000, 4, 10, QLatin1Char('0'))
                        .arg(phone(id))
                        .arg(50 + id % 50)
                        .arg(1 + id % 12, 2, 10, QLatin1Char('0'))
                        .arg(1 + id % 28, 2, 10, QLatin1Char('0'))
                        .arg(id % 500)
                        .toUtf8();
        csv.write(text);
    }
    std::vector<double> importTimes;
    int imported = 0;
    for (int i = 0; i < fewRuns; ++i) {
        QDir(importRoot).removeRecursively();
        QDir().mkpath(importRoot + QStringLiteral("/program"));
        const AppPaths importPaths(importRoot + QStringLiteral("/program"));
        data::prepareFirebirdRoot(importPaths);
        TDm shop(importPaths);
        if (!shop.DataModuleCreate())
            return 1;
        QElapsedTimer t;
        t.start();
        customers::ImportTable table = customers::readImportFile(csvFile);
        const QStringList firstRow = table.rows.value(0);
        customers::CustomerImport import(shop.Database(), std::move(table), 7);
        import.setSettings(customers::ImportSettings::load(IniFile(importRoot + QStringLiteral("/none.ini")), firstRow));
        const customers::ImportResult result = import.run([&] { return shop.NewCardNo(); });
        importTimes.push_back(t.nsecsElapsed() / 1e6);
        imported = result.imported;
        if (!result.ok)
            out << "  import refused: " << result.message << "\n";
    }
    QDir(importRoot).removeRecursively();
    std::sort(importTimes.begin(), importTimes.end());
    const double importMs = importTimes[importTimes.size() / 2];
    line(QStringLiteral("import %1 customers from a CSV file").arg(imported), importMs, 0);

    toolDone("the import");
    const int peakTools = toolsPeak;
    const QString lapseKeys = lapseFigures(dm, runs, line);
    out << "peak memory of the check, the backup, the restore and the import: " << peakTools << " MiB\n";

    // The journal window over 10,000,000 entries, in a database of its own beside the bench's, so that
    // the backup and restore above keep their size; filled once, inside the engine.
    const AppPaths journalPaths(root + QStringLiteral("/journal/program"));
    QDir().mkpath(journalPaths.programDir());
    data::prepareFirebirdRoot(journalPaths);
    TDm journalShop(journalPaths);
    if (!journalShop.DataModuleCreate())
        return 1;
    fillJournal(journalShop.Database(), out);
    fb::Transaction journalTr(journalShop.Database(), fb::Transaction::Mode::ReadOnly);
    Dataset journal(journalTr);
    reports::JournalFilter month;
    month.period = reports::monthOf(QDate::currentDate());
    const double journalFirstMs = medianMs(runs, [&] {
        reports::openJournalList(journal, month);
        // The rest arrives later, between events; not part of this figure.
    });
    line(QStringLiteral("open the journal window over %1 entries, first %2 rows on screen")
             .arg(kJournalEntries)
             .arg(journal.rowCount()),
         journalFirstMs, 0);
    reports::JournalFilter oneCustomer;
    oneCustomer.period = {QDate(2000, 1, 1), QDate::currentDate()};
    oneCustomer.customer = 4242;
    const double journalCustomerMs = medianMs(runs, [&] { reports::openJournalList(journal, oneCustomer); });
    line(QStringLiteral("  ... one customer's whole history, first %1 rows").arg(journal.rowCount()), journalCustomerMs,
         0);
    journal.close();

    out << "move_ms=" << move << " post_refresh_ms=" << postRefresh << " hp_lookup_ms=" << hp
        << " list_first_rows_ms=" << firstRows << " list_ratio=" << whole / rawWhole << " refresh_ms=" << refreshOnly
        << " start_ms=" << start << " peak_mib=" << peak << " peak_all_mib=" << peakAll << " grid_sort_ms=" << sortMs << " grid_filter_ms=" << filterMs
        << " report_month_ms=" << monthlyMs << " report_day_ms=" << dailyMs << " report_rows_first_ms=" << detailFirstMs
        << " report_rows_all_ms=" << detailWholeMs << " report_rows_all_engine_ms=" << detailRawMs
        << " report_rows_ratio=" << detailWholeMs / detailRawMs << " phone4_ms=" << phone4 << " phone4_engine_ms=" << rawPhone4
        << " check_ledger_ms=" << checkMs << " backup_ms=" << backupMs << " restore_ms=" << restoreMs
        << " import_ms=" << importMs << " digits_fill_ms=" << digitsFillMs << " peak_tools_mib=" << peakTools
        << " grade_review_ms=" << gradeReviewMs << lapseKeys << " journal_first_rows_ms=" << journalFirstMs
        << " journal_customer_first_rows_ms=" << journalCustomerMs << "\n";
    return 0;
}
