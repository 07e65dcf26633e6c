#include "clientfilter.h"

#include <QRegularExpression>

namespace {
// toIPv4Address succeeds for IPv4 and IPv4-mapped IPv6 addresses, so both come out as the same
// IPv4 address; any other address is returned unchanged.
QHostAddress plain(const QHostAddress &address)
{
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4) : address;
}
}

std::optional<ClientFilter> ClientFilter::parse(const QString &text, QString *error)
{
    // Runs of commas and whitespace separate entries, and empty parts are skipped, so "a,, b"
    // gives two entries.
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    ClientFilter filter;
    for (const QString &entry : text.split(separators, Qt::SkipEmptyParts)) {
        if (entry.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) {
            filter.m_ranges << qMakePair(QHostAddress(QHostAddress::LocalHost), 32)
                            << qMakePair(QHostAddress(QHostAddress::LocalHostIPv6), 128);
            continue;
        }
        QHostAddress address;
        int prefix = -1;
        if (entry.contains(QLatin1Char('/'))) {
            // parseSubnet returns a null address and -1 when the text is not a valid range, which
            // the check below catches.
            const QPair<QHostAddress, int> subnet = QHostAddress::parseSubnet(entry);
            address = subnet.first;
            prefix = subnet.second;
        } else if (address.setAddress(entry)) {
            // A single address becomes a range of that one address: prefix 32 for IPv4, 128 for
            // IPv6.
            prefix = address.protocol() == QAbstractSocket::IPv4Protocol ? 32 : 128;
        }
        if (address.isNull() || prefix < 0) {
            *error = QStringLiteral("\"%1\" is no address or range (such as 192.168.1.0/24)").arg(entry);
            return std::nullopt;
        }
        filter.m_ranges << qMakePair(plain(address), prefix);
    }
    return filter;
}

bool ClientFilter::allows(const QHostAddress &client) const
{
    if (m_ranges.isEmpty())
        return true;
    const QHostAddress address = plain(client);
    // The first matching range admits the client.
    for (const auto &range : m_ranges) {
        if (address.isInSubnet(range.first, range.second))
            return true;
    }
    return false;
}

QString ClientFilter::text() const
{
    QStringList entries;
    for (const auto &range : m_ranges)
        entries << QStringLiteral("%1/%2").arg(range.first.toString()).arg(range.second);
    return entries.join(QLatin1String(", "));
}
