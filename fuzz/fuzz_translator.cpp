// The Jet-dialect translator, for both engines, on any text a client may send: translated or refused with a
// DbError, never a crash or a hang.
#include "dberror.h"
#include "jettranslator.h"
#include "utf8text.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString sql = Utf8Text::decode(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    for (const SqlDialect dialect : {SqlDialect::SQLite, SqlDialect::PostgreSQL}) {
        try {
            JetTranslator::translate(sql, dialect);
        } catch (const DbError &) {
        }
    }
    try {
        JetTranslator::updateTable(sql);
    } catch (const DbError &) {
    }
    return 0;
}
