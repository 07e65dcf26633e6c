/*
 * Implements the lumoadmin command line: run takes the leading double-dash options, picks the
 * command and hands the remaining arguments to one method per command, which checks their count
 * and returns a process status. Account codes are turned into database files through the system
 * database's account list, or into the linked PostgreSQL database when the code is LinkedAccount,
 * and each command then works through a JetDatabase. Query results go through printRows, which
 * uses displayText and formatRows to print aligned columns or tab-separated lines. The status is 0
 * on success, 2 for a usage error, 1 for any DbError caught in run, and 3 when a restore skipped
 * refused statements.
 */
#include "admintool.h"

#include "accountbuilder.h"
#include "accountsets.h"
#include "compaction.h"
#include "dberror.h"
#include "enginerowsource.h"
#include "jetdatabase.h"
#include "linksettings.h"
#include "postgresdatabase.h"
#include "scriptbackup.h"
#include "scriptfile.h"
#include "serverfolder.h"
#include "sqlitedatabase.h"
#include "sqltext.h"
#include "tablelister.h"
#include "tablescriptwriter.h"

#include <QBuffer>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
// Printed by usage after each command-line error, following the problem line.
const char *const Usage =
    "usage: lumoadmin [--home DIR] [--tsv] COMMAND\n"
    "  init                       create data/LumoSys.mdb and the template account database data/LumoData.mdb\n"
    "  demo                       create the demo account set 001 (演示帐套)\n"
    "  accounts                   list the account sets\n"
    "  sql ACCOUNT \"STATEMENT\"    run a Jet statement on an account database\n"
    "  script ACCOUNT [TABLE...]  write the table scripts (all tables when none is named)\n"
    "  backup ACCOUNT [FILE]      write the backup file of 备份数据 (default Setupbackup/<time>_备份数据.txt)\n"
    "  restore ACCOUNT FILE       run a backup file in one transaction as 恢复数据 does (refused while clients\n"
    "                             hold the account set; status 3 when statements were refused and skipped)\n"
    "  create CODE NAME [COMPANY] create an account set from the template, as 帐套管理 does\n"
    "  delete CODE                delete an account set and its folder (refused while anyone has it open)\n"
    "  compact ACCOUNT            compact an account database\n"
    "  link SERVER DATABASE USER [PASSWORD]\n"
    "                             store the database server link in LumoServer.ini (SERVER: host[,port], . = here)\n"
    "  link-template              create the account tables and the template content in the linked database\n"
    "  link-demo                  create the demo account set in the linked database\n"
    "                             (the database is created when the server has none of that name; it must have no "
    "tables)\n"
    "ACCOUNT is an account code, or --linked for the database the link names (sql, script, backup, restore).\n"
    "DIR is the server's program folder (default: the current folder).\n";

// Columns a terminal shows two cells wide.
int cellWidth(QChar c)
{
    // A QChar is one UTF-16 unit, so a character outside the basic plane is two surrogates counted
    // one cell each; e.g. 帐套 measures 4 and 001 measures 3.
    const ushort u = c.unicode();
    const bool wide = (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF) || (u >= 0xAC00 && u <= 0xD7A3)
        || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60)
        || (u >= 0xFFE0 && u <= 0xFFE6);
    return wide ? 2 : 1;
}

int textWidth(const QString &text)
{
    int w = 0;
    for (QChar c : text)
        w += cellWidth(c);
    return w;
}

bool returnsRows(const QString &statement)
{
    // The first word is cut at whitespace or an opening parenthesis, so select(1) and an
    // upper-case SELECT both count as queries; a statement that starts with ( leaves an empty
    // first word, hence the separate check.
    const QString first = statement.trimmed().section(QRegularExpression(QStringLiteral("[\\s(]")), 0, 0).toLower();
    return first == QLatin1String("select") || first == QLatin1String("with")
        || statement.trimmed().startsWith(QLatin1Char('('));
}
}

QString AdminTool::displayText(const QVariant &value)
{
    // Null values print as empty cells, whatever their type.
    if (value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
        // 15 significant digits hide binary noise in a stored double, e.g. 0.1 prints as 0.1 and
        // not as 0.10000000000000001.
        return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return SqlText::storedDateText(value.toDateTime());
    case QMetaType::QByteArray:
        // Binary fields show only their length, e.g. <12 bytes>.
        return QStringLiteral("<%1 bytes>").arg(value.toByteArray().size());
    default:
        // Line breaks are flattened so each row stays on one output line: CR is dropped and LF
        // becomes a space.
        return value.toString().replace(QLatin1Char('\r'), QString()).replace(QLatin1Char('\n'), QLatin1Char(' '));
    }
}

