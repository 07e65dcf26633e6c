/*
 * Lists employees whose birth, joining, leaving, confirmation or contract date falls on the
 * reminder day or in its month. Each of the tree's twelve leaves carries its entry index. recount
 * first gathers the lunar-birthday employee IDs for the day and for the month, then runs one count
 * query per entry and writes each count into its leaf caption. Clicking a leaf calls showEntry,
 * which builds the columns and the list query from the same condition. A date change relabels the
 * lunar date, recounts and reloads the shown list.
 */
#include "tfrmrptrstx.h"

#include "clientdataset.h"
#include "datasetfailure.h"
#include "datasetrecord.h"
#include "field.h"
#include "lunarcalendar.h"
#include "tdata.h"
#include "uiservice.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {
// A function-local static, set by each new window. QPointer goes null by itself when its window is
// deleted, and the destructor also clears it.
QPointer<TFrmRptRsTx> &current()
{
    static QPointer<TFrmRptRsTx> window;
    return window;
}

const QString LunarBirthdayField = u"NLSRTEXT"_s;

// Comma-joined for an SQL in-list, e.g. {3, 17} gives "3,17".
QString idList(const QList<int> &ids)
{
    QStringList texts;
    for (int id : ids)
        texts << QString::number(id);
    return texts.join(u',');
}
} // namespace

const QList<TFrmRptRsTx::Entry> &TFrmRptRsTx::entries()
{
    // The order fixes each leaf's index, which is stored in the item and looked up again on click;
    // the CSRQ entries are the ones isBirthdayEntry picks.
    static const QList<Entry> list = {
        {u"本日过生日人员"_s, u"CSRQ"_s, true},    {u"本日入职人员"_s, u"RZRQ"_s, true},
        {u"本日离职人员"_s, u"LZRQ"_s, true},      {u"本日转正人员"_s, u"ZZRQ"_s, true},
        {u"本日签订合同人员"_s, u"QDRQ"_s, true},  {u"本日合同到期人员"_s, u"HTDQSJ"_s, true},
        {u"本月过生日人员"_s, u"CSRQ"_s, false},   {u"本月入职人员"_s, u"RZRQ"_s, false},
        {u"本月离职人员"_s, u"LZRQ"_s, false},     {u"本月转正人员"_s, u"ZZRQ"_s, false},
        {u"本月签订合同人员"_s, u"QDRQ"_s, false}, {u"本月合同到期人员"_s, u"HTDQSJ"_s, false},
    };
    return list;
}

TFrmRptRsTx::TFrmRptRsTx(QWidget *parent) : TFrmRptModal(parent)
{
    setObjectName(u"FrmRptRsTx"_s);
    // A window constructed later replaces this one as the one openWindow returns.
    current() = this;
    setWindowTitle(u"人事信息提醒"_s);
    showOnlyToPicker(u"日  期："_s);
    setToolButtonVisible(u"btnRun"_s, false);
    m_lunar = new QLabel(topPanel());
    m_lunar->setObjectName(u"lblLunar"_s);
    topPanelLayout()->insertWidget(topPanelLayout()->indexOf(toPicker()) + 1, m_lunar);

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(u"tvRemind"_s);
    m_tree->setHeaderHidden(true);
    m_tree->setMinimumWidth(180);
    setSideWidget(m_tree);
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        // Only leaves carry UserRole data, so clicks on the root and on the 日/月 nodes are ignored.
        const QVariant entry = item->data(0, Qt::UserRole);
        if (entry.isValid())
            showEntry(entry.toInt());
    });

    // the lunar birthday as the list shows it
    Field &lunar = cdsQry->addCalculatedField(LunarBirthdayField, FieldType::Text);
    lunar.setDisplayLabel(u"农历生日"_s);
    // findField lets the handler work on rows without an NLSR column. The text is filled only
    // where NLSR is true and is left empty otherwise.
    cdsQry->setCalcHandler([](DatasetRecord &record) {
        const Field *flag = record.dataset().findField(u"NLSR"_s);
        QString text;
        if (flag && record.value(flag->name()).toBool())
            text = LunarCalendar::birthdayText(LunarCalendar::fromCivil(record.value(u"CSRQ"_s).toDate()));
        record.setValue(LunarBirthdayField, text);
    });

    // buildTree must come first, since recount writes into m_leaves by entry index.
    buildTree();
    recount();
    m_lunar->setText(LunarCalendar::label(reminderDate()));
    connect(toPicker(), &QDateEdit::dateChanged, this, &TFrmRptRsTx::dateChanged);
    resize(980, 560);
}

