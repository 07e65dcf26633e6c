#pragma once
// 批量修改: sets or shifts one salary item for every row of a salary table. The dialog only chooses item,
// operation and number; Apply runs the one UPDATE in a transaction of its own.
#include "tfrmlumobase.h"

#include <QString>

class QComboBox;
class QLineEdit;
class QPushButton;

class TModifyItemFrm : public TFrmLumoBase {
    Q_OBJECT
public:
    // Offers the items of TGzItemInfors as loaded.
    explicit TModifyItemFrm(QWidget *parent = nullptr);

    // After 修改(&O): the chosen entry's code (not looked up by name, since names may repeat), "=", "+", "-", "*"
    // or "/", and the number.
    QString ItemCode() const { return m_code; }
    QString Operator() const { return m_operator; }
    double Number() const { return m_number; }

    // " update Gz_Month set F03 = nz(F03,0)*1.1 where ZBID =…": an empty cell counts as 0.
    static QString statement(const QString &code, const QString &op, double number, const QString &tableId);
    // Runs the chosen change on the whole table in one transaction; false when refused (the clerk was told).
    bool Apply(const QString &tableId) const;

private:
    void setupUi();
    void confirm();

    QComboBox *m_item = nullptr;
    QComboBox *m_operation = nullptr;
    QLineEdit *m_value = nullptr;
    QString m_code;
    QString m_operator;
    double m_number = 0;
};
