/*
 * Owns the program's database connection, the transactions and datasets on it, and the steps from
 * startup to shutdown. DataModuleCreate makes a local database file when none is there and then
 * connects; ConnectDatabase opens the file or server, adds the tables and triggers kept beside the
 * schema, and opens the lists. The datasets are built once in the constructor and survive
 * closeAll, so the same objects serve a later connect. The customer list is the master of the
 * ledger and the images, which is why it opens before the ledger and closes after both. Messages
 * go through m_report and the end of the program through m_endProgram.
 */
#include "TDm.h"

#include "AppTitle.h"
#include "CarriedOver.h"
#include "Columns.h"
#include "CustomerChange.h"
#include "GradeChanges.h"
#include "InstallSettings.h"
#include "Journal.h"
#include "PhoneDigits.h"
#include "PointLapseTables.h"
#include "RunRecords.h"
#include "SalesDaySums.h"
#include "SchemaLookup.h"
#include "SchemaScript.h"
#include "ShopRulesTable.h"
#include "fb/Script.h"
#include "fb/Statement.h"

#include <QDir>
#include <QFile>
#include <cstdlib>

using core::AppError;
using core::AppPaths;
using core::appTitle;
using core::Currency;
using core::InstallSettings;
using core::installSettings;
using core::logInInfo;
using core::Notice;
using core::TUserInfo;
using core::userInfo;
using data::connectFailureReason;
using data::databaseFailureAdvice;
using data::databaseLocation;
using data::Dataset;
using data::DisplayFormats;
using data::openProgramDatabase;

// Nothing connects here. The attachment has to exist before createDatasets, as each transaction is
// built on it. By default a report goes to the log and ending the program calls std::exit.
TDm::TDm(const AppPaths &paths, QObject *parent)
    : QObject(parent)
    , m_paths(paths)
    , m_database(std::make_unique<fb::Attachment>())
    , m_endProgram([](int code) { std::exit(code); })
    , m_report([](const Notice &n) { qWarning("%s: %s", qPrintable(n.caption), qPrintable(n.text)); })
{
    // Seen deep inside some database call: the program ends from the event loop, not from there.
    m_database->setLostConnectionHandler([this](const fb::Error &) {
        QMetaObject::invokeMethod(this, &TDm::DatabaseLostConnect, Qt::QueuedConnection);
    });
    createDatasets();
}

void TDm::report(Notice::Kind kind, const QString &caption, const QString &text) const
{
    m_report(Notice {kind, caption, text});
}

TDm::~TDm()
{
    DataModuleDestroy();
}

// A location set in the install settings wins; one that is empty or only blanks means the
// program's own file.
QString data::databaseLocation(const AppPaths &paths)
{
    const QString configured = installSettings().database.trimmed();
    return configured.isEmpty() ? paths.databaseFile() : configured;
}

// Gives advice for the failures a user can mend, and an empty text for the rest, among them errors
// that are no fb::Error. Callers test for the empty text before they add it to a message.
QString data::databaseFailureAdvice(const AppError &e, const AppPaths &paths)
{
    const auto *error = dynamic_cast<const fb::Error *>(&e);
    if (!error)
        return {};
    if (error->isDatabaseInUse())
        return QStringLiteral(
            "다른 프로그램이 이 데이터베이스 파일을 열어 두고 있습니다. 다른 사용자나 다른 폴더에서 실행 중인 "
            "프로그램을 닫은 뒤 다시 시작하세요. 여러 계산대가 함께 쓰려면 데이터베이스 서버를 쓰세요.");
    if (error->isAccessDenied())
        return QStringLiteral("이 사용자에게 데이터베이스 파일이나 \"%1\" 폴더를 읽고 쓸 권한이 없습니다. 폴더와 "
                              "파일의 소유자나 권한을 이 사용자에게 맞춘 뒤 다시 시작하세요.")
            .arg(paths.dataDir());
    if (error->isWireCryptRefused())
        return QStringLiteral("서버가 암호화된 연결을 받지 않습니다. 서버의 firebird.conf 에서 WireCrypt 를 "
                              "Enabled 또는 Required 로 설정하세요.");
    return {};
}

QString TDm::databaseLocation() const
{
    // The leading colons pick the free function brought in above; inside the class the bare name
    // means this member, which takes no argument.
    return ::databaseLocation(m_paths);
}

fb::Attachment &TDm::Database() const
{
    return *m_database;
}

