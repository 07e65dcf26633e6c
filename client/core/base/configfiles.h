#pragma once
// The client's ini files, all below the program folder: "SysConfig.ini" (server host, last login),
// "System/SystemSet.ini" (workstation settings), "System/GridLayout.ini" (report column layouts).
// File names may be given in the old form with a backslash.
#include <QString>
#include <QVariant>

namespace ConfigFiles {
inline const QString SysConfig = QStringLiteral("SysConfig.ini");
inline const QString SystemSet = QStringLiteral("System/SystemSet.ini");
inline const QString GridLayout = QStringLiteral("System/GridLayout.ini");

QString readText(const QString &file, const QString &section, const QString &key,
                 const QString &defaultValue = QString());
// A missing key or text that is no whole number gives defaultValue.
int readInt(const QString &file, const QString &section, const QString &key, int defaultValue = 0);
// "1"/"true"/"yes" and "0"/"false"/"no", any case; anything else gives defaultValue.
bool readBool(const QString &file, const QString &section, const QString &key, bool defaultValue = false);
// Creates the file and its folder when missing; false when the file cannot be written.
bool write(const QString &file, const QString &section, const QString &key, const QVariant &value);

// The server's host from "SysConfig.ini": the first line "HostName=value" in any section, the name in any
// letter case; empty when there is none.
QString hostName();
// Writes "SysConfig.ini" with this computer's name under [hostname] when the file is missing; false when it
// cannot be written.
bool ensureSysConfig();
}
