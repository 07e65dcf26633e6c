#pragma once
// The grid routines module windows call: a click on a column title sorts the dataset by that column, ascending
// first, then alternating between ascending and descending on further clicks of the same title (the title shows
// the marker); finding a column by its field; adding a column.
#include <QString>

class DatasetGrid;

class GridSort {
public:
    static void ToggleSort(DatasetGrid &grid, const QString &fieldName);
    // The first column showing the field (trimmed, any case); -1 for an empty name or none.
    static int FindColumn(const DatasetGrid &grid, const QString &fieldName);
    // Appends a column for the field with its caption, width and read-only flag; -1 when the grid has no dataset
    // or the dataset no such field, else the new column.
    static int AddColumn(DatasetGrid &grid, const QString &fieldName, const QString &caption, int width, bool readOnly);
};
