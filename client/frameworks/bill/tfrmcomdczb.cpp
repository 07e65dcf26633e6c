/*
 * Adds opening and deleting of bills to the dated bill list. A View action goes at the head of the
 * toolbar and popup menu, and double-click or Enter opens the current bill for editing or viewing.
 * openBill asks the subclass for a window through createBill, runs it modal, deletes it and reads
 * the list again. Deleting sends the lines and header deletes as one guarded batch.
 */
#include "tfrmcomdczb.h"

#include "billbatch.h"
#include "commontexts.h"
#include "datasetgrid.h"
#include "sqltext.h"
#include "styleicons.h"
#include "tfrmcomdj.h"
#include "uiservice.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QStyle>
#include <QToolBar>

using namespace Qt::StringLiterals;

TfrmComDczb::TfrmComDczb(QWidget *parent)
    : TfrmComDcrq(parent)
{
    aView = new QAction(u"查看(&V)"_s, this);
    aView->setObjectName(u"aView"_s);
    aView->setShortcut(QKeySequence(u"Ctrl+V"_s));
    aView->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    aView->setIcon(StyleIcons::standard(this, QStyle::SP_FileDialogContentsView));
    addAction(aView);
    // value(0) gives null on an empty list, and inserting before null appends, so the action lands
    // first or alone.
    ToolBar1->insertAction(ToolBar1->actions().value(0), aView);
    PopupMenu1->insertAction(PopupMenu1->actions().value(0), aView);
    connect(aView, &QAction::triggered, this, [this] { openBill(int(TfrmComDj::OpenMode::View)); });
}

void TfrmComDczb::showEvent(QShowEvent *event)
{
    TfrmComDcrq::showEvent(event);
    // ahead of the base form's Enter-as-Tab, which it installs on the first show
    DBGrid1->removeEventFilter(this);
    DBGrid1->installEventFilter(this);
}

void TfrmComDczb::openBill(int mode)
{
    if (!FDataSet || !FDataSet->isActive() || FDataSet->isEmpty())
        return;
    TfrmComDj *bill = createBill();
    if (!bill)
        return;
    bill->setOpenMode(TfrmComDj::OpenMode(mode));
    bill->setSingleBill(true);
    // The window is deleted right after exec returns, so delete-on-close stays off to keep one
    // owner.
    bill->setAttribute(Qt::WA_DeleteOnClose, false);
    bill->exec();
    delete bill;
    // The list is read again once the window closes, so changes made in it show.
    OpenDataSet();
    SetButton();
}

void TfrmComDczb::aModifyExecute()
{
    if (aModify->isEnabled())
        openBill(int(TfrmComDj::OpenMode::Modify));
}

void TfrmComDczb::DBGrid1DblClick()
{
    // Select mode keeps the base double-click; otherwise the bill opens for editing when aModify
    // is enabled, else for viewing.
    if (FSelectMode)
        TfrmComDcrq::DBGrid1DblClick();
    else if (aModify->isEnabled())
        aModifyExecute();
    else
        openBill(int(TfrmComDj::OpenMode::View));
}

bool TfrmComDczb::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the grid acts as a double-click and is consumed; in select mode it goes on to the
    // base filter.
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress && !FSelectMode) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            DBGrid1DblClick();
            return true;
        }
    }
    return TfrmComDcrq::eventFilter(watched, event);
}

void TfrmComDczb::aDelExecute()
{
    UiService &ui = UiService::current();
    if (!FDataSet || !FDataSet->isActive() || FDataSet->isEmpty()) {
        ui.message({CommonTexts::chooseOneRow(), CommonTexts::deleteTitle(), QMessageBox::Critical});
        return;
    }
    // A missing uFlag field counts as level 0; any level above 0 refuses the delete.
    const int level = FDataSet->findField(u"uFlag"_s) ? FDataSet->value(u"uFlag"_s).toInt() : 0;
    if (level > 0) {
        ui.warning(u"本单据已经审核,不能删除。请反审后再删除单据"_s);
        return;
    }
    if (m_headerTable.isEmpty()) {
        ui.warning(u"没有设置主表表名，不能删除！"_s);
        return;
    }
    if (m_detailTable.isEmpty()) {
        ui.warning(u"没有设置明细表表名，不能删除！"_s);
        return;
    }
    if (!ui.confirmDestructive(u"确实要删除吗？"_s, u"确认"_s))
        return;
    const QString id = SqlText::literal(FDataSet->value(u"ID"_s));
    BillBatch batch(*FDataSet->connection(), m_headerTable);
    // The guard carries the bill's ID and level with the batch; the lines are deleted before the
    // header.
    batch.guard(FDataSet->value(u"ID"_s).toLongLong(), level)
        .statement(u"delete from "_s + m_detailTable + u" where ZBID = "_s + id)
        .statement(u"delete from "_s + m_headerTable + u" where ID = "_s + id, 1);
    if (const std::optional<BillBatch::Failure> failure = batch.send()) {
        // A guard failure gets the changed-by-another-user message; any other failure shows the
        // batch's own message.
        ui.error(failure->part == BillBatch::Part::Guard ? u"单据已被其他用户修改，请重新打开！"_s : failure->message);
    }
    // The list is read again even after a failure.
    OpenDataSet();
}
