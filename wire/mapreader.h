#pragma once
// The entries of one CBOR map read straight from the stream, in whatever order the keys come: the caller moves
// from key to key and reads each value it knows with a typed reader, or skips it. What does not follow the
// protocol is thrown as RemoteError (Protocol) naming the key.
#include "protocol.h"

#include <QCborStreamReader>
#include <QLatin1String>

class MapReader {
public:
    // The reader stands on the map (what: how a message names it, "a change"); it is entered here.
    MapReader(QCborStreamReader &reader, const char *what);

    // The next key, false after the last entry (the reader has then left the map).
    bool next();
    bool is(QLatin1String key) const { return m_key == key; }

    bool readBool();
    qint64 readInteger();
    int readInt(); // an integer that fits an int
    QString readText();
    QStringList readNames();     // an array of texts
    QVariantList readValues();   // an array of field values (RowStream)
    QVector<bool> readFlags();   // an array of booleans
    void skip();

    // For values with readers of their own; the caller must leave the reader after the value.
    QCborStreamReader &reader() { return m_reader; }
    QLatin1String key() const { return m_key; }
    // Throws RemoteError (Protocol): what about the current key, "\"key\" must be text".
    [[noreturn]] void refuse(const char *must) const;

private:
    QCborStreamReader &m_reader;
    const char *m_what;
    char m_buffer[32];
    QLatin1String m_key;
};
