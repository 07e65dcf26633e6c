#pragma once
// 恢复数据: runs a file of Jet statements, one per line, as written by the SQL text backup. Blank lines and lines
// beginning with "//" are skipped. The whole file is one transaction: a refused statement is skipped and written to
// "ErorSql.txt" in the program folder, the rest is kept only when the file has been read to its end; a stop, a lost
// connection or a failed commit leaves the account set as it was.
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// What the clerk reads when an import kept nothing: after his stop, and (with %1 the reason) after a failure.
struct ImportWording {
    QString stopped = QStringLiteral("导入已中断，数据未作修改。");
    QString failed = QStringLiteral("导入失败，数据未作修改：%1");
};

class SqlTextImport {
public:
    // Where the statements go: chunks in file order into one transaction, begun when the target is made.
    class Target {
    public:
        virtual ~Target() = default;
        // Runs the statements in order; the refused ones (positions in this chunk) are skipped, each with the
        // server's reason. Throws (with the reason) when the transaction cannot go on; it is then rolled back.
        struct Refusal {
            int position = -1;
            QString message;
        };
        virtual QList<Refusal> run(const QStringList &statements) = 0;
        // Both throw with the reason when the server does not answer as asked.
        virtual void commit() = 0;
        virtual void rollback() = 0;
    };

    struct Result {
        bool started = false;   // false when the open dialog was cancelled or the file could not be read
        bool cancelled = false; // the clerk stopped it: nothing was kept
        bool committed = false; // the statements run were kept
        int executed = 0;       // statements run successfully (kept only when committed)
        QStringList failed;     // statements refused, in file order
        QString errorFile;      // where they were written; empty when none failed
        QString error;          // why nothing was kept, when it was not the clerk's stop
    };

    using Wording = ImportWording;

    static inline const QString ErrorFileName = QStringLiteral("ErorSql.txt");
    // Statements per request: few enough that a chunk stays well inside a frame, many enough to keep the
    // round trips out of the time a restore takes.
    static constexpr int ChunkStatements = 500;
    static constexpr qsizetype ChunkCharacters = 256 * 1024;

    // Makes the target, beginning its transaction; throws with the reason when it cannot.
    using TargetMaker = std::function<std::unique_ptr<Target>()>;

    // Asks for the file (open dialog "导入数据", text files), then imports it.
    static Result ImportSQLText(const TargetMaker &makeTarget, const Wording &wording = Wording());
    // Imports the lines of a file: a progress display with a cancel button (a press asks "确实中断操作吗？"),
    // "导入完成！" at the end, the refused statements written to "ErorSql.txt" and named in a warning.
    static Result importFile(const QString &fileName, const TargetMaker &makeTarget,
                             const Wording &wording = Wording());
    static Result importLines(const QStringList &lines, Target &target, const Wording &wording = Wording());
    // UTF-8 as the backup writes it; older files in GB18030 are read too.
    static bool readLines(const QString &fileName, QStringList *lines);

private:
    // The lines one by one (false after the last) and how many there are, for the progress.
    using NextLine = std::function<bool(QString *line)>;
    static Result importFrom(int lineCount, const NextLine &next, Target &target, const Wording &wording);
    static void writeErrorFile(Result &result);
};
