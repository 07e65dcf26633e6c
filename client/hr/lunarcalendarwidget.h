#pragma once
// A month calendar whose days also carry their lunar day (初一 … 三十; the month's name on its 初一, 闰 for a
// leap month), with today framed in red and a marked day (the reminder date) in blue.
#include <QCalendarWidget>
#include <QDate>

class LunarCalendarWidget : public QCalendarWidget {
    Q_OBJECT
public:
    explicit LunarCalendarWidget(QWidget *parent = nullptr);

    void setMarkedDate(const QDate &date);
    QDate markedDate() const { return m_marked; }
    // What a day's cell shows under its number.
    static QString lunarText(const QDate &date);

protected:
    void paintCell(QPainter *painter, const QRect &rect, QDate date) const override;

private:
    QDate m_marked;
};
