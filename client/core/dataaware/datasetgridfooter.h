#pragma once
// The footer row of a DatasetGrid: one cell under each column, aligned with the header's sections (resized,
// moved, scrolled), showing a caption or the sum of the column's field in the field's display format.
#include <QColor>
#include <QRect>
#include <QString>
#include <QWidget>

class DatasetGrid;
class Field;

class DatasetGridFooter : public QWidget {
    Q_OBJECT
public:
    explicit DatasetGridFooter(DatasetGrid *grid);

    // The text under a column: the sum when its field is summed, the caption in the first column, else empty.
    QString text(int column) const;
    // Where the cell under a column is drawn, in this widget's coordinates: under the header's section.
    QRect cellRect(int column) const;
    // The sum in the field's display format (without its text handler, which names single values).
    static QString formatSum(double sum, const Field &field);

    QColor background() const { return m_background; }
    void setBackground(const QColor &color);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DatasetGrid *m_grid;
    QColor m_background{231, 239, 239};
};
