#pragma once
// The report grid's sort over several columns: a title click cycles that column none → up → down → none; the
// columns keep the order in which they were first clicked, so the first one clicked sorts first.
#include "clientdataset.h"

#include <QList>
#include <QString>

class ReportSort {
public:
    enum class Marker { None, Up, Down };

    // The column's next state; the keys the dataset sorts by afterwards.
    void click(const QString &field);
    Marker markerOf(const QString &field) const;
    QList<ClientDataset::SortKey> keys() const { return m_keys; }
    void clear() { m_keys.clear(); }

private:
    int indexOf(const QString &field) const;

    QList<ClientDataset::SortKey> m_keys;
};
