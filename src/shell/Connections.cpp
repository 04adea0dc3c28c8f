/*
 * Opens and reopens the company and system connections, works out the date and time the program
 * uses, and prepares the server login. The connections live in the shared AppContext:
 * OpenCompanyConnection and OpenSystemConnection fill it, and ServerDateTime and
 * ReopenOnConnectionError work on what they left there. The two open functions throw when they
 * fail, while ConnectSql, ServerDateTime, RecoverServerAtStart and ReopenOnConnectionError catch
 * database errors and show or log them.
 */
#include "Connections.h"

#include "AppContext.h"
#include "ErrorText.h"
#include "InstallSettings.h"
#include "Registry.h"

#include "platform/db/DatabaseServer.h"
#include "platform/db/DbError.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Paths.h"
#include "platform/sys/TextFiles.h"
#include "platform/ui/Messages.h"

#include <QLocale>

namespace tavrin::shell {

namespace {

// Returns a connection only once it is open. When open() throws, the unique_ptr destroys the
// half-made object and the caller's context is not assigned.
std::unique_ptr<db::Connection> openCatalog(const QString &catalog)
{
    auto connection = std::make_unique<db::Connection>(db::ServerAddress::parse(globalSettings().ServerName), catalog,
                                                       DatabaseLogin());
    connection->open();
    return connection;
}

void setClockTexts(const QDateTime &clock, QString &dateText, QString &timeText)
{
    // The C locale keeps English month names and AM/PM whatever the desktop's language. With AP in
    // the format the hours run to 12, so 15:04:05 becomes "03:04:05 PM".
    const QLocale english = QLocale::c();
    dateText = english.toString(clock.date(), QStringLiteral("dd/MMM/yyyy"));
    timeText = english.toString(clock.time(), QStringLiteral("hh:mm:ss AP"));
}

// The whole number at the start of a text, 0 for none.
int leadingInteger(const QString &text)
{
    // Takes an optional sign and the digits after it: " 330 min" gives 330, "-60" gives -60 and
    // "+5:30" gives 5. A lone sign, or a number too large for int, makes toInt give 0.
    const QString trimmed = text.trimmed();
    qsizetype end = 0;
    if (end < trimmed.size() && (trimmed.at(end) == u'-' || trimmed.at(end) == u'+'))
        ++end;
    while (end < trimmed.size() && trimmed.at(end).isDigit())
        ++end;
    return trimmed.left(end).toInt();
}

} // namespace

void OpenCompanyConnection()
{
    AppContext &context = app();
    // Windows hold on to the company connection: reopen the same object where it still
    // names the same company on the same server.
    if (context.company && context.company->catalog() == context.CompanyCatalog
        && context.company->server().name == db::ServerAddress::parse(context.settings.ServerName).name) {
        context.company->open();
    } else {
        // The old connection is dropped before the new one is opened. If opening then throws,
        // there is no company connection at all rather than one to the wrong company.
        context.company.reset();
        context.company = openCatalog(context.CompanyCatalog);
    }
    // Reached only after a successful open, so a failed attempt leaves these two settings as they
    // were.
    context.settings.ReportConnectionString = context.company->connectionString();
    context.settings.SettingsAppName = context.CompanyCatalog;
}

void OpenSystemConnection()
{
    AppContext &context = app();
    // Closes the old link first but keeps its object until the new one is open. After a failure
    // context.system is still set, though closed, so users of it have to ask isOpen().
    if (context.system)
        context.system->close();
    context.system = openCatalog(QStringLiteral("OrvStartup"));
}

void ReopenOnConnectionError(const db::DbError &error)
{
    if (error.kind() != db::ErrorKind::ConnectionLost)
        return;
    const AppContext &context = app();
    // Reopening would pull the link away from a transaction guard that still has to roll back.
    if (context.company && context.company->inTransaction())
        return;
    try {
        OpenCompanyConnection();
    } catch (const db::DbError &reopen) {
        ui::MsgBox(ErrorText(reopen), ui::MsgCritical);
    }
}

// The first matching part wins, whichever of the two names it has. With "Data Source=SRV1;Initial
// Catalog=Shop" the value is "SRV1", and the replacement "SRV2" gives "Data Source=SRV2;Initial
// Catalog=Shop". Part names are trimmed and compared without case; the value is kept with its
// blanks.
QString ConnectionStringPart(const QString &connectionString, const QString &replacement)
{
    QString value;
    const QStringList parts = connectionString.split(u';');
    for (const QString &part : parts) {
        const qsizetype equals = part.indexOf(u'=');
        if (equals < 0)
            continue;
        const QString name = part.left(equals).trimmed();
        if (name.compare(u"Initial Catalog", Qt::CaseInsensitive) == 0
            || name.compare(u"Data Source", Qt::CaseInsensitive) == 0) {
            value = part.mid(equals + 1);
            break;
        }
    }
    if (replacement.isEmpty())
        return value;
    // Replacing an empty text would insert the replacement between all characters, so a string
    // without a value goes back unchanged.
    if (value.isEmpty())
        return connectionString;
    return QString(connectionString).replace(value, replacement);
}

bool InstallTypeMatchesServer(const QString &serverName, const QString &computerName, bool isServerInstall)
{
    // The equality works both ways: a server install needs the server on this computer, and a
    // client install needs it elsewhere.
    return db::ServerAddress::isOnComputer(serverName, computerName) == isServerInstall;
}

bool InstallTypeMatchesServer(bool isServerInstall)
{
    const GlobalSettings &settings = globalSettings();
    return InstallTypeMatchesServer(settings.ServerName, settings.ComputerName, isServerInstall);
}

QDateTime WorkingClock(const QDateTime &serverUtc, int offsetMinutes)
{
    // An offset of 330 minutes adds 19800 seconds. Widening to qint64 before the multiplication
    // keeps a large offset from overflowing int.
    return serverUtc.addSecs(qint64(offsetMinutes) * 60);
}

// Starts from this computer's clock and replaces it when a client install gets an answer from the
// server. With no open connection, no row or a database error, the local clock stays in use, so a
// date is returned in each case.
QDate ServerDateTime(QString &dateText, QString &timeText)
{
    QDateTime clock = sys::now();
    const AppContext &context = app();
    if (!context.settings.IsServerInstall) {
        // An offset other than 0 asks for the server's UTC time and moves it by these minutes; 0
        // or an unreadable text takes the server's local time as it is.
        const int offset = leadingInteger(
            sys::ReadWriteTextFile(sys::resourcePath(QStringLiteral("TIMEZONE.ini")), true));
        const bool onCompany = context.company && context.company->isOpen();
        // The company connection is preferred and the system one stands in before a company is
        // open. The table in the query has to match, since each database has its own; it serves
        // only to supply one row.
        db::Connection *connection = onCompany ? context.company.get() : context.system.get();
        if (connection && connection->isOpen()) {
            try {
                const db::Dialect &dialect = connection->dialect();
                const QString sql = QStringLiteral("SELECT %1 AS ServDate FROM %2%3")
                                        .arg(offset != 0 ? dialect.utcNow() : dialect.localNow(),
                                             onCompany ? QStringLiteral("tblSettings") : QStringLiteral("tblCompany"),
                                             dialect.limit(1));
                const db::Recordset rs = connection->query(sql);
                if (!rs.isEmpty()) {
                    const QDateTime server = db::toDateTime(rs.row(0).value(0));
                    clock = offset != 0 ? WorkingClock(server, offset) : server;
                }
            } catch (const db::DbError &error) {
                ui::MsgBox(ErrorText(error), ui::MsgExclamation);
            }
        }
    }
    setClockTexts(clock, dateText, timeText);
    return clock.date();
}

void RecoverServerAtStart()
{
    const ServerRecovery recovery = serverRecovery();
    if (!recovery)
        return;
    try {
        db::DatabaseServer server(db::ServerAddress::parse(globalSettings().ServerName), DatabaseLogin());
        for (const QString &line : recovery(server))
            qInfo("%s", qPrintable(line));
    } catch (const db::DbError &error) {
        qWarning("What stopped programs left on the server could not be cleared: %s", qPrintable(ErrorText(error)));
    }
}

// Gives true when there is nothing to check or the login works, and false after showing the error.
// Parsing the name is inside the try as well, so a server name that is refused ends in the same
// message.
bool ConnectSql(const QString &serverName)
{
    try {
        const db::ServerAddress address = db::ServerAddress::parse(serverName);
        if (!address.checksLogin())
            return true;
        const db::Credentials login = DatabaseLogin();
        // A user given in the server name has its password set in place of the login's own user.
        const QString role = address.user.isEmpty() ? login.user : address.user;
        if (login.password.isEmpty()) {
            // Nothing to set: only make sure the server takes this login.
            db::DatabaseServer(address, login).list();
            return true;
        }
        // A role that has no password yet, or another one, is reached through the server's own
        // authentication, so an installation whose role has no password yet can set its first.
        try {
            db::DatabaseServer server(address, login);
            server.setAdminPassword(role, login.password);
        } catch (const db::DbError &refused) {
            // Only a failed connection or a refused login leads to the second try with an empty
            // password. Other errors go to the outer handler, as a new login would not cure them.
            if (refused.kind() != db::ErrorKind::ConnectionFailed
                && refused.kind() != db::ErrorKind::AuthenticationFailed)
                throw;
            db::DatabaseServer server(address, {login.user, QString()});
            server.setAdminPassword(role, login.password);
        }
        return true;
    } catch (const db::DbError &error) {
        ui::MsgBox(ErrorText(error), ui::MsgCritical);
        return false;
    }
}

bool ConnectSql()
{
    return ConnectSql(globalSettings().ServerName);
}

} // namespace tavrin::shell
