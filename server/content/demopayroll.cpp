/*
 * Builds the demo payroll from the employees already stored in YG, so it must run after the staff
 * data; fillDemo in accountbuilder.cpp writes staff first. It writes the work-type, process and
 * hourly-type catalogues, piece-rate and hourly records for last month and this month, item names
 * and formulas into the Gz_Item rows matched by item code, and one salary table for last month.
 * That table is filled the way the client fills it. Each employee gets a row with fixed items set
 * directly, work sums are imported by SQL, formulas are applied as update statements, and the tax
 * is entered before the formulas run again. All random values come from DemoRandom objects
 * constructed with fixed numbers.
 */
#include "demopayroll.h"

#include "demorandom.h"
#include "sqltext.h"
#include "templatecontent.h"

#include <QHash>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {
// ------------------------------------------------------------------ catalogues
struct WorkType {
    int id;
    QString name;
};

// Process.workType refers to these IDs, and they are written as F_GzID.
const QVector<WorkType> pieceWorkTypes = {{1, u"装配"_s}, {2, u"焊接"_s}, {3, u"包装"_s}};

struct Process {
    int id;
    QString name;
    QString unit;
    double price;
    int workType;
};

// Each ID equals its position plus one, because writeWorkRecords looks a process up as
// processes.at(id - 1).
const QVector<Process> processes = {
    {1, u"主板插件"_s, u"块"_s, 0.35, 1}, {2, u"整机组装"_s, u"台"_s, 4.5, 1},    {3, u"外壳装配"_s, u"件"_s, 1.2, 1},
    {4, u"线束焊接"_s, u"条"_s, 0.8, 2},  {5, u"电路板补焊"_s, u"块"_s, 0.6, 2},  {6, u"产品包装"_s, u"箱"_s, 2.5, 3},
    {7, u"贴标签"_s, u"件"_s, 0.05, 3},   {8, u"说明书折页"_s, u"份"_s, 0.03, 3},
};

struct HourlyType {
    int id;
    QString name;
    QString unit;
    double price;
};

// Looked up the same way, as hourlyTypes.at(id - 1). The type whose unit is 天 is recorded with a
// quantity of 1 instead of drawn hours.
const QVector<HourlyType> hourlyTypes = {
    {1, u"普工"_s, u"小时"_s, 18}, {2, u"电工"_s, u"小时"_s, 30},    {3, u"叉车司机"_s, u"小时"_s, 28},
    {4, u"保洁"_s, u"小时"_s, 16}, {5, u"夜班值守"_s, u"天"_s, 150},
};

// Which processes or hourly work types each department's people record.
struct Assignment {
    int dept;
    // kinds holds process IDs for piece work and hourly-type IDs for hourly work. pick chooses
    // among them per record.
    QVector<int> kinds;
};

// dept is compared with each stored employee's BMID. Employees of a department listed in neither
// list get no work records.
const QVector<Assignment> pieceAssignments = {
    {51, {1, 2, 3, 4, 5}},
    {52, {6, 7, 8}},
};

const QVector<Assignment> hourlyAssignments = {
    {32, {4, 5}},
    {8, {3, 1}},
    {53, {1, 2}},
};

// A day's count that earns roughly a day's pay at the process's price.
double quantityFor(double price, DemoRandom &rnd)
{
    // Divides a day's earning by the unit price and rounds to a whole count. A price of 0.35 with
    // a draw of 105 gives 300 pieces, while 0.03 a piece gives thousands.
    return double(qRound(rnd.between(90, 160) / price));
}

// ------------------------------------------------------------------ salary items
// Catalogue order is calculation order: each formula sees the results of the ones before it.
struct SalaryItem {
    QString code;
    QString name;
    QString formula;
    QString colour;
};

