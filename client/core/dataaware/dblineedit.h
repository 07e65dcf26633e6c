#pragma once
// A line edit bound to one field: the display text while it has no focus, the edit text while the clerk edits.
// The first keystroke puts the dataset into edit; the text is written when editing finishes (Enter, leaving the
// box) or when the record is posted or left. Text the field cannot take (letters in a number, a bad date) is
// refused with a message and nothing is written. Escape gives back the field's value.
#include <QLineEdit>
#include <QString>

class ClientDataset;
class FieldLink;

class DbLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DbLineEdit(QWidget *parent = nullptr);
    DbLineEdit(ClientDataset *dataset, const QString &fieldName, QWidget *parent = nullptr);

    FieldLink *link() const { return m_link; }
    void bind(ClientDataset *dataset, const QString &fieldName);
    // The clerk typed something not yet written.
    bool isDirty() const { return m_dirty; }
    // Writes what the clerk typed; false when it was refused (the field keeps its value).
    bool commit();
    // Read-only whatever the field allows, for a value that comes through a button beside the box.
    void setKeptReadOnly(bool kept);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void load();
    void onTextEdited();

    FieldLink *m_link;
    bool m_dirty = false;
    bool m_loading = false;
    bool m_keptReadOnly = false;
};
