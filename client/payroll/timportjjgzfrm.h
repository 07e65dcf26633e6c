#pragma once
// 计件工资/计时工资 import: the sums of the work records of a date range written into one salary item of a salary
// table, for the workers with records in that range, in one UPDATE and one transaction.
#include "tfrmlumobase.h"

#include <QDate>
#include <QString>

class QDateEdit;

class TImportJjgzFrm : public TFrmLumoBase {
    Q_OBJECT
public:
    enum class Kind { PieceRate, Hourly };

    // The receiving item's column, the kind of records, the salary table.
    TImportJjgzFrm(const QString &itemCode, Kind kind, const QString &tableId, QWidget *parent = nullptr);

    void setRange(const QDate &from, const QDate &to);
    // The statement for the range: each worker's Σ(price × quantity + overtime), empties as 0, the whole last day.
    QString statement(const QDate &from, const QDate &to) const;
    // Runs the import for the dates shown; false when refused (the clerk was told).
    bool Import();

private:
    void setupUi();
    void confirm();

    QString m_code;
    Kind m_kind;
    QString m_tableId;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
};
