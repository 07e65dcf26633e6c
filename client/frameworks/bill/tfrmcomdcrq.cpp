/*
 * Builds the date filter into the list's top panel and two commands into the popup menu. The panel
 * gets a check box, two pickers and a period combo, placed before the panel's closing stretch.
 * Each change to the filter calls OpenDataSet so the list is read again, and the module splices
 * dateFilterSql into its query. FormShow takes the pickers from the workstation's default range,
 * on the first show only.
 */
#include "tfrmcomdcrq.h"

#include "dateranges.h"
#include "sqltext.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>

using namespace Qt::StringLiterals;

TfrmComDcrq::TfrmComDcrq(QWidget *parent)
    : TfrmComDczl(parent)
{
    chkDate = new QCheckBox(u"日期："_s, Panel1);
    chkDate->setObjectName(u"chkDate"_s);
    dtpBegin = new QDateEdit(Panel1);
    dtpBegin->setObjectName(u"dtpBegin"_s);
    dtpEnd = new QDateEdit(Panel1);
    dtpEnd->setObjectName(u"dtpEnd"_s);
    for (QDateEdit *picker : {dtpBegin, dtpEnd}) {
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(u"yyyy-MM-dd"_s);
        // Both pickers start at today and stay disabled until the check box is turned on.
        picker->setDate(DateRanges::today());
        picker->setEnabled(false);
        // a picker closed or left reloads, not every step of the spin
        connect(picker, &QDateEdit::editingFinished, this, [this] { OpenDataSet(); });
    }
    auto *to = new QLabel(u"至"_s, Panel1);
    to->setObjectName(u"lblTo"_s);
    auto *period = new QLabel(u"时段"_s, Panel1);
    period->setObjectName(u"lblPeriod"_s);
    cbPeriod = new QComboBox(Panel1);
    cbPeriod->setObjectName(u"cbPeriod"_s);
    cbPeriod->addItems({u"请选择"_s, u"今天"_s, u"昨天"_s, u"前天"_s, u"本周"_s, u"上周"_s, u"本月"_s, u"上月"_s,
                        u"本年"_s, u"上年"_s});
    if (auto *bar = qobject_cast<QBoxLayout *>(Panel1->layout())) {
        // before the closing stretch
        int at = bar->count() - 1;
        for (QWidget *widget : std::initializer_list<QWidget *>{chkDate, dtpBegin, to, dtpEnd, period, cbPeriod})
            bar->insertWidget(at++, widget);
    }
    connect(chkDate, &QCheckBox::toggled, this, [this](bool on) {
        dtpBegin->setEnabled(on);
        dtpEnd->setEnabled(on);
        OpenDataSet();
    });
    // activated is emitted only on a user's choice, so filling or setting the combo in code never
    // applies a period.
    connect(cbPeriod, &QComboBox::activated, this, [this](int index) { periodChosen(index); });

    aByDate = new QAction(u"按日期查看(&C)"_s, this);
    aByDate->setObjectName(u"aByDate"_s);
    aDateSet = new QAction(u"日期设置(&S)"_s, this);
    aDateSet->setObjectName(u"aDateSet"_s);
    for (QAction *action : {aByDate, aDateSet}) {
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
        PopupMenu1->addAction(action);
    }
    // Toggling the box runs its toggled handler, so this command also enables the pickers and
    // reloads the list.
    connect(aByDate, &QAction::triggered, chkDate, &QCheckBox::toggle);
    connect(aDateSet, &QAction::triggered, this, [this] {
        if (!chkDate->isChecked())
            chkDate->setChecked(true);
        dtpBegin->setFocus();
    });
}

void TfrmComDcrq::FormShow()
{
    if (!m_shown) {
        m_shown = true;
        // Signals are blocked so setting the box here does not reload the list before the base
        // FormShow runs; for that reason the pickers are enabled by hand.
        const QSignalBlocker blocker(chkDate);
        const bool all = DateRanges::DefaultRange(dtpBegin, dtpEnd) == 4;
        chkDate->setChecked(!all);
        dtpBegin->setEnabled(!all);
        dtpEnd->setEnabled(!all);
    }
    TfrmComDczl::FormShow();
}

void TfrmComDcrq::periodChosen(int index)
{
    // Index 0 is 请选择, which changes nothing.
    if (index <= 0)
        return;
    QDate from = dtpBegin->date();
    QDate to = dtpEnd->date();
    // The range is written into from and to; on a false result the pickers keep their dates.
    if (!DateRanges::NamedRange(cbPeriod->itemText(index), from, to))
        return;
    dtpBegin->setDate(from);
    dtpEnd->setDate(to);
    // Turning the box on reloads through its toggled handler, so OpenDataSet is called directly
    // only when the box was already on; either way the list loads once.
    if (!chkDate->isChecked())
        chkDate->setChecked(true); // reloads
    else
        OpenDataSet();
}

bool TfrmComDcrq::dateFilterOn() const
{
    return chkDate->isChecked();
}

QString TfrmComDcrq::dateFilterSql(const QString &field) const
{
    if (!dateFilterOn())
        return {};
    // The text starts with " and " so it can follow a condition already in the module's where
    // clause.
    return u" and "_s + field + u" between "_s + SqlText::literal(dtpBegin->date()) + u" and "_s
        + DateRanges::EndOfDayValue(dtpEnd->date().toString(u"yyyy-MM-dd"_s));
}

void TfrmComDcrq::setDateFilterShown(bool shown)
{
    for (QWidget *widget :
         std::initializer_list<QWidget *>{chkDate, dtpBegin, dtpEnd, cbPeriod, Panel1->findChild<QLabel *>(u"lblTo"_s),
                                          Panel1->findChild<QLabel *>(u"lblPeriod"_s)})
        widget->setVisible(shown);
    aByDate->setVisible(shown);
    aDateSet->setVisible(shown);
}