QStringList AdminTool::formatRows(const QStringList &headers, const QVector<QStringList> &rows, bool tsv)
{
    QStringList lines;
    if (tsv) {
        // Tabs inside a value become spaces, so every line keeps its column count.
        auto clean = [](QString s) { return s.replace(QLatin1Char('\t'), QLatin1Char(' ')); };
        QStringList h;
        for (const QString &s : headers)
            h << clean(s);
        lines << h.join(QLatin1Char('\t'));
        for (const QStringList &row : rows) {
            QStringList r;
            for (const QString &s : row)
                r << clean(s);
            lines << r.join(QLatin1Char('\t'));
        }
        return lines;
    }
    // Each column is as wide as its widest cell, header included, measured in terminal cells.
    QVector<int> widths(headers.size());
    for (int c = 0; c < headers.size(); ++c)
        widths[c] = textWidth(headers.at(c));
    for (const QStringList &row : rows) {
        for (int c = 0; c < row.size() && c < widths.size(); ++c)
            widths[c] = qMax(widths[c], textWidth(row.at(c)));
    }
    auto line = [&widths](const QStringList &cells) {
        QString out;
        for (int c = 0; c < cells.size(); ++c) {
            if (c > 0)
                out += QStringLiteral("  ");
            out += cells.at(c);
            // The last cell gets no padding, so lines carry no trailing spaces.
            if (c + 1 < cells.size())
                out += QString(widths[c] - textWidth(cells.at(c)), QLatin1Char(' '));
        }
        return out;
    };
    lines << line(headers);
    // The rule goes through the same layout, with dashes as wide as each column; when no cell is
    // wider, headers AccountNo and 帐套名称 get 9 and 8 dashes.
    QStringList rule;
    for (int w : widths)
        rule << QString(w, QLatin1Char('-'));
    lines << line(rule);
    for (const QStringList &row : rows)
        lines << line(row);
    return lines;
}

int AdminTool::usage(const QString &problem)
{
    if (!problem.isEmpty())
        m_err << "lumoadmin: " << problem << "\n";
    m_err << Usage;
    m_err.flush();
    // Status 2 marks a usage error, both for --help and for bad input.
    return 2;
}

int AdminTool::run(QStringList args)
{
    // The current folder unless --home names another; --home without a value falls through to the
    // unknown-option branch.
    m_home = QDir::currentPath();
    // Only leading options are read here; a double-dash word after the command, such as --linked
    // as an account code, goes to the command.
    while (!args.isEmpty() && args.first().startsWith(QLatin1String("--"))) {
        const QString option = args.takeFirst();
        if (option == QLatin1String("--home") && !args.isEmpty())
            m_home = args.takeFirst();
        else if (option == QLatin1String("--tsv"))
            m_tsv = true;
        else if (option == QLatin1String("--help"))
            return usage(QString());
        else
            return usage(QStringLiteral("unknown option %1").arg(option));
    }
    if (args.isEmpty())
        return usage(QStringLiteral("no command given"));
    const QString command = args.takeFirst();
    // The home folder is checked before any command runs, so even init needs an existing folder.
    if (!QFileInfo(m_home).isDir())
        return usage(QStringLiteral("找不到服务器目录 (no such folder): %1").arg(m_home));
    // Commands throw DbError for refusals; the catch turns it into status 1 with the message on
    // stderr, after flushing what stdout already holds.
    try {
        int status = 2;
        if (command == QLatin1String("init"))
            status = args.isEmpty() ? init() : usage(QStringLiteral("init takes no arguments"));
        else if (command == QLatin1String("demo"))
            status = demo(args);
        else if (command == QLatin1String("accounts"))
            status = args.isEmpty() ? accounts() : usage(QStringLiteral("accounts takes no arguments"));
        else if (command == QLatin1String("sql"))
            status = sql(args);
        else if (command == QLatin1String("script"))
            status = script(args);
        else if (command == QLatin1String("compact"))
            status = compact(args);
        else if (command == QLatin1String("backup"))
            status = backup(args);
        else if (command == QLatin1String("restore"))
            status = restore(args);
        else if (command == QLatin1String("create"))
            status = create(args);
        else if (command == QLatin1String("delete"))
            status = remove(args);
        else if (command == QLatin1String("link"))
            status = link(args);
        else if (command == QLatin1String("link-template"))
            status = args.isEmpty() ? linkContent(false) : usage(QStringLiteral("link-template takes no arguments"));
        else if (command == QLatin1String("link-demo"))
            status = args.isEmpty() ? linkContent(true) : usage(QStringLiteral("link-demo takes no arguments"));
        else
            status = usage(QStringLiteral("unknown command %1").arg(command));
        m_out.flush();
        return status;
    } catch (const DbError &e) {
        m_out.flush();
        m_err << "lumoadmin: " << e.message() << "\n";
        m_err.flush();
        return 1;
    }
}

