#include "ReadOnlyTransaction.h"

#include "Connection.h"
#include "DbError.h"
#include "ReportReader.h"

#include <QSqlDriver>
#include <QSqlQuery>

#include <sqlite3.h>

namespace tavrin::db {

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v';
}

[[noreturn]] void refuseUnreadable()
{
    throw DbError(ErrorKind::InvalidArgument,
                  QStringLiteral("The query cannot be run: its text quotes or comments in a way that cannot be checked "
                                 "to hold a single statement."));
}

// The one statement the text holds, without a closing ";" and what follows it.
//
// Qt's PostgreSQL driver prepares by sending "PREPARE name AS <text>" as plain SQL, and the
// server runs every statement of such a text: "SELECT 1; COMMIT; DELETE ..." would end the
// read-only transaction and write. So the statements are counted here, before the engine sees
// the text. Quotes and comments are read the way both engines read them; where the two would
// read a text differently (a backslash in a string, which PostgreSQL's E'...' takes as an
// escape; dollar quotes; SQLite's [...] and `...` names; a comment opened inside a comment,
// which only PostgreSQL nests; a carriage return ending a "--" comment on PostgreSQL alone) the
// text is refused rather than guessed at: a designed report needs none of these.
QString singleStatement(const QString &sql)
{
    enum class State { Code, Text, Name, LineComment, BlockComment };
    State state = State::Code;
    qsizetype end = -1; // the ";" that ends the statement
    bool hasStatement = false;
    const qsizetype size = sql.size();
    const auto next = [&](qsizetype i) { return i + 1 < size ? sql.at(i + 1) : QChar(); };
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = sql.at(i);
        if (c.isNull())
            refuseUnreadable(); // both engines stop reading there
        switch (state) {
        case State::Code:
            if (isBlank(c))
                break;
            if (c == u'-' && next(i) == u'-') {
                state = State::LineComment;
                ++i;
            } else if (c == u'/' && next(i) == u'*') {
                state = State::BlockComment;
                ++i;
            } else if (end >= 0) {
                throw DbError(ErrorKind::InvalidArgument,
                              QStringLiteral("Only one statement can be run here: the query goes on after a \";\"."));
            } else if (c == u';') {
                end = i;
            } else if (c == u'$' || c == u'[' || c == u'`') {
                refuseUnreadable();
            } else {
                hasStatement = true;
                if (c == u'\'')
                    state = State::Text;
                else if (c == u'"')
                    state = State::Name;
            }
            break;
        case State::Text:
            if (c == u'\\')
                refuseUnreadable();
            if (c == u'\'') {
                if (next(i) == u'\'')
                    ++i;
                else
                    state = State::Code;
            }
            break;
        case State::Name:
            if (c == u'"') {
                if (next(i) == u'"')
                    ++i;
                else
                    state = State::Code;
            }
            break;
        case State::LineComment:
            if (c == u'\n') {
                state = State::Code;
            } else if (c == u'\r') {
                if (next(i) != u'\n')
                    refuseUnreadable();
                state = State::Code;
                ++i;
            }
            break;
        case State::BlockComment:
            if (c == u'*' && next(i) == u'/') {
                state = State::Code;
                ++i;
            } else if (c == u'/' && next(i) == u'*') {
                refuseUnreadable();
            }
            break;
        }
    }
    if (!hasStatement)
        throw DbError(ErrorKind::InvalidArgument, QStringLiteral("There is no statement to run."));
    // An unclosed string or name is left for the engine to refuse as the syntax error it is.
    return end >= 0 ? sql.left(end) : sql;
}

sqlite3 *sqliteHandle(Connection &connection)
{
    QSqlDriver *driver = connection.isOpen() ? connection.database().driver() : nullptr;
    const QVariant handle = driver ? driver->handle() : QVariant();
    return handle.isValid() ? *static_cast<sqlite3 *const *>(handle.constData()) : nullptr;
}

// The pragmas the catalogue reads through (pragma_table_info and its kin): they only read.
bool isReadingPragma(const char *name)
{
    const QByteArray pragma = QByteArray(name).toLower();
    for (const char *reading :
         {"table_info", "table_xinfo", "index_list", "index_info", "index_xinfo", "foreign_key_list"}) {
        if (pragma == reading)
            return true;
    }
    return false;
}

// What query-only mode leaves open: a pragma could lift the mode itself, ATTACH creates the
// file it names, and a COMMIT or SAVEPOINT would end or split the guard's own transaction.
int refuseEscapes(void *, int action, const char *first, const char *, const char *, const char *)
{
    switch (action) {
    case SQLITE_PRAGMA: return first && isReadingPragma(first) ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT: return SQLITE_DENY;
    default: return SQLITE_OK;
    }
}

// The first word of the statement, past blanks, comments and opening parentheses.
QString leadingWord(const QString &sql)
{
    qsizetype i = 0;
    const qsizetype size = sql.size();
    while (i < size) {
        const QChar c = sql.at(i);
        if (isBlank(c) || c == u'(') {
            ++i;
        } else if (sql.mid(i, 2) == QLatin1String("--")) {
            const qsizetype end = sql.indexOf(u'\n', i);
            i = end < 0 ? size : end + 1;
        } else if (sql.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? size : end + 2;
        } else {
            break;
        }
    }
    qsizetype end = i;
    while (end < size && sql.at(end).isLetter())
        ++end;
    return sql.mid(i, end - i).toUpper();
}

