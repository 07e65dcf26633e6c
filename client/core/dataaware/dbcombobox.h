#pragma once
// A drop-down bound to one field that stores the chosen text. A fixed list (not editable) writes when the clerk
// picks an entry; an editable one also takes typed text, written when editing finishes or the record is posted
// or left. popupAboutToShow lets a window fill the list just before it opens.
#include <QComboBox>
#include <QPointer>
#include <QString>
#include <QStringList>

class ClientDataset;
class FieldLink;
class QLineEdit;

class DbComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit DbComboBox(QWidget *parent = nullptr);
    DbComboBox(ClientDataset *dataset, const QString &fieldName, const QStringList &items, bool editable,
               QWidget *parent = nullptr);

    FieldLink *link() const { return m_link; }
    void bind(ClientDataset *dataset, const QString &fieldName);
    void setItems(const QStringList &items);
    void setEditable(bool editable);
    void showPopup() override;

Q_SIGNALS:
    void popupAboutToShow();

private:
    void load();
    void commitTyped();

    FieldLink *m_link;
    QPointer<QLineEdit> m_linkedEdit;
    bool m_loading = false;
    bool m_dirty = false;
};