// Clears the last login first. ConnectDatabase runs whatever the creation gave, and its result is
// the one returned.
bool TDm::DataModuleCreate()
{
    logInInfo().reset();
    // A server location is created and kept by its server, not by this program.
    if (installSettings().database.trimmed().isEmpty() && !m_paths.databaseFileExists())
        CreateDatabaseFile();
    return ConnectDatabase();
}

// The file is built under another name and renamed at the end, so a creation cut off halfway
// leaves "x.building" and no half-made "x" that the next start would take for a finished database.
bool TDm::CreateDatabaseFile()
{
    const QString target = databaseLocation();
    const QString building = target + QStringLiteral(".building");
    QFile::remove(building); // left by a creation that was cut off
    std::unique_ptr<fb::Attachment> created;
    try {
        QDir().mkpath(m_paths.dataDir());
        created = fb::Attachment::create(building, {});
    } catch (const fb::Error &e) {
        const QString advice = databaseFailureAdvice(e, m_paths);
        report(Notice::Kind::Error, QStringLiteral("데이터 생성 오류"),
               QStringLiteral("데이터베이스 파일 \"%1\" 을 만들 수 없습니다.").arg(target)
                   + (advice.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + advice));
        return false;
    }
    // A script file in its place replaces the built-in schema as a whole; one that is missing or
    // can't be opened leaves the built-in one in use.
    QString script = data::builtInSchemaScript();
    QFile replacement(m_paths.createDbScriptFile());
    if (replacement.exists() && replacement.open(QIODevice::ReadOnly))
        script = QString::fromUtf8(replacement.readAll());
    try {
        fb::Transaction tr(*created);
        fb::runScript(tr, script);
        tr.commit();
        // Detached before the rename, so that the file is no longer open when its name changes.
        // QFile::rename refuses a target that already exists, so an existing database is not
        // overwritten.
        created->detach();
        if (!QFile::rename(building, target))
            throw fb::Error(QStringLiteral("\"%1\" 파일을 만들 수 없습니다.").arg(target));
    } catch (const fb::Error &e) {
        // The attachment goes first: where the system locks open files, the removal would fail
        // while it holds this one.
        created.reset();
        QFile::remove(building);
        report(Notice::Kind::Warning, QStringLiteral("오류"), e.message());
    }
    return true;
}

void data::openProgramDatabase(fb::Attachment &attachment, const AppPaths &paths)
{
    // The configured user and password are passed only for a server; otherwise the account is left
    // empty.
    const InstallSettings &install = installSettings();
    attachment.open(databaseLocation(paths), install.usesServer()
                                                 ? fb::Attachment::Account {install.databaseUser, install.databasePassword}
                                                 : fb::Attachment::Account {});
}

// The text is appended to the connect message, hence the blank line it starts with. Advice that
// fits any database comes first; the reasons below it are given only for a server and an
// fb::Error, and the last one covers the server failures not told apart.
QString data::connectFailureReason(const AppError &e, const AppPaths &paths)
{
    const auto *error = dynamic_cast<const fb::Error *>(&e);
    if (const QString advice = databaseFailureAdvice(e, paths); !advice.isEmpty())
        return QStringLiteral("\r\n\r\n") + advice;
    if (!installSettings().usesServer() || !error)
        return {};
    if (error->isLoginRefused())
        return QStringLiteral(
            "\r\n\r\n서버가 계정을 받아들이지 않습니다. install.ini 의 DatabaseUser, DatabasePassword 를 "
            "확인하세요.");
    if (error->isServerUnreachable())
        return QStringLiteral(
            "\r\n\r\n데이터베이스 서버에 연결할 수 없습니다. 서버 주소와 포트, 네트워크를 확인하세요.");
    if (error->isMissingDatabase())
        return QStringLiteral("\r\n\r\n서버에 그 데이터베이스 파일이 없습니다.");
    return QStringLiteral("\r\n\r\n서버가 연결을 받지 않았습니다. 서버의 상태와 install.ini 의 Database 값을 "
                          "확인하세요.");
}

