#pragma once
// A drop-down that stores a key and shows a name: the bound field (BMID) holds the key field's value (ID) of a
// record of the look-up dataset (departments), and the box lists and shows that record's list field (MC).
// The list follows the look-up dataset as it is opened, refreshed or changed.
#include "clientdataset.h"

#include <QComboBox>
#include <QPointer>
#include <QString>

class FieldLink;

class DbLookupComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit DbLookupComboBox(QWidget *parent = nullptr);

    FieldLink *link() const { return m_link; }
    void bind(ClientDataset *dataset, const QString &fieldName);
    void setLookup(ClientDataset *listDataset, const QString &keyField, const QString &listField);
    ClientDataset *listDataset() const { return m_list; }
    const QString &keyField() const { return m_keyField; }
    const QString &listField() const { return m_listField; }
    void showPopup() override;

private:
    void fill(bool fetching);
    void load();

    FieldLink *m_link;
    QPointer<ClientDataset> m_list;
    QString m_keyField;
    QString m_listField;
    bool m_loading = false;
    bool m_filling = false;
};
