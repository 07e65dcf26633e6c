#pragma once
// 万年历: a month calendar with the lunar days; the chosen day can become the reminder window's date.
#include "tfrmlumobase.h"

class LunarCalendarWidget;
class QLabel;
class QPushButton;

class TCalendarExFrm : public TFrmLumoBase {
    Q_OBJECT
public:
    explicit TCalendarExFrm(QWidget *parent = nullptr);

    LunarCalendarWidget *calendar() const { return m_calendar; }

private:
    void showChosen();
    void setReminderDate();

    LunarCalendarWidget *m_calendar;
    QLabel *m_chosen;
    QPushButton *m_toReminders;
};