TFrmRptRsTx::~TFrmRptRsTx()
{
    if (current() == this)
        current() = nullptr;
}

TFrmRptRsTx *TFrmRptRsTx::openWindow()
{
    return current();
}

void TFrmRptRsTx::setReminderDate(const QDate &date)
{
    toPicker()->setDate(date);
}

QDate TFrmRptRsTx::reminderDate() const
{
    return dateTo();
}

void TFrmRptRsTx::buildTree()
{
    auto *root = new QTreeWidgetItem(m_tree, {u"常用提醒"_s});
    auto *day = new QTreeWidgetItem(root, {u"日"_s});
    auto *month = new QTreeWidgetItem(root, {u"月"_s});
    for (int i = 0; i < entries().size(); ++i) {
        auto *leaf = new QTreeWidgetItem(entries()[i].daily ? day : month, {entries()[i].caption});
        leaf->setData(0, Qt::UserRole, i);
        m_leaves << leaf;
    }
    m_tree->expandAll();
}

QList<int> TFrmRptRsTx::lunarBirthdays(bool daily) const
{
    QList<int> ids;
    TData *data = TData::instance();
    // Without a TData instance no lunar IDs are found, and birthdays match by civil date only.
    if (!data)
        return ids;
    const QDate day = reminderDate();
    ClientDataset &rows = data->poolDataset();
    rows.close();
    // Uses the shared pool dataset, closing it before and after, so the rows are only valid inside
    // this loop.
    rows.setCommandText(u" select ID, CSRQ from YG where NLSR = True and not CSRQ is null"_s);
    rows.open();
    rows.fetchAll();
    for (rows.first(); !rows.eof(); rows.next()) {
        const LunarCalendar::Date birth = LunarCalendar::fromCivil(rows.fieldByName(u"CSRQ"_s).value().toDate());
        bool found = false;
        if (daily) {
            found = LunarCalendar::isBirthday(birth, day);
        } else {
            // Tries every day from the 1st to the month's last day and stops at the first match.
            for (QDate d(day.year(), day.month(), 1); d.month() == day.month() && !found; d = d.addDays(1))
                found = LunarCalendar::isBirthday(birth, d);
        }
        if (found)
            ids << rows.fieldByName(u"ID"_s).value().toInt();
    }
    rows.close();
    return ids;
}

QString TFrmRptRsTx::conditionOf(int entry) const
{
    // 日 entries use the day's IDs and 月 entries the month's, both as the last recount left them.
    return conditionFor(entry, reminderDate(), entries().at(entry).daily ? m_lunarToday : m_lunarMonth);
}

QString TFrmRptRsTx::conditionFor(int entry, const QDate &day, const QList<int> &lunarIds)
{
    const Entry &e = entries().at(entry);
    const QString field = u"Y."_s + e.field;
    // For month m and day d, a 日 entry on RZRQ gives " and month(Y.RZRQ)=m and day(Y.RZRQ) = d"; a
    // 月 entry stops after the month test.
    QString civil = u"month("_s + field + u")="_s + QString::number(day.month());
    if (e.daily)
        civil += u" and day("_s + field + u") = "_s + QString::number(day.day());
    if (!isBirthdayEntry(e))
        return u" and "_s + civil;
    // Employees without a lunar birthday (NLSR null or False) match by civil date; lunar ones
    // match only through the ID list. With no IDs the or-branch is left out so the SQL stays
    // valid.
    QString condition = u" and (((Y.NLSR is null or Y.NLSR = False) and "_s + civil + u")"_s;
    if (!lunarIds.isEmpty())
        condition += u" or Y.ID in ("_s + idList(lunarIds) + u")"_s;
    return condition + u")"_s;
}

