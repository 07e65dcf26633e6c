#pragma once
// A record's values packed into one byte array: a count, one tag byte per value, then the payloads (Latin-1 text
// in one byte per character). A hundred thousand employees then take a few hundred bytes each instead of a
// QVariant per field, and copies (original values, bookmarks) share the array.
#include <QByteArray>
#include <QByteArrayView>
#include <QVariant>
#include <QVariantList>

namespace PackedRow {
// Throws DatasetError for a value that is no field value (QTime, lists, …).
QByteArray pack(const QVariantList &values);

// A row packed value by value, as pack() packs a list of them; the values not added stay null.
class Builder {
public:
    // Throws DatasetError for a row too wide to pack.
    explicit Builder(int width);
    // Each add throws DatasetError past the row's width; add also as pack() does.
    void add(const QVariant &value);
    void addNull();
    void addBool(bool value);
    // As a QVariant of an int when it fits one, else of a qlonglong.
    void addInteger(qint64 value);
    void addDouble(double value);
    // As the QString Utf8Text::decode makes of it.
    void addUtf8(QByteArrayView utf8);
    // How many values were added: the index of the next.
    int added() const { return m_next; }
    // The row; the builder is spent.
    QByteArray finish();

private:
    void claim();
    void tag(quint8 tag);

    QByteArray m_row;
    int m_next = 0;
    int m_width;
};

int count(const QByteArray &row);
QVariant value(const QByteArray &row, int index);
QVariantList unpack(const QByteArray &row);
// The value as a number without building a QVariant (sums); 0 for null or anything not numeric.
double number(const QByteArray &row, int index);
}