namespace {

// The schema opens its tables to every user (GRANT ALL ... TO PUBLIC); the tables the connection adds
// beside it, and the generators, are opened the same way, so that another program or tool on the file,
// under whatever user name, can still write the ledger and the customers whose triggers keep them. The
// journal keeps its own, narrower rights. Once each: what is already open is left as it is.
void openAddedTablesToEveryUser(fb::Attachment &db)
{
    // A table added at connect needs its name here to be opened. Names the catalogue lacks do no
    // harm, as the query returns only tables that exist.
    const char *const tables[] = {data::kCardNumberGuardTable, data::kDaySumTable,         data::kPhoneDigitsTable,
                                  data::kShopRulesTable,       data::kCarriedOverTable,    data::kGradeChangesTable,
                                  data::kGradeReviewsTable,    data::kLapseRunsTable,      data::kLapseNoticesTable,
                                  data::kLapsingListTable};
    QStringList names;
    for (const char *table : tables)
        names << QStringLiteral("'%1'").arg(QLatin1String(table));
    // A server's counters' account that does not own the tables: its owner opens them.
    data::atConnect("tables not opened to every user", [&] {
        fb::Transaction tr(db);
        fb::TransactionScope scope(tr);
        // Each name the query finds gets the grant, "%1" standing for the name.
        const auto grantEach = [&tr](const QString &closed, const char *grant) {
            // The names are collected and the cursor closed before the first grant, so the
            // catalogue is not being read while the grants change it.
            fb::Statement find(tr, closed, fb::Statement::Text::AsWritten);
            find.execute();
            QStringList found;
            while (find.next())
                found << find.value(0).toString();
            find.close();
            for (const QString &name : found)
                fb::Statement(tr, QString::fromLatin1(grant).arg(name), fb::Statement::Text::AsWritten).execute();
        };
        // The insert right of PUBLIC stands for the whole grant: a table that has it is taken as
        // open and passed over, so a later connect normally finds nothing to do.
        grantEach(QStringLiteral("SELECT TRIM(R.RDB$RELATION_NAME) FROM RDB$RELATIONS R WHERE R.RDB$RELATION_NAME "
                                 "IN (%1) AND NOT EXISTS (SELECT 1 FROM RDB$USER_PRIVILEGES P WHERE "
                                 "P.RDB$RELATION_NAME = R.RDB$RELATION_NAME AND P.RDB$USER = 'PUBLIC' AND "
                                 "P.RDB$PRIVILEGE = 'I')")
                      .arg(names.join(QStringLiteral(", "))),
                  "GRANT ALL ON %1 TO PUBLIC");
        // Covers every generator that is not a system one, not just those that belong to the added
        // tables. 'G' is the usage right in the catalogue.
        grantEach(QStringLiteral("SELECT TRIM(G.RDB$GENERATOR_NAME) FROM RDB$GENERATORS G WHERE "
                                 "COALESCE(G.RDB$SYSTEM_FLAG, 0) = 0 AND NOT EXISTS (SELECT 1 FROM "
                                 "RDB$USER_PRIVILEGES P WHERE P.RDB$RELATION_NAME = G.RDB$GENERATOR_NAME AND "
                                 "P.RDB$USER = 'PUBLIC' AND P.RDB$PRIVILEGE = 'G')"),
                  "GRANT USAGE ON GENERATOR %1 TO PUBLIC");
        // One commit for both rounds: a refused grant leaves the step before this line, and the
        // grants made ahead of it are not committed.
        scope.commit();
    });
}

} // namespace

// Also fit for connecting again, since it closes what was open first. The order matters: the added
// tables must exist before they are opened to every user, and the customer list opens before the
// ledger that follows it. connectionOpened is sent once the lists hold their rows. A failure on
// the way is reported, everything is closed and the program ends.
bool TDm::ConnectDatabase()
{
    const QString location = databaseLocation();
    try {
        closeAll();
        openProgramDatabase(*m_database, m_paths);
        // Reset only after a successful open, so that a loss of this new connection is reported
        // again.
        m_lost = false;
        addSpeedIndexes();
        data::addCardNumberGuard(*m_database);
        data::addSalesDaySums(*m_database);
        data::addPhoneDigits(*m_database);
        data::addShopRules(*m_database);
        data::addCarriedOver(*m_database);
        data::addPointLapseTables(*m_database);
        data::addGradeChanges(*m_database);
        data::addJournal(*m_database);
        openAddedTablesToEveryUser(*m_database);
        DatabaseAfterConnect();
        dtCustomer().open();
        dtSales().open();
        dtPointRate().open();
        emit connectionOpened();
        return true;
    } catch (const AppError &e) {
        report(Notice::Kind::Warning, QStringLiteral("DB 접속 오류"),
               QLatin1Char('"') + location + QStringLiteral("\" 에 연결 할 수가 없습니다.") + connectFailureReason(e, m_paths));
        closeAll();
        report(Notice::Kind::Warning, QStringLiteral("프로그램 종료"),
               QStringLiteral("프로그램을 종료합니다.\r\n\r\n다시 실행하세요."));
        // With the default function the program is gone here; the return serves an m_endProgram
        // that comes back.
        m_endProgram(EXIT_FAILURE);
        return false;
    }
}

