#pragma once
// The report window ("报表模板") every report derives from: a period, one query of the module's own run through
// the window's own dataset on pQryPub with every row fetched, and a grid with a filter row under its titles, a
// sort over several columns, number formats, sums, a saved column layout, printing and export. A module sets its
// SQL (and columns) and runs OpenDataSet; its rules go into the protected hooks.
#include "gridprintout.h"
#include "reportsort.h"
#include "tfrmlumobase.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantHash>

#include <functional>

class ButtonEdit;
class ClientDataset;
class DatasetGrid;
class QComboBox;
class QDateEdit;
class QHBoxLayout;
class QLabel;
class QMenu;
class QSplitter;
class QToolBar;
class QToolButton;
class RemoteConnection;
class ReportFilterRow;
class ReportTableModel;

class TFrmRptModal : public TFrmLumoBase {
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString caption = {}; // empty: the field's label
        int width = 0;        // 0: as the grid sizes it
        QString format = {};  // a display format of the module's own, kept over the formats by name
        bool sum = false;     // a sum under the column
        bool hidden = false;
    };
    // Opens a bill of a drill-down by its ID.
    using DocumentOpener = std::function<void(qint64 id, QWidget *parent)>;
    // Takes a double-clicked row before the openers by type: the window's caption and the row's values by column
    // name; true when it dealt with the row.
    using RowOpener = std::function<bool(const QString &caption, const QVariantHash &row, QWidget *parent)>;

    explicit TFrmRptModal(QWidget *parent = nullptr);
    ~TFrmRptModal() override;

    ClientDataset *dataset() const { return cdsQry; }
    // The data module's connection unless set.
    void setConnection(RemoteConnection *connection);
    DatasetGrid *grid() const { return m_grid; }
    ReportFilterRow *filterRow() const { return m_filterRow; }

    const QString &reportSql() const { return m_sql; }
    void setReportSql(const QString &sql) { m_sql = sql; }
    // The shown columns in this order; none: every field the query returns.
    void setColumns(const QList<Column> &columns) { m_columns = columns; }
    // Runs the report SQL under the waiting notice, fetches every row and lays the grid out; false (the failure
    // told to the clerk) when the query failed.
    bool OpenDataSet();
    // The number formats and sums by field name (below the module's own).
    void iniColCaption();

    QDate dateFrom() const;
    QDate dateTo() const;
    QDateEdit *fromPicker() const { return m_from; }
    QDateEdit *toPicker() const { return m_to; }

    // 打印: the preview, or a PDF file when one is set (the print test's seam).
    void setPrintFile(const QString &fileName) { m_printFile = fileName; }
    void print();
    // 导出Excel: the grid as a workbook or a text format, the caption proposed as its name.
    void exportGrid();
    // 保存表格当前列宽 and its reading, the section being the window's object name.
    bool saveLayout();
    void loadLayout();

    // Drill-down from a report whose caption holds "明细": the opener of the row's LX.
    static void setDocumentOpener(const QString &type, DocumentOpener opener);
    static void removeDocumentOpener(const QString &type);
    // One for every report window; an empty one removes it.
    static void setRowOpener(RowOpener opener);
    // The current row's values by column name; empty without a row.
    QVariantHash currentRowValues() const;
    static QString cannotOpenText() { return QStringLiteral("不能打开此单据。"); }
    void openDocumentOfCurrentRow();

protected:
    // 统计; by default a run of the SQL as set.
    virtual void runReport();
    // The period printed under the caption.
    virtual QString printedPeriod() const;
    // After every successful run, once the grid shows the new columns.
    virtual void afterOpen() {}
    // A picker button of the window's button edits; by default the shared picker object answers it.
    virtual void buttonEditClicked(ButtonEdit &edit);
    // How 打印 frames the grid: the caption in 14 pt, the period, the sums row, the signature line.
    virtual GridPrintout::Frame printFrame() const;

    void showEvent(QShowEvent *event) override;

    // The top panel's row; a module adds its own fields to it.
    QHBoxLayout *topPanelLayout() const { return m_topLayout; }
    QWidget *topPanel() const { return m_topPanel; }
    // Shows the period controls (both pickers, 至, 时段) or only the second picker under its own label.
    void showOnlyToPicker(const QString &label);
    // A widget to the grid's left (a tree of entries).
    void setSideWidget(QWidget *widget);
    QToolButton *toolButton(const QString &name) const;
    // A button of the module's own, before 退出.
    QToolButton *addToolButton(const QString &name, const QString &text);
    // The grid with its filter row, for a module that shows it on a page of its own; addToBody puts what holds it
    // back into the window.
    QWidget *gridArea() const { return m_gridArea; }
    void addToBody(QWidget *widget);
    ReportTableModel *tableModel() const { return m_model; }
    void setToolButtonVisible(const QString &name, bool visible);
    QMenu *operationMenu() const { return m_operations; }

    ClientDataset *cdsQry;

private:
    void setupUi();
    void applyColumns();
    void prepareControls();
    void fillCombo(QComboBox &combo);
    void choosePeriod(const QString &name);
    void onTitleClicked(const QString &field);

    QString m_sql;
    QList<Column> m_columns;
    QString m_printFile;
    bool m_prepared = false;

    QToolBar *m_toolBar = nullptr;
    QMenu *m_operations = nullptr;
    QWidget *m_topPanel = nullptr;
    QHBoxLayout *m_topLayout = nullptr;
    QLabel *m_dateLabel = nullptr;
    QDateEdit *m_from = nullptr;
    QLabel *m_toLabel = nullptr;
    QDateEdit *m_to = nullptr;
    QLabel *m_periodLabel = nullptr;
    QComboBox *m_period = nullptr;
    QSplitter *m_body = nullptr;
    QWidget *m_gridArea = nullptr;
    DatasetGrid *m_grid = nullptr;
    ReportTableModel *m_model = nullptr;
    ReportFilterRow *m_filterRow = nullptr;
    ReportSort m_sort;
};
