#pragma once
// The bill window: one header row (number DJBH, date RQ, audit level uFlag) and its lines in the grid DBGrid1.
// It owns the life of a bill: new (with fifteen blank lines), edit, save, cancel, delete, lines added and
// deleted, audit level by level and back, moving between bills, copying a bill and a local copy of its lines.
// Every operation that stores something goes to the server as one batch, refused whole when another clerk changed
// the bill's audit level since it was loaded. A module sets the tables, datasets and rules, places its header
// editors on headerPanel() and overrides the hooks its own rules need.
#include "billcommands.h"
#include "billframe.h"
#include "billheader.h"
#include "billlines.h"
#include "billlocalcopy.h"
#include "billoutput.h"
#include "billrights.h"
#include "billstorage.h"
#include "billwatch.h"
#include "clientdataset.h"
#include "programfolder.h"
#include "tablecolumnlayout.h"
#include "tfrmlumobase.h"
#include "tfrmtablecolumnsedit.h"

#include <QHash>
#include <QLabel>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QToolBar>

#include <memory>

class DatasetGrid;
class QWidget;

class TfrmComDj : public TFrmLumoBase {
    Q_OBJECT
public:
    // Open modes: A or I start with a new bill, M edits, V only shows.
    enum class OpenMode { Add, Insert, Modify, View };

    explicit TfrmComDj(QWidget *parent = nullptr);
    ~TfrmComDj() override;

    // ---- configuration by the module, before the window is shown ----
    // The header table: its rows are stored through the header dataset, and it is the bill-number key.
    void setHeaderTable(const QString &table);
    QString headerTable() const { return m_headerTable; }
    // strMxDetailTables: the table of the lines.
    void setDetailTable(const QString &table)
    {
        strMxDetailTables = table;
        m_storage->setTables(m_headerTable, table);
    }
    // FObjectName: the key of the rights and of the column layout.
    void setFunctionObject(const QString &name) { FObjectName = name; }
    // The header dataset, behind the record navigation; the window does not own it.
    void setHeaderDataset(ClientDataset *dataset);
    ClientDataset *headerDataset() const { return m_header; }
    // The lines, shown in DBGrid1; the window does not own it.
    void setDetailDataset(ClientDataset *dataset);
    ClientDataset *detailDataset() const { return m_lines; }
    // The lines' query for one bill; %1 stands for the header's ID. Default "select * from <lines> where ZBID =
    // %1 order by <line number>".
    void setDetailQuery(const QString &sql) { m_lineWork->setQuery(sql); }
    // Grid columns: field names in order (all fields of the lines when none).
    void setDetailColumns(const QStringList &fields);
    // "ID,ZBID; RQ,RQ": header values copied into every line before it is sent.
    void setLinks(const QString &pairs) { m_lineWork->setLinks(pairs); }
    // Field names separated by ";".
    void setHeaderRequired(const QString &fields) { m_bill.setRequired(BillHeader::upperNames(fields)); }
    // Lines kept at save must have these; default: the field of the grid's first column.
    void setDetailRequired(const QString &fields) { m_lineWork->setRequired(BillHeader::upperNames(fields)); }
    void setLineNumberField(const QString &field) { m_lineWork->setLineField(field); }
    void setBillPrefix(const QString &prefix)
    {
        m_prefixSet = true;
        m_storage->setPrefix(prefix);
    }
    void setOpenMode(OpenMode mode) { m_mode = mode; }
    OpenMode openMode() const { return m_mode; }
    // A bill opened from elsewhere: no moving to other bills.
    void setSingleBill(bool single) { m_single = single; }
    // For a table of its own kind (a salary table): no header panel, no framework toolbar, no context menu, and
    // lines neither renumbered nor totalled at save.
    void setHeaderPanelShown(bool shown) { m_headerPanel->setVisible(shown); }
    void setToolBarShown(bool shown) { m_commands->toolBar()->setVisible(shown); }
    void setContextMenuShown(bool shown) { m_frame->setContextMenuShown(shown); }
    void setRenumbering(bool on) { m_renumber = on; }
    // Lines saved as their own changes, never dropped as blank: rows filtered out of the grid stay stored.
    void setSavingChangesOnly(bool on)
    {
        m_storage->setChangesOnly(on);
        m_lineWork->setKeepBlank(on);
    }
    // The module's toolbar above the framework's, and a panel left of the grid.
    void addModuleToolBar(QWidget *toolBar) { m_frame->addToolBar(toolBar); }
    void setSidePanel(QWidget *panel) { m_frame->setSidePanel(panel); }
    // 草稿/已审核 beside the title; a bill kind without audit hides it.
    void setStatusShown(bool shown) { m_status->setVisible(shown); }
    // The file of the local copy: the window's object name + ".cds" in the program folder.
    QString localCopyFile() const { return ProgramPath(objectName() + QStringLiteral(".cds")); }

