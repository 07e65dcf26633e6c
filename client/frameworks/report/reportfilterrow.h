#pragma once
// The filter row under the report grid's titles (the grid's title band): a box per column, placed under its title
// and following it as columns are resized, moved or scrolled. Typing filters the rows at once: a row stays when,
// in every column with text typed, its shown text contains that text (case ignored).
#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

class DatasetGrid;
class QLineEdit;

class ReportFilterRow : public QWidget {
    Q_OBJECT
public:
    // Becomes the grid's title band.
    explicit ReportFilterRow(DatasetGrid *grid);

    // The box under the field's column ("edtFilter_" + field); null when the grid shows no such column.
    QLineEdit *box(const QString &field) const;
    // Field → typed text, for the columns with text.
    QHash<QString, QString> conditions() const;
    // Empties every box and drops the filter.
    void clear();
    // After the grid's columns changed (a new query): a box per column, empty.
    void rebuild();
    QSize sizeHint() const override;

private:
    void place();
    void apply();

    DatasetGrid *m_grid;
    QList<QLineEdit *> m_boxes; // by model column
    QStringList m_fields;
};
