/*
 * The base of the salary ledger reports. It replaces the day pickers with year and month spin
 * boxes and adds department and employee picker rows, each with a 不限 button. Subclasses build
 * their query from sourceTables, periodCondition, the department filter and the employee ID, with
 * the values of valueList. Their columns come from itemColumns, which follows valueList's rules so
 * the CODE_1 aliases match the column names. The salary item list is loaded once, in the
 * constructor.
 */
#include "tfrmrptgzledger.h"

#include "buttonedit.h"
#include "clientdataset.h"
#include "datasetfailure.h"
#include "formulaparser.h"
#include "tdata.h"
#include "tgziteminfors.h"
#include "tprocallbuttonobj.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {
QSpinBox *spin(QWidget *parent, const QString &name, int from, int to, int width)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(from, to);
    box->setFixedWidth(width);
    return box;
}
} // namespace

TFrmRptGzLedger::TFrmRptGzLedger(QWidget *parent) : TFrmRptModal(parent)
{
    // the period is chosen by months; the day pickers stay out of sight
    QHBoxLayout *top = topPanelLayout();
    // Every widget already in the top layout is hidden, not removed, so the base can still reach
    // them.
    for (int i = 0; i < top->count(); ++i) {
        if (QWidget *w = top->itemAt(i)->widget())
            w->hide();
    }
    m_fromYear = spin(topPanel(), u"edtFromYear"_s, 1900, 9999, 64);
    m_fromMonth = spin(topPanel(), u"edtFromMonth"_s, 1, 12, 44);
    m_toYear = spin(topPanel(), u"edtToYear"_s, 1900, 9999, 64);
    m_toMonth = spin(topPanel(), u"edtToMonth"_s, 1, 12, 44);
    // Each new widget goes in before the layout's last item, which stays at the end.
    const auto add = [this, top](QWidget *w) { top->insertWidget(top->count() - 1, w); };
    add(new QLabel(u"日期从："_s, topPanel()));
    add(m_fromYear);
    add(new QLabel(u"年"_s, topPanel()));
    add(m_fromMonth);
    add(new QLabel(u"月  到"_s, topPanel()));
    add(m_toYear);
    add(new QLabel(u"年"_s, topPanel()));
    add(m_toMonth);
    add(new QLabel(u"月"_s, topPanel()));

    // Builds a picker row: a caption, a read-only ButtonEdit showing allText, and a button that
    // clears the choice. The edit is handed back through the reference and the row and button as a
    // pair.
    const auto pickerRow = [this](const QString &label, const QString &name, ButtonEdit *&edit) {
        auto *row = new QWidget(topPanel());
        auto *box = new QHBoxLayout(row);
        box->setContentsMargins(12, 0, 0, 0);
        box->setSpacing(2);
        box->addWidget(new QLabel(label, row));
        edit = new ButtonEdit(row);
        edit->setObjectName(name);
        edit->setReadOnly(true);
        edit->setText(allText());
        edit->setFixedWidth(130);
        box->addWidget(edit);
        auto *all = new QToolButton(row);
        all->setObjectName(name + u"_All"_s);
        all->setText(allText());
        all->setToolTip(u"不限"_s);
        box->addWidget(all);
        return std::pair{row, all};
    };
    auto [departmentRow, allDepartments] = pickerRow(u"部门："_s, u"RzButtonEdit_Dept"_s, m_department);
    auto [employeeRow, allEmployees] = pickerRow(u"员工："_s, u"RzButtonEdit_Emp"_s, m_employee);
    m_departmentRow = departmentRow;
    m_employeeRow = employeeRow;
    add(m_departmentRow);
    add(m_employeeRow);
    // The clear buttons set each criterion back to none: an empty filter, or a null employee ID.
    connect(allDepartments, &QToolButton::clicked, this, [this] { setDepartment(allText(), QString()); });
    connect(allEmployees, &QToolButton::clicked, this, [this] { setEmployee(QVariant(), allText()); });

    TData *data = TData::instance();
    // The server date is used when the data module exists, otherwise the local date. The period
    // runs from month 1 to the current month of its year.
    const QDate today = data ? data->serverDate() : QDate::currentDate();
    setPeriod(today.year(), 1, today.year(), today.month());
    if (data) {
        try {
            // Any failure to load the item list is reported, and the window is still built.
            TGzItemInfors::instance().Load(data->poolDataset());
        } catch (...) {
            DatasetFailure::report();
        }
    }
}

void TFrmRptGzLedger::setPeriod(int fromYear, int fromMonth, int toYear, int toMonth)
{
    m_fromYear->setValue(fromYear);
    m_fromMonth->setValue(fromMonth);
    m_toYear->setValue(toYear);
    m_toMonth->setValue(toMonth);
}

int TFrmRptGzLedger::fromYear() const
{
    return m_fromYear->value();
}
int TFrmRptGzLedger::fromMonth() const
{
    return m_fromMonth->value();
}
int TFrmRptGzLedger::toYear() const
{
    return m_toYear->value();
}
int TFrmRptGzLedger::toMonth() const
{
    return m_toMonth->value();
}

