#pragma once
// lumoadmin: administration of a server folder from the command line (create databases, list, create and delete
// account sets, run Jet statements, write table scripts, back up and restore, compact).
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <memory>

class Cursor;
class JetDatabase;
class PostgresDatabase;

class AdminTool {
public:
    AdminTool(QTextStream &out, QTextStream &err)
        : m_out(out)
        , m_err(err)
    {
    }
    // args without the program name; the result is the exit status (0 done, 1 failed, 2 bad usage)
    int run(QStringList args);

    // Rows as aligned columns (wide characters count two) or tab-separated values.
    static QStringList formatRows(const QStringList &headers, const QVector<QStringList> &rows, bool tsv);
    static QString displayText(const QVariant &value);

private:
    int usage(const QString &problem);
    int init();
    int demo(const QStringList &args);
    int accounts();
    int sql(const QStringList &args);
    int script(const QStringList &args);
    int compact(const QStringList &args);
    int backup(const QStringList &args);
    int restore(const QStringList &args);
    int create(const QStringList &args);
    int remove(const QStringList &args);
    int link(const QStringList &args);
    // The account tables with the template content, or the demo account set, in the database the link names.
    int linkContent(bool demo);
    // Prints every row of the cursor with a header; the result is the number of rows.
    int printRows(Cursor &c);
    // The account database of a registered account set; throws DbError for an unknown code.
    QString accountFile(const QString &code);
    // The account set named on the command line: a code, or LinkedAccount for the linked database.
    std::unique_ptr<JetDatabase> openAccount(const QString &account);
    // The database the link names; made first when create is set and the server has none of that name.
    std::unique_ptr<PostgresDatabase> openLinked(bool create);

    static inline const QString LinkedAccount = QStringLiteral("--linked");

    QTextStream &m_out;
    QTextStream &m_err;
    QString m_home;
    bool m_tsv = false;
};
