#pragma once
// The routines every module window calls to run its own SQL through the data module's generic datasets, to fill
// lists, to propose keys and to check references before deleting. Values go into SQL text only through
// SqlText::quoted.
#include "batchprotocol.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class ClientDataset;
class QComboBox;
class TData;

namespace CommonRoutines {
// Closes the dataset, gives it the statement and opens it (open) or executes it; false on any error, whose
// message is shown to the clerk. False without a word and without closing while the dataset holds changes not
// yet applied.
bool ExecSQL(ClientDataset &dataset, const QString &sql, bool open);
// The first pooled dataset that is not open; a new one when all are.
ClientDataset &PoolDataset();
// Executes the statement on a pooled dataset; false on any error, whose message is shown to the clerk.
bool ExecPooled(const QString &sql);
// Runs the statements as one batch, all or nothing. Nothing when it committed, else the failing statement (its
// index from 0, or -1 when the batch could not run at all) and the server's message, not shown: the caller
// decides what the clerk sees.
[[nodiscard]] std::optional<StepFailure> ExecBatch(const QStringList &statements);
// The query returns at least one row. Errors reach the caller.
bool RecordExists(const QString &sql);
// The first column of the first row; without a row: empty text for a text column, 0 for a number or a boolean,
// null otherwise.
QVariant ScalarValue(const QString &sql);
// Copies the first row's columns into the named target fields (";"-separated), editing the target; without a
// row, clears them when asked (numbers 0, texts empty) and answers false.
bool FillFromQuery(const QString &sql, ClientDataset &target, const QString &fieldNames, bool clearWhenEmpty);
// "select Max(key)+1 from table" (key ItemType for "pub_ItemType", else ID); 1 when the table is empty.
int NextKey(const QString &table);
// Reads the server's host from "SysConfig.ini" (made first when missing) and connects the data module again;
// says why when it cannot.
bool ConnectServer(TData &data);
// The first column of every row of the query, in order.
void FillStrings(QStringList &strings, const QString &sql, ClientDataset &dataset);
// Fills a code-list combo by its object name from Pub_Project, when it holds fewer than two entries (always for
// 计量单位).
void FillCodeList(QComboBox &combo, ClientDataset &dataset);
// Whether a record of the kind (DEPT, YHZ, …) is still used elsewhere; says so when it is. An empty ID says
// "请选择网格内一条记录！" and counts as referenced, so that the delete is abandoned.
bool IsReferenced(const QString &kind, const QString &id);
}
