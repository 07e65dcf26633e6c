/*
 * Builds a BillSheet cell by cell from a bill window. readPanel turns the header panel's widgets
 * into rows of caption and value cells by their position, and layOut places the title, those
 * cells, the grid's column titles, its lines and a totals row, keeping merged ranges and the
 * bordered block as it goes. Every cell passes through put, which also tracks the used row and
 * column counts and each column's width in characters. writeTitles and writeLines share layOut's
 * row counter by reference, each moving it past the rows it wrote.
 */
#include "billsheet.h"

#include "clientdataset.h"
#include "datasetgrid.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {
// Fields written with two decimals and the number format "0.00".
bool isPriceOrAmount(const QString &field)
{
    // Compared in upper case, so "dj" and "Dj" match too.
    static const QStringList names = {u"DJ"_s, u"JJ"_s, u"JJJ"_s, u"JQJ"_s, u"CJE"_s, u"SJE"_s};
    return names.contains(field.toUpper());
}

int textWidth(const QString &text)
{
    int width = 0;
    // Characters from U+2E80 up take two columns, others one: "单号A" is 5 wide.
    for (const QChar c : text)
        width += c.unicode() >= 0x2E80 ? 2 : 1;
    return width;
}

QString withoutColon(QString text)
{
    // Only colons at the end are stripped, repeatedly ("日期::" → "日期"), before the spaces are
    // trimmed.
    while (text.endsWith(u':') || text.endsWith(u'：'))
        text.chop(1);
    return text.trimmed();
}
}

QList<QList<BillSheet::PanelCell>> BillSheet::readPanel(const QWidget *panel)
{
    QList<PanelCell> cells;
    // findChildren searches the whole widget tree, so editors inside nested widgets such as group
    // boxes are found too; positions are mapped into the panel's coordinates so that they compare
    // across parents.
    for (const QWidget *widget : panel->findChildren<QWidget *>()) {
        // isVisibleTo ignores whether the panel itself is on screen, so a hidden panel is read
        // just the same.
        if (!widget->isVisibleTo(panel) || widget->objectName() == u"pStatus"_s)
            continue;
        PanelCell cell;
        const QPoint at = widget->mapTo(panel, QPoint(0, 0));
        cell.left = at.x();
        cell.top = at.y();
        if (auto *label = qobject_cast<const QLabel *>(widget)) {
            // '&' marks a keyboard mnemonic in a label and is not part of the text.
            cell.text = label->text().remove(u'&');
            cell.caption = true;
        } else if (auto *edit = qobject_cast<const QLineEdit *>(widget)) {
            // the line edit inside a combo or spin box is read through its box
            if (qobject_cast<const QComboBox *>(widget->parentWidget())
                || qobject_cast<const QAbstractSpinBox *>(widget->parentWidget()))
                continue;
            cell.text = edit->text();
        } else if (auto *combo = qobject_cast<const QComboBox *>(widget)) {
            cell.text = combo->currentText();
        } else if (auto *spin = qobject_cast<const QAbstractSpinBox *>(widget)) {
            cell.text = spin->text();
        } else {
            // Any other widget, such as a frame or button, gives no cell.
            continue;
        }
        cells << cell;
    }
    // a label and its editor in one form row differ by a few pixels of centring: rows by the middle line
    std::sort(cells.begin(), cells.end(),
              [](const PanelCell &a, const PanelCell &b) { return a.top != b.top ? a.top < b.top : a.left < b.left; });
    QList<QList<PanelCell>> rows;
    for (const PanelCell &cell : cells) {
        // A new row starts when a cell's top is more than 6 pixels below the first cell of the
        // current row: tops 10, 12 and 15 form one row, and 20 starts the next.
        if (rows.isEmpty() || std::abs(rows.last().first().top - cell.top) > 6)
            rows.append(QList<PanelCell>());
        rows.last() << cell;
    }
    // Within the tolerance the first sort can misorder by left (a label at top 12, left 100 came
    // after an editor at top 10, left 180), so each row is sorted again by left.
    for (QList<PanelCell> &row : rows)
        std::sort(row.begin(), row.end(), [](const PanelCell &a, const PanelCell &b) { return a.left < b.left; });
    return rows;
}

