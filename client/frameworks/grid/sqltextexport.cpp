/*
 * Asks the clerk for a .txt file and streams a table script into it from the dataset through
 * DatasetRowSource and TableScriptWriter, committing through QSaveFile only when every write and
 * the flush succeeded.
 */
#include "sqltextexport.h"

#include "clientdataset.h"
#include "datasetfailure.h"
#include "datasetrowsource.h"
#include "frameworktexts.h"
#include "tablescriptwriter.h"
#include "uiservice.h"

#include <QSaveFile>

using namespace Qt::StringLiterals;

bool SqlTextExport::exportTable(ClientDataset &reader, const QString &table, const QString &suggestedName,
                                const QString &caption)
{
    FileRequest request;
    request.caption = caption;
    request.fileName = suggestedName;
    request.filter = u"文本文件(*.txt)|*.txt"_s;
    const FileChoice choice = UiService::current().saveFile(request);
    if (!choice.accepted())
        return false;
    QString fileName = choice.fileName;
    // e.g. "rows" becomes "rows.txt", while "ROWS.TXT" is kept as it is.
    if (!fileName.endsWith(u".txt"_s, Qt::CaseInsensitive))
        fileName += u".txt"_s;
    UiScope wait = UiService::current().hourglass();
    // written as read, so that a large table never sits in memory as text
    QSaveFile file(fileName);
    // The dataset is still read and closed when the file did not open; that case is then reported
    // with the commit error.
    bool written = file.open(QIODevice::WriteOnly);
    try {
        DatasetRowSource source(reader);
        if (written) {
            TableScriptWriter writer(file);
            written = writer.writeTable(source, table) && writer.flush();
        }
        reader.close();
    } catch (...) {
        reader.close();
        wait.finish();
        DatasetFailure::report();
        return false;
    }
    if (!written || !file.commit()) {
        wait.finish();
        UiService::current().error(u"生成文件时发生错误，请确保文件路径正确且没被锁定!"_s);
        return false;
    }
    wait.finish();
    UiService::current().information(FrameworkTexts::exportWrittenTo(fileName));
    return true;
}
