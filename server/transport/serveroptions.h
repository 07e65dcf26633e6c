#pragma once
// The command line of LumoServer and the listening address it leads to.
#include "clientfilter.h"

#include <QHostAddress>
#include <QString>
#include <QStringList>

#include <optional>

struct ServerOptions {
    enum class Action { Serve, Register, Unregister, Help };

    static constexpr QLatin1String SettingsFileName{"LumoServer.ini"};
    static constexpr QLatin1String LogFileName{"LumoServer.log"};

    Action action = Action::Serve;
    bool automation = false; // AUTOMATION or EMBEDDING: ends with the last instance
    bool headless = false;
    QString home;                   // empty: the executable's folder
    QString logFile;                // empty: none, or the default one when headless
    std::optional<QString> address; // from the command line, as typed
    std::optional<quint16> port;

    // arguments without the program name; on a bad command line the result is empty and *error says why.
    static std::optional<ServerOptions> parse(const QStringList &arguments, QString *error);
    static QString usage();

    // "*", "any", "localhost" or a literal IPv4/IPv6 address; nullopt otherwise.
    static std::optional<QHostAddress> parseAddress(const QString &text);

    // Section [Server] of LumoServer.ini in the program folder (Address=, Port=), overridden by the command
    // line; any address and the default port when neither says. False with *error for a bad value.
    bool listenSettings(const QString &programFolder, QHostAddress *address, quint16 *port, QString *error) const;
    // [Server] AllowedClients= of LumoServer.ini (everyone when missing or empty); false with *error for a bad entry.
    static bool allowedClients(const QString &programFolder, ClientFilter *filter, QString *error);
    // [Server] TransactionIdle= of LumoServer.ini: the seconds a long transaction may wait for its next request;
    // 60 when missing or not a positive number.
    static int transactionIdleMs(const QString &programFolder);
};
