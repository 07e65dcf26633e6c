#include "changeresolver.h"

#include "commandwatch.h"
#include "dberror.h"
#include "jetdatabase.h"
#include "jettranslator.h"
#include "nestedtransaction.h"
#include "schema.h"
#include "utf8text.h"
#include "variantsink.h"

#include <QHash>
#include <QPair>

namespace {
bool containsName(const QStringList &names, const QString &name)
{
    return names.contains(name, Qt::CaseInsensitive);
}

bool comparable(FieldType type)
{
    return type != FieldType::Memo && type != FieldType::Blob;
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a == b;
}

// The statement of one change (a ? for each value) and its values, and how to find its row afterwards: per value
// of the change, 'w' compared with the next of findValues, 'n' with NULL (so that NULLs find their row), '-' not
// at all; no read-back when findShape is empty.
struct Plan {
    QString statement;
    QVariantList values;
    QByteArray findShape;
    QVariantList findValues;
    QByteArray shape; // the statement's, see SetResolver
};

const QVariant &valueAt(const QVariantList &values, int value)
{
    static const QVariant none;
    return value < values.size() ? values.at(value) : none;
}

// The row as read back: a text that reads as the value sent is that value, shared rather than decoded anew.
class RefreshSink : public VariantSink {
public:
    const QVariant *sent = nullptr;

    void text(QByteArrayView utf8) override
    {
        if (sent && sent->typeId() == QMetaType::QString
            && Utf8Text::spells(utf8, *static_cast<const QString *>(sent->constData())))
            result = *sent;
        else
            VariantSink::text(utf8);
    }
};

// A statement's text depends only on what it does with each value of the change (its shape): written or not,
// compared with a value, with NULL or not at all. Each shape's text is made once per change set, so that the
// translation and the engine's prepared statement are found again at once for every change of that shape.
class SetResolver {
public:
    SetResolver(const ProviderDef &provider, const QString &table, const QVector<FieldDescription> &fields,
                const QVector<int> &fieldOfValue)
        : m_provider(provider)
        , m_table(table)
        , m_fields(fields)
        , m_fieldOfValue(fieldOfValue)
    {
        QStringList written;
        for (int v = 0; v < valueCount(); ++v) {
            if (writes(v))
                written << field(v).name;
        }
        m_readBack = QStringLiteral("select %1 from %2 where ").arg(written.join(QLatin1Char(',')), m_table);
    }

    // The plan of change into p, whose buffers are kept from change to change.
    void plan(const Change &change, Plan &p) const
    {
        const int n = valueCount();
        const bool insert = change.kind == Change::Kind::Insert;
        const bool update = change.kind == Change::Kind::Update;
        p.statement.clear();
        p.values.clear();
        p.findValues.clear();
        // the kind, then per value: 'v' written or '-'; 'w', 'n' or '-' in the WHERE clause
        QByteArray &shape = p.shape;
        shape.fill('-', 1 + 2 * n);
        shape[0] = insert ? 'i' : update ? 'u' : 'd';
        if (insert || update)
            p.findShape.fill('-', n);
        else
            p.findShape.clear();
        p.values.reserve(n);
        bool writesAny = false;
        for (int v = 0; v < n && (insert || update); ++v) {
            const QVariant &value = valueAt(change.newValues, v);
            if (!writes(v) || (insert ? value.isNull() : !changed(change, v)))
                continue;
            shape[1 + 2 * v] = 'v';
            p.values << value;
            writesAny = true;
            if (insert && identifies(v)) {
                p.findShape[v] = 'w';
                p.findValues << value;
            }
        }
        if (insert && !writesAny)
            throw DbError(QStringLiteral("Nothing to insert into %1").arg(m_table));
        if (update && !writesAny) { // nothing the table holds has changed
            p.values.clear();
            p.findShape.clear();
            p.findValues.clear();
            return;
        }
        if (!insert) {
            bool found = false;
            for (int v = 0; v < n; ++v) {
                if (!findsRow(change, v))
                    continue;
                const QVariant &old = valueAt(change.oldValues, v);
                shape[2 + 2 * v] = old.isNull() ? 'n' : 'w';
                if (!old.isNull())
                    p.values << old;
                found = true;
                if (update && identifies(v)) {
                    const QVariant &now = valueAt(change.newValues, v);
                    p.findShape[v] = now.isNull() ? 'n' : 'w';
                    if (!now.isNull())
                        p.findValues << now;
                }
            }
            if (!found)
                throw DbError(QStringLiteral("Unable to find record. No key specified."));
        }
        p.statement = statementOf(shape);
    }

