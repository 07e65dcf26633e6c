#pragma once
// For readers that take a file name: one temporary file per fuzzing process, rewritten with every input.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <unistd.h>

class FuzzFile {
public:
    explicit FuzzFile(const char *suffix)
        : m_path(QDir::temp().filePath(QStringLiteral("lumo-fuzz-%1%2").arg(::getpid()).arg(QLatin1String(suffix))))
    {
    }
    ~FuzzFile() { QFile::remove(m_path); }

    const QString &write(const uint8_t *data, size_t size)
    {
        QFile file(m_path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(reinterpret_cast<const char *>(data), qint64(size));
        return m_path;
    }

private:
    QString m_path;
};
