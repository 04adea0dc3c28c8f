#include "SqliteText.h"

#include "Connection.h"
#include "DbError.h"

#include <QChar>
#include <QSqlDriver>
#include <QtGlobal>

#include <sqlite3.h>

#include <array>
#include <mutex>
#include <vector>

namespace tavrin::db {

namespace {

// A byte that starts no valid UTF-8 sequence stands for itself in the surrogate range, which
// no decoded character can reach, so every byte string still maps to one sequence and the
// order stays total.
constexpr char32_t strayByte(unsigned char b)
{
    return 0xDC00 + b;
}

// The character at position i as written; i moves past it.
char32_t nextCharacter(const unsigned char *s, int n, int &i)
{
    const unsigned char b = s[i];
    if (b < 0x80) {
        ++i;
        return b;
    }
    int length = 0;
    char32_t c = 0;
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
        c = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        c = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        c = b & 0x07;
    }
    if (length == 0 || i + length > n) {
        ++i;
        return strayByte(b);
    }
    for (int k = 1; k < length; ++k) {
        const unsigned char next = s[i + k];
        if ((next & 0xC0) != 0x80) {
            ++i;
            return strayByte(b);
        }
        c = (c << 6) | (next & 0x3F);
    }
    if ((length == 3 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF)))
        || (length == 4 && (c < 0x10000 || c > 0x10FFFF))) {
        ++i;
        return strayByte(b);
    }
    i += length;
    return c;
}

// A character's lower-case form as citext's lower() gives it: one character at a time, by the
// simple mapping.
char32_t folded(char32_t c)
{
    if (c < 0x80)
        return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
    return QChar::toLower(c);
}

char32_t nextFolded(const unsigned char *s, int n, int &i)
{
    return folded(nextCharacter(s, n, i));
}

// A to Z to a to z; every other byte as it is.
constexpr auto AsciiLower = [] {
    std::array<unsigned char, 256> table{};
    for (int b = 0; b < 256; ++b)
        table[b] = b >= 'A' && b <= 'Z' ? b + ('a' - 'A') : b;
    return table;
}();

int compareLength(int n1, int n2)
{
    return n1 < n2 ? -1 : n1 > n2 ? 1 : 0;
}

// Runs for every comparison an index or a sort makes. The ASCII start of both texts, usually
// all of them, is compared byte by byte as NOCASE does; decoding begins at the first other byte.
int compareFolded(void *, int n1, const void *v1, int n2, const void *v2)
{
    const auto *s1 = static_cast<const unsigned char *>(v1);
    const auto *s2 = static_cast<const unsigned char *>(v2);
    const int common = n1 < n2 ? n1 : n2;
    int k = 0;
    for (; k < common; ++k) {
        const unsigned char a = s1[k];
        const unsigned char b = s2[k];
        if ((a | b) >= 0x80)
            break;
        if (AsciiLower[a] != AsciiLower[b])
            return int(AsciiLower[a]) - int(AsciiLower[b]);
    }
    if (k == common)
        return compareLength(n1, n2);
    // Everything before k was ASCII, so both texts are at the start of a character.
    int i = k;
    int j = k;
    while (i < n1 && j < n2) {
        const char32_t c1 = nextFolded(s1, n1, i);
        const char32_t c2 = nextFolded(s2, n2, j);
        if (c1 != c2)
            return c1 < c2 ? -1 : 1;
    }
    return compareLength(n1 - i, n2 - j);
}

// The one character of an ESCAPE clause, as written; false when it is not exactly one.
bool singleCharacter(const unsigned char *s, int n, char32_t &c)
{
    int i = 0;
    if (n <= 0)
        return false;
    c = nextCharacter(s, n, i);
    return i == n;
}

struct PatternItem
{
    enum Kind { Literal, AnyOne, AnyRun } kind;
    char32_t c;
};

// A LIKE pattern taken apart once per statement, not once per row.
struct Pattern
{
    std::vector<PatternItem> items;
    bool hasEscape = false;
    char32_t escape = 0;
    bool matchesNothing = false; // ends in an escape character with nothing to escape
};

