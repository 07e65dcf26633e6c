#pragma once
// Texts that several windows of the platform layer and the frameworks say alike; a text one window says stays there.
#include <QString>

namespace CommonTexts {
inline QString okButton()
{
    return QStringLiteral("确定(&O)");
}
inline QString cancelButton()
{
    return QStringLiteral("取消(&C)");
}
inline QString notAvailable()
{
    return QStringLiteral("该功能尚未提供。");
}
// Names the function the clerk chose, its caption without the mnemonic or the trailing dots.
QString notAvailable(const QString &caption);
inline QString chooseOneRow()
{
    return QStringLiteral("请选择网格内一条记录！");
}
inline QString deleteTitle()
{
    return QStringLiteral("资料删除");
}
inline QString saveTitle()
{
    return QStringLiteral("资料保存");
}
inline QString exportToExcel()
{
    return QStringLiteral("导出为Excel");
}
}
