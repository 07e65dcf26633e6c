#pragma once
// Which addresses may connect: [Server] AllowedClients= of LumoServer.ini, addresses and CIDR ranges
// ("127.0.0.1, 192.168.1.0/24, ::1, localhost"). The server trusts the clients it serves, so the list is the
// only thing between the port and every account set. Empty: everyone, as before.
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

class ClientFilter {
public:
    // Entries separated by commas or blanks (a semicolon starts a comment in the ini file); nullopt with *error
    // naming the first bad entry.
    static std::optional<ClientFilter> parse(const QString &text, QString *error);

    bool allowsEveryone() const { return m_ranges.isEmpty(); }
    // An IPv4 client on a socket of both families counts as its IPv4 address.
    bool allows(const QHostAddress &client) const;
    QString text() const;

private:
    QList<QPair<QHostAddress, int>> m_ranges;
};
