#pragma once
// Payroll of the demo company: piece-rate and hourly catalogues and work records, the salary items with
// their formulas, and the finished salary table of the previous month. Reads the employees DemoStaff wrote.
#include "rowwriter.h"

#include <QDate>

class DemoPayroll {
public:
    static void write(RowWriter &writer, const QDate &today);
};
