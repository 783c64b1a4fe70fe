/*
 * Scans SQL text by character, so that parameter parsing can step over quoted text and comments in
 * one jump.
 */
#include "SqlText.h"

namespace fb {

qsizetype endOfQuotedOrComment(const QString &sql, qsizetype i)
{
    const qsizetype n = sql.size();
    const QChar c = sql[i];
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
        // A doubled quote stays inside.
        qsizetype j = i + 1;
        while (j < n) {
            if (sql[j] == c) {
                if (j + 1 < n && sql[j + 1] == c) {
                    j += 2;
                    continue;
                }
                return j;
            }
            ++j;
        }
        return n - 1;
    }
    if (!isComment(sql, i))
        return -1;
    if (c == QLatin1Char('-')) {
        const qsizetype j = sql.indexOf(QLatin1Char('\n'), i);
        return j < 0 ? n - 1 : j;
    }
    const qsizetype j = sql.indexOf(QLatin1String("*/"), i + 2);
    return j < 0 ? n - 1 : j + 1;
}

} // namespace fb
