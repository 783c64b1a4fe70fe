#pragma once

#include <QString>

namespace fb {

// If a quoted string, a quoted identifier or a comment starts at position i, the position of its last
// character (the end of the text when it is not closed); otherwise -1.
qsizetype endOfQuotedOrComment(const QString &sql, qsizetype i);

inline bool isComment(const QString &sql, qsizetype i)
{
    return i + 1 < sql.size()
        && ((sql[i] == QLatin1Char('-') && sql[i + 1] == QLatin1Char('-'))
            || (sql[i] == QLatin1Char('/') && sql[i + 1] == QLatin1Char('*')));
}

} // namespace fb