QString TFrmRptRsTx::countSql(const QString &condition)
{
    // "where 1=1" lets every condition begin with " and ".
    return u" select count(*) as N from YG Y left join BM C on Y.BMID = C.ID where 1=1 "_s + condition;
}

QString TFrmRptRsTx::listSql(const QString &condition)
{
    return u" select Y.*, C.MC as aBMMC  from YG Y left join BM C on Y.BMID = C.ID where 1=1 "_s + condition
           + u" order by XM "_s;
}

void TFrmRptRsTx::recount()
{
    m_counts.clear();
    // Any failure stops the loop and is reported. Leaves not reached keep their old captions, and
    // m_counts then holds only the counts done so far.
    try {
        m_lunarToday = lunarBirthdays(true);
        m_lunarMonth = lunarBirthdays(false);
        TData *data = TData::instance();
        for (int i = 0; i < entries().size(); ++i) {
            // Without TData every entry shows a count of 0.
            int count = 0;
            if (data) {
                ClientDataset &rows = data->poolDataset();
                rows.close();
                // the same rows the list shows, an employee outside any department included
                rows.setCommandText(countSql(conditionOf(i)));
                rows.open();
                count = rows.field(0).value().toInt();
                rows.close();
            }
            m_counts << count;
            // E.g. 本日入职人员(3).
            m_leaves[i]->setText(0, entries()[i].caption + u"("_s + QString::number(count) + u")"_s);
        }
    } catch (...) {
        DatasetFailure::report();
    }
}

void TFrmRptRsTx::showEntry(int entry)
{
    // An index outside the twelve entries is ignored and leaves the shown list as it was.
    if (entry < 0 || entry >= entries().size())
        return;
    m_shown = entry;
    QList<Column> columns = {
        {u"BH"_s, u"编号"_s, 51},
        {u"XM"_s, u"姓名"_s, 54},
        {u"aBMMC"_s, u"部门名称"_s, 103},
        {u"ZW"_s, u"职务"_s, 76},
        {u"CSRQ"_s, u"出生日期"_s, 69},
        {u"RZRQ"_s, u"入单位日期"_s, 84},
        {u"QDRQ"_s, u"签合同日期"_s, 62, {}, false, true},
        {u"HTDQSJ"_s, u"合同到期日"_s, 84},
        {u"LZRQ"_s, u"离职日期"_s, 78},
        {u"MOVEPHONE"_s, u"手机号码"_s, 81},
        {u"ZZ"_s, u"住址"_s, 79},
        {u"SFZCODE"_s, u"身份证号"_s, 106},
        {u"SBH"_s, u"社保号"_s, 94},
    };
    if (isBirthdayEntry(entries().at(entry)))
        columns.insert(5, {LunarBirthdayField, u"农历生日"_s, 72});
    setColumns(columns);
    setReportSql(listSql(conditionOf(entry)));
    OpenDataSet();
}

void TFrmRptRsTx::runReport()
{
    // Nothing to refresh until a leaf has been chosen.
    if (m_shown >= 0)
        showEntry(m_shown);
}

void TFrmRptRsTx::dateChanged()
{
    m_lunar->setText(LunarCalendar::label(reminderDate()));
    // The recount comes before the list, so conditionOf uses the lunar IDs of the new date.
    recount();
    if (m_shown >= 0)
        showEntry(m_shown);
}

QString TFrmRptRsTx::printedPeriod() const
{
    // A month entry prints only year and month; a day entry, or no entry shown, prints the full
    // date.
    const bool monthly = m_shown >= 0 && !entries().at(m_shown).daily;
    return u"日期: "_s + reminderDate().toString(monthly ? u"yyyy-MM"_s : u"yyyy-MM-dd"_s);
}
