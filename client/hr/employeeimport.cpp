/*
 * Imports employees from spreadsheet sheets into YG. run() turns the clerk's mapping into columns
 * and takes their types and sizes from YG's own fields. It loads the BM names, then lets
 * EmployeeSheetCheck read and check the ticked sheets under a progress bar that can be stopped.
 * Any fault, an empty result or a No to the new departments ends the run before anything is
 * written. write() then queues the new departments, the deletion of every YG row and the new
 * employees in one ClientBatch and sends it. New employees are numbered from largestEmployeeId()
 * upward. PooledQuery closes each pooled dataset on every exit path.
 */
#include "employeeimport.h"

#include "clientbatch.h"
#include "clientdataset.h"
#include "commonroutines.h"
#include "datasetfailure.h"
#include "programfolder.h"
#include "sqltext.h"
#include "tdata.h"
#include "uiservice.h"
#include "xlsxerror.h"
#include "xlsxreader.h"

#include <QSaveFile>

#include <algorithm>
#include <memory>

namespace {
// A pooled dataset closed again whatever happens, so that it goes back to the pool.
class PooledQuery {
public:
    // Closing before setting the command text drops whatever query the pooled dataset last held.
    // The destructor closes it again, even when a step in between throws.
    explicit PooledQuery(const QString &sql) : m_dataset(CommonRoutines::PoolDataset())
    {
        m_dataset.close();
        m_dataset.setCommandText(sql);
        m_dataset.open();
    }
    ~PooledQuery() { m_dataset.close(); }
    ClientDataset &operator*() const { return m_dataset; }
    ClientDataset *operator->() const { return &m_dataset; }

private:
    ClientDataset &m_dataset;
};

QString progressText(const QString &sheet, int rows, int row)
{
    // For example, ("Sheet1", 120, 5) gives "正在导入工作表：Sheet1，共120条，正在导入第5条！".
    return QStringLiteral("正在导入工作表：%1，共%2条，正在导入第%3条！").arg(sheet).arg(rows).arg(row);
}
}

QList<std::pair<QString, QString>> EmployeeImport::employeeReferences()
{
    return {{QStringLiteral("yg_pict"), QStringLiteral("YGID")},
            {QStringLiteral("Rs_Work"), QStringLiteral("F_empID")},
            {QStringLiteral("Rs_Contract"), QStringLiteral("F_empID")},
            {QStringLiteral("Rs_PX"), QStringLiteral("F_empID")},
            {QStringLiteral("Rs_KH"), QStringLiteral("F_empID")},
            {QStringLiteral("Rs_DD"), QStringLiteral("F_empID")},
            {QStringLiteral("Rs_JC"), QStringLiteral("F_empID")},
            {QStringLiteral("Rs_TX"), QStringLiteral("F_empID")},
            {QStringLiteral("Rs_ZJ"), QStringLiteral("F_empID")},
            {QStringLiteral("Gz_Month"), QStringLiteral("YGID")},
            {QStringLiteral("Gz_JJGZ"), QStringLiteral("F_empID")},
            {QStringLiteral("Gz_JSGZ"), QStringLiteral("F_empID")}};
}

qint64 EmployeeImport::largestEmployeeId()
{
    // The maximum is taken over YG and every referencing column. For example, if YG's max is 40
    // and Rs_Work's is 57, the result is 57 and the first new employee gets 58.
    qint64 largest = CommonRoutines::ScalarValue(QStringLiteral("select max(ID) from YG")).toLongLong();
    for (const auto &[table, column] : employeeReferences()) {
        const QString sql = QStringLiteral("select max(%1) from %2").arg(column, table);
        largest = std::max(largest, CommonRoutines::ScalarValue(sql).toLongLong());
    }
    return largest;
}

