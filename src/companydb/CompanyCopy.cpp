#include "CompanyCopy.h"

#include "SystemDatabase.h"

#include "shell/ErrorText.h"

#include "platform/db/Connection.h"
#include "platform/db/DatabaseServer.h"
#include "platform/db/DbError.h"
#include "platform/db/NextId.h"
#include "platform/db/Query.h"
#include "platform/db/Steps.h"
#include "platform/db/Transaction.h"

#include <algorithm>
#include <exception>

namespace tavrin::companydb {

namespace {

// Companies this window makes are numbered from here up, clear of the numbers the first run
// and older installations gave their own companies.
constexpr qint64 FirstCreatedCompanyId = 100;

bool isCodeCharacter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

// Only one program at a time makes a database of one name: the check that no such database
// exists and the copy that makes it are one step for every workstation, so a copy can never
// land on a database another one has just made, and the clean-up after a failure can only
// ever meet a database this copy made.
class NewDatabaseLock
{
public:
    NewDatabaseLock(db::DatabaseServer &server, const QString &code)
        : m_server(server)
        , m_name(QStringLiteral("NewCompany_") + code.toUpper())
        , m_held(server.tryLock(m_name))
    {}
    ~NewDatabaseLock()
    {
        if (!m_held)
            return;
        try {
            m_server.unlock(m_name);
        } catch (const std::exception &) {
            // A lock the server could not release goes with this program's connection anyway.
        }
    }
    NewDatabaseLock(const NewDatabaseLock &) = delete;
    NewDatabaseLock &operator=(const NewDatabaseLock &) = delete;

