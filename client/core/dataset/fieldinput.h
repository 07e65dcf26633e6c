#pragma once
// What a clerk typed into a grid cell or an editor, read as a value of the field: numbers through the field's
// formats (grouping commas, currency sign), dates as yyyy-MM-dd. Text the field cannot take is refused with the
// message shown to the clerk, so that nothing half-read is ever written.
#include <QString>
#include <QVariant>

#include <optional>

class Field;

class FieldInput {
public:
    // The value text stands for (null for empty text, except in text fields), or nothing with *error set.
    static std::optional<QVariant> parse(const Field &field, const QString &text, QString *error);
};