// Codes name Gz_Month columns, and formulas refer only to items earlier in the list. F09 sums
// F01..F08, F17 sums F11..F16, and F18 = F09 − F17. F10 and F19..F40 get no item, and F41 is one
// of the text columns.
const QVector<SalaryItem> salaryItems = {
    {u"F01"_s, u"基本工资"_s, {}, {}},
    {u"F02"_s, u"岗位工资"_s, {}, {}},
    {u"F03"_s, u"计件工资"_s, {}, {}},
    {u"F04"_s, u"计时工资"_s, {}, {}},
    {u"F05"_s, u"绩效奖金"_s, {}, {}},
    {u"F06"_s, u"全勤奖"_s, {}, {}},
    {u"F07"_s, u"餐费补贴"_s, {}, {}},
    {u"F08"_s, u"加班费"_s, {}, {}},
    {u"F09"_s, u"应发合计"_s, u"F01+F02+F03+F04+F05+F06+F07+F08"_s, u"Blue"_s},
    {u"F11"_s, u"养老保险"_s, u"F01*0.08"_s, {}},
    {u"F12"_s, u"医疗保险"_s, u"F01*0.02"_s, {}},
    {u"F13"_s, u"失业保险"_s, u"F01*0.005"_s, {}},
    {u"F14"_s, u"住房公积金"_s, u"F01*0.05"_s, {}},
    {u"F15"_s, u"事假扣款"_s, {}, {}},
    {u"F16"_s, u"个人所得税"_s, {}, {}},
    {u"F17"_s, u"扣款合计"_s, u"F11+F12+F13+F14+F15+F16"_s, u"Maroon"_s},
    {u"F18"_s, u"实发工资"_s, u"F09-F17"_s, u"Red"_s},
    {u"F41"_s, u"签名"_s, {}, {}},
};

// Keyed by the stored ZW value. A duty that is not listed gets 300 in writeSalaryTable.
const QHash<QString, double> dutyPay = {
    {u"总经理"_s, 6000},  {u"副总经理"_s, 4500},   {u"经理"_s, 3000},       {u"副经理"_s, 2200},  {u"主管"_s, 1500},
    {u"班组长"_s, 800},   {u"会计"_s, 1000},       {u"出纳"_s, 600},        {u"行政文员"_s, 400}, {u"人事专员"_s, 600},
    {u"销售代表"_s, 800}, {u"外贸业务员"_s, 1000}, {u"研发工程师"_s, 2000}, {u"操作工"_s, 300},   {u"质检员"_s, 500},
    {u"仓管员"_s, 400},   {u"司机"_s, 500},
};

// Monthly income tax on what is left after insurance and the 5000 allowance.
double incomeTax(double taxable)
{
    // Finds the first band whose upper limit reaches taxable, then applies rate minus deduction,
    // rounded to cents. For taxable 8000 the band is ≤12000, giving 8000 × 0.10 − 210 = 590.00.
    // The 1e18 band catches any positive amount, so the final return 0 is reached only when no
    // comparison holds, as with NaN.
    struct Band {
        double upTo;
        double rate;
        double deduction;
    };
    static const Band bands[] = {{3000, 0.03, 0},     {12000, 0.10, 210},  {25000, 0.20, 1410}, {35000, 0.25, 2660},
                                 {55000, 0.30, 4410}, {80000, 0.35, 7160}, {1e18, 0.45, 15160}};
    // Anyone at or below the allowance pays nothing, because the caller has already subtracted
    // 5000.
    if (taxable <= 0)
        return 0;
    for (const Band &b : bands) {
        if (taxable <= b.upTo)
            return qRound((taxable * b.rate - b.deduction) * 100) / 100.0;
    }
    return 0;
}

// ------------------------------------------------------------------ employees as stored
struct Worker {
    int id;
    int dept;
    QString duty;
    double basePay;
    QDate joined;
    QDate left; // null while employed
};

QVector<Worker> readWorkers(RowWriter &w)
{
    QVector<Worker> workers;
    // Values are read by position 0 to 6, so the column order of this select must match the reads
    // below.
    auto c = w.db().query(u"select ID, BMID, ZW, JBGZ, RZRQ, LZ, LZRQ from YG order by ID"_s);
    while (c->next()) {
        Worker k{c->value(0).toInt(),    c->value(1).toInt(),  c->value(2).toString(),
                 c->value(3).toDouble(), c->value(4).toDate(), c->value(5).toBool() ? c->value(6).toDate() : QDate()};
        workers << k;
    }
    return workers;
}

bool employedOn(const Worker &k, const QDate &day)
{
    // Both ends are inclusive, so a worker who leaves on a given day still works that day.
    return k.joined <= day && (k.left.isNull() || day <= k.left);
}

