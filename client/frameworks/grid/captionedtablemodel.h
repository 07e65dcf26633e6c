#pragma once
// A dataset table model whose column titles are the grid's own captions rather than the fields' labels: a window
// may title its columns without renaming the fields its messages name.
#include "datasettablemodel.h"

#include <QHash>

class CaptionedTableModel : public DatasetTableModel {
    Q_OBJECT
public:
    using DatasetTableModel::DatasetTableModel;
    // Field name (without regard to case) → title; fields without one keep their label.
    void setCaption(const QString &field, const QString &caption);
    QString captionOf(const QString &field) const;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QHash<QString, QString> m_captions;
};
