#pragma once
// The lines of the bill window's grid: blank lines made and dropped, required fields of the lines kept, line
// numbers, sums, Enter moving through the editable cells, and the lines as they go to the server (a dataset of
// the line table's own fields, the header's linked values copied in).
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class ClientDataset;
class DatasetGrid;
class RemoteConnection;

class BillLines {
public:
    using LineSetup = std::function<void(ClientDataset &lines)>;

    BillLines(DatasetGrid *grid, const QString &lineField);

    void setDataset(ClientDataset *lines) { m_lines = lines; }
    ClientDataset *dataset() const { return m_lines; }
    void setLineField(const QString &field) { m_lineField = field; }
    const QString &lineField() const { return m_lineField; }
    // The lines' query for one bill, %1 standing for the header's ID; empty: "select * from <table> where ZBID =
    // %1 order by <line number>".
    void setQuery(const QString &sql) { m_query = sql; }
    // The lines of the bill with that ID (as SQL text) opened with every row fetched, the first cell focused.
    // Throws what the server throws.
    void load(const QString &table, const QString &id);
    // "ID,ZBID; RQ,RQ": header fields copied into the line fields; "ID,ZBID" when none are given.
    void setLinks(const QString &pairs);
    // Line numbers and goods texts are not typed (HH, aPM, aGG, aDW).
    void protectColumns();
    // Once the lines are open: sums of the amount columns ("JE" in the name) in the footer under "合计", and the
    // amount columns drawn as ledger figures.
    void setUpAmounts();
    // Upper-case names; none: the field of the grid's first column.
    void setRequired(const QStringList &fields) { m_required = fields; }
    QStringList required() const;

    // Appends and posts a line: numbers 0, SL 1, the next line number, then the module's setup.
    void appendBlank(const LineSetup &setup);
    // A line none of whose shown cells the clerk filled (a line number and a quantity of 1 count as untouched).
    bool isBlank(int row) const;
    void dropBlank();
    // Lines are kept even when they look untouched (a table whose rows are its people, not typed lines).
    void setKeepBlank(bool keep) { m_keepBlank = keep; }
    // The header's linked values written into every line that differs from them, as pending changes.
    void copyLinks(const ClientDataset &header);
    // The first kept line lacking a required field, as (row, field name); row -1 when every line has them.
    QPair<int, QString> firstMissing() const;
    // Before a save: false, after telling the clerk, when a kept line lacks a required field (its cell focused)
    // or no line is left.
    bool checkKept() const;
    // The current line, once the clerk confirmed.
    void deleteCurrent();
    // Numbers the lines 1, 2, 3 … in their order.
    void renumber();
    // The field's sum over the lines, rounded to cents.
    double total(const QString &field) const;
    // The grid's current cell moved to the field on that row, with the focus.
    void focusCell(int row, const QString &field) const;
    // Enter in the grid: the next editable cell, past the last one the next line (a blank one appended at the
    // end) at its first editable cell.
    void moveOn(const LineSetup &setup);

    // The lines as they will be stored: a dataset of the table's own fields holding every line as new, the
    // header's linked values copied in.
    std::unique_ptr<ClientDataset> outgoing(RemoteConnection &connection, const QString &table,
                                            const ClientDataset &header) const;

private:
    bool editableColumn(int column) const;

    DatasetGrid *m_grid;
    QPointer<ClientDataset> m_lines;
    QString m_lineField;
    QString m_query;
    QStringList m_required;
    bool m_keepBlank = false;
    QList<QPair<QString, QString>> m_links{{QStringLiteral("ID"), QStringLiteral("ZBID")}};
};
