#pragma once
// A check box bound to a boolean field (null shows unchecked); a click by the clerk writes at once.
#include <QCheckBox>
#include <QString>

class ClientDataset;
class FieldLink;

class DbCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit DbCheckBox(QWidget *parent = nullptr);
    DbCheckBox(const QString &text, ClientDataset *dataset, const QString &fieldName, QWidget *parent = nullptr);

    FieldLink *link() const { return m_link; }
    void bind(ClientDataset *dataset, const QString &fieldName);

private:
    void load();

    FieldLink *m_link;
};
