/*
 * Builds a fictional company's staff from fixed tables and two seeded generators, then writes its
 * departments, employees, HR records, user groups and access rights through a RowWriter.
 * DemoStaff::write runs a fixed sequence. makeEmployees draws every employee from the staffing
 * table. placeReminders and placeLeavers then overwrite chosen positions so that dated cases fall
 * around today, and finish derives the dependent dates and texts. The writers emit rows last.
 * Records address employees by their position in the vector, so the hard-coded indices depend on
 * the order and counts in the staffing table. The second generator is shared by placeLeavers and
 * several writers, so every draw shifts the values of all later ones.
 */
#include "demostaff.h"

#include "demorandom.h"
#include "sqltext.h"

#include <QSet>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {
// Returned by companyName, written into CompanyInfo, and used by departmentName for any ID it does
// not find.
const QString company = u"深圳市朗沐电子有限公司"_s;

// ------------------------------------------------------------------ departments
struct Department {
    // Department ID, also used as BMID of employees and as the group's bmid.
    int id;
    QString name;
    // ID of the parent department; 1 is the company root, which is not in the table and is updated
    // separately by writeCompany.
    int parent;
    // Written as the BM row's ZT flag.
    bool unused;
};

// Three levels under the company root (ID 1); one name carries a blank on purpose.
const QVector<Department> departments = {
    {2, u"总经理办公室"_s, 1, false}, {3, u"行政部"_s, 1, false},      {4, u"财务部"_s, 1, false},
    {5, u"生产部"_s, 1, false},       {6, u"销售 部"_s, 1, false},     {7, u"技术部"_s, 1, false},
    {8, u"仓储部"_s, 1, false},       {9, u"培训中心"_s, 1, true},     {31, u"人事科"_s, 3, false},
    {32, u"后勤科"_s, 3, false},      {51, u"装配车间"_s, 5, false},   {52, u"包装车间"_s, 5, false},
    {53, u"质检科"_s, 5, false},      {61, u"国内销售组"_s, 6, false}, {62, u"外贸组"_s, 6, false},
    {71, u"硬件研发组"_s, 7, false},  {72, u"软件研发组"_s, 7, false},
};

// Linear search over the department table; unknown IDs, including the root 1, yield the company
// name rather than an empty string.
QString departmentName(int id)
{
    for (const Department &d : departments) {
        if (d.id == id)
            return d.name;
    }
    return company;
}

// Who works where: the k-th employee of a department holds duties[min(k, last)]; pay is a monthly range.
struct Staffing {
    int dept;
    // Number of employees drawn for this department; the counts add up to 60, which fixes the
    // positions 0 to 59 that all the later tables refer to.
    int count;
    QStringList duties;
    int minPay;
    int maxPay;
    // Piece-rate departments lower the chance of a male employee to 45% and are written with JSFF
    // 2 instead of 1.
    bool pieceRate;
    // Each education listed here must be a key of schools, because pick needs a non-empty list to
    // take a school from.
    QStringList educations;
    QStringList majors;
    QStringList titles;
};

// Order matters: employees are numbered through this table from top to bottom, the first employee
// of each entry (k == 0) becomes its head, and the first entry's head is the chief returned by
// chiefName.
const QVector<Staffing> staffing = {
    {2,
     2,
     {u"总经理"_s, u"副总经理"_s},
     15000,
     22000,
     false,
     {u"硕士"_s, u"本科"_s},
     {u"工商管理"_s, u"电子信息工程"_s},
     {u"高级工程师"_s, u"经济师"_s}},
    {3,
     2,
     {u"经理"_s, u"行政文员"_s},
     6000,
     9000,
     false,
     {u"本科"_s, u"大专"_s},
     {u"行政管理"_s, u"工商管理"_s},
     {u"经济师"_s, u"助理经济师"_s}},
    {31,
     3,
     {u"主管"_s, u"人事专员"_s},
     5000,
     7500,
     false,
     {u"本科"_s, u"大专"_s},
     {u"人力资源管理"_s, u"行政管理"_s},
     {u"助理经济师"_s, u"无职称"_s}},
    {32,
     3,
     {u"主管"_s, u"司机"_s, u"行政文员"_s},
     3800,
     5500,
     false,
     {u"大专"_s, u"中专"_s},
     {u"汽车驾驶与维修"_s, u"行政管理"_s},
     {u"高级工"_s, u"无职称"_s}},
    {4,
     4,
     {u"经理"_s, u"会计"_s, u"会计"_s, u"出纳"_s},
     5500,
     10000,
     false,
     {u"本科"_s, u"大专"_s},
     {u"会计学"_s, u"财务管理"_s},
     {u"会计师"_s, u"助理会计师"_s}},
    {5,
     2,
     {u"经理"_s, u"副经理"_s},
     9000,
     13000,
     false,
     {u"本科"_s},
     {u"机械设计制造及其自动化"_s, u"电气工程及其自动化"_s},
     {u"工程师"_s, u"高级工程师"_s}},
    {51,
     12,
     {u"班组长"_s, u"操作工"_s},
     2300,
     2800,
     true,
     {u"中专"_s, u"大专"_s},
     {u"机电一体化"_s, u"电子信息工程"_s},
     {u"技师"_s, u"高级工"_s, u"无职称"_s}},
    {52,
     8,
     {u"班组长"_s, u"操作工"_s},
     2300,
     2600,
     true,
     {u"中专"_s},
     {u"机电一体化"_s, u"物流管理"_s},
     {u"高级工"_s, u"无职称"_s}},
    {53,
     4,
     {u"主管"_s, u"质检员"_s},
     4200,
     6000,
     false,
     {u"大专"_s, u"中专"_s},
     {u"电子信息工程"_s, u"机电一体化"_s},
     {u"技术员"_s, u"助理工程师"_s}},
    {6, 2, {u"经理"_s, u"副经理"_s}, 8000, 12000, false, {u"本科"_s}, {u"市场营销"_s, u"工商管理"_s}, {u"经济师"_s}},
    {61,
     5,
     {u"主管"_s, u"销售代表"_s},
     4000,
     6500,
     false,
     {u"大专"_s, u"本科"_s},
     {u"市场营销"_s, u"国际贸易"_s},
     {u"助理经济师"_s, u"无职称"_s}},
    {62,
     3,
     {u"主管"_s, u"外贸业务员"_s},
     4500,
     7000,
     false,
     {u"本科"_s},
     {u"国际贸易"_s, u"英语"_s},
     {u"助理经济师"_s, u"无职称"_s}},
    {7, 1, {u"经理"_s}, 14000, 18000, false, {u"硕士"_s}, {u"电子信息工程"_s}, {u"高级工程师"_s}},
    {71,
     4,
     {u"主管"_s, u"研发工程师"_s},
     8000,
     13000,
     false,
     {u"本科"_s, u"硕士"_s},
     {u"电子信息工程"_s, u"电气工程及其自动化"_s},
     {u"工程师"_s, u"助理工程师"_s}},
    {72,
     3,
     {u"研发工程师"_s},
     8500,
     14000,
     false,
     {u"本科"_s, u"硕士"_s},
     {u"软件工程"_s, u"计算机科学与技术"_s},
     {u"工程师"_s, u"助理工程师"_s}},
    {8, 2, {u"仓管员"_s}, 3800, 4800, false, {u"大专"_s, u"中专"_s}, {u"物流管理"_s}, {u"无职称"_s}},
};

// Compared with department names, blank included, so only employees of departments 6, 61 and 62
// get the salesperson flag.
const QStringList salesDepartments = {u"销售 部"_s, u"国内销售组"_s, u"外贸组"_s};

// ------------------------------------------------------------------ names and places
struct Syllable {
    QString text;
    // Concatenated after the surname's initials to form the mnemonic code, which is lowercased
    // into the e-mail address.
    QString initials; // pinyin initials for the mnemonic code
};

