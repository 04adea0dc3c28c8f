#pragma once

// A program folder with a main window, companies listed for this workstation and users in
// them, for tests that drive the program's start, login and session as a user would.

#include "ScopedHandler.h"
#include "TestInstall.h"

#include "app/Wiring.h"
#include "companydb/SystemDatabase.h"
#include "shell/AppContext.h"
#include "shell/Companions.h"
#include "shell/FirstRun.h"
#include "shell/Passwords.h"
#include "shell/Registry.h"
#include "shell/frmLogin.h"
#include "shell/frmMDIMain.h"

#include "platform/db/Connection.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>

#include <memory>
#include <vector>

namespace tavrin::test {

inline const QString AdminPassword = QStringLiteral("tulip");

// A program folder, a main window and, when asked, companies listed for this workstation.
// The test base starts each test function from a clean registry and settings record; this
// wires the program as it starts for real, with its end and the companions it starts recorded
// instead of done.
struct Program
{
    Program() { tavrin::app::registerSubsystems(); }
    ~Program()
    {
        delete main;
        // Before the install goes: a server does not drop a database still in use.
        shell::releaseConnections();
    }

    // A server that has been set up before: the system database, the first-run marker.
    void prepareServer()
    {
        install.createSystemDatabase();
        install.writeResource(QString::fromLatin1(shell::FirstRunMarker), QStringLiteral("set up"));
    }

    db::Connection &addCompany(const QString &code, const QString &name, qint64 id, const QVariant &active = 1,
                               const QString &client = QStringLiteral("DEFAULT"))
    {
        companies.push_back(install.createModelCompany(code));
        install.server()
            .open(QString::fromLatin1(companydb::SystemCatalog))
            ->execute(
                QStringLiteral(
                    "INSERT INTO tblCompany (CompanyID, CompanyCode, CompanyName, ApplicationID, ACTIVE, ClientID) "
                    "VALUES (?, ?, ?, 38, ?, ?)"),
                {id, code, name, active, client});
        return *companies.back();
    }

    shell::frmLogin *loadLogin()
    {
        login = new shell::frmLogin(main);
        if (!login->LoadWindow())
            return nullptr;
        return login;
    }

    bool logIn(const QString &companyName, const QString &user, const QString &password)
    {
        shell::frmLogin *window = loadLogin();
        if (!window)
            return false;
        window->cboCompanyDisp->setCurrentIndex(window->cboCompanyDisp->findText(companyName));
        window->txtUserName->setCurrentText(user);
        window->txtPassword->setText(password);
        return window->cmdOK_Click();
    }

    bool ended = false;
    ScopedHandler recordEnd = installProgramEndHandler([this] { ended = true; });
    ScopedHandler noCompanions = installCompanionLauncher([](const QString &, const QStringList &) { return true; });
    ScriptedMessages messages;
    ScriptedDialogs dialogs;
    TestInstall install;
    std::vector<std::unique_ptr<db::Connection>> companies;
    shell::frmMDIMain *main = new shell::frmMDIMain;
    QPointer<shell::frmLogin> login;
};

inline qint64 count(db::Connection &connection, const QString &sql, const QVariantList &values = {})
{
    return connection.scalar(sql, values).toLongLong();
}

inline void addUser(db::Connection &company, qint64 id, const QString &name, const QString &password,
                    const QString &group, int status = 1)
{
    QVariant groupId = company.scalar(QStringLiteral("SELECT ID FROM tblUserGroupMaster WHERE GroupName = ?"), {group});
    if (groupId.isNull()) {
        company.execute(QStringLiteral("INSERT INTO tblUserGroupMaster (GroupName, AccessLevel) VALUES (?, '')"),
                        {group});
        groupId = company.scalar(QStringLiteral("SELECT ID FROM tblUserGroupMaster WHERE GroupName = ?"), {group});
    }
    company.execute(
        QStringLiteral("INSERT INTO tblUserMaster (UserID, UserName, Pwd, GroupID, Status) VALUES (?, ?, ?, ?, ?)"),
        {id, name, shell::HashedPassword(password), groupId, status});
}

// A window with unsaved work: it refuses to close while asked to.
class StubbornWindow : public QWidget
{
public:
    bool refuse = true;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        if (refuse)
            event->ignore();
        else
            event->accept();
    }
};

} // namespace tavrin::test
