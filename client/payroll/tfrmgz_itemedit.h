#pragma once
// 工资项目: the salary item catalogue edited in a grid (names, formulas, colours), every row sent in one apply.
// The formulas are checked together while the clerk types: a refused formula is red with its reason as tooltip,
// the label under the grid reads the current row's error or its formula in item names, and 确定 refuses while an
// item in use has an error or two items share a name.
#include "formulacatalogue.h"
#include "tfrmcomedit.h"

class DatasetGrid;
class GzItemTableModel;
class QComboBox;
class QLabel;
class QLineEdit;

class TfrmGz_ItemEdit : public TfrmComEdit {
    Q_OBJECT
public:
    explicit TfrmGz_ItemEdit(const QString &mode = QString(), QWidget *parent = nullptr);

    DatasetGrid *grid() const { return m_grid; }
    GzItemTableModel *model() const { return m_model; }
    // The catalogue as checked last (with the text being typed in its row).
    const FormulaCatalogue &checked() const { return m_checked; }

protected:
    void FormShow() override;
    void btnOk_NewClick() override;
    void sDataChange(ClientDataset &dataset, Field *field) override;
    void dsAfterScroll(ClientDataset &dataset) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupGrid();
    // typedRow/typedText: a formula cell being typed, not yet written
    void check(int typedRow = -1, const QString &typedText = QString());
    void showCurrentRow();
    void placeColourBox(const QModelIndex &index);
    void chooseColour(int entry);
    void focusCell(int row, int column);
    void followEditor(QLineEdit *editor);

    ClientDataset *m_items = nullptr;
    DatasetGrid *m_grid = nullptr;
    GzItemTableModel *m_model = nullptr;
    QLabel *m_check = nullptr;
    QComboBox *m_colour = nullptr;
    FormulaCatalogue m_checked{{}};
};
