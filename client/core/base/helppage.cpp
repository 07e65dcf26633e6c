/*
 * Builds the client's help page as HTML, with the product title and version taken from
 * TNetCardInfo, and writes it to disk when asked. ensure keeps a help.html that already exists and
 * writes a new one only when it is missing. When the program folder cannot be written, ensure
 * falls back to a file in the temporary folder.
 */
#include "helppage.h"

#include "tnetcardinfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {
bool write(const QString &path)
{
    // QSaveFile replaces the target only on commit, so a failed write leaves no half-written help
    // file behind.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(HelpPage::html().toUtf8());
    return file.commit();
}
}

QString HelpPage::html()
{
    const TVersionInfo &info = TNetCardInfo::instance().versionInfo;
    // %1 is the title and appears in both the title tag and the heading; %2 is the version.
    return QStringLiteral(R"(<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>%1 帮助</title>
<style>
body { font-family: "WenQuanYi Micro Hei", "Microsoft YaHei", sans-serif; margin: 2em auto; max-width: 52em;
       color: #222; line-height: 1.6; }
h1 { color: #164a8c; border-bottom: 2px solid #2c7ac4; padding-bottom: .3em; }
h2 { color: #2c7ac4; margin-top: 1.6em; }
code { background: #eef3fb; padding: 0 .3em; }
</style>
</head>
<body>
<h1>%1 %2</h1>
<p>本系统管理员工档案、人事记录和每月工资。客户端不保存数据，所有资料都保存在服务器的帐套中。</p>

<h2>开始使用</h2>
<ol>
<li>首次启动时输入服务器名称或IP地址（保存在程序目录的 <code>SysConfig.ini</code> 中）。</li>
<li>选择帐套，再输入用户名和密码登录。</li>
<li>登录后主窗口打开“业务导航”，左侧按钮切换基本资料、人事管理、工资管理和系统管理。</li>
</ol>

<h2>窗口</h2>
<ul>
<li>每个功能在主窗口内打开一个窗体；同一功能再次选择时只把已打开的窗体提到前面。</li>
<li>底部的窗体标签可以切换窗体，当前标签上的“关闭”按钮关闭该窗体；“业务导航”不能关闭。</li>
<li>同时最多打开31个窗体，请关掉不用的窗体。</li>
</ul>

<h2>人事管理</h2>
<p>员工档案管理维护员工资料和照片；员工履历、合同、培训、考评、调动、奖惩、调薪和证照各有自己的记录；
人事信息提醒列出当天或本月生日、入职、离职、转正和合同到期的员工；员工信息分析图表按部门统计。</p>

<h2>工资管理</h2>
<p>先在“工资项目”中设置项目和公式，再录入计件和计时数据。“工资表管理”每月新建一张工资表，
导入计件、计时工资并重新计算；员工工资台帐和部门工资台帐汇总按月查询。</p>

<h2>系统管理</h2>
<p>用户管理、权限设置、帐套管理、备份与恢复数据、压缩数据库和系统设置通常由系统管理员使用。
用户能使用的菜单和导航项目由其所在用户组的权限决定；SYS 用户拥有全部权限。</p>

<h2>尚未提供的功能</h2>
<p>本版本还没有提供的功能，选择时提示“该功能尚未提供。”，不会改动任何资料。</p>

<h2>退出</h2>
<p>选择“文件”→“退出系统”或关闭主窗口，并在“确实要退出系统吗？”中回答“是”。</p>
</body>
</html>
)")
        .arg(info.title, info.version);
}

QString HelpPage::ensure(const QString &folder)
{
    const QString path = QDir(folder).filePath(fileName());
    // An existing file is kept as it is, even when its title or version differs from the running
    // program.
    if (QFileInfo::exists(path) || write(path))
        return path;
    const QString fallback = QDir::temp().filePath(QStringLiteral("lumo-") + fileName());
    // The temporary copy is written again on each call, and its path is returned whether or not
    // that write succeeded.
    write(fallback);
    return fallback;
}
