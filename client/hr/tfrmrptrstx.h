#pragma once
// 人事信息提醒: birthdays, joining, leaving, confirmation and contract dates of the reminder day and of its
// month, each entry with its head count, and the employees behind a chosen entry. Employees who keep a lunar
// birthday are found on the civil day their lunar birthday falls on.
#include "tfrmrptmodal.h"

#include <QList>
#include <QString>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

class TFrmRptRsTx : public TFrmRptModal {
    Q_OBJECT
public:
    struct Entry {
        QString caption;
        QString field;
        bool daily = true; // 日, else 月
    };
    // The twelve entries, 日 first, in tree order.
    static const QList<Entry> &entries();

    explicit TFrmRptRsTx(QWidget *parent = nullptr);
    ~TFrmRptRsTx() override;

    QDate reminderDate() const;
    // As the clerk sets the picker: the counts and the shown list follow.
    void setReminderDate(const QDate &date);
    // The reminder window open now (there is one at most); null when none is.
    static TFrmRptRsTx *openWindow();
    // The SQL condition of an entry for the reminder date, lunar birthdays included.
    QString conditionOf(int entry) const;
    // The same for any day, with the IDs of the lunar-birthday employees whose birthday falls on it (a 日 entry)
    // or in its month (a 月 entry).
    static QString conditionFor(int entry, const QDate &day, const QList<int> &lunarIds);
    // The count and the list of an entry's condition: the same rows, an employee outside any department included.
    static QString countSql(const QString &condition);
    static QString listSql(const QString &condition);
    int countOf(int entry) const { return m_counts.value(entry, 0); }
    // The entry whose list is shown; -1 for none.
    int shownEntry() const { return m_shown; }
    void showEntry(int entry);

protected:
    QString printedPeriod() const override;
    void runReport() override;

private:
    void buildTree();
    void recount();
    void dateChanged();
    // IDs of the lunar-birthday employees whose birthday falls on the day (or in the month) of the entry.
    QList<int> lunarBirthdays(bool daily) const;
    static bool isBirthdayEntry(const Entry &entry) { return entry.field == QLatin1String("CSRQ"); }

    QTreeWidget *m_tree = nullptr;
    QLabel *m_lunar = nullptr;
    QList<QTreeWidgetItem *> m_leaves;
    QList<int> m_counts;
    QList<int> m_lunarToday;
    QList<int> m_lunarMonth;
    int m_shown = -1;
};
