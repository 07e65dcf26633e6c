// 导入员工资料 of a 10k-row workbook with all 40 mapped columns into an account set of 10k employees: reading and
// checking the workbook, the whole import (check and the one batch), and the peak memory; against the sqlite3 shell
// running the deletion and the same 10k INSERTs in one transaction on a copy of the account set. The figures and
// the goals are printed after the run.
#include "benchserver.h"
#include "silentui.h"
#include "employeeimport.h"
#include "employeesheetcheck.h"
#include "sqltext.h"
#include "tdata.h"
#include "uiservice.h"
#include "wallclock.h"
#include "xlsxreader.h"
#include "sqliteshell.h"

#include <xlsxwriter.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <map>
#include <memory>

namespace {
// The number of data rows in the workbook (sheet rows 1…Rows, row 0 holds the headings) and the
// count both the check and the import must report; the server is built with the same count.
constexpr int Rows = 10000;

// Built once by setup and shared by the three benchmarks. It holds the temporary folder for the
// workbook and the script, the server and client connection, and the column mapping read from the
// account set.
struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<BenchServer> server;
    std::unique_ptr<TData> data;
    QString workbook;
    QString script;
    QList<EmployeeImport::Mapping> mapping;
};
std::unique_ptr<Fixture> fixture;

// These codes go into the workbook as date serials with a date format and into the script as
// quoted ISO dates; readAndCheck also types them as Date.
bool isDate(const QString &code)
{
    static const QStringList dates = {QStringLiteral("CSRQ"), QStringLiteral("BYRQ"), QStringLiteral("RZRQ"),
                                      QStringLiteral("ZZRQ"), QStringLiteral("QDRQ"), QStringLiteral("HTDQSJ"),
                                      QStringLiteral("LZRQ")};
    return dates.contains(code);
}

// These columns get r % 50 as a number in both the workbook and the script: row 73 gives 23.
bool isNumber(const QString &code)
{
    return code == QLatin1String("JBGZ") || code == QLatin1String("DWGL") || code == QLatin1String("GL");
}

// Row r's value of a column, as the workbook holds it and as the shell's INSERT writes it.
QString textValue(const QString &code, int r)
{
    // Zero-padded to six digits: row 42 gives "000042", so every row up to Rows has its own BH.
    if (code == QLatin1String("BH"))
        return QStringLiteral("%1").arg(r, 6, 10, QLatin1Char('0'));
    // Odd rows get 男, even rows 女.
    if (code == QLatin1String("XB"))
        return r % 2 ? QStringLiteral("男") : QStringLiteral("女");
    // Every other text column repeats every 1000 rows: row 1234 gives "值234".
    return QStringLiteral("值%1").arg(r % 1000);
}

// The first call builds everything; later calls return the same fixture. Each benchmark calls it
// before its timed loop, so the building is never measured.
Fixture &setup()
{
    if (fixture)
        return *fixture;
    fixture = std::make_unique<Fixture>();
    Fixture &f = *fixture;
    f.server = std::make_unique<BenchServer>(Rows);
    f.data = std::make_unique<TData>();
    f.data->setHost(QStringLiteral("127.0.0.1:%1").arg(f.server->port()));
    f.data->connectToServer();
    f.data->connectAccount(0, QStringLiteral("001"));
    {
        ClientDataset &map = f.data->tmp();
        map.close();
        // The mapping follows OrderIndex, and that order is also the workbook's column order and
        // the script's column list. Name fills both the caption and the heading.
        map.setCommandText(QStringLiteral("select Code, Name from ExportCompTable where Type = 'yg' order by OrderIndex"));
        map.open();
        map.fetchAll();
        for (int r = 0; r < map.recordCount(); ++r)
            f.mapping << EmployeeImport::Mapping{map.valueAt(r, 0).toString(), map.valueAt(r, 1).toString(),
                                                 map.valueAt(r, 1).toString()};
        map.close();
    }
    // The workbook's BMID cells hold the name of department 1, while the script writes its ID 1
    // directly.
    const QString department = f.server->client()
                                   ->open(QStringLiteral("pTmp"), QStringLiteral("select MC from BM where ID = 1"))
                                   .rows.value(0)
                                   .value(0)
                                   .toString();

    f.workbook = f.dir.filePath(QStringLiteral("staff.xlsx"));
    lxw_workbook *book = workbook_new(QFile::encodeName(f.workbook).constData());
    lxw_format *dateFormat = workbook_add_format(book);
    format_set_num_format(dateFormat, "yyyy-mm-dd");
    lxw_worksheet *sheet = workbook_add_worksheet(book, "员工");
    QStringList codes;
    for (int c = 0; c < f.mapping.size(); ++c) {
        codes << f.mapping.at(c).code;
        worksheet_write_string(sheet, 0, lxw_col_t(c), f.mapping.at(c).caption.toUtf8().constData(), nullptr);
    }
    QFile script(f.dir.filePath(QStringLiteral("shell.sql")));
    script.open(QIODevice::WriteOnly);
    // The script empties YG and writes every row inside one transaction.
    script.write("BEGIN;\ndelete from YG;\n");
    const QDate first(1970, 1, 1);
    for (int r = 1; r <= Rows; ++r) {
        // The ID column comes first: rows get 100001…110000.
        QStringList values{QString::number(100000 + r)};
        for (int c = 0; c < codes.size(); ++c) {
            const QString &code = codes.at(c);
            if (code == QLatin1String("BMID")) {
                worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), department.toUtf8().constData(), nullptr);
                values << QStringLiteral("1");
            } else if (isDate(code)) {
                // Dates start on 1970-01-01 and wrap every 15000 days. The cell holds days since
                // 1899-12-30, the spreadsheet date serial: row 1 gives 1970-01-02, serial 25570.
                const QDate day = first.addDays(r % 15000);
                worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), QDate(1899, 12, 30).daysTo(day), dateFormat);
                values << SqlText::quoted(day.toString(Qt::ISODate));
            } else if (isNumber(code)) {
                worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), r % 50, nullptr);
                values << QString::number(r % 50);
            } else {
                const QString text = textValue(code, r);
                worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), text.toUtf8().constData(), nullptr);
                values << SqlText::quoted(text);
            }
        }
        // One INSERT per row; its column list is ID and then the mapped codes, in the same order
        // as the values.
        script.write(QStringLiteral("insert into YG(ID,%1) values(%2);\n")
                         .arg(codes.join(QLatin1Char(',')), values.join(QLatin1Char(',')))
                         .toUtf8());
    }
    script.write("COMMIT;\n");
    script.close();
    f.script = script.fileName();
    // The workbook is written to disk when it is closed.
    workbook_close(book);
    return f;
}

