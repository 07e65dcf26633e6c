/*
 * Writes the demo cash books through a RowWriter from constant lists in this file. Accounts,
 * payment methods, categories, suppliers and customers go in first, with fixed IDs that the bills
 * and transfers refer to. writeBills turns each bill into line rows and a header row, numbers them
 * per month, and stores in MaxBillNo where each month's counter stopped. All dates are placed
 * relative to today by dayOf, so the same data lands in last month and this month whenever it is
 * built.
 */
#include "democash.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {
struct Account {
    int id;
    QString name;
    bool bank;
    QString bankName;
    QString number;
    // Written both as QCJE and as QMJE, so each account starts with its closing amount equal to
    // its opening amount.
    double opening;
};

const QVector<Account> accounts = {
    {1, u"现金"_s, false, {}, {}, 8000},
    {2, u"工行基本户"_s, true, u"中国工商银行城东支行"_s, u"6222020200112233"_s, 150000},
    {3, u"建行一般户"_s, true, u"中国建设银行开发区支行"_s, u"6217000010098765"_s, 60000},
};

struct Method {
    int id;
    QString name;
    int account; // 0: no default account
};

// IDs run 1 to 4 in list order. writeBills reads a bill's method as methods.at(method - 1), so
// each position must match its ID.
const QVector<Method> methods = {{1, u"现金"_s, 1}, {2, u"转账支票"_s, 2}, {3, u"电汇"_s, 3}, {4, u"其他"_s, 0}};

struct Category {
    int id;
    QString code;
    QString name;
    bool income;
    QString note;
};

// IDs from 11 and codes of their own leave room for categories a clerk adds by hand
const QVector<Category> categories = {
    {11, u"201"_s, u"办公用品"_s, false, u"文具、耗材"_s},
    {12, u"202"_s, u"差旅费"_s, false, u"车船、住宿、补助"_s},
    {13, u"203"_s, u"水电费"_s, false, {}},
    {14, u"204"_s, u"业务招待费"_s, false, {}},
    {15, u"205"_s, u"通讯费"_s, false, u"电话、网络"_s},
    {16, u"501"_s, u"利息收入"_s, true, {}},
    {17, u"502"_s, u"废品收入"_s, true, u"边角料、包装物"_s},
    {18, u"503"_s, u"租金收入"_s, true, {}},
    {19, u"504"_s, u"其他收入"_s, true, {}},
};

struct Party {
    int id;
    QString name;
};

// A bill's party field holds one of these IDs: a supplier for expense bills, a customer for income
// bills, with 0 for none.
const QVector<Party> suppliers = {{1, u"华联办公用品公司"_s}, {2, u"顺达物流"_s}, {3, u"城东物业管理处"_s}};
const QVector<Party> customers = {{1, u"宏远贸易公司"_s}, {2, u"新华再生资源回收站"_s}, {3, u"明珠商厦"_s}};

struct Line {
    int category;
    double amount;
    QString summary;
};

// thisMonth and day become a date through dayOf. method is a Method ID, party is a Party ID or 0,
// and each line's category is a Category ID.
struct Bill {
    bool thisMonth;
    int day;
    int method;
    int party;
    QString handler;
    QVector<Line> lines;
};

// Counters run separately per month, so each bill's position among its month's bills sets its
// number. Last month's four bills get 0001 to 0004.
const QVector<Bill> expenseBills = {
    {false, 5, 1, 1, u"王芳"_s, {{11, 356.5, u"打印纸、墨盒"_s}, {15, 199, u"宽带月费"_s}}},
    {false, 12, 2, 3, u"李强"_s, {{13, 2380.6, u"上月水电"_s}}},
    {false, 20, 1, 0, u"王芳"_s, {{12, 1260, u"广州出差"_s}, {14, 580, u"客户用餐"_s}, {11, 45.8, u"胶带"_s}}},
    {false, 27, 3, 2, u"赵敏"_s, {{12, 860, u"运费"_s}}},
    {true, 2, 1, 1, u"王芳"_s, {{11, 128, u"文件夹"_s}}},
    {true, 6, 4, 0, u"李强"_s, {{14, 420, u"来访接待"_s}, {15, 88, u"话费"_s}}},
};

