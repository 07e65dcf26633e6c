/*
 * A one-field category dialog on TfrmComEdit, which also builds the duplicate query from the
 * current row.
 */
#include "yglbedit.h"

#include "dblineedit.h"
#include "sqltext.h"

using namespace Qt::StringLiterals;

YglbEdit::YglbEdit(ClientDataset *dataset, QWidget *parent)
    : TfrmComEdit(parent)
{
    setObjectName(u"frmYglbEdit"_s);
    setWindowTitle(u"员工类别"_s);
    RzDBEdit_ID->bind(dataset, u"ID"_s);
    RzDBEdit_Name = new DbLineEdit(dataset, u"MC"_s, TabSheet_JBXX);
    RzDBEdit_Name->setObjectName(u"RzDBEdit_Name"_s);
    addEditor(u"名称："_s, RzDBEdit_Name);
    FTableName = u"YGLB"_s;
    FRequiredFields = u"ID;MC"_s;
}

void YglbEdit::SetDuplicateValue()
{
    // A caption, a '|', then a query for another row with the same MC but a different ID, so a row
    // may keep its own name. ID 7 ends it with ' and ID<>7'.
    FDuplicateCheck = u"名称|select ID from YGLB where MC="_s + SqlText::quoted(FDataSet->value(u"MC"_s).toString())
                      + u" and ID<>"_s + QString::number(FDataSet->value(u"ID"_s).toLongLong());
}
