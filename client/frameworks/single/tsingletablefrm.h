#pragma once
// 单表模板: the single-table window with its grid (DBGridEh1), the table's query and an optional date filter on
// PanelTop (日期: from 至 to, F2 toggles it), printing, export, find and filter.
#include "treelistgrid.h"
#include "tsinglemodelfrm.h"

#include <QDate>
#include <QList>
#include <QString>

#include <memory>

class DatasetGrid;
class QCheckBox;
class QDateEdit;
class QWidget;

class TSingleTableFrm : public TSingleModelFrm {
    Q_OBJECT
public:
    using Column = TreeListGrid::Column;

    explicit TSingleTableFrm(QWidget *parent = nullptr);
    ~TSingleTableFrm() override;

    void setColumns(const QList<Column> &columns);
    DatasetGrid *grid() const { return m_list->grid(); }
    // The query the dataset is opened with: the custom query or every row of the table, with the date filter when
    // it is on and a date field is set (the whole last day counted).
    QString composedSql() const;
    void setDateRange(const QDate &from, const QDate &to);
    void setDateFilterOn(bool on);
    // The file the next print goes to as PDF instead of the preview; empty: preview.
    void setPrintFile(const QString &fileName) { m_list->setPrintFile(fileName); }

    QString FCustomSQL;
    QString FDateField;

protected:
    bool prepareShow() override;
    void OpenDataSet() override;
    void search() override;
    void filter() override;
    void print() override;
    void exportExcel() override;
    // The grid takes typing only while a record is being edited.
    void editingChanged(bool editing) override;
    // Closing a date editor's calendar or Enter in it reloads.
    virtual void dtpRqaCloseUp();
    QWidget *panelTop() const { return m_panelTop; }

private:
    void setupUi();

    std::unique_ptr<TreeListGrid> m_list;
    QWidget *m_panelTop = nullptr;
    QCheckBox *m_dateFilter = nullptr;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
};
