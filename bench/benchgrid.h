#pragma once
// What the grid benchmarks measure with: the heap in use, the resident set, and a grid scrolled to its end.
#include <QCoreApplication>
#include <QFile>
#include <QScrollBar>
#include <QTableView>

#include <malloc.h>
#include <unistd.h>

namespace BenchGrid {

inline qint64 heapInUse()
{
    return qint64(mallinfo2().uordblks);
}

// Resident set size from /proc: what the rows cost the machine, allocator slack included.
inline qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

// Scrolls to the bottom until the view has asked for every packet, as a clerk dragging the scroll bar would.
inline void scrollToEnd(QTableView &grid)
{
    QScrollBar *bar = grid.verticalScrollBar();
    while (grid.model()->canFetchMore(QModelIndex())) {
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
    }
    bar->setValue(bar->maximum());
    grid.viewport()->repaint();
}

} // namespace BenchGrid
