#pragma once
// One value of a table script's Values(...) list, written straight onto the script's UTF-8 bytes: the text
// TableScript::valueText gives, without a QString per value. Cells come from an engine's cursor one kind at a time
// (null, integer, text, ...) or as a QVariant; a kind a column's type does not usually hold takes valueText's way, so
// that both ways write the same bytes.
#include "fieldtype.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QTime>
#include <QVariant>

class ScriptLiteral {
public:
    explicit ScriptLiteral(QByteArray &out)
        : m_out(out)
    {
    }

    // The column type of the values that follow.
    void setType(FieldType type) { m_type = type; }

    void null();
    void boolean(bool value);
    void integer(qint64 value);
    void real(double value);
    // Malformed UTF-8 is written repaired, as the engine's value would be.
    void text(QByteArrayView utf8);
    void bytes(QByteArrayView value);
    void date(QDate value);
    // A stored date-time reading, as WallClock::dateTime would make a QDateTime of it.
    void dateTime(QDate date, QTime time);
    void value(const QVariant &value);

private:
    bool takesText() const;
    void quotedText(QByteArrayView utf8, bool trim);
    void general(const QVariant &value);

    QByteArray &m_out;
    FieldType m_type = FieldType::Text;
};
