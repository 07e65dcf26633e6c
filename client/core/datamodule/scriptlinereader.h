#pragma once
// Reads a SQL text file line by line, so that a backup of any size is imported in bounded memory. The file is read
// once ahead to count its lines (for the progress) and to choose its encoding: UTF-8 as the backup writes it, or
// GB18030 for older files that are no valid UTF-8.
#include <QFile>
#include <QString>
#include <QStringDecoder>

class ScriptLineReader {
public:
    // False when the file cannot be read.
    bool open(const QString &fileName);
    int lineCount() const { return m_lines; }
    // The next line without its line end; false after the last. Throws std::runtime_error when the file cannot
    // be read on.
    bool next(QString *line);

private:
    QFile m_file;
    QStringDecoder m_decoder;
    int m_lines = 0;
};
