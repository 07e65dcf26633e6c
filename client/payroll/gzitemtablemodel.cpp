/*
 * Shows the salary item catalogue through CaptionedTableModel on four fields and adds the editor's
 * looks: a grey read-only code column, a formula cell on red with its error as tooltip when the
 * row's error text is not empty, and a colour cell painted in the colour it names with readable
 * text. Errors arrive by row through setFormulaErrors and are only read back in data.
 */
#include "gzitemtablemodel.h"

#include "clientdataset.h"

#include <QBrush>

using namespace Qt::StringLiterals;

namespace {
const QStringList fields = {u"F_Name"_s, u"F_function"_s, u"F_Gs"_s, u"F_Color"_s};
// Follows the order of fields: Code is F_Name, Name is F_function, Formula is F_Gs, Colour is
// F_Color.
enum Column { Code, Name, Formula, Colour };
} // namespace

GzItemTableModel::GzItemTableModel(ClientDataset *dataset, QObject *parent) : CaptionedTableModel(dataset, parent)
{
    setColumnFields(fields);
}

void GzItemTableModel::setFormulaErrors(const QStringList &errors)
{
    if (errors == m_errors)
        return;
    m_errors = errors;
}

const QStringList &GzItemTableModel::colourNames()
{
    static const QStringList names = {u"Black"_s, u"Maroon"_s,  u"Green"_s,  u"Olive"_s, u"Navy"_s, u"Purple"_s,
                                      u"Teal"_s,  u"Gray"_s,    u"Silver"_s, u"Red"_s,   u"Lime"_s, u"Yellow"_s,
                                      u"Blue"_s,  u"Fuchsia"_s, u"Aqua"_s,   u"White"_s};
    return names;
}

QColor GzItemTableModel::paintedColour(const QString &name)
{
    // Index by index the colours of colourNames, so a name's position picks its colour.
    static const QList<QColor> colours = {
        QColor(0, 0, 0),       QColor(128, 0, 0),   QColor(0, 128, 0),   QColor(128, 128, 0),
        QColor(0, 0, 128),     QColor(128, 0, 128), QColor(0, 128, 128), QColor(128, 128, 128),
        QColor(192, 192, 192), QColor(255, 0, 0),   QColor(0, 255, 0),   QColor(255, 255, 0),
        QColor(0, 0, 255),     QColor(255, 0, 255), QColor(0, 255, 255), QColor(255, 255, 255)};
    const QString trimmed = name.trimmed();
    const int at = int(colourNames().indexOf(trimmed));
    // The match is exact after trimming: "Navy", index 4, gives (0,0,128), while "navy" or
    // "clNavy" finds nothing, and "Black" at index 0 is refused like an unknown name.
    if (trimmed.isEmpty() || at <= 0)
        return {};
    return colours.at(at);
}

QVariant GzItemTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::BackgroundRole) {
        if (index.column() == Code)
            return QColor(Qt::lightGray);
        // value() gives an empty string for a row past the list's end, so such a row shows no
        // error.
        if (index.column() == Formula && !m_errors.value(index.row()).isEmpty())
            return errorColour();
        if (index.column() == Colour) {
            const QColor c = paintedColour(CaptionedTableModel::data(index, Qt::DisplayRole).toString());
            if (c.isValid())
                return c;
        }
    }
    if (role == Qt::ForegroundRole && index.column() == Colour) {
        // the name stays readable on its own colour
        const QColor c = paintedColour(CaptionedTableModel::data(index, Qt::DisplayRole).toString());
        if (c.isValid())
            return QBrush(0.299 * c.red() + 0.587 * c.green() + 0.114 * c.blue() < 140 ? Qt::white : Qt::black);
    }
    if (role == Qt::ToolTipRole && index.column() == Formula) {
        const QString error = m_errors.value(index.row());
        if (!error.isEmpty())
            return error;
    }
    return CaptionedTableModel::data(index, role);
}

Qt::ItemFlags GzItemTableModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = CaptionedTableModel::flags(index);
    // the code names the salary table's column; the colour is chosen from the drop-down
    if (index.column() == Code || index.column() == Colour)
        f &= ~Qt::ItemIsEditable;
    return f;
}
