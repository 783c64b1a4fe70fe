/*
 * Turns the first command-line argument into a piece of windowless work and the result of that
 * work into the process exit code. The database functions here first call attachExisting, which
 * loads the install settings, prepares the Firebird root and yields an open attachment, or null
 * once the reason is written. AppErrors caught on the way become a message and a failure code: 2
 * for the checks, where 1 already means a mismatch, and 1 for the others. Results go to out and
 * complaints to err, so a script can read the results alone.
 */
#include "CommandLine.h"

#include "AppPaths.h"
#include "BackupCommand.h"
#include "CarriedOver.h"
#include "CustListFile.h"
#include "FirebirdRoot.h"
#include "GradeChanges.h"
#include "GradeReview.h"
#include "InstallSettings.h"
#include "Journal.h"
#include "JournalList.h"
#include "LapseNotices.h"
#include "LedgerCheck.h"
#include "ListExport.h"
#include "PhoneDigits.h"
#include "PointLapseRun.h"
#include "PointLapseTables.h"
#include "SenderLink.h"
#include "ShopRules.h"
#include "ShopRulesTable.h"
#include "TDm.h"
#include "fb/Attachment.h"
#include "fb/Transaction.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <future>

using core::AppError;
using core::AppPaths;
using core::InstallSettings;
using core::installSettings;
using core::setInstallSettings;
using data::connectFailureReason;
using data::databaseLocation;
using data::openProgramDatabase;

