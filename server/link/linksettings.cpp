/*
 * Reads the link section of the server's ini file into a LinkSettings, turns the settings into a
 * connection string, parses such a string back into its parts, and stores a string that passes its
 * checks. postgresParams maps the same string's keys to libpq's host, port, database and login.
 * read and store are the only places that touch the file, and the password is unscrambled on
 * reading and scrambled on storing.
 */
#include "linksettings.h"

#include "inifile.h"
#include "passwordscrambler.h"

const QString LinkSettings::Section = QStringLiteral("Connection");
const QString LinkSettings::DefaultDatabase = QStringLiteral("LumoData");

namespace {
// A trimmed empty text gives the fallback; true and false match in any case, and any other text
// counts as true when it reads as a nonzero integer, so "yes" is false.
bool flag(const QString &text, bool fallback)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return fallback;
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    return t.toInt() != 0;
}
}

LinkSettings LinkSettings::read(const QString &iniPath)
{
    IniFile ini(iniPath);
    LinkSettings s;
    s.serverName = ini.value(Section, QStringLiteral("ServerName"));
    // The file is saved only when ServerName was empty.
    if (s.serverName.isEmpty()) {
        ini.setValue(Section, QStringLiteral("ServerName"), QStringLiteral("."));
        ini.save();
    }
    s.databaseName = ini.value(Section, QStringLiteral("DatabaseName"), DefaultDatabase);
    s.trustConnect = flag(ini.value(Section, QStringLiteral("TrustConnect")), false);
    // With trust, UserId and Password are not read at all.
    if (!s.trustConnect) {
        s.userId = ini.value(Section, QStringLiteral("UserId"));
        const QString stored = ini.value(Section, QStringLiteral("Password"));
        if (!stored.isEmpty())
            s.password = PasswordScrambler::unscramble(stored);
    }
    s.autoTranslate = flag(ini.value(Section, QStringLiteral("Auto Translate")), true);
    return s;
}

QString LinkSettings::build(const QString &server, const QString &database, bool trust, const QString &user,
                            const QString &password, bool autoTranslate)
{
    // Each part ends with ";" and chop takes off the last one: server "h", database "d", user "u",
    // no password and no trust give "Provider=SQLOLEDB.1;Data Source=h;User ID=u;Initial
    // Catalog=d". An empty server is left out; without trust User ID is written even when empty.
    QString s = QStringLiteral("Provider=SQLOLEDB.1;");
    if (!server.isEmpty())
        s += QStringLiteral("Data Source=") + server + QLatin1Char(';');
    if (trust) {
        s += QStringLiteral("Integrated Security=SSPI;");
    } else {
        s += QStringLiteral("User ID=") + user + QLatin1Char(';');
        if (!password.isEmpty())
            s += QStringLiteral("Password=") + password + QLatin1Char(';');
    }
    s += QStringLiteral("Initial Catalog=") + database + QLatin1Char(';');
    if (!autoTranslate)
        s += QStringLiteral("Auto Translate=False;");
    s.chop(1);
    return s;
}

QString LinkSettings::refusedPart(const QString &server, const QString &database, const QString &user,
                                  const QString &password)
{
    // Parts are checked in this order, and the first one holding ";" is named.
    const QList<QPair<QString, QString>> parts = {{QStringLiteral("数据库服务器"), server},
                                                  {QStringLiteral("数据库名称"), database},
                                                  {QStringLiteral("用户名"), user},
                                                  {QStringLiteral("密码"), password}};
    for (const auto &part : parts) {
        if (part.second.contains(QLatin1Char(';')))
            return QStringLiteral("%1不能包含分号 (no \";\" in the %1)").arg(part.first);
    }
    return QString();
}

QString LinkSettings::connectionString() const
{
    return build(serverName, databaseName, integratedSecurity(), userId, password, autoTranslate);
}

