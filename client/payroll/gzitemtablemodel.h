#pragma once
// The salary item catalogue as the item editor shows it: 编码 read-only on grey, a formula the check refused on
// red with its error as tooltip, and each colour cell painted in its colour.
#include "captionedtablemodel.h"

#include <QColor>
#include <QStringList>

class GzItemTableModel : public CaptionedTableModel {
    Q_OBJECT
public:
    explicit GzItemTableModel(ClientDataset *dataset, QObject *parent = nullptr);

    // Errors by dataset row (empty: sound). No dataChanged: it would put the stored text back into the cell editor
    // the clerk is typing in; the view repaints instead.
    void setFormulaErrors(const QStringList &errors);
    QString formulaError(int row) const { return m_errors.value(row); }

    // Colour names as stored (no "cl"), in the drop-down's order.
    static const QStringList &colourNames();
    // Invalid for an empty, unknown or "Black" name: the cell keeps the default look.
    static QColor paintedColour(const QString &name);
    static QColor errorColour() { return QColor(255, 160, 160); }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QStringList m_errors;
};