const QVector<Bill> incomeBills = {
    {false, 8, 2, 1, u"赵敏"_s, {{18, 6000, u"仓库出租"_s}}},
    {false, 25, 1, 2, u"王芳"_s, {{17, 730.4, u"废纸箱"_s}, {17, 215, u"废铁"_s}}},
    {true, 3, 3, 3, u"赵敏"_s, {{16, 96.35, u"活期利息"_s}}},
    {true, 7, 4, 0, u"李强"_s, {{19, 300, u"押金没收"_s}}},
};

struct Transfer {
    int id;
    bool thisMonth;
    int day;
    int from;
    int to;
    QString voucher;
    double amount;
    QString note;
};

const QVector<Transfer> transfers = {
    {1, false, 10, 1, 2, u"XJ0001"_s, 5000, u"现金存入工行"_s},
    {2, false, 21, 2, 1, u"ZP1102"_s, 3000, u"工行提取备用金"_s},
    {3, true, 4, 2, 3, u"DH2201"_s, 20000, u"工行转建行"_s},
};

// Clamps the day to the month's length for last month, and to today for this month. For example,
// if today is the 4th, a this-month day of 6 becomes the 4th. A last-month day of 31 in a 30-day
// month becomes the 30th.
QDate dayOf(const QDate &today, bool thisMonth, int day)
{
    const QDate first =
        thisMonth ? QDate(today.year(), today.month(), 1) : QDate(today.year(), today.month(), 1).addMonths(-1);
    const int last = thisMonth ? today.day() : first.daysInMonth();
    return first.addDays(std::min(day, last) - 1);
}

// Writes the bills of one kind and their counters; every bill of last month audited, this month's drafts.
void writeBills(RowWriter &w, const QDate &today, const QVector<Bill> &bills, const QString &prefix,
                const QString &headerTable, const QString &lineTable, const QString &partyColumn, bool linesNumbered)
{
    // Index 0 counts last month's bills and index 1 this month's; the bool thisMonth selects
    // between them. Both start at 1 on every call, so expense and income bills are numbered
    // independently.
    int counters[2] = {1, 1};
    for (const Bill &bill : bills) {
        const QDate date = dayOf(today, bill.thisMonth, bill.day);
        const QString month = date.toString(u"yyyyMM"_s);
        // Post-increment: the bill takes the current counter, and the counter moves on to the next
        // free number.
        const QString counter = u"%1"_s.arg(counters[bill.thisMonth]++, 4, 10, QLatin1Char('0'));
        // The ID is the digits of month and counter joined, so yyyyMM with counter 0003 becomes
        // the ten-digit integer yyyyMM0003.
        const qint64 id = QString(month + counter).toLongLong();
        // The bill number is the prefix followed by the same digits, for example KZ, then yyyyMM,
        // then 0001.
        const QString number = prefix + month + counter;
        double total = 0;
        for (int i = 0; i < bill.lines.size(); ++i) {
            const Line &line = bill.lines.at(i);
            total += line.amount;
            RowWriter::Row row = {{u"ZBID"_s, id},        {u"HH"_s, i + 1},
                                  {u"RQ"_s, date},        {u"SRZCLBID"_s, line.category},
                                  {u"JE"_s, line.amount}, {u"ZY"_s, line.summary}};
            // Only expense lines (linesNumbered true) carry DJBH. Income lines are tied to their
            // header by ZBID alone.
            if (linesNumbered)
                row << qMakePair(u"DJBH"_s, QVariant(number));
            w.insert(lineTable, row);
        }
        // Last month's bills are written audited, with uFlag 1 and an AuditName. This month's are
        // drafts with uFlag 0 and no auditor.
        const bool audited = !bill.thisMonth;
        // ZHID takes the method's default account. Method 4 has account 0, so its bills get a null
        // ZHID, and the same rule turns a party of 0 into null.
        w.insert(headerTable,
                 {{u"ID"_s, id},
                  {u"DJBH"_s, number},
                  {u"RQ"_s, date},
                  {u"SFKFSID"_s, bill.method},
                  {u"ZHID"_s,
                   methods.at(bill.method - 1).account ? QVariant(methods.at(bill.method - 1).account) : QVariant()},
                  {u"PH"_s, QString()},
                  {u"JSR"_s, bill.handler},
                  {u"JE"_s, total},
                  {u"CZY"_s, u"管理员"_s},
                  {u"uFlag"_s, audited ? 1 : 0},
                  {u"AuditName"_s, audited ? QVariant(u"管理员"_s) : QVariant()},
                  {u"BZ"_s, QString()},
                  {partyColumn, bill.party ? QVariant(bill.party) : QVariant()}});
    }
    // Stores each month's next free number under prefix + yyyyMM. For expenses, four last-month
    // bills leave 5 and two this-month bills leave 3.
    for (bool thisMonth : {false, true}) {
        // Day 1 is never clamped by dayOf, so this only selects the month that the bills above
        // used.
        const QString month = dayOf(today, thisMonth, 1).toString(u"yyyyMM"_s);
        w.insert(u"MaxBillNo"_s, {{u"TableName"_s, QString(prefix + month)}, {u"MaxNo"_s, counters[thisMonth]}});
    }
}
} // namespace

