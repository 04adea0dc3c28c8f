/*
 * Turns a server name into the parts needed to reach a server, and catalog names into a database
 * name or a file path. parse() picks the engine by the name's beginning and fills the fields the
 * others read: databasePrefix for databaseName(), dataFolder for sqliteFile(). isOnComputer()
 * works on the raw text without parse(), so a malformed name gets an answer and not an exception.
 */
#include "ServerAddress.h"

#include "DbError.h"
#include "platform/sys/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QUrlQuery>

namespace tavrin::db {

ServerAddress ServerAddress::parse(const QString &serverName)
{
    ServerAddress address;
    address.name = serverName.trimmed();
    if (!address.name.startsWith(QStringLiteral("postgresql://"), Qt::CaseInsensitive)) {
        if (address.name.isEmpty())
            throw DbError(ErrorKind::InvalidArgument, QStringLiteral("No database server name is set."));
        address.engine = Engine::Sqlite;
        address.dataFolder = sys::embeddedDataFolder(address.name);
        return address;
    }

    const QUrl url(address.name, QUrl::StrictMode);
    // A host is required even when ?host= names a socket folder, because the query is read only
    // later.
    if (!url.isValid() || url.host().isEmpty())
        throw DbError(ErrorKind::InvalidArgument,
                      QStringLiteral("The database server name is not a valid PostgreSQL address."));
    // A password in the name would travel wherever the name goes: settings, labels, the
    // server window, command lines. It belongs in Install.ini or the PostgreSQL password file.
    if (!url.password().isEmpty() || url.userInfo().contains(u':')
        || QUrlQuery(url).hasQueryItem(QStringLiteral("password")))
        throw DbError(ErrorKind::InvalidArgument,
                      QStringLiteral("A database server name must not hold a password. Name the server without it "
                                     "(postgresql://user@host:port) and keep the password in Resources\\Install.ini "
                                     "or in the PostgreSQL password file."));
    address.engine = Engine::Postgres;
    address.host = url.host();
    address.port = url.port(5432);
    address.user = url.userName();
    const QUrlQuery query(url);
    if (query.hasQueryItem(QStringLiteral("host")))
        address.host = query.queryItemValue(QStringLiteral("host"), QUrl::FullyDecoded);
    address.databasePrefix = query.queryItemValue(QStringLiteral("dbprefix"), QUrl::FullyDecoded).toLower();
    // The test against 128 keeps out letters such as é, which isLetterOrNumber() accepts. An
    // absent prefix is empty and passes.
    for (const QChar c : std::as_const(address.databasePrefix)) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'_')
            throw DbError(ErrorKind::InvalidArgument,
                          QStringLiteral("The database prefix may hold letters, digits and _ only."));
    }
    return address;
}

} // namespace tavrin::db

namespace tavrin::db {

bool ServerAddress::isOnComputer(const QString &serverName, const QString &computerName)
{
    if (serverName.startsWith(QStringLiteral("postgresql://"), Qt::CaseInsensitive)) {
        const QString host = QUrl(serverName).host();
        static const QStringList loopback{QStringLiteral("localhost"), QStringLiteral("127.0.0.1"),
                                          QStringLiteral("::1")};
        // An empty host or a loopback one counts as local whatever computerName is. QUrl gives an
        // IPv6 host without brackets, so [::1] matches too.
        return host.isEmpty() || host.compare(computerName, Qt::CaseInsensitive) == 0
            || loopback.contains(host, Qt::CaseInsensitive);
    }
    // The backslash ends the computer's name, so PC1 does not match PC10\MAIN. Without the first
    // test, an empty computer name would match any text beginning with a backslash.
    return !computerName.isEmpty() && serverName.startsWith(computerName + u'\\', Qt::CaseInsensitive);
}

QString ServerAddress::databaseName(const QString &catalog) const
{
    // With the prefix test_, the catalog Ledger becomes test_ledger.
    return databasePrefix + catalog.toLower();
}

QString ServerAddress::sqliteFile(const QString &catalog) const
{
    // The exact spelling wins where the file system holds names differing only in case, and spares
    // listing the folder.
    const QString exact = dataFolder + catalog + QStringLiteral(".sqlite");
    if (QFileInfo::exists(exact))
        return exact;
    const QStringList files = QDir(dataFolder).entryList({QStringLiteral("*.sqlite")}, QDir::Files);
    for (const QString &file : files) {
        if (file.compare(catalog + QStringLiteral(".sqlite"), Qt::CaseInsensitive) == 0)
            return dataFolder + file;
    }
    // No file matches, so the path keeps the caller's spelling; nothing is created here.
    return exact;
}

} // namespace tavrin::db
