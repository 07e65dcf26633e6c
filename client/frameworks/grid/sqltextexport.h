#pragma once
// 导出为SQL文本: a table's rows as "delete from" plus one insert per row (the table script), into a .txt file the
// clerk chooses. Module windows check first whether they may export at all.
#include <QString>

class ClientDataset;

class SqlTextExport {
public:
    // Reads the table through the dataset (closed afterwards). False when the clerk cancelled or it failed; a
    // failure is said.
    static bool exportTable(ClientDataset &reader, const QString &table, const QString &suggestedName,
                            const QString &caption = QString());
};
