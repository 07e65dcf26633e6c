#pragma once
// A dataset operation that cannot be done (field not found, not in edit mode, a value of the wrong kind); the
// message is what the clerk is shown.
#include <QString>

#include <stdexcept>

class DatasetError : public std::runtime_error {
public:
    explicit DatasetError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    const QString &message() const { return m_message; }

private:
    QString m_message;
};
