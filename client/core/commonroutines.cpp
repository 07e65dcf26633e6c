/*
 * Shared database helpers built on ClientDataset. Most of them take SQL text and run it on the
 * pooled dataset from Data(), read what they need, and close that dataset again before returning.
 * ExecSQL works on the dataset it is given and turns any std::exception into false. The query
 * helpers catch nothing, so dataset errors reach the caller. ConnectServer catches only
 * RemoteError. ConnectServer points TData at the host from the system config before connecting.
 * The code-list helpers fill combo boxes from Pub_Project, using a category looked up from the
 * combo's object name.
 */
#include "commonroutines.h"

#include "clientdataset.h"
#include "configfiles.h"
#include "remoteerror.h"
#include "sqltext.h"
#include "tdata.h"
#include "uiservice.h"

#include <QComboBox>
#include <QHash>

#include <exception>

using namespace Qt::StringLiterals;

namespace {

// The dataset is closed before its command text changes, then opened to fetch; every query helper
// here goes through this.
void reopen(ClientDataset &dataset, const QString &sql)
{
    dataset.close();
    dataset.setCommandText(sql);
    dataset.open();
}

} // namespace

bool CommonRoutines::ExecSQL(ClientDataset &dataset, const QString &sql, bool open)
{
    // With open the dataset is opened on the SQL; otherwise execute() is called. Any
    // std::exception from close, the command or the run becomes false, and nothing is shown to the
    // user.
    try {
        dataset.close();
        dataset.setCommandText(sql);
        if (open)
            dataset.open();
        else
            dataset.execute();
        return true;
    } catch (const std::exception &) {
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

bool CommonRoutines::RecordExists(const QString &sql)
{
    ClientDataset &ds = PoolDataset();
    reopen(ds, sql);
    // Any row at all counts; no column value is read.
    const bool found = !ds.isEmpty();
    ds.close();
    return found;
}

QVariant CommonRoutines::ScalarValue(const QString &sql)
{
    ClientDataset &ds = PoolDataset();
    reopen(ds, sql);
    QVariant value;
    // A result without columns gives a null QVariant. With no row the value follows the first
    // column's type: an empty string for text, 0 for numbers and booleans, and null for any other
    // type.
    if (ds.fieldCount() > 0) {
        const Field &field = ds.field(0);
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
    // fieldNames is a ';' list such as "Name;Dept"; the i-th name receives the i-th column of the
    // first row.
    const QStringList names = fieldNames.split(u';', Qt::SkipEmptyParts);
    const bool found = !ds.isEmpty();
    QVariantList values;
    // The values are copied out first, because the pooled dataset is closed before target is
    // touched.
    for (int i = 0; found && i < names.size() && i < ds.fieldCount(); ++i)
        values << ds.valueAt(0, i);
    ds.close();
    // With no row and clearWhenEmpty false, target is left alone and is not put into edit.
    if (!found && !clearWhenEmpty)
        return false;
    // target goes into edit unless it is already editing or inserting, so the values land in its
    // current record.
    if (target.state() != ClientDataset::State::Edit && target.state() != ClientDataset::State::Insert)
        target.edit();
    for (int i = 0; i < names.size(); ++i) {
        Field &field = target.fieldByName(names.at(i).trimmed());
        if (found) {
            // Names beyond the query's columns keep their current values.
            if (i < values.size())
                field.setValue(values.at(i));
        } else if (field.isNumeric()) {
            field.setValue(0);
        } else if (FieldTypes::isText(field.type())) {
            field.setValue(QString());
        }
    }
    // Reports whether a row was found, even when the fields were cleared.
    return found;
}

int CommonRoutines::NextKey(const QString &table)
{
    // pub_ItemType is keyed on ItemType; every other table is keyed on ID.
    const QString key = table == u"pub_ItemType"_s ? u"ItemType"_s : u"ID"_s;
    ClientDataset &ds = PoolDataset();
    reopen(ds, u"select Max("_s + key + u")+1 from "_s + table);
    const QVariant value = ds.isEmpty() ? QVariant() : ds.valueAt(0, 0);
    ds.close();
    // An empty table makes Max null, so keys start at 1; a highest ID of 41 gives 42.
    return value.isNull() ? 1 : value.toInt();
}

bool CommonRoutines::ConnectServer(TData &data)
{
    // The config file is ensured before the host name is read from it.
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
    // A connect call that returns without throwing but leaves cn() unconnected gets the generic
    // server error.
    if (!data.cn().isConnected()) {
        UiService::current().error(u"连接服务器错误！"_s);
        return false;
    }
    return true;
}

void CommonRoutines::FillStrings(QStringList &strings, const QString &sql, ClientDataset &dataset)
{
    // Cleared first, so a query that throws leaves the list empty.
    strings.clear();
    reopen(dataset, sql);
    // Every row is fetched before the loop, which reads by index up to recordCount. The dataset is
    // left open, so callers close it.
    dataset.fetchAll();
    for (int row = 0; row < dataset.recordCount(); ++row) {
        const QVariant value = dataset.valueAt(row, 0);
        // NULL becomes an empty string, so the list keeps one entry per row.
        strings << (value.isNull() ? QString() : value.toString());
    }
}

QString CommonRoutines::CodeListCategory(const QString &componentName)
{
    static const QHash<QString, QString> categories = {
        {u"DW"_s, u"计量单位"_s},   {u"MZ"_s, u"民族"_s},       {u"XL"_s, u"学历"_s},       {u"ZW"_s, u"职务"_s},
        {u"JSZC"_s, u"技术职称"_s}, {u"PYXS"_s, u"聘用形式"_s}, {u"LYLY"_s, u"录用来源"_s}, {u"ZY"_s, u"专业"_s},
        {u"XLLB"_s, u"学历类别"_s}, {u"ZZMM"_s, u"政治面貌"_s}, {u"KHFL"_s, u"客户分类"_s}, {u"KHDJ"_s, u"客户等级"_s},
        {u"KHLY"_s, u"客户来源"_s}, {u"KHZT"_s, u"客户状态"_s}, {u"XYDJ"_s, u"信用等级"_s}, {u"HFJE"_s, u"回访结果"_s},
        {u"KHJD"_s, u"客户阶段"_s}, {u"JHJD"_s, u"机会阶段"_s}, {u"YQJL"_s, u"预期机率"_s}, {u"JCXM"_s, u"奖惩项目"_s},
        {u"JCLX"_s, u"奖惩类型"_s}, {u"HTLX"_s, u"合同类型"_s}, {u"HTZT"_s, u"合同状态"_s}, {u"PXXM"_s, u"培训项目"_s},
        {u"HDZS"_s, u"获得证书"_s}, {u"KPLX"_s, u"考评类型"_s}, {u"KPDJ"_s, u"考评等级"_s},
    };
    // A component name that is not in the table gives an empty category.
    return categories.value(componentName);
}

void CommonRoutines::FillCodeList(QComboBox &combo, ClientDataset &dataset)
{
    const QString category = CodeListCategory(combo.objectName());
    // A list that already holds two or more entries is kept as loaded. The 计量单位 list is the
    // exception and is reloaded every time.
    if (combo.count() >= 2 && category != u"计量单位"_s)
        return;
    QStringList names;
    // Selects the names of the rows whose ParentCode is the ItemType of the category's own
    // Pub_Project row; the category is quoted by SqlText.
    FillStrings(names, u" select TypeName from Pub_Project  where ParentCode = (select ItemType from Pub_Project where"
                       " TypeName="_s + SqlText::quoted(category) + u")"_s,
                dataset);
    dataset.close();
    // The typed text is saved before clear() and put back into editable combos, so refilling does
    // not wipe what the user entered.
    const QString typed = combo.currentText();
    combo.clear();
    combo.addItems(names);
    if (combo.isEditable())
        combo.setEditText(typed);
}

bool CommonRoutines::IsReferenced(const QString &kind, const QString &id)
{
    // A blank id shows an error and returns true, so the caller treats the delete as blocked.
    if (id.trimmed().isEmpty()) {
        UiService::current().error(u"请选择网格内一条记录！"_s, u"资料删除"_s);
        return true;
    }
    const QString quotedId = SqlText::quoted(id);
    QString sql;
    QString message;
    // The kind is compared upper-cased, so "dept" and "Dept" both match.
    const QString upper = kind.toUpper();
    if (upper == u"DEPT"_s) {
        // Each part of the union returns 1 when some row refers to the id; an empty result means
        // unreferenced.
        sql = u" select top 1 1 from CK where BMID = "_s + quotedId + u" union "_s
              + u" select top 1 1 from AppUserGroup where gMemo = "_s + quotedId + u" union "_s
              + u" select top 1 1 from YG where bmid = "_s + quotedId;
        message = u"部门可能被【仓库，员工，用户组】引用,不能删除！"_s;
    } else if (upper == u"YHZ"_s) {
        sql = u" select top 1 1 from AppUser where gName = "_s + quotedId;
        message = u"用户组被【用户管理】引用,不能删除！"_s;
    } else {
        // the trade kinds are referenced only from trade tables this edition's account sets do not hold
        return false;
    }
    ClientDataset &ds = PoolDataset();
    reopen(ds, sql);
    ds.fetchAll();
    bool referenced = false;
    // The first row with a value above 0 marks the record as referenced and ends the loop.
    for (int row = 0; row < ds.recordCount() && !referenced; ++row)
        referenced = ds.valueAt(row, 0).toDouble() > 0;
    ds.close();
    // The warning appears only when a reference was found; the caller gets true and should keep
    // the record.
    if (referenced)
        UiService::current().warning(message, u"资料删除失败"_s);
    return referenced;
}
