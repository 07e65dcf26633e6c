#pragma once
// A record of one dataset, found again after moves, sorting and filtering. It goes stale when its record is
// deleted or the dataset is closed.
#include <QtGlobal>

class DatasetBookmark {
public:
    DatasetBookmark() = default;
    bool isNull() const { return m_owner == nullptr; }
    bool operator==(const DatasetBookmark &) const = default;

private:
    friend class ClientDataset;
    DatasetBookmark(const void *owner, quint32 record)
        : m_owner(owner)
        , m_record(record)
    {
    }

    const void *m_owner = nullptr;
    quint32 m_record = 0;
};
