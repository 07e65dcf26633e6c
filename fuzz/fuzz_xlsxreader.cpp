// The .xlsx reader on any file: read, or refused with XlsxError.
#include "fuzzfile.h"
#include "xlsxerror.h"
#include "xlsxreader.h"

#include <cstdint>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static FuzzFile file(".xlsx");
    try {
        // The one temporary file is rewritten for each input. Any XlsxError from opening or from
        // reading sheets ends this input quietly.
        XlsxReader reader(file.write(data, size));
        for (int i = 0; i < reader.sheetCount(); ++i) {
            const XlsxReader::Sheet &sheet = reader.sheet(i);
            // Rows are read from 1 up to rowCount, and only column 1 of each row.
            for (int row = 1; row <= sheet.rowCount(); ++row)
                sheet.text(row, 1);
        }
        const QStringList names = reader.sheetNames();
        // A sheet is also looked up by name, which is skipped when no names come back.
        if (!names.isEmpty())
            reader.sheet(names.first());
    } catch (const XlsxError &) {
    }
    return 0;
}