// Two-character surnames carry two-letter initials, so a code can be longer than the name has
// syllables.
const QVector<Syllable> surnames = {
    {u"王"_s, u"W"_s}, {u"李"_s, u"L"_s}, {u"张"_s, u"Z"_s},    {u"刘"_s, u"L"_s},    {u"陈"_s, u"C"_s},
    {u"杨"_s, u"Y"_s}, {u"黄"_s, u"H"_s}, {u"赵"_s, u"Z"_s},    {u"吴"_s, u"W"_s},    {u"周"_s, u"Z"_s},
    {u"徐"_s, u"X"_s}, {u"孙"_s, u"S"_s}, {u"马"_s, u"M"_s},    {u"朱"_s, u"Z"_s},    {u"胡"_s, u"H"_s},
    {u"郭"_s, u"G"_s}, {u"何"_s, u"H"_s}, {u"林"_s, u"L"_s},    {u"罗"_s, u"L"_s},    {u"高"_s, u"G"_s},
    {u"郑"_s, u"Z"_s}, {u"梁"_s, u"L"_s}, {u"谢"_s, u"X"_s},    {u"宋"_s, u"S"_s},    {u"唐"_s, u"T"_s},
    {u"许"_s, u"X"_s}, {u"韩"_s, u"H"_s}, {u"冯"_s, u"F"_s},    {u"邓"_s, u"D"_s},    {u"曹"_s, u"C"_s},
    {u"彭"_s, u"P"_s}, {u"曾"_s, u"Z"_s}, {u"肖"_s, u"X"_s},    {u"田"_s, u"T"_s},    {u"董"_s, u"D"_s},
    {u"潘"_s, u"P"_s}, {u"袁"_s, u"Y"_s}, {u"蔡"_s, u"C"_s},    {u"蒋"_s, u"J"_s},    {u"余"_s, u"Y"_s},
    {u"叶"_s, u"Y"_s}, {u"钟"_s, u"Z"_s}, {u"欧阳"_s, u"OY"_s}, {u"司马"_s, u"SM"_s},
};

const QVector<Syllable> maleNames = {
    {u"伟"_s, u"W"_s}, {u"强"_s, u"Q"_s}, {u"磊"_s, u"L"_s}, {u"军"_s, u"J"_s}, {u"勇"_s, u"Y"_s}, {u"杰"_s, u"J"_s},
    {u"涛"_s, u"T"_s}, {u"明"_s, u"M"_s}, {u"超"_s, u"C"_s}, {u"刚"_s, u"G"_s}, {u"平"_s, u"P"_s}, {u"辉"_s, u"H"_s},
    {u"鹏"_s, u"P"_s}, {u"华"_s, u"H"_s}, {u"飞"_s, u"F"_s}, {u"斌"_s, u"B"_s}, {u"宇"_s, u"Y"_s}, {u"浩"_s, u"H"_s},
    {u"凯"_s, u"K"_s}, {u"俊"_s, u"J"_s}, {u"健"_s, u"J"_s}, {u"波"_s, u"B"_s}, {u"峰"_s, u"F"_s}, {u"志"_s, u"Z"_s},
    {u"文"_s, u"W"_s}, {u"东"_s, u"D"_s}, {u"海"_s, u"H"_s}, {u"林"_s, u"L"_s}, {u"国"_s, u"G"_s}, {u"新"_s, u"X"_s},
};

const QVector<Syllable> femaleNames = {
    {u"芳"_s, u"F"_s}, {u"娜"_s, u"N"_s}, {u"敏"_s, u"M"_s}, {u"静"_s, u"J"_s}, {u"丽"_s, u"L"_s}, {u"艳"_s, u"Y"_s},
    {u"娟"_s, u"J"_s}, {u"霞"_s, u"X"_s}, {u"燕"_s, u"Y"_s}, {u"玲"_s, u"L"_s}, {u"婷"_s, u"T"_s}, {u"雪"_s, u"X"_s},
    {u"琳"_s, u"L"_s}, {u"慧"_s, u"H"_s}, {u"颖"_s, u"Y"_s}, {u"佳"_s, u"J"_s}, {u"倩"_s, u"Q"_s}, {u"秀"_s, u"X"_s},
    {u"梅"_s, u"M"_s}, {u"红"_s, u"H"_s}, {u"晶"_s, u"J"_s}, {u"蕾"_s, u"L"_s}, {u"欣"_s, u"X"_s}, {u"月"_s, u"Y"_s},
};

// Fixed people: the users of the demo are employees too, and one name carries an apostrophe on purpose.
struct FixedPerson {
    // Position in the employee vector whose drawn name, initials and sex are replaced.
    int index;
    QString name;
    QString initials;
    QString sex;
};

// The positions 4, 10 and 14 fall on the first employee of departments 31, 4 and 5, and 48 on the
// second employee of department 62. These names are put into the set of used names before drawing,
// so no drawn employee can take one of them.
const QVector<FixedPerson> fixedPeople = {
    {4, u"张晓敏"_s, u"ZXM"_s, u"女"_s},
    {10, u"刘芳"_s, u"LF"_s, u"女"_s},
    {14, u"王建国"_s, u"WJG"_s, u"男"_s},
    {48, u"Sean O'Brien"_s, u"SOB"_s, u"男"_s},
};
// Must equal the position of the last fixed person, since makeEmployees turns that employee into
// the foreign national.
constexpr int ForeignIndex = 48;

struct Hometown {
    QString name;
    // Six digits form the start of the 17-digit body that identityNumber weights.
    QString regionCode; // first six digits of the identity card number
};

const QVector<Hometown> hometowns = {
    {u"广东梅州"_s, u"441402"_s}, {u"广东潮州"_s, u"445102"_s}, {u"广东湛江"_s, u"440802"_s},
    {u"湖南长沙"_s, u"430102"_s}, {u"湖南衡阳"_s, u"430405"_s}, {u"江西赣州"_s, u"360702"_s},
    {u"四川成都"_s, u"510104"_s}, {u"湖北武汉"_s, u"420102"_s}, {u"广西桂林"_s, u"450302"_s},
    {u"河南信阳"_s, u"411502"_s}, {u"福建龙岩"_s, u"350802"_s}, {u"重庆万州"_s, u"500101"_s},
    {u"广东深圳"_s, u"440305"_s},
};

const QStringList streets = {u"南山区桃园路"_s,   u"南山区南海大道"_s, u"福田区深南中路"_s, u"宝安区西乡大道"_s,
                             u"宝安区新安六路"_s, u"龙华区人民路"_s,   u"罗湖区东门北路"_s, u"南山区沙河西路"_s};

// Keyed by education level; makeEmployees picks a school from the list of the employee's level.
const QHash<QString, QStringList> schools = {
    {u"中专"_s, {u"深圳市第一职业技术学校"_s, u"梅州市技工学校"_s, u"赣州市中等专业学校"_s}},
    {u"大专"_s, {u"深圳职业技术学院"_s, u"广东轻工职业技术学院"_s, u"湖南工业职业技术学院"_s}},
    {u"本科"_s,
     {u"深圳大学"_s, u"华南理工大学"_s, u"湖南大学"_s, u"广东工业大学"_s, u"武汉理工大学"_s, u"江西财经大学"_s}},
    {u"硕士"_s, {u"中山大学"_s, u"华中科技大学"_s, u"电子科技大学"_s}},
};

// Age at graduation, and years of study, per education level.
int graduationAge(const QString &education)
{
    // An education missing from the table counts as graduating at 18.
    static const QHash<QString, int> ages = {{u"中专"_s, 18}, {u"大专"_s, 21}, {u"本科"_s, 22}, {u"硕士"_s, 25}};
    return ages.value(education, 18);
}

int studyYears(const QString &education)
{
    // Only 本科 counts four years; every other level, 硕士 included, counts three.
    return education == u"本科"_s ? 4 : 3;
}

const QStringList previousEmployers = {u"深圳市恒信电子有限公司"_s, u"东莞市长隆五金制品厂"_s,
                                       u"广州市金穗贸易有限公司"_s, u"深圳市顺达物流有限公司"_s,
                                       u"惠州市华美科技有限公司"_s};

const QStringList remarks = {u"工作认真负责"_s, u"服从安排，团队意识强"_s, u"业务熟练"_s,  u"可安排夜班"_s, u"有驾照"_s,
                             u"英语四级"_s,     u"曾获年度优秀员工"_s,     u"住公司宿舍"_s};

