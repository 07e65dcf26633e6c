/*
 * Builds an employee edit dialog on TfrmComEdit over the caller's ClientDataset. Each field gets a
 * data-bound editor, and addEditor places it on the first tab unless a page is passed. The table
 * name and the semicolon-separated required fields are set last.
 */
#include "ygedit.h"

#include "dbcombobox.h"
#include "dbdateedit.h"
#include "dblineedit.h"
#include "dbnumberedit.h"

#include <QFormLayout>
#include <QLabel>
#include <QTabWidget>

using namespace Qt::StringLiterals;

YgEdit::YgEdit(ClientDataset *dataset, QWidget *parent)
    : TfrmComEdit(parent)
{
    setObjectName(u"frmYgEdit"_s);
    setWindowTitle(u"员工"_s);
    // RzDBEdit_ID belongs to the base form, so only its binding is set here, and its label is
    // found through the form layout.
    RzDBEdit_ID->bind(dataset, u"ID"_s);
    if (auto *label = qobject_cast<QLabel *>(FormLayout_JBXX->labelForField(RzDBEdit_ID)))
        label->setText(u"序号："_s);
    RzDBEdit_BH = new DbLineEdit(dataset, u"BH"_s, TabSheet_JBXX);
    RzDBEdit_BH->setObjectName(u"RzDBEdit_BH"_s);
    addEditor(u"编号："_s, RzDBEdit_BH);
    RzDBEdit_Name = new DbLineEdit(dataset, u"XM"_s, TabSheet_JBXX);
    RzDBEdit_Name->setObjectName(u"RzDBEdit_Name"_s);
    addEditor(u"姓名："_s, RzDBEdit_Name);
    RzDBEdit_JBGZ = new DbNumberEdit(dataset, u"JBGZ"_s, TabSheet_JBXX);
    RzDBEdit_JBGZ->setObjectName(u"RzDBEdit_JBGZ"_s);
    addEditor(u"基本工资："_s, RzDBEdit_JBGZ);
    // the dates on a second page, so that a missing one has to be shown
    auto *page = new QWidget;
    page->setObjectName(u"TabSheet_Dates"_s);
    RzPageClient->addTab(page, u"日期"_s);
    RzDBEdit_RZRQ = new DbDateEdit(dataset, u"RZRQ"_s, page);
    RzDBEdit_RZRQ->setObjectName(u"RzDBEdit_RZRQ"_s);
    // The page argument puts this row on the new tab rather than the first one.
    addEditor(u"入职日期："_s, RzDBEdit_RZRQ, page);
    RzDBEdit_CSRQ = new DbLineEdit(dataset, u"CSRQ"_s, page);
    RzDBEdit_CSRQ->setObjectName(u"RzDBEdit_CSRQ"_s);
    addEditor(u"出生日期："_s, RzDBEdit_CSRQ, page);
    MZ = new DbComboBox(dataset, u"MZ"_s, {}, true, TabSheet_JBXX);
    MZ->setObjectName(u"MZ"_s);
    addEditor(u"民族："_s, MZ);
    FTableName = u"YG"_s;
    FRequiredFields = u"bh;XM;JBGZ;RZRQ"_s;
}
