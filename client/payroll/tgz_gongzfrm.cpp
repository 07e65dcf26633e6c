/*
 * Sets up the 计时工种 screen on the single-table base: three bound editors for name, unit and price,
 * with matching grid columns. The key editor and date filter are hidden, and firstEditor hands
 * back the name editor.
 */
#include "tgz_gongzfrm.h"

#include "dblineedit.h"
#include "dbnumberedit.h"

#include <QGroupBox>

using namespace Qt::StringLiterals;

TGz_GongZFrm::TGz_GongZFrm(QWidget *parent) : TSingleTableFrm_1(parent)
{
    setObjectName(u"Gz_GongZFrm"_s);
    m_name = new DbLineEdit(editorGroup());
    m_name->setObjectName(u"DBEdit_Name"_s);
    auto *unit = new DbLineEdit(editorGroup());
    unit->setObjectName(u"DBEdit_Dw"_s);
    auto *price = new DbNumberEdit(editorGroup());
    price->setObjectName(u"DBEdit_Dj"_s);
    addEditor(u"名称："_s, m_name, u"F_Name"_s);
    addEditor(u"单位："_s, unit, u"F_Dw"_s);
    addEditor(u"单价："_s, price, u"F_Dj"_s);
    setColumns({{u"F_Name"_s, u"名称"_s, 160}, {u"F_Dw"_s, u"单位"_s, 80}, {u"F_Dj"_s, u"单价"_s, 80}});
    setKeyEditorVisible(false);
    setDateFilterVisible(false);
}

QWidget *TGz_GongZFrm::firstEditor() const
{
    return m_name;
}