const QStringList mobilePrefixes = {u"138"_s, u"139"_s, u"135"_s, u"136"_s, u"137"_s, u"150"_s,
                                    u"151"_s, u"158"_s, u"159"_s, u"186"_s, u"188"_s, u"189"_s};

// ------------------------------------------------------------------ employees
struct Employee {
    int index = 0;
    int id = 0;
    QString bh, xm, zjm, xb;
    int bmid = 0;
    QString dept;
    bool headOfDepartment = false;
    bool foreign = false;
    bool pieceRate = false;
    QString zw, xl, xllb, mz, zzmm, jszc, zy, school, jg, zz, sfz, lxdh, mobile, shortNo, landline, email;
    QString region, sequence; // identity number parts; the birth date between them comes from csrq
    QString laiyuan, gzkh, ybh, sbh, dah, lzlx, lzyy, grjl, bz, postcode;
    QDate csrq, byrq, rzrq, zzrq, qdrq, htdq, lzrq;
    QDate forcedZzrq, forcedQdrq, forcedHtdq; // set by the reminder cases
    double jbgz = 0;
    int dwgl = 0, gl = 0, yglb = 1;
    bool hf = true, cb = false, ywy = false, lz = false, nlsr = false;
};

// Each digit is a separate draw, so longer strings consume more of the generator's sequence.
QString digits(DemoRandom &rnd, int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QChar(u'0' + rnd.between(0, 9));
    return text;
}

// A day in [from, to]; to when the range is empty.
QDate dayBetween(DemoRandom &rnd, const QDate &from, const QDate &to)
{
    // An empty or reversed range yields the end date without a draw, so callers whose lower bound
    // passes the upper one still get a date.
    if (to <= from)
        return to;
    // Example: from 1 March to 11 March gives daysTo 10, so the offset is drawn from 0 to 10
    // inclusive.
    return from.addDays(rnd.between(0, int(from.daysTo(to))));
}

// The given day of today's month, moved off today when asked (so "this month" does not also mean "today").
QDate dayThisMonth(const QDate &today, int day, bool avoidToday)
{
    // Days past the month's end wrap: day 31 in a 30-day month gives (30 % 30) + 1 = 1.
    const int last = today.daysInMonth();
    int d = (day - 1) % last + 1;
    // Steps to the next day, wrapping from the last day to the first; on the 30th of a 30-day
    // month, day 30 becomes 1.
    if (avoidToday && d == today.day())
        d = d % last + 1;
    return QDate(today.year(), today.month(), d);
}

int fullYears(const QDate &from, const QDate &to)
{
    // An invalid start date or one after the end yields 0 rather than a negative count.
    if (!from.isValid() || to < from)
        return 0;
    int years = to.year() - from.year();
    // The anniversary is built from the first of the month plus days, so a 29 February start falls
    // on 1 March in other years. Example: from 2000-02-29 to 2023-02-28 gives 23 years, the
    // anniversary is 1 March 2023, which is after the end, so the result is 22.
    if (QDate(to.year(), from.month(), 1).addDays(from.day() - 1) > to)
        --years;
    return qMax(0, years);
}

// Region, birth date and sequence (odd for men), then the ISO 7064 check character.
QString identityNumber(const QString &region, const QDate &birth, const QString &sequence)
{
    // Six region digits, eight date digits and three sequence digits make the 17 characters the
    // loop reads.
    const QString body = region + birth.toString(u"yyyyMMdd"_s) + sequence;
    static const int weights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    int sum = 0;
    // Each digit's value is its code point minus the code of '0'.
    for (int i = 0; i < 17; ++i)
        sum += (body.at(i).unicode() - u'0') * weights[i];
    // The remainder 0 to 10 indexes the check-character string; a remainder of 2 selects 'X'.
    return body + u"10X98765432"_s.at(sum % 11);
}

// The last day an employee worked here.
QDate lastDay(const Employee &e, const QDate &today)
{
    // Leavers stop at their leaving date, and everyone else at today; training and assessments are
    // clipped to this day.
    return e.lz ? e.lzrq : today;
}

// Dates that follow from the joining date (and the leaving date), unless a reminder case forced them.
void settle(Employee &e, const QDate &today)
{
    // The contract chain is followed up to the leaving date for leavers, so their last contract is
    // the one that was running when they left.
    const QDate reference = e.lz ? e.lzrq : today;
    // Probation ends three months after joining unless a reminder case fixed the date.
    e.zzrq = e.forcedZzrq.isValid() ? e.forcedZzrq : e.rzrq.addMonths(3);
    if (e.forcedQdrq.isValid()) {
        e.qdrq = e.forcedQdrq;
    } else {
        // Example: joined 2015-05-10 with reference 2024-06-01 steps through 2018 and 2021 to
        // 2024-05-10, the last start not after the reference.
        QDate start = e.rzrq; // three-year contracts, renewed back to back
        while (start.addYears(3) <= reference)
            start = start.addYears(3);
        e.qdrq = start;
    }
    // A contract ends the day before the third anniversary of its signing.
    e.htdq = e.forcedHtdq.isValid() ? e.forcedHtdq : e.qdrq.addYears(3).addDays(-1);
    // Both year counts run to today, even for leavers.
    e.dwgl = fullYears(e.rzrq, today);
    // Total working years count from graduation and never fall below the years worked here.
    e.gl = qMax(e.dwgl, fullYears(e.byrq, today));
    // Category 2 marks an employee still on probation today, and 1 marks everyone else.
    e.yglb = e.zzrq > today ? 2 : 1;
}

QString resume(const Employee &e)
{
    // The foreign national's resume is fixed text; only the joining year varies.
    if (e.foreign)
        return u"2006-2010 就读于都柏林大学\n2010-2016 在爱尔兰从事外贸工作\n%1年入职本公司外贸组"_s.arg(e.rzrq.year());
    QString text =
        u"%1-%2 就读于%3%4专业"_s.arg(e.byrq.year() - studyYears(e.xl)).arg(e.byrq.year()).arg(e.school, e.zy);
    // A gap of two or more years between graduation and joining adds a line for outside work.
    if (e.rzrq.year() - e.byrq.year() >= 2)
        text += u"\n%1-%2 就职于外单位"_s.arg(e.byrq.year()).arg(e.rzrq.year());
    text += u"\n%1年%2月入职本公司%3"_s.arg(e.rzrq.year()).arg(e.rzrq.month()).arg(e.dept);
    return text;
}

