/*
 * Draws each day of a Qt month calendar in two halves: the civil day number on top and, below it,
 * the lunar text that LunarCalendar produces. The lunar text is the lunar month's name on the
 * first of a lunar month and the day's name on any other day. setMarkedDate stores a single date
 * and repaints, so that date's cell gets a blue frame. Today's cell, taken from
 * DateRanges::today(), gets a red frame. Whether a cell is selected, whether it is greyed as
 * outside the shown month, and both frames are all decided per cell inside paintCell.
 */
#include "lunarcalendarwidget.h"

#include "dateranges.h"
#include "lunarcalendar.h"

#include <QLocale>
#include <QPainter>
#include <QTextCharFormat>

LunarCalendarWidget::LunarCalendarWidget(QWidget *parent) : QCalendarWidget(parent)
{
    setObjectName(QStringLiteral("LunarCalendar"));
    setGridVisible(true);
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setFirstDayOfWeek(Qt::Monday);
    setLocale(QLocale(QLocale::Chinese, QLocale::China)); // 三月, 周一 … whatever the workstation says
    setMinimumSize(520, 380);
}

void LunarCalendarWidget::setMarkedDate(const QDate &date)
{
    m_marked = date;
    // Repaints the cells so the frame leaves the previously marked day and appears on the new one.
    updateCells();
}

QString LunarCalendarWidget::lunarText(const QDate &date)
{
    const LunarCalendar::Date lunar = LunarCalendar::fromCivil(date);
    // A date the converter cannot place leaves the lower half of the cell blank.
    if (!lunar.isValid())
        return {};
    // For a lunar day 1 in a leap month this gives monthName(month, true); every other day gives
    // dayName(day).
    return lunar.day == 1 ? LunarCalendar::monthName(lunar.month, lunar.leap) : LunarCalendar::dayName(lunar.day);
}

void LunarCalendarWidget::paintCell(QPainter *painter, const QRect &rect, QDate date) const
{
    // Paired with restore() at the end so the font and pen changes here do not carry over into the
    // widget's other painting.
    painter->save();
    const bool selected = date == selectedDate();
    const bool shownMonth = date.month() == monthShown();
    const QPalette &pal = palette();
    painter->fillRect(rect, selected ? pal.highlight() : pal.base());
    QColor text = selected ? pal.highlightedText().color() : pal.text().color();
    // Spill-over days from the neighbouring months are greyed, unless they are the selected day.
    if (!shownMonth && !selected)
        text = pal.color(QPalette::Disabled, QPalette::Text);
    // For a cell 40 px high, the upper half covers top+2 to top+22 and the lower half covers
    // top+20 to top+38.
    const QRect upper(rect.left(), rect.top() + 2, rect.width(), rect.height() / 2);
    const QRect lower(rect.left(), rect.top() + rect.height() / 2, rect.width(), rect.height() / 2 - 2);
    QFont font = painter->font();
    font.setBold(true);
    painter->setFont(font);
    painter->setPen(text);
    painter->drawText(upper, Qt::AlignCenter, QString::number(date.day()));
    font.setBold(false);
    // The lunar line is drawn at 85% of the point size of the day number.
    font.setPointSizeF(font.pointSizeF() * 0.85);
    painter->setFont(font);
    const LunarCalendar::Date lunar = LunarCalendar::fromCivil(date);
    // the first of a lunar month stands out, as almanacs print it
    if (lunar.day == 1 && !selected)
        painter->setPen(QColor(200, 60, 30));
    painter->drawText(lower, Qt::AlignCenter, lunarText(date));
    if (date == m_marked) {
        painter->setPen(QPen(QColor(30, 90, 200), 2));
        painter->drawRect(rect.adjusted(2, 2, -2, -2));
    }
    // Today's red frame is inset 1 px, outside the marked day's 2 px inset. When both fall on one
    // day, both frames stay visible.
    if (date == DateRanges::today()) {
        painter->setPen(QPen(QColor(210, 30, 30), 2));
        painter->drawRect(rect.adjusted(1, 1, -1, -1));
    }
    painter->restore();
}
