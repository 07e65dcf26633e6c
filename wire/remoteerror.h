#pragma once
// A failure that crosses the wire or happens on it; the message is what the clerk is shown.
#include <QString>
#include <stdexcept>

class RemoteError : public std::runtime_error {
public:
    enum class Kind {
        Server,     // the server refused the request; message is the server's text
        Connection, // no connection, lost connection or timeout
        Protocol    // a message that does not follow the protocol
    };

    explicit RemoteError(Kind kind, const QString &message, const QString &detail = QString())
        : std::runtime_error(message.toStdString()), m_kind(kind), m_message(message), m_detail(detail)
    {
    }
    Kind kind() const { return m_kind; }
    const QString &message() const { return m_message; }
    // The socket's own reason behind a connection failure, for logs; empty otherwise.
    const QString &detail() const { return m_detail; }

private:
    Kind m_kind;
    QString m_message;
    QString m_detail;
};