namespace {

// These lists are used for reading, for refreshing and for the statements that write the table, so
// a column added here takes part in all three. Their order is the order of the fields in the
// SELECT.
const QStringList kCustomerColumns
    = {"CUSTOMERIDNO", "GROUPNAME",  "CARDNO",   "CUSTNAME",  "HOMETEL",   "HP",        "HOMEZIPCODE", "HOMEJUSO1",
       "HOMEJUSO2",    "CARNUMBER",  "BIRTHDAY", "BSL",       "YBIRTHDAY", "NAI",       "FM",          "TOTAMOUNT",
       "MISUPAY",      "BONUSPOINT", "ORDCNT",   "ISSUEDCNT", "REGDATE",   "LASTORDER", "EMAIL",       "DMSMS",
       "DMEMAIL",      "DMPOST",     "PICINDX",  "MEMO1",     "DORMANCY",  "LOGIN",     "DORMTIME"};
const QStringList kSalesColumns
    = {"SALESIDNO", "SCUSTIDNO", "SGJONG", "SDATETIME",   "SYOIL",      "SSALEPAY", "SCASHPAY", "SCARDPAY",
       "SETCPAY",   "SUSEPOINT", "SMIPAY", "SBONUSPOINT", "SGOODSNAME", "SBIGO",    "SDAMDANG"};
const QStringList kImageColumns = {"IMAGEID", "IMGCUSTID", "IMAGE"};
const QStringList kCallColumns = {"CALLIDNO", "CALLTIME", "TEL"};
// NUM must stay first: the rate fields are taken as everything after it, and the journal reads the
// grade from column 0.
const QStringList kPointRateColumns
    = {"NUM",     "SILVERCASH", "SILVERCREDIT", "SILVERETC", "GOLDCASH",   "GOLDCREDIT", "GOLDETC",
       "VIPCASH", "VIPCREDIT",  "VIPETC",       "VVIPCASH",  "VVIPCREDIT", "VVIPETC"};
const QStringList kScheduleColumns = {"SDIDNO", "SDDATE", "SDMEMO"};

QString selectFrom(const QStringList &columns, const QString &table)
{
    return QStringLiteral("SELECT %1 FROM %2").arg(columns.join(", "), table);
}

// Sets up a dataset whose full read and single-row refresh use the same columns. The refresh
// condition should repeat the filter of the select: with DORMANCY = 0 in both, a customer just
// made dormant is no longer found by the refresh, just as a new read would leave him out.
std::unique_ptr<Dataset> makeDataset(fb::Transaction &tr, const QString &table, const QStringList &columns,
                                     const QString &key, const QString &generator, const QString &select,
                                     const QString &refreshCondition)
{
    auto ds = std::make_unique<Dataset>(tr);
    ds->setKey(key, generator);
    // The writing statements are built from the same table and columns as the reading ones.
    ds->setTableStatements(table, columns);
    ds->setSelectSql(select);
    ds->setRefreshSql(selectFrom(columns, table) + QStringLiteral(" WHERE ") + refreshCondition);
    return ds;
}

// Null values of these fields become 0 before a post.
void zeroNulls(Dataset &ds, const QStringList &fields)
{
    for (const QString &f : fields)
        if (ds.value(f).isNull())
            ds.setValue(f, 0);
}

} // namespace

