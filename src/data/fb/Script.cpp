#include "Script.h"

#include "SqlText.h"
#include "Statement.h"

#include <QRegularExpression>
#include <ibase.h>

namespace fb {

QStringList splitScript(const QString &script)
{
    QStringList statements;
    QString current;
    for (qsizetype i = 0; i < script.size(); ++i) {
        if (const qsizetype end = endOfQuotedOrComment(script, i); end >= 0) {
            // Comments go; quoted text stays as written.
            current += isComment(script, i) ? QStringLiteral(" ") : script.mid(i, end - i + 1);
            i = end;
        } else if (script[i] == QLatin1Char(';')) {
            if (!current.trimmed().isEmpty())
                statements << current.trimmed();
            current.clear();
        } else {
            current += script[i];
        }
    }
    if (!current.trimmed().isEmpty())
        statements << current.trimmed();
    return statements;
}

void runScript(Transaction &transaction, const QString &script)
{
    static const QRegularExpression dialect(QStringLiteral("^SET\\s+SQL\\s+DIALECT\\s+(\\d+)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression names(QStringLiteral("^SET\\s+NAMES\\s+(\\w+)$"),
                                          QRegularExpression::CaseInsensitiveOption);
    transaction.ensureStarted();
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
        Statement statement(transaction, sql);
        statement.execute();
        statement.close();
        // SET GENERATOR counts as data definition too.
        if (statement.isDataDefinition())
            transaction.commitRetaining();
    }
}

} // namespace fb
