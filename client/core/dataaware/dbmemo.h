#pragma once
// A multi-line text bound to one field (résumés, notes). The first change puts the dataset into edit; the text
// is written when the box loses the focus or when the record is posted or left.
#include <QPlainTextEdit>
#include <QString>

class ClientDataset;
class FieldLink;

class DbMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit DbMemo(QWidget *parent = nullptr);
    DbMemo(ClientDataset *dataset, const QString &fieldName, QWidget *parent = nullptr);

    FieldLink *link() const { return m_link; }
    void bind(ClientDataset *dataset, const QString &fieldName);
    bool isDirty() const { return m_dirty; }
    bool commit();

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void load();
    void onTextChanged();

    FieldLink *m_link;
    bool m_loading = false;
    bool m_dirty = false;
};
