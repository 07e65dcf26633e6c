#pragma once
// The operator at the server's desktop, asked when the database server link cannot be opened. A server without
// a desktop has none: the answer is then No. Called from the module instances' threads.
#include <QString>

class LinkOperator {
public:
    virtual ~LinkOperator() = default;
    // "无法连接到数据库服务器, 是否进行数据连接配置? " (Yes/No, No preselected); true for Yes.
    virtual bool askConfigure() = 0;
    // The link dialog; the connection string it built, or empty when cancelled.
    virtual QString configure(const QString &iniPath, const QString &defaultDatabase) = 0;
    // An information box.
    virtual void inform(const QString &text) = 0;
};
