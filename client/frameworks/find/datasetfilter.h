#pragma once
// The filter dialog's conditions as a client-side filter of a dataset. Conditions are read in order without
// precedence: from the second on, 或者 stops once the row passes and 并且 once it fails; otherwise the condition
// gives the new result. Numbers compare as numbers (as shown, so display rounding counts), dates as dates, text
// in Chinese collation; 始于…不包含 look at the field's text exactly, case included.
#include "clientdataset.h"
#include "filtercondition.h"

#include <QList>

class DatasetFilter {
public:
    // Throws DatasetError for a condition on a field the dataset does not have.
    static ClientDataset::FilterPredicate predicate(const ClientDataset &dataset,
                                                    const QList<FilterCondition> &conditions);
    // Filters the dataset by the conditions; an empty list lets every row pass.
    static void apply(ClientDataset &dataset, const QList<FilterCondition> &conditions);
    // Whether the value text suits the field for a comparison: a number for numeric fields, a date for date fields.
    // Text and boolean values always do.
    static bool readable(const Field &field, const QString &value);
};
