#include "CandidateDatabase.h"

#include "AppPaths.h"
#include "BackupError.h"
#include "PhoneDigits.h"
#include "SalesDaySums.h"
#include "SchemaScript.h"
#include "fb/Attachment.h"
#include "fb/Script.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

#include <QFile>
#include <QMutex>
#include <QSet>
#include <QTemporaryDir>

#include <map>

using core::AppPaths;

namespace maintenance {

namespace {

// Every row of the catalogue tables whose objects can run code, all columns that decide what runs
// (the compiled bodies included), system objects too: a file edited by hand could mark its own as
// system ones.
const char *const kObjectQueries[] = {
    "SELECT 'TRIGGER', RDB$TRIGGER_NAME, RDB$RELATION_NAME, RDB$TRIGGER_TYPE, RDB$SYSTEM_FLAG, RDB$FLAGS, "
    "RDB$TRIGGER_INACTIVE, RDB$ENGINE_NAME, RDB$ENTRYPOINT, RDB$TRIGGER_BLR FROM RDB$TRIGGERS",
    "SELECT 'PROCEDURE', RDB$PROCEDURE_NAME, RDB$PACKAGE_NAME, RDB$ENGINE_NAME, RDB$ENTRYPOINT, RDB$SYSTEM_FLAG, "
    "RDB$PROCEDURE_BLR FROM RDB$PROCEDURES",
    "SELECT 'FUNCTION', RDB$FUNCTION_NAME, RDB$PACKAGE_NAME, RDB$MODULE_NAME, RDB$ENTRYPOINT, RDB$ENGINE_NAME, "
    "RDB$RETURN_ARGUMENT, RDB$SYSTEM_FLAG, RDB$FUNCTION_BLR FROM RDB$FUNCTIONS",
    "SELECT 'ARGUMENT', RDB$FUNCTION_NAME, RDB$PACKAGE_NAME, RDB$ARGUMENT_POSITION, RDB$MECHANISM, RDB$FIELD_TYPE, "
    "RDB$FIELD_SCALE, RDB$FIELD_LENGTH, RDB$FIELD_SUB_TYPE, RDB$CHARACTER_SET_ID, RDB$FIELD_PRECISION "
    "FROM RDB$FUNCTION_ARGUMENTS",
    "SELECT 'PACKAGE', RDB$PACKAGE_NAME, RDB$SYSTEM_FLAG FROM RDB$PACKAGES",
    "SELECT 'FILTER', RDB$FUNCTION_NAME, RDB$MODULE_NAME, RDB$ENTRYPOINT, RDB$INPUT_SUB_TYPE, RDB$OUTPUT_SUB_TYPE "
    "FROM RDB$FILTERS",
    "SELECT 'EXTERNAL TABLE', RDB$RELATION_NAME, RDB$EXTERNAL_FILE FROM RDB$RELATIONS "
    "WHERE RDB$EXTERNAL_FILE IS NOT NULL",
};

// A restore through gbak leaves some attributes null that a new database holds as 0: both mean the
// same to the engine.
QString cell(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QByteArray)
        return QString::fromLatin1(value.toByteArray().toHex());
    const QString text = value.toString().trimmed();
    return text == QLatin1String("0") ? QString() : text;
}

ExecutableObjects read(fb::Attachment &db)
{
    ExecutableObjects objects;
    fb::Transaction tr(db, fb::Transaction::Mode::ReadOnly);
    fb::TransactionScope scope(tr);
    for (const char *sql : kObjectQueries) {
        fb::Statement st(tr, QString::fromLatin1(sql), fb::Statement::Text::AsWritten);
        st.execute();
        while (st.next()) {
            QStringList cells;
            // The name first, then its kind, then the rest.
            cells << cell(st.value(1)) << cell(st.value(0));
            for (int i = 2; i < st.columnCount(); ++i)
                cells << cell(st.value(i));
            objects.lines << cells.join(QLatin1Char('|'));
        }
        st.close();
    }
    scope.commit();
    return objects;
}

// The script the program would make a new database with.
QString creationScript(const AppPaths &paths)
{
    QFile replacement(paths.createDbScriptFile());
    if (replacement.exists() && replacement.open(QIODevice::ReadOnly))
        return QString::fromUtf8(replacement.readAll());
    return data::builtInSchemaScript();
}

// What a database fresh from that script holds; made once per script, in a scratch folder.
QSet<QString> referenceObjects(const AppPaths &paths)
{
    static QMutex mutex;
    static std::map<QString, QSet<QString>> made;
    const QString script = creationScript(paths);
    const QMutexLocker lock(&mutex);
    if (const auto found = made.find(script); found != made.end())
        return found->second;
    QTemporaryDir scratch;
    if (!scratch.isValid())
        throw BackupError(QStringLiteral("임시 폴더를 만들 수 없습니다. (%1)").arg(scratch.errorString()));
    try {
        auto db = fb::Attachment::create(scratch.filePath(QStringLiteral("reference.fdb")), {});
        {
            fb::Transaction tr(*db);
            fb::runScript(tr, script);
            tr.commit();
        }
        // What the program adds at connect belongs to its own databases as well.
        data::addSalesDaySums(*db);
        data::addPhoneDigits(*db);
        const ExecutableObjects objects = read(*db);
        db->detach();
        return made[script] = QSet<QString>(objects.lines.begin(), objects.lines.end());
    } catch (const fb::Error &e) {
        throw BackupError(QStringLiteral("비교할 데이터베이스를 만들지 못했습니다. (%1)").arg(e.message()));
    }
}

BackupError cannotOpen(const fb::Error &)
{
    return BackupError(QStringLiteral("백업 파일의 데이터베이스를 열 수 없습니다. 이 프로그램의 데이터베이스가 "
                                      "아니거나 손상되었습니다."));
}

} // namespace

