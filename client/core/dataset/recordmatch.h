#pragma once
// What locate and lookup look for: one value for each of some fields, taken as the fields' types. Text compares
// with or without regard to case, whole or as the start of the stored text; null matches only null.
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <Qt>

#include <vector>

class DatasetFields;

class RecordMatch {
public:
    // names: field names separated by ';'. Throws DatasetError for an unknown field or a count of values that differs.
    RecordMatch(const DatasetFields &fields, const QString &names, const QVariantList &values,
                Qt::CaseSensitivity caseSensitivity, bool partial);

    bool matches(const QByteArray &packed) const;

private:
    struct Wanted {
        int field;
        bool text;
        QVariant value;
    };

    std::vector<Wanted> m_wanted;
    Qt::CaseSensitivity m_case;
    bool m_partial;
};