void DemoCash::write(RowWriter &w, const QDate &today)
{
    for (const Account &a : accounts)
        w.insert(u"ZH"_s,
                 {{u"ID"_s, a.id},
                  {u"MC"_s, a.name},
                  {u"YHL"_s, a.bank},
                  {u"KHYH"_s, a.bankName},
                  {u"YHZH"_s, a.number},
                  {u"QCJE"_s, a.opening},
                  {u"QMJE"_s, a.opening}});
    for (const Method &m : methods)
        w.insert(u"SFKFS"_s,
                 {{u"ID"_s, m.id}, {u"MC"_s, m.name}, {u"ZHID"_s, m.account ? QVariant(m.account) : QVariant()}});
    for (const Category &c : categories)
        w.insert(u"SRZCLB"_s,
                 {{u"ID"_s, c.id}, {u"BH"_s, c.code}, {u"MC"_s, c.name}, {u"SRL"_s, c.income}, {u"BZ"_s, c.note}});
    for (const Party &p : suppliers)
        w.insert(u"GYS"_s, {{u"ID"_s, p.id}, {u"MC"_s, p.name}});
    for (const Party &p : customers)
        w.insert(u"KH"_s, {{u"ID"_s, p.id}, {u"MC"_s, p.name}});
    // Expense bills use prefix KZ, supplier column GYSID and numbered lines. Income bills use SR
    // and customer column KHID.
    writeBills(w, today, expenseBills, u"KZ"_s, u"FYKZZB"_s, u"FYKZ"_s, u"GYSID"_s, true);
    writeBills(w, today, incomeBills, u"SR"_s, u"QTSRZB"_s, u"QTSR"_s, u"KHID"_s, false);
    // Transfers are dated through dayOf like the bills. from and to are account IDs from the
    // accounts list.
    for (const Transfer &t : transfers)
        w.insert(u"YHCKQK"_s,
                 {{u"ID"_s, t.id},
                  {u"RQ"_s, dayOf(today, t.thisMonth, t.day)},
                  {u"JSR"_s, u"赵敏"_s},
                  {u"ZCZHID"_s, t.from},
                  {u"ZRZHID"_s, t.to},
                  {u"PH"_s, t.voucher},
                  {u"JE"_s, t.amount},
                  {u"BZ"_s, t.note},
                  {u"CZY"_s, u"管理员"_s}});
}
