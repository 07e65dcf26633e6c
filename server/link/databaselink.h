#pragma once
// Opens the account set that lives on a database server, as "LumoServer.ini" names it; when that fails, the
// operator is asked whether to configure the link. A database without tables first receives the account tables
// and the template content, so that a new account set is usable at once.
#include "jetdatabase.h"

#include <QString>

#include <memory>

class LinkOperator;

class DatabaseLink {
public:
    static const QString AskText;  // "无法连接到数据库服务器, 是否进行数据连接配置? "
    static const QString DoneText; // "连接配置完成, 如果没有出现登录对话框, 请重新启动本系统!"

    struct Result {
        QString connectionString;              // empty: no link (the client gets -1)
        std::unique_ptr<JetDatabase> database; // open when the link was opened; null after a new configuration
    };

    // operatorAtServer may be null (no desktop): the question is then answered No and the failure logged.
    static Result open(const QString &iniPath, LinkOperator *operatorAtServer);
    // Connects to the database a connection string names and creates the account content when it has no tables.
    static std::unique_ptr<JetDatabase> connect(const QString &connectionString);
};