// Looks up each index by name and creates the missing ones. An index that exists under the name is
// kept, whatever its columns are.
void TDm::addSpeedIndexes()
{
    fb::Transaction tr(*m_database);
    // Only speed is lost: a shared database whose owner keeps its indexes to himself still works.
    data::atConnect("speed indexes not added", [&] {
        tr.start();
        QStringList missing;
        // Prepared once and bound again for each name, which is why the cursor is closed at the
        // end of each round.
        fb::Statement present(tr, QStringLiteral("SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = :NAME"));
        const QStringList statements = data::speedIndexStatements();
        // Statement i must belong to index i, so speedIndexStatements has to keep the order and
        // number of speedIndexes.
        for (int i = 0; i < statements.size(); ++i) {
            present.bind(QStringLiteral("NAME"), QLatin1String(data::speedIndexes()[i].name));
            present.execute();
            if (!present.next())
                missing << statements[i];
            present.close();
        }
        if (missing.isEmpty()) {
            tr.commit();
            return;
        }
        // All of them or none: the statements run in this one transaction, committed at the end.
        for (const QString &sql : missing)
            fb::Statement(tr, sql).execute();
        tr.commit();
    });
}

namespace {

// The totals a level-1 operator may type over; what else a save changes is the customer's record.
const QStringList kTypedTotals = {"TOTAMOUNT", "MISUPAY", "BONUSPOINT", "ORDCNT"};

// The journal's entries for a save of the customer list, last in its transaction: a new customer, a
// dormancy, or the changed fields (the memo only as changed) and, apart, typed totals.
void journalCustomerWrite(fb::Transaction &tr, const Dataset &customers, const QString &operatorName)
{
    using data::JournalKind;
    const QStringList memo = {QStringLiteral("MEMO1")};
    const QVariant custNo = customers.value(QStringLiteral("CUSTOMERIDNO"));
    auto append = [&](JournalKind kind, const QString &changes) {
        data::appendJournal(tr, {kind, custNo, {}, changes}, operatorName);
    };
    // The dataset's state tells what kind of save this is; a state other than Insert or Edit is
    // taken as a deletion.
    switch (customers.state()) {
    case Dataset::State::Insert:
        append(JournalKind::CustomerAdd, data::datasetChanges(customers, {}, memo));
        return;
    case Dataset::State::Edit:
        break;
    default:
        // A deletion records the name, the card number and the totals, so that the entry still
        // tells whose record went and what stood on it.
        append(JournalKind::CustomerDelete,
               data::datasetChanges(customers, QStringList {"CUSTNAME", "CARDNO"} + kTypedTotals));
        return;
    }
    // A change of dormancy makes a single entry that holds the other changes of the same save too,
    // so neither of the entries below is written for it.
    if (customers.isChanged(QStringLiteral("DORMANCY"))) {
        const bool dormant = customers.value(QStringLiteral("DORMANCY")).toInt() != 0;
        append(dormant ? JournalKind::Dormancy : JournalKind::Activation, data::datasetChanges(customers, {}, memo));
        return;
    }
    // Every field but the typed totals. A save that changes both the phone number and the points
    // therefore writes two entries, each with its own fields; one that changes neither group
    // writes none.
    QStringList others;
    for (int i = 0; i < customers.fieldCount(); ++i)
        if (!kTypedTotals.contains(customers.field(i).name))
            others << customers.field(i).name;
    if (data::datasetChangesAny(customers, others))
        append(JournalKind::CustomerChange, data::datasetChanges(customers, others, memo));
    if (data::datasetChangesAny(customers, kTypedTotals)) {
        // The edit buffer holds what was typed: a Currency, or a plain number.
        auto points = [](const QVariant &v) {
            return v.userType() == qMetaTypeId<core::Currency>() ? v.value<core::Currency>().roundedWhole()
                                                                 : qRound64(v.toDouble());
        };
        data::JournalEntry typed {JournalKind::TotalsTyped, custNo, {}, data::datasetChanges(customers, kTypedTotals)};
        // The points typed less those the row held before: 1500 typed over 1200 gives 300, 1000
        // over 1200 gives -200. Both are rounded to whole points before the subtraction.
        typed.pointsTyped = points(customers.value(QStringLiteral("BONUSPOINT")))
            - points(customers.value(customers.currentRow(), customers.fieldIndex(QStringLiteral("BONUSPOINT"))));
        data::appendJournal(tr, typed, operatorName);
    }
}

} // namespace

