#pragma once

#include "platform/db/Recordset.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace tavrin::db {
class Connection;
}

namespace tavrin::shell {

// What the login reads from the system and company databases, and the users it seeds, apart
// from the window, so the checks can be used and tested without it.

struct CompanyEntry
{
    qint64 id = 0;
    QString code;
    QString name;
};

enum class CompanyListing {
    // The client's active companies of this program's applications, and company 8 whatever its
    // client, by name.
    ForThisClient,
    // Every company of the client, newest first (the Insert key of the company list).
    EveryCompanyNewestFirst,
};
QList<CompanyEntry> ListCompanies(db::Connection &system, const QString &clientId, CompanyListing listing);
// The client's companies of one application, whatever their state, oldest first: the ones a
// new company may be made from.
QList<CompanyEntry> ListCompaniesOf(db::Connection &system, const QString &clientId, int applicationId);

// The server as the login window shows it: "PC1\TAVRIN (Embedded SQLite 3.40.1)". The
// server name's options after "?" are left out: they are not what the user knows it by.
QString ServerDetailsText(db::Connection &system, const QString &serverName);

// A user of the company as the login checks them, with their group.
struct LoginUser
{
    QString storedPassword;
    int status = 0;
    QString groupName;
    QVariant accessLevel;
    QString userName;
    qint64 userId = 0;
    QString costCentres;
    QString workingDays;
    QVariant workFrom;
    QVariant workTo;

    bool isAdmin() const;
};
std::optional<LoginUser> FindLoginUser(db::Connection &company, const QString &userName);

// The cost-centre list of a user ("3,5,-1", as the users window stores the ones it bars) as the
// restriction the login keeps (" where CCID not in (3,5,-1)"), empty for none; nothing when the
// list holds anything but whole numbers, since dropping what cannot be read would show the
// user more than the administrator allowed.
std::optional<QString> CostCentreFilterFor(const QString &costCentres);
// The ids that restriction bars, in its order; none for an empty one. A list reads them from
// here and binds them: the restriction's text never goes into a query.
QList<qint64> BarredCostCentres(const QString &costCentreFilter);

// A company whose user tables are empty gets the two users every company starts with, ADMIN
// with the installation's password; users and groups that exist are never touched.
void SeedDefaultUsers(db::Connection &company);

// Today as the server sees it: the workstation's clock cannot move the working-day rule.
QDate ServerToday(db::Connection &company);

// The company profile: the first row of tblCompanyMaster, none when the table is empty.
db::Recordset ReadCompanyProfile(db::Connection &company);

// The recovery panel: every user name, and the chosen user's hint.
QStringList UserNames(db::Connection &company);
struct RecoveryUser
{
    qint64 userId = 0;
    QVariant hintQuestion;
    // The hash of the hint answer; empty when none is stored.
    QString hintAnswerHash;
};
std::optional<RecoveryUser> FindRecoveryUser(db::Connection &company, const QString &userName);

} // namespace tavrin::shell
