/*
 * Tests packed rows against values wanted in named fields, for locating a record. The constructor
 * resolves the semicolon-separated names and coerces each value to its field's type once. matches
 * then compares each wanted field: text by the chosen case sensitivity, as a whole or as a prefix,
 * and other types through FieldValue::same.
 */
#include "recordmatch.h"

#include "dataseterror.h"
#include "datasetfields.h"
#include "field.h"
#include "fieldvalue.h"
#include "packedrow.h"

#include <QStringList>

namespace {
QStringList splitNames(const QString &names)
{
    QStringList result;
    // Blank parts are dropped, so "a;;b" names two fields.
    for (const QString &part : names.split(QLatin1Char(';'))) {
        const QString name = part.trimmed();
        if (!name.isEmpty())
            result << name;
    }
    return result;
}
}

RecordMatch::RecordMatch(const DatasetFields &fields, const QString &names, const QVariantList &values,
                         Qt::CaseSensitivity caseSensitivity, bool partial)
    : m_case(caseSensitivity)
    , m_partial(partial)
{
    const QStringList list = splitNames(names);
    // No names, or a name count unlike the value count, throws.
    if (list.isEmpty() || list.size() != values.size())
        throw DatasetError(QStringLiteral("Locate needs one value for each of the fields '%1'").arg(names));
    for (int i = 0; i < list.size(); ++i) {
        const Field &f = fields.byName(list.at(i));
        // Coercing up front lets the text "5" match an Integer field holding 5.
        m_wanted.push_back({f.index(), FieldTypes::isText(f.type()), FieldValue::coerce(values.at(i), f.type())});
    }
}

bool RecordMatch::matches(const QByteArray &packed) const
{
    for (const Wanted &w : m_wanted) {
        const QVariant v = PackedRow::value(packed, w.field);
        // Null matches only null, and a null pair matches.
        if (w.value.isNull() || v.isNull()) {
            if (w.value.isNull() != v.isNull())
                return false;
            continue;
        }
        if (w.text) {
            const QString have = v.toString();
            const QString want = w.value.toString();
            // In partial mode the row's text must begin with the wanted text, so "Sm" matches
            // "Smith".
            if (m_partial ? !have.startsWith(want, m_case) : have.compare(want, m_case) != 0)
                return false;
        } else if (!FieldValue::same(v, w.value)) {
            return false;
        }
    }
    return true;
}
