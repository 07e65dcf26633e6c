#pragma once
// A workbook that cannot be read: not an .xlsx file, or damaged. what() is UTF-8 text for the clerk.
#include <QString>

#include <stdexcept>

class XlsxError : public std::runtime_error {
public:
    explicit XlsxError(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }
    QString message() const { return QString::fromUtf8(what()); }
};
