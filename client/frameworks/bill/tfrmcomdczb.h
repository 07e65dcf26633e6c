#pragma once
// A list of bills that opens them: 查看(&V) shows the current bill in a bill window in view mode, 打开(&M) for
// editing (Enter opens when 打开 is enabled, else views); the list and its lines are read again afterwards.
// Deleting a bill from the list removes its lines and header in one batch, refused for an audited bill.
#include "tfrmcomdcrq.h"

class TfrmComDj;

class TfrmComDczb : public TfrmComDcrq {
    Q_OBJECT
public:
    explicit TfrmComDczb(QWidget *parent = nullptr);

    void setHeaderTable(const QString &table) { m_headerTable = table; }
    void setDetailTable(const QString &table) { m_detailTable = table; }
    // Shows the current bill in this mode (View or Modify), modal; nothing without a bill.
    void openBill(int mode);

protected:
    // The module's bill window for the current bill (its datasets set to that bill); the framework sets the open
    // mode, shows it and frees it. Null: nothing to open.
    virtual TfrmComDj *createBill() { return nullptr; }
    void aModifyExecute() override;
    void aDelExecute() override;
    void DBGrid1DblClick() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

    QAction *aView;

private:
    QString m_headerTable;
    QString m_detailTable;
};