int AdminTool::init()
{
    // The system database is made before the template; both paths come from ServerFolder below the
    // home folder.
    AccountBuilder::createSystemDatabase(m_home);
    AccountBuilder::createTemplate(ServerFolder::templateDatabase(m_home));
    m_out << "已创建系统数据库和帐套模板 (created): " << QDir::toNativeSeparators(ServerFolder::systemDatabase(m_home))
          << ", " << QDir::toNativeSeparators(ServerFolder::templateDatabase(m_home)) << "\n";
    return 0;
}

int AdminTool::demo(const QStringList &args)
{
    if (!args.isEmpty())
        return usage(QStringLiteral("demo takes no arguments"));
    // The demo account set needs the system list, so init must have run first.
    if (!QFileInfo::exists(ServerFolder::systemDatabase(m_home)))
        throw DbError(QStringLiteral("系统数据库不存在，请先运行 lumoadmin init (no system database; run init first)"));
    AccountBuilder::createDemoAccount(m_home);
    m_out << "已创建演示帐套 001 (demo account set created): "
          << QDir::toNativeSeparators(ServerFolder::accountDatabase(m_home, QStringLiteral("001"))) << "\n";
    return 0;
}

int AdminTool::accounts()
{
    const QString path = ServerFolder::systemDatabase(m_home);
    JetDatabase db(SqliteDatabase::open(path));
    // Prints every column of the account list, ordered by code.
    printRows(*db.query(QStringLiteral("select * from Act_LUMOSys order by AccountNo")));
    return 0;
}

// All rows are read into memory first, because the column widths depend on every row; the row
// count is returned for the summary of sql.
int AdminTool::printRows(Cursor &c)
{
    QStringList headers;
    for (const ColumnInfo &col : c.columns())
        headers << col.name;
    QVector<QStringList> rows;
    while (c.next()) {
        QStringList row;
        // Values are taken by position, one for each header column.
        for (int i = 0; i < headers.size(); ++i)
            row << displayText(c.value(i));
        rows << row;
    }
    for (const QString &line : formatRows(headers, rows, m_tsv))
        m_out << line << "\n";
    return int(rows.size());
}

QString AdminTool::accountFile(const QString &code)
{
    JetDatabase system(SqliteDatabase::open(ServerFolder::systemDatabase(m_home)));
    // The code must be listed and its database file must exist; either failure is a DbError naming
    // the code or the path.
    auto c =
        system.query(QStringLiteral("select count(*) from Act_LUMOSys where AccountNo = ") + SqlText::quoted(code));
    if (!c->next() || c->value(0).toInt() == 0)
        throw DbError(QStringLiteral("找不到帐套 (unknown account set): %1").arg(code));
    const QString path = ServerFolder::accountDatabase(m_home, code);
    if (!QFileInfo::exists(path))
        throw DbError(
            QStringLiteral("帐套数据库不存在 (account database missing): %1").arg(QDir::toNativeSeparators(path)));
    return path;
}

int AdminTool::sql(const QStringList &args)
{
    if (args.size() != 2)
        return usage(QStringLiteral("sql needs an account code and one statement"));
    const std::unique_ptr<JetDatabase> account = openAccount(args.at(0));
    JetDatabase &db = *account;
    const QString statement = args.at(1);
    // Statements that return no rows go through execute and report the changed row count; queries
    // print their rows instead.
    if (!returnsRows(statement)) {
        const int changed = db.execute(statement);
        m_out << "已执行，影响 " << changed << " 行 (rows changed)\n";
        return 0;
    }
    const int rows = printRows(*db.query(statement));
    // The count line is left out in TSV mode, so the output holds only data.
    if (!m_tsv)
        m_out << "(" << rows << " 行)\n";
    return 0;
}

