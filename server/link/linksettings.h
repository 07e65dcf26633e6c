#pragma once
// The database server link of "LumoServer.ini", section "Connection", and the connection-string text that the
// file and the link dialog exchange ("Provider=SQLOLEDB.1;Data Source=…;User ID=…;Initial Catalog=…"). The
// provider's keys are kept as the stored format; the server the string names is reached through libpq.
#include "postgresdatabase.h"

#include <QString>

class LinkSettings {
public:
    static const QString Section;         // "Connection"
    static const QString DefaultDatabase; // "LumoData"

    QString serverName;
    QString databaseName = DefaultDatabase;
    bool trustConnect = false;
    QString userId;
    QString password; // plain text; scrambled in the file
    bool autoTranslate = true;

    // Reads the section as the link routine does; a missing file gives the defaults. An empty ServerName is
    // written back to the file as "." (the settings returned keep it empty for this attempt).
    static LinkSettings read(const QString &iniPath);

    // Integrated security when asked for, or when no user is named.
    bool integratedSecurity() const { return trustConnect || userId.isEmpty(); }
    QString connectionString() const;
    // The string built from a link's parts, as the dialog builds it; the last ";" removed.
    static QString build(const QString &server, const QString &database, bool trust, const QString &user,
                         const QString &password, bool autoTranslate = true);

    // Why the parts cannot make a connection string that keeps them, or empty: a ";" would end a value early.
    static QString refusedPart(const QString &server, const QString &database, const QString &user,
                               const QString &password);

    // The value of key in a connection string: from after the first "key=" to the next ";" or the end; empty when
    // missing. Case-sensitive, and a key may match the tail of a longer key.
    static QString valueOf(const QString &connectionString, const QString &key);
    // Stores the link the string names into the file: ServerName, DatabaseName, TrustConnect, "Auto Translate"=0,
    // and without trust UserId and the scrambled Password. False (nothing stored) when the string names no
    // database, when the password cannot be kept (characters beyond code 254), or the file cannot be written.
    static bool store(const QString &connectionString, const QString &iniPath, QString *error = nullptr);

    // What libpq is given for a connection string: Data Source is the host, with an optional port after a comma
    // or a colon ("." or "(local)" is this machine); Initial Catalog the database; User ID and Password the login
    // unless Integrated Security is asked for (then the server trusts the local user).
    static PostgresParams postgresParams(const QString &connectionString);
};
