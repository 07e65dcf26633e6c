/*
 * Turns the command-line switches into ServerOptions and reads the [Server] section of the
 * settings file in the program folder: listen address, port, allowed clients and transaction idle
 * time. parse() only checks and stores the switches. The address is kept as text and the port as a
 * number, and listenSettings() later merges them with the ini values; the command line wins, and
 * the defaults are any address and Protocol::DefaultPort. Each function stops at the first problem
 * and reports it through *error.
 */
#include "serveroptions.h"

#include "protocol.h"

#include <QDir>
#include <QSettings>

namespace {
// Decimal after trimming, 0 to 65535; 0 is accepted (a free port). "70000", "-1" or blank give
// nullopt.
std::optional<quint16> parsePort(const QString &text)
{
    bool ok = false;
    const uint value = text.trimmed().toUInt(&ok);
    if (!ok || value > 65535)
        return std::nullopt;
    return quint16(value);
}
}

std::optional<QHostAddress> ServerOptions::parseAddress(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed == QLatin1String("*") || trimmed.compare(QLatin1String("any"), Qt::CaseInsensitive) == 0)
        return QHostAddress(QHostAddress::Any);
    if (trimmed.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return QHostAddress(QHostAddress::LocalHost);
    QHostAddress address;
    // setAddress takes only IPv4 or IPv6 literals, not host names, so "server1" fails.
    if (!address.setAddress(trimmed))
        return std::nullopt;
    return address;
}

std::optional<ServerOptions> ServerOptions::parse(const QStringList &arguments, QString *error)
{
    ServerOptions options;
    bool actionGiven = false;
    // The same action may be repeated, as in "/regserver -REGSERVER", but two different ones, help
    // among them, are refused.
    const auto setAction = [&](Action action, const QString &argument) {
        if (actionGiven && options.action != action) {
            *error =
                QStringLiteral("%1 cannot be combined with another of REGSERVER, UNREGSERVER, --help").arg(argument);
            return false;
        }
        options.action = action;
        actionGiven = true;
        return true;
    };

    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        QString name = argument;
        // "--" is tested before "-" so that "--port" loses both dashes. An argument without a
        // prefix is an error, so a value must follow its switch or be joined with "=".
        if (name.startsWith(QLatin1String("--")))
            name.remove(0, 2);
        else if (name.startsWith(QLatin1Char('-')) || name.startsWith(QLatin1Char('/')))
            name.remove(0, 1);
        else {
            *error = QStringLiteral("unexpected argument \"%1\"").arg(argument);
            return std::nullopt;
        }
        QString value;
        bool hasValue = false;
        // "--port=8080" splits into name "port" and value "8080". The value keeps its case because
        // lowercasing comes after the split. An "=" in first place is not split, so "-=x" ends as
        // an unknown switch.
        if (const qsizetype equals = name.indexOf(QLatin1Char('=')); equals > 0) {
            value = name.mid(equals + 1);
            name.truncate(equals);
            hasValue = true;
        }
        // This makes switch names case-insensitive: "/RegServer" and "--regserver" are the same.
        name = name.toLower();

        const auto takeValue = [&]() -> bool {
            if (hasValue)
                return true;
            if (i + 1 >= arguments.size()) {
                *error = QStringLiteral("%1 needs a value").arg(argument);
                return false;
            }
            // Without "=", the next argument is taken whatever it looks like, so "--home --port"
            // uses "--port" as the folder. Advancing i keeps the loop from reading it again.
            value = arguments.at(++i);
            return true;
        };
        // Sets the error and fails when a switch that takes no value got one with "=", as in
        // "/regserver=1".
        const auto noValue = [&]() -> bool {
            if (hasValue)
                *error = QStringLiteral("%1 takes no value").arg(argument);
            return !hasValue;
        };

        if (name == QLatin1String("regserver")) {
            if (!noValue() || !setAction(Action::Register, argument))
                return std::nullopt;
        } else if (name == QLatin1String("unregserver")) {
            if (!noValue() || !setAction(Action::Unregister, argument))
                return std::nullopt;
        } else if (name == QLatin1String("automation") || name == QLatin1String("embedding")) {
            if (!noValue())
                return std::nullopt;
            // The same flag for both names, and it combines freely with an action.
            options.automation = true;
        } else if (name == QLatin1String("help") || name == QLatin1String("h") || name == QLatin1String("?")) {
            if (!noValue() || !setAction(Action::Help, argument))
                return std::nullopt;
        } else if (name == QLatin1String("headless")) {
            if (!noValue())
                return std::nullopt;
            options.headless = true;
        } else if (name == QLatin1String("home")) {
            if (!takeValue())
                return std::nullopt;
            // "--home=" and an empty next argument both reach here.
            if (value.isEmpty()) {
                *error = QStringLiteral("--home needs a folder");
                return std::nullopt;
            }
            options.home = value;
        } else if (name == QLatin1String("log-file")) {
            if (!takeValue())
                return std::nullopt;
            if (value.isEmpty()) {
                *error = QStringLiteral("--log-file needs a file name");
                return std::nullopt;
            }
            options.logFile = value;
        } else if (name == QLatin1String("port")) {
            if (!takeValue())
                return std::nullopt;
            options.port = parsePort(value);
            if (!options.port) {
                *error = QStringLiteral("invalid port \"%1\" (0 to 65535)").arg(value);
                return std::nullopt;
            }
        } else if (name == QLatin1String("address")) {
            if (!takeValue())
                return std::nullopt;
            // Checked now so that a bad address fails at start, but stored as text;
            // listenSettings() parses it again.
            if (!parseAddress(value)) {
                *error = QStringLiteral("invalid address \"%1\" (an IP address, localhost or *)").arg(value);
                return std::nullopt;
            }
            options.address = value;
        } else {
            *error = QStringLiteral("unknown switch \"%1\"").arg(argument);
            return std::nullopt;
        }
    }
    return options;
}