    // The select that reads a row back as stored, with the columns written.
    const QString &readBackOf(const QByteArray &findShape) const
    {
        // the changes of a set are mostly of one shape
        if (findShape == m_lastReadBack.first)
            return m_lastReadBack.second;
        const auto known = m_readBacks.constFind(findShape);
        const QString &text = known != m_readBacks.constEnd()
            ? known.value()
            : m_readBacks.insert(findShape, m_readBack + conditions(findShape, 0, 1)).value();
        m_lastReadBack = {findShape, text};
        return text;
    }

    const FieldDescription &field(int value) const { return m_fields.at(m_fieldOfValue.at(value)); }
    int valueCount() const { return int(m_fieldOfValue.size()); }

private:
    bool writes(int value) const { return field(value).flags & FieldDescription::Update; }
    bool identifies(int value) const { return field(value).flags & (FieldDescription::Where | FieldDescription::Key); }

    bool changed(const Change &change, int value) const
    {
        if (value < change.changed.size())
            return change.changed.at(value);
        return !sameValue(change.oldValues.value(value), change.newValues.value(value));
    }

    // Whether the WHERE clause compares this value, as the provider's row-finding mode says.
    bool findsRow(const Change &change, int value) const
    {
        const FieldDescription &f = field(value);
        if (!(f.flags & FieldDescription::Update) || !comparable(f.type))
            return false;
        switch (m_provider.rowFinding) {
        case RowFinding::WhereFields:
            return f.flags & FieldDescription::Where;
        case RowFinding::KeyAndChanged:
            return (f.flags & FieldDescription::Key) || (change.kind == Change::Kind::Update && changed(change, value));
        case RowFinding::KeyOnly:
            return f.flags & FieldDescription::Key;
        }
        return false;
    }

    // "col = ?" and "col IS NULL" joined by "and", from the characters of shape at first, first + step, …
    QString conditions(const QByteArray &shape, int first, int step) const
    {
        QStringList parts;
        for (int v = 0; v < valueCount(); ++v) {
            const char c = shape.at(first + step * v);
            if (c == 'w')
                parts << field(v).name + QStringLiteral(" = ?");
            else if (c == 'n')
                parts << field(v).name + QStringLiteral(" IS NULL");
        }
        return parts.join(QStringLiteral(" and "));
    }

    const QString &statementOf(const QByteArray &shape) const
    {
        if (shape == m_lastStatement.first)
            return m_lastStatement.second;
        const auto known = m_statements.constFind(shape);
        if (known != m_statements.constEnd()) {
            m_lastStatement = {shape, known.value()};
            return known.value();
        }
        QStringList written;
        for (int v = 0; v < valueCount(); ++v) {
            if (shape.at(1 + 2 * v) == 'v')
                written << (shape.at(0) == 'i' ? field(v).name : field(v).name + QStringLiteral(" = ?"));
        }
        QString text;
        if (shape.at(0) == 'i') {
            QString marks(written.size() * 2 - 1, QLatin1Char(','));
            for (qsizetype i = 0; i < marks.size(); i += 2)
                marks[i] = QLatin1Char('?');
            text =
                QStringLiteral("insert into %1 (%2) values (%3)").arg(m_table, written.join(QLatin1Char(',')), marks);
        } else if (shape.at(0) == 'u') {
            text = QStringLiteral("update %1 set %2 where %3")
                       .arg(m_table, written.join(QStringLiteral(", ")), conditions(shape, 2, 2));
        } else {
            text = QStringLiteral("delete from %1 where %2").arg(m_table, conditions(shape, 2, 2));
        }
        m_lastStatement = {shape, text};
        return m_statements.insert(shape, text).value();
    }

