/* Our SQLite functions for the sqlite3 shell (.load), so that it runs exactly the text the server runs. */
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

/* As the server's: Jet fails on division by zero where SQLite would give NULL. */
static void jetNonZero(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    (void)argc;
    sqlite3_value *v = argv[0];
    const int type = sqlite3_value_numeric_type(v);
    if ((type == SQLITE_INTEGER && sqlite3_value_int64(v) == 0) || (type == SQLITE_FLOAT && sqlite3_value_double(v) == 0.0)) {
        sqlite3_result_error(ctx, "Division by zero", -1);
        return;
    }
    sqlite3_result_value(ctx, v);
}

int sqlite3_jetshellext_init(sqlite3 *db, char **error, const sqlite3_api_routines *api)
{
    (void)error;
    SQLITE_EXTENSION_INIT2(api);
    return sqlite3_create_function_v2(db, "jet_nonzero", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, 0, jetNonZero, 0, 0, 0);
}
