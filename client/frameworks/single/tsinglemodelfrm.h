#pragma once
// The single-table window family (small code lists kept in a grid): a toolbar of 前条 … 返回 over one dataset and
// the browse/edit state machine. Every post is sent at once; a refused row stays in edit as typed. Closing with
// unsent changes asks first. The levels above add the grid, the query and the editors.
#include "clientdataset.h"
#include "datasethooks.h"
#include "tfrmlumobase.h"

#include <QPointer>
#include <QString>

class QAction;
class TypedRow;
class QToolBar;
class QVBoxLayout;

class TSingleModelFrm : public TFrmLumoBase {
    Q_OBJECT
public:
    explicit TSingleModelFrm(QWidget *parent = nullptr);
    ~TSingleModelFrm() override;

    // dsMast: the edited dataset, owned by the data module.
    void setMasterDataset(ClientDataset *dataset);
    ClientDataset *masterDataset() const { return m_master; }
    QAction *action(const QString &name) const;
    void setButtonVisible(const QString &buttonName, bool visible);

    // ---- the toolbar's operations ----
    void priorRecord() { moveRecord(-1); }
    void nextRecord() { moveRecord(1); }
    void insertRecord();
    void modify();
    void deleteRecord();
    // Posts the row and sends every unsent change; true when stored. A refused row is back in edit as typed.
    bool save();
    void cancelEdit();
    void returnClose();
    bool isEditing() const;

    QString FTableName;

public Q_SLOTS:
    void reject() override;

protected:
    // ---- hooks, in the family's order ----
    virtual void ZbAfterPost(ClientDataset &dataset);
    virtual void ZbAfterCancel(ClientDataset &dataset) { Q_UNUSED(dataset) }
    virtual void ZbNewRecord(ClientDataset &dataset) { Q_UNUSED(dataset) }
    // Closes and opens the dataset under the hourglass.
    virtual void OpenDataSet();
    virtual void sMxDataChange();
    // Before the row is posted (also by a move in the grid); throw DatasetAbort after telling the clerk.
    virtual void checkBeforePost(ClientDataset &dataset) { Q_UNUSED(dataset) }
    // The module's refusals before the question; false stops 删除.
    virtual bool canDelete() { return true; }
    // The editors open (新增, 编辑) or close.
    virtual void editingChanged(bool editing) { Q_UNUSED(editing) }
    virtual void afterInsert() {}
    // After the changes were stored.
    virtual void afterSave() {}
    virtual void search() {}
    virtual void filter() {}
    virtual void print() {}
    virtual void exportExcel() {}

    // Where the levels above put their widgets, below the toolbar.
    QVBoxLayout *body() const { return m_body; }
    QToolBar *toolBar() const { return m_toolBar; }
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // Before the first show: the query (TSingleTableFrm); true to go on opening.
    virtual bool prepareShow() { return true; }
    void updateStates();

private:
    void setupUi();
    void moveRecord(int distance);
    bool sendChanges(const TypedRow &typed);
    bool mayClose();
    void closeDataset();

    QPointer<ClientDataset> m_master;
    DatasetHooks m_hooks;
    QToolBar *m_toolBar = nullptr;
    QVBoxLayout *m_body = nullptr;
    bool m_shown = false;
    bool m_sending = false;
    bool m_closing = false;
    bool m_wasEditing = false;
};
