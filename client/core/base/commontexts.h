#pragma once
// Texts that several windows of the platform layer and the frameworks say alike; a text one window says stays there.
#include <QString>

struct CommonTexts {
    static QString okButton() { return QStringLiteral("确定(&O)"); }
    static QString cancelButton() { return QStringLiteral("取消(&C)"); }
    static QString notAvailable() { return QStringLiteral("该功能尚未提供。"); }
    // Names the function the clerk chose, its caption without the mnemonic or the trailing dots.
    static QString notAvailable(const QString &caption);
    static QString chooseOneRow() { return QStringLiteral("请选择网格内一条记录！"); }
    static QString deleteTitle() { return QStringLiteral("资料删除"); }
    static QString saveTitle() { return QStringLiteral("资料保存"); }
    static QString exportToExcel() { return QStringLiteral("导出为Excel"); }
};
