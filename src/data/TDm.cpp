#include "TDm.h"

#include "AppTitle.h"
#include "InstallSettings.h"
#include "MessageBox.h"
#include "RunRecords.h"
#include "SchemaScript.h"
#include "fb/Script.h"

#include <QDir>
#include <QFile>
#include <cstdlib>

TDm::TDm(const AppPaths &paths, QObject *parent)
    : QObject(parent)
    , m_paths(paths)
    , m_endProgram([](int code) { std::exit(code); })
{
}

TDm::~TDm()
{
    DataModuleDestroy();
}

QString TDm::databaseLocation() const
{
    const QString configured = installSettings().database.trimmed();
    return configured.isEmpty() ? m_paths.databaseFile() : configured;
}

fb::Attachment &TDm::Database() const
{
    if (!m_database)
        throw fb::Error(QStringLiteral("Database not connected"));
    return *m_database;
}

bool TDm::DataModuleCreate()
{
    logInInfo().reset();
    // A server location is created and kept by its server, not by this program.
    if (installSettings().database.trimmed().isEmpty() && !m_paths.databaseFileExists())
        CreateDatabaseFile();
    return ConnectDatabase();
}

bool TDm::CreateDatabaseFile()
{
    std::unique_ptr<fb::Attachment> created;
    try {
        QDir().mkpath(m_paths.dataDir());
        created = fb::Attachment::create(databaseLocation(), {});
    } catch (const fb::Error &e) {
        MessageBox::error(nullptr, QStringLiteral("데이터 생성 오류"), e.message());
        return false;
    }
    QString script = data::builtInSchemaScript();
    QFile replacement(m_paths.createDbScriptFile());
    if (replacement.exists() && replacement.open(QIODevice::ReadOnly))
        script = QString::fromUtf8(replacement.readAll());
    try {
        fb::Transaction tr(*created);
        fb::runScript(tr, script);
        tr.commit();
    } catch (const fb::Error &e) {
        MessageBox::warning(nullptr, QStringLiteral("오류"), e.message());
    }
    return true;
}

bool TDm::ConnectDatabase()
{
    const QString location = databaseLocation();
    try {
        if (m_database) {
            closeTransactions();
            m_database.reset();
        }
        m_database = fb::Attachment::attach(location);
        m_database->setLostConnectionHandler([this](const fb::Error &) { DatabaseLostConnect(); });
        m_transaction = std::make_unique<fb::Transaction>(*m_database);
        return true;
    } catch (const fb::Error &) {
        MessageBox::warning(nullptr, QStringLiteral("DB 접속 오류"),
                            QLatin1Char('"') + location + QStringLiteral("\" 에 연결 할 수가 없습니다."));
        closeTransactions();
        m_database.reset();
        MessageBox::warning(nullptr, QStringLiteral("프로그램 종료"),
                            QStringLiteral("프로그램을 종료합니다.\r\n\r\n다시 실행하세요."));
        m_endProgram(EXIT_FAILURE);
        return false;
    }
}

void TDm::DatabaseLostConnect()
{
    MessageBox::information(nullptr, appTitle(), QStringLiteral("서버와의 연결이 끊겠습니다.\r프로그램을 종료합니다."));
    m_endProgram(EXIT_FAILURE);
}

void TDm::closeTransactions()
{
    m_transaction.reset();
}

void TDm::DataModuleDestroy()
{
    if (!m_database)
        return;
    // No lost-connection box while going away.
    m_database->setLostConnectionHandler({});
    closeTransactions();
    m_database.reset();
}
