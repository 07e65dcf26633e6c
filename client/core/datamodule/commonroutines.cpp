/*
 * Runs ad hoc SQL for the module windows through the data module's datasets. Most helpers borrow a
 * pooled dataset, reopen it with their statement, read what they need and close it again, which
 * leaves that pool entry free for the next call. ExecSQL and FillStrings instead work on a dataset
 * the caller owns, and ExecBatch sends its statements as one quiet batch.
 */
#include "commonroutines.h"

#include "clientbatch.h"
#include "clientdataset.h"
#include "commontexts.h"
#include "configfiles.h"
#include "datasetfailure.h"
#include "remoteerror.h"
#include "sqlfragments.h"
#include "tdata.h"
#include "uiservice.h"

#include <QComboBox>

#include <exception>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Close, set the text, then open: the helpers below reuse one dataset for any statement this way.
void reopen(ClientDataset &dataset, const QString &sql)
{
    dataset.close();
    dataset.setCommandText(sql);
    dataset.open();
}

} // namespace

bool CommonRoutines::ExecSQL(ClientDataset &dataset, const QString &sql, bool open)
{
    // closing would throw away the clerk's unsent changes
    if (dataset.changeCount() > 0)
        return false;
    try {
        dataset.close();
        dataset.setCommandText(sql);
        if (open)
            dataset.open();
        else
            dataset.execute();
        return true;
    } catch (const std::exception &) {
        // The error is shown and then swallowed, so the caller sees only false.
        DatasetFailure::report();
        return false;
    }
}

ClientDataset &CommonRoutines::PoolDataset()
{
    return Data().poolDataset();
}

bool CommonRoutines::ExecPooled(const QString &sql)
{
    return Data().runPooled(sql);
}

std::optional<StepFailure> CommonRoutines::ExecBatch(const QStringList &statements)
{
    ClientBatch batch(Data().cn());
    for (const QString &sql : statements)
        batch.statement(sql);
    // quiet keeps the failure from being shown; it is returned for the caller to present.
    return batch.quiet().send();
}

bool CommonRoutines::RecordExists(const QString &sql)
{
    ClientDataset &ds = PoolDataset();
    reopen(ds, sql);
    const bool found = !ds.isEmpty();
    ds.close();
    return found;
}

QVariant CommonRoutines::ScalarValue(const QString &sql)
{
    ClientDataset &ds = PoolDataset();
    reopen(ds, sql);
    QVariant value;
    if (ds.fieldCount() > 0) {
        const Field &field = ds.field(0);
        // Without a row, the first field's type picks the empty value. Any other type leaves the
        // value null, as does a query without columns.
        if (!ds.isEmpty())
            value = ds.valueAt(0, 0);
        else if (FieldTypes::isText(field.type()))
            value = QString();
        else if (field.isNumeric() || field.type() == FieldType::Boolean)
            value = 0;
    }
    ds.close();
    return value;
}

bool CommonRoutines::FillFromQuery(const QString &sql, ClientDataset &target, const QString &fieldNames,
                                   bool clearWhenEmpty)
{
    ClientDataset &ds = PoolDataset();
    reopen(ds, sql);
    const QStringList names = fieldNames.split(u';', Qt::SkipEmptyParts);
    const bool found = !ds.isEmpty();
    QVariantList values;
    // The values are read before the pooled dataset is closed. Names beyond the query's columns
    // get no value.
    for (int i = 0; found && i < names.size() && i < ds.fieldCount(); ++i)
        values << ds.valueAt(0, i);
    ds.close();
    if (!found && !clearWhenEmpty)
        return false;
    // Editing starts only when the target is not already being edited or inserted.
    if (target.state() != ClientDataset::State::Edit && target.state() != ClientDataset::State::Insert)
        target.edit();
    for (int i = 0; i < names.size(); ++i) {
        // Names are trimmed, so "Name; Price" looks up "Name" and "Price".
        Field &field = target.fieldByName(names.at(i).trimmed());
        if (found) {
            if (i < values.size())
                field.setValue(values.at(i));
        } else if (field.isNumeric()) {
            field.setValue(0);
        } else if (FieldTypes::isText(field.type())) {
            field.setValue(QString());
        }
    }
    return found;
}

int CommonRoutines::NextKey(const QString &table)
{
    ClientDataset &ds = PoolDataset();
    reopen(ds, SqlFragments::nextKeySql(table));
    const QVariant value = ds.isEmpty() ? QVariant() : ds.valueAt(0, 0);
    ds.close();
    // A null result, as the max of an empty table gives, becomes 1.
    return value.isNull() ? 1 : value.toInt();
}

bool CommonRoutines::ConnectServer(TData &data)
{
    ConfigFiles::ensureSysConfig();
    data.setHost(ConfigFiles::hostName());
    try {
        data.connectToServer();
    } catch (const RemoteError &e) {
        // a server that answers but does not serve the data module is reached but not connected
        UiService::current().error(e.kind() == RemoteError::Kind::Connection
                                       ? u"找不到服务器，请检查本软件包安装目录下面的SysConfig.ini配置文件！"_s
                                       : u"连接服务器错误！"_s);
        return false;
    }
    // A return from connectToServer is not taken as connected; the connection itself is checked as
    // well.
    if (!data.cn().isConnected()) {
        UiService::current().error(u"连接服务器错误！"_s);
        return false;
    }
    return true;
}

void CommonRoutines::FillStrings(QStringList &strings, const QString &sql, ClientDataset &dataset)
{
    strings.clear();
    reopen(dataset, sql);
    // Every row is fetched before recordCount is read, so the list is complete. The dataset is
    // left open for the caller.
    dataset.fetchAll();
    for (int row = 0; row < dataset.recordCount(); ++row) {
        const QVariant value = dataset.valueAt(row, 0);
        strings << (value.isNull() ? QString() : value.toString());
    }
}

void CommonRoutines::FillCodeList(QComboBox &combo, ClientDataset &dataset)
{
    const QString category = SqlFragments::codeListCategory(combo.objectName());
    // A combo that is already filled is left as it is, except for the category 计量单位, which is
    // refilled each time.
    if (combo.count() >= 2 && category != u"计量单位"_s)
        return;
    QStringList names;
    FillStrings(names, SqlFragments::codeListSql(category), dataset);
    dataset.close();
    // The typed text is kept across clear, so an editable combo does not lose what the clerk
    // entered.
    const QString typed = combo.currentText();
    combo.clear();
    combo.addItems(names);
    if (combo.isEditable())
        combo.setEditText(typed);
}

bool CommonRoutines::IsReferenced(const QString &kind, const QString &id)
{
    if (id.trimmed().isEmpty()) {
        UiService::current().error(CommonTexts::chooseOneRow(), CommonTexts::deleteTitle());
        return true;
    }
    std::optional<SqlFragments::ReferenceCheck> check;
    try {
        check = SqlFragments::referenceCheck(kind, id);
    } catch (const std::invalid_argument &) {
        // no such department can exist, so nothing refers to it
        return false;
    }
    // the trade kinds are referenced only from trade tables this edition's account sets do not hold
    if (!check)
        return false;
    const QString &sql = check->sql;
    const QString &message = check->message;
    ClientDataset &ds = PoolDataset();
    reopen(ds, sql);
    ds.fetchAll();
    bool referenced = false;
    for (int row = 0; row < ds.recordCount() && !referenced; ++row)
        referenced = ds.valueAt(row, 0).toDouble() > 0;
    ds.close();
    if (referenced)
        UiService::current().warning(message, u"资料删除失败"_s);
    return referenced;
}