// Uses its own fixed seed, so the employees come out the same regardless of what the later
// generator draws. The draws happen in a fixed order per employee, so adding or moving a draw
// changes every later employee.
QVector<Employee> makeEmployees(const QDate &today)
{
    DemoRandom rnd(20240611);
    QVector<Employee> people;
    // Collects used names; the do-while below redraws until a name is new, so every name is
    // unique.
    QSet<QString> names;
    for (const FixedPerson &p : fixedPeople)
        names.insert(p.name);

    int index = 0;
    for (const Staffing &s : staffing) {
        for (int k = 0; k < s.count; ++k, ++index) {
            Employee e;
            e.index = index;
            e.id = index + 1;
            // Four digits padded with zeros, for example ID 7 becomes 0007.
            e.bh = u"%1"_s.arg(e.id, 4, 10, QLatin1Char('0'));
            e.bmid = s.dept;
            e.dept = departmentName(s.dept);
            e.headOfDepartment = k == 0;
            e.pieceRate = s.pieceRate;
            // Positions past the last duty all take the last one; in department 51, k = 5 gives
            // 操作工.
            e.zw = s.duties.at(qMin(k, int(s.duties.size()) - 1));

            e.xb = rnd.chance(s.pieceRate ? 45 : 55) ? u"男"_s : u"女"_s;
            const QVector<Syllable> &given = e.xb == u"男"_s ? maleNames : femaleNames;
            do {
                const Syllable &family = rnd.pick(surnames);
                e.xm = family.text;
                e.zjm = family.initials;
                // The given name has two syllables with 70% chance and one syllable otherwise.
                const int length = rnd.chance(70) ? 2 : 1;
                for (int i = 0; i < length; ++i) {
                    const Syllable &g = rnd.pick(given);
                    e.xm += g.text;
                    e.zjm += g.initials;
                }
            } while (names.contains(e.xm));
            names.insert(e.xm);

            e.xl = rnd.pick(s.educations);
            e.zy = rnd.pick(s.majors);
            e.jszc = rnd.pick(s.titles);
            e.school = rnd.pick(schools.value(e.xl));
            e.xllb = rnd.chance(80) ? u"全日制"_s : rnd.pick(QVector<QString>{u"成人教育"_s, u"自学考试"_s, u"函授"_s});
            const int gradAge = graduationAge(e.xl);
            // Heads count as senior except where the first duty is 班组长, so workshop leads get the
            // ordinary age range.
            const bool senior = k == 0 && s.duties.first() != u"班组长"_s;
            // Old enough to have graduated five years ago, so that every reminder case fits after graduation.
            const int age = senior ? rnd.between(qMax(gradAge + 8, 32), 52) : rnd.between(gradAge + 5, 50);
            // Days are limited to 1–28 so every month yields a valid date.
            e.csrq = QDate(today.year() - age, rnd.between(1, 12), rnd.between(1, 28));
            // Everyone graduates on 1 July of the year they reach their level's graduation age.
            e.byrq = QDate(e.csrq.year() + gradAge, 7, 1);
            // Joining falls at least 30 days after graduation, not before the fixed lower bound,
            // and at least 20 days before today.
            e.rzrq = dayBetween(rnd, qMax(e.byrq.addDays(30), QDate(2008, 3, 1)), today.addDays(-20));
            // heads earn from the upper half of the department's range, their staff from the lower half
            const int middle = (s.minPay + s.maxPay) / 200;
            e.jbgz = (e.headOfDepartment && s.count > 1 ? rnd.between(middle, s.maxPay / 100)
                                                        : rnd.between(s.minPay / 100, middle))
                * 100.0;

            const Hometown &home = rnd.pick(hometowns);
            e.jg = home.name;
            e.region = home.regionCode;
            // Two free digits, then an even digit that becomes odd for men, so the third digit's
            // parity encodes the sex.
            e.sequence = digits(rnd, 2) + QChar(u'0' + rnd.between(0, 4) * 2 + (e.xb == u"男"_s ? 1 : 0));
            e.mz = rnd.chance(85)
                ? u"汉族"_s
                : rnd.pick(QVector<QString>{u"回族"_s, u"满族"_s, u"壮族"_s, u"土家族"_s, u"瑶族"_s, u"畲族"_s});
            // The youth-league status is only possible under 28 and only when the party draw
            // failed.
            e.zzmm = rnd.chance(20) ? u"中共党员"_s : (age < 28 && rnd.chance(50) ? u"共青团员"_s : u"群众"_s);
            e.laiyuan =
                rnd.pick(QVector<QString>{u"社会招聘"_s, u"校园招聘"_s, u"网络招聘"_s, u"内部推荐"_s, u"人才市场"_s});
            e.zz = u"深圳市%1%2号"_s.arg(rnd.pick(streets)).arg(rnd.between(1, 388));
            e.postcode = u"5180"_s + digits(rnd, 2);
            e.lxdh = u"0755-2"_s + digits(rnd, 7);
            e.mobile = rnd.pick(mobilePrefixes) + digits(rnd, 8);
            e.shortNo = u"6"_s + digits(rnd, 4);
            e.landline = u"0755-8612"_s + digits(rnd, 4);
            e.gzkh = u"62258878"_s + digits(rnd, 11);
            e.ybh = u"9"_s + digits(rnd, 8);
            e.sbh = u"6"_s + digits(rnd, 8);
            e.hf = rnd.chance(92);
            // Only employees aged 27 or over can get the CB flag.
            e.cb = age >= 27 && rnd.chance(75);
            e.ywy = salesDepartments.contains(e.dept);
            e.bz = rnd.pick(remarks);
            people << e;
        }
    }

    // Runs after all draws, so overriding fixed people does not shift any other employee's values.
    for (const FixedPerson &p : fixedPeople) {
        Employee &e = people[p.index];
        e.xm = p.name;
        e.zjm = p.initials;
        // Adds one modulo 10 to flip the parity: 4 becomes 5 and 9 becomes 0.
        if (e.xb != p.sex) // the sequence digit tells the sex
            e.sequence = e.sequence.left(2) + QChar(u'0' + (e.sequence.at(2).unicode() - u'0' + 1) % 10);
        e.xb = p.sex;
    }
    // Clearing the region makes finish skip the identity number, so the passport number stays in
    // sfz.
    Employee &foreigner = people[ForeignIndex];
    foreigner.foreign = true;
    foreigner.mz = u"外籍人士"_s;
    foreigner.jg = u"爱尔兰都柏林"_s;
    foreigner.sfz = u"PE4812093"_s; // passport number
    foreigner.region.clear();
    foreigner.zzmm = u"群众"_s;
    foreigner.laiyuan = u"猎头推荐"_s;
    foreigner.school = u"University College Dublin"_s;
    foreigner.xl = u"本科"_s;
    foreigner.zy = u"国际贸易"_s;
    foreigner.xllb = u"全日制"_s;
    return people;
}

// The reminder cases: birthdays, joinings, confirmations, signings and contract ends on today and in this month.
void placeReminders(QVector<Employee> &people, const QDate &today)
{
    // Steps back a year at a time until today's month and day exist; on 29 February with year 2023
    // it returns 2020-02-29.
    auto sameDayIn = [&](int year) {
        while (!QDate(year, today.month(), today.day()).isValid()) // 29 February
            --year;
        return QDate(year, today.month(), today.day());
    };
    // Keeps the birth year. Days above 28 are lowered to 28, so the birthday stays in this month
    // but can move off the requested day.
    auto birthdayOn = [&](Employee &e, const QDate &day) {
        e.csrq = QDate(e.csrq.year(), day.month(), qMin(day.day(), 28));
    };

    // A birthday exactly today, keeping the drawn birth year.
    people[3].csrq = sameDayIn(people[3].csrq.year());
    birthdayOn(people[11], dayThisMonth(today, 3, true));
    birthdayOn(people[24], dayThisMonth(today, 12, true));
    birthdayOn(people[37], dayThisMonth(today, 19, true));
    birthdayOn(people[49], dayThisMonth(today, 26, true));

    // contract ends today
    people[7].forcedHtdq = today;
    // The signing is placed so that signing plus three years minus one day is today, matching the
    // forced end.
    people[7].forcedQdrq = today.addDays(1).addYears(-3);
    // Joining is pulled back when needed, so the employee never joins after signing.
    people[7].rzrq = qMin(people[7].rzrq, people[7].forcedQdrq);
    // contracts ending on other days of this month
    for (const auto &[index, day] : QVector<QPair<int, int>>{{19, 8}, {42, 23}}) {
        Employee &e = people[index];
        e.forcedHtdq = dayThisMonth(today, day, true);
        e.forcedQdrq = e.forcedHtdq.addDays(1).addYears(-3);
        e.rzrq = qMin(e.rzrq, e.forcedQdrq);
    }
    // joins today; a joining anniversary today and one later this month
    people[59].rzrq = today;
    people[15].rzrq = sameDayIn(today.year() - 4);
    // The second anniversary of joining falls later this month, never today.
    people[28].rzrq = dayThisMonth(today, 17, true).addYears(-2);
    // probation ends today and on another day of this month
    people[33].forcedZzrq = today;
    // Joining three months back makes the forced confirmation the regular one.
    people[33].rzrq = today.addMonths(-3);
    people[46].forcedZzrq = dayThisMonth(today, 9, true);
    people[46].rzrq = people[46].forcedZzrq.addMonths(-3);
    // a renewal signed this month
    people[52].forcedQdrq = dayThisMonth(today, 1, false);
    // At least one full three-year contract precedes this one, so writeContracts shows it as a
    // renewal.
    people[52].rzrq = qMin(people[52].rzrq, people[52].forcedQdrq.addYears(-3));
}

struct Leaving {
    int index;
    QString kind;
    QString reason;
};

