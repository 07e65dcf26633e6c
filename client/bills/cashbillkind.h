#pragma once
// What makes a cash bill an expense bill or an income bill: captions, tables, datasets, the party it is paid to
// or received from, and the kind of category its lines take. Both bill windows are one class set by these.
#include <QString>

struct CashBillKind {
    QString caption;        // 费用开支 / 其它收入
    QString windowName;     // object name of the window (and of its local copy): frmFykz / frmQtsr
    QString functionObject; // key of the rights and of the column layout: mnuFykz / mnuQtsr
    QString headerTable;    // FYKZZB / QTSRZB
    QString detailTable;    // FYKZ / QTSR
    QString headerDataset;  // the data module's datasets
    QString detailDataset;
    QString methodLabel;           // 付款方式 / 收款方式
    QString accountLabel;          // 付款账户 / 收款账户
    QString categoryLabel;         // 费用类别 / 收入类别
    QString partyLabel;            // 供应商 / 客户
    QString partyIdField;          // GYSID / KHID
    QString partyNameField;        // aGYSMC / aKHMC
    QString partyTable;            // GYS / KH
    QString partyDataset;          // Gys / Kh
    QString partyComponent;        // the suffix of the party's editor and button names
    bool incomeCategories = false; // the lines take income categories (SRL true)

    static const CashBillKind &expense();
    static const CashBillKind &income();
    // The kind whose drill-down type (费用开支, 其它收入) this is; null for any other.
    static const CashBillKind *ofType(const QString &type);
    // The category picker's caption for this kind.
    QString pickerCaption() const;
    // The header of one stored bill with the names of its method, account and party.
    QString headerSql(qint64 id) const;
    // The lines of a bill (%1: its ID), a line keeping its place when its category is gone.
    QString detailSql() const;
};