// The reader's role holds only while the statement cannot set it back: set_config('role', ...)
// is checked against the login, not against the reader, and a routine that runs SQL text of its
// own (query_to_xml, ts_stat, ts_rewrite, dblink) hides such a call in a string; U& names can
// spell any of these in escapes. Session-wide advisory locks outlive the report and would stop
// every workstation's saves. A designed report needs none of them.
void refuseRoleEscapes(const QString &statement)
{
    const QString word = leadingWord(statement);
    if (word != u"SELECT" && word != u"WITH" && word != u"VALUES" && word != u"TABLE")
        throw DbError(ErrorKind::PermissionDenied,
                      QStringLiteral("A designed report only reads: its text must be a query."));
    for (const char *barred :
         {"set_config", "query_to_xml", "cursor_to_xml", "ts_stat", "ts_rewrite", "dblink", "advisory", "u&"}) {
        if (statement.contains(QLatin1String(barred), Qt::CaseInsensitive))
            throw DbError(ErrorKind::PermissionDenied,
                          QStringLiteral("A designed report cannot use %1.").arg(QLatin1String(barred)));
    }
}

void warnEndFailed(const char *step, const std::exception &error)
{
    qWarning("Ending a read-only transaction, %s failed: %s", step, error.what());
}

} // namespace

ReadOnlyTransaction::ReadOnlyTransaction(Connection &connection, ReadAs readAs)
    : m_connection(connection)
    , m_readAs(readAs)
{
    if (m_connection.inTransaction())
        throw DbError(ErrorKind::InvalidArgument,
                      QStringLiteral("A read-only transaction cannot begin inside another transaction."));
    if (m_connection.engine() == Engine::Sqlite) {
        m_connection.execute(QStringLiteral("PRAGMA query_only = ON"));
        try {
            // Deferred: a reader takes no write lock.
            m_connection.execute(QStringLiteral("BEGIN DEFERRED"));
        } catch (const DbError &) {
            try {
                m_connection.execute(QStringLiteral("PRAGMA query_only = OFF"));
            } catch (const DbError &error) {
                warnEndFailed("lifting query-only mode", error);
            }
            throw;
        }
        m_connection.noteBegun();
        sqlite3_set_authorizer(sqliteHandle(m_connection), &refuseEscapes, nullptr);
        return;
    }
    m_connection.execute(QStringLiteral("BEGIN"));
    m_connection.noteBegun();
    try {
        m_connection.execute(QStringLiteral("SET TRANSACTION READ ONLY"));
        if (m_readAs == ReadAs::ReportReader) {
            // SET LOCAL ROLE with the name bound: it ends with the transaction.
            const QString role = reportReaderRole(m_connection);
            try {
                m_connection.scalar(QStringLiteral("SELECT set_config('role', CAST(? AS TEXT), true)"), {role});
            } catch (const DbError &error) {
                throw DbError(error.kind(),
                              QStringLiteral("Designed reports read the company as the role %1, which the program's "
                                             "login cannot take on this server (the company's upgrade makes it, or "
                                             "the server's administrator): %2")
                                  .arg(role, error.message()),
                              error.nativeCode());
            }
        }
    } catch (const DbError &) {
        try {
            m_connection.rollback();
        } catch (const DbError &error) {
            warnEndFailed("the rollback", error);
        }
        throw;
    }
}

ReadOnlyTransaction::~ReadOnlyTransaction()
{
    const bool sqlite = m_connection.engine() == Engine::Sqlite;
    if (sqlite) {
        if (sqlite3 *handle = sqliteHandle(m_connection))
            sqlite3_set_authorizer(handle, nullptr, nullptr);
    }
    for (const auto &statement : m_statements)
        statement->finish();
    // Nothing was changed, so nothing is kept. A connection closed meanwhile ended the
    // transaction with it.
    if (m_connection.inTransaction()) {
        try {
            m_connection.rollback();
        } catch (const std::exception &error) {
            // The server has already ended the transaction of a lost connection.
            warnEndFailed("the rollback", error);
        }
    }
    m_statements.clear();
    if (sqlite && m_connection.isOpen()) {
        try {
            m_connection.execute(QStringLiteral("PRAGMA query_only = OFF"));
        } catch (const std::exception &error) {
            warnEndFailed("lifting query-only mode", error);
        }
    }
}

Recordset ReadOnlyTransaction::query(const QString &sql, const QVariantList &params)
{
    const QString statement = singleStatement(sql);
    if (m_readAs == ReadAs::ReportReader)
        refuseRoleEscapes(statement);
    // A connection reopened meanwhile is in no transaction, and on the embedded engine no longer
    // in query-only mode: nothing runs there.
    if (!m_connection.inTransaction())
        throw DbError(ErrorKind::ConnectionLost, QStringLiteral("The read-only transaction has already ended."));
    auto owned = std::make_unique<QSqlQuery>(m_connection.database());
    QSqlQuery &q = *owned;
    m_statements.push_back(std::move(owned));
    return m_connection.queryOn(q, statement, params);
}

} // namespace tavrin::db
