#include "AppContext.h"

#include "platform/db/DbError.h"

namespace tavrin::shell {

AppContext &app()
{
    static AppContext context;
    return context;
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
