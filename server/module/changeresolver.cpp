#include "changeresolver.h"

#include "commandwatch.h"
#include "dberror.h"
#include "jetdatabase.h"
#include "jettranslator.h"
#include "nestedtransaction.h"
#include "schema.h"

namespace {
bool containsName(const QStringList &names, const QString &name)
{
    return names.contains(name, Qt::CaseInsensitive);
}

bool comparable(FieldType type)
{
    return type != FieldType::Memo && type != FieldType::Blob;
}

// "col = ?" with the value bound, or "col IS NULL" for a null old value, so that NULLs find their row.
QString condition(const QString &column, const QVariant &value, QVariantList &values)
{
    if (value.isNull())
        return column + QStringLiteral(" IS NULL");
    values << value;
    return column + QStringLiteral(" = ?");
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a == b;
}

// The statement of one change (a ? for each value), its values, and the columns/values that find its row afterwards.
struct Plan {
    QString statement;
    QVariantList values;
    QStringList findColumns;
    QVariantList findValues;
};

class SetResolver {
public:
    SetResolver(const ProviderDef &provider, const QString &table, const QVector<FieldDescription> &fields,
                const QVector<int> &fieldOfValue)
        : m_provider(provider), m_table(table), m_fields(fields), m_fieldOfValue(fieldOfValue)
    {
    }

    Plan plan(const Change &change) const
    {
        switch (change.kind) {
        case Change::Kind::Insert:
            return insertPlan(change);
        case Change::Kind::Update:
            return updatePlan(change);
        case Change::Kind::Delete:
            return deletePlan(change);
        }
        throw DbError(QStringLiteral("Unknown change"));
    }

    const FieldDescription &field(int value) const { return m_fields.at(m_fieldOfValue.at(value)); }
    int valueCount() const { return int(m_fieldOfValue.size()); }

private:
    bool writes(int value) const { return field(value).flags & FieldDescription::Update; }

    bool changed(const Change &change, int value) const
    {
        if (value < change.changed.size())
            return change.changed.at(value);
        return !sameValue(change.oldValues.value(value), change.newValues.value(value));
    }

    // The WHERE clause that finds the row by its old values, as the provider's row-finding mode says.
    QString whereClause(const Change &change, Plan &plan, bool findAfterwards) const
    {
        QStringList parts;
        for (int v = 0; v < valueCount(); ++v) {
            const FieldDescription &f = field(v);
            if (!(f.flags & FieldDescription::Update) || !comparable(f.type))
                continue;
            bool use = false;
            switch (m_provider.rowFinding) {
            case RowFinding::WhereFields:
                use = f.flags & FieldDescription::Where;
                break;
            case RowFinding::KeyAndChanged:
                use = (f.flags & FieldDescription::Key) || (change.kind == Change::Kind::Update && changed(change, v));
                break;
            case RowFinding::KeyOnly:
                use = f.flags & FieldDescription::Key;
                break;
            }
            if (!use)
                continue;
            parts << condition(f.name, change.oldValues.value(v), plan.values);
            if (findAfterwards && (f.flags & (FieldDescription::Where | FieldDescription::Key))) {
                plan.findColumns << f.name;
                const bool updated = change.kind == Change::Kind::Update;
                plan.findValues << (updated ? change.newValues.value(v) : change.oldValues.value(v));
            }
        }
        if (parts.isEmpty())
            throw DbError(QStringLiteral("Unable to find record. No key specified."));
        return parts.join(QStringLiteral(" and "));
    }

    Plan insertPlan(const Change &change) const
    {
        Plan p;
        QStringList columns;
        for (int v = 0; v < valueCount(); ++v) {
            const FieldDescription &f = field(v);
            const QVariant value = change.newValues.value(v);
            if (!writes(v) || value.isNull())
                continue;
            columns << f.name;
            p.values << value;
            if (f.flags & (FieldDescription::Where | FieldDescription::Key)) {
                p.findColumns << f.name;
                p.findValues << value;
            }
        }
        if (columns.isEmpty())
            throw DbError(QStringLiteral("Nothing to insert into %1").arg(m_table));
        QString marks(columns.size() * 2 - 1, QLatin1Char(','));
        for (qsizetype i = 0; i < marks.size(); i += 2)
            marks[i] = QLatin1Char('?');
        p.statement =
            QStringLiteral("insert into %1 (%2) values (%3)").arg(m_table, columns.join(QLatin1Char(',')), marks);
        return p;
    }

    Plan updatePlan(const Change &change) const
    {
        Plan p;
        QStringList assignments;
        for (int v = 0; v < valueCount(); ++v) {
            if (writes(v) && changed(change, v)) {
                assignments << field(v).name + QStringLiteral(" = ?");
                p.values << change.newValues.value(v);
            }
        }
        if (assignments.isEmpty())
            return p; // nothing the table holds has changed
        const QString where = whereClause(change, p, true);
        p.statement = QStringLiteral("update %1 set %2 where %3").arg(m_table, assignments.join(QStringLiteral(", ")), where);
        return p;
    }

