#pragma once
// Widgets bound to a dataset call it from Qt's event handlers, where no exception may pass: a failed dataset
// operation is told to the clerk here instead (DatasetAbort stays silent, as a before-post check wants).
#include <QString>

class DatasetFailure {
public:
    // Call inside a catch block; it rethrows the exception being handled to read it.
    static void report();
    // The text report() shows for the exception being handled; empty for DatasetAbort. Call inside a catch block.
    static QString message();
};
