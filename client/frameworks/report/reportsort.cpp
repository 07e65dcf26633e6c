/*
 * Keeps the sort keys in first-click order. A key is found by case-insensitive name, so "Qty" and
 * "QTY" share one key.
 */
#include "reportsort.h"

void ReportSort::click(const QString &field)
{
    const int at = indexOf(field);
    // Removing a key moves every later key up one rank.
    if (at < 0)
        m_keys << ClientDataset::SortKey{field, false};
    else if (!m_keys[at].descending)
        m_keys[at].descending = true;
    else
        m_keys.removeAt(at);
}

ReportSort::Marker ReportSort::markerOf(const QString &field) const
{
    const int at = indexOf(field);
    if (at < 0)
        return Marker::None;
    return m_keys[at].descending ? Marker::Down : Marker::Up;
}

int ReportSort::indexOf(const QString &field) const
{
    for (int i = 0; i < m_keys.size(); ++i) {
        if (m_keys[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}
