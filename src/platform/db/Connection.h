#pragma once

#include "DbError.h"
#include "Dialect.h"
#include "Recordset.h"
#include "RowReader.h"
#include "ServerAddress.h"

#include <QDeadlineTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>

#include <QSet>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

class QSqlError;

namespace tavrin::db {

class Transaction;
class ReadOnlyTransaction;

// One open database (a catalog) of a server. SQL is portable text with "?" placeholders;
// every value goes in as a bound parameter; QVariant() binds NULL, any text (even an empty
// QString) binds a text. Errors throw DbError with their kind.
// A connection belongs to the thread that opened it.
class Connection
{
public:
    Connection(ServerAddress server, QString catalog, Credentials credentials = {});
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    void open();
    void close();
    bool isOpen() const;

    Engine engine() const { return m_server.engine; }
    const Dialect &dialect() const { return m_dialect; }
    const QString &catalog() const { return m_catalog; }
    const ServerAddress &server() const { return m_server; }
    // "Initial Catalog=<catalog>;Data Source=<server>": what the system's connection
    // strings said, without any login or password.
    QString connectionString() const;

    Recordset query(const QString &sql, const QVariantList &params = {});
    // The rows read forward one at a time, none kept: for the large reads (see RowReader).
    RowReader reader(const QString &sql, const QVariantList &params = {});
    // Rows affected.
    int execute(const QString &sql, const QVariantList &params = {});
    // The first field of the first row; a null QVariant when there is no row.
    QVariant scalar(const QString &sql, const QVariantList &params = {});

    bool inTransaction() const { return m_inTransaction; }

    // A statement still running after this many seconds is stopped with an error; 0 lets
    // statements run as long as they take. Kept across a reopen.
    void setCommandTimeout(int seconds);
    int commandTimeout() const { return m_commandTimeoutSeconds; }

    // The catalogue: tables (and views) and their columns, names as the engine keeps them.
    QStringList tables();
    QStringList columns(const QString &table);
    // Whether the name is a view rather than a table.
    bool isView(const QString &name);
    // Text columns that compare minding case ("table.column"): the ones a change of collation
    // must still reach. None on the embedded engine, whose text columns are declared folding
    // when their table is made, and whose older files are moved to it when opened.
    QStringList caseSensitiveTextColumns();
    bool hasTable(const QString &table);
    bool hasColumn(const QString &table, const QString &column);
    // An identifier that is about to be written into SQL text: it must be a plain name and
    // exist in this database. Throws InvalidIdentifier otherwise.
    QString checkedTable(const QString &table);
    QString checkedColumn(const QString &table, const QString &column);
    static bool isPlainIdentifier(const QString &name);
    // A plain name as SQL text: as it is, or quoted in lower case where one of the engines
    // reserves the word (a student's "Cast"), which both engines then read the same way.
    static QString sqlName(const QString &name);

    // SQL text built from checked names, kept under (table, key) until a statement of this
    // connection changes that table: the checks and the text are paid for once, not per row.
    QString rememberedSql(const QString &table, const QString &key, const std::function<QString()> &build);

    // The underlying Qt connection, for the benchmarks' raw-driver comparison and the
    // maintenance code of this layer.
    QSqlDatabase &database() { return m_db; }

private:
    friend class Transaction;
    friend class ReadOnlyTransaction;
    friend class RowReader;
    struct CatalogueTable
    {
        QString name;
        QStringList columns;
        bool view = false;
    };

    void begin();
    // What the connection notes once a transaction has begun, however it was begun.
    void noteBegun();
    void commit();
    void rollback();

    QSqlQuery &preparedQuery(const QString &sql);
    // Runs one statement prepared on the caller's query, which keeps it: never one of the kept
    // plans, and prepared even where the text is not a data statement.
    Recordset queryOn(QSqlQuery &q, const QString &sql, const QVariantList &params);
    // What every statement does before it runs: the connection must be open, a reader still
    // reading ends, a schema change is noted, the time-out starts.
    void startStatement(const QString &sql);
    // Runs one statement: data statements stay prepared for the next call, others run once.
    QSqlQuery &run(const QString &sql, const QVariantList &params, std::optional<QSqlQuery> &plain);
    [[noreturn]] void fail(const QSqlError &error);
    ErrorKind connectFailureKind();
    void forgetSchema();
    void forgetTable(const QString &table);
    void noteSchemaChange(const QString &sql);
    // A reader's prepared statement, back from a finished read; the next reader of the same
    // text takes it rather than preparing it again (a round trip on PostgreSQL).
    void keepReaderStatement(const QString &sql, std::unique_ptr<QSqlQuery> query);
    // Every kept plan goes: the query() statements and the readers' idle ones.
    void dropKeptStatements();
    void dropStatementsNaming(const QString &table);
    void loadCatalogue();
    // Reads one table's columns; nullptr when there is no such table or view.
    const CatalogueTable *readTable(const QString &table);
    void applyCommandTimeout();
    static int stopOverdueStatement(void *connection);

    ServerAddress m_server;
    QString m_catalog;
    Credentials m_credentials;
    Dialect m_dialect;
    QString m_name;
    QSqlDatabase m_db;
    bool m_inTransaction = false;
    QStringList m_lockedNames; // held until the transaction ends
    struct KeptStatement
    {
        std::unique_ptr<QSqlQuery> query;
        quint64 lastUse = 0;
    };
    std::map<QString, KeptStatement> m_statements;
    std::map<QString, std::unique_ptr<QSqlQuery>> m_readerStatements; // idle, by statement text
    quint64 m_statementUses = 0;
    std::map<QString, CatalogueTable> m_catalogue; // tables read so far, by upper-cased name
    // m_catalogue lists every table but those in m_staleTables, which our own statements
    // changed since and which are read again when the whole list is asked for.
    bool m_catalogueComplete = false;
    QSet<QString> m_staleTables;
    // The whole catalogue was read inside the running SQLite write transaction, which keeps
    // every other connection from changing the schema until it ends: a name missing from it
    // is missing, with no need to ask the server again.
    bool m_catalogueHeld = false;
    // What the running transaction changed, to forget again if it rolls back.
    QSet<QString> m_changedInTransaction;
    bool m_unknownChangeInTransaction = false;
    std::map<std::pair<QString, QString>, QString> m_rememberedSql;
    int m_commandTimeoutSeconds = 0;
    QDeadlineTimer m_statementDeadline; // embedded engine: when the running statement is due
    RowReader *m_reader = nullptr;      // the one reading, if any
};

} // namespace tavrin::db
