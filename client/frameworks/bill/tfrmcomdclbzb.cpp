/*
 * Adds a footer of sums under the bill list and reloads the current bill's lines after a search.
 */
#include "tfrmcomdclbzb.h"

#include "datasetgrid.h"

using namespace Qt::StringLiterals;

TfrmComDclbzb::TfrmComDclbzb(QWidget *parent)
    : TfrmComDczb(parent)
{
}

void TfrmComDclbzb::OpenDataSet()
{
    TfrmComDczb::OpenDataSet();
    QStringList sums;
    if (FDataSet && FDataSet->isActive()) {
        for (Field *field : FDataSet->fields()) {
            // Only numeric fields whose name contains JE, in any case, are summed; an inactive
            // dataset gives an empty footer list.
            if (field->name().contains(u"JE"_s, Qt::CaseInsensitive) && field->isNumeric())
                sums << field->name();
        }
    }
    DBGrid1->setFooterFields(sums);
    DBGrid1->setFooterCaption(u"合计"_s);
    DBGrid1->setFooterFormat(u"#,0.00"_s);
}

void TfrmComDclbzb::aSearchExecute()
{
    TfrmComDczb::aSearchExecute();
    loadDetail();
}