    Plan deletePlan(const Change &change) const
    {
        Plan p;
        p.statement = QStringLiteral("delete from %1 where %2").arg(m_table, whereClause(change, p, false));
        return p;
    }

    const ProviderDef &m_provider;
    QString m_table;
    const QVector<FieldDescription> &m_fields;
    QVector<int> m_fieldOfValue;
};
}

QVector<FieldDescription> ChangeResolver::describeFields(const QVector<ColumnInfo> &columns, const ProviderDef &provider,
                                                         const QString &updateTable)
{
    const TableDef *table = Schema::find(updateTable);
    QStringList where = provider.whereFields;
    if (where.isEmpty() && table) {
        where = table->key;
        if (where.isEmpty()) {
            for (const ColumnDef &c : table->columns) {
                if (comparable(c.type))
                    where << c.name;
            }
        }
    }
    QVector<FieldDescription> fields;
    fields.reserve(columns.size());
    for (const ColumnInfo &c : columns) {
        FieldDescription f;
        f.name = c.name;
        f.type = c.type;
        f.size = c.size;
        const bool stored = table && c.table.compare(updateTable, Qt::CaseInsensitive) == 0
                            && c.origin.compare(c.name, Qt::CaseInsensitive) == 0 && table->column(c.name);
        if (stored) {
            f.flags |= FieldDescription::Update;
            if (containsName(where, c.name) && comparable(c.type))
                f.flags |= FieldDescription::Where;
        }
        if (containsName(provider.keyFields, c.name))
            f.flags |= FieldDescription::Key;
        f.readOnly = !stored;
        fields << f;
    }
    return fields;
}

ApplyResult ChangeResolver::apply(const ProviderDef &provider, const QString &select, const ApplyRequest &request)
{
    const QString table = JetTranslator::updateTable(select);
    if (table.isEmpty())
        throw DbError(QStringLiteral("Unable to resolve the table to update"));
    const QVector<FieldDescription> fields = describeFields(m_db.describe(select), provider, table);
    QVector<int> fieldOfValue;
    for (const QString &name : request.fields) {
        int found = -1;
        for (int i = 0; i < fields.size() && found < 0; ++i) {
            if (fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
                found = i;
        }
        if (found < 0)
            throw DbError(QStringLiteral("Field '%1' not found").arg(name));
        fieldOfValue << found;
    }
    const SetResolver resolver(provider, table, fields, fieldOfValue);
    // the row as stored now, for the values the database may have changed on the way
    QStringList written;
    QVector<int> writtenValue;
    for (int v = 0; v < resolver.valueCount(); ++v) {
        if (resolver.field(v).flags & FieldDescription::Update) {
            written << resolver.field(v).name;
            writtenValue << v;
        }
    }
    const QString readBack = QStringLiteral("select %1 from %2 where ").arg(written.join(QLatin1Char(',')), table);

    ApplyResult result;
    Database &engine = m_db.engine();
    NestedTransaction transaction(engine, QStringLiteral("changeset"));
    bool aborted = false;
    for (const Change &change : request.changes) {
        ChangeResult one;
        engine.execute(QStringLiteral("SAVEPOINT change"));
        try {
            const Plan plan = resolver.plan(change);
            if (!plan.statement.isEmpty()) {
                if (m_watch)
                    m_watch->admit(plan.statement, plan.values);
                const int rows = m_db.execute(plan.statement, plan.values);
                if (rows == 0)
                    throw DbError(QStringLiteral("Record not found or changed by another user"));
                if (rows > 1)
                    throw DbError(QStringLiteral("%1 records would have changed instead of one; nothing was changed").arg(rows));
            }
            if (change.kind != Change::Kind::Delete) {
                QVariantList values = change.newValues;
                if (!plan.findColumns.isEmpty()) {
                    QStringList conditions;
                    QVariantList bound;
                    for (int i = 0; i < plan.findColumns.size(); ++i)
                        conditions << condition(plan.findColumns.at(i), plan.findValues.at(i), bound);
                    auto row = m_db.query(readBack + conditions.join(QStringLiteral(" and ")), bound);
                    if (row->next()) {
                        for (int i = 0; i < writtenValue.size(); ++i)
                            values[writtenValue.at(i)] = row->value(i);
                    }
                }
                one.values = values;
            }
            engine.execute(QStringLiteral("RELEASE change"));
        } catch (const DbError &e) {
            engine.execute(QStringLiteral("ROLLBACK TO change"));
            engine.execute(QStringLiteral("RELEASE change"));
            one.ok = false;
            one.error = e.message();
            ++result.errorCount;
        }
        result.results << one;
        if (request.maxErrors >= 0 && result.errorCount > request.maxErrors) {
            aborted = true;
            break;
        }
    }
    if (!aborted) {
        transaction.commit();
        result.applied = true;
    }
    return result;
}
