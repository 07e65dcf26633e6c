/*
 * Checks that there are rows, asks for a file through the save dialog and maps the chosen filter
 * to a format. The workbook goes to GridExport and the text formats to GridTextExport, and the
 * outcome is reported in one message.
 */
#include "gridfileexport.h"

#include "clientdataset.h"
#include "commontexts.h"
#include "datasetgrid.h"
#include "filechoice.h"
#include "filerequest.h"
#include "frameworktexts.h"
#include "gridexport.h"
#include "gridtextexport.h"
#include "uiservice.h"

#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

void GridFileExport::exportGrid(DatasetGrid &grid, const ClientDataset *rows, const QString &caption)
{
    if (!rows || !rows->isActive() || rows->isEmpty()) {
        UiService::current().warning(FrameworkTexts::noDataToExport());
        return;
    }
    FileRequest request;
    request.caption = CommonTexts::exportToExcel();
    request.fileName = caption;
    request.filter = u"Microsoft Excel Workbook (*.xlsx)|*.XLSX|Comma separated values (*.csv)|*.CSV|"
                     "HTML file (*.htm)|*.HTM|Rich Text Format (*.rtf)|*.RTF|Text files (*.txt)|*.TXT"_s;
    const FileChoice choice = UiService::current().saveFile(request);
    if (!choice.accepted())
        return;
    static const QStringList extensions{u"xlsx"_s, u"csv"_s, u"htm"_s, u"rtf"_s, u"txt"_s};
    // The filter index counts from 1 in the order of the filter text, with anything outside 1–5
    // clamped: 0 gives the workbook and 7 gives plain text.
    const int format = std::clamp(choice.filterIndex, 1, 5);
    const QString extension = extensions.at(format - 1);
    QString fileName = choice.fileName;
    // The check ignores case: "A.XLSX" is kept, "A" becomes "A.xlsx", and "a.csv" saved as HTML
    // becomes "a.csv.htm".
    if (!fileName.endsWith(u'.' + extension, Qt::CaseInsensitive))
        fileName += u'.' + extension;
    bool written = false;
    if (format == 1) {
        written = GridExport::writeWorkbook(grid, fileName).written;
    } else {
        // Indexed by format − 2, so filter 2 gives Csv and filter 5 gives Text, in step with the
        // extension list.
        static const GridTextExport::Format formats[] = {GridTextExport::Format::Csv, GridTextExport::Format::Html,
                                                         GridTextExport::Format::Rtf, GridTextExport::Format::Text};
        // The hourglass lasts to the end of this block, covering only the text write.
        UiScope wait = UiService::current().hourglass();
        written = GridTextExport::write(grid, formats[format - 2], fileName, caption);
    }
    if (!written)
        UiService::current().error(writeFailedText());
    else
        UiService::current().information(FrameworkTexts::exportWrittenTo(fileName));
}
