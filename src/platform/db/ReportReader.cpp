#include "ReportReader.h"

#include "Connection.h"
#include "DbError.h"
#include "Transaction.h"

namespace tavrin::db {

namespace {

const QString ReaderEnding = QStringLiteral("_reports");
// The server cuts longer names short without a word.
constexpr int LongestRoleName = 63;

// A statement that names roles or a schema: the names go in quoted by the server itself, as
// their own values, never pasted by hand.
void runNaming(Connection &cn, const QString &statement, const QVariantList &names)
{
    QString placeholders;
    for (qsizetype i = 0; i < names.size(); ++i)
        placeholders += QStringLiteral(", CAST(? AS TEXT)");
    QVariantList params{statement};
    params += names;
    cn.execute(cn.scalar(QStringLiteral("SELECT format(CAST(? AS TEXT)%1)").arg(placeholders), params).toString());
}

bool roleExists(Connection &cn, const QString &role)
{
    return cn.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_roles WHERE rolname = ?"), {role}).toInt() > 0;
}

QString serverLacks(const QString &role, const QString &what, const DbError &error)
{
    return QStringLiteral("Designed reports read the company as the role %1, %2. The server's administrator can "
                          "run: CREATE ROLE %1 NOLOGIN; GRANT %1 TO <the program's login>; (%3)")
        .arg(role, what, error.message());
}

void makeRole(Connection &cn, const QString &role)
{
    if (roleExists(cn, role))
        return;
    // Another workstation or program may be making it at this very moment: the statement of the
    // one that comes second fails on the name once the first commits, and the role is there.
    cn.execute(QStringLiteral("SAVEPOINT tavrin_report_reader"));
    try {
        runNaming(cn, QStringLiteral("CREATE ROLE %I NOLOGIN"), {role});
        cn.execute(QStringLiteral("RELEASE SAVEPOINT tavrin_report_reader"));
    } catch (const DbError &error) {
        cn.execute(QStringLiteral("ROLLBACK TO SAVEPOINT tavrin_report_reader"));
        if (!roleExists(cn, role))
            throw DbError(error.kind(),
                          serverLacks(role,
                                      QStringLiteral("which this server does not have and the "
                                                     "program's login may not create"),
                                      error));
    }
}

// A superuser takes any role; anyone else only one it is a member of.
void letLoginTake(Connection &cn, const QString &role)
{
    const Recordset login = cn.query(
        QStringLiteral("SELECT rolsuper, pg_has_role(session_user, CAST(? AS TEXT), 'MEMBER') FROM "
                       "pg_roles WHERE rolname = session_user"),
        {role});
    if (login.recordCount() == 0 || login.row(0).value(0).toBool() || login.row(0).value(1).toBool())
        return;
    try {
        runNaming(cn, QStringLiteral("GRANT %I TO %I"), {role, cn.scalar(QStringLiteral("SELECT session_user"))});
    } catch (const DbError &error) {
        throw DbError(error.kind(), serverLacks(role, QStringLiteral("which the program's login may not take"), error));
    }
}

void grantOnTables(Connection &cn, const QString &role)
{
    const int unreadable =
        cn.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                 "WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'p', 'v', 'm', 'f') "
                                 "AND NOT has_table_privilege(CAST(? AS TEXT), c.oid, 'SELECT')"),
                  {role})
            .toInt();
    if (unreadable > 0)
        runNaming(cn, QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA %I TO %I"),
                  {cn.scalar(QStringLiteral("SELECT current_schema()")), role});
}

// The tables and views the login makes from now on (the report views are dropped and made again)
// are readable as they are made.
void grantOnLaterTables(Connection &cn, const QString &role)
{
    const int granted = cn.scalar(QStringLiteral(
                                      "SELECT COUNT(*) FROM pg_default_acl d JOIN pg_namespace n ON n.oid = "
                                      "d.defaclnamespace CROSS JOIN LATERAL aclexplode(d.defaclacl) a WHERE "
                                      "n.nspname = current_schema() AND d.defaclobjtype = 'r' "
                                      "AND d.defaclrole = (SELECT oid FROM pg_roles WHERE rolname = current_user) "
                                      "AND a.grantee = (SELECT oid FROM pg_roles WHERE rolname = ?) "
                                      "AND a.privilege_type = 'SELECT'"),
                                  {role})
                            .toInt();
    if (granted == 0)
        runNaming(cn, QStringLiteral("ALTER DEFAULT PRIVILEGES IN SCHEMA %I GRANT SELECT ON TABLES TO %I"),
                  {cn.scalar(QStringLiteral("SELECT current_schema()")), role});
}

} // namespace

QString reportReaderRole(Connection &company)
{
    const QString login = company.scalar(QStringLiteral("SELECT CAST(session_user AS TEXT)")).toString();
    const QString role = login + ReaderEnding;
    if (login.isEmpty() || role.toUtf8().size() > LongestRoleName)
        throw DbError(ErrorKind::InvalidIdentifier,
                      QStringLiteral("The database login %1 is too long to name the role designed reports read as "
                                     "(%2 characters at most).")
                          .arg(login)
                          .arg(LongestRoleName - ReaderEnding.size()));
    return role;
}

void grantReportReader(Connection &company)
{
    if (company.engine() != Engine::Postgres)
        return;
    const QString role = reportReaderRole(company);
    Transaction transaction(company);
    makeRole(company, role);
    letLoginTake(company, role);
    grantOnTables(company, role);
    grantOnLaterTables(company, role);
    transaction.commit();
}

} // namespace tavrin::db