void writeCatalogues(RowWriter &w)
{
    // F1 and S1 of these catalogue rows are left unset.
    for (const WorkType &t : pieceWorkTypes)
        w.insert(u"Gz_GZong"_s, {{u"ID"_s, t.id}, {u"F_Name"_s, t.name}});
    for (const Process &p : processes)
        w.insert(u"Gz_GXu"_s,
                 {{u"ID"_s, p.id},
                  {u"F_Name"_s, p.name},
                  {u"F_Dw"_s, p.unit},
                  {u"F_Dj"_s, p.price},
                  {u"F_GzID"_s, p.workType}});
    for (const HourlyType &t : hourlyTypes)
        w.insert(u"Gz_GongZ"_s, {{u"ID"_s, t.id}, {u"F_Name"_s, t.name}, {u"F_Dw"_s, t.unit}, {u"F_Dj"_s, t.price}});
}

// Work days of a month up to a limit, a few per worker.
QVector<QDate> workDays(const QDate &first, const QDate &limit, int count, DemoRandom &rnd)
{
    QVector<QDate> days;
    // last is the number of usable days. It covers the whole month when limit is past it, runs up
    // to and including limit when limit falls inside, and is 0 when limit is before the month. For
    // example, first on the 1st and limit on the 10th give daysTo = 9, so last = 10.
    const int last = qMin(first.daysInMonth(), first.daysTo(limit) >= 0 ? int(first.daysTo(limit)) + 1 : 0);
    if (last <= 0)
        return days;
    // Splits the usable days into slices of step days and draws one day in each slice. For
    // example, last 30 and count 14 give step 2, so slices start at 1, 3, …, 27 and the 14 days
    // fall within days 1 to 28.
    const int step = qMax(1, last / count);
    for (int start = 1; start <= last && days.size() < count; start += step)
        days << first.addDays(start - 1 + rnd.between(0, qMin(step, last - start + 1) - 1));
    return days;
}

void writeWorkRecords(RowWriter &w, const QVector<Worker> &workers, const QDate &today)
{
    const QDate thisMonth(today.year(), today.month(), 1);
    const QDate previousMonth = thisMonth.addMonths(-1);
    // One stream per month, so that how far this month has run does not change last month's records.
    DemoRandom previousStream(5309);
    DemoRandom currentStream(6011);
    // Record IDs count up across all workers and both months, so they run 1, 2, 3, … in write
    // order.
    int pieceId = 0;
    int hourlyId = 0;
    for (const Worker &k : workers) {
        for (const Assignment &a : pieceAssignments) {
            if (a.dept != k.dept)
                continue;
            for (const QDate &month : {previousMonth, thisMonth}) {
                DemoRandom &rnd = month == thisMonth ? currentStream : previousStream;
                // Last month runs to its final day, the day before this month starts; this month
                // runs only up to today.
                const QDate limit = month == thisMonth ? today : thisMonth.addDays(-1);
                // At most 14 work days last month and 4 this month for each matching assignment.
                for (const QDate &day : workDays(month, limit, month == thisMonth ? 4 : 14, rnd)) {
                    // Days outside employment are dropped without replacement. Their draws are
                    // then skipped, which shifts the numbers later records get from the same
                    // stream.
                    if (!employedOn(k, day))
                        continue;
                    // pick returns one of the assignment's process IDs, and minus one turns it
                    // into the position in processes.
                    const Process &p = processes.at(rnd.pick(a.kinds) - 1);
                    // Overtime pay goes into F_JBGZ, which importWork adds on top of price ×
                    // quantity.
                    const bool overtime = rnd.chance(25);
                    w.insert(u"Gz_JJGZ"_s,
                             {{u"ID"_s, ++pieceId},
                              {u"RQ"_s, day},
                              {u"F_empID"_s, k.id},
                              {u"F_GxID"_s, p.id},
                              {u"F_DJ"_s, p.price},
                              {u"F_SL"_s, quantityFor(p.price, rnd)},
                              {u"F_JBGZ"_s, overtime ? rnd.between(3, 8) * 10.0 : 0.0},
                              {u"F_Memo"_s, overtime ? u"赶订单加班\n晚班两小时"_s : QString(u""_s)}});
                }
            }
        }
        for (const Assignment &a : hourlyAssignments) {
            if (a.dept != k.dept)
                continue;
            for (const QDate &month : {previousMonth, thisMonth}) {
                DemoRandom &rnd = month == thisMonth ? currentStream : previousStream;
                const QDate limit = month == thisMonth ? today : thisMonth.addDays(-1);
                for (const QDate &day : workDays(month, limit, month == thisMonth ? 2 : 5, rnd)) {
                    if (!employedOn(k, day))
                        continue;
                    const HourlyType &t = hourlyTypes.at(rnd.pick(a.kinds) - 1);
                    // The day-priced type counts as one unit, while every other type draws a
                    // number of hours.
                    const double amount = t.unit == u"天"_s ? 1.0 : rnd.between(4, 10);
                    w.insert(u"Gz_JSGZ"_s,
                             {{u"ID"_s, ++hourlyId},
                              {u"RQ"_s, day},
                              {u"F_empID"_s, k.id},
                              {u"F_GxID"_s, t.id},
                              {u"F_DJ"_s, t.price},
                              {u"F_SL"_s, amount},
                              {u"F_JBGZ"_s, 0.0},
                              {u"F_Memo"_s, u"%1：%2%3"_s.arg(t.name).arg(amount).arg(t.unit)},
                              {u"S1"_s, t.unit}});
                }
            }
        }
    }
}