// None of these positions is used by placeReminders, so leaving does not overwrite a reminder
// case.
const QVector<Leaving> leavers = {
    {9, u"退休"_s, u"达到法定退休年龄"_s},
    {27, u"辞退"_s, u"多次违反操作规程，经教育不改"_s},
    {44, u"辞职"_s, u"个人职业发展"_s},
    {56, u"辞职"_s, u"考取研究生，脱产学习"_s},
};

void placeLeavers(QVector<Employee> &people, const QDate &today, DemoRandom &rnd)
{
    for (const Leaving &l : leavers) {
        Employee &e = people[l.index];
        e.lz = true;
        e.lzlx = l.kind;
        e.lzyy = l.reason;
        if (l.kind == u"退休"_s) {
            // Moves birth and graduation so the retiree was born 62 years before this year; in
            // 2024 the birth year becomes 1962.
            const int shift = (today.year() - 62) - e.csrq.year();
            e.csrq = e.csrq.addYears(shift);
            e.byrq = e.byrq.addYears(shift);
        }
        // Leaving falls in the last 400 days, at least 90 days after joining, and no later than 10
        // days ago. When that range is empty, it is still kept 30 days after joining.
        e.lzrq = qMax(e.rzrq.addDays(30),
                      dayBetween(rnd, qMax(e.rzrq.addDays(90), today.addDays(-400)), today.addDays(-10)));
        // Capped at yesterday. Example: joined 20 days ago, the draw returns today minus 10, the
        // lower bound of joining plus 30 is today plus 10, and the cap brings it back to today
        // minus 1.
        e.lzrq = qMin(e.lzrq, today.addDays(-1));
    }
}

// Must run after placeReminders and placeLeavers, because settle reads the forced dates and the
// leaving date they set.
void finish(QVector<Employee> &people, const QDate &today)
{
    for (Employee &e : people) {
        settle(e, today);
        // File number from the joining year and the employee number, shared by the employee row,
        // transfers and certificates.
        e.dah = u"DA%1-%2"_s.arg(e.rzrq.year()).arg(e.bh);
        e.email = e.foreign ? u"sean.obrien@langmu-dz.com"_s : e.zjm.toLower() + e.bh + u"@langmu-dz.com"_s;
        e.grjl = resume(e);
        // a few of the older staff keep their birthday by the lunar calendar (not drawn, so the rest stays as it was)
        e.nlsr = e.csrq.year() < 1975 && e.id % 3 == 0;
        // Identity numbers are computed only here, from the final birth date, so changes made by
        // the reminder and retirement steps are reflected.
        if (!e.region.isEmpty())
            e.sfz = identityNumber(e.region, e.csrq, e.sequence);
    }
}

// The first employee, the first head of department 2, approves contracts, transfers, sanctions and
// raises.
QString chiefName(const QVector<Employee> &people)
{
    return people.first().xm;
}

// The head of an employee's department approves and assesses; heads themselves answer to the general manager.
QString superiorOf(const Employee &e, const QVector<Employee> &people)
{
    if (e.id == people.first().id)
        return u"董事会"_s;
    for (const Employee &other : people) {
        if (other.bmid == e.bmid && other.headOfDepartment && other.id != e.id)
            return other.xm;
    }
    return chiefName(people);
}

// One YG row per employee; the leaving columns stay null for employees still working here.
void writeEmployees(RowWriter &w, const QVector<Employee> &people)
{
    for (const Employee &e : people) {
        w.insert(u"YG"_s,
                 {
                     {u"ID"_s, e.id},
                     {u"BH"_s, e.bh},
                     {u"XM"_s, e.xm},
                     {u"ZJM"_s, e.zjm},
                     {u"XB"_s, e.xb},
                     {u"BMID"_s, e.bmid},
                     {u"YGLBID"_s, e.yglb},
                     {u"ZW"_s, e.zw},
                     {u"CSRQ"_s, e.csrq},
                     {u"XL"_s, e.xl},
                     {u"XLLB"_s, e.xllb},
                     {u"MZ"_s, e.mz},
                     {u"ZZMM"_s, e.zzmm},
                     {u"JSZC"_s, e.jszc},
                     {u"ZUANYE"_s, e.zy},
                     {u"XUEXIAO"_s, e.school},
                     {u"BYRQ"_s, e.byrq},
                     {u"JG"_s, e.jg},
                     {u"ZZ"_s, e.zz},
                     {u"SFZCODE"_s, e.sfz},
                     {u"LXDH"_s, e.lxdh},
                     {u"MOVEPHONE"_s, e.mobile},
                     {u"GJJ"_s, e.shortNo},
                     {u"PYXS"_s, e.landline},
                     {u"S2"_s, e.email},
                     {u"LAIYUAN"_s, e.laiyuan},
                     {u"RZRQ"_s, e.rzrq},
                     {u"ZZRQ"_s, e.zzrq},
                     {u"QDRQ"_s, e.qdrq},
                     {u"HTDQSJ"_s, e.htdq},
                     {u"GZKH"_s, e.gzkh},
                     {u"JBGZ"_s, e.jbgz},
                     {u"YBH"_s, e.ybh},
                     {u"SBH"_s, e.sbh},
                     {u"DAH"_s, e.dah},
                     {u"DWGL"_s, e.dwgl},
                     {u"GL"_s, e.gl},
                     {u"HF"_s, e.hf},
                     {u"CB"_s, e.cb},
                     {u"NLSR"_s, e.nlsr},
                     {u"YWYBZ"_s, e.ywy},
                     {u"LZ"_s, e.lz},
                     {u"LZRQ"_s, e.lz ? QVariant(e.lzrq) : QVariant()},
                     {u"LZLX"_s, e.lz ? QVariant(e.lzlx) : QVariant()},
                     {u"LZYY"_s, e.lz ? QVariant(e.lzyy) : QVariant()},
                     {u"GRJL"_s, e.grjl},
                     {u"BZ"_s, e.bz},
                     {u"JSFF"_s, e.pieceRate ? 2 : 1},
                     // older duplicates of newer columns, kept in step for the few readers that still look at them
                     {u"DH"_s, e.lxdh},
                     {u"YB"_s, e.postcode},
                     {u"SFZH"_s, e.sfz.size() == 18 ? QVariant(e.sfz) : QVariant()},
                     {u"DACODE"_s, e.dah},
                     {u"HTQX"_s, u"3年"_s},
                     {u"S1"_s, e.zjm},
                 });
    }
}

// ------------------------------------------------------------------ HR records
// Every record copies the owner's ID, number, name and department name (a transfer keeps the old one).
RowWriter::Row withId(int id, const Employee &e, const RowWriter::Row &own, const QString &deptColumn = u"F_dept"_s,
                      const QString &dept = QString())
{
    RowWriter::Row row = {{u"ID"_s, id},
                          {u"F_empID"_s, e.id},
                          {u"F_code"_s, e.bh},
                          {u"F_name"_s, e.xm},
                          {deptColumn, dept.isNull() ? e.dept : dept}};
    return row + own;
}

// Only every third employee (positions 2, 5, …, 59) gets a record, 20 in all, with IDs counted
// from 1.
void writeWorkHistory(RowWriter &w, const QVector<Employee> &people)
{
    int id = 0;
    for (const Employee &e : people) {
        if (e.index % 3 != 2)
            continue;
        QString education;
        QString work;
        if (e.foreign) {
            education = u"2006.09-2010.06  University College Dublin  国际贸易  本科"_s;
            work = u"2010.07-%1.%2  Dublin Trading Ltd.  销售\n%1.%2-至今  本公司外贸组  %3"_s.arg(e.rzrq.year())
                       .arg(e.rzrq.month(), 2, 10, QLatin1Char('0'))
                       .arg(e.zw);
        } else {
            // Study starts the given number of years before graduation; high school runs the three
            // years before that.
            const int start = e.byrq.year() - studyYears(e.xl);
            education = u"%1.09-%2.07  %3  %4  %5\n%6.09-%1.07  %7市第一中学  高中"_s.arg(start)
                            .arg(e.byrq.year())
                            .arg(e.school, e.zy, e.xl)
                            .arg(start - 3)
                            .arg(e.jg.mid(2));
            // The outside job appears under the same two-year gap rule as in the resume, naming a
            // previous employer chosen by position.
            if (e.rzrq.year() - e.byrq.year() >= 2)
                work = u"%1.08-%2.%3  %4  职员\n"_s.arg(e.byrq.year())
                           .arg(e.rzrq.year())
                           .arg(e.rzrq.month(), 2, 10, QLatin1Char('0'))
                           .arg(previousEmployers.at(e.index % previousEmployers.size()));
            work += u"%1.%2-至今  本公司%3  %4"_s.arg(e.rzrq.year())
                        .arg(e.rzrq.month(), 2, 10, QLatin1Char('0'))
                        .arg(e.dept, e.zw);
        }
        w.insert(u"Rs_Work"_s,
                 withId(++id, e, {{u"RQ"_s, e.rzrq}, {u"F_Education"_s, education}, {u"F_Work"_s, work}}));
    }
}

