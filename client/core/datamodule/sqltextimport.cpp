#include "sqltextimport.h"

#include "programfolder.h"
#include "uiservice.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

SqlTextImport::Result SqlTextImport::ImportSQLText(const StatementRunner &run)
{
    FileRequest request;
    request.caption = QStringLiteral("导入数据");
    request.fileName = QStringLiteral("导入数据");
    request.filter = QStringLiteral("文本文件(*.txt)|*.txt");
    const FileChoice choice = UiService::current().openFile(request);
    if (!choice.accepted())
        return Result();
    return importFile(choice.fileName, run);
}

bool SqlTextImport::readLines(const QString &fileName, QStringList *lines)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(data);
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

SqlTextImport::Result SqlTextImport::importFile(const QString &fileName, const StatementRunner &run)
{
    QStringList lines;
    if (!readLines(fileName, &lines)) {
        UiService::current().error(QStringLiteral("无法读取文件：%1").arg(fileName));
        return Result();
    }
    return importLines(lines, run);
}

SqlTextImport::Result SqlTextImport::importLines(const QStringList &lines, const StatementRunner &run)
{
    Result result;
    result.started = true;
    {
        std::unique_ptr<Progress> progress = UiService::current().progress();
        progress->setRange(0, int(lines.size()));
        for (const QString &line : lines) {
            if (progress->stopRequested()) {
                result.cancelled = true;
                break;
            }
            progress->step();
            progress->setText(line);
            const QString statement = line.trimmed();
            if (statement.isEmpty() || statement.startsWith(QLatin1String("//")))
                continue;
            if (run(line))
                ++result.executed;
            else
                result.failed << line;
        }
    }
    UiService::current().information(QStringLiteral("导入完成！"));
    if (result.failed.isEmpty())
        return result;

    result.errorFile = ProgramPath(ErrorFileName);
    QSaveFile file(result.errorFile);
    if (file.open(QIODevice::WriteOnly)) {
        for (const QString &statement : std::as_const(result.failed))
            file.write(statement.toUtf8() + "\n");
    }
    if (!file.isOpen() || !file.commit()) {
        UiService::current().warning(QStringLiteral("有%1条语句导入失败，且无法写入%2：%3")
                                         .arg(result.failed.size())
                                         .arg(result.errorFile, file.errorString()));
        result.errorFile.clear();
        return result;
    }
    UiService::current().warning(
        QStringLiteral("有%1条语句导入失败，已保存到%2").arg(result.failed.size()).arg(result.errorFile));
    return result;
}
