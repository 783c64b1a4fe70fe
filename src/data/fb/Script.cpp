/*
 * Cuts an SQL script into statements and runs them on one transaction object. splitScript() goes
 * through the whole text before runScript() executes the first statement. Both use setTerm(): the
 * splitter to change its terminator, the runner to leave the command out. A script that runs
 * through leaves the transaction started, and ending it is up to the caller.
 */
#include "Script.h"

#include "SqlText.h"
#include "Statement.h"

#include <QRegularExpression>

namespace fb {

namespace {

const QRegularExpression &setTerm()
{
    static const QRegularExpression re(QStringLiteral("^SET\\s+TERM\\s+(\\S+)$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

QRegularExpression command(const char *pattern)
{
    return QRegularExpression(QString::fromLatin1(pattern), QRegularExpression::CaseInsensitiveOption);
}

} // namespace

QStringList splitScript(const QString &script)
{
    QStringList statements;
    QString terminator = QStringLiteral(";");
    QString current;
    auto finish = [&] {
        const QString statement = current.trimmed();
        current.clear();
        if (statement.isEmpty())
            return;
        statements << statement;
        // In "SET TERM ^ ;" the closing ";" has been cut off already, leaving "SET TERM ^", so "^"
        // ends the statements from here on.
        if (const auto m = setTerm().match(statement); m.hasMatch())
            terminator = m.captured(1);
    };
    for (qsizetype i = 0; i < script.size(); ++i) {
        // A comment becomes one space, or the words on either side of it would run together.
        if (const qsizetype end = endOfQuotedOrComment(script, i); end >= 0) {
            // Comments go; quoted text stays as written.
            current += isComment(script, i) ? QStringLiteral(" ") : script.mid(i, end - i + 1);
            // end is the last character of the quote or comment; the loop's own step moves past
            // it.
            i = end;
        } else if (QStringView(script).mid(i).startsWith(terminator)) {
            finish();
            i += terminator.size() - 1;
        } else {
            current += script[i];
        }
    }
    // The last statement may lack a terminator.
    finish();
    return statements;
}

void runScript(Transaction &transaction, const QString &script)
{
    static const QRegularExpression dialect = command("^SET\\s+SQL\\s+DIALECT\\s+(\\d+)$");
    static const QRegularExpression names = command("^SET\\s+NAMES\\s+(\\w+)$");
    static const QRegularExpression commit = command("^COMMIT(\\s+WORK)?$");
    static const QRegularExpression rollback = command("^ROLLBACK(\\s+WORK)?$");
    transaction.ensureStarted();
    // A failure leaves this loop without a rollback: data definitions before it stay committed,
    // and other work is left to the caller's transaction.
    for (const QString &sql : splitScript(script)) {
        if (const auto m = dialect.match(sql); m.hasMatch()) {
            if (m.captured(1) != QLatin1String("3"))
                throw Error(QStringLiteral("Unsupported SQL dialect %1").arg(m.captured(1)));
            continue;
        }
        if (const auto m = names.match(sql); m.hasMatch()) {
            if (m.captured(1).compare(QLatin1String("UTF8"), Qt::CaseInsensitive) != 0)
                throw Error(QStringLiteral("Unsupported character set %1").arg(m.captured(1)));
            continue;
        }
        if (setTerm().match(sql).hasMatch())
            continue;
        if (commit.match(sql).hasMatch() || rollback.match(sql).hasMatch()) {
            if (commit.match(sql).hasMatch())
                transaction.commit();
            else
                transaction.rollback();
            // COMMIT and ROLLBACK end the transaction, and the statements after them need an
            // active one.
            transaction.start();
            continue;
        }
        Statement statement(transaction, sql, Statement::Text::AsWritten);
        statement.execute();
        statement.close();
        // SET GENERATOR counts as data definition too.
        if (statement.isDataDefinition())
            transaction.commitRetaining();
    }
}

} // namespace fb