QString ServerOptions::usage()
{
    // %1 is the default port, and %2 and %3 are the log and settings file names, filled in that
    // order by the two-argument arg.
    return QStringLiteral(
               "Lumo进销存服务器 (LumoServer): serves the Lumo datasets to LumoClient over TCP.\n"
               "\n"
               "Usage: LumoServer [switches]\n"
               "\n"
               "Switches start with / or - and are not case-sensitive:\n"
               "  REGSERVER          register the server classes and end\n"
               "  UNREGSERVER        remove the registration and end\n"
               "  AUTOMATION         started for a client: serve, end when the last client has gone\n"
               "  EMBEDDING          the same as AUTOMATION\n"
               "  --home DIR         program folder (default: the folder of the executable)\n"
               "  --port N           TCP port (default %1; 0 picks a free port)\n"
               "  --address A        address to listen on: an IP address, localhost or * (default *)\n"
               "  --headless         no tray icon or window; log to a file (automatic without a display)\n"
               "  --log-file F       log file (default with --headless: <home>/%2)\n"
               "  --help             this text\n"
               "\n"
               "Address and port may also be set in <home>/%3, section [Server], keys Address and Port;\n"
               "the command line wins. AllowedClients in that section lists the addresses and ranges that may\n"
               "connect (such as 127.0.0.1, 192.168.1.0/24); empty: everyone. Starting a server replaces any\n"
               "server running from the same folder.\n")
        .arg(Protocol::DefaultPort)
        .arg(LogFileName, SettingsFileName);
}

bool ServerOptions::listenSettings(const QString &programFolder, QHostAddress *address, quint16 *port,
                                   QString *error) const
{
    QSettings settings(QDir(programFolder).filePath(QString(SettingsFileName)), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Server"));
    const QString iniAddress = settings.value(QStringLiteral("Address")).toString();
    const QString iniPort = settings.value(QStringLiteral("Port")).toString();
    settings.endGroup();

    // An address from the command line replaces the ini value entirely. Blank or whitespace-only
    // text means any address.
    const QString addressText = this->address.value_or(iniAddress);
    if (addressText.trimmed().isEmpty()) {
        *address = QHostAddress(QHostAddress::Any);
    } else if (const auto parsed = parseAddress(addressText)) {
        *address = *parsed;
    } else {
        *error = QStringLiteral("invalid Address \"%1\" in %2 [Server]").arg(addressText, QString(SettingsFileName));
        return false;
    }

    // A port from the command line wins even when it is 0. A blank ini Port gives the default, and
    // an invalid one such as "70000" is an error naming the ini file.
    if (this->port) {
        *port = *this->port;
    } else if (iniPort.trimmed().isEmpty()) {
        *port = Protocol::DefaultPort;
    } else if (const auto parsed = parsePort(iniPort)) {
        *port = *parsed;
    } else {
        *error = QStringLiteral("invalid Port \"%1\" in %2 [Server]").arg(iniPort, QString(SettingsFileName));
        return false;
    }
    return true;
}

bool ServerOptions::allowedClients(const QString &programFolder, ClientFilter *filter, QString *error)
{
    QSettings settings(QDir(programFolder).filePath(QString(SettingsFileName)), QSettings::IniFormat);
    // a list with commas comes back from QSettings as a string list
    const QString text = settings.value(QStringLiteral("Server/AllowedClients")).toStringList().join(QLatin1Char(','));
    QString why;
    const std::optional<ClientFilter> parsed = ClientFilter::parse(text, &why);
    // On failure *filter is left as it was. A missing or empty key gives an empty text and a
    // filter that admits everyone.
    if (!parsed) {
        *error = QStringLiteral("invalid AllowedClients in %1 [Server]: %2").arg(QString(SettingsFileName), why);
        return false;
    }
    *filter = *parsed;
    return true;
}

int ServerOptions::transactionIdleMs(const QString &programFolder)
{
    QSettings settings(QDir(programFolder).filePath(QString(SettingsFileName)), QSettings::IniFormat);
    bool ok = false;
    const double seconds = settings.value(QStringLiteral("Server/TransactionIdle")).toString().toDouble(&ok);
    // Seconds as a decimal, so "1.5" gives 1500 ms. A missing, non-numeric, zero or negative
    // value, or one of a day or more, gives 60000. Below 86400 s the result stays under 86,400,000
    // ms, within int.
    return ok && seconds > 0 && seconds < 86400 ? int(seconds * 1000) : 60000;
}
