#include "statementkind.h"

namespace {

// Past blanks and comments from i; an unclosed block comment runs to the end.
qsizetype skipSpace(const QString &sql, qsizetype i)
{
    const qsizetype n = sql.size();
    while (i < n) {
        if (sql.at(i).isSpace()) {
            ++i;
        } else if (sql.mid(i, 2) == QLatin1String("--")) {
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (sql.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else {
            break;
        }
    }
    return i;
}

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// The word that starts at i, empty when none does.
QString wordAt(const QString &sql, qsizetype i)
{
    qsizetype end = i;
    while (end < sql.size() && isWordChar(sql.at(end)))
        ++end;
    return sql.mid(i, end - i);
}

// Whether the select list of the statement's own level (outside parentheses, quotes and brackets) is followed by
// INTO before its FROM.
bool selectsInto(const QString &sql, qsizetype from)
{
    int depth = 0;
    qsizetype i = from;
    const qsizetype n = sql.size();
    while (i < n) {
        i = skipSpace(sql, i);
        if (i >= n)
            break;
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[') || c == QLatin1Char('#')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            const qsizetype end = sql.indexOf(close, i + 1);
            i = end < 0 ? n : end + 1;
        } else if (c == QLatin1Char('(')) {
            ++depth;
            ++i;
        } else if (c == QLatin1Char(')')) {
            // closing the parentheses the statement opened with ends its select list as well
            if (--depth < 0)
                return false;
            ++i;
        } else if (isWordChar(c)) {
            const QString word = wordAt(sql, i);
            if (depth == 0) {
                if (word.compare(QLatin1String("into"), Qt::CaseInsensitive) == 0)
                    return true;
                if (word.compare(QLatin1String("from"), Qt::CaseInsensitive) == 0)
                    return false;
            }
            i += word.size();
        } else {
            ++i;
        }
    }
    return false;
}

} // namespace

bool StatementKind::returnsRecords(const QString &sql)
{
    qsizetype i = skipSpace(sql, 0);
    while (i < sql.size() && sql.at(i) == QLatin1Char('('))
        i = skipSpace(sql, i + 1);
    if (wordAt(sql, i).compare(QLatin1String("select"), Qt::CaseInsensitive) != 0)
        return false;
    return !selectsInto(sql, i + 6);
}