EmployeeImport::Outcome EmployeeImport::run(XlsxReader &reader, const QList<Mapping> &mapping,
                                            const QStringList &sheets, const Mirror &mirror)
{
    // The counters are reset so written() and skipped() describe only this run. They stay 0 when
    // the run ends early.
    m_written = 0;
    m_skipped = 0;
    UiService &ui = UiService::current();
    std::unique_ptr<Progress> progress = ui.progress();
    // Feeds the progress bar and, when a mirror is set, the window's mirror, so both show the same
    // text and numbers.
    const auto show = [&](const QString &text, int value, int maximum) {
        progress->setRange(0, maximum);
        progress->setValue(value);
        progress->setText(text);
        if (mirror)
            mirror(text, value, maximum);
    };
    try {
        QList<EmployeeSheetCheck::Column> columns;
        QStringList codes;
        for (const Mapping &m : mapping) {
            // Only mappings with a non-blank heading become columns. Their type and width are
            // placeholders until the shape query below fills them in.
            if (!m.heading.trimmed().isEmpty()) {
                columns << EmployeeSheetCheck::Column{m.code, m.caption, m.heading, FieldType::Text, 0};
                codes << m.code;
            }
        }
        {
            // the columns' types and widths as the server keeps them; the names come from the mapping table
            PooledQuery shape(QStringLiteral("select %1 from YG where ID = -1").arg(codes.join(QLatin1Char(','))));
            // "ID = -1" returns no rows, so the query gives only field definitions. Memo fields
            // get width 0 instead of their size.
            for (EmployeeSheetCheck::Column &column : columns) {
                const Field &field = shape->fieldByName(column.code);
                column.type = field.type();
                column.width = field.type() == FieldType::Memo ? 0 : field.size();
            }
        }
        // Maps each department name to its ID. If two rows share a name, the later row's ID wins.
        QHash<QString, int> departments;
        {
            PooledQuery bm(QStringLiteral("select ID, MC from BM"));
            bm->fetchAll();
            for (int r = 0; r < bm->recordCount(); ++r)
                departments.insert(bm->valueAt(r, 1).toString(), bm->valueAt(r, 0).toInt());
        }

        EmployeeSheetCheck check(columns, departments);
        // The callback returns false once the clerk asks to stop. A false result from check() is
        // treated as an interruption, and nothing is changed.
        const bool read = check.check(reader, sheets, [&](const QString &sheet, int rows, int row) {
            show(progressText(sheet, rows, row), row, rows);
            return !progress->stopRequested();
        });
        if (!read) {
            // The progress window is released before any message box is shown, here and on every
            // later exit.
            progress.reset();
            ui.information(QStringLiteral("导入已中断，员工资料没有改变。"), QStringLiteral("提示"));
            return Outcome::Cancelled;
        }
        progress.reset();
        // The error file gets every fault. The message gives the total and lists the first
        // ShownFaults. For example, 35 faults shows "35" and 20 lines.
        if (!check.faults().isEmpty()) {
            writeErrorFile(check.faults());
            UiMessage message;
            message.text =
                QStringLiteral("发现%1处错误，没有导入任何数据，请改正后重新导入。\n").arg(check.faults().size())
                + check.faults().mid(0, ShownFaults).join(QLatin1Char('\n'));
            message.title = QStringLiteral("提示");
            message.icon = QMessageBox::Warning;
            ui.message(message);
            return Outcome::Faulty;
        }
        // emptying the staff file for nothing is never what the clerk meant
        if (check.rows().isEmpty()) {
            ui.information(NothingToImportText, QStringLiteral("提示"));
            return Outcome::Declined;
        }
        // Each unknown department is listed by its place in the sheet. A No returns before
        // anything is written.
        if (!check.newDepartments().isEmpty()) {
            QStringList lines{QStringLiteral("以下部门不存在，将作为顶级部门新建：")};
            for (const EmployeeSheetCheck::NewDepartment &d : check.newDepartments())
                lines << d.place;
            lines << QStringLiteral("继续吗？");
            if (!ui.yesNo(lines.join(QLatin1Char('\n'))))
                return Outcome::Declined;
        }
        const int count = int(check.rows().size());
        // write() has no progress bar of its own, so the mirror is set full once, with the row
        // count.
        if (mirror)
            mirror(QStringLiteral("正在写入员工资料：共%1条！").arg(count), count, count);
        return write(check);
    } catch (...) {
        progress.reset();
        QString reason;
        try {
            throw;
        } catch (const XlsxError &e) {
            reason = e.message();
        } catch (...) {
            reason = DatasetFailure::message();
        }
        writeErrorFile({reason});
        ui.error(QStringLiteral("导入失败，员工资料没有改变：") + reason);
        return Outcome::Refused;
    }
}