// Rebuilds each employee's chain of contracts in three-year steps from joining up to the current
// signing, so a forced signing can make the previous contract shorter. Example: joined 2015-05-10
// and signed 2021-05-10 gives starts in 2015, 2018 and 2021.
void writeContracts(RowWriter &w, const QVector<Employee> &people, const QDate &today)
{
    int id = 0;
    for (const Employee &e : people) {
        QVector<QDate> starts;
        for (QDate s = e.rzrq; s < e.qdrq; s = s.addYears(3))
            starts << s;
        starts << e.qdrq;
        for (int i = 0; i < starts.size(); ++i) {
            const bool current = i == starts.size() - 1;
            // Earlier contracts end the day before the next one starts; the current one ends on
            // the settled end date.
            const QDate end = current ? e.htdq : starts.at(i + 1).addDays(-1);
            QString status = u"已续签"_s;
            // Only the current contract varies: ended by leaving, expired, or running; all earlier
            // ones count as renewed.
            if (current)
                status = e.lz ? u"已解除"_s : (end < today ? u"已到期"_s : u"执行中"_s);
            // The trailing number is the contract's position in the chain, starting at 1.
            const QString code = u"LM-HT-%1-%2-%3"_s.arg(starts.at(i).year()).arg(e.bh).arg(i + 1);
            w.insert(u"Rs_Contract"_s,
                     withId(++id, e,
                            {{u"RQ"_s, starts.at(i)},
                             {u"F_HTcode"_s, code},
                             {u"F_HTname"_s, u"劳动合同"_s},
                             {u"F_HTtype"_s, e.foreign ? u"劳务合同"_s : u"固定期限劳动合同"_s},
                             {u"F_beginDate"_s, starts.at(i)},
                             {u"F_endDate"_s, end},
                             {u"F_HTstatus"_s, status},
                             {u"F_PZemp"_s, chiefName(people)},
                             {u"F_FilePath"_s, u"D:\\人事档案\\劳动合同\\%1.pdf"_s.arg(code)},
                             {u"F_Memo1"_s,
                              u"合同期限：三年\n试用期：%1\n岗位：%2"_s.arg(i == 0 ? u"三个月"_s : u"无"_s, e.zw)},
                             {u"F_Memo2"_s,
                              current && e.lz ? u"%1 %2，合同解除"_s.arg(e.lzrq.toString(u"yyyy-MM-dd"_s), e.lzlx)
                                              : QString(u""_s)},
                             {u"F_useFlag"_s, !current || e.lz}}));
        }
    }
}

struct Course {
    QString name;
    QString institution;
    QString place;
    QString certificate;
    int hours;
};

const QVector<Course> courses = {
    {u"新员工入职培训"_s, u"公司人事科"_s, u"公司三楼培训室"_s, u"培训合格证"_s, 16},
    {u"安全生产培训"_s, u"深圳市安全生产培训中心"_s, u"深圳市福田区"_s, u"安全生产合格证"_s, 24},
    {u"质量管理培训"_s, u"深圳市质量协会"_s, u"深圳市罗湖区"_s, u"内审员证书"_s, 32},
    {u"财务软件培训"_s, u"软件供应商培训部"_s, u"深圳市南山区"_s, u"培训合格证"_s, 12},
    {u"销售技巧培训"_s, u"深圳市营销协会"_s, u"深圳市福田区"_s, u"无证书"_s, 8},
    {u"管理能力提升"_s, u"深圳大学继续教育学院"_s, u"深圳市南山区"_s, u"培训合格证"_s, 40},
    {u"消防知识培训"_s, u"南山区消防宣传站"_s, u"公司一楼大厅"_s, u"无证书"_s, 4},
};

// Fifteen records for positions 1, 5, 9, …, 57 (modulo the staff size), cycling through the seven
// courses.
void writeTraining(RowWriter &w, const QVector<Employee> &people, const QDate &today, DemoRandom &rnd)
{
    for (int k = 0; k < 15; ++k) {
        const Employee &e = people.at((k * 4 + 1) % people.size());
        const Course &c = courses.at(k % courses.size());
        QDate from;
        QDate to;
        if (k < 2) { // finished today
            to = today;
            // The two courses that end today started yesterday, or on the joining day if that is
            // later.
            from = qMax(e.rzrq, today.addDays(-1));
        } else {
            // Starts in the last 540 days after joining and at least 10 days before the last
            // working day, so a leaver's training ends before leaving.
            from = dayBetween(rnd, qMax(e.rzrq, today.addDays(-540)), lastDay(e, today).addDays(-10));
            // Lasts up to four more days but never past the last working day.
            to = qMin(from.addDays(rnd.between(0, 4)), lastDay(e, today));
        }
        w.insert(u"Rs_PX"_s,
                 withId(k + 1, e,
                        {{u"RQ"_s, to},
                         {u"F_fromDate"_s, from},
                         {u"F_toDate"_s, to},
                         {u"F_pxname"_s, c.institution},
                         {u"F_address"_s, c.place},
                         {u"F_kecheng"_s, c.name},
                         {u"F_zhengshu"_s, c.certificate},
                         {u"F_mem"_s, u"培训内容：%1\n培训课时：%2学时\n考核结果：合格"_s.arg(c.name).arg(c.hours)}},
                        u"F_Dept"_s));
    }
}

// Bands of ten from 60 upward; 85 gives 良好 and 59 gives 不合格.
QString gradeOf(int score)
{
    if (score >= 90)
        return u"优秀"_s;
    if (score >= 80)
        return u"良好"_s;
    if (score >= 70)
        return u"合格"_s;
    if (score >= 60)
        return u"基本合格"_s;
    return u"不合格"_s;
}

const QHash<QString, QString> appraisals = {
    {u"优秀"_s, u"工作积极主动，超额完成任务。\n团队协作好，可重点培养。"_s},
    {u"良好"_s, u"能按时完成工作任务。\n专业能力较强，沟通有待加强。"_s},
    {u"合格"_s, u"基本完成本职工作。\n需提高工作效率。"_s},
    {u"基本合格"_s, u"工作质量不稳定，有返工现象。\n需加强岗位技能培训。"_s},
    {u"不合格"_s, u"未完成考核指标。\n已面谈，限期改进。"_s},
};

void writeAssessments(RowWriter &w, const QVector<Employee> &people, const QDate &today, DemoRandom &rnd)
{
    // Twenty records for positions 0, 3, …, 57, each with a score from 55 to 98.
    for (int k = 0; k < 20; ++k) {
        const Employee &e = people.at((k * 3) % people.size());
        const int score = rnd.between(55, 98);
        // The first three are dated today; the others fall within the last year after the first
        // month of work, up to the last working day.
        const QDate day =
            k < 3 ? today : dayBetween(rnd, qMax(e.rzrq.addDays(30), today.addDays(-365)), lastDay(e, today));
        // An employee whose probation had not ended by the assessment day gets a probation
        // assessment.
        const QString kind = e.zzrq > day
            ? u"试用期考评"_s
            : rnd.pick(QVector<QString>{u"月度考评"_s, u"季度考评"_s, u"年度考评"_s, u"专项考评"_s});
        w.insert(u"Rs_KH"_s,
                 withId(k + 1, e,
                        {{u"RQ"_s, day},
                         {u"F_KHtype"_s, kind},
                         {u"F_KHdj"_s, gradeOf(score)},
                         {u"F_KHcj"_s, score},
                         {u"F_PJemp"_s, superiorOf(e, people)},
                         {u"F_Memo1"_s, appraisals.value(gradeOf(score))},
                         {u"F_Memo2"_s, k % 4 == 0 ? u"已面谈反馈"_s : QString(u""_s)}}));
    }
}

