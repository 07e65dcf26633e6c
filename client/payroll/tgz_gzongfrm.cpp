/*
 * Maintains the 计件工种 list with one bound name editor and one grid column. Deleting a type is
 * refused while any Gz_GXu row still refers to it.
 */
#include "tgz_gzongfrm.h"

#include "commonroutines.h"
#include "dblineedit.h"
#include "sqltext.h"
#include "uiservice.h"

#include <QGroupBox>

using namespace Qt::StringLiterals;

TGz_GZongFrm::TGz_GZongFrm(QWidget *parent) : TSingleTableFrm_1(parent)
{
    setObjectName(u"Gz_GZongFrm"_s);
    m_name = new DbLineEdit(editorGroup());
    m_name->setObjectName(u"DBEdit_Name"_s);
    addEditor(u"计件工种："_s, m_name, u"F_Name"_s);
    setColumns({{u"F_Name"_s, u"计件工种"_s, 200}});
    setKeyEditorVisible(false);
    setDateFilterVisible(false);
}

bool TGz_GZongFrm::canDelete()
{
    // a process without its type would drop out of every list
    const QString id = masterDataset()->value(u"ID"_s).toString();
    // The ID goes into the query as a quoted literal. Any matching process shows the clerk a
    // warning and cancels the delete.
    if (CommonRoutines::RecordExists(u"select ID from Gz_GXu where F_GzID = %1"_s.arg(SqlText::quoted(id)))) {
        UiService::current().warning(u"该计件工种下还有计件工序，不能删除！"_s, u"提示"_s);
        return false;
    }
    return true;
}

QWidget *TGz_GZongFrm::firstEditor() const
{
    return m_name;
}
