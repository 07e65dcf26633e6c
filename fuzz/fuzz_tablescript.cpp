// A restore: the table script read from its file (UTF-8, else GB18030) into statements, each translated for both
// engines as the server does before running it.
#include "dberror.h"
#include "fuzzfile.h"
#include "jettranslator.h"
#include "sqltextimport.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static FuzzFile file(".txt");
    QStringList lines;
    if (!SqlTextImport::readLines(file.write(data, size), &lines))
        return 0;
    for (const QString &line : std::as_const(lines)) {
        const QString statement = line.trimmed();
        if (statement.isEmpty() || statement.startsWith(QLatin1String("//")))
            continue;
        for (const SqlDialect dialect : {SqlDialect::SQLite, SqlDialect::PostgreSQL}) {
            try {
                JetTranslator::translate(line, dialect);
            } catch (const DbError &) {
            }
        }
    }
    return 0;
}
