/*
 * Imports a SQL text backup into a target that runs statements in chunks within one transaction.
 * ImportSQLText asks for a file, and importFile opens it with ScriptLineReader, creates the target
 * and passes both to importFrom. importLines feeds a list of lines to importFrom instead.
 * importFrom counts executed and refused statements, then commits, or rolls back when the user
 * stops or an error is thrown, and reports the outcome. After a completed import, writeErrorFile
 * saves the refused statements to a file in the program folder.
 */
#include "sqltextimport.h"

#include "datasetfailure.h"
#include "programfolder.h"
#include "scriptlinereader.h"
#include "uiservice.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

SqlTextImport::Result SqlTextImport::ImportSQLText(const TargetMaker &makeTarget, const Wording &wording)
{
    FileRequest request;
    request.caption = QStringLiteral("导入数据");
    // no name typed in: the clerk picks a backup, and 打开 is not held back by a file that does not exist
    request.filter = QStringLiteral("文本文件(*.txt)|*.txt");
    const FileChoice choice = UiService::current().openFile(request);
    // A cancelled dialog returns a default Result, because only importFrom sets started.
    if (!choice.accepted())
        return Result();
    return importFile(choice.fileName, makeTarget, wording);
}

bool SqlTextImport::readLines(const QString &fileName, QStringList *lines)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(data);
    // GB18030 replaces the UTF-8 text only when UTF-8 fails and GB18030 decodes the data without
    // error. Otherwise the UTF-8 text, with its replacement characters, is kept.
    if (utf8.hasError()) {
        QStringDecoder gb18030("GB18030");
        if (gb18030.isValid()) {
            const QString decoded = gb18030.decode(data);
            if (!gb18030.hasError())
                text = decoded;
        }
    }
    *lines = text.split(QLatin1Char('\n'));
    for (QString &line : *lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    // the newline ending the last line makes no line of its own
    if (!lines->isEmpty() && lines->last().isEmpty())
        lines->removeLast();
    return true;
}

SqlTextImport::Result SqlTextImport::importFile(const QString &fileName, const TargetMaker &makeTarget,
                                                const Wording &wording)
{
    ScriptLineReader reader;
    // An unreadable file is reported before any target exists, so no server transaction is opened
    // for it.
    if (!reader.open(fileName)) {
        UiService::current().error(QStringLiteral("无法读取文件：%1").arg(fileName));
        return Result();
    }
    std::unique_ptr<Target> target;
    try {
        // Creating the target may throw, for example when the server refuses to open the
        // transaction. The failure is shown through wording.failed, and nothing is imported.
        target = makeTarget();
    } catch (...) {
        UiService::current().error(wording.failed.arg(DatasetFailure::message()));
        return Result();
    }
    return importFrom(
        reader.lineCount(), [&reader](QString *line) { return reader.next(line); }, *target, wording);
}

SqlTextImport::Result SqlTextImport::importLines(const QStringList &lines, Target &target, const Wording &wording)
{
    qsizetype at = 0;
    const auto next = [&](QString *line) {
        if (at >= lines.size())
            return false;
        *line = lines.at(at++);
        return true;
    };
    return importFrom(int(lines.size()), next, target, wording);
}

SqlTextImport::Result SqlTextImport::importFrom(int lineCount, const NextLine &next, Target &target,
                                                const Wording &wording)
{
    Result result;
    result.started = true;
    QStringList chunk;
    qsizetype chunkCharacters = 0;
    // Refusals must come in ascending position order. Example: with a chunk of 5 and refusals at
    // positions 1 and 3, executed grows by 1, 1 and then 5−4=1, to 3 in total, and chunk[1] and
    // chunk[3] go to failed.
    const auto sendChunk = [&] {
        const QList<Target::Refusal> refused = target.run(chunk);
        int from = 0;
        for (const Target::Refusal &refusal : refused) {
            result.executed += refusal.position - from;
            result.failed << chunk.at(refusal.position);
            from = refusal.position + 1;
        }
        result.executed += int(chunk.size()) - from;
        chunk.clear();
        chunkCharacters = 0;
    };
    try {
        std::unique_ptr<Progress> progress = UiService::current().progress();
        progress->setRange(0, lineCount);
        QString line;
        while (next(&line)) {
            // Stopping leaves the unsent chunk unsent. The rollback below then also undoes every
            // chunk already sent, because all chunks share the target's one transaction.
            if (progress->stopRequested()) {
                result.cancelled = true;
                break;
            }
            progress->step();
            progress->setText(line);
            // Blank lines and // comments still advance the progress, so it reaches lineCount.
            // Statements are sent as read, not trimmed.
            const QString statement = line.trimmed();
            if (statement.isEmpty() || statement.startsWith(QLatin1String("//")))
                continue;
            chunk << line;
            chunkCharacters += line.size();
            // A chunk is sent as soon as it reaches either limit. The line that crosses the
            // character limit stays in the chunk.
            if (chunk.size() >= ChunkStatements || chunkCharacters >= ChunkCharacters)
                sendChunk();
        }
        if (!result.cancelled && !chunk.isEmpty())
            sendChunk();
        if (result.cancelled)
            target.rollback();
        else
            target.commit();
        // Reached only when commit or rollback did not throw.
        result.committed = !result.cancelled;
    } catch (...) {
        result.error = DatasetFailure::message();
        try {
            target.rollback();
        } catch (...) {
            // the server rolls back on its own when the transaction breaks off
        }
    }
    // On an error no error file is written, so statements refused in chunks sent before the error
    // are not saved.
    if (!result.error.isEmpty()) {
        UiService::current().error(wording.failed.arg(result.error));
        return result;
    }
    if (result.cancelled) {
        UiService::current().information(wording.stopped);
        return result;
    }
    UiService::current().information(QStringLiteral("导入完成！"));
    writeErrorFile(result);
    return result;
}

void SqlTextImport::writeErrorFile(Result &result)
{
    // Without refused statements nothing is written, and errorFile keeps whatever value it held.
    if (result.failed.isEmpty())
        return;
    result.errorFile = ProgramPath(ErrorFileName);
    // QSaveFile replaces the file only on commit(), so a failed write leaves any earlier error
    // file as it was.
    QSaveFile file(result.errorFile);
    if (file.open(QIODevice::WriteOnly)) {
        for (const QString &statement : std::as_const(result.failed))
            file.write(statement.toUtf8() + "\n");
    }
    if (!file.isOpen() || !file.commit()) {
        UiService::current().warning(QStringLiteral("有%1条语句导入失败，且无法写入%2：%3")
                                         .arg(result.failed.size())
                                         .arg(result.errorFile, file.errorString()));
        // The path is cleared on failure, so a non-empty errorFile always names a file that was
        // written.
        result.errorFile.clear();
        return;
    }
    UiService::current().warning(
        QStringLiteral("有%1条语句导入失败，已保存到%2").arg(result.failed.size()).arg(result.errorFile));
}
