#pragma once
// A click on a grid's column title: sorts the dataset by that column, ascending first, then alternating between
// ascending and descending on further clicks of the same title; the title shows the marker.
#include <QString>

class DatasetGrid;

class GridSort {
public:
    static void ToggleSort(DatasetGrid &grid, const QString &fieldName);
};