void writeSalaryItems(RowWriter &w)
{
    // Matches Gz_Item rows by F_Name = item code, then stores the display name in F_function, the
    // formula in F_Gs and the colour in F_Color. A code with no matching row changes nothing.
    for (const SalaryItem &item : salaryItems)
        w.execute(u"update Gz_Item set F_function = %1, F_Gs = %2, F_Color = %3 where F_Name = %4"_s.arg(
            SqlText::literal(item.name), SqlText::literal(item.formula), SqlText::literal(item.colour),
            SqlText::literal(item.code)));
}

// Applies every formula to the whole table, one statement per item in catalogue order, as the client does.
void recalculate(RowWriter &w, int tableId)
{
    // Reads only items with a non-empty F_function, ordered by ID, which sets the calculation
    // order. Of those, only items whose F_Gs holds a formula are kept.
    auto c = w.db().query(u" select f_name,f_function,f_Gs,F_Color from  Gz_Item where F_function <> '' order by ID"_s);
    QVector<QPair<QString, QString>> formulas;
    while (c->next()) {
        if (!c->value(2).toString().trimmed().isEmpty())
            formulas.append({c->value(0).toString(), c->value(2).toString()});
    }
    // Formula text goes into the SQL as it stands, so it must use Gz_Month column names. For
    // example, item F09 becomes "update Gz_Month set F09 = F01+F02+…+F08 where zbid=" followed by
    // the table ID.
    for (const auto &[code, formula] : formulas)
        w.execute(u" update Gz_Month set "_s + code + u" = "_s + formula + u" where zbid="_s
                  + SqlText::literal(tableId));
}

// Writes summed work records of a month into an item's column, as the salary window's import does.
void importWork(RowWriter &w, const QString &recordTable, const QString &itemCode, int tableId, const QDate &from,
                const QDate &to)
{
    // Each employee's total over the range is the sum of price × quantity plus overtime. For
    // example, 300 pieces at 0.35 with 40 overtime gives 145.
    auto c =
        w.db().query(u" select F_empID,sum((F_DJ*F_SL +F_JBGZ)) as JE from "_s + recordTable + u" where   RQ between "_s
                     + SqlText::literal(from) + u" and "_s + SqlText::literal(to) + u" group by F_empID "_s);
    QVector<QPair<int, double>> sums;
    while (c->next())
        sums.append({c->value(0).toInt(), c->value(1).toDouble()});
    // An employee who has records but no row in this salary table matches no row, and the update
    // changes nothing.
    for (const auto &[employee, sum] : sums)
        w.execute(u" update Gz_Month set "_s + itemCode + u" = "_s + SqlText::literal(sum) + u" where zbid ="_s
                  + SqlText::literal(tableId) + u" and YGID ="_s + SqlText::literal(employee));
}

