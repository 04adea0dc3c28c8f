#include "AuditLog.h"

#include "AppContext.h"
#include "Connections.h"
#include "Registry.h"
#include "UserAction.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/sys/Clock.h"
#include "platform/ui/Messages.h"

#include <QDate>
#include <QLocale>
#include <QTime>
#include <QVariantList>

#include <cstdlib>

namespace tavrin::shell {

namespace {

constexpr qsizetype ActionLength = 100;
constexpr qsizetype DataLength = 500;

bool companyConnectionOpen()
{
    const AppContext &context = app();
    return context.company && context.company->isOpen();
}

// A closed link gets one chance to end the program; otherwise the insert is still attempted
// and its own error is what the user sees.
void offerToEndOnClosedConnection()
{
    if (companyConnectionOpen())
        return;
    const ui::MsgResult answer = ui::MsgBox(
        QStringLiteral("Unable to connect with the database server. Do you want to end the application. "),
        ui::MsgCritical | ui::MsgYesNo);
    if (answer == ui::MsgResult::Yes)
        EndProgram();
}

// Same clock text as the rest of the program writes, in English whatever the desktop says.
QString timeText(const QDateTime &moment)
{
    return QLocale::c().toString(moment.time(), QStringLiteral("hh:mm:ss AP"));
}

} // namespace

QString UserLogKindText(int kind)
{
    switch (kind) {
    case UserLogLogin: return QStringLiteral("Login");
    case UserLogUpdate: return QStringLiteral("Update");
    case UserLogNew: return QStringLiteral("New");
    case UserLogCancel: return QStringLiteral("Cancel");
    case UserLogDelete: return QStringLiteral("Delete");
    case UserLogPrint: return QStringLiteral("Print");
    case UserLogRefresh: return QStringLiteral("Refresh");
    case UserLogLogout: return QStringLiteral("Logout");
    default: return {};
    }
}

void InsertUserLog(db::Connection &company, int kind, const QString &action, const QString &oldData,
                   const QString &newData)
{
    const GlobalSettings &settings = globalSettings();
    // One reading for both columns, so a row written at midnight cannot pair one day with the next day's time.
    const QDateTime moment = sys::now();
    const QVariantList values{
        settings.ComputerName,     settings.UserName,        moment.date(),
        action.left(ActionLength), timeText(moment),         UserLogKindText(kind),
        oldData.left(DataLength),  newData.left(DataLength),
    };
    company.execute(
        QStringLiteral("INSERT INTO tbluserlog (SystemName, LoginName, DateOf, Action, TimeOF, TypeofAction, "
                       "OldData, NewData) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
        values);
}

void WriteUserLog(int kind, const QString &action, const QString &oldData, const QString &newData)
{
    offerToEndOnClosedConnection();
    try {
        InsertUserLog(CompanyConnection(), kind, action, oldData, newData);
    } catch (const db::DbError &error) {
        ShowUserError(error);
    }
}

db::Recordset UserActivity(const QString &userName)
{
    // The date goes into the ID as ISO text so the joined key sorts the way the rows do.
    return CompanyConnection().query(
        QStringLiteral("SELECT CAST(DateOf AS VARCHAR(10)) || TimeOF AS ID, SystemName, LoginName, DateOf, TimeOF, "
                       "Action, TypeofAction, OldData, NewData FROM tbluserlog WHERE 1=1 AND LoginName = ? "
                       "ORDER BY DateOf, SystemName, LoginName"),
        {userName});
}

} // namespace tavrin::shell