int AdminTool::script(const QStringList &args)
{
    if (args.isEmpty())
        return usage(QStringLiteral("script needs an account code"));
    const std::unique_ptr<JetDatabase> account = openAccount(args.at(0));
    JetDatabase &db = *account;
    QStringList tables = args.mid(1);
    // Without named tables every table is scripted; named ones are matched without case and
    // replaced by their listed spelling, e.g. voucher becomes Voucher when that is how it is
    // listed.
    if (tables.isEmpty()) {
        tables = TableLister::listTables(db.engine());
    } else {
        const QStringList known = TableLister::listTables(db.engine());
        // Every name is checked before any script is written, so an unknown table leaves the
        // output empty.
        for (QString &t : tables) {
            const auto it = std::find_if(known.begin(), known.end(),
                                         [&t](const QString &k) { return k.compare(t, Qt::CaseInsensitive) == 0; });
            if (it == known.end())
                throw DbError(QStringLiteral("找不到数据表 (no such table): %1").arg(t));
            t = *it;
        }
    }
    EngineRowSource source(db);
    // written as read, straight to the output's device when it has one (a text stream on a string has none)
    QBuffer collected;
    // Flushed first, so text already queued in the stream comes before the script bytes written to
    // its device.
    m_out.flush();
    QIODevice *device = m_out.device();
    if (!device) {
        collected.open(QIODevice::WriteOnly);
        device = &collected;
    }
    TableScriptWriter writer(*device);
    for (const QString &t : tables) {
        if (!writer.writeTable(source, t))
            throw DbError(QStringLiteral("写入失败 (cannot write): %1").arg(device->errorString()));
    }
    if (!writer.flush())
        throw DbError(QStringLiteral("写入失败 (cannot write): %1").arg(device->errorString()));
    // Bytes collected in memory are decoded as UTF-8 and passed through the text stream.
    if (device == &collected)
        m_out << QString::fromUtf8(collected.data());
    return 0;
}

int AdminTool::compact(const QStringList &args)
{
    if (args.size() != 1)
        return usage(QStringLiteral("compact needs an account code"));
    const QString path = accountFile(args.at(0));
    // The size is read before and after, so the output shows what compaction saved.
    const qint64 before = QFileInfo(path).size();
    Compaction::compactAccountFile(path);
    m_out << "压缩数据库成功！ " << before << " -> " << QFileInfo(path).size() << " bytes\n";
    return 0;
}

int AdminTool::link(const QStringList &args)
{
    if (args.size() < 3 || args.size() > 4)
        return usage(QStringLiteral("link needs a server, a database and a user (and a password)"));
    // A non-empty result from refusedPart is the refusal message, thrown as it is.
    const QString refused = LinkSettings::refusedPart(args.at(0), args.at(1), args.at(2), args.value(3));
    if (!refused.isEmpty())
        throw DbError(refused);
    const QString connection = LinkSettings::build(args.at(0), args.at(1), false, args.at(2), args.value(3));
    const QString ini = ServerFolder::settingsFile(m_home);
    QString error;
    // store reports its failure through error, which becomes the thrown message.
    if (!LinkSettings::store(connection, ini, &error))
        throw DbError(error);
    m_out << "已保存数据库连接 (link stored): " << QDir::toNativeSeparators(ini) << "\n";
    return 0;
}

std::unique_ptr<PostgresDatabase> AdminTool::openLinked(bool create)
{
    const LinkSettings settings = LinkSettings::read(ServerFolder::settingsFile(m_home));
    const PostgresParams params = LinkSettings::postgresParams(settings.connectionString());
    // The first failure is kept and rethrown whenever the database cannot be made, so the user
    // sees the original connection error.
    try {
        return PostgresDatabase::open(params);
    } catch (const DbError &first) {
        if (!create)
            throw;
        // a server without that database: make it, with the same login
        std::unique_ptr<PostgresDatabase> server;
        try {
            // Connects to the postgres maintenance database on the same server with the same
            // login, to issue CREATE DATABASE there.
            server = PostgresDatabase::open(params.withDatabase(QStringLiteral("postgres")));
        } catch (const DbError &) {
            throw first;
        }
        // When the database already exists, the first failure had another cause, such as a wrong
        // password, and it is rethrown.
        if (PostgresDatabase::databases(params.withDatabase(QStringLiteral("postgres"))).contains(params.database))
            throw first;
        // Double quotes inside the name are doubled for the quoted identifier, e.g. a"b becomes
        // "a""b".
        server->execute(QStringLiteral("CREATE DATABASE \"%1\"")
                            .arg(QString(params.database).replace(QLatin1Char('"'), QStringLiteral("\"\""))));
        m_out << "已创建数据库 (database created): " << params.database << "\n";
        // Reopened with the original parameters, which now name the new database.
        return PostgresDatabase::open(params);
    }
}

