/*
 * Opens the account database over PostgreSQL and, when that fails, leads the server's operator
 * through configuring the link. connect fills a database without tables under an advisory lock, so
 * that servers starting together fill it only once. open reads the settings, tries connect and
 * logs the failure with the password left out; the link dialog's result is then stored to the file
 * but not opened.
 */
#include "databaselink.h"

#include "accountbuilder.h"
#include "dberror.h"
#include "linkoperator.h"
#include "linksettings.h"
#include "postgresdatabase.h"

#include <QDebug>

const QString DatabaseLink::AskText = QStringLiteral("无法连接到数据库服务器, 是否进行数据连接配置? ");
const QString DatabaseLink::DoneText = QStringLiteral("连接配置完成, 如果没有出现登录对话框, 请重新启动本系统!");

namespace {
// Any fixed number: every server that fills a new database takes the same lock, so only one fills it.
constexpr int FillLock = 46617;
}

std::unique_ptr<JetDatabase> DatabaseLink::connect(const QString &connectionString)
{
    auto db = std::make_unique<JetDatabase>(PostgresDatabase::open(LinkSettings::postgresParams(connectionString)));
    Database &engine = db->engine();
    // The first check spares a filled database the lock; the second, made under the lock, finds a
    // database that another server filled while this one waited.
    if (engine.tables(true).isEmpty()) {
        engine.execute(QStringLiteral("SELECT pg_advisory_lock(%1)").arg(FillLock));
        try {
            if (engine.tables(true).isEmpty()) {
                qInfo().noquote() << QStringLiteral(
                                         "Creating the account tables and the template content in database %1")
                                         .arg(LinkSettings::valueOf(connectionString,
                                                                    QStringLiteral("Initial Catalog")));
                AccountBuilder::createTemplateIn(*db);
            }
        } catch (...) {
            // An advisory lock belongs to the session, so it is released before rethrowing or the
            // other servers would wait on it.
            engine.execute(QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(FillLock));
            throw;
        }
        engine.execute(QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(FillLock));
    }
    return db;
}

DatabaseLink::Result DatabaseLink::open(const QString &iniPath, LinkOperator *operatorAtServer)
{
    Result result;
    const LinkSettings settings = LinkSettings::read(iniPath);
    const QString connectionString = settings.connectionString();
    try {
        result.database = connect(connectionString);
        result.connectionString = connectionString;
        return result;
    } catch (const DbError &e) {
        // the password never reaches the log
        qWarning().noquote() << QStringLiteral("无法连接到数据库服务器 (cannot open the database link) %1: %2")
                                    .arg(LinkSettings::build(settings.serverName, settings.databaseName,
                                                             settings.integratedSecurity(), settings.userId, QString(),
                                                             settings.autoTranslate),
                                         e.message());
    }
    if (!operatorAtServer) {
        qWarning().noquote() << QStringLiteral(
            "No operator at the server to configure the link: the client is refused (-1)");
        return result;
    }
    if (!operatorAtServer->askConfigure())
        return result;
    // Success here still returns no database, only the new connection string.
    const QString configured = operatorAtServer->configure(iniPath, LinkSettings::DefaultDatabase);
    if (configured.isEmpty())
        return result;
    QString error;
    if (!LinkSettings::store(configured, iniPath, &error)) {
        qWarning().noquote() << error;
        return result;
    }
    operatorAtServer->inform(DoneText);
    result.connectionString = configured;
    return result;
}
