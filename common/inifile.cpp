/*
 * Keeps an INI file as a list of its lines, so lookups and edits leave comments, order and blank
 * lines as they were. The constructor reads the file, and find locates a key and the end of its
 * section. value and setValue both work through find. save writes the whole list back through
 * QSaveFile.
 */
#include "inifile.h"

#include <QFile>
#include <QSaveFile>

namespace {
bool isSection(const QString &line, QString *name)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')) || !t.endsWith(QLatin1Char(']')))
        return false;
    *name = t.mid(1, t.size() - 2).trimmed();
    return true;
}
}

IniFile::IniFile(const QString &path) : m_path(path)
{
    QFile file(path);
    // A missing or unreadable file leaves no lines, and a later save creates it at the same path.
    if (!file.open(QIODevice::ReadOnly))
        return;
    QString text = QString::fromUtf8(file.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_lines = text.split(QLatin1Char('\n'));
    // A trailing newline would leave an empty last element; dropping it lets the newline added by
    // save restore the same text.
    if (!m_lines.isEmpty() && m_lines.last().isEmpty())
        m_lines.removeLast();
}

int IniFile::find(const QString &section, const QString &key, int *sectionEnd) const
{
    bool inSection = false;
    int end = -1;
    int found = -1;
    for (int i = 0; i < m_lines.size(); ++i) {
        const QString &line = m_lines.at(i);
        QString name;
        if (isSection(line, &name)) {
            // If a matching header appears again, end restarts there, so it ends up after the last
            // non-blank line of the last matching section.
            inSection = name.compare(section, Qt::CaseInsensitive) == 0;
            if (inSection)
                end = i + 1;
            continue;
        }
        if (!inSection)
            continue;
        if (!line.trimmed().isEmpty())
            end = i + 1;
        const int eq = line.indexOf(QLatin1Char('='));
        // Only the first matching key counts, even across repeated sections; a line that begins
        // with '=' has eq 0 and is never a key.
        if (found < 0 && eq > 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            found = i;
    }
    if (sectionEnd)
        *sectionEnd = end;
    return found;
}

bool IniFile::contains(const QString &section, const QString &key) const
{
    return find(section, key) >= 0;
}

QString IniFile::value(const QString &section, const QString &key, const QString &fallback) const
{
    const int i = find(section, key);
    if (i < 0)
        return fallback;
    const QString &line = m_lines.at(i);
    // Everything after the first '=' is the value, trimmed, so a value may itself contain '='.
    return line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    int end = -1;
    const int i = find(section, key, &end);
    const QString line = key + QLatin1Char('=') + value;
    if (i >= 0) {
        // Replacing rewrites the whole line as key=value, which drops any spacing the line had
        // before.
        m_lines[i] = line;
    } else if (end >= 0) {
        // end points just after the section's last non-blank line, so the new key joins the
        // section ahead of any blank lines.
        m_lines.insert(end, line);
    } else {
        // A new section is set off from earlier text by one blank line, unless the file already
        // ends with one.
        if (!m_lines.isEmpty() && !m_lines.last().trimmed().isEmpty())
            m_lines << QString();
        m_lines << QLatin1Char('[') + section + QLatin1Char(']') << line;
    }
}

bool IniFile::save() const
{
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(m_lines.join(QLatin1Char('\n')).toUtf8() + '\n');
    // The file on disk is replaced only if commit succeeds; a failed write leaves the old file in
    // place.
    return file.commit();
}
