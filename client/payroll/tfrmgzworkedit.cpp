/*
 * Describes one record dialog layout for two kinds of wage entry. The kinds differ only in object
 * name, some captions and the table the lookup reads. registerDialogs makes both kinds known to
 * the HR function table by name. sDataChange runs the base handling first, then copies price and
 * name from the chosen process or work type into the record.
 */
#include "tfrmgzworkedit.h"

#include "clientdataset.h"
#include "commonroutines.h"
#include "datasetfailure.h"
#include "field.h"
#include "hrfunctiontable.h"
#include "sqltext.h"

using namespace Qt::StringLiterals;

TfrmGzWorkEdit::TfrmGzWorkEdit(Work work, ClientDataset *dataset, QWidget *parent)
    : TfrmYgRecordEdit(layoutOf(work), dataset, parent), m_work(work)
{
}

TfrmYgRecordEdit::Layout TfrmGzWorkEdit::layoutOf(Work work)
{
    using K = Kind;
    // Piece-rate and hourly layouts share every field name and differ only in wording and in the
    // lookup table.
    const bool piece = work == Work::PieceRate;
    return {.objectName = piece ? u"frmGZ_JJGZEdit"_s : u"frmGZ_JSGZEdit"_s,
            // the record names its worker by key alone; the list reads his name through its join
            .codeField = u"F_empID"_s,
            .nameField = u"YG_Name"_s,
            .deptField = {},
            .codeLabel = u"员工编号："_s,
            .nameLabel = u"员工姓名："_s,
            .editors = {{u"日期："_s, u"RQ"_s, K::Date},
                        {piece ? u"计件工序："_s : u"计时工种："_s, u"F_GxID"_s, K::Lookup,
                         piece ? u"Gz_GXu"_s : u"Gz_GongZ"_s},
                        {u"单价："_s, u"F_DJ"_s, K::Number},
                        {piece ? u"数量："_s : u"时间："_s, u"F_SL"_s, K::Number},
                        {u"加班工资："_s, u"F_JBGZ"_s, K::Number},
                        {u"合计："_s, u"JE"_s, K::Shown},
                        {u"详细描叙："_s, u"F_Memo"_s, K::Memo}},
            .defaults = [](ClientDataset &ds) {
                // A new record starts with price, quantity or time, and overtime all at 0.
                for (const QString &field : {u"F_DJ"_s, u"F_SL"_s, u"F_JBGZ"_s})
                    ds.setValue(field, 0);
            }};
}

void TfrmGzWorkEdit::registerDialogs()
{
    // Each factory builds a dialog of one kind on the dataset it is given.
    HrFunctionTable::addDialog(u"TfrmGZ_JJGZEdit"_s, [](ClientDataset *dataset, QWidget *parent) {
        return new TfrmGzWorkEdit(Work::PieceRate, dataset, parent);
    });
    HrFunctionTable::addDialog(u"TfrmGZ_JSGZEdit"_s, [](ClientDataset *dataset, QWidget *parent) {
        return new TfrmGzWorkEdit(Work::Hourly, dataset, parent);
    });
}

void TfrmGzWorkEdit::sDataChange(ClientDataset &dataset, Field *field)
{
    TfrmYgRecordEdit::sDataChange(dataset, field);
    // Only a change of F_GxID triggers the copy; the name is compared without regard to case.
    if (!field || field->name().compare(u"F_GxID"_s, Qt::CaseInsensitive) != 0)
        return;
    // The copy happens only while a record is inserted or edited, not while rows are loaded or
    // browsed.
    if (dataset.state() != ClientDataset::State::Insert && dataset.state() != ClientDataset::State::Edit)
        return;
    const QVariant key = field->value();
    // A null or 0 key means nothing is chosen, so the record's price stays as it is.
    if (key.isNull() || key.toLongLong() == 0)
        return;
    const QString id = SqlText::literal(key.toLongLong());
    // the name too, so that the list shows the new entry's kind before it is read again
    try {
        // The fields are filled in select order. Piece rate copies price and name into F_DJ and
        // Gx_Name; hourly also copies F_Dw into S1.
        if (m_work == Work::PieceRate)
            CommonRoutines::FillFromQuery(u"select F_DJ,F_Name from Gz_GXu where id = "_s + id, dataset,
                                          u"F_DJ;Gx_Name"_s, false);
        else
            CommonRoutines::FillFromQuery(u"select F_DJ,F_Dw,F_Name from Gz_GongZ where id = "_s + id, dataset,
                                          u"F_DJ;S1;Gx_Name"_s, false);
    } catch (...) {
        // A failed lookup is reported and the record keeps its previous values.
        DatasetFailure::report();
    }
}
