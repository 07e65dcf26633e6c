#pragma once
// Creates and deletes account sets on the server: the folder data/<code> with its database and the row of the
// account-set list in the system database, kept in step. Every refusal is a DbError whose message a clerk reads.
#include <QString>

class AccountSets {
public:
    explicit AccountSets(const QString &programFolder)
        : m_home(programFolder)
    {
    }

    // A new account set from a consistent copy of the template database; a database already in the folder is kept.
    // Refuses an empty, non-alphanumeric or listed (any case) code and an empty name; when the template is missing
    // or the copy fails, nothing is listed.
    void create(const QString &code, const QString &name, const QString &companyName) const;
    // Removes the listed account set (code in any case) and its folder. Refused for the caller's own account set
    // (ownCode, any case) and while any connection has its database open. On any failure the folder and the row
    // stay as they were.
    void remove(const QString &code, const QString &ownCode = QString()) const;

    // A code that can name a folder below data/ and nothing else.
    static bool isPlainCode(const QString &code);

    static const QString CodeEmpty;
    static const QString NameEmpty;
    static const QString CodeNotPlain;
    static const QString CodeListed;
    static const QString CreateFailed;
    static const QString InUse;
    static const QString DeleteFailed;

private:
    // The code as listed, compared without case; empty when it is not listed.
    QString listedCode(const QString &code) const;

    QString m_home;
};
