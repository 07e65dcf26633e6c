#pragma once
// Texts the list and tree windows and the pickers say alike.
#include <QString>

struct FrameworkTexts {
    static QString noDataToExport() { return QStringLiteral("没有数据,不能导出！"); }
    static QString noTableToExport() { return QStringLiteral("没有指定数据表的名称,数据不能导出为文本文件！"); }
    static QString exportToSqlText() { return QStringLiteral("导出为SQL文本"); }
    // Said when an export has been written, so that the clerk knows where to find the file.
    static QString exportWrittenTo(const QString &fileName)
    {
        return QStringLiteral("导出完成！\n文件：%1").arg(fileName);
    }
    static QString chooseAndExit() { return QStringLiteral("选中退出"); }
    static QString cancelAndExit() { return QStringLiteral("取消退出"); }
};
