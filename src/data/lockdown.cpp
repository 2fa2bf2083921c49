// What a query may do once the file is open: read the class and metadata tables, call
// functions, nothing else; and the functions the windows' SQL texts call.
#include "connection_p.h"

#include "classdb.h"

#include <sqlite3.h>

namespace velmora {

namespace detail {

namespace {

int authorize(void *, int action, const char *arg1, const char *, const char *, const char *)
{
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE: // a recursive common table expression reads nothing by itself
        return SQLITE_OK;
    case SQLITE_READ:
        return arg1
                       && (sqlite3_stricmp(arg1, classdb::kClassTable) == 0
                           || sqlite3_stricmp(arg1, classdb::kMetaTable) == 0)
                   ? SQLITE_OK
                   : SQLITE_DENY;
    default:
        return SQLITE_DENY;
    }
}

// len(x): the length of x in characters, as length() counts them.
void lenFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (argc != 1)
        return;
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
        sqlite3_result_null(context);
        return;
    case SQLITE_BLOB:
        sqlite3_result_int(context, sqlite3_value_bytes(argv[0]));
        return;
    default: {
        const auto *text = sqlite3_value_text(argv[0]);
        const int bytes = sqlite3_value_bytes(argv[0]);
        int count = 0;
        for (int i = 0; i < bytes; ++i) {
            if ((text[i] & 0xC0) != 0x80)
                ++count;
        }
        sqlite3_result_int(context, count);
        return;
    }
    }
}

} // namespace

void lockDown(sqlite3 *db, const QString &path)
{
    // No writes, no attached files, sorting in memory rather than in temporary
    // files, and reading of the class table only.
    exec(db, "PRAGMA query_only = 1", path);
    exec(db, "PRAGMA temp_store = MEMORY", path);
    // Result columns are named as the select list spells them ("B_C_Clay"),
    // not as the table declares them.
    exec(db, "PRAGMA short_column_names = OFF", path);
    sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_create_function_v2(db, "len", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                               lenFunction, nullptr, nullptr, nullptr);
    sqlite3_set_authorizer(db, authorize, nullptr);
}

} // namespace detail

} // namespace velmora
