#pragma once
// The report grid's column layout in "System/GridLayout.ini", one section per window (its object name): for each
// column's field its width, its place among the columns and whether it is hidden ("80,2,0").
#include <QString>

class DatasetGrid;

class ReportGridLayout {
public:
    // False when the file cannot be written.
    static bool save(const DatasetGrid &grid, const QString &section);
    // Columns the section does not name keep their place and width.
    static void load(DatasetGrid &grid, const QString &section);
};
