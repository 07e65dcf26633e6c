#pragma once
// A bill window's own column layout, kept in TableColumns under its object name: per grid column a caption,
// a width, whether it shows on screen and in print, and its position. A window without rows keeps its columns
// as designed.
#include <QList>
#include <QString>

class DatasetGrid;
class RemoteConnection;

class TableColumnLayout {
public:
    struct Column {
        QString field;
        QString caption;
        int width = 0;
        bool shown = true;
        bool printed = true;
        int position = 1; // from 1
    };

    // The rows of the object name in position order; none when it has no layout. Throws on a server failure.
    static QList<Column> load(RemoteConnection &connection, const QString &objectName);
    // Captions, widths, visibility (on screen, or in print when forPrint) and positions; a field the grid does
    // not show and a position it cannot take are passed over.
    static void apply(DatasetGrid &grid, const QList<Column> &layout, bool forPrint = false);
    // Visibility only: print visibility or screen visibility again.
    static void showFor(DatasetGrid &grid, const QList<Column> &layout, bool forPrint);
    // The statement that drops the object's layout.
    static QString deleteStatement(const QString &objectName);
    static QString selectStatement(const QString &objectName);
};
