// Counter-screen timings on a shop of the future: 100,000 customers and 1,000,000 ledger rows.
// Usage: kelvobench [--folder DIR] [--runs N]
// With --folder the database is built once in DIR and reused by later runs.

#include "FirebirdRoot.h"
#include "InstallSettings.h"
#include "TDm.h"
#include "fb/Statement.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <sys/resource.h>

namespace {

constexpr int kCustomers = 100000;
constexpr int kLedgerRows = 1000000;

QString phone(int id)
{
    return QStringLiteral("010-%1-%2").arg(1000 + id / 10000).arg(id % 10000, 4, 10, QLatin1Char('0'));
}
QString cardNo(int id)
{
    return QStringLiteral("%1").arg(id, 7, 10, QLatin1Char('0'));
}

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
    tr.commit();
    out << "built " << kCustomers << " customers and " << kLedgerRows << " ledger rows in " << timer.elapsed() / 1000.0
        << " s\n";
}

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

int lookup(TDm &dm, const QString &sql, const QString &param, const QString &value)
{
    fb::TransactionScope scope(dm.trQuery());
    fb::Statement q(dm.trQuery(), sql);
    q.bind(param, value);
    q.execute();
    int found = 0;
    while (q.next())
        ++found;
    q.close();
    scope.commit();
    return found;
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
    const bool existed = paths.databaseFileExists();

    TDm dm(paths);
    if (!dm.DataModuleCreate())
        return 1;
    if (!existed)
        fill(dm);
    const int runs = std::max(1, parser.value("runs").toInt());

    QTextStream out(stdout);
    Dataset &customers = dm.dtCustomer();
    const double open = medianMs(runs, [&] { customers.open(); });
    out << "open dtCustomer (" << customers.rowCount() << " rows, all fetched): " << open << " ms\n";

    customers.moveTo(customers.rowCount() / 2);
    int step = 1;
    const double move = medianMs(runs, [&] {
        customers.moveTo(customers.currentRow() + step);
        step = -step;
    });
    out << "move the customer list by one row (ledger of " << dm.dtSales().rowCount() << " rows reopens): " << move
        << " ms\n";

    const int custNo = customers.value("CUSTOMERIDNO").toInt();
    auto postRow = [&] {
        fb::Transaction tr(dm.Database());
        fb::TransactionScope scope(tr);
        fb::Statement row(
            tr,
            "INSERT INTO TB_SALES (SALESIDNO, SCUSTIDNO, SGJONG, SDATETIME, SYOIL, SSALEPAY, SCASHPAY, "
            "SBONUSPOINT) VALUES (GEN_ID(GEN_TB_SALES_IDNO, 1), :C, '판매', :T, '화', 10000, 10000, 500)");
        row.bind("C", custNo);
        row.bind("T", QDateTime::currentDateTime());
        row.execute();
        fb::Statement totals(tr,
                             "UPDATE TB_CUSTOMER SET TOTAMOUNT = TOTAMOUNT + 10000, BONUSPOINT = BONUSPOINT + 500, "
                             "ORDCNT = ORDCNT + 1 WHERE CUSTOMERIDNO = :C");
        totals.bind("C", custNo);
        totals.execute();
        scope.commit();
    };
    const double postOnly = medianMs(runs, postRow);
    out << "post one ledger row with the customer update: " << postOnly << " ms\n";
    const double postReopen = medianMs(runs, [&] {
        postRow();
        dm.reopenCustomerAndLedger();
    });
    out << "  ... followed by reopening every customer and the ledger: " << postReopen << " ms\n";
    const double postRefresh = medianMs(runs, [&] {
        postRow();
        dm.refreshCustomerAndLedger();
    });
    out << "  ... followed by re-reading that customer and reopening the ledger: " << postRefresh << " ms\n";

    int found = 0;
    const double byPhone = medianMs(runs, [&] {
        found = lookup(dm, "SELECT CUSTOMERIDNO, DORMANCY FROM TB_CUSTOMER WHERE HP=:HP ", "HP", phone(77777));
    });
    out << "look a customer up by mobile number (caller ID): " << byPhone << " ms (" << found << " found)\n";
    const double bySearch = medianMs(runs, [&] {
        found = lookup(dm,
                       "SELECT CUSTOMERIDNO FROM TB_CUSTOMER WHERE DORMANCY = 0 AND HOMETEL LIKE :T UNION "
                       "SELECT CUSTOMERIDNO FROM TB_CUSTOMER WHERE DORMANCY = 0 AND HP LIKE :T",
                       "T", "%7777%");
    });
    out << "search customers by the last four digits: " << bySearch << " ms (" << found << " found)\n";
    const double byCard = medianMs(runs, [&] {
        found = lookup(dm, "SELECT CUSTOMERIDNO, DORMANCY FROM TB_CUSTOMER WHERE CARDNO=:CARDNO ", "CARDNO",
                       cardNo(77777));
    });
    out << "look a customer up by card number: " << byCard << " ms (" << found << " found)\n";

    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    out << "peak memory: " << usage.ru_maxrss / 1024 << " MiB\n";
    return 0;
}
