/*
 * An employee list on TfrmComJbzl, filtered by the department tree and by search text, with an
 * edit dialog over the list's own dataset.
 */
#include "yglist.h"

#include "sqltext.h"
#include "tdata.h"
#include "ygedit.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

YgList::YgList(QWidget *parent)
    : TfrmComJbzl(parent)
{
    setObjectName(u"frmYgList"_s);
    setWindowTitle(u"员工列表"_s);
    FTableName = u"YG"_s;
    setDataset(Data().dataset(u"Yg"_s));
}

void YgList::OpenDataSet()
{
    // treeFilterSql gives the tree's BMID condition. The search text is then matched inside BH or
    // XM, so T91 finds a BH of T9101.
    QString where = treeFilterSql(u"BMID"_s);
    if (const QString text = RzBtnNo->text().trimmed(); !text.isEmpty())
        where += u" and (BH like "_s + SqlText::quoted(u'%' + text + u'%') + u" or XM like "_s
                 + SqlText::quoted(u'%' + text + u'%') + u")"_s;
    // JBJE is computed by the query as twice JBGZ.
    Data().dataset(u"Yg"_s)->setCommandText(
        u"select ID, BH, XM, BMID, JBGZ, JBGZ * 2 as JBJE, RZRQ, CSRQ, DWGL from YG where 1=1"_s + where
        + u" order by ID"_s);
    TfrmComJbzl::OpenDataSet();
}

void YgList::LoadEditForm(const QString &mode)
{
    FEditForm = new YgEdit(FDataSet, this);
    TfrmComJbzl::LoadEditForm(mode);
}
