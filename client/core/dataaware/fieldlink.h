#pragma once
// What every data-aware editor shares: the binding to one field of a dataset, followed by name so that it
// survives the dataset's close and open. It tells the editor when to show the record again (scroll, open,
// close, post, cancel, a change made elsewhere) and when to write what it still holds (before the record is
// posted or left), knows whether the field may be edited, and writes back, telling the clerk what was refused.
#include "clientdataset.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

class FieldLink : public QObject {
    Q_OBJECT
public:
    explicit FieldLink(QObject *parent = nullptr);

    ClientDataset *dataset() const { return m_dataset; }
    const QString &fieldName() const { return m_fieldName; }
    void bind(ClientDataset *dataset, const QString &fieldName);
    void setDataset(ClientDataset *dataset) { bind(dataset, m_fieldName); }
    void setFieldName(const QString &fieldName) { bind(m_dataset, fieldName); }

    // Null while the dataset is closed or has no such field.
    Field *field() const;
    // Nothing to edit (no open dataset or field), or the dataset or field is read-only or calculated.
    bool isReadOnly() const;
    bool isEditing() const;
    // The current record's value and texts; null and empty without a record.
    QVariant value() const;
    QString displayText() const;
    QString editText() const;

    // Puts the dataset into edit for the clerk's first change; false when it may not be edited (the reason
    // is told, unless a handler aborted silently).
    bool edit();
    // Writes the value to the current record; false when refused.
    bool write(const QVariant &value);
    // Reads typed text as the field's value and writes it; text the field cannot take is refused through
    // UiService::inputError and nothing is written.
    bool writeText(const QString &text);

Q_SIGNALS:
    // Show the current record's value again.
    void recordChanged();
    // The record is about to be posted or left: write what the editor still holds.
    void updateRequested();

private:
    void onRecordChanged(int row);
    void announce();

    QPointer<ClientDataset> m_dataset;
    QString m_fieldName;
    bool m_writing = false;
    // The value last announced: a change to another field of the same record leaves the editor (and what the
    // clerk is typing into it) alone.
    QVariant m_shown;
};
