#pragma once
// 新建工资表: the year and month of a new salary table (the server's by default) and whether the previous month's
// values are carried over. 确定 creates the table; a month without a previous table to carry, a month that has
// a table and a refused creation keep the dialog open with the reason. A new table without carry-over is then
// recalculated; when that fails the clerk is told and the table stays.
#include "tfrmlumobase.h"

#include <QDate>
#include <QString>

class QCheckBox;
class QLineEdit;

class TNewGzTableFrm : public TFrmLumoBase {
    Q_OBJECT
public:
    // The server's date proposes the year and month and is the new table's date.
    explicit TNewGzTableFrm(const QDate &serverDate, QWidget *parent = nullptr);

    // After 确定: the new table's ID and whether it carried the previous month.
    qint64 tableId() const { return m_tableId; }
    bool carriedOver() const { return m_carried; }

private:
    void setupUi();
    void confirm();

    QDate m_date;
    QLineEdit *m_year = nullptr;
    QLineEdit *m_month = nullptr;
    QCheckBox *m_carry = nullptr;
    qint64 m_tableId = 0;
    bool m_carried = false;
};