// ru_maxrss is taken as kilobytes and divided by 1024. It is the process's high-water mark so far,
// so a later benchmark's figure includes the peaks of any that ran before it.
double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void readAndCheck(benchmark::State &state)
{
    Fixture &f = setup();
    // The columns are built outside the timed loop: date codes are typed Date, all others Text,
    // each with 50 as its last value.
    QList<EmployeeSheetCheck::Column> columns;
    for (const EmployeeImport::Mapping &m : f.mapping)
        columns << EmployeeSheetCheck::Column{m.code, m.caption, m.heading,
                                              isDate(m.code) ? FieldType::Date : FieldType::Text, 50};
    for (auto _ : state) {
        XlsxReader reader(f.workbook);
        // A new reader and checker in each pass, with one company entry, so no state carries over
        // between passes.
        EmployeeSheetCheck check(columns, {{QStringLiteral("我的公司"), 1}});
        check.check(reader, reader.sheetNames());
        if (check.rows().size() != Rows)
            state.SkipWithError("not every row read");
    }
    state.counters["peak_rss_MB"] = peakMegabytes();
}
// Three passes measured in wall time; the same settings are used for the other two benchmarks so
// their times compare.
BENCHMARK(readAndCheck)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void importTotal(benchmark::State &state)
{
    Fixture &f = setup();
    // SilentUi is installed for the loop and the previous service is restored after it; on a
    // failure its last text becomes the error message.
    SilentUi ui;
    UiService *previous = UiService::install(&ui);
    for (auto _ : state) {
        XlsxReader reader(f.workbook);
        EmployeeImport import;
        // A pass counts only if the outcome is Imported and exactly Rows employees were written.
        if (import.run(reader, f.mapping, reader.sheetNames()) != EmployeeImport::Outcome::Imported ||
            import.written() != Rows)
            state.SkipWithError(qPrintable(ui.last));
    }
    UiService::install(previous);
    state.counters["peak_rss_MB"] = peakMegabytes();
}
BENCHMARK(importTotal)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void throughSqliteShell(benchmark::State &state)
{
    Fixture &f = setup();
    runSqliteShellOnCopies(state, f.server->accountFile(), f.dir.filePath(QStringLiteral("shell.db")), f.script);
}
BENCHMARK(throughSqliteShell)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Records each benchmark's per-iteration wall time in seconds as the runs are reported, then hands
// them on to the console output; printGoals compares them after every run is done.
class GoalReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            // Only iteration runs without an error are kept, so aggregate rows and failed runs
            // leave no figure. The adjusted time is in the benchmark's unit, milliseconds here, so
            // dividing by 1000 gives seconds.
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                m_seconds[run.run_name.function_name] = run.GetAdjustedRealTime() / 1000.0;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void printGoals() const
    {
        std::fflush(stdout);
        const auto check = m_seconds.find("readAndCheck");
        const auto total = m_seconds.find("importTotal");
        const auto shell = m_seconds.find("throughSqliteShell");
        // Prints nothing unless all three benchmarks were measured, for example when a filter ran
        // only one of them.
        if (check == m_seconds.end() || total == m_seconds.end() || shell == m_seconds.end())
            return;
        // The import's total includes the check, so writing is the difference: a total of 1.2 s
        // with 0.4 s of checking gives 0.8 s, and against a shell time of 0.5 s that is 1.60x,
        // within 2x.
        const double write = total->second - check->second;
        std::printf("import of %d rows: read and check %.3f s, write %.3f s, total %.3f s (goal < 5 s)%s\n", Rows,
                    check->second, write, total->second, total->second < 5 ? "" : ", over the goal");
        std::printf("write %.2fx the sqlite3 shell's %.3f s (goal <= 2x)%s\n", write / shell->second, shell->second,
                    write <= 2 * shell->second ? "" : ", over the goal");
        std::fflush(stdout);
    }

private:
    // Keyed by function name; a later run of the same benchmark overwrites the earlier figure.
    std::map<std::string, double> m_seconds;
};
} // namespace

int main(int argc, char **argv)
{
    WallClock::pinProcessZone();
    // The offscreen platform is used unless one is already set, so QApplication can start without
    // a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printGoals();
    benchmark::Shutdown();
    // The fixture, with its server and client, is released while QApplication still exists.
    fixture.reset();
    return 0;
}