QString LinkSettings::valueOf(const QString &connectionString, const QString &key)
{
    const qsizetype at = connectionString.indexOf(key + QLatin1Char('='));
    if (at < 0)
        return QString();
    // For "A=1;B=2" and key B: at is 4, start is 6, no ";" follows, so mid(6) gives "2".
    const qsizetype start = at + key.size() + 1;
    const qsizetype end = connectionString.indexOf(QLatin1Char(';'), start);
    return connectionString.mid(start, end < 0 ? -1 : end - start);
}

bool LinkSettings::store(const QString &connectionString, const QString &iniPath, QString *error)
{
    auto refuse = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    const QString server = valueOf(connectionString, QStringLiteral("Data Source"));
    const QString database = valueOf(connectionString, QStringLiteral("Initial Catalog"));
    const QString user = valueOf(connectionString, QStringLiteral("User ID"));
    const QString password = valueOf(connectionString, QStringLiteral("Password"));
    // Only the exact value SSPI counts as trust here.
    const bool trust = valueOf(connectionString, QStringLiteral("Integrated Security")) == QLatin1String("SSPI");
    if (database.isEmpty())
        return refuse(QStringLiteral("没有数据库名称 (no database named)"));
    // the scrambled form holds one byte per character, and 255 would come back as 0
    for (QChar c : password) {
        if (c.unicode() > 254)
            return refuse(
                QStringLiteral("密码只能使用单字节字符 (the password can hold characters up to code 254 only)"));
    }
    IniFile ini(iniPath);
    ini.setValue(Section, QStringLiteral("ServerName"), server);
    ini.setValue(Section, QStringLiteral("DatabaseName"), database);
    ini.setValue(Section, QStringLiteral("TrustConnect"), trust ? QStringLiteral("1") : QStringLiteral("0"));
    // Auto Translate is written as 0 whatever the string says.
    ini.setValue(Section, QStringLiteral("Auto Translate"), QStringLiteral("0"));
    // With trust, the UserId and Password already in the file are left as they were.
    if (!trust) {
        ini.setValue(Section, QStringLiteral("UserId"), user);
        ini.setValue(Section, QStringLiteral("Password"),
                     password.isEmpty() ? QString() : PasswordScrambler::scramble(password));
    }
    // Nothing reaches the file before this save, so each earlier refusal leaves the file as it
    // was.
    if (!ini.save())
        return refuse(QStringLiteral("无法写入 (cannot write) %1").arg(iniPath));
    return true;
}

PostgresParams LinkSettings::postgresParams(const QString &connectionString)
{
    PostgresParams p;
    QString host = valueOf(connectionString, QStringLiteral("Data Source")).trimmed();
    QString port;
    // For "[::1]:5433" close is 4, the port is the text after the colon behind it, "5433", and the
    // host is "::1". An address with several colons and no brackets is kept whole, with no port.
    if (host.startsWith(QLatin1Char('['))) { // [v6 address]:port
        const qsizetype close = host.indexOf(QLatin1Char(']'));
        if (close > 0) {
            port = host.mid(close + 1).section(QLatin1Char(':'), 1);
            host = host.mid(1, close - 1);
        }
    } else if (host.contains(QLatin1Char(','))) {
        // The port follows the last comma, and everything before it is the host.
        port = host.section(QLatin1Char(','), -1).trimmed();
        host = host.section(QLatin1Char(','), 0, -2).trimmed();
    } else if (host.count(QLatin1Char(':')) == 1) {
        port = host.section(QLatin1Char(':'), 1).trimmed();
        host = host.section(QLatin1Char(':'), 0, 0).trimmed();
    }
    if (host == QLatin1String(".") || host.compare(QLatin1String("(local)"), Qt::CaseInsensitive) == 0)
        host.clear(); // libpq's own default: this machine
    p.host = host;
    // An empty or unreadable port gives 0.
    p.port = port.toInt();
    p.database = valueOf(connectionString, QStringLiteral("Initial Catalog"));
    // Any value of Integrated Security, not only SSPI, leaves the login empty.
    if (valueOf(connectionString, QStringLiteral("Integrated Security")).isEmpty()) {
        p.user = valueOf(connectionString, QStringLiteral("User ID"));
        p.password = valueOf(connectionString, QStringLiteral("Password"));
    }
    return p;
}