void writeSalaryTable(RowWriter &w, const QVector<Worker> &workers, const QDate &today)
{
    DemoRandom rnd(8147);
    // The salary table covers last month, from its first day to monthEnd.
    const QDate month = QDate(today.year(), today.month(), 1).addMonths(-1);
    const QDate monthEnd = month.addDays(month.daysInMonth() - 1);
    const QString period = month.toString(u"yyyyMM"_s);
    const QString billNo = u"GZ"_s + period + u"0001"_s;
    // The table ID is the bill number without "GZ": GZ + yyyyMM + 0001 gives the integer
    // yyyyMM0001.
    const int tableId = billNo.mid(2).toInt();
    const QDate created = monthEnd; // drawn on the month's last day, so the number carries that month

    w.insert(u"Gz_MonthZb"_s,
             {{u"ID"_s, tableId},
              {u"DJBH"_s, billNo},
              {u"RQ"_s, created},
              {u"F_Year"_s, month.year()},
              {u"F_Month"_s, month.month()},
              {u"F_TableName"_s, u"%1年%2月"_s.arg(month.year()).arg(month.month())},
              {u"F_Creater"_s, TemplateContent::administratorName()}});
    // MaxNo 2 makes a further salary table drawn in that month take number 0002.
    w.insert(u"MaxBillNo"_s, {{u"TableName"_s, QString(u"GZ"_s + period)}, {u"MaxNo"_s, 2}});
    // Copies the items with a non-empty F_function into Gz_ItemConfig under this year and month.
    // It depends on writeSalaryItems having run first.
    w.execute(u" insert into Gz_ItemConfig(F_Year,F_Month,F_Name,F_function,F_Gs,F_Color) select "_s
              + SqlText::literal(month.year()) + u","_s + SqlText::literal(month.month())
              + u",F_Name,F_function,F_Gs,F_Color  from Gz_Item where F_function <> "_s
              + SqlText::literal(QString(u""_s)));

    int line = 0;
    for (const Worker &k : workers) {
        // Only those on the books during the month earn anything; everyone has a row, as on creation.
        const bool worked = k.joined <= monthEnd && (k.left.isNull() || k.left >= month);
        RowWriter::Row row = {{u"ZBID"_s, tableId}, {u"YGID"_s, k.id}, {u"HH"_s, ++line}, {u"RQ"_s, created}};
        QHash<QString, double> values;
        if (worked) {
            values[u"F01"_s] = k.basePay;
            // A duty missing from dutyPay gets 300.
            values[u"F02"_s] = dutyPay.value(k.duty, 300);
            values[u"F05"_s] = rnd.between(0, 10) * 100.0;
            values[u"F06"_s] = rnd.chance(80) ? 200.0 : 0.0;
            values[u"F07"_s] = 260.0;
            values[u"F08"_s] = rnd.chance(30) ? rnd.between(2, 12) * 25.0 : 0.0;
            values[u"F15"_s] = rnd.chance(15) ? rnd.between(1, 3) * 100.0 : 0.0;
        }
        // Every numeric column from F01 to F40 gets a value, 0 where none was set above, so none
        // is left null for the formulas.
        for (int i = 1; i <= 40; ++i) {
            const QString code = u"F%1"_s.arg(i, 2, 10, QLatin1Char('0'));
            row.append({code, values.value(code, 0.0)});
        }
        row.append({u"F41"_s, QString(u""_s)});
        w.insert(u"Gz_Month"_s, row);
    }

    // Piece-rate sums go into F03 and hourly sums into F04, each taken over the whole of last
    // month.
    importWork(w, u"GZ_JJGZ"_s, u"F03"_s, tableId, month, monthEnd);
    importWork(w, u"GZ_JSGZ"_s, u"F04"_s, tableId, month, monthEnd);
    // The first pass computes the gross (F09) and the insurance items from F01, so the tax query
    // below can read them.
    recalculate(w, tableId);

    // The clerk enters the tax from the computed gross and insurance, then recalculates.
    QVector<QPair<int, double>> taxes;
    // Taxable income is the gross less the four insurance items and F15, minus the 5000 allowance.
    // For example, a gross of 9000 with 1000 deducted leaves 3000, which gives a tax of 90.00.
    auto c = w.db().query(u"select YGID, F09 - F11 - F12 - F13 - F14 - F15 from Gz_Month where ZBID = "_s
                          + SqlText::literal(tableId));
    while (c->next())
        taxes.append({c->value(0).toInt(), incomeTax(c->value(1).toDouble() - 5000)});
    for (const auto &[employee, tax] : taxes)
        w.execute(u"update Gz_Month set F16 = "_s + SqlText::literal(tax) + u" where ZBID = "_s
                  + SqlText::literal(tableId) + u" and YGID = "_s + SqlText::literal(employee));
    // The second pass carries F16 into F17 and F18. The earlier formulas give the same results
    // again.
    recalculate(w, tableId);
}
}

void DemoPayroll::write(RowWriter &writer, const QDate &today)
{
    // Workers are read once, before any payroll rows are written, and serve both the work records
    // and the salary table.
    const QVector<Worker> workers = readWorkers(writer);
    writeCatalogues(writer);
    writeWorkRecords(writer, workers, today);
    // Must run before writeSalaryTable, whose item copy and recalculation read the names and
    // formulas set here.
    writeSalaryItems(writer);
    writeSalaryTable(writer, workers, today);
}
