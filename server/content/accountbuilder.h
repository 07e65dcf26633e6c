#pragma once
// Creates the databases of a server's program folder: the system database listing the account sets, an
// empty account database with the content the client relies on, and a demo account set to try things on.
// Every builder refuses to overwrite an existing database file (DbError).
#include <QDate>
#include <QString>

class JetDatabase;

class AccountBuilder {
public:
    // Every account set created by the client carries this company code.
    static QString companyCode();

    static void createSystemDatabase(const QString &programFolder);
    static void createTemplate(const QString &path);
    // Builds the account database and lists it in the system database (created when missing). Reminder
    // dates and the salary month are placed relative to today.
    static void createDemoAccount(const QString &programFolder, const QString &code = QStringLiteral("001"),
                                  const QString &name = QStringLiteral("演示帐套"),
                                  const QDate &today = QDate::currentDate());
    // The template content, or the demo account set, in a database server's database that has no tables yet
    // (DbError otherwise); the account set is not listed in the system database, as a linked one never is.
    static void createTemplateIn(JetDatabase &db);
    static void createDemoIn(JetDatabase &db, const QDate &today = QDate::currentDate());
    // Lists an account set in the system database; refuses an account code that is listed already.
    static void registerAccount(const QString &programFolder, const QString &code, const QString &name,
                                const QString &companyName);
};
