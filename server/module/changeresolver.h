#pragma once
// Applies a client's change set to the table its dataset was read from (the first table of the select's FROM
// clause): generated insert, update and delete statements, rows found as the provider says, refreshed values
// sent back, one transaction per change set (a savepoint when the connection has a transaction open: a batch or
// a long transaction).
#include "database.h"
#include "protocol.h"
#include "providerdef.h"

class CommandWatch;
class JetDatabase;

class ChangeResolver {
public:
    // watch: every generated statement passes it (and its log); may be nullptr.
    ChangeResolver(JetDatabase &db, const CommandWatch *watch)
        : m_db(db)
        , m_watch(watch)
    {
    }

    // The fields of a select as the provider publishes them: columns of the updated table that keep their
    // name are written (Update) and, when they identify a row, compared (Where); all others are read-only.
    static QVector<FieldDescription> describeFields(const QVector<ColumnInfo> &columns, const ProviderDef &provider,
                                                    const QString &updateTable);

    // select: the text the dataset was opened with. Throws DbError when the set cannot be applied at all
    // (no table, unknown field); failures of single changes are reported in the result.
    ApplyResult apply(const ProviderDef &provider, const QString &select, const ApplyRequest &request);

private:
    JetDatabase &m_db;
    const CommandWatch *m_watch;
};