int AdminTool::linkContent(bool demo)
{
    std::unique_ptr<PostgresDatabase> engine = openLinked(true);
    // The database name is read again from the settings only for the closing message.
    const QString database =
        LinkSettings::postgresParams(LinkSettings::read(ServerFolder::settingsFile(m_home)).connectionString())
            .database;
    JetDatabase db(std::move(engine));
    if (demo)
        AccountBuilder::createDemoIn(db);
    else
        AccountBuilder::createTemplateIn(db);
    m_out << (demo ? "已创建演示帐套 (demo account set created) in " : "已创建帐套模板 (template created) in ")
          << database << "\n";
    return 0;
}

std::unique_ptr<JetDatabase> AdminTool::openAccount(const QString &account)
{
    // Here the linked database is never created; only link-template and link-demo create it.
    if (account == LinkedAccount)
        return std::make_unique<JetDatabase>(openLinked(false));
    return std::make_unique<JetDatabase>(SqliteDatabase::open(accountFile(account)));
}

int AdminTool::backup(const QStringList &args)
{
    if (args.isEmpty() || args.size() > 2)
        return usage(QStringLiteral("backup needs an account code (or --linked) and optionally a file"));
    // Without a file the backup goes to a timestamped path that ScriptBackup builds below the home
    // folder.
    const QString path = args.size() == 2 ? args.at(1) : ScriptBackup::filePath(m_home, QDateTime::currentDateTime());
    ScriptFile::backup(*openAccount(args.at(0)), path);
    m_out << "已备份 (backup written): " << QDir::toNativeSeparators(path) << "\n";
    return 0;
}

int AdminTool::restore(const QStringList &args)
{
    if (args.size() != 2)
        return usage(QStringLiteral("restore needs an account code (or --linked) and a file"));
    // The linked database is opened without the exclusive lock taken for a local account file.
    std::unique_ptr<JetDatabase> db;
    if (args.at(0) == LinkedAccount) {
        db = openAccount(args.at(0));
    } else {
        // held for this program alone while it runs: clients would otherwise work on a half-restored account set
        std::unique_ptr<SqliteDatabase> engine = SqliteDatabase::open(accountFile(args.at(0)));
        // Fails while any client connection has the account file open, so the restore is refused
        // instead of running alongside them.
        if (!engine->tryLockExclusive())
            throw DbError(QStringLiteral("帐套正在使用，不能恢复 (clients hold the account set): %1").arg(args.at(0)));
        db = std::make_unique<JetDatabase>(std::move(engine));
    }
    const ScriptFile::Restored restored = ScriptFile::restore(*db, args.at(1));
    // refused holds entries in pairs, printed as one line and an indented line, so i steps by two.
    for (int i = 0; i + 1 < restored.refused.size(); i += 2)
        m_err << "lumoadmin: 已跳过 (skipped): " << restored.refused.at(i) << "\n    " << restored.refused.at(i + 1)
              << "\n";
    m_err.flush();
    // Each refused statement takes two entries, e.g. 6 entries mean 3 skipped and status 3.
    const int skipped = int(restored.refused.size() / 2);
    m_out << "已恢复 (restored): " << restored.executed << " 条语句 (statements)";
    if (skipped > 0)
        m_out << ", " << skipped << " 条被拒绝 (refused and skipped)";
    m_out << "\n";
    return skipped > 0 ? 3 : 0;
}

int AdminTool::create(const QStringList &args)
{
    if (args.size() < 2 || args.size() > 3)
        return usage(QStringLiteral("create needs a code and a name (and a company name)"));
    // Validation, listing and the template copy all happen in AccountSets; each refusal arrives
    // here as a DbError that run catches.
    AccountSets(m_home).create(args.at(0), args.at(1), args.value(2));
    m_out << "已创建帐套 (account set created): " << args.at(0) << " "
          << QDir::toNativeSeparators(ServerFolder::accountDatabase(m_home, args.at(0))) << "\n";
    return 0;
}

int AdminTool::remove(const QStringList &args)
{
    if (args.size() != 1)
        return usage(QStringLiteral("delete needs an account code"));
    // No ownCode is given, so only the lock on an open database can make the deletion report
    // InUse.
    AccountSets(m_home).remove(args.at(0));
    m_out << "已删除帐套 (account set deleted): " << args.at(0) << "\n";
    return 0;
}
