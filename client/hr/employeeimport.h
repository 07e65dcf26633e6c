#pragma once
// 导入员工资料 once the clerk has mapped the columns: checks the ticked sheets first, asks before creating
// departments, then replaces every employee in one batch (new departments, the deletion, the new employees as one
// change set), so that a refused row or a stop leaves the staff file as it was. New keys start above every
// employee ID the account set still refers to, so that old photos, records and salary rows attach to nobody new.
#include "employeesheetcheck.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class XlsxReader;

class EmployeeImport {
public:
    // A row of the mapping window: the YG column, its caption and the chosen heading (empty: not imported).
    struct Mapping {
        QString code;
        QString caption;
        QString heading;
    };
    // Declined: the clerk said No to the new departments, or there was no employee to write.
    enum class Outcome { Imported, Faulty, Declined, Cancelled, Refused };
    // The window's own bar and line follow the run: text, value, maximum.
    using Mirror = std::function<void(const QString &text, int value, int maximum)>;

    static inline const QString ErrorFileName = QStringLiteral("ErrorSQL.txt");
    static constexpr int ShownFaults = 20;
    static inline const QString NothingToImportText =
        QStringLiteral("所选工作表中没有可导入的员工，员工资料没有改变。");

    // The tables whose employee column keeps pointing at an employee after the staff file is replaced.
    static QList<std::pair<QString, QString>> employeeReferences();
    // The largest employee ID in YG and in every table of employeeReferences(); 0 when there is none.
    static qint64 largestEmployeeId();

    // Runs the whole import over the data module's connection and tells the clerk the outcome. The key mapping
    // must be set. Throws nothing: a failure on the way is a refusal shown to the clerk.
    Outcome run(XlsxReader &reader, const QList<Mapping> &mapping, const QStringList &sheets,
                const Mirror &mirror = {});
    // Employees written by the last run.
    int written() const { return m_written; }
    int skipped() const { return m_skipped; }

private:
    Outcome write(const EmployeeSheetCheck &check);
    static void writeErrorFile(const QStringList &lines);

    int m_written = 0;
    int m_skipped = 0;
};
