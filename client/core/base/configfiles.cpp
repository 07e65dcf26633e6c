/*
 * Reads and writes single keys of the client's ini files through IniFile, with each file name
 * resolved below the program folder by ProgramPath. The typed readers go through readText and fall
 * back to their default when the text is missing or cannot be parsed. write creates the folder
 * first and stores booleans as 1 or 0. hostName scans SysConfig.ini line by line without regard to
 * sections, and ensureSysConfig creates that file only when it is missing.
 */
#include "configfiles.h"

#include "inifile.h"
#include "programfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTextStream>

QString ConfigFiles::readText(const QString &file, const QString &section, const QString &key,
                              const QString &defaultValue)
{
    // sections and keys compare without regard to case, as the old program wrote and read them
    return IniFile(ProgramPath(file)).value(section, key, defaultValue);
}

int ConfigFiles::readInt(const QString &file, const QString &section, const QString &key, int defaultValue)
{
    bool ok = false;
    // No default is passed here, so a missing key gives empty text, toInt fails and defaultValue
    // is returned; " 42 " gives 42.
    const int value = readText(file, section, key).trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

bool ConfigFiles::readBool(const QString &file, const QString &section, const QString &key, bool defaultValue)
{
    const QString text = readText(file, section, key).trimmed().toLower();
    if (text == QLatin1String("1") || text == QLatin1String("true") || text == QLatin1String("yes"))
        return true;
    if (text == QLatin1String("0") || text == QLatin1String("false") || text == QLatin1String("no"))
        return false;
    return defaultValue;
}

bool ConfigFiles::write(const QString &file, const QString &section, const QString &key, const QVariant &value)
{
    const QString path = ProgramPath(file);
    // The folder, for example System for SystemSet.ini, must exist before IniFile saves the file
    // into it.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    IniFile ini(path);
    ini.setValue(section, key,
                 value.typeId() == QMetaType::Bool ? (value.toBool() ? u"1"_qs : u"0"_qs) : value.toString());
    return ini.save();
}

QString ConfigFiles::hostName()
{
    QFile file(ProgramPath(SysConfig));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // equals > 0 skips lines that have no "=" or that start with one; section headers are
        // never looked at.
        if (equals > 0 && line.left(equals).trimmed().compare(QLatin1String("HostName"), Qt::CaseInsensitive) == 0)
            return line.mid(equals + 1).trimmed();
    }
    return QString();
}

bool ConfigFiles::ensureSysConfig()
{
    if (QFileInfo::exists(ProgramPath(SysConfig)))
        return true;
    // The key is "hostname" under [hostname]; hostName finds it because it compares the key
    // without regard to case.
    return write(SysConfig, QStringLiteral("hostname"), QStringLiteral("hostname"), QSysInfo::machineHostName());
}
