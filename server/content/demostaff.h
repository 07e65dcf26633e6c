#pragma once
// The people of the demo company: departments, employees with every field filled, the eight kinds of HR
// record, user groups per department and a few restricted users with their rights.
#include "rowwriter.h"

#include <QDate>

class DemoStaff {
public:
    // Dates that reminders look for (birthdays, joinings, confirmations, contract ends) fall on today
    // and in today's month; everything else comes from a fixed seed.
    static void write(RowWriter &writer, const QDate &today);

    static QString companyName();
};
