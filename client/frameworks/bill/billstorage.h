#pragma once
// How a bill reaches the server: its number (drawn at once, or the placeholder "新单" drawn inside the save's
// batch), the save (lines of the bill replaced and the header written in one batch, guarded by the stored audit
// level), and the header changes of delete, audit and unaudit, each one batch. It tells what went wrong; the
// window tells the clerk.
#include <QString>

#include <functional>

class BillLines;
class ClientDataset;

class BillStorage {
public:
    enum class Outcome { Stored, LinesRefused, HeaderRefused, Conflict, Failed };
    struct Result {
        Outcome outcome = Outcome::Stored;
        QString message;
        bool stored() const { return outcome == Outcome::Stored; }
    };
    static const QString Placeholder; // "新单"

    explicit BillStorage(BillLines &lines)
        : m_lines(lines)
    {
    }

    void setHeader(ClientDataset *header) { m_header = header; }
    void setTables(const QString &header, const QString &lines)
    {
        m_headerTable = header;
        m_lineTable = lines;
    }
    void setPrefix(const QString &prefix) { m_prefix = prefix; }
    // Saves send the lines' own pending changes instead of replacing the stored lines: for a bill shown in part
    // (rows filtered out of the grid must stay stored).
    void setChangesOnly(bool on) { m_changesOnly = on; }
    const QString &prefix() const { return m_prefix; }
    // The prefix of a header table's numbers ("KZ" for FYKZZB, "SR" for QTSRZB); empty for others.
    static QString prefixOf(const QString &headerTable);
    // The bill-number counter: the prefix, or the header table for a bill without one.
    QString counterName() const;

    // DJBH and ID of the header being inserted: "新单" and 0 with continuous numbers, else a number drawn now.
    // Throws std::runtime_error when no number can be drawn.
    void numberNewBill(bool continuous);
    // The header (new when isNew) and the lines as they are now, in one batch; prepare gets the lines about to be
    // sent. With "新单" the number is drawn inside the batch (again when another clerk took it meanwhile) and put
    // back when the batch fails. Nothing pending is lost when it fails.
    Result save(bool isNew, qint64 id, int storedFlag, const std::function<void(ClientDataset &)> &prepare);
    // The header's pending change (a deletion, a new audit level) with an optional statement on the lines, guarded
    // by the audit level as loaded. A failure drops the header's pending change.
    Result changeHeader(qint64 id, int storedFlag, const QString &linesStatement = QString());
    // The lines' table statement deleting one bill's lines.
    QString deleteLinesStatement(qint64 id) const;

private:
    void restorePlaceholder();

    BillLines &m_lines;
    ClientDataset *m_header = nullptr;
    QString m_headerTable;
    QString m_lineTable;
    QString m_prefix;
    bool m_changesOnly = false;
};