Pattern compilePattern(const unsigned char *pattern, int bytes, bool hasEscape, char32_t escape)
{
    // The escape character is compared as written, as the built-in LIKE does; what it escapes
    // and every other literal match whatever their case.
    Pattern compiled;
    compiled.hasEscape = hasEscape;
    compiled.escape = escape;
    for (int i = 0; i < bytes;) {
        const char32_t c = nextCharacter(pattern, bytes, i);
        if (hasEscape && c == escape) {
            if (i >= bytes) {
                compiled.matchesNothing = true;
                break;
            }
            compiled.items.push_back({PatternItem::Literal, nextFolded(pattern, bytes, i)});
        } else if (c == '%') {
            if (compiled.items.empty() || compiled.items.back().kind != PatternItem::AnyRun)
                compiled.items.push_back({PatternItem::AnyRun, 0});
        } else if (c == '_') {
            compiled.items.push_back({PatternItem::AnyOne, 0});
        } else {
            compiled.items.push_back({PatternItem::Literal, folded(c)});
        }
    }
    return compiled;
}

// Greedy match that returns to the last "%" on a mismatch: linear for the usual patterns.
bool matches(const Pattern &pattern, const unsigned char *text, int bytes)
{
    if (pattern.matchesNothing)
        return false;
    const std::vector<PatternItem> &items = pattern.items;
    const size_t count = items.size();
    size_t p = 0;
    int t = 0;
    size_t runAt = count; // none yet
    int runText = 0;
    while (t < bytes) {
        if (p < count && items[p].kind == PatternItem::AnyRun) {
            runAt = p++;
            runText = t;
            continue;
        }
        int next = t;
        const char32_t c = nextFolded(text, bytes, next);
        if (p < count && (items[p].kind == PatternItem::AnyOne || items[p].c == c)) {
            ++p;
            t = next;
        } else if (runAt < count) {
            p = runAt + 1;
            nextFolded(text, bytes, runText);
            t = runText;
        } else {
            return false;
        }
    }
    while (p < count && items[p].kind == PatternItem::AnyRun)
        ++p;
    return p == count;
}

// like(pattern, text [, escape]): what "text LIKE pattern [ESCAPE escape]" calls. "%" matches any
// run of characters, "_" any one character, the escape character makes the next one literal;
// letters match whatever their case.
void likeFolded(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    const auto *pattern = sqlite3_value_text(argv[0]);
    const int patternBytes = sqlite3_value_bytes(argv[0]);
    const auto *text = sqlite3_value_text(argv[1]);
    const int textBytes = sqlite3_value_bytes(argv[1]);
    if (!pattern || !text)
        return; // NULL, as the built-in gives
    if (patternBytes > sqlite3_limit(sqlite3_context_db_handle(context), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1)) {
        sqlite3_result_error(context, "LIKE or GLOB pattern too complex", -1);
        return;
    }
    bool hasEscape = false;
    char32_t escape = 0;
    if (argc == 3) {
        const auto *e = sqlite3_value_text(argv[2]);
        if (!e)
            return;
        if (!singleCharacter(e, sqlite3_value_bytes(argv[2]), escape)) {
            sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
            return;
        }
        hasEscape = true;
    }

    // SQLite keeps what is attached to argument 0 for as long as that argument stays the same.
    auto *compiled = static_cast<Pattern *>(sqlite3_get_auxdata(context, 0));
    if (!compiled || compiled->hasEscape != hasEscape || compiled->escape != escape) {
        compiled = new Pattern(compilePattern(pattern, patternBytes, hasEscape, escape));
        sqlite3_set_auxdata(context, 0, compiled, [](void *p) { delete static_cast<Pattern *>(p); });
        compiled = static_cast<Pattern *>(sqlite3_get_auxdata(context, 0));
        if (!compiled) { // SQLite could not keep it and has deleted it already
            sqlite3_result_int(context,
                               matches(compilePattern(pattern, patternBytes, hasEscape, escape), text, textBytes));
            return;
        }
    }
    sqlite3_result_int(context, matches(*compiled, text, textBytes) ? 1 : 0);
}

int registerTextRules(sqlite3 *db, const char **, const sqlite3_api_routines *)
{
    int rc = sqlite3_create_collation_v2(db, FoldingCollation, SQLITE_UTF8, nullptr, &compareFolded, nullptr);
    for (int arguments : {2, 3}) {
        if (rc == SQLITE_OK)
            rc = sqlite3_create_function_v2(db, "like", arguments, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                            &likeFolded, nullptr, nullptr, nullptr);
    }
    return rc;
}

