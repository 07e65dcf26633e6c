#pragma once
// A list of bills filtered by date: "日期：" switches the filter, two pickers give the days (from 至 to), "时段"
// sets both from a named range ("请选择" sets nothing). 按日期查看(&C) switches the filter, 日期设置(&S) goes to
// the pickers. The filter starts as the workstation's default range says; its "所有" starts it switched off.
// The module adds dateFilterSql() to its query.
#include "tfrmcomdczl.h"

class QCheckBox;
class QComboBox;
class QDateEdit;

class TfrmComDcrq : public TfrmComDczl {
    Q_OBJECT
public:
    explicit TfrmComDcrq(QWidget *parent = nullptr);

    // " and <field> between #from# and #to 23:59:59#" while the filter is on, else empty.
    QString dateFilterSql(const QString &field = QStringLiteral("RQ")) const;
    bool dateFilterOn() const;
    // The pickers, the period and their commands; a list without dates to choose by hides them.
    void setDateFilterShown(bool shown);

protected:
    void FormShow() override;

    QCheckBox *chkDate;
    QDateEdit *dtpBegin;
    QDateEdit *dtpEnd;
    QComboBox *cbPeriod;
    QAction *aByDate;
    QAction *aDateSet;

private:
    void periodChosen(int index);
    bool m_shown = false;
};