void BillSheet::put(int row, int column, const Cell &cell)
{
    // A second put to the same place replaces the cell.
    m_cells.insert({row, column}, cell);
    m_rows = std::max(m_rows, row);
    m_columns = std::max(m_columns, column);
    // Doubles are measured as written with two decimals: 1234.5 becomes "1234.50", 7 wide, so
    // width 9.
    const QString text = cell.value.typeId() == QMetaType::Double ? QString::number(cell.value.toDouble(), 'f', 2)
                                                                  : cell.value.toString();
    // merged title cells do not widen their first column
    if (cell.fontSize == 0)
        m_widths[column] = std::clamp(std::max(m_widths.value(column, 8), textWidth(text) + 2), 8, 60);
}

void BillSheet::layOut(const QString &title, const QString &number, const QString &date,
                       const QList<QList<PanelCell>> &panel, const DatasetGrid &grid)
{
    const QHeaderView *header = grid.horizontalHeader();
    int shown = 0;
    for (int logical = 0; logical < header->count(); ++logical)
        shown += header->isSectionHidden(logical) ? 0 : 1;
    // At least one column, so the title merge stays valid with every column hidden.
    const int width = std::max(shown, 1);

    put(3, 1, {title, false, true, 20, Qt::AlignCenter, {}});
    m_merges.append({3, 1, 4, width});

    QList<PanelCell> flat;
    // Number and date come first, as two caption and value pairs, only when both are known.
    if (!number.isEmpty() && !date.isEmpty()) {
        flat << PanelCell{0, 0, u"单号"_s, true} << PanelCell{0, 0, number, false};
        flat << PanelCell{0, 0, u"日期"_s, true} << PanelCell{0, 0, date, false};
    }
    // Panel rows are run together, so the four places of a sheet row do not follow the panel's own
    // rows.
    for (const QList<PanelCell> &row : panel)
        flat += row;
    int row = 4;
    for (int i = 0; i < flat.size(); ++i) {
        // Four cells per sheet row at columns 2 to 5: the sixth cell (i 5) is place 1 in row 6,
        // column 3.
        const int place = i % 4;
        if (place == 0)
            ++row;
        const PanelCell &cell = flat.at(i);
        Cell written{cell.caption ? QVariant(withoutColon(cell.text) + u':') : QVariant(cell.text),
                     cell.caption,
                     false,
                     0,
                     cell.caption ? Qt::AlignRight : Qt::AlignLeft,
                     {}};
        // The fourth place takes the remaining width, merged over columns 5 to 8, and is
        // left-aligned whether caption or not.
        if (place == 3) {
            written.alignment = Qt::AlignLeft;
            m_merges.append({row, 5, row, 8});
        }
        put(row, 2 + place, written);
    }

    // The first title row; with no header cells it is row 5.
    const int titles = row + 1;
    QList<QStringList> levels;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        // Titles are taken in the order shown on screen, hidden sections skipped, matching the
        // columns writeLines uses.
        if (!header->isSectionHidden(logical))
            levels << grid.model()->headerData(logical, Qt::Horizontal).toString().split(u'|');
    }
    writeTitles(levels, row);
    // Set before writeLines moves row, so it names the first line's row.
    m_firstLine = row + 1;
    writeLines(grid, row);
    // Borders cover titles, lines and totals, from column 1 to the shown count.
    m_bordered = {titles, 1, row, width};
}