void TFrmRptGzLedger::setEmployee(const QVariant &id, const QString &name)
{
    m_employeeId = id;
    // The hint holds the ID as text, so buttonEditClicked can tell afterwards whether a new
    // employee was picked.
    m_employee->setHint(id.toString());
    m_employee->setText(id.isNull() ? allText() : name);
}

void TFrmRptGzLedger::setDepartment(const QString &name, const QString &filter)
{
    m_departmentFilter = filter;
    // An empty filter always shows allText, whatever name is passed.
    m_department->setText(filter.isEmpty() ? allText() : name);
}

void TFrmRptGzLedger::showDepartment(bool shown)
{
    m_departmentRow->setVisible(shown);
}

void TFrmRptGzLedger::showEmployee(bool shown)
{
    m_employeeRow->setVisible(shown);
}

void TFrmRptGzLedger::buttonEditClicked(ButtonEdit &edit)
{
    TProcAllButtonObj &pickers = TProcAllButtonObj::instance();
    // Hint and text from before the pick are kept so that a pick can be told apart from a
    // cancelled picker.
    const QString before = edit.hint();
    const QString shown = edit.text();
    pickers.ButtonClick(edit);
    // For the department, a change of either text or hint counts as a new pick.
    if (&edit == m_department) {
        // the shared fragment is the last pick of any window: this window keeps its own
        if (edit.text() != shown || edit.hint() != before)
            setDepartment(edit.text(), pickers.FFilterSQL);
    } else if (&edit == m_employee && edit.hint() != before && !edit.hint().isEmpty()) {
        // An employee is taken only when the picker left a new, non-empty hint.
        setEmployee(edit.hint().toLongLong(), edit.text());
    }
}

QString TFrmRptGzLedger::periodCondition() const
{
    // Year × 100 + month keeps months in order across years: month 12 of year Y gives Y×100+12,
    // which is below Y×100+101 for month 1 of year Y+1.
    const int from = fromYear() * 100 + fromMonth();
    const int to = toYear() * 100 + toMonth();
    return u" and A.F_Year*100+A.F_Month >= "_s + QString::number(from) + u" and A.F_Year*100+A.F_Month <= "_s
           + QString::number(to);
}

QString TFrmRptGzLedger::sourceTables()
{
    // The joins end in a where clause, so every condition appended after this starts with " and".
    return u" from Gz_MonthZb A,Gz_Month B,YG Y,BM C  where A.id=B.zbid  and B.ygid=Y.id   and Y.bmid=C.id   "_s;
}

QString TFrmRptGzLedger::valueList(bool summed) const
{
    QStringList values;
    const TGzItemInfors &items = TGzItemInfors::instance();
    for (int i = 0; i < items.Count(); ++i) {
        const QString code = items.ItemAt(i).FCode.toUpper();
        // Codes that are not salary item columns are skipped.
        if (!FormulaParser::isItemColumn(code))
            continue;
        // Text items appear only in the unsummed list. Numeric items are either summed or taken as
        // they are, and both get the same _1 alias.
        if (FormulaParser::isTextColumn(code)) {
            if (!summed)
                values << u"B."_s + code + u" As "_s + code + u"_1"_s;
        } else {
            const QString value = summed ? QString(u"Sum(B."_s + code + u")"_s) : QString(u"B."_s + code);
            values << value + u" As "_s + code + u"_1"_s;
        }
    }
    // With no item columns the result is empty; callers then leave out the comma.
    return values.join(u',');
}

// The checks are the same as in valueList, so each column's name matches the alias of a selected
// value.
QList<TFrmRptModal::Column> TFrmRptGzLedger::itemColumns(bool summed) const
{
    QList<Column> columns;
    const TGzItemInfors &items = TGzItemInfors::instance();
    for (int i = 0; i < items.Count(); ++i) {
        const TGzItemInfor &item = items.ItemAt(i);
        const QString code = item.FCode.toUpper();
        if (!FormulaParser::isItemColumn(code))
            continue;
        if (FormulaParser::isTextColumn(code)) {
            if (!summed)
                columns << Column{code + u"_1"_s, item.FName, 80};
        } else {
            // Numeric item columns are shown with two decimals.
            columns << Column{code + u"_1"_s, item.FName, 60, u"0.00"_s, true};
        }
    }
    return columns;
}

GridPrintout::Frame TFrmRptGzLedger::printFrame() const
{
    GridPrintout::Frame frame = TFrmRptModal::printFrame();
    const auto month = [](int year, int month) { return u"%1年%2月"_s.arg(year).arg(month); };
    // The printout's subtitle names the chosen months, from the first to the last.
    frame.subCaption = u"日期: "_s + month(fromYear(), fromMonth()) + u" 至 "_s + month(toYear(), toMonth());
    return frame;
}