    bool held() const { return m_held; }

private:
    db::DatabaseServer &m_server;
    QString m_name;
    bool m_held;
};

QString busyText(const QString &code)
{
    return QStringLiteral("Another workstation is making the database %1 at this moment. Please try again when it "
                          "has finished.")
        .arg(code);
}

QString existsText()
{
    return QStringLiteral("The company already exists");
}

// After a failure: the new database goes again. The lock guarantees that a database of that
// name is the one this creation made. The first error is the one the user needs to read.
[[noreturn]] void dropMadeAndRethrow(db::DatabaseServer &server, const QString &newCode)
{
    const std::exception_ptr failure = std::current_exception();
    try {
        if (server.exists(newCode))
            server.drop(newCode);
    } catch (const db::DbError &dropError) {
        QString cause;
        db::ErrorKind kind = db::ErrorKind::Unknown;
        try {
            std::rethrow_exception(failure);
        } catch (const db::DbError &error) {
            cause = shell::ErrorText(error);
            kind = error.kind();
        } catch (const std::exception &error) {
            cause = shell::ErrorText(error);
        }
        throw db::DbError(kind,
                          QStringLiteral("%1\nThe unfinished database %2 could not be removed: %3")
                              .arg(cause, newCode, shell::ErrorText(dropError)));
    }
    std::rethrow_exception(failure);
}

void refuseExisting(db::DatabaseServer &server, const QString &newCode)
{
    if (server.exists(newCode))
        throw db::DbError(db::ErrorKind::DatabaseExists,
                          QStringLiteral("The database %1 already exists.").arg(newCode));
}

bool isListed(db::Connection &system, const QString &code)
{
    return system.scalar(QStringLiteral("SELECT COUNT(*) FROM tblCompany WHERE CompanyCode = ?"), {code}).toInt() > 0;
}

// A new company's database arrives provisional and is settled once the company is listed: a
// provisional database that no company row names is what a creation killed in between left,
// made by this program and holding nothing of anyone's. The lock of its code must be held.
// Gives what was done, empty when there was nothing to do.
QString finishCreation(db::DatabaseServer &server, db::Connection &system, const QString &catalog)
{
    const QString code = catalog.toUpper();
    if (isListed(system, code)) {
        server.settle(catalog);
        return QStringLiteral("The company %1 was listed before the program that made it stopped; its database was "
                              "marked complete.")
            .arg(code);
    }
    server.drop(catalog);
    return QStringLiteral("The database %1, whose company was never listed because the program making it stopped, "
                          "was removed.")
        .arg(code);
}

qint64 registerCompany(db::Connection &system, const NewCompanyRequest &request, const QString &code)
{
    db::Transaction transaction(system);
    const qint64 id = std::max(db::NextId(transaction, QStringLiteral("tblCompany"), QStringLiteral("CompanyID")),
                               FirstCreatedCompanyId);
    const QString clientId = request.clientId.trimmed().isEmpty() ? QStringLiteral("DEFAULT") : request.clientId;
    db::insertRow(system, QStringLiteral("tblCompany"),
                  {{QStringLiteral("CompanyID"), id},
                   {QStringLiteral("CompanyCode"), code},
                   {QStringLiteral("CompanyName"), code},
                   {QStringLiteral("Application"), QStringLiteral("TavrinENT54")},
                   {QStringLiteral("ApplicationID"), ApplicationNumber},
                   {QStringLiteral("ACTIVE"), 1},
                   {QStringLiteral("ClientID"), clientId}});
    transaction.commit();
    return id;
}

} // namespace

QString FilterCompanyCode(const QString &typed)
{
    QString code;
    for (const QChar c : typed.toUpper()) {
        if (isCodeCharacter(c))
            code.append(c);
    }
    if (!code.isEmpty() && code.front() >= u'1' && code.front() <= u'9')
        return {};
    return code;
}

bool IsValidCompanyCode(const QString &code)
{
    return !code.isEmpty() && FilterCompanyCode(code) == code;
}

void CopyCompanyDatabase(db::DatabaseServer &server, const QString &sourceDb, const QString &newCode)
{
    const NewDatabaseLock lock(server, newCode);
    if (!lock.held())
        throw db::DbError(db::ErrorKind::DatabaseInUse, busyText(newCode));
    refuseExisting(server, newCode);
    try {
        server.copy(sourceDb, newCode);
    } catch (...) {
        dropMadeAndRethrow(server, newCode);
    }
}

shell::Outcome<qint64> CreateCompany(db::DatabaseServer &server, const NewCompanyRequest &request)
{
    const QString code = request.code.trimmed();
    if (code.isEmpty())
        return shell::Refusal{QStringLiteral("Please Enter company code"), ui::MsgExclamation};
    if (!IsValidCompanyCode(code))
        return shell::Refusal{QStringLiteral("A company code takes only the letters A to Z and digits, and cannot "
                                             "begin with a digit from 1 to 9."),
                              ui::MsgExclamation};
    auto system = server.open(QString::fromLatin1(SystemCatalog));
    if (isListed(*system, code))
        return shell::Refusal{QStringLiteral("The company Code Already exists"), ui::MsgExclamation};

    const NewDatabaseLock lock(server, code);
    if (!lock.held())
        return shell::Refusal{busyText(code), ui::MsgExclamation};
    if (server.exists(code) && server.provisional().contains(code, Qt::CaseInsensitive))
        qInfo("%s", qPrintable(finishCreation(server, *system, code)));
    if (server.exists(code))
        return shell::Refusal{existsText(), ui::MsgExclamation};
    qint64 id = 0;
    try {
        server.copy(request.source, code, db::Arrival::Provisional);
        // The new company must open before it is offered at the login.
        server.open(code).reset();
        id = registerCompany(*system, request, code);
    } catch (...) {
        dropMadeAndRethrow(server, code);
    }
    db::passStep(u"listed");
    try {
        server.settle(code);
    } catch (const db::DbError &error) {
        // Listed, the company is whole; the next start settles it.
        qWarning("The new company %s stays marked unfinished until the next start: %s", qPrintable(code),
                 qPrintable(shell::ErrorText(error)));
    }
    return id;
}

QStringList RecoverStoppedWork(db::DatabaseServer &server)
{
    QStringList done = server.recover();
    const QStringList provisional = server.provisional();
    if (provisional.isEmpty())
        return done;
    auto system = server.open(QString::fromLatin1(SystemCatalog));
    for (const QString &catalog : provisional) {
        if (!IsValidCompanyCode(catalog.toUpper()))
            continue;
        // A creation running now is its own.
        const NewDatabaseLock lock(server, catalog.toUpper());
        if (!lock.held())
            continue;
        try {
            done.append(finishCreation(server, *system, catalog));
        } catch (const db::DbError &error) {
            done.append(QStringLiteral("The unfinished company %1 could not be cleared: %2")
                            .arg(catalog.toUpper(), shell::ErrorText(error)));
        }
    }
    return done;
}

} // namespace tavrin::companydb