void BillSheet::writeTitles(const QList<QStringList> &levels, int &row)
{
    // as many title rows as the first title with several levels has ("工资|基本")
    int depth = 1;
    // Only the first title with several levels sets the depth.
    for (const QStringList &title : levels) {
        if (title.size() > 1) {
            depth = int(title.size());
            break;
        }
    }
    const Cell plain{QVariant(), false, false, 0, Qt::AlignCenter, {}};
    for (int level = 0; level < depth; ++level) {
        for (int column = 1; column <= levels.size(); ++column) {
            const QStringList &title = levels.at(column - 1);
            if (level >= title.size())
                continue;
            // a group shared with the column before was written there
            const auto group = [&](int other) {
                // Neighbouring columns form one group at this level when both go deeper than it
                // and their titles agree up to it, so a title's last level is never grouped:
                // "工资|基本" and "工资|奖金" share "工资" at level 0, but not "基本" and "奖金" at level 1.
                return other >= 1 && other <= levels.size() && level < title.size() - 1
                    && levels.at(other - 1).size() > level + 1
                    && levels.at(other - 1).mid(0, level + 1) == title.mid(0, level + 1);
            };
            // Only the first column of a group writes its text; the others are covered by its
            // merge.
            if (group(column - 1))
                continue;
            int last = column;
            while (group(last + 1))
                ++last;
            Cell cell = plain;
            cell.value = title.at(level);
            put(row + 1 + level, column, cell);
            // a column with fewer levels reaches down over the remaining title rows
            const int bottom = level == title.size() - 1 ? row + depth : row + 1 + level;
            if (last > column || bottom > row + 1 + level)
                m_merges.append({row + 1 + level, column, bottom, last});
        }
    }
    row += depth;
}

void BillSheet::writeLines(const DatasetGrid &grid, int &row)
{
    const DatasetTableModel *model = grid.datasetModel();
    const ClientDataset *lines = model ? model->dataset() : nullptr;
    // With no active dataset no lines and no totals are written, and row stays at the last title
    // row.
    if (!lines || !lines->isActive())
        return;
    const QHeaderView *header = grid.horizontalHeader();
    QList<int> columns;
    for (int visual = 0; visual < header->count(); ++visual) {
        // Same visual order and hidden test as the titles, so each line cell falls under its
        // title.
        if (const int logical = header->logicalIndex(visual); !header->isSectionHidden(logical))
            columns << logical;
    }
    for (int line = 0; line < lines->recordCount(); ++line) {
        ++row;
        for (int c = 0; c < columns.size(); ++c) {
            Field *field = model->fieldAt(columns.at(c));
            if (!field)
                continue;
            const QVariant value = lines->valueAt(line, field->index());
            Cell cell;
            if (field->isNumeric()) {
                // Null and zero numbers leave the cell empty, as do texts that are empty or "0".
                if (value.isNull() || value.toDouble() == 0)
                    continue;
                cell.value =
                    isPriceOrAmount(field->name()) ? std::round(value.toDouble() * 100) / 100 : value.toDouble();
                cell.alignment = Qt::AlignRight;
                if (isPriceOrAmount(field->name()) || field->name().compare(u"DJ"_s, Qt::CaseInsensitive) == 0)
                    cell.numberFormat = u"0.00"_s;
            } else {
                const QString text = lines->displayTextAt(line, field->index());
                if (text.isEmpty() || text == u"0"_s)
                    continue;
                cell.value = text;
            }
            put(row, c + 1, cell);
        }
    }
    // A grid without footer fields gets no totals row.
    if (grid.footerFields().isEmpty())
        return;
    ++row;
    int firstSum = 0;
    for (int c = 0; c < columns.size(); ++c) {
        Field *field = model->fieldAt(columns.at(c));
        // Column 1 holds 合计 and is never summed.
        if (c == 0 || !field || !grid.footerFields().contains(field->name(), Qt::CaseInsensitive))
            continue;
        // The first shown footer column, counted from 1, is kept even when its sum is 0 and its
        // cell stays empty.
        firstSum = firstSum ? firstSum : c + 1;
        const double sum = lines->sum(field->name());
        if (sum != 0)
            put(row, c + 1, {sum, false, false, 0, Qt::AlignRight, u"#,##0.00"_s});
    }
    put(row, 1, {u"合计"_s, false, false, 0, Qt::AlignCenter, {}});
    // 合计 spans from column 1 up to the column before the first sum: first sum in column 5 →
    // columns 1 to 4. With the first sum in column 2, or no sum column, it stays one cell.
    if (firstSum > 2)
        m_merges.append({row, 1, row, firstSum - 1});
}
