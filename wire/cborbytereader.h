#pragma once
// CBOR items read straight from a message's bytes, for the readers of the usual forms of large messages
// (DirectPacketReader, DirectChangeSetReader): Qt's stream reader spends more on each item than the value is worth.
// Only definite strings and plain values are read; whatever else comes (and broken or short bytes) is thrown as
// Declined, so that the message goes to the careful reader, which also words the errors.
#include "fieldtype.h"

#include <QByteArrayView>
#include <QString>

class QVariant;
class RowSink;

class CborByteReader {
public:
    struct Declined {};

    explicit CborByteReader(QByteArrayView bytes)
        : m_p(reinterpret_cast<const uchar *>(bytes.data()))
        , m_begin(m_p)
        , m_end(m_p + bytes.size())
    {
    }

    qsizetype offset() const { return m_p - m_begin; }
    // The bytes from offset from up to the current place.
    QByteArrayView since(qsizetype from) const
    {
        return QByteArrayView(reinterpret_cast<const char *>(m_begin + from), offset() - from);
    }
    // Takes bytes when they come next, as they are.
    bool skipIfNext(QByteArrayView bytes)
    {
        if (left() < bytes.size() || QByteArrayView(reinterpret_cast<const char *>(m_p), bytes.size()) != bytes)
            return false;
        m_p += bytes.size();
        return true;
    }
    qsizetype left() const { return m_end - m_p; }
    void skipTo(qsizetype offset) { m_p = m_begin + offset; }
    uchar peek() const
    {
        if (m_p == m_end)
            throw Declined();
        return *m_p;
    }
    uchar take()
    {
        const uchar byte = peek();
        ++m_p;
        return byte;
    }
    // The argument of a head whose initial byte was taken: definite forms only.
    quint64 argument(uchar initial);
    // The head of an array (major 4) or map (major 5): its items or entries, -1 for an indefinite one (which ends
    // where atBreak() says so).
    qint64 container(uchar major);
    // Takes the break that ends an indefinite container, if it comes next.
    bool atBreak();
    // A definite string of major type major, at most limit bytes.
    QByteArrayView string(uchar major, quint64 limit);
    // A definite text string of at most limit bytes of well-formed UTF-8, as it came (a leading U+FEFF kept).
    QString text(quint64 limit);
    qint64 integer();
    // An integer that fits an int.
    int smallInteger();
    bool boolean();

    // How a field value's text is taken: Repair, texts of at most 1 KiB with malformed UTF-8 made U+FFFD; Decline,
    // well-formed UTF-8 of any length only.
    enum class BadText { Repair, Decline };
    // One field value into an empty QVariant, as RowStream reads it: null, false, true, integers within qint64,
    // float and double, definite texts, bytes, tag 0 date-times. type: a date field's values come back as QDate.
    void cell(FieldType type, QVariant *cell, BadText badText = BadText::Repair);
    // The same value handed to a sink (texts as for Repair).
    void cell(FieldType type, RowSink &sink);

private:
    const uchar *m_p;
    const uchar *m_begin;
    const uchar *m_end;
};
