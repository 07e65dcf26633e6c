#pragma once
// An ini file read and written line by line, as the server's settings file is kept: keys compare without regard
// to case, may contain blanks ("Auto Translate"), and every line this class does not change stays as it was.
#include <QString>
#include <QStringList>

class IniFile {
public:
    // Reads the file; a missing file is an empty one.
    explicit IniFile(const QString &path);

    bool contains(const QString &section, const QString &key) const;
    QString value(const QString &section, const QString &key, const QString &fallback = QString()) const;
    // Replaces the key's line, or adds one at the end of the section (made when missing).
    void setValue(const QString &section, const QString &key, const QString &value);
    // Writes the file; false when it cannot be written.
    bool save() const;

    const QString &path() const { return m_path; }

private:
    // Index of the key's line in the section, -1 when none; sectionEnd receives where the section ends (-1: no section).
    int find(const QString &section, const QString &key, int *sectionEnd = nullptr) const;

    QString m_path;
    QStringList m_lines;
};
