#pragma once
// How field values read in grids and editors: numbers through their display format (editing through the edit
// format, which is the display format without grouping when none is set), dates as yyyy-MM-dd unless the field
// names a format of its own. Installed once as the default of every field.
#include "field.h"

class FieldFormatter {
public:
    static QString text(const Field &field, const QVariant &value, bool displayText);
    // Makes text() the default of fields without a handler of their own; returns the formatter it replaces.
    static Field::TextHandler install();
};
