/*
 * The category list window, built on the generic list base. The caption fixes both the list's SQL
 * filter and the kind that new categories default to. PickCategory runs the window modally as a
 * picker that moves to the typed code, and the choice is copied out as it is made. Deleting checks
 * the two bill line tables first.
 */
#include "tfrmsrzclb.h"

#include "clientdataset.h"
#include "commonroutines.h"
#include "commontexts.h"
#include "sqltext.h"
#include "tdata.h"
#include "tfrmsrzclbedit.h"
#include "uiservice.h"

#include <QAction>
#include <QLineEdit>
#include <QMessageBox>

using namespace Qt::StringLiterals;

namespace {
const QString ExpenseCaption = u"选择收支类别 - 支出类"_s;
const QString PlainCaption = u"选择收支类别"_s;
} // namespace

TfrmSrzclb::TfrmSrzclb(const QString &caption, QWidget *parent)
    : TfrmComJbzl(parent), m_rows(new ClientDataset(&Data().cn(), u"pSrzclb"_s, this))
{
    setObjectName(u"frmSrzclb"_s);
    setWindowTitle(caption);
    FTableName = u"SRZCLB"_s;
    FInitialSQL = listSql(caption);
    m_rows->setReconcileHandler(Data().datasetByName(u"Srzclb"_s).reconcileHandler());
    // the editor's required and duplicate messages name the fields by these
    for (const auto &[name, label] :
         {std::pair{u"BH"_s, u"编号"_s}, {u"MC"_s, u"名称"_s}, {u"SRL"_s, u"类别"_s}, {u"BZ"_s, u"说明"_s}})
        m_rows->addField(name).setDisplayLabel(label);
    setDataset(m_rows);
    setColumns({{u"BH"_s, u"编号"_s, false, 80}, {u"MC"_s, u"名称"_s, false, 160}, {u"BZ"_s, u"说明"_s, false, 220}});
    resize(560, 420);
}

// Only the exact expense caption gives False and only the exact plain caption gives nothing; every
// other caption, the income picker's included, gives True.
QString TfrmSrzclb::kindFilter(const QString &caption)
{
    if (caption == ExpenseCaption)
        return u" SRL = False "_s;
    if (caption == PlainCaption)
        return {};
    return u" SRL = True "_s;
}

QString TfrmSrzclb::listSql(const QString &caption)
{
    const QString filter = kindFilter(caption);
    // "where 1=1" lets the filter be added with "and" or left out. For the income picker this
    // gives "… where 1=1  and  SRL = True  order by BH".
    return u" select *,iif(SRL,'收入类','支出类') as aSRL from SRZCLB  where 1=1 "_s
           + (filter.isEmpty() ? QString() : u" and "_s + filter) + u" order by BH"_s;
}

bool TfrmSrzclb::incomeByDefault() const
{
    // Follows the current window title, so new categories take the same kind as the list shows.
    return kindFilter(windowTitle()) == u" SRL = True "_s;
}

bool TfrmSrzclb::PickCategory(const QString &caption, const QString &typed, Choice &chosen, QWidget *parent)
{
    TfrmSrzclb picker(caption, parent);
    picker.m_typed = typed.trimmed();
    picker.SelectMode(true);
    // the caller owns it
    if (picker.exec() != QDialog::Accepted || !picker.FSelected || picker.m_chosen.id == 0)
        return false;
    chosen = picker.m_chosen;
    return true;
}

// the rows are gone once the window has closed: the choice is kept as it is made
void TfrmSrzclb::GetSearchModalValue()
{
    TfrmComJbzl::GetSearchModalValue();
    m_chosen = {m_rows->value(u"ID"_s).toLongLong(), m_rows->value(u"BH"_s).toString(),
                m_rows->value(u"MC"_s).toString()};
}

bool TfrmSrzclb::locateCode(const QString &text)
{
    // Rows come ordered by BH, so the first prefix match is the lowest such code; for example, "1"
    // lands on the lowest code that begins with 1.
    if (text.isEmpty() || !m_rows->isActive())
        return false;
    const int code = m_rows->fieldIndex(u"BH"_s);
    for (int row = 0; row < m_rows->recordCount(); ++row) {
        if (m_rows->valueAt(row, code).toString().startsWith(text, Qt::CaseInsensitive)) {
            m_rows->moveTo(row);
            return true;
        }
    }
    return false;
}

void TfrmSrzclb::FormShow()
{
    TfrmComJbzl::FormShow();
    Panel1->setVisible(true);
    aDel->setVisible(true);
    if (!m_typed.isEmpty()) {
        // The typed code is shown and the list moves to it; with no match the position stays where
        // it was.
        RzBtnNo->setText(m_typed);
        locateCode(m_typed);
    }
}

void TfrmSrzclb::LoadEditForm(const QString &mode)
{
    // The editor gets the list's dataset and the default kind; the base class then runs it in the
    // given mode.
    FEditForm = new TfrmSrzclbEdit(FDataSet, incomeByDefault(), this);
    TfrmComJbzl::LoadEditForm(mode);
}

void TfrmSrzclb::aDelExecute()
{
    // The current row's ID is checked in both line tables; if either holds it, the warning is
    // shown and the base delete never runs. A closed or empty dataset skips the check.
    if (FDataSet && FDataSet->isActive() && !FDataSet->isEmpty()) {
        const QString id = SqlText::literal(FDataSet->value(u"ID"_s));
        if (CommonRoutines::RecordExists(u"select top 1 1 from FYKZ where SRZCLBID = "_s + id)
            || CommonRoutines::RecordExists(u"select top 1 1 from QTSR where SRZCLBID = "_s + id)) {
            UiService::current().message({usedText(), CommonTexts::deleteTitle(), QMessageBox::Warning});
            return;
        }
    }
    TfrmComJbzl::aDelExecute();
}
