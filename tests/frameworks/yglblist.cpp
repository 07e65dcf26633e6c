/*
 * A category list on TfrmComJbzl. OpenDataSet rewrites the query of the shared Yglb dataset before
 * the base opens it, and LoadEditForm gives the base a YglbEdit over the same rows.
 */
#include "yglblist.h"

#include "sqltext.h"
#include "tdata.h"
#include "yglbedit.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

YglbList::YglbList(QWidget *parent)
    : TfrmComJbzl(parent)
{
    setObjectName(u"frmYglb"_s);
    setWindowTitle(u"员工类别资料"_s);
    FTableName = u"YGLB"_s;
    setDataset(Data().dataset(u"Yglb"_s));
}

void YglbList::OpenDataSet()
{
    QString where;
    // A blank search adds no filter, and 'where 1=1' lets every condition start with ' and'.
    if (const QString text = RzBtnNo->text().trimmed(); !text.isEmpty())
        where = u" and MC like "_s + SqlText::quoted(u'%' + text + u'%');
    Data().dataset(u"Yglb"_s)->setCommandText(u"select ID, MC from YGLB where 1=1"_s + where + u" order by ID"_s);
    TfrmComJbzl::OpenDataSet();
}

void YglbList::LoadEditForm(const QString &mode)
{
    FEditForm = new YglbEdit(FDataSet, this);
    TfrmComJbzl::LoadEditForm(mode);
}
