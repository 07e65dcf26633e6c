#pragma once
// CBOR items encoded byte by byte onto the end of a byte array, exactly as Qt's stream writer encodes them, without
// a device call per item: for the parts of messages that carry thousands of values (rows, change sets and their
// answers). Values Qt's writer would refuse or that are rare (value lists) go through RowStream::writeValue.
#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QLatin1String>
#include <QStringView>
#include <QTime>

class QVariant;

class CborByteWriter {
public:
    // out is grown ahead in large steps while the writer writes, and cut to what was written when it goes.
    explicit CborByteWriter(QByteArray &out);
    ~CborByteWriter();
    CborByteWriter(const CborByteWriter &) = delete;
    CborByteWriter &operator=(const CborByteWriter &) = delete;

    // Bytes in the output so far.
    qsizetype size() const { return m_size; }

    // The head of an item: major type and its argument, in the shortest form.
    void head(quint8 major, quint64 argument);
    void startArray(quint64 items) { head(4, items); }
    void startMap(quint64 entries) { head(5, entries); }

    void null();
    void boolean(bool value);
    void integer(qint64 value);
    void real(double value);
    void text(QStringView value);
    void text(QLatin1String value);
    // Text already in UTF-8; malformed UTF-8 is repaired rather than sent, since the peer would refuse it.
    void utf8(QByteArrayView value);
    void bytes(QByteArrayView value);
    // The wall clock, tag 0 without a zone. Throws RemoteError (Protocol) for a year without that form.
    void dateTime(QDate date, QTime time);
    // A field value as RowStream::writeValue writes it; throws RemoteError (Protocol) where it does.
    void value(const QVariant &value);
    // Items encoded elsewhere.
    void encoded(QByteArrayView items);

private:
    // Bytes more at the end of the output: QByteArray's own append costs more than the bytes.
    char *room(qsizetype bytes);
    void put(char byte) { *room(1) = byte; }

    QByteArray &m_out;
    qsizetype m_size;
    char *m_data;
};