// Called once from the constructor, while nothing is connected; the statements are only set here
// and run when a dataset opens. Each dataset gets a transaction of its own, so committing or
// rolling back one list leaves the others alone; the ledger uses the main one.
void TDm::createDatasets()
{
    fb::Attachment &db = *m_database;
    for (auto *tr : {&m_tr.main, &m_tr.customer, &m_tr.image, &m_tr.cidList, &m_tr.pointRate, &m_tr.schedule,
                     &m_tr.query, &m_tr.cardNo, &m_tr.scripter})
        *tr = std::make_unique<fb::Transaction>(db);

    m_ds.customer
        = makeDataset(*m_tr.customer, "TB_CUSTOMER", kCustomerColumns, "CUSTOMERIDNO", "GEN_TB_CUSTOMER_IDNO",
                      selectFrom(kCustomerColumns, "TB_CUSTOMER") + " WHERE DORMANCY = 0 ORDER BY CUSTOMERIDNO",
                      "DORMANCY = 0 AND CUSTOMERIDNO = :OLD_CUSTOMERIDNO");
    // A new customer whose totals were left blank is stored with zeros, so sums and comparisons on
    // these fields do not meet NULL.
    m_ds.customer->setBeforePost([](Dataset &ds) {
        zeroNulls(ds, {"TOTAMOUNT", "MISUPAY", "BONUSPOINT", "ORDCNT", "ISSUEDCNT"});
    });
    // Runs inside the transaction of the save, so the claim of the card number, the announcement
    // and the journal entry are committed or undone together with the customer. The lambda holds a
    // plain pointer to the dataset that keeps it, so the two end together.
    m_ds.customer->setAfterWrite([customers = m_ds.customer.get()](fb::Transaction &tr) {
        // The duplicate check belongs to the saving transaction: checked before, two counters could
        // both take one new number.
        if (customers->isChanged(QStringLiteral("CARDNO"))) {
            const QString card = customers->value(QStringLiteral("CARDNO")).toString().trimmed();
            // An empty card number is not claimed, so any number of customers may go without one.
            if (!card.isEmpty())
                data::claimCardNumber(tr, card, customers->value(customers::col::kIdNo));
        }
        data::announceCustomerChange(tr);
        journalCustomerWrite(tr, *customers, core::logInInfo().FUserName);
    });

    // The ledger of the customer the list stands on, newest posting first. No generator is named
    // for its key, unlike the customers, images, calls and schedule.
    m_ds.sales = makeDataset(*m_tr.main, "TB_SALES", kSalesColumns, "SALESIDNO", {},
                             selectFrom(kSalesColumns, "TB_SALES")
                                 + " WHERE SCUSTIDNO = ?CUSTOMERIDNO ORDER BY SDATETIME DESC",
                             "SCUSTIDNO = ?CUSTOMERIDNO AND SALESIDNO = :OLD_SALESIDNO");
    m_ds.sales->setMaster(m_ds.customer.get());

    m_ds.image = makeDataset(*m_tr.image, "TB_IMAGES", kImageColumns, "IMAGEID", "GEN_IMAGEID",
                             selectFrom(kImageColumns, "TB_IMAGES") + " WHERE IMGCUSTID = ?CUSTOMERIDNO",
                             "IMGCUSTID = ?CUSTOMERIDNO AND IMAGEID = :OLD_IMAGEID");
    m_ds.image->setMaster(m_ds.customer.get());

    // Only the latest 100 calls are read, however many the table holds.
    m_ds.cidList = makeDataset(*m_tr.cidList, "TB_CALLLIST", kCallColumns, "CALLIDNO", "GEN_TB_CALLLIST_IDNO",
                               selectFrom(kCallColumns, "TB_CALLLIST") + " ORDER BY CALLTIME DESC ROWS 1 TO 100",
                               "CALLIDNO = :OLD_CALLIDNO");

    m_ds.pointRate = makeDataset(*m_tr.pointRate, "TB_POINTRATE", kPointRateColumns, "NUM", {},
                                 selectFrom(kPointRateColumns, "TB_POINTRATE"), "NUM = :OLD_NUM");
    // Skips NUM: it is the key, and a missing key turned into 0 would name a grade that was not
    // chosen.
    m_ds.pointRate->setBeforePost([](Dataset &ds) { zeroNulls(ds, kPointRateColumns.mid(1)); });
    m_ds.pointRate->setAfterWrite([rates = m_ds.pointRate.get()](fb::Transaction &tr) {
        // A new row's grade exists only in the edit buffer. Otherwise it is read from the row as
        // it stood, which names the grade changed even if NUM itself was edited.
        const QString grade = rates->state() == Dataset::State::Insert ? rates->value(QStringLiteral("NUM")).toString()
                                                                        : rates->value(rates->currentRow(), 0).toString();
        data::appendJournal(tr,
                            {data::JournalKind::PointRate, {}, {},
                             QStringLiteral("NUM %1; ").arg(grade) + data::datasetChanges(*rates, kPointRateColumns.mid(1))},
                            core::logInInfo().FUserName);
    });
    DisplayFormats rates;
    // Rates are shown with two decimals, so that 0.5 appears as 0.50 and is not rounded to a whole
    // number.
    rates.number = QStringLiteral("#,##0.00");
    m_ds.pointRate->setDisplayFormats(rates);

    m_ds.schedule = makeDataset(*m_tr.schedule, "TB_SCHEDULE", kScheduleColumns, "SDIDNO", "GEN_TB_SCHEDULE_IDNO",
                                selectFrom(kScheduleColumns, "TB_SCHEDULE"), "SDIDNO = :OLD_SDIDNO");
    DisplayFormats schedule;
    schedule.dateTime = QStringLiteral("yyyy.MM.dd hh:mm AP");
    schedule.date = QStringLiteral("yyyy.MM.dd");
    schedule.number = QStringLiteral("#,##0");
    schedule.editNumber = QStringLiteral("0");
    m_ds.schedule->setDisplayFormats(schedule);

    // One handler for all six lists, so a read that fails while rows are being fetched reaches the
    // operator as a message.
    for (Dataset *ds : {m_ds.customer.get(), m_ds.sales.get(), m_ds.image.get(), m_ds.cidList.get(),
                        m_ds.pointRate.get(), m_ds.schedule.get()})
        connect(ds, &Dataset::fetchFailed, this, [this](const QString &message) {
            report(Notice::Kind::Error, QStringLiteral("오류 메세지"), message);
        });
}

