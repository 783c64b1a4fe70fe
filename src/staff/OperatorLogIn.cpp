#include "OperatorLogIn.h"

#include "Cipher.h"
#include "Dataset.h"
#include "InstallSettings.h"
#include "Journal.h"
#include "Operators.h"
#include "RunRecords.h"
#include "fb/Statement.h"

#include <optional>

using core::installSettings;
using core::TLogInInfo;
using data::Dataset;

namespace staff::operators {

void setUpAccounts(Dataset &accounts, const QString &operatorName)
{
    accounts.setSelectSql(
        QStringLiteral("SELECT USERIDNO, USERNAME, USERPWD, USERGRADE FROM TB_USERLIST ORDER BY USERIDNO"));
    accounts.setRefreshSql(QStringLiteral(
        "SELECT USERIDNO, USERNAME, USERPWD, USERGRADE FROM TB_USERLIST WHERE USERIDNO = :OLD_USERIDNO"));
    accounts.setKey(col::kIdNo, QStringLiteral("GEN_TB_USERLIST_IDNO"));
    accounts.setTableStatements(QStringLiteral("TB_USERLIST"), {col::kIdNo, col::kName, col::kPassword, col::kGrade});
    // Never the password itself, enciphered or not: only that it changed.
    accounts.setAfterWrite([&accounts, operatorName](fb::Transaction &tr) {
        using data::JournalKind;
        const JournalKind kind = accounts.state() == Dataset::State::Insert ? JournalKind::OperatorAdd
            : accounts.state() == Dataset::State::Edit                      ? JournalKind::OperatorChange
                                                                            : JournalKind::OperatorDelete;
        QString changes = data::datasetChanges(accounts, {col::kName, col::kGrade, col::kPassword}, {col::kPassword});
        if (kind == JournalKind::OperatorChange && !accounts.isChanged(col::kName))
            changes = QStringLiteral("%1 %2; ").arg(col::kName, accounts.value(col::kName).toString()) + changes;
        data::appendJournal(tr, {kind, {}, {}, changes}, operatorName);
    });
}

void readLogInNames(fb::Transaction &tr, QStringList &names)
{
    fb::TransactionScope scope(tr);
    fb::Statement select(tr, QStringLiteral("SELECT USERNAME From TB_USERLIST ORDER BY USERIDNO"));
    select.execute();
    while (select.next())
        names << select.value(0).toString();
    select.close();
    const bool created = names.isEmpty();
    if (created) {
        fb::Statement insert(tr,
                             QStringLiteral("INSERT INTO TB_USERLIST (USERIDNO, USERPWD, USERNAME, USERGRADE) "
                                            "VALUES (GEN_ID(GEN_TB_USERLIST_IDNO,1) ,:USERPWD,:USERNAME,"
                                            ":USERGRADE)"));
        insert.bind(col::kPassword, encipherPassword(installSettings().initialMasterPassword));
        insert.bind(col::kName, masterName());
        insert.bind(col::kGrade, 1);
        insert.execute();
        // Made by the program itself, before anybody logged in.
        data::appendJournal(tr,
                            {data::JournalKind::OperatorAdd, {}, {},
                             data::JournalChanges().value(col::kName, masterName()).value(col::kGrade, 1).toString()},
                            QStringLiteral("(처음 시작)"));
    }
    scope.commit();
    if (created)
        names << masterName();
}

LogInResult logIn(fb::Transaction &tr, const QString &name, const QString &password, TLogInInfo &record,
                  QString *failure)
{
    if (name.size() > kMaxNameLength)
        return LogInResult::UnknownName;
    struct Account
    {
        QString storedPassword;
        int grade;
    };
    try {
        fb::TransactionScope scope(tr);
        fb::Statement st(tr, QStringLiteral("Select * From TB_USERLIST WHERE USERNAME = :USERNAME"));
        st.bind(col::kName, name);
        st.execute();
        std::optional<Account> account;
        // The database ignores trailing blanks in the comparison; the name must match exactly.
        while (!account && st.next()) {
            if (st.value(col::kName).toString() == name)
                account = Account {st.value(col::kPassword).toString(),
                                   st.value(col::kGrade).toInt()};
        }
        st.close();
        const bool passwordMatches
            = account && crypto::DecryptString(account->storedPassword, installSettings().cipherKey) == password;
        // Refusals too: a run of them is somebody trying passwords.
        data::appendJournal(tr,
                            {passwordMatches ? data::JournalKind::LogIn : data::JournalKind::LogInRefused, {}, {},
                             passwordMatches ? QString()
                                 : account   ? QStringLiteral("비밀번호 틀림")
                                             : QStringLiteral("등록되지 않은 이름")},
                            name);
        scope.commit();
        if (!account)
            return LogInResult::UnknownName;
        if (!passwordMatches)
            return LogInResult::WrongPassword;
        record.FLogined = true;
        record.FUserName = name;
        record.FLevel = account->grade;
        return LogInResult::LoggedIn;
    } catch (const fb::Error &e) {
        if (failure)
            *failure = e.message();
    } catch (const crypto::CipherError &e) {
        if (failure)
            *failure = e.message();
    }
    return LogInResult::Failed;
}

void logOff(fb::Attachment &database, const QString &name)
{
    fb::Transaction tr(database);
    fb::TransactionScope scope(tr);
    data::appendJournal(tr, {data::JournalKind::LogOff, {}, {}, {}}, name);
    scope.commit();
}

bool nameTaken(fb::Attachment &database, const QString &name, const QVariant &ownId)
{
    fb::Transaction tr(database, fb::Transaction::Mode::ReadOnly);
    fb::TransactionScope scope(tr);
    fb::Statement st(tr, QStringLiteral("SELECT USERIDNO, USERNAME FROM TB_USERLIST WHERE USERNAME = :USERNAME"));
    st.bind(col::kName, name);
    st.execute();
    bool taken = false;
    while (!taken && st.next())
        taken = st.value(col::kName).toString() == name
            && (ownId.isNull() || st.value(QStringLiteral("USERIDNO")).toLongLong() != ownId.toLongLong());
    st.close();
    scope.commit();
    return taken;
}

} // namespace staff::operators