ExecutableObjects executableObjectsOf(const QString &file)
{
    try {
        auto db = fb::Attachment::attachWithoutTriggers(file);
        ExecutableObjects objects = read(*db);
        db->detach();
        return objects;
    } catch (const fb::Error &e) {
        throw cannotOpen(e);
    }
}

QStringList foreignObjects(const ExecutableObjects &candidate, const AppPaths &paths)
{
    const QSet<QString> reference = referenceObjects(paths);
    QStringList names;
    for (const QString &line : candidate.lines) {
        if (reference.contains(line))
            continue;
        const QString name = line.section(QLatin1Char('|'), 0, 0);
        if (!names.contains(name))
            names << name;
    }
    return names;
}

void checkCandidateDatabase(const QString &file, const AppPaths &paths)
{
    const QStringList foreign = foreignObjects(executableObjectsOf(file), paths);
    if (!foreign.isEmpty()) {
        QStringList shown = foreign.mid(0, 5);
        if (foreign.size() > shown.size())
            shown << QStringLiteral("외 %1개").arg(foreign.size() - shown.size());
        throw BackupError(QStringLiteral("백업 파일의 데이터베이스에 이 프로그램이 만들지 않은 트리거, 프로시저, "
                                         "함수 같은 실행 객체(%1)가 있어 복원하지 않았습니다. 믿을 수 있는 "
                                         "백업 파일인지 확인하세요.")
                              .arg(shown.join(QStringLiteral(", "))));
    }
    // The tables the program opens at connect, so a file that passes here is one it can work on.
    try {
        auto db = fb::Attachment::attachWithoutTriggers(file);
        fb::Transaction tr(*db, fb::Transaction::Mode::ReadOnly);
        fb::TransactionScope scope(tr);
        for (const char *table : {"TB_CUSTOMER", "TB_SALES", "TB_POINTRATE"}) {
            fb::Statement st(tr, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)));
            st.execute();
            st.next();
            st.close();
        }
        scope.commit();
        db->detach();
    } catch (const fb::Error &e) {
        throw cannotOpen(e);
    }
}

} // namespace maintenance