// Called by ConnectDatabase before the lists open, so their first rows already appear in these
// formats.
void TDm::DatabaseAfterConnect()
{
    // Dates "yyyy-MM-dd", times "hh:mm:ss", numbers shown with thousands groups and no decimals and
    // edited as "0".
    DisplayFormats formats;
    formats.editNumber = QStringLiteral("0");
    m_ds.customer->setDisplayFormats(formats);
    m_ds.sales->setDisplayFormats(formats);
}

// Arrives through the event loop. Several database calls may fail on one loss and queue it more
// than once; m_lost lets the first through and drops the rest.
void TDm::DatabaseLostConnect()
{
    if (m_lost)
        return;
    m_lost = true;
    report(Notice::Kind::Information, appTitle(),
           QStringLiteral("서버와의 연결이 끊겠습니다.\r프로그램을 종료합니다."));
    m_endProgram(EXIT_FAILURE);
}

// The datasets and transactions stay (views stay bound to them); their rows and work go.
void TDm::closeAll()
{
    // Listeners hear of the closing while the rows are still there. Without a connection, as at
    // the first connect, no signal is sent.
    if (m_database->connected())
        emit connectionClosing();
    // The ledger and the images close before the customer list that is their master.
    for (Dataset *ds : {m_ds.sales.get(), m_ds.image.get(), m_ds.customer.get(), m_ds.cidList.get(),
                        m_ds.pointRate.get(), m_ds.schedule.get()})
        ds->close();
    for (auto *tr : {&m_tr.main, &m_tr.customer, &m_tr.image, &m_tr.cidList, &m_tr.pointRate, &m_tr.schedule,
                     &m_tr.query, &m_tr.cardNo, &m_tr.scripter}) {
        // Caught for each transaction by itself, so that one failed rollback does not keep the
        // others from ending or the attachment from detaching.
        try {
            (*tr)->rollback();
        } catch (const fb::Error &) {
            // The connection is going anyway.
        }
    }
    try {
        m_database->detach();
    } catch (const fb::Error &) {
        // Gone already.
    }
}

// May be called more than once: after the first time nothing is connected, and the destructor's
// call returns at once.
void TDm::DataModuleDestroy()
{
    if (!m_database->connected())
        return;
    // No lost-connection box while going away.
    m_lost = true;
    closeAll();
}

