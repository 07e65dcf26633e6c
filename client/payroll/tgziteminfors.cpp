/*
 * Holds the salary-item catalogue read from Gz_Item and drives the recalculation of a salary
 * table. Load fills the list and catalogue turns it into a FormulaCatalogue. Recalculate checks
 * the formulas locally, then sends one statement per dependency level. When a level is refused,
 * diagnose sends that level again item by item to name the culprit. The failure text is kept in
 * m_failure and shown to the clerk.
 */
#include "tgziteminfors.h"

#include "clientbatch.h"
#include "clientdataset.h"
#include "commonroutines.h"
#include "sqltext.h"
#include "tdata.h"
#include "uiservice.h"

using namespace Qt::StringLiterals;

namespace {

// Turns a division-by-zero server message into 除数为零; any other message is passed on as it came.
QString reasonOf(const QString &serverMessage)
{
    if (serverMessage.contains(u"division by zero"_s, Qt::CaseInsensitive))
        return u"除数为零"_s;
    return serverMessage;
}

} // namespace

TGzItemInfors &TGzItemInfors::instance()
{
    static TGzItemInfors items;
    return items;
}

bool TGzItemInfors::Load(ClientDataset &dataset)
{
    // The list is emptied first, so a failed read leaves no items rather than stale ones.
    m_items.clear();
    // The query excludes rows whose F_function equals the quoted empty text; the loop below also
    // skips names made only of whitespace.
    const QString sql =
        u" select f_name,f_function,f_Gs,F_Color from  Gz_Item where F_function <> %1 order by ID"_s.arg(
            SqlText::quoted(QString()));
    if (!CommonRoutines::ExecSQL(dataset, sql, true))
        return false;
    for (dataset.first(); !dataset.eof(); dataset.next()) {
        TGzItemInfor item;
        item.FName = dataset.value(u"f_function"_s).toString();
        if (item.FName.trimmed().isEmpty())
            continue;
        item.FCode = dataset.value(u"f_name"_s).toString();
        item.FFormula = dataset.value(u"f_Gs"_s).toString();
        item.FColor = dataset.value(u"F_Color"_s).toString();
        m_items.append(item);
    }
    dataset.close();
    return true;
}

const TGzItemInfor *TGzItemInfors::FindByName(const QString &name) const
{
    for (const TGzItemInfor &item : m_items)
        if (item.FName == name)
            return &item;
    return nullptr;
}

FormulaCatalogue TGzItemInfors::catalogue() const
{
    QVector<FormulaCatalogue::Item> items;
    for (const TGzItemInfor &item : m_items)
        items.append({item.FCode, item.FName, item.FFormula});
    return FormulaCatalogue(items);
}

QString TGzItemInfors::failureText(const QString &itemName, const QString &reason)
{
    return u"重新计算失败，工资表未作修改。\n工资项目“%1”：%2"_s.arg(itemName, reason);
}

bool TGzItemInfors::Recalculate(const QString &tableId)
{
    m_failure.clear();
    const FormulaCatalogue formulas = catalogue();
    if (!formulas.hasFormula())
        return false;
    // A formula the catalogue already refuses is reported without sending anything to the server.
    const int refused = formulas.firstError();
    if (refused >= 0) {
        m_failure = failureText(formulas.item(refused).name, formulas.error(refused));
    } else if (const auto failure = CommonRoutines::ExecBatch(formulas.statements(tableId))) {
        // A failed step that falls inside the levels is narrowed to one item; any other step
        // reports the server's message as it came.
        m_failure = failure->step >= 0 && failure->step < formulas.levels().size()
                        ? diagnose(formulas, failure->step, tableId, failure->message)
                        : u"重新计算失败，工资表未作修改。\n%1"_s.arg(failure->message);
    }
    // The return value only says whether any formula existed, so it is true even when the
    // recalculation failed.
    if (!m_failure.isEmpty())
        UiService::current().error(m_failure);
    return true;
}

// A level's UPDATE names several items; the same levels sent again with that level item by item tell which one
// the database refused. The last step can never change a row, so this batch never commits.
QString TGzItemInfors::diagnose(const FormulaCatalogue &catalogue, int failedLevel, const QString &tableId,
                                const QString &message) const
{
    const QVector<int> &level = catalogue.levels().at(failedLevel);
    int item = level.first();
    QString reason = message;
    // With a single item, the level's own message already names it; only a shared level needs the
    // second batch.
    if (level.size() > 1) {
        ClientBatch batch(Data().cn());
        const QStringList earlier = catalogue.statements(tableId).mid(0, failedLevel);
        for (const QString &sql : earlier)
            batch.statement(sql);
        for (int i : level)
            batch.statement(catalogue.itemStatement(i, tableId));
        batch.statement(u" update Gz_Month set ZBID = ZBID where 1=0"_s, 1);
        if (const auto failure = batch.quiet().send()) {
            // Steps are counted across the whole batch, so the earlier levels are subtracted. For
            // example, with 2 earlier statements and a failure at step 3, at is 1, which is the
            // level's second item.
            const int at = failure->step - int(earlier.size());
            if (at >= 0 && at < level.size()) {
                item = level.at(at);
                reason = failure->message;
            }
        }
    }
    return failureText(catalogue.item(item).name, reasonOf(reason));
}
