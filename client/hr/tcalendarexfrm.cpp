/*
 * A dialog around LunarCalendarWidget with a label for the chosen day and two buttons. It opens on
 * today. If a reminder window is open, it marks that window's reminder date and enables the button
 * that sets it. Each selection change rewrites the label with the civil date and the lunar month
 * and day. The button writes the selected day into the reminder window, then marks whatever date
 * that window reports back.
 */
#include "tcalendarexfrm.h"

#include "dateranges.h"
#include "lunarcalendar.h"
#include "lunarcalendarwidget.h"
#include "tfrmrptrstx.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TCalendarExFrm::TCalendarExFrm(QWidget *parent) : TFrmLumoBase(parent)
{
    setObjectName(u"CalendarExFrm"_s);
    setWindowTitle(u"万年历"_s);
    auto *layout = new QVBoxLayout(this);
    m_calendar = new LunarCalendarWidget(this);
    m_calendar->setSelectedDate(DateRanges::today());
    layout->addWidget(m_calendar, 1);
    auto *row = new QHBoxLayout;
    m_chosen = new QLabel(this);
    m_chosen->setObjectName(u"lblChosen"_s);
    row->addWidget(m_chosen, 1);
    m_toReminders = new QPushButton(u"设为提醒日期"_s, this);
    m_toReminders->setObjectName(u"btnSetReminder"_s);
    row->addWidget(m_toReminders);
    auto *close = new QPushButton(u"关闭"_s, this);
    close->setObjectName(u"btnClose"_s);
    row->addWidget(close);
    layout->addLayout(row);

    // The mark and the button's enabled state are decided once, here. setReminderDate looks the
    // window up again because it may have closed since then.
    if (TFrmRptRsTx *reminders = TFrmRptRsTx::openWindow())
        m_calendar->setMarkedDate(reminders->reminderDate());
    m_toReminders->setEnabled(TFrmRptRsTx::openWindow() != nullptr);
    connect(m_calendar, &QCalendarWidget::selectionChanged, this, &TCalendarExFrm::showChosen);
    connect(m_toReminders, &QPushButton::clicked, this, &TCalendarExFrm::setReminderDate);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Fills the label for the initial selection, since selectionChanged only fires on later
    // changes.
    showChosen();
}

void TCalendarExFrm::showChosen()
{
    const QDate day = m_calendar->selectedDate();
    const LunarCalendar::Date lunar = LunarCalendar::fromCivil(day);
    // Unlike the cell text, the label always shows the lunar month name followed by the day name,
    // after the date and two spaces.
    m_chosen->setText(day.toString(u"yyyy-MM-dd"_s) + u"  "_s + LunarCalendar::monthName(lunar.month, lunar.leap)
                      + LunarCalendar::dayName(lunar.day));
}

void TCalendarExFrm::setReminderDate()
{
    TFrmRptRsTx *reminders = TFrmRptRsTx::openWindow();
    if (!reminders)
        return;
    reminders->setReminderDate(m_calendar->selectedDate());
    // Marks the date the reminder window reports rather than the selection, so the blue frame
    // shows what that window actually kept.
    m_calendar->setMarkedDate(reminders->reminderDate());
}
