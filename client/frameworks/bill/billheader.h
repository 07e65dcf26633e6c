#pragma once
// The header row of the bill window as the framework reads and writes it: whether a bill is shown or being made,
// its ID, its audit level as shown and as stored, a new header's defaults, the audit level set, required fields
// and totals.
#include "clientdataset.h"

#include <QDate>
#include <QPointer>
#include <QString>
#include <QStringList>

class QWidget;

class BillHeader {
public:
    void setDataset(ClientDataset *dataset) { m_header = dataset; }
    ClientDataset *dataset() const { return m_header; }
    // Upper-case names.
    void setRequired(const QStringList &fields) { m_required = fields; }

    // A bill is shown: a stored one or one being made.
    bool exists() const;
    // The bill is being made (inserted, posted or not, and not stored yet).
    bool isInserting() const;
    qint64 id() const;
    // Audit levels passed, as shown.
    int level() const;
    // As stored when the bill was loaded.
    int storedLevel() const;
    // The shown bill among the header rows; without a dataset both ends.
    bool atFirst() const;
    bool atLast() const;
    // To that row, or to the last row when it is -1 or beyond the rows fetched.
    void moveTo(int row);

    // A new row: every number 0, the date, the maker.
    void startNew(const QDate &date, const QString &maker);
    // The level and, above 0, the auditor, posted; also on a dataset shown read-only.
    void setLevel(int level, const QString &auditor);
    // Into the header, which goes into edit.
    void setValue(const QString &field, const QVariant &value);
    // The first required field left empty (no text, zero, no date); null when all are filled.
    Field *firstMissing() const;
    // False, after telling the clerk and focusing the field's editor on the panel, when a required field is empty.
    bool checkRequired(QWidget *panel) const;
    static bool isFilled(const Field &field);
    // "a; b" as the lists of required fields are kept: ["A", "B"].
    static QStringList upperNames(const QString &fields);
    // Ends an edit or insert and drops every pending change.
    static void discard(ClientDataset &dataset);

private:
    QPointer<ClientDataset> m_header;
    QStringList m_required;
};
