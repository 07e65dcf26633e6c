#pragma once
// The client's shared data module ("Data"): the connection to the server data module, one dataset per server
// provider with its labels, formats and display texts, the generic datasets Tmp, Tmpf and Tmpl, a pool of
// further generic datasets, the routines that run free SQL through them, and the server's own methods.
// One instance lives for the whole program; tests make their own.
#include "batchprotocol.h"
#include "clientdataset.h"
#include "remoteconnection.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTime>

#include <memory>
#include <vector>

struct DatasetDef;

class TData : public QObject {
    Q_OBJECT
public:
    // Zh's text when payment methods or transfers open, as the data module has always sent it.
    static const QString CashAccountsSql;
    static constexpr QLatin1String PoolProvider{"pTmp"};

    explicit TData(QObject *parent = nullptr);
    ~TData() override;
    TData(const TData &) = delete;
    TData &operator=(const TData &) = delete;

    // The first data module made and still alive; nullptr when there is none.
    static TData *instance();

    // ---- connections ----
    RemoteConnection &cn() const { return *m_cn; }
    // Only the report data module uses it; left unconnected here.
    RemoteConnection &cnBb() const { return *m_cnBb; }
    const QString &host() const { return m_host; }
    // "host", "host:port" or "[v6]:port"; without a port the transport's default.
    void setHost(const QString &host) { m_host = host; }
    // Closes cn and opens it to the host; throws RemoteError when that fails.
    void connectToServer();
    // Closes both connections, as the program does when it ends.
    void disconnectFromServer();

    // ---- datasets ----
    // By name without regard to case, pooled ones included; nullptr when there is none.
    ClientDataset *dataset(const QString &name) const;
    // As dataset(); throws DatasetError "Dataset 'X' not found".
    ClientDataset &datasetByName(const QString &name) const;
    // In catalogue order, without the pool.
    QList<ClientDataset *> datasets() const;
    ClientDataset &tmp() const { return *m_tmp; }
    ClientDataset &tmpf() const { return *m_tmpf; }
    ClientDataset &tmpl() const { return *m_tmpl; }

    // The first pooled dataset "TMP<n>" that is not open; a new one on pTmp when every one is.
    ClientDataset &poolDataset();
    int poolSize() const { return int(m_pool.size()); }
    // Given to every dataset made so far and later: how refused changes reach the clerk. Start-up hands the
    // dialog's handler in, since the data module sits below the windows.
    void setReconcileHandler(const ClientDataset::ReconcileHandler &handler);

    // Closes the dataset, gives it the statement and opens it (a select) or executes it (anything else). False
    // when anything failed, which is not reported further; also false, without closing, while the dataset holds
    // changes not yet applied, since closing would drop them.
    static bool runStatement(ClientDataset &dataset, const QString &sql);
    // Executes the statement on a free pooled dataset and leaves it closed; false when it failed, and then the
    // server's message is shown to the clerk.
    bool runPooled(const QString &sql);
    // As runPooled, but the message is handed back in *failure (when not null) instead of shown, for a caller
    // that collects the refused statements.
    bool tryPooled(const QString &sql, QString *failure);

    // The pending changes of the datasets (each one change set, in this order), then the steps (statements,
    // counter advances), as one batch: all or nothing. When it commits, every dataset takes the rows the server
    // wrote and its change log empties; when not, no dataset loses a pending change and the clerk is shown why
    // (a refused change in the update-error dialog; a refused step in its text of refusals when one is given).
    // True when it committed.
    bool applyTogether(const QList<ClientDataset *> &datasets, const QVector<BatchStep> &steps = {},
                       const QStringList &refusals = {});

    // ---- server methods (throw RemoteError) ----
    // The server's local date, the default date of new records.
    QDate serverDate();
    QDateTime serverDateTime();
    // The user tables of the account database.
    QStringList tableNames();
    // Binds the server module to an account set: databaseType 0 is a file account set named by its code
    // (databaseName); other types use the server's own database link and ignore the name. True when the server
    // could set up a connection.
    bool connectAccount(int databaseType, const QString &databaseName, const QString &serverName = QString(),
                        const QString &user = QString(), const QString &password = QString());
    // Compacts the account database; every dataset reopens the server's connection when next used.
    bool compactDatabase();

private:
    ClientDataset *create(const DatasetDef &def);
    ClientDataset *createPooled();
    void configure(ClientDataset &dataset);
    void installEvents();
    void openFirst(const QString &dataset, const QString &before);
    void calculateWage(const QString &dataset);
    // New records take the server's date in these fields, at the time given (none: the date alone).
    void defaultDates(const QString &dataset, const QList<QPair<QString, QTime>> &fields);

    std::unique_ptr<RemoteConnection> m_cn;
    std::unique_ptr<RemoteConnection> m_cnBb;
    QString m_host = QStringLiteral("127.0.0.1");
    Field::TextHandler m_previousFormatter;
    ClientDataset::ReconcileHandler m_reconcile;
    // declared after the connections, so that they go first
    std::vector<std::unique_ptr<ClientDataset>> m_datasets;
    std::vector<std::unique_ptr<ClientDataset>> m_pool;
    QHash<QString, ClientDataset *> m_byName; // lower-case name
    ClientDataset *m_tmp = nullptr;
    ClientDataset *m_tmpf = nullptr;
    ClientDataset *m_tmpl = nullptr;
};

// The program's data module; throws std::logic_error when there is none.
TData &Data();