sqlite3 *handleOf(Connection &connection)
{
    const QVariant handle = connection.database().driver() ? connection.database().driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

QStringList tablesDeclaringNocase(Connection &connection)
{
    // Only the declaration our schema wrote: any other use of NOCASE is someone's own choice.
    const Recordset rs = connection.query(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND instr(sql, 'TEXT COLLATE NOCASE') > 0"));
    QStringList names;
    for (int r = 0; r < rs.recordCount(); ++r)
        names.append(rs.row(r).value(0).toString());
    return names;
}

// Whether the connection now reads every text column of these tables with the folding
// collation: REINDEX rebuilds by what the connection believes, not by what the file says.
bool seesFoldingCollation(Connection &connection, const QStringList &tables)
{
    sqlite3 *db = handleOf(connection);
    if (!db)
        return false;
    for (const QString &table : tables) {
        const Recordset rs = connection.query(
            QStringLiteral("SELECT name FROM pragma_table_info(?) WHERE upper(type) = 'TEXT'"), {table});
        for (int r = 0; r < rs.recordCount(); ++r) {
            const char *collation = nullptr;
            if (sqlite3_table_column_metadata(db, nullptr, table.toUtf8().constData(),
                                              rs.row(r).value(0).toString().toUtf8().constData(), nullptr, &collation,
                                              nullptr, nullptr, nullptr)
                    != SQLITE_OK
                || !collation || sqlite3_stricmp(collation, FoldingCollation) != 0)
                return false;
        }
    }
    return true;
}

bool integrityHolds(Connection &connection, const QStringList &tables)
{
    for (const QString &table : tables) {
        // A pragma takes no bound value; the name comes from this file's own catalogue and is
        // checked as a plain identifier before it goes into the text.
        const Recordset rs = connection.query(
            QStringLiteral("PRAGMA integrity_check(%1)").arg(connection.checkedTable(table)));
        if (rs.recordCount() != 1 || rs.row(0).value(0).toString() != QLatin1String("ok"))
            return false;
    }
    return true;
}

} // namespace

void installSqliteTextRules()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // The auto-extension list takes a plain function pointer of no arguments; SQLite calls
        // it with the connection's arguments.
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&registerTextRules));
    });
}

bool adoptFoldingCollation(Connection &connection)
{
    if (connection.engine() != Engine::Sqlite)
        return true;
    if (tablesDeclaringNocase(connection).isEmpty())
        return true;

    bool began = false;
    bool schemaWritable = false;
    try {
        connection.execute(QStringLiteral("BEGIN IMMEDIATE"));
        began = true;
        const QStringList tables = tablesDeclaringNocase(connection); // another program may have done it
        if (!tables.isEmpty()) {
            const qint64 version = connection.scalar(QStringLiteral("PRAGMA schema_version")).toLongLong();
            connection.execute(QStringLiteral("PRAGMA writable_schema = ON"));
            schemaWritable = true;
            // Only the declared collation changes: the rows and their storage stay as they are,
            // and the indexes are rebuilt below before anything is committed.
            connection.execute(QStringLiteral("UPDATE sqlite_master SET sql = replace(sql, 'TEXT COLLATE NOCASE', "
                                              "'TEXT COLLATE %1') WHERE type = 'table' "
                                              "AND instr(sql, 'TEXT COLLATE NOCASE') > 0")
                                   .arg(QLatin1String(FoldingCollation)));
            connection.execute(QStringLiteral("PRAGMA schema_version = %1").arg(version + 1));
            connection.execute(QStringLiteral("PRAGMA writable_schema = OFF"));
            schemaWritable = false;
            connection.query(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")); // reads the new schema
            if (!seesFoldingCollation(connection, tables))
                throw DbError(ErrorKind::Unknown, QStringLiteral("the new text rule did not take effect"));
            connection.execute(QStringLiteral("REINDEX %1").arg(QLatin1String(FoldingCollation)));
            if (!integrityHolds(connection, tables))
                throw DbError(ErrorKind::CorruptFile, QStringLiteral("the rebuilt indexes do not match their tables"));
        }
        connection.execute(QStringLiteral("COMMIT"));
        return true;
    } catch (const DbError &error) {
        try {
            if (began)
                connection.execute(QStringLiteral("ROLLBACK"));
            if (schemaWritable)
                connection.execute(QStringLiteral("PRAGMA writable_schema = OFF"));
        } catch (const DbError &) {
            // The connection is gone; nothing was committed.
        }
        qWarning("Database %s keeps comparing only A to Z without regard to case (%s: %s)",
                 qPrintable(connection.catalog()), qPrintable(errorKindName(error.kind())),
                 qPrintable(error.message()));
        return false;
    }
}

} // namespace tavrin::db
