/*
 * A DbLineEdit with the numeric key filter installed, right-aligned until load applies a bound
 * field's own alignment.
 */
#include "dbnumberedit.h"

#include "numerickeyfilter.h"

DbNumberEdit::DbNumberEdit(QWidget *parent)
    : DbLineEdit(parent)
{
    NumericKeyFilter::install(this);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

DbNumberEdit::DbNumberEdit(ClientDataset *dataset, const QString &fieldName, QWidget *parent)
    : DbNumberEdit(parent)
{
    bind(dataset, fieldName);
}
