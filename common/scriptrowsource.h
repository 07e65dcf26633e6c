#pragma once
// Rows that the table script reads: the server's engine cursor and the client's generic dataset both offer these.
#include "fieldtype.h"
#include "scriptliteral.h"

#include <QString>
#include <QVariant>
#include <QVector>

class ScriptRowSource {
public:
    struct Field {
        QString name;
        FieldType type = FieldType::Text;
    };

    virtual ~ScriptRowSource() = default;
    // Replaces any earlier result with the rows of selectSql. False when no result could be opened;
    // failures that the caller must see are thrown.
    virtual bool open(const QString &selectSql) = 0;
    virtual QVector<Field> fields() const = 0;
    // Moves to the next row (the first one after open); false after the last.
    virtual bool next() = 0;
    // Value of the current row: null QVariant for NULL; QString, int/qlonglong, double, bool, QDate, QDateTime
    // or QByteArray otherwise.
    virtual QVariant value(int field) const = 0;
    // The current row's value of field handed to literal, whose type is the field's; sources that can hand the
    // value over without a QVariant of its own do so.
    virtual void writeValue(int field, ScriptLiteral &literal) const { literal.value(value(field)); }
};
