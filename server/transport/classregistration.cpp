/*
 * Keeps the class registrations in an INI file in the program folder. Registration writes one
 * group per program identifier holding ClassId, Sockets and Web. Unregistration removes the flags,
 * then the groups, then the file once it is empty. allowsSockets scans the groups to decide
 * whether a class may be created over sockets. Failures set m_error and return false.
 */
#include "classregistration.h"

#include <QDir>
#include <QFile>
#include <QSettings>

namespace {
const QString ClassKey = QStringLiteral("ClassId");
const QString SocketsKey = QStringLiteral("Sockets");
const QString WebKey = QStringLiteral("Web");

bool finish(QSettings &settings, QString *error)
{
    // sync() writes pending changes at once, so a write failure is reported here rather than lost
    // when the QSettings object is destroyed.
    settings.sync();
    if (settings.status() == QSettings::NoError)
        return true;
    *error = QStringLiteral("无法写入注册文件 (cannot write the registration file): %1")
                 .arg(QDir::toNativeSeparators(settings.fileName()));
    return false;
}
}

ClassRegistration::ClassRegistration(const QString &programFolder)
    : m_path(QDir(programFolder).filePath(QString(FileName)))
{
}

bool ClassRegistration::registerClasses(const ClassRegistry &registry)
{
    QSettings settings(m_path, QSettings::IniFormat);
    for (const ClassRegistry::Entry &entry : registry.entries()) {
        // A group that already exists keeps its other keys and gets these three overwritten;
        // groups of other programs stay as they were.
        settings.beginGroup(entry.programId);
        settings.setValue(ClassKey, entry.classId);
        settings.setValue(SocketsKey, QStringLiteral("1"));
        settings.setValue(WebKey, QStringLiteral("1"));
        settings.endGroup();
    }
    return finish(settings, &m_error);
}

bool ClassRegistration::unregisterClasses(const ClassRegistry &registry)
{
    // Short-circuits: if the flags cannot be removed, the class groups are left untouched and
    // m_error holds the reason.
    if (!removeFlags(registry) || !removeClasses(registry))
        return false;
    QSettings settings(m_path, QSettings::IniFormat);
    // Reopened after both removals to see whether anything is left; the file is removed only when
    // it is empty and present.
    if (settings.allKeys().isEmpty() && QFile::exists(m_path) && !QFile::remove(m_path)) {
        m_error = QStringLiteral("无法删除注册文件 (cannot remove the registration file): %1")
                      .arg(QDir::toNativeSeparators(m_path));
        return false;
    }
    return true;
}

bool ClassRegistration::removeFlags(const ClassRegistry &registry)
{
    // With no file there is nothing to remove, so this returns true without opening QSettings.
    if (!QFile::exists(m_path))
        return true;
    QSettings settings(m_path, QSettings::IniFormat);
    for (const ClassRegistry::Entry &entry : registry.entries()) {
        settings.remove(entry.programId + QLatin1Char('/') + SocketsKey);
        settings.remove(entry.programId + QLatin1Char('/') + WebKey);
    }
    return finish(settings, &m_error);
}

bool ClassRegistration::removeClasses(const ClassRegistry &registry)
{
    if (!QFile::exists(m_path))
        return true;
    QSettings settings(m_path, QSettings::IniFormat);
    for (const ClassRegistry::Entry &entry : registry.entries())
        settings.remove(entry.programId);
    return finish(settings, &m_error);
}

bool ClassRegistration::allowsSockets(const QString &classId) const
{
    if (!QFile::exists(m_path))
        return false;
    QSettings settings(m_path, QSettings::IniFormat);
    const QStringList groups = settings.childGroups();
    for (const QString &group : groups) {
        settings.beginGroup(group);
        // Compared ignoring case, so "{ABC}" matches "{abc}"; the first group that matches
        // decides.
        const bool match = settings.value(ClassKey).toString().compare(classId, Qt::CaseInsensitive) == 0;
        // Only the exact text 1 allows sockets; a missing key reads as an empty string and gives
        // false.
        const bool sockets = settings.value(SocketsKey).toString() == QLatin1String("1");
        settings.endGroup();
        if (match)
            return sockets;
    }
    return false;
}
