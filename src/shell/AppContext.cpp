#include "AppContext.h"

#include "platform/db/DbError.h"

#include <QCoreApplication>

namespace tavrin::shell {

AppContext &app()
{
    static AppContext context = [] {
        // The context outlives the application object, and QtSql's own registry goes with
        // that: connections still held then would be closed into a registry that is gone.
        qAddPostRoutine(releaseConnections);
        return AppContext();
    }();
    return context;
}

void releaseConnections()
{
    AppContext &context = app();
    context.company.reset();
    context.system.reset();
}

GlobalSettings &globalSettings()
{
    return app().settings;
}

namespace {

db::Connection &openOrThrow(const std::unique_ptr<db::Connection> &connection, const char *which)
{
    if (!connection || !connection->isOpen())
        throw db::DbError(db::ErrorKind::ConnectionLost,
                          QStringLiteral("The %1 connection is not open.").arg(QLatin1String(which)));
    return *connection;
}

} // namespace

db::Connection &SystemConnection()
{
    return openOrThrow(app().system, "system");
}

db::Connection &CompanyConnection()
{
    return openOrThrow(app().company, "company");
}

} // namespace tavrin::shell