struct Transfer {
    int index;
    QString oldDept;
    QString oldDuty;
    QString reason;
};

const QVector<Transfer> transfers = {
    {6, u"后勤科"_s, u"行政文员"_s, u"工作需要，调入人事科负责招聘工作"_s},
    {13, u"行政部"_s, u"行政文员"_s, u"本人申请，调入财务部任出纳"_s},
    {21, u"包装车间"_s, u"操作工"_s, u"装配车间人手不足，调入装配车间"_s},
    {38, u"装配车间"_s, u"操作工"_s, u"技能考核合格，调任质检员"_s},
    {47, u"国内销售组"_s, u"销售代表"_s, u"外语能力突出，调入外贸组任主管"_s},
    {53, u"软件研发组"_s, u"研发工程师"_s, u"项目需要，调入硬件研发组"_s},
};

// The current department and duty are written as the new ones and the table supplies the old ones.
// The old department goes into F_OLDdept instead of the usual department column.
void writeTransfers(RowWriter &w, const QVector<Employee> &people, const QDate &today, DemoRandom &rnd)
{
    int id = 0;
    for (const Transfer &t : transfers) {
        const Employee &e = people.at(t.index);
        // At least half a year after joining and at least 30 days before today.
        const QDate day = dayBetween(rnd, e.rzrq.addDays(180), today.addDays(-30));
        w.insert(u"Rs_DD"_s,
                 withId(++id, e,
                        {{u"RQ"_s, day},
                         {u"F_NewDept"_s, e.dept},
                         {u"F_NewDuty"_s, e.zw},
                         {u"F_DAcode"_s, e.dah},
                         {u"F_PZemp"_s, chiefName(people)},
                         {u"F_Memo1"_s, QString(t.reason + u"\n经部门负责人同意，报总经理批准。"_s)},
                         {u"F_Memo2"_s, QString(u""_s)},
                         {u"F_OLDduty"_s, t.oldDuty},
                         {u"F_OLDdaCode"_s, e.dah},
                         {u"F_editDate"_s, day},
                         {u"F_useFlag"_s, false}},
                        u"F_OLDdept"_s, t.oldDept));
    }
}

struct Sanction {
    int index;
    QString item;
    QString kind;
    QString reason;
    QString content;
    // Both day counts go back from today, and 0 means today.
    int daysAgo;
    int revokedDaysAgo; // 0: still in force
};

const QVector<Sanction> sanctions = {
    {16, u"合理化建议奖"_s, u"通报表扬"_s, u"提出的装配工装改进建议被采纳，\n工效提高约15%"_s, u"通报表扬，奖励800元"_s,
     120, 0},
    {12, u"优秀员工"_s, u"嘉奖"_s, u"年度考核成绩突出"_s, u"授予年度优秀员工称号\n奖金2000元"_s, 200, 0},
    {20, u"迟到早退"_s, u"警告"_s, u"当月迟到五次"_s, u"书面警告一次"_s, 90, 0},
    {25, u"违反操作规程"_s, u"罚款"_s, u"未按规定佩戴防静电手环"_s, u"罚款100元"_s, 60, 0},
    {30, u"全勤奖励"_s, u"物质奖励"_s, u"连续十二个月无迟到早退和请假"_s, u"奖励购物卡500元"_s, 0, 0},
    {37, u"安全生产奖"_s, u"记功"_s, u"及时发现并排除车间电气隐患"_s, u"记功一次"_s, 150, 0},
    {43, u"优秀员工"_s, u"嘉奖"_s, u"季度销售额第一"_s, u"嘉奖一次\n奖金1000元"_s, 0, 0},
    {51, u"合理化建议奖"_s, u"通报表扬"_s, u"改进测试工装，缩短测试时间"_s, u"通报表扬"_s, 45, 0},
    {34, u"旷工"_s, u"记过"_s, u"无故旷工两天"_s, u"记过一次，扣发当月全勤奖"_s, 300, 0},
    {22, u"迟到早退"_s, u"警告"_s, u"一周内早退三次"_s, u"口头警告"_s, 250, 70},
};

// Uses no random draws. Dates are never earlier than joining, and a revocation date is written
// only when the revocation day count is positive.
void writeSanctions(RowWriter &w, const QVector<Employee> &people, const QDate &today)
{
    int id = 0;
    for (const Sanction &s : sanctions) {
        const Employee &e = people.at(s.index);
        const QDate day = qMax(e.rzrq, today.addDays(-s.daysAgo));
        const bool revoked = s.revokedDaysAgo > 0;
        w.insert(u"Rs_JC"_s,
                 withId(++id, e,
                        {{u"RQ"_s, day},
                         {u"F_Xm"_s, s.item},
                         {u"F_Lx"_s, s.kind},
                         {u"F_PZemp"_s, chiefName(people)},
                         {u"F_Memo1"_s, s.reason},
                         {u"F_Memo2"_s, s.content},
                         {u"F_CXdate"_s, revoked ? QVariant(today.addDays(-s.revokedDaysAgo)) : QVariant()},
                         {u"F_Memo3"_s, revoked ? QVariant(u"此后表现良好，\n经部门申请撤销警告。"_s) : QVariant()}}));
    }
}

void writeRaises(RowWriter &w, const QVector<Employee> &people, const QDate &today, DemoRandom &rnd)
{
    // The employees who get a raise; the current basic pay is the amount after the raise.
    static const QVector<int> indices = {1, 4, 10, 14, 17, 29, 36, 42, 51, 57};
    static const QStringList reasons = {u"年度调薪\n年度考核结果：良好"_s, u"转岗调薪\n岗位职责增加"_s,
                                        u"年度调薪\n年度考核结果：优秀"_s, u"技能等级提升\n取得高一级职业资格"_s};
    int id = 0;
    for (int index : indices) {
        const Employee &e = people.at(index);
        // Raises of 300 to 800 in steps of 100; the starting pay is the current pay minus the
        // raise.
        const double raise = rnd.between(3, 8) * 100.0;
        // At least a year after joining and at least 15 days before today.
        const QDate day = dayBetween(rnd, e.rzrq.addDays(365), today.addDays(-15));
        w.insert(u"Rs_TX"_s,
                 withId(++id, e,
                        {{u"RQ"_s, day},
                         {u"F_reason"_s, reasons.at(id % reasons.size())},
                         {u"F_beginPrice"_s, e.jbgz - raise},
                         {u"F_endPrice"_s, e.jbgz},
                         {u"F_PZemp"_s, chiefName(people)},
                         {u"F_memo1"_s, u"自次月起执行"_s}}));
    }
}

struct Certificate {
    int index;
    QString description;
    int validYears;
};

const QVector<Certificate> certificates = {
    {8, u"驾驶证（A2）"_s, 6},
    {58, u"叉车驾驶证"_s, 4},
    {11, u"会计从业资格证"_s, 6},
    {16, u"特种作业操作证（电工）"_s, 6},
    {17, u"特种作业操作证（电工）"_s, 6},
    {36, u"内审员证书"_s, 3},
    {48, u"外国人工作许可证"_s, 2},
    {51, u"电子工程师证书"_s, 5},
    {31, u"健康证"_s, 1},
    {7, u"驾驶证（C1）"_s, 6},
};