    // ---- parts ----
    QWidget *headerPanel() const { return m_headerPanel; }
    DatasetGrid *grid() const { return m_grid; }
    const BillCommands &commands() const { return *m_commands; }
    QString statusText() const { return m_status->text(); }
    bool canSave() const { return m_canSave; }
    const BillRights &rights() const { return m_rights; }
    // The window's own column layout as applied when it was shown (empty: as designed).
    const QList<TableColumnLayout::Column> &columnLayout() const { return m_output->layout(); }

    // ---- commands ----
    void newBill();
    // True when the bill was stored (or there was nothing to store).
    bool save();
    void cancelChanges();
    void deleteBill();
    void addLine();
    void deleteLine();
    void audit();
    void unaudit();
    void modify();
    void priorBill() { moveBy(-1); }
    void nextBill() { moveBy(1); }
    void firstBill() { moveToBill(0); }
    void lastBill() { moveToBill(-1); }
    void copyBill();
    void saveLocal() { BillLocalCopy::writeTold(*m_lines, localCopyFile()); }
    void loadLocal() { loadLines(localCopyFile()); }
    void importCds();
    void calendar();
    void calculator();
    // 格式: the column layout editor of this window.
    void editColumnLayout() { TfrmTableColumnsEdit::EditColumnLayout(FObjectName, *m_grid, this); }
    // 导出Excel: the bill as a workbook, under a name the clerk chooses.
    void exportExcel();
    // 打印: the bill's sheet in a print preview (or into the print file).
    void print();
    // The file the next print goes to as PDF instead of the preview (tests, batch printing); empty: preview.
    void setPrintFile(const QString &fileName) { m_output->setPrintFile(fileName); }

    QString strMxDetailTables;
    QString FObjectName;

public Q_SLOTS:
    // Escape and a modal window's cancel ask as closing does.
    void reject() override;

protected:
    // Loads the lines of the current bill; false (after "打开明细表错误：…") when they cannot be opened.
    virtual bool IniRecord();
    // Asked before the window closes or moves to another bill with changes pending: Yes saves, No discards,
    // Cancel stops; true when the caller may go on.
    virtual bool SaveQuery();
    virtual void SetButton();
    virtual void SetCanSave(bool canSave);
    virtual void SetAuditButton();
    virtual void SetModify();
    // Sums the lines' amounts into the header at save.
    virtual void TotalField();
    // The lines about to be sent, as they will be stored (the linked header values are in them already).
    virtual void MxBeforeApplyUpdates(ClientDataset &outgoing) { Q_UNUSED(outgoing) }
    // A line's field changed.
    virtual void sMxDataChange_Extend(Field *field) { Q_UNUSED(field) }
    virtual void SetReprotBuildParam() {}
    // A new header once the framework set its number, date and maker.
    virtual void initNewBill(ClientDataset &header) { Q_UNUSED(header) }
    // A new blank line once the framework set its defaults.
    virtual void initNewLine(ClientDataset &lines) { Q_UNUSED(lines) }

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupUi();
    bool prepareShow();
    void attachHandlers();
    void connectCommands();
    void updateCommands()
    {
        SetButton();
        SetAuditButton();
    }
    BillCommands::Situation situation() const;
    void appendBlankLine();
    // Tells the clerk why the bill was not stored; headerText for a refused header.
    void tell(const BillStorage::Result &result, const QString &headerText);
    void reloadAfterConflict();
    // Stores the new level, guarded by the level as loaded.
    void changeAuditLevel(int level);
    void loadLines(const QString &fileName);
    // The output takes the bill's title and header values; false without lines.
    bool prepareOutput();
    // -1: the last bill
    void moveToBill(int row);
    void moveBy(int distance);
    // Sends a change of the stored header (audit, unaudit, delete) guarded by its stored audit level.
    bool changeStoredHeader(qint64 id, int storedFlag, const QString &failureText,
                            const QString &linesStatement = QString());
    bool isView() const { return m_mode == OpenMode::View; }
    void leaveAddMode()
    {
        if (m_mode == OpenMode::Add || m_mode == OpenMode::Insert)
            m_mode = OpenMode::Modify;
    }
    // Nothing pending any more; SetCanSave reaches the module even when nothing was.
    void settle()
    {
        m_canSave = true;
        SetCanSave(false);
    }

    QPointer<ClientDataset> m_header;
    QPointer<ClientDataset> m_lines;
    std::unique_ptr<BillCommands> m_commands;
    std::unique_ptr<BillFrame> m_frame;
    BillRights m_rights;
    BillHeader m_bill;
    DatasetGrid *m_grid = nullptr;
    std::unique_ptr<BillLines> m_lineWork;
    std::unique_ptr<BillStorage> m_storage;
    std::unique_ptr<BillOutput> m_output;
    QWidget *m_headerPanel = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_status = nullptr;
    QString m_headerTable;
    bool m_prefixSet = false;
    QStringList m_columns;
    OpenMode m_mode = OpenMode::Modify;
    bool m_single = false;
    bool m_renumber = true;
    bool m_canSave = false;
    bool m_shown = false;
    BillWatch m_watch;
};
