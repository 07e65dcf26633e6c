#pragma once
// Application information: what this edition of the client is, read by login, update check and captions.
#include <QString>

struct TVersionInfo {
    int edition = 9;
    QString title = QStringLiteral("Lumo人事工资管理系统");
    QString version = QStringLiteral("V6.7");
    int databaseType = 0; // sent to ConnectAct: 0 = account database file on the server
    // opened once, on the first start of an installation
    QString webPage = QStringLiteral("https://lumo-suite.example.com/hr/");

    QString titleWithVersion() const { return title + version; }
    QString productCode() const { return QStringLiteral("lumohr") + version; }
};

class TNetCardInfo {
public:
    static TNetCardInfo &instance();

    TVersionInfo versionInfo;
    QString accountCode; // chosen in the account-set dialog
    QString accountName;
};
