#include "Connection.h"

#include "DbError.h"
#include "SqliteText.h"

#include <QAtomicInteger>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSet>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <optional>

namespace tavrin::db {

namespace {

QAtomicInteger<quint64> connectionCounter;

// In place before main(), so that even a connection opened without this class (a backup's
// check) compares text the way our tables declare.
const bool textRulesInstalled = (installSqliteTextRules(), true);

constexpr size_t StatementCacheSize = 64;

QStringView firstWord(const QString &sql)
{
    qsizetype start = 0;
    while (start < sql.size() && sql.at(start).isSpace())
        ++start;
    qsizetype end = start;
    while (end < sql.size() && sql.at(end).isLetter())
        ++end;
    return QStringView(sql).mid(start, end - start);
}

bool isSchemaChange(const QString &sql)
{
    const QStringView word = firstWord(sql);
    return word.compare(u"CREATE", Qt::CaseInsensitive) == 0 || word.compare(u"ALTER", Qt::CaseInsensitive) == 0
        || word.compare(u"DROP", Qt::CaseInsensitive) == 0;
}

// The words of a statement's head: names with their quotes taken off and any schema in front
// dropped; punctuation ends a word and is not kept.
QStringList headWords(const QString &sql)
{
    QStringList words;
    QString word;
    bool quoted = false;
    for (const QChar c : sql) {
        if (c == u'"') {
            quoted = !quoted;
        } else if (quoted || c.isLetterOrNumber() || c == u'_') {
            word += c;
        } else if (c == u'.') {
            word.clear(); // "main.tblX", "public.tblX": the table is what follows
        } else if (!word.isEmpty()) {
            words.append(word);
            word.clear();
            if (c == u'(')
                break; // the head is over: column lists and view bodies name no changed table
        }
    }
    if (!word.isEmpty())
        words.append(word);
    return words;
}

bool is(const QStringList &words, qsizetype at, const char16_t *word)
{
    return at < words.size() && words.at(at).compare(QStringView(word), Qt::CaseInsensitive) == 0;
}

// What a schema statement changes, as far as the catalogue and the kept statements care.
struct SchemaTouch
{
    bool understood = false; // when not, anything may have changed
    QStringList tables;      // tables and views whose columns may be different now
};

SchemaTouch schemaTouch(const QString &sql)
{
    const QStringList words = headWords(sql);
    SchemaTouch touch;
    // Dependent objects go with it: which ones, only the server knows.
    for (const QString &word : words) {
        if (word.compare(u"CASCADE", Qt::CaseInsensitive) == 0)
            return touch;
    }
    qsizetype at = 1;
    const bool create = is(words, 0, u"CREATE");
    const bool drop = is(words, 0, u"DROP");
    if (create) {
        if (is(words, at, u"OR") && is(words, at + 1, u"REPLACE"))
            at += 2;
        while (is(words, at, u"TEMP") || is(words, at, u"TEMPORARY") || is(words, at, u"UNIQUE"))
            ++at;
    }
    // Objects that no table's columns depend on.
    for (const char16_t *neutral : {u"INDEX", u"DATABASE", u"ROLE", u"USER"}) {
        if (is(words, at, neutral)) {
            touch.understood = true;
            return touch;
        }
    }
    if (create && is(words, at, u"EXTENSION")) {
        touch.understood = true;
        return touch;
    }
    if (!is(words, at, u"TABLE") && !is(words, at, u"VIEW"))
        return touch;
    ++at;
    if (is(words, at, u"IF") && is(words, at + 1, u"NOT") && is(words, at + 2, u"EXISTS"))
        at += 3;
    else if (is(words, at, u"IF") && is(words, at + 1, u"EXISTS"))
        at += 2;
    if (is(words, at, u"ONLY"))
        ++at;
    if (at >= words.size())
        return touch;
    touch.tables.append(words.at(at));
    if (drop) {
        // DROP TABLE a, b: every name up to the end.
        for (qsizetype more = at + 1; more < words.size(); ++more) {
            if (!is(words, more, u"RESTRICT"))
                touch.tables.append(words.at(more));
        }
    } else {
        // ALTER TABLE a RENAME TO b: b is new.
        for (qsizetype more = at + 1; more + 2 < words.size(); ++more) {
            if (is(words, more, u"RENAME") && is(words, more + 1, u"TO"))
                touch.tables.append(words.at(more + 2));
        }
    }
    touch.understood = true;
    return touch;
}

// The name as a whole word of the statement, in any case.
bool mentions(const QString &sql, const QString &name)
{
    auto isWordChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_'; };
    for (qsizetype from = sql.indexOf(name, 0, Qt::CaseInsensitive); from >= 0;
         from = sql.indexOf(name, from + 1, Qt::CaseInsensitive)) {
        const qsizetype end = from + name.size();
        if ((from == 0 || !isWordChar(sql.at(from - 1))) && (end == sql.size() || !isWordChar(sql.at(end))))
            return true;
    }
    return false;
}

// Statements worth keeping prepared. PostgreSQL cannot prepare the others (BEGIN, SET, DDL,
// VACUUM), and they run too seldom to matter; those take no values there.
bool isPreparable(const QString &sql)
{
    const QStringView word = firstWord(sql);
    for (const char16_t *dml : {u"SELECT", u"INSERT", u"UPDATE", u"DELETE", u"WITH"}) {
        if (word.compare(QStringView(dml), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// SQLite keeps dates as ISO text: bind them in the one form every comparison expects.
// Only an invalid QVariant is NULL: an empty text, even a default-constructed QString, is
// stored as an empty text, as the system's text fields always were.
QVariant bindable(const QVariant &value, Engine engine)
{
    if (value.typeId() == QMetaType::QString && value.toString().isNull())
        return QVariant(QStringLiteral(""));
    if (value.isNull())
        return value;
    switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool() ? 1 : 0;
    case QMetaType::QDate: return engine == Engine::Sqlite ? QVariant(value.toDate().toString(Qt::ISODate)) : value;
    case QMetaType::QDateTime:
        return engine == Engine::Sqlite ? QVariant(value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                                        : value;
    default: return value;
    }
}

// What the user is told when the server refuses the login: which server (host and port, as
// the other texts of the server name it) and role, and where the README says the login is
// configured. No password appears in it.
QString loginRefusedText(const ServerAddress &server, const QString &role)
{
    return QStringLiteral(
               "The database server %1 (port %2) refused the login of %3: it found no password for it, or the password "
               "given was wrong.\nConfigure the login as the README says under \"How the PostgreSQL login is "
               "configured\": a line for this server in the ~/.pgpass file of the computer's user, the PGPASSWORD "
               "environment variable, a pg_hba.conf rule on the server, or [Database] Password in "
               "Resources\\Install.ini.")
        .arg(server.host)
        .arg(server.port)
        .arg(role);
}

} // namespace

Connection::Connection(ServerAddress server, QString catalog, Credentials credentials)
    : m_server(std::move(server))
    , m_catalog(std::move(catalog))
    , m_credentials(std::move(credentials))
    , m_dialect(m_server.engine)
    , m_name(QStringLiteral("tavrin-%1").arg(++connectionCounter))
{}

Connection::~Connection()
{
    close();
}

bool Connection::isPlainIdentifier(const QString &name)
{
    if (name.isEmpty() || name.size() > 63)
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
        if (!letter && (i == 0 || c < u'0' || c > u'9'))
            return false;
    }
    return true;
}

QString Connection::sqlName(const QString &name)
{
    // Words PostgreSQL reserves even as column names; SQLite accepts all of them quoted.
    static const QSet<QString> reserved{QStringLiteral("all"),
                                        QStringLiteral("analyse"),
                                        QStringLiteral("analyze"),
                                        QStringLiteral("and"),
                                        QStringLiteral("any"),
                                        QStringLiteral("array"),
                                        QStringLiteral("as"),
                                        QStringLiteral("asc"),
                                        QStringLiteral("asymmetric"),
                                        QStringLiteral("authorization"),
                                        QStringLiteral("binary"),
                                        QStringLiteral("both"),
                                        QStringLiteral("case"),
                                        QStringLiteral("cast"),
                                        QStringLiteral("check"),
                                        QStringLiteral("collate"),
                                        QStringLiteral("collation"),
                                        QStringLiteral("column"),
                                        QStringLiteral("concurrently"),
                                        QStringLiteral("constraint"),
                                        QStringLiteral("create"),
                                        QStringLiteral("cross"),
                                        QStringLiteral("current_catalog"),
                                        QStringLiteral("current_date"),
                                        QStringLiteral("current_role"),
                                        QStringLiteral("current_schema"),
                                        QStringLiteral("current_time"),
                                        QStringLiteral("current_timestamp"),
                                        QStringLiteral("current_user"),
                                        QStringLiteral("default"),
                                        QStringLiteral("deferrable"),
                                        QStringLiteral("desc"),
                                        QStringLiteral("distinct"),
                                        QStringLiteral("do"),
                                        QStringLiteral("else"),
                                        QStringLiteral("end"),
                                        QStringLiteral("except"),
                                        QStringLiteral("false"),
                                        QStringLiteral("fetch"),
                                        QStringLiteral("for"),
                                        QStringLiteral("foreign"),
                                        QStringLiteral("freeze"),
                                        QStringLiteral("from"),
                                        QStringLiteral("full"),
                                        QStringLiteral("grant"),
                                        QStringLiteral("group"),
                                        QStringLiteral("having"),
                                        QStringLiteral("ilike"),
                                        QStringLiteral("in"),
                                        QStringLiteral("initially"),
                                        QStringLiteral("inner"),
                                        QStringLiteral("intersect"),
                                        QStringLiteral("into"),
                                        QStringLiteral("is"),
                                        QStringLiteral("isnull"),
                                        QStringLiteral("join"),
                                        QStringLiteral("lateral"),
                                        QStringLiteral("leading"),
                                        QStringLiteral("left"),
                                        QStringLiteral("like"),
                                        QStringLiteral("limit"),
                                        QStringLiteral("localtime"),
                                        QStringLiteral("localtimestamp"),
                                        QStringLiteral("natural"),
                                        QStringLiteral("not"),
                                        QStringLiteral("notnull"),
                                        QStringLiteral("null"),
                                        QStringLiteral("offset"),
                                        QStringLiteral("on"),
                                        QStringLiteral("only"),
                                        QStringLiteral("or"),
                                        QStringLiteral("order"),
                                        QStringLiteral("outer"),
                                        QStringLiteral("overlaps"),
                                        QStringLiteral("placing"),
                                        QStringLiteral("primary"),
                                        QStringLiteral("references"),
                                        QStringLiteral("returning"),
                                        QStringLiteral("right"),
                                        QStringLiteral("select"),
                                        QStringLiteral("session_user"),
                                        QStringLiteral("similar"),
                                        QStringLiteral("some"),
                                        QStringLiteral("symmetric"),
                                        QStringLiteral("table"),
                                        QStringLiteral("tablesample"),
                                        QStringLiteral("then"),
                                        QStringLiteral("to"),
                                        QStringLiteral("trailing"),
                                        QStringLiteral("true"),
                                        QStringLiteral("union"),
                                        QStringLiteral("unique"),
                                        QStringLiteral("user"),
                                        QStringLiteral("using"),
                                        QStringLiteral("variadic"),
                                        QStringLiteral("verbose"),
                                        QStringLiteral("when"),
                                        QStringLiteral("where"),
                                        QStringLiteral("window"),
                                        QStringLiteral("with")};
    const QString lower = name.toLower();
    return reserved.contains(lower) ? u'"' + lower + u'"' : name;
}

QString Connection::connectionString() const
{
    return QStringLiteral("Initial Catalog=%1;Data Source=%2").arg(m_catalog, m_server.name);
}

void Connection::open()
{
    close();
    if (!isPlainIdentifier(m_catalog))
        throw DbError(ErrorKind::InvalidIdentifier,
                      QStringLiteral("'%1' is not a valid database name.").arg(m_catalog));

    if (m_server.engine == Engine::Sqlite) {
        const QString file = m_server.sqliteFile(m_catalog);
        if (!QFileInfo::exists(file))
            throw DbError(ErrorKind::MissingDatabase, QStringLiteral("Database %1 does not exist.").arg(m_catalog));
        installSqliteTextRules();
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        m_db.setDatabaseName(file);
        m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=15000"));
    } else {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
        m_db.setHostName(m_server.host);
        m_db.setPort(m_server.port);
        m_db.setDatabaseName(m_server.databaseName(m_catalog));
        m_db.setUserName(m_server.user.isEmpty() ? m_credentials.user : m_server.user);
        m_db.setPassword(m_credentials.password);
        m_db.setConnectOptions(QStringLiteral("connect_timeout=15"));
    }

    if (!m_db.open()) {
        const QSqlError error = m_db.lastError();
        const ErrorKind kind = connectFailureKind();
        close();
        if (kind == ErrorKind::AuthenticationFailed)
            throw DbError(kind,
                          loginRefusedText(m_server, m_server.user.isEmpty() ? m_credentials.user : m_server.user),
                          error.nativeErrorCode());
        throw DbError(kind, QStringLiteral("Cannot open database %1: %2").arg(m_catalog, error.text()),
                      error.nativeErrorCode());
    }

    if (m_server.engine == Engine::Sqlite) {
        execute(QStringLiteral("PRAGMA foreign_keys = ON"));
        query(QStringLiteral("PRAGMA journal_mode = WAL"));
        adoptFoldingCollation(*this);
    } else {
        execute(QStringLiteral("SET client_min_messages TO warning"));
    }
    applyCommandTimeout();
}

void Connection::setCommandTimeout(int seconds)
{
    m_commandTimeoutSeconds = qMax(0, seconds);
    if (isOpen())
        applyCommandTimeout();
}

void Connection::applyCommandTimeout()
{
    if (m_server.engine == Engine::Postgres) {
        query(QStringLiteral("SELECT set_config('statement_timeout', ?, false)"),
              {QString::number(qint64(m_commandTimeoutSeconds) * 1000)});
        return;
    }
    // The embedded engine has no time-out of its own: it asks us every few thousand steps of
    // a statement whether to go on.
    const QVariant handle = m_db.driver()->handle();
    sqlite3 *db = handle.isValid() ? *static_cast<sqlite3 *const *>(handle.constData()) : nullptr;
    if (!db)
        return;
    constexpr int StepsBetweenChecks = 10000;
    sqlite3_progress_handler(db, m_commandTimeoutSeconds > 0 ? StepsBetweenChecks : 0,
                             m_commandTimeoutSeconds > 0 ? &Connection::stopOverdueStatement : nullptr, this);
}

int Connection::stopOverdueStatement(void *connection)
{
    return static_cast<Connection *>(connection)->m_statementDeadline.hasExpired() ? 1 : 0;
}

// libpq gives no SQLSTATE for a refused connection. A probe of our own, to the server's own
// database, tells the cases apart: a login the server refused (it wanted a password and none
// was found, or the one sent was not taken) and a database that is missing.
ErrorKind Connection::connectFailureKind()
{
    if (m_server.engine == Engine::Sqlite)
        return ErrorKind::ConnectionFailed;
    const QByteArray host = m_server.host.toUtf8();
    const QByteArray port = QByteArray::number(m_server.port);
    const QByteArray user = (m_server.user.isEmpty() ? m_credentials.user : m_server.user).toUtf8();
    const QByteArray password = m_credentials.password.toUtf8();
    // An empty password is left out, so that the server's own ways (the password file,
    // PGPASSWORD) are tried as for the connection itself.
    const char *const keys[] = {"host", "port", "dbname", "user", "password", "connect_timeout", nullptr};
    const char *const values[] = {host.constData(),
                                  port.constData(),
                                  "postgres",
                                  user.constData(),
                                  password.isEmpty() ? nullptr : password.constData(),
                                  "15",
                                  nullptr};
    PGconn *probe = PQconnectdbParams(keys, values, 0);
    ErrorKind kind = ErrorKind::ConnectionFailed;
    if (!probe) {
        return kind;
    } else if (PQstatus(probe) != CONNECTION_OK) {
        if (PQconnectionNeedsPassword(probe) || PQconnectionUsedPassword(probe))
            kind = ErrorKind::AuthenticationFailed;
    } else {
        const QByteArray name = m_server.databaseName(m_catalog).toUtf8();
        const char *const params[] = {name.constData()};
        PGresult *found = PQexecParams(probe, "SELECT 1 FROM pg_database WHERE datname = $1", 1, nullptr, params,
                                       nullptr, nullptr, 0);
        if (PQresultStatus(found) == PGRES_TUPLES_OK && PQntuples(found) == 0)
            kind = ErrorKind::MissingDatabase;
        PQclear(found);
    }
    PQfinish(probe);
    return kind;
}

void Connection::close()
{
    if (m_reader)
        m_reader->giveUp();
    dropKeptStatements();
    forgetSchema();
    m_inTransaction = false;
    m_lockedNames.clear();
    m_changedInTransaction.clear();
    m_unknownChangeInTransaction = false;
    if (m_db.isValid()) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
}

bool Connection::isOpen() const
{
    return m_db.isValid() && m_db.isOpen();
}

void Connection::forgetSchema()
{
    m_catalogue.clear();
    m_catalogueComplete = false;
    m_catalogueHeld = false;
    m_staleTables.clear();
    m_rememberedSql.clear();
}

void Connection::forgetTable(const QString &table)
{
    const QString key = table.toUpper();
    m_catalogue.erase(key);
    if (m_catalogueComplete)
        m_staleTables.insert(key);
    // A SQLite view reads its tables' columns anew ("SELECT *" grows with the table); a
    // PostgreSQL view keeps the columns it was made with.
    if (m_server.engine == Engine::Sqlite) {
        for (auto it = m_catalogue.begin(); it != m_catalogue.end();) {
            if (!it->second.view) {
                ++it;
                continue;
            }
            if (m_catalogueComplete)
                m_staleTables.insert(it->first);
            it = m_catalogue.erase(it);
        }
    }
    for (auto it = m_rememberedSql.begin(); it != m_rememberedSql.end();) {
        if (it->first.first.compare(table, Qt::CaseInsensitive) == 0)
            it = m_rememberedSql.erase(it);
        else
            ++it;
    }
    dropStatementsNaming(table);
}

// A kept plan that reads a changed table may be refused by the server or bring back the old
// columns: those go, every other plan stays. On SQLite a view reads its tables' columns anew
// each time ("SELECT *" in a view grows with the table), and Qt's driver does not survive a
// kept statement whose columns change under it; a new plan costs no round trip there, so all go.
void Connection::dropStatementsNaming(const QString &table)
{
    if (m_server.engine == Engine::Sqlite) {
        dropKeptStatements();
        return;
    }
    for (auto it = m_statements.begin(); it != m_statements.end();) {
        if (mentions(it->first, table))
            it = m_statements.erase(it);
        else
            ++it;
    }
    for (auto it = m_readerStatements.begin(); it != m_readerStatements.end();) {
        if (mentions(it->first, table))
            it = m_readerStatements.erase(it);
        else
            ++it;
    }
}

void Connection::dropKeptStatements()
{
    m_statements.clear();
    m_readerStatements.clear();
}

void Connection::keepReaderStatement(const QString &sql, std::unique_ptr<QSqlQuery> query)
{
    if (!isOpen())
        return;
    if (m_readerStatements.size() >= StatementCacheSize && !m_readerStatements.contains(sql))
        m_readerStatements.erase(m_readerStatements.begin());
    m_readerStatements[sql] = std::move(query);
}

void Connection::noteSchemaChange(const QString &sql)
{
    const SchemaTouch touch = schemaTouch(sql);
    if (!touch.understood) {
        dropKeptStatements();
        forgetSchema();
        if (m_inTransaction)
            m_unknownChangeInTransaction = true;
        return;
    }
    for (const QString &table : touch.tables) {
        forgetTable(table);
        if (m_inTransaction)
            m_changedInTransaction.insert(table.toUpper());
    }
}

[[noreturn]] void Connection::fail(const QSqlError &error)
{
    ErrorKind kind = ErrorKind::Unknown;
    const QString code = error.nativeErrorCode();
    if (m_server.engine == Engine::Sqlite) {
        kind = kindFromSqliteCode(code.toInt());
    } else {
        kind = kindFromSqlState(code);
        const QVariant handle = m_db.driver() ? m_db.driver()->handle() : QVariant();
        auto *pg = handle.isValid() ? *static_cast<PGconn *const *>(handle.data()) : nullptr;
        if (pg && PQstatus(pg) == CONNECTION_BAD)
            kind = ErrorKind::ConnectionLost;
    }
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.text();
    throw DbError(kind, text.trimmed(), code);
}

QSqlQuery &Connection::preparedQuery(const QString &sql)
{
    auto found = m_statements.find(sql);
    if (found != m_statements.end()) {
        found->second.lastUse = ++m_statementUses;
        return *found->second.query;
    }
    if (m_statements.size() >= StatementCacheSize) {
        // The one used longest ago goes: the statements a run keeps coming back to (the
        // catalogue's, a save's) stay prepared through a long stretch of one-off ones.
        auto oldest = m_statements.begin();
        for (auto it = m_statements.begin(); it != m_statements.end(); ++it) {
            if (it->second.lastUse < oldest->second.lastUse)
                oldest = it;
        }
        m_statements.erase(oldest);
    }
    auto q = std::make_unique<QSqlQuery>(m_db);
    q->setForwardOnly(true);
    if (!q->prepare(sql))
        fail(q->lastError());
    return *m_statements.emplace(sql, KeptStatement{std::move(q), ++m_statementUses}).first->second.query;
}

void Connection::startStatement(const QString &sql)
{
    if (!isOpen())
        throw DbError(ErrorKind::ConnectionLost, QStringLiteral("The connection to %1 is not open.").arg(m_catalog));
    // A statement sent while a read is half-way drops the rows PostgreSQL is still streaming
    // in, and a half-read SQLite statement keeps the tables it reads from being dropped or
    // altered: the read ends here, the same way on both engines.
    if (m_reader)
        m_reader->giveUp();
    if (isSchemaChange(sql))
        noteSchemaChange(sql);
    m_statementDeadline = m_commandTimeoutSeconds > 0 ? QDeadlineTimer(qint64(m_commandTimeoutSeconds) * 1000)
                                                      : QDeadlineTimer(QDeadlineTimer::Forever);
}

QSqlQuery &Connection::run(const QString &sql, const QVariantList &params, std::optional<QSqlQuery> &plain)
{
    startStatement(sql);
    QSqlQuery *q = nullptr;
    bool ok = false;
    if (isPreparable(sql) || !params.isEmpty()) {
        q = &preparedQuery(sql);
        for (int i = 0; i < params.size(); ++i)
            q->bindValue(i, bindable(params.at(i), m_server.engine));
        ok = q->exec();
    } else {
        plain.emplace(m_db);
        q = &*plain;
        q->setForwardOnly(true);
        ok = q->exec(sql);
    }
    if (!ok) {
        const QSqlError error = q->lastError();
        q->finish();
        // A statement that failed may have a stale plan; drop it, except inside a failed
        // PostgreSQL transaction, which refuses even the DEALLOCATE until it is rolled back.
        if (!m_inTransaction)
            m_statements.erase(sql);
        fail(error);
    }
    return *q;
}

namespace {

Recordset readAll(QSqlQuery &q)
{
    const QSqlRecord record = q.record();
    QStringList names;
    QList<QMetaType::Type> types;
    for (int i = 0; i < record.count(); ++i) {
        names.append(record.fieldName(i));
        types.append(QMetaType::Type(record.field(i).metaType().id()));
    }
    std::vector<Recordset::Row> rows;
    const int fields = record.count();
    while (q.next()) {
        Recordset::Row row;
        row.reserve(fields);
        for (int i = 0; i < fields; ++i)
            row.append(q.value(i));
        rows.push_back(std::move(row));
    }
    q.finish();
    return Recordset(std::move(names), std::move(rows), std::move(types));
}

} // namespace

Recordset Connection::query(const QString &sql, const QVariantList &params)
{
    std::optional<QSqlQuery> plain;
    return readAll(run(sql, params, plain));
}

Recordset Connection::queryOn(QSqlQuery &q, const QString &sql, const QVariantList &params)
{
    startStatement(sql);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        fail(q.lastError());
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, bindable(params.at(i), m_server.engine));
    if (!q.exec()) {
        const QSqlError error = q.lastError();
        q.finish();
        fail(error);
    }
    return readAll(q);
}

RowReader Connection::reader(const QString &sql, const QVariantList &params)
{
    startStatement(sql);
    // A query of its own, not a kept one: the same statement run meanwhile through query()
    // must not be the one this read is stepping through.
    // Without values it runs unprepared: nothing is gained by a plan kept for one large read,
    // and the PostgreSQL driver streams only an unprepared statement's rows. With values, the
    // plan of the last read of the same statement is taken again: a clerk's reads come back
    // to the same few statements all day.
    std::unique_ptr<QSqlQuery> q;
    bool ok = false;
    if (!params.isEmpty()) {
        if (auto kept = m_readerStatements.find(sql); kept != m_readerStatements.end()) {
            q = std::move(kept->second);
            m_readerStatements.erase(kept);
            ok = true;
        } else {
            q = std::make_unique<QSqlQuery>(m_db);
            q->setForwardOnly(true);
            ok = q->prepare(sql);
        }
        for (int i = 0; ok && i < params.size(); ++i)
            q->bindValue(i, bindable(params.at(i), m_server.engine));
        ok = ok && q->exec();
    } else {
        q = std::make_unique<QSqlQuery>(m_db);
        q->setForwardOnly(true);
        ok = q->exec(sql);
    }
    if (!ok) {
        const QSqlError error = q->lastError();
        q.reset();
        fail(error);
    }
    return RowReader(*this, std::move(q), params.isEmpty() ? QString() : sql);
}

int Connection::execute(const QString &sql, const QVariantList &params)
{
    std::optional<QSqlQuery> plain;
    QSqlQuery &q = run(sql, params, plain);
    const int affected = q.numRowsAffected();
    q.finish();
    return affected;
}

QVariant Connection::scalar(const QString &sql, const QVariantList &params)
{
    std::optional<QSqlQuery> plain;
    QSqlQuery &q = run(sql, params, plain);
    QVariant value;
    if (q.record().count() > 0 && q.next())
        value = q.value(0);
    q.finish();
    return value;
}

void Connection::begin()
{
    execute(m_server.engine == Engine::Sqlite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    noteBegun();
}

void Connection::noteBegun()
{
    m_inTransaction = true;
    m_catalogueHeld = false;
    m_changedInTransaction.clear();
    m_unknownChangeInTransaction = false;
}

void Connection::commit()
{
    execute(QStringLiteral("COMMIT"));
    m_inTransaction = false;
    m_catalogueHeld = false;
    m_lockedNames.clear();
    m_changedInTransaction.clear();
    m_unknownChangeInTransaction = false;
}

void Connection::rollback()
{
    m_inTransaction = false;
    m_catalogueHeld = false;
    m_lockedNames.clear();
    const QSet<QString> changed = std::exchange(m_changedInTransaction, {});
    const bool unknownChange = std::exchange(m_unknownChangeInTransaction, false);
    // Tables and columns made inside the transaction are gone again. The kept plans go only
    // after the ROLLBACK: a failed PostgreSQL transaction refuses even their DEALLOCATE.
    const auto forgetChanges = [&] {
        if (unknownChange) {
            dropKeptStatements();
            forgetSchema();
            return;
        }
        for (const QString &table : changed)
            forgetTable(table);
    };
    if (!isOpen()) {
        forgetChanges();
        return;
    }
    try {
        execute(QStringLiteral("ROLLBACK"));
    } catch (...) {
        forgetChanges();
        throw;
    }
    forgetChanges();
}

void Connection::loadCatalogue()
{
    // pg_catalog rather than information_schema: the same answer in a fraction of the time.
    const QString sql = m_server.engine == Engine::Sqlite
        ? QStringLiteral("SELECT m.name, p.name, m.type = 'view' FROM sqlite_master m JOIN pragma_table_info(m.name) p "
                         "WHERE m.type IN ('table', 'view') ORDER BY m.name, p.cid")
        : QStringLiteral("SELECT c.relname, a.attname, c.relkind = 'v' FROM pg_catalog.pg_class c "
                         "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace AND n.nspname = current_schema() "
                         "LEFT JOIN pg_catalog.pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 "
                         "AND NOT a.attisdropped WHERE c.relkind IN ('r', 'v', 'p', 'f') "
                         "ORDER BY c.relname, a.attnum");
    const Recordset rs = query(sql);
    m_catalogue.clear();
    m_staleTables.clear();
    for (int r = 0; r < rs.recordCount(); ++r) {
        const QString table = rs.row(r).value(0).toString();
        CatalogueTable &entry = m_catalogue[table.toUpper()];
        entry.name = table;
        entry.view = rs.row(r).value(2).toBool();
        const QVariant column = rs.row(r).value(1);
        if (!column.isNull())
            entry.columns.append(column.toString());
    }
    m_catalogueComplete = true;
    m_catalogueHeld = m_inTransaction && m_server.engine == Engine::Sqlite;
}

const Connection::CatalogueTable *Connection::readTable(const QString &table)
{
    const QString sql = m_server.engine == Engine::Sqlite
        ? QStringLiteral("SELECT m.name, p.name, m.type = 'view' FROM sqlite_master m JOIN pragma_table_info(m.name) p "
                         "WHERE m.type IN ('table', 'view') AND m.name = ? COLLATE NOCASE ORDER BY p.cid")
        : QStringLiteral("SELECT c.relname, a.attname, c.relkind = 'v' FROM pg_catalog.pg_class c "
                         "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace AND n.nspname = current_schema() "
                         "LEFT JOIN pg_catalog.pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 "
                         "AND NOT a.attisdropped WHERE c.relkind IN ('r', 'v', 'p', 'f') "
                         "AND (c.relname = lower(CAST(? AS TEXT)) OR c.relname = CAST(? AS TEXT)) ORDER BY a.attnum");
    // PostgreSQL folds the names we create to lower case; a name made in quotes keeps its own.
    // Both forms compare with the catalogue's index, which a function of the stored name would not.
    const Recordset rs = m_server.engine == Engine::Sqlite ? query(sql, {table}) : query(sql, {table, table});
    const QString key = table.toUpper();
    m_staleTables.remove(key);
    if (rs.isEmpty()) {
        m_catalogue.erase(key);
        return nullptr;
    }
    CatalogueTable entry;
    entry.name = rs.row(0).value(0).toString();
    entry.view = rs.row(0).value(2).toBool();
    for (int r = 0; r < rs.recordCount(); ++r) {
        const QVariant column = rs.row(r).value(1);
        if (!column.isNull())
            entry.columns.append(column.toString());
    }
    return &(m_catalogue[key] = std::move(entry));
}

QStringList Connection::tables()
{
    if (!m_catalogueComplete) {
        loadCatalogue();
    } else {
        const QSet<QString> stale = m_staleTables;
        for (const QString &table : stale)
            readTable(table);
    }
    QStringList names;
    for (const auto &entry : m_catalogue)
        names.append(entry.second.name);
    return names;
}

QStringList Connection::columns(const QString &table)
{
    if (!hasTable(table))
        return {};
    return m_catalogue.at(table.toUpper()).columns;
}

bool Connection::isView(const QString &name)
{
    if (m_server.engine == Engine::Sqlite)
        return scalar(QStringLiteral("SELECT type FROM sqlite_master WHERE name = ? COLLATE NOCASE"), {name}).toString()
            == QLatin1String("view");
    return scalar(QStringLiteral("SELECT c.relkind FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                 "WHERE n.nspname = current_schema() AND c.relname = ?"),
                  {name.toLower()})
               .toString()
        == QLatin1String("v");
}

QStringList Connection::caseSensitiveTextColumns()
{
    QStringList columns;
    if (m_server.engine == Engine::Sqlite)
        return columns;
    const Recordset rs = query(QStringLiteral(
        "SELECT table_name, column_name FROM information_schema.columns WHERE table_schema = current_schema() "
        "AND data_type IN ('text', 'character varying', 'character') ORDER BY table_name, column_name"));
    for (int r = 0; r < rs.recordCount(); ++r)
        columns.append(rs.row(r).value(0).toString() + u'.' + rs.row(r).value(1).toString());
    return columns;
}

bool Connection::hasTable(const QString &table)
{
    const QString key = table.toUpper();
    if (m_catalogue.count(key))
        return true;
    if (m_catalogueHeld && !m_staleTables.contains(key))
        return false;
    return readTable(table) != nullptr; // another workstation or the upgrade may have added it since
}

bool Connection::hasColumn(const QString &table, const QString &column)
{
    const auto holds = [&](const CatalogueTable *entry) {
        if (!entry)
            return false;
        for (const QString &name : entry->columns) {
            if (name.compare(column, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    };
    const QString key = table.toUpper();
    const auto found = m_catalogue.find(key);
    if (found != m_catalogue.end() && holds(&found->second))
        return true;
    if (m_catalogueHeld && !m_staleTables.contains(key))
        return false;               // a table we changed is stale, and no one else can have changed it
    return holds(readTable(table)); // it may have been added since we read the table
}

QString Connection::rememberedSql(const QString &table, const QString &key, const std::function<QString()> &build)
{
    const auto found = m_rememberedSql.find({table, key});
    if (found != m_rememberedSql.end())
        return found->second;
    QString sql = build();
    m_rememberedSql.emplace(std::pair{table, key}, sql);
    return sql;
}

QString Connection::checkedTable(const QString &table)
{
    if (!isPlainIdentifier(table) || !hasTable(table))
        throw DbError(ErrorKind::InvalidIdentifier, QStringLiteral("There is no table %1.").arg(table));
    return table;
}

QString Connection::checkedColumn(const QString &table, const QString &column)
{
    if (!isPlainIdentifier(column) || !hasColumn(table, column))
        throw DbError(ErrorKind::InvalidIdentifier, QStringLiteral("Table %1 has no column %2.").arg(table, column));
    return sqlName(column);
}

} // namespace tavrin::db
