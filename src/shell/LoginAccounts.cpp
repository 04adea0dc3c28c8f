/*
 * Turns rows of the system and company databases into plain structs for the login, on whichever
 * connection the caller passes in. Values from outside are bound as query parameters, and SQL that
 * differs between engines comes from the connection's dialect. Lookups of one user return nothing
 * when no row matches, so callers must test the result before reading it. The cost-centre
 * restriction makes a round trip: CostCentreFilterFor writes it as text and BarredCostCentres
 * reads the ids back. Only SeedDefaultUsers writes to a database, inside a locked transaction.
 */
#include "LoginAccounts.h"

#include "InstallSettings.h"
#include "Passwords.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/sys/Clock.h"

namespace tavrin::shell {

namespace {

// BarredCostCentres recognises a restriction by this exact text, spaces and letter case included,
// so the writer and the reader must share it.
const QString CostCentreFilterStart = QStringLiteral(" where CCID not in (");

// Reads the columns by name, so each query passed in must select these three; the order of the
// rows is kept.
QList<CompanyEntry> companyEntries(const db::Recordset &companies)
{
    QList<CompanyEntry> entries;
    for (int i = 0; i < companies.recordCount(); ++i)
        entries.append({companies.value(i, QStringLiteral("CompanyID")).toLongLong(),
                        companies.value(i, QStringLiteral("CompanyCode")).toString(),
                        companies.value(i, QStringLiteral("CompanyName")).toString()});
    return entries;
}

} // namespace

QList<CompanyEntry> ListCompanies(db::Connection &system, const QString &clientId, CompanyListing listing)
{
    // The OR stands outside the brackets, so company 8 is listed even when its application or
    // ACTIVE flag would rule it out. A NULL in ACTIVE counts as active.
    const db::Recordset companies = listing == CompanyListing::EveryCompanyNewestFirst
        ? system.query(QStringLiteral("SELECT CompanyID, CompanyCode, CompanyName FROM tblCompany WHERE ClientID = ? "
                                      "ORDER BY CompanyID DESC"),
                       {clientId})
        : system.query(
            QStringLiteral("SELECT CompanyID, CompanyCode, CompanyName FROM tblCompany "
                           "WHERE (ClientID = ? AND ApplicationID IN (47, 38, 8) AND COALESCE(ACTIVE, 1) = 1) "
                           "OR CompanyID = 8 ORDER BY CompanyName"),
            {clientId});
    return companyEntries(companies);
}

QList<CompanyEntry> ListCompaniesOf(db::Connection &system, const QString &clientId, int applicationId)
{
    return companyEntries(system.query(QStringLiteral("SELECT CompanyID, CompanyCode, CompanyName FROM tblCompany "
                                                      "WHERE ClientID = ? AND ApplicationID = ? ORDER BY CompanyID"),
                                       {clientId, applicationId}));
}

// For example "3, 5,,-1" gives " where CCID not in (3,5,-1)", while "3,x" gives nullopt. An empty
// list gives an empty string, which means no restriction, so a caller must keep that apart from
// nullopt.
std::optional<QString> CostCentreFilterFor(const QString &costCentres)
{
    QStringList ids;
    for (const QString &part : costCentres.split(u',', Qt::SkipEmptyParts)) {
        if (part.trimmed().isEmpty())
            continue;
        bool ok = false;
        const qint64 id = part.trimmed().toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        // Written again from the parsed number, so "+3" or "03" becomes "3" and no stored text
        // reaches the restriction.
        ids << QString::number(id);
    }
    if (ids.isEmpty())
        return QString();
    return CostCentreFilterStart + ids.join(u',') + u')';
}

QList<qint64> BarredCostCentres(const QString &costCentreFilter)
{
    // Only the login writes the text, from whole numbers: the sign of the users window's -1
    // is kept, so that no real cost centre is taken for it.
    QList<qint64> ids;
    if (!costCentreFilter.startsWith(CostCentreFilterStart) || !costCentreFilter.endsWith(u')'))
        return ids;
    // Cuts the frame off both ends: the prefix goes, leaving "3,5,-1)", then the closing bracket.
    const QString list = costCentreFilter.mid(CostCentreFilterStart.size()).chopped(1);
    for (const QString &part : list.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 id = part.trimmed().toLongLong(&ok);
        if (ok)
            ids.append(id);
    }
    return ids;
}

QString ServerDetailsText(db::Connection &system, const QString &serverName)
{
    // The version's first word only: a packaged server adds its build in brackets of its own
    // ("16.4 (Debian 16.4-1)").
    const QString version = system.scalar(QStringLiteral("SELECT ") + system.dialect().serverVersion())
                                .toString()
                                .section(u' ', 0, 0, QString::SectionSkipEmpty);
    return serverName.section(u'?', 0, 0) + QStringLiteral(" (") + system.dialect().engineName() + u' ' + version
        + u')';
}

bool LoginUser::isAdmin() const
{
    // The group decides, not the user's own name; " Admin " counts as well.
    return groupName.trimmed().toUpper() == QLatin1String("ADMIN");
}

std::optional<LoginUser> FindLoginUser(db::Connection &company, const QString &userName)
{
    // The inner join means that a user whose GroupID matches no group is not found, just like an
    // unknown name.
    const db::Recordset users = company.query(
        QStringLiteral("SELECT u.Pwd, u.Status, g.GroupName, g.AccessLevel, u.UserName, u.UserID, u.CostCentre, "
                       "u.WorkingDays, u.WorkFrom, u.WorkTo FROM tblUserMaster u "
                       "JOIN tblUserGroupMaster g ON g.ID = u.GroupID WHERE u.UserName = ?"),
        {userName});
    if (users.isEmpty())
        return std::nullopt;
    const auto field = [&users](const char *name) { return users.value(0, QLatin1String(name)); };
    LoginUser user;
    user.storedPassword = field("Pwd").toString();
    user.status = field("Status").toInt();
    user.groupName = field("GroupName").toString();
    user.accessLevel = field("AccessLevel");
    user.userName = field("UserName").toString();
    user.userId = field("UserID").toLongLong();
    user.costCentres = field("CostCentre").toString();
    user.workingDays = field("WorkingDays").toString();
    user.workFrom = field("WorkFrom");
    user.workTo = field("WorkTo");
    return user;
}

void SeedDefaultUsers(db::Connection &company)
{
    db::Transaction transaction(company);
    // Locked before the count, so that of two logins opening the same new company the second
    // waits, then finds the users and leaves without writing.
    transaction.lock(QStringLiteral("tblUserMaster"));
    // Only the user table decides; groups that already exist are reused below.
    if (company.scalar(QStringLiteral("SELECT COUNT(*) FROM tblUserMaster")).toLongLong() > 0)
        return;
    const auto groupId = [&company](const QString &group) {
        QVariant id = company.scalar(QStringLiteral("SELECT ID FROM tblUserGroupMaster WHERE GroupName = ?"), {group});
        if (id.isNull()) {
            company.execute(QStringLiteral("INSERT INTO tblUserGroupMaster (GroupName, AccessLevel) VALUES (?, ?)"),
                            {group, QString()});
            // The database assigns the ID, so it is read back by name after the insert.
            id = company.scalar(QStringLiteral("SELECT ID FROM tblUserGroupMaster WHERE GroupName = ?"), {group});
        }
        return id;
    };
    const QVariant admin = groupId(QStringLiteral("ADMIN"));
    const QVariant sales = groupId(QStringLiteral("SALES"));
    const QString insert = QStringLiteral(
        "INSERT INTO tblUserMaster (UserID, UserName, Pwd, GroupID, Status) VALUES (?, ?, ?, ?, 1)");
    // The fixed ids 1 and 2 cannot clash, since the count above found no users and the lock still
    // holds.
    company.execute(insert, {1, QStringLiteral("ADMIN"), HashedPassword(SeedAdminPassword()), admin});
    company.execute(insert, {2, QStringLiteral("SALES"), HashedPassword(QString()), sales});
    transaction.commit();
}

QDate ServerToday(db::Connection &company)
{
    const QDateTime clock = db::toDateTime(company.scalar(QStringLiteral("SELECT ") + company.dialect().localNow()));
    // A reply that cannot be read as a date and time falls back on sys::today().
    return clock.isValid() ? clock.date() : sys::today();
}

db::Recordset ReadCompanyProfile(db::Connection &company)
{
    return company.query(QStringLiteral("SELECT * FROM tblCompanyMaster") + company.dialect().limit(1));
}

QStringList UserNames(db::Connection &company)
{
    const db::Recordset users = company.query(QStringLiteral("SELECT UserName FROM tblUserMaster ORDER BY UserName"));
    QStringList names;
    for (int i = 0; i < users.recordCount(); ++i)
        names << users.value(i, QStringLiteral("UserName")).toString();
    return names;
}

std::optional<RecoveryUser> FindRecoveryUser(db::Connection &company, const QString &userName)
{
    // The group is not joined here, so a user whose group row is missing is still found, unlike in
    // FindLoginUser. A user without a stored hint is returned too.
    const db::Recordset user = company.query(
        QStringLiteral("SELECT UserID, HintQuestion, HintAnswer FROM tblUserMaster WHERE UserName = ?"), {userName});
    if (user.isEmpty())
        return std::nullopt;
    return RecoveryUser{user.value(0, QStringLiteral("UserID")).toLongLong(),
                        user.value(0, QStringLiteral("HintQuestion")),
                        user.value(0, QStringLiteral("HintAnswer")).toString()};
}

} // namespace tavrin::shell