namespace commands {

namespace {

// The options and exit codes promised here are produced by the functions below and by the dispatch
// in runCommandLine, so a change on one side needs the same change on the other. The text is UTF-8
// in a plain char array, which is why its users pass it through QString::fromUtf8.
const char *const kUsage = "사용법: kelvopnt [옵션]\n"
                           "옵션 없이 실행하면 프로그램 창이 열립니다.\n"
                           "\n"
                           "  --check-ledger      고객 합계가 원장과 맞는지 검사합니다 (아무것도 바꾸지 않음).\n"
                           "                      맞지 않는 고객과 고객이 없는 원장 내역을 출력합니다.\n"
                           "                      전화번호 검색표가 고객의 전화번호와 맞는지도 봅니다.\n"
                           "                      변경 내역의 연결도 검사합니다 (--check-journal).\n"
                           "                      종료 코드: 0 이상 없음, 1 불일치 있음, 2 검사 불가.\n"
                           "  --check-journal     변경 내역의 연결을 처음부터 검사하고, 끊어지거나 빠진\n"
                           "                      첫 항목을 출력합니다. 종료 코드: 0 이상 없음, 1 끊김, 2 검사 불가.\n"
                           "  --journal 파일 [--from yyyy-MM-dd] [--to yyyy-MM-dd] [--customer 번호]\n"
                           "                      변경 내역을 최근 것부터 파일로 내보냅니다 (형식은 확장자:\n"
                           "                      txt, csv, htm, rtf, xls). 기간을 주지 않으면 이번 달입니다.\n"
                           "                      종료 코드: 0 성공, 1 실패.\n"
                           "  --backup [폴더]     데이터베이스를 날짜 이름의 ZIP 파일로 백업합니다\n"
                           "                      (기본: 백업 설정의 폴더). 암호는 환경 변수\n"
                           "                      KELVO_BACKUP_PASSWORD 로 줍니다. 종료 코드: 0 성공, 1 실패.\n"
                           "  --export 목록 파일 [--from yyyy-MM-dd] [--to yyyy-MM-dd]\n"
                           "                      목록을 파일로 내보냅니다. 형식은 파일 확장자로 정합니다\n"
                           "                      (txt, csv, htm, rtf, xls). 목록: customers (고객 등록 현황),\n"
                           "                      receivables (미수 고객 현황), birthdays (기간 생일 고객 현황),\n"
                           "                      sales (기간 매출 현황), daily-sales (기간 일별 매출 현황),\n"
                           "                      monthly-sales (기간 월별 매출 현황), dormant (휴면고객목록).\n"
                           "                      기간(--from, --to)은 birthdays 와 매출 목록에 쓰며, 주지 않으면\n"
                           "                      이번 달입니다. 종료 코드: 0 성공, 1 실패.\n"
                           "  --expire-points [--date yyyy-MM-dd]\n"
                           "                      그날(기본: 오늘)까지 소멸된 적립금을 고객마다 \"소멸\" 내역으로\n"
                           "                      올리고 올린 고객 수를 출력합니다. 소멸 기준이 꺼져 있으면\n"
                           "                      아무것도 하지 않습니다. 다른 계산대가 잡고 있는 고객은 다음\n"
                           "                      실행 때 처리합니다. 종료 코드: 0 성공, 1 실패.\n"
                           "  --lapse-notices     소멸 안내일(기본 60, 30, 3일 전)이 된 고객을 문자 발송 프로그램에\n"
                           "                      넘기고 넘긴 고객 수를 출력합니다. 같은 적립금과 안내일은 한\n"
                           "                      번만 넘깁니다. 종료 코드: 0 성공, 1 실패.\n"
                           "  --review-grades [--apply]\n"
                           "                      등급 기준(기초항목의 \"적립금 소멸 · 등급 기준\")에 따라 등급이\n"
                           "                      바뀔 고객을 출력합니다. --apply 를 주면 그대로 바꿉니다\n"
                           "                      (한 번에 모두, 바뀐 등급은 기록됩니다). 적립금은 그대로입니다.\n"
                           "                      종료 코드: 0 성공, 1 실패.\n"
                           "  --help              이 설명을 보여 줍니다.\n";

// The program's existing database, attached; null after the reason was written.
std::unique_ptr<fb::Attachment> attachExisting(const AppPaths &paths, QTextStream &err)
{
    // Comes first because installSettings() is read further down, for the database value here and
    // for the journal secret in checkJournalOf.
    setInstallSettings(InstallSettings::loadOrCreate(paths.installFileName(), paths.isInstalled()));
    QString error;
    if (!data::prepareFirebirdRoot(paths, &error)) {
        err << error << '\n';
        return nullptr;
    }
    // The file test below applies only while the Database setting is blank. A configured location
    // is left to the attach itself to accept or refuse.
    const QString location = databaseLocation(paths);
    // Never creates a database: there would be nothing to read.
    if (installSettings().database.trimmed().isEmpty() && !QFile::exists(location)) {
        err << QStringLiteral("데이터베이스 파일이 없습니다: %1\n").arg(location);
        return nullptr;
    }
    try {
        auto db = std::make_unique<fb::Attachment>();
        openProgramDatabase(*db, paths);
        return db;
    } catch (const AppError &e) {
        // The same reasons as the window's start, without its line breaks.
        const QString reason = connectFailureReason(e, paths).trimmed();
        // connectFailureReason may have nothing to say about an error; the general advice then
        // stands in, so the operator is not left with an empty second line.
        err << QStringLiteral("\"%1\" 에 연결 할 수가 없습니다.\n%2\n")
                   .arg(location, reason.isEmpty() ? QStringLiteral("데이터베이스를 열 수 없습니다. 파일이 손상되지 "
                                                                    "않았는지, install.ini 의 Database 값이 맞는지 "
                                                                    "확인하세요.")
                                                   : reason);
        return nullptr;
    }
}

// What one walk of the journal found. When kept is false there was no journal to walk and broken
// stays empty, so line() would claim that all links hold; callers test kept before they print it.
struct JournalFinding
{
    bool kept = false;
    QString broken; // the first broken or missing link; empty when every link holds
    QString line() const
    {
        return broken.isEmpty() ? QStringLiteral("변경 내역의 연결이 모두 맞습니다.") : broken;
    }
};

// One snapshot: entries committed meanwhile by a counter are not half seen.
JournalFinding checkJournalOf(fb::Attachment &db)
{
    fb::Transaction tr(db, fb::Transaction::Mode::ReadOnly, fb::Transaction::Isolation::Snapshot);
    fb::TransactionScope scope(tr);
    JournalFinding finding;
    finding.kept = data::journalKept(tr);
    // The check uses the installation's own secret, so the settings must have been loaded by
    // attachExisting before this runs.
    if (finding.kept)
        finding.broken = data::checkJournal(tr, installSettings().journalSecret);
    scope.commit();
    return finding;
}

// Exit codes: 0 when all links hold, 1 when one is broken or missing, 2 when the database can't be
// opened or read. A database that keeps no journal has nothing broken and also ends with 0.
int checkJournal(const AppPaths &paths, QTextStream &out, QTextStream &err)
{
    const auto db = attachExisting(paths, err);
    if (!db)
        return 2;
    try {
        const JournalFinding journal = checkJournalOf(*db);
        if (!journal.kept) {
            out << QStringLiteral("이 데이터베이스에는 변경 내역이 없습니다.\n");
            return 0;
        }
        out << journal.line() << '\n';
        return journal.broken.isEmpty() ? 0 : 1;
    } catch (const AppError &e) {
        err << e.message() << '\n';
        return 2;
    }
}

int exportJournal(const AppPaths &paths, const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    reports::JournalFilter filter;
    QString fileName, error;
    reports::ExportKind kind = reports::ExportKind::Text;
    // The arguments are judged before the database is touched, so a mistyped option costs no
    // connection and is answered with the usage text.
    if (!reports::parseJournalArguments(arguments, QDate::currentDate(), &filter, &fileName, &kind, &error)) {
        err << error << '\n' << QString::fromUtf8(kUsage);
        return 1;
    }
    const auto db = attachExisting(paths, err);
    if (!db)
        return 1;
    if (!reports::exportJournal(*db, filter, fileName, kind, &error)) {
        err << QStringLiteral("내보내기 실패 : ") << error << '\n';
        return 1;
    }
    // Prints the full path because the name may have been given relative. main changes the working
    // folder only after runCommandLine has declined, so such a name still counts from the folder
    // the command was started in.
    out << QFileInfo(fileName).absoluteFilePath() << '\n';
    return 0;
}

// Runs two checks side by side: the journal walk on a worker thread with an attachment of its own,
// and the ledger and telephone digit check on this thread. The output order is fixed all the same,
// since the journal line is written after the other two reports.
int checkLedger(const AppPaths &paths, QTextStream &out, QTextStream &err)
{
    const auto db = attachExisting(paths, err);
    if (!db)
        return 2;
    try {
        // Opens a further attachment on each call, for the journal thread and for checkDatabase to
        // use. It relies on attachExisting having already loaded the settings and prepared the
        // Firebird root.
        const auto connect = [&paths] {
            auto own = std::make_unique<fb::Attachment>();
            openProgramDatabase(*own, paths);
            // Ownership passes to the caller. In the journal thread the attachment is a temporary
            // that lives until checkJournalOf has returned.
            return own;
        };
        // The journal's walk, as long as the rest for a journal of years, goes beside it.
        std::future<JournalFinding> journalWalk
            = std::async(std::launch::async, [&connect] { return checkJournalOf(*connect()); });
        // If this throws, the future's destructor still waits for the worker, as futures from
        // std::async do. The worker's references to connect and paths therefore stay valid until
        // it ends; a detached thread would lose that.
        const sales::DatabaseCheck check = sales::checkDatabase(*db, connect);
        for (const QString &line : sales::describe(check.ledger))
            out << line << '\n';
        for (const QString &line : data::describe(check.digits))
            out << line << '\n';
        // Waits for the worker and rethrows here whatever it threw, so an AppError from the
        // journal walk reaches the handler below and gives 2. The ledger lines are already written
        // by then.
        const JournalFinding journal = journalWalk.get();
        if (journal.kept)
            out << journal.line() << '\n';
        // Both halves must hold for 0: a clean ledger with one broken journal link still gives 1.
        // A database without a journal leaves broken empty and does not spoil the result.
        return check.clean() && journal.broken.isEmpty() ? 0 : 1;
    } catch (const AppError &e) {
        err << e.message() << '\n';
        return 2;
    }
}

// The operator a change made from the command line is recorded under.
const QString kCommandOperator = QStringLiteral("명령줄");

// Prints the grade changes the shop's rules propose and, with apply, carries out that same list.
// What was printed is thus what is attempted, not a second calculation that might differ.
int reviewGrades(const AppPaths &paths, bool apply, QTextStream &out, QTextStream &err)
{
    const auto db = attachExisting(paths, err);
    if (!db)
        return 1;
    try {
        // The program adds these at connect; a database not opened by it since may lack them.
        data::addShopRules(*db);
        data::addGradeChanges(*db);
        // The lambda confines the reading transaction: it is gone once the rules are returned,
        // before proposeGrades and applyGrades start their own work on the attachment.
        const sales::ShopRules rules = [&] {
            fb::Transaction tr(*db);
            return sales::loadShopRules(tr);
        }();
        // Taken once, so the day the proposals are worked out for and the time handed to
        // applyGrades agree even when the run crosses midnight.
        const QDateTime now = QDateTime::currentDateTime();
        const QList<sales::GradeProposal> proposals = sales::proposeGrades(*db, rules, now.date());
        for (const QString &line : sales::describe(proposals))
            out << line << '\n';
        if (apply) {
            // Other counters may change a customer between the proposal and this step. Those
            // customers are left as they are and counted separately, and the exit code stays 0.
            const sales::GradeApplied applied = sales::applyGrades(*db, proposals, kCommandOperator, now);
            out << QStringLiteral("등급을 바꾼 고객 %1명").arg(applied.changed);
            if (!applied.leftAlone.isEmpty())
                out << QStringLiteral(", 그동안 다른 계산대에서 바뀌어 그대로 둔 고객 %1명")
                           .arg(applied.leftAlone.size());
            out << '\n';
        }
        return 0;
    } catch (const AppError &e) {
        err << e.message() << '\n';
        return 1;
    }
}

// Works as exportJournal does: arguments first, then the attachment, then the file, whose full
// path is the only output on success. The request carries the list, the period and the file name
// from the parser to the export.
int exportList(const AppPaths &paths, const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    reports::ExportRequest request;
    QString error;
    if (!reports::parseExportArguments(arguments, QDate::currentDate(), &request, &error)) {
        err << error << '\n' << QString::fromUtf8(kUsage);
        return 1;
    }
    const auto db = attachExisting(paths, err);
    if (!db)
        return 1;
    if (!reports::exportList(*db, request, &error)) {
        err << QStringLiteral("내보내기 실패 : ") << error << '\n';
        return 1;
    }
    out << QFileInfo(request.fileName).absoluteFilePath() << '\n';
    return 0;
}

// "--date yyyy-MM-dd" or nothing (today).
bool parseDayArgument(const QStringList &arguments, QDate *day)
{
    *day = QDate::currentDate();
    // No arguments keeps today, set just above. Anything else must be exactly the option and its
    // value, so a lone "--date" or a third word is refused.
    if (arguments.isEmpty())
        return true;
    if (arguments.size() != 2 || arguments.first() != QLatin1String("--date"))
        return false;
    *day = QDate::fromString(arguments.at(1), QStringLiteral("yyyy-MM-dd"));
    // A 30 February fits the pattern but is no day, so fromString yields an invalid date and the
    // answer is false. The caller must not use day after that.
    return day->isValid();
}

// What the connection adds and the lapse reads, for a database no window has connected to yet.
void addLapseTables(fb::Attachment &db)
{
    data::addShopRules(db);
    data::addCarriedOver(db);
    data::addPointLapseTables(db);
}

// Posts the lapsed points up to the given day under the command line operator's name. Customers
// held by another counter are skipped without failing the run; they are mentioned on err and the
// exit code stays 0.
int expirePoints(const AppPaths &paths, const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QDate day;
    if (!parseDayArgument(arguments, &day)) {
        err << QStringLiteral("날짜는 --date yyyy-MM-dd 로 주세요.\n\n") << QString::fromUtf8(kUsage);
        return 1;
    }
    const auto db = attachExisting(paths, err);
    if (!db)
        return 1;
    try {
        // Must precede the run, which reads these tables and would fail on a database that lacks
        // them.
        addLapseTables(*db);
        const sales::LapseRunResult run = sales::expirePoints(*db, day, kCommandOperator);
        // Just the number, with no words around it, so that a scheduled job can read it.
        out << run.customers << '\n';
        if (run.busy > 0)
            err << QStringLiteral("다른 계산대가 잡고 있던 고객 %1명은 다음 실행 때 처리합니다.\n").arg(run.busy);
        return 0;
    } catch (const AppError &e) {
        err << QStringLiteral("적립금 소멸 실패 : ") << e.message() << '\n';
        return 1;
    }
}

// runLapseNotices works out who is due and calls the lambda with the recipients; the lambda tells
// it by true or false whether the sender program took them over. The reason for a failure can't
// travel in that bool, so it leaves through the captured failure string.
int lapseNotices(const AppPaths &paths, QTextStream &out, QTextStream &err)
{
    const auto db = attachExisting(paths, err);
    if (!db)
        return 1;
    try {
        addLapseTables(*db);
        QString failure;
        const int handed
            = reports::runLapseNotices(*db, QDate::currentDate(), [&](const messaging::TRecipientList &list) {
                  // The list file is written before the sender is started or sent the message,
                  // since that message announces a list that must already be there.
                  if (!messaging::custlist::write(paths.inProgramDir(QLatin1String(messaging::custlist::kFileName)),
                                                  list, &failure))
                      return false;
                  using namespace messaging::sender;
                  // Each outcome but None ends in the return false below the switch. Folder keeps
                  // whatever text startAndDeliver left in failure, while the other two replace it
                  // with a sentence for the operator.
                  switch (startAndDeliver(paths.programDir(), listReadyMessage(), QStringLiteral("2"),
                                          std::chrono::milliseconds(500), std::chrono::milliseconds(5000), &failure)) {
                  case HandOverFailure::None:
                      return true;
                  case HandOverFailure::Folder:
                      break;
                  case HandOverFailure::NotStarted:
                      failure = QStringLiteral("켈보 메세지 전송 프로그램을 시작할 수 없습니다.");
                      break;
                  case HandOverFailure::NoAnswer:
                      failure = QStringLiteral("켈보 메세지 전송 프로그램이 응답하지 않습니다.");
                      break;
                  }
                  return false;
              });
        // The text decides, not the count: once a hand-over has left a reason, the run ends with 1
        // and the number is not printed.
        if (!failure.isEmpty()) {
            err << QStringLiteral("소멸 안내 실패 : ") << failure << '\n';
            return 1;
        }
        out << handed << '\n';
        return 0;
    } catch (const AppError &e) {
        err << QStringLiteral("소멸 안내 실패 : ") << e.message() << '\n';
        return 1;
    }
}

} // namespace

std::optional<int> runCommandLine(int argc, char *argv[])
{
    // Without arguments the function leaves before it creates an application object, because main
    // then creates its own and Qt allows one at a time. Past this point each path returns an exit
    // code, so even an unknown argument keeps the window from opening.
    if (argc < 2)
        return std::nullopt;
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    // Needs the application object above, as the program folder is derived from
    // QCoreApplication::applicationDirPath.
    const AppPaths paths = AppPaths::ofRunningProgram();
    core::applyShopFileMask(paths);
    // Both streams are buffered and flush when they are destroyed on return, so the commands need
    // no flush of their own.
    QTextStream out(stdout), err(stderr);
    const QString command = args.first();
    if (command == QLatin1String("--help") && args.size() == 1) {
        out << QString::fromUtf8(kUsage);
        return 0;
    }
    // The build and an installation lay the program folder with this.
    if (command == QLatin1String("--prepare-folder") && args.size() == 1)
        return data::prepareFirebirdRoot(paths) ? 0 : 1;
    // The size tests make surplus words an error: "--check-ledger x" matches nothing here and
    // falls through to the unknown option message. Commands that take arguments of their own
    // receive the rest of the list and judge it themselves.
    if (command == QLatin1String("--check-ledger") && args.size() == 1)
        return checkLedger(paths, out, err);
    if (command == QLatin1String("--check-journal") && args.size() == 1)
        return checkJournal(paths, out, err);
    if (command == QLatin1String("--journal"))
        return exportJournal(paths, args.mid(1), out, err);
    // The second word must be exactly "--apply". A misspelt one falls through to the error at the
    // end instead of running as a mere preview.
    if (command == QLatin1String("--review-grades") && args.size() <= 2
        && (args.size() == 1 || args[1] == QLatin1String("--apply")))
        return reviewGrades(paths, args.size() == 2, out, err);
    if (command == QLatin1String("--export"))
        return exportList(paths, args.mid(1), out, err);
    if (command == QLatin1String("--expire-points"))
        return expirePoints(paths, args.mid(1), out, err);
    if (command == QLatin1String("--lapse-notices") && args.size() == 1)
        return lapseNotices(paths, out, err);
    if (command == QLatin1String("--backup"))
        return maintenance::runBackupCommand(paths, args.mid(1), out, err);
    // Echoes the whole argument list, since the fault may lie in a later word than the command.
    err << QStringLiteral("알 수 없는 옵션: %1\n\n").arg(args.join(QLatin1Char(' '))) << QString::fromUtf8(kUsage);
    return 2;
}

} // namespace commands
