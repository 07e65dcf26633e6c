/*
 * Maintains 计件工序 rows, each tied to a 计件工种 through a lookup combo box. The list query inner-joins
 * Gz_GXu with Gz_GZong, so a process appears only when its F_GzID matches a type. prepareShow
 * opens the types dataset before binding the lookup, and checkBeforePost refuses a row with no
 * type. afterSave reloads the list so the joined GzName shows, then returns to the saved row.
 */
#include "tgz_gxufrm.h"

#include "datasetabort.h"
#include "datasetfailure.h"
#include "dblineedit.h"
#include "dblookupcombobox.h"
#include "dbnumberedit.h"
#include "tdata.h"
#include "uiservice.h"

#include <QGroupBox>

using namespace Qt::StringLiterals;

TGz_GXuFrm::TGz_GXuFrm(QWidget *parent) : TSingleTableFrm_1(parent)
{
    setObjectName(u"Gz_GXuFrm"_s);
    m_name = new DbLineEdit(editorGroup());
    m_name->setObjectName(u"DBEdit_Name"_s);
    auto *unit = new DbLineEdit(editorGroup());
    unit->setObjectName(u"DBEdit_Dw"_s);
    auto *price = new DbNumberEdit(editorGroup());
    price->setObjectName(u"DBEdit_Dj"_s);
    m_type = new DbLookupComboBox(editorGroup());
    m_type->setObjectName(u"DBLookupComboBox_GzID"_s);
    addEditor(u"名称："_s, m_name, u"F_Name"_s);
    addEditor(u"单位："_s, unit, u"F_Dw"_s);
    addEditor(u"单价："_s, price, u"F_Dj"_s);
    addEditor(u"计件工种："_s, m_type, u"F_GzID"_s);
    setColumns({{u"F_Name"_s, u"名称"_s, 140},
                {u"F_Dw"_s, u"单位"_s, 70},
                {u"F_Dj"_s, u"单价"_s, 70},
                {u"GzName"_s, u"计件工种"_s, 140}});
    setKeyEditorVisible(false);
    setDateFilterVisible(false);
}

QString TGz_GXuFrm::listQuery()
{
    // The join drops processes whose F_GzID has no Gz_GZong row; GzName feeds the 计件工种 grid
    // column.
    return u"select A.*,B.F_Name as GzName from Gz_GXu A,Gz_GZong B where A.F_GzID=B.ID "_s;
}

bool TGz_GXuFrm::prepareShow()
{
    // When the dataset exists, a failure to open it is reported and the lookup is still bound.
    // When there is no such dataset, no lookup is set.
    if (ClientDataset *types = Data().dataset(u"Gz_GZong"_s)) {
        try {
            if (!types->isActive())
                types->open();
        } catch (...) {
            DatasetFailure::report();
        }
        m_type->setLookup(types, u"ID"_s, u"F_Name"_s);
    }
    return TSingleTableFrm_1::prepareShow();
}

QWidget *TGz_GXuFrm::firstEditor() const
{
    return m_name;
}

void TGz_GXuFrm::checkBeforePost(ClientDataset &dataset)
{
    // A null F_GzID also converts to 0, so an unset type is caught too; DatasetAbort stops the
    // post after focus moves to the combo.
    if (dataset.value(u"F_GzID"_s).toLongLong() == 0) {
        UiService::current().inputError(u"'计件工种'未录入, 请继续录入!"_s);
        m_type->setFocus();
        throw DatasetAbort();
    }
}

void TGz_GXuFrm::afterSave()
{
    ClientDataset *ds = masterDataset();
    if (!ds || ds->isEmpty())
        return;
    // The ID is read before OpenDataSet reloads the rows, so that locate can put the cursor back
    // on the saved record afterwards.
    const QVariant id = ds->value(u"ID"_s);
    OpenDataSet();
    ds->locate(u"ID"_s, {id});
}