// The first two certificates expire today and later this month. The others are issued within their
// validity window, so none of them expires before today.
void writeCertificates(RowWriter &w, const QVector<Employee> &people, const QDate &today, DemoRandom &rnd)
{
    int id = 0;
    for (const Certificate &c : certificates) {
        const Employee &e = people.at(c.index);
        QDate expiry;
        QDate issued;
        // Counts rows already written, so this branch takes only the first two table entries.
        if (id < 2) { // one expires today, one later this month
            expiry = id == 0 ? today : dayThisMonth(today, 27, true);
            issued = expiry.addYears(-c.validYears);
        } else {
            // Not before joining, not before the validity period counted back from today, and at
            // least 30 days ago.
            issued = dayBetween(rnd, qMax(e.rzrq, today.addYears(-c.validYears)), today.addDays(-30));
            expiry = issued.addYears(c.validYears);
        }
        ++id;
        w.insert(u"Rs_ZJ"_s,
                 withId(id, e,
                        {{u"RQ"_s, issued},
                         {u"F_shuoming"_s, c.description},
                         {u"F_dqdate"_s, expiry},
                         {u"F_dir"_s, u"D:\\人事档案\\证照\\%1-%2.jpg"_s.arg(e.bh).arg(id)},
                         {u"F_mem"_s, u"原件由本人保管\n复印件已存人事档案"_s},
                         {u"F_TXdate"_s, expiry.addDays(-30)}}));
    }
}

// ------------------------------------------------------------------ users and rights
struct Group {
    int id;
    QString name;
    int dept;
};

const QVector<Group> groups = {
    {2, u"总经理办公室组"_s, 2}, {3, u"行政部组"_s, 3}, {4, u"财务部组"_s, 4}, {5, u"生产部组"_s, 5},
    {6, u"销售部组"_s, 6},       {7, u"技术部组"_s, 7}, {8, u"仓储部组"_s, 8},
};

struct User {
    int id;
    QString code;
    QString name;
    QString password;
    // Group IDs; writeUsers joins them into the group ID text and resolves them to names.
    QVector<int> groups;
};

const QVector<User> users = {
    {2, u"ZHANG"_s, u"张晓敏"_s, u"123"_s, {3}},
    {3, u"LIUF"_s, u"刘芳"_s, u"456"_s, {4}},
    {4, u"WANGJG"_s, u"王建国"_s, u"789"_s, {5, 8}},
};

struct Right {
    int group;
    QString object;
    QString items;
};

const QVector<Right> rights = {
    {3, u"mnuYgdy"_s, u"Insert,Delete,Print"_s},
    {3, u"mnuYgll"_s, u"Insert,Delete,Print"_s},
    {3, u"mnuYgWork"_s, u"Insert,Delete,Print"_s},
    {3, u"mnuYght"_s, u"Insert,Print"_s},
    {3, u"mnuYgpx"_s, u"Insert,Delete,Print"_s},
    {3, u"mnuYgsrtx"_s, u"Print"_s},
    {3, u"mnuYgxxfx"_s, u"Print"_s},
    {3, u"mnuPassword"_s, QString(u""_s)},
    {4, u"mnuGzxm"_s, u"Insert,Delete,Print"_s},
    {4, u"mnuGz_Month"_s, u"Insert,Delete,Print,Auditing1,UnAudit"_s},
    {4, u"mnuGz_MonthHz"_s, u"Print"_s},
    {4, u"mnuGz_Rpt_ygtz"_s, u"Print"_s},
    {4, u"mnuGz_Rpt_yghztz"_s, u"Print"_s},
    {4, u"mnuGz_Rpt_bmhztz"_s, u"Print"_s},
    {4, u"mnuPassword"_s, QString(u""_s)},
    {5, u"mnuCpgz"_s, u"Insert,Delete,Print"_s},
    {5, u"mnuCpgx"_s, u"Insert,Delete,Print"_s},
    {5, u"mnuJJGZ"_s, u"Insert,Delete,Print"_s},
    {5, u"mnuGongZ"_s, u"Insert,Delete,Print"_s},
    {5, u"mnuJSGZ"_s, u"Insert,Delete,Print"_s},
    {8, u"mnuJSGZ"_s, u"Insert,Print"_s},
};

// Writes groups first, then users with their group lists, then one right per table entry.
void writeUsers(RowWriter &w, const QDate &today)
{
    for (const Group &g : groups)
        w.insert(u"AppUserGroup"_s,
                 {{u"ID"_s, g.id},
                  {u"gName"_s, g.name},
                  {u"gMemo"_s, u"%1的业务用户"_s.arg(departmentName(g.dept))},
                  {u"bmid"_s, g.dept}});
    for (const User &user : users) {
        // A user in groups 5 and 8 gets the ID text (5,8) and both group names joined by commas.
        QStringList ids;
        QStringList names;
        for (int gid : user.groups) {
            ids << QString::number(gid);
            for (const Group &g : groups) {
                if (g.id == gid)
                    names << g.name;
            }
        }
        w.insert(u"AppUser"_s,
                 {{u"ID"_s, user.id},
                  {u"uCode"_s, user.code},
                  {u"uName"_s, user.name},
                  {u"uPassword"_s, user.password},
                  {u"gID"_s, QString(u"("_s + ids.join(u',') + u")"_s)},
                  {u"gName"_s, names.join(u',')}});
    }
    for (const Right &r : rights) {
        // Looks up the function node of the menu object, quoting the name through SqlText::literal
        // before it goes into the query.
        const QString node =
            w.scalar(u"select FuncNodeNo from Sys_FuncTree_hr where ObjectName = "_s + SqlText::literal(r.object))
                .toString();
        w.insert(u"Sys_GroupFuncRight"_s,
                 {{u"CompanyCode"_s, u"LUMO"_s},
                  {u"UserGroupNo"_s, r.group},
                  {u"FuncNodeNo"_s, node},
                  {u"ObjectName"_s, r.object},
                  {u"FuncItems"_s, r.items},
                  {u"GrantDate"_s, today.toString(u"yyyy-MM-dd"_s)}});
    }
}

void writeCompany(RowWriter &w, const QVector<Employee> &people)
{
    // Updates the existing company row with account ID 1 rather than inserting one.
    w.update(u"CompanyInfo"_s,
             {{u"fCompanyName"_s, company},
              {u"fEnglishName"_s, u"Shenzhen Langmu Electronics Co., Ltd."_s},
              {u"fAddress"_s, u"深圳市南山区科技园南区高新南七道18号"_s},
              {u"fTel"_s, u"0755-86123456"_s},
              {u"fPostCode"_s, u"0755-86123457"_s}, // the fax number lives here
              {u"fWhich"_s, u"518057"_s},           // and the postcode here
              {u"fLawMan"_s, chiefName(people)},
              {u"fTaxAccout"_s, u"91440300MA5F8K2X3Q"_s},
              {u"fBank"_s, u"招商银行深圳科技园支行"_s},
              {u"fBankAccount"_s, u"755912345610801"_s},
              {u"fHomePage"_s, u"www.langmu-dz.com"_s},
              {u"fEmail"_s, u"hr@langmu-dz.com"_s}},
             u"fAccountID"_s, 1);
    // Renames the existing root department 1 before its child departments are inserted.
    w.update(u"BM"_s, {{u"MC"_s, u"朗沐电子"_s}}, u"ID"_s, 1);
    for (const Department &d : departments)
        w.insert(
            u"BM"_s,
            {{u"ID"_s, d.id}, {u"MC"_s, d.name}, {u"ParentCode"_s, d.parent}, {u"ZT"_s, d.unused}, {u"JE"_s, 0.0}});
}
}

QString DemoStaff::companyName()
{
    return company;
}

// Employees come from their own seeded generator; rnd drives leaving dates and the later records.
// Moving or adding any call that uses rnd changes the dates of every record after it.
void DemoStaff::write(RowWriter &writer, const QDate &today)
{
    QVector<Employee> people = makeEmployees(today);
    DemoRandom rnd(7715);
    placeReminders(people, today);
    placeLeavers(people, today, rnd);
    // Derived dates and texts must be settled before any writer runs, since every writer reads
    // them.
    finish(people, today);

    writeCompany(writer, people);
    writeEmployees(writer, people);
    writeWorkHistory(writer, people);
    writeContracts(writer, people, today);
    writeTraining(writer, people, today, rnd);
    writeAssessments(writer, people, today, rnd);
    writeTransfers(writer, people, today, rnd);
    writeSanctions(writer, people, today);
    writeRaises(writer, people, today, rnd);
    writeCertificates(writer, people, today, rnd);
    writeUsers(writer, today);
}