    const ProviderDef &m_provider;
    QString m_table;
    const QVector<FieldDescription> &m_fields;
    QVector<int> m_fieldOfValue;
    QString m_readBack;
    mutable QHash<QByteArray, QString> m_statements;
    mutable QHash<QByteArray, QString> m_readBacks;
    mutable QPair<QByteArray, QString> m_lastStatement;
    mutable QPair<QByteArray, QString> m_lastReadBack;
};
}

QVector<FieldDescription> ChangeResolver::describeFields(const QVector<ColumnInfo> &columns,
                                                         const ProviderDef &provider, const QString &updateTable)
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
    int next = 0; // a select of every column names them in the table's order
    for (const ColumnInfo &c : columns) {
        FieldDescription f;
        f.name = c.name;
        f.type = c.type;
        f.size = c.size;
        const int index = table && c.table.compare(updateTable, Qt::CaseInsensitive) == 0
                && c.origin.compare(c.name, Qt::CaseInsensitive) == 0
            ? table->columnIndex(c.name, next)
            : -1;
        const bool stored = index >= 0;
        if (stored) {
            next = index + 1;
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
    QVector<int> writtenValue; // the values the read-back select gives, in its order
    for (int v = 0; v < resolver.valueCount(); ++v) {
        if (resolver.field(v).flags & FieldDescription::Update)
            writtenValue << v;
    }

    ApplyResult result;
    result.results.reserve(request.changes.size());
    Database &engine = m_db.engine();
    NestedTransaction transaction(engine, QStringLiteral("changeset"));
    // a change is undone alone only where the set goes on past a refusal; when the first refusal ends the set, the
    // set's own savepoint undoes everything, and a savepoint per change would only double the statements
    const bool changeBySavepoint = request.maxErrors != 0;
    bool aborted = false;
    Plan plan;
    RefreshSink refreshed;
    for (const Change &change : request.changes) {
        ChangeResult one;
        if (changeBySavepoint)
            engine.execute(QStringLiteral("SAVEPOINT change"));
        try {
            resolver.plan(change, plan);
            if (!plan.statement.isEmpty()) {
                if (m_watch)
                    m_watch->admit(plan.statement, plan.values);
                const int rows = m_db.execute(plan.statement, plan.values);
                if (rows == 0)
                    throw DbError(QStringLiteral("Record not found or changed by another user"));
                if (rows > 1)
                    throw DbError(
                        QStringLiteral("%1 records would have changed instead of one; nothing was changed").arg(rows));
            }
            if (change.kind != Change::Kind::Delete) {
                std::unique_ptr<Cursor> row;
                if (plan.findShape.contains('w') || plan.findShape.contains('n')) {
                    row = m_db.query(resolver.readBackOf(plan.findShape), plan.findValues);
                    if (!row->next())
                        row.reset();
                }
                if (!row) {
                    one.values = change.newValues;
                } else {
                    // built value by value: a copy of the sent values would be overwritten at once
                    one.values.reserve(change.newValues.size());
                    for (int v = 0, i = 0; v < change.newValues.size(); ++v) {
                        if (i < writtenValue.size() && writtenValue.at(i) == v) {
                            refreshed.sent = &change.newValues.at(v);
                            row->write(i++, refreshed);
                            one.values << std::move(refreshed.result);
                            refreshed.result = QVariant();
                        } else {
                            one.values << change.newValues.at(v);
                        }
                    }
                }
            }
            if (changeBySavepoint)
                engine.execute(QStringLiteral("RELEASE change"));
        } catch (const DbError &e) {
            if (changeBySavepoint) {
                engine.execute(QStringLiteral("ROLLBACK TO change"));
                engine.execute(QStringLiteral("RELEASE change"));
            }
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