// Copies the store's details into the shared user info. With no row, or on a database error before
// the copying, what was there stays. NUM, UPTAE, JONGMOK, ZIPCODE and DDD are read but not copied.
void TDm::GetUserInfo()
{
    try {
        fb::TransactionScope scope(trQuery());
        fb::Statement q(trQuery(),
                        "SELECT NUM, SANGHO, SANO, CEONAME, UPTAE, JONGMOK, ZIPCODE, JUSO1, JUSO2, TEL, DDD, "
                        "NOTICE FROM TB_USERINFO");
        q.execute();
        if (q.next()) {
            TUserInfo &u = userInfo();
            u.FSaNo = q.value("SANO").toString();
            u.FSangho = q.value("SANGHO").toString();
            u.FceoName = q.value("CEONAME").toString();
            u.FTel = q.value("TEL").toString();
            u.FJuso1 = q.value("JUSO1").toString();
            u.FJuso2 = q.value("JUSO2").toString();
            u.FNotice = q.value("NOTICE").toString();
        }
        q.close();
        scope.commit();
    } catch (const fb::Error &) {
        // Silent: a missing store row only leaves receipts without a header.
    }
}

// Reads both balances afresh from the table and not from the customer list, whose rows may be
// older than another counter's posting. An unknown customer number also returns true, with both
// amounts left as the caller set them; false means the read failed and was reported.
bool TDm::GetCustPointAndMisupay(int custId, Currency &bonusPoint, Currency &misupay)
{
    try {
        fb::TransactionScope scope(trQuery());
        fb::Statement q(trQuery(), "SELECT  MISUPAY,  BONUSPOINT FROM  TB_CUSTOMER WHERE  CUSTOMERIDNO = :p0");
        q.bind("p0", custId);
        q.execute();
        if (q.next()) {
            misupay = q.value("MISUPAY").value<Currency>();
            bonusPoint = q.value("BONUSPOINT").value<Currency>();
        }
        q.close();
        scope.commit();
        return true;
    } catch (const AppError &e) {
        report(Notice::Kind::Error, QStringLiteral("오류 메세지"), e.message());
        return false;
    }
}

// Draws the next number from the generator GEN_CARDNO_IDNO. Numbers may have gaps, since one drawn
// for a customer that is then not saved is not given back. On a failure the result is 0, which
// callers must not use as a card number.
qint64 TDm::NewCardNo()
{
    try {
        // A transaction of its own, committed at once: the step stays taken whatever the caller does.
        fb::TransactionScope scope(*m_tr.cardNo);
        fb::Statement q(*m_tr.cardNo, "SELECT GEN_ID(GEN_CARDNO_IDNO, 1) as SEQ  FROM RDB$DATABASE ");
        q.execute();
        // RDB$DATABASE holds exactly one row, so the select steps the generator once and always
        // has a row to give.
        q.next();
        const qint64 seq = q.value("SEQ").toLongLong();
        q.close();
        scope.commit();
        return seq;
    } catch (const fb::Error &) {
        report(Notice::Kind::Error, QStringLiteral("카드 번호 생성 오류"),
               QStringLiteral("카드 일련 번호를 만들 수 없습니다."));
        return 0;
    }
}

// For changes that may touch many customers: the list is read again as a whole, then the ledger.
// False means that one of the two could not be shown anew.
bool TDm::reopenCustomerAndLedger()
{
    return afterCustomerChange([this] { dtCustomer().reopen(); });
}

// The lighter way, for a change to the current customer alone: one row is read again in place of
// the list.
bool TDm::refreshCustomerAndLedger()
{
    return afterCustomerChange([this] { dtCustomer().refreshRow(); });
}

// Runs the given step on the customer list while the ledger is held back, then lets the ledger
// follow. Without the hold, each move of the list during the step could make the ledger read again
// for a customer that is only passed over.
bool TDm::afterCustomerChange(const std::function<void()> &customerStep)
{
    Dataset &ledger = dtSales();
    // The ledger waits for the customer list to settle, then reopens once.
    ledger.disableControls();
    bool ok = true;
    // Both steps may fail for one and the same reason, so only the first failure is shown; the
    // result is false after either.
    auto failed = [&](const AppError &e) {
        // What was committed stays; the operator must know the screen may not show it yet.
        if (ok)
            report(Notice::Kind::Error, QStringLiteral("오류 메세지"), e.message());
        ok = false;
    };
    try {
        customerStep();
    } catch (const AppError &e) {
        failed(e);
    }
    try {
        // Runs even when the customer step failed, or the ledger would stay held back for good. It
        // has its own try because letting the ledger go makes it read, and that read may fail too.
        ledger.enableControls();
    } catch (const AppError &e) {
        failed(e);
    }
    return ok;
}