EmployeeImport::Outcome EmployeeImport::write(const EmployeeSheetCheck &check)
{
    UiService &ui = UiService::current();
    // The hourglass scope lasts until write() returns, which covers the send.
    const UiScope busy = ui.hourglass();
    ClientBatch batch(Data().cn());
    batch.quiet();

    QHash<QString, qint64> newKeys;
    if (!check.newDepartments().isEmpty()) {
        // New departments take consecutive keys from NextKey onward; for example, 30 and 31 for
        // two departments. newKeys maps each departmentKey(name) to its key so that rows naming
        // the department can point at it. ParentCode 0 makes each one a top department.
        qint64 key = CommonRoutines::NextKey(QStringLiteral("bm"));
        for (const EmployeeSheetCheck::NewDepartment &d : check.newDepartments()) {
            newKeys.insert(EmployeeSheetCheck::departmentKey(d.name), key);
            batch.statement(QStringLiteral("insert into BM(ID, MC, ParentCode, ZT, JE) values(%1, %2, 0, False, 0)")
                                .arg(key)
                                .arg(SqlText::quoted(d.name)),
                            1);
            ++key;
        }
    }
    // Queued after the department inserts and before the employee changes. Nothing reaches the
    // server until send().
    batch.statement(QStringLiteral("delete from YG"));

    QStringList codes{QStringLiteral("ID")};
    for (const EmployeeSheetCheck::Column &column : check.columns())
        codes << column.code;
    // Opens an empty target to append into. Field 0 is ID, followed by the check's columns in
    // order, so a row's value i goes to field i + 1.
    PooledQuery target(QStringLiteral("select %1 from YG where ID = -1").arg(codes.join(QLatin1Char(','))));
    qint64 id = largestEmployeeId();
    int departmentAt = -1;
    // Stays -1 when no department column is mapped, and then no value is replaced. If several
    // columns match, the last one is used.
    for (int i = 0; i < check.columns().size(); ++i) {
        if (check.columns().at(i).code.compare(EmployeeSheetCheck::DepartmentColumn, Qt::CaseInsensitive) == 0)
            departmentAt = i;
    }
    for (const EmployeeSheetCheck::Row &row : check.rows()) {
        target->append();
        // Numbering continues from the largest ID. For example, largest 57 gives 58, 59 and so on,
        // in sheet row order.
        target->field(0).setValue(++id);
        for (int i = 0; i < row.values.size(); ++i) {
            // For a row whose department is new, the department cell gets the key assigned above
            // instead of the sheet's value.
            const QVariant value = i == departmentAt && !row.newDepartment.isEmpty()
                                       ? QVariant(newKeys.value(EmployeeSheetCheck::departmentKey(row.newDepartment)))
                                       : row.values.at(i);
            target->field(i + 1).setValue(value);
        }
        target->post();
    }
    // The posted rows become the batch's change set and are sent together with the statements.
    batch.changes(*target);
    if (const std::optional<StepFailure> failure = batch.send()) {
        // On failure the counters keep the zeros that run() set.
        writeErrorFile({failure->message});
        ui.error(QStringLiteral("导入失败，员工资料没有改变：") + failure->message);
        return Outcome::Refused;
    }
    m_written = int(check.rows().size());
    m_skipped = check.skipped();
    QString text = QStringLiteral("成功导入数据：%1;导入错误:0").arg(m_written);
    if (m_skipped > 0)
        text += QStringLiteral("\n跳过编号为空的行：%1").arg(m_skipped);
    ui.information(text, QStringLiteral("提示"));
    return Outcome::Imported;
}

void EmployeeImport::writeErrorFile(const QStringList &lines)
{
    // QSaveFile writes the text and replaces any earlier file only on commit(). If the file cannot
    // be opened, nothing is written and no message is shown.
    QSaveFile file(ProgramPath(ErrorFileName));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(lines.join(QLatin1Char('\n')).toUtf8() + "\n");
        file.commit();
    }
}
