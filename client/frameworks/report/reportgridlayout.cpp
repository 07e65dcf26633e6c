/*
 * Saves and restores the grid's column widths, visual places and hidden flags through ConfigFiles,
 * with one key per column named by its upper-cased field name. save writes "width,place,hidden"
 * for each model column and stops at the first failed write. load applies widths and hidden flags
 * while reading. It moves sections only afterwards, taking the stored places in rising order, so
 * each move lands in a header whose earlier places are already settled.
 */
#include "reportgridlayout.h"

#include "configfiles.h"
#include "datasetgrid.h"

#include <QHeaderView>
#include <QStringList>

#include <algorithm>
#include <map>

bool ReportGridLayout::save(const DatasetGrid &grid, const QString &section)
{
    const DatasetTableModel *model = grid.datasetModel();
    // Without a model there is nothing to write, and that counts as success.
    if (!model)
        return true;
    const QHeaderView *header = grid.horizontalHeader();
    for (int c = 0; c < model->columnCount(); ++c) {
        const QString value = QStringLiteral("%1,%2,%3")
                                  .arg(header->sectionSize(c))
                                  .arg(header->visualIndex(c))
                                  .arg(header->isSectionHidden(c) ? 1 : 0);
        if (!ConfigFiles::write(ConfigFiles::GridLayout, section, model->fieldNameAt(c).toUpper(), value))
            return false;
    }
    return true;
}

void ReportGridLayout::load(DatasetGrid &grid, const QString &section)
{
    const DatasetTableModel *model = grid.datasetModel();
    if (!model)
        return;
    QHeaderView *header = grid.horizontalHeader();
    // std::map walks places in rising order. If two columns stored the same place, only the later
    // one keeps it.
    std::map<int, int> places; // visual place → column
    for (int c = 0; c < model->columnCount(); ++c) {
        const QStringList parts =
            ConfigFiles::readText(ConfigFiles::GridLayout, section, model->fieldNameAt(c).toUpper()).split(u',');
        // An absent or malformed entry leaves that column's width, place and visibility as they
        // are.
        if (parts.size() != 3)
            continue;
        bool ok = false;
        const int width = parts[0].toInt(&ok);
        if (ok && width > 0)
            header->resizeSection(c, width);
        const int place = parts[1].toInt(&ok);
        if (ok && place >= 0)
            places[place] = c;
        header->setSectionHidden(c, parts[2] == QLatin1String("1"));
    }
    for (const auto &[place, column] : places) {
        // A stored place past the current column count is clamped to the last place, so place 9
        // with 5 columns moves to 4.
        const int target = std::min(place, header->count() - 1);
        header->moveSection(header->visualIndex(column), target);
    }
}
