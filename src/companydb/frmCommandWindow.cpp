/*
 * Builds a two-tab window of maintenance buttons and runs each tool on the company that is logged
 * in. A click handler first calls administratorConfirms, which checks the administrator flag, asks
 * the tool's question and then the password; on false the handler returns with nothing touched.
 * The work then runs inside RunUserAction, whose result tells the handler whether it succeeded,
 * and an audit row goes into the company's own database along the way. Settings and connection are
 * fetched from the shell at each click, so the window itself holds no state about the company.
 */
#include "frmCommandWindow.h"

#include "MaintenanceTools.h"
#include "OlderMigrations.h"
#include "ReportViews.h"
#include "upgrade/SchemaUpgrade.h"

#include "shell/AppContext.h"
#include "shell/AuditLog.h"
#include "shell/InstallSettings.h"
#include "shell/LoginCompletion.h"
#include "shell/Registry.h"
#include "shell/UserAction.h"
#include "shell/frmPassword.h"
#include "shell/helpers/FormControls.h"
#include "shell/helpers/FormStyle.h"
#include "shell/helpers/WaitCursor.h"

#include "platform/db/Connection.h"
#include "platform/db/DatabaseServer.h"
#include "platform/db/Transaction.h"
#include "platform/sys/UserSettings.h"
#include "platform/ui/Messages.h"

#include <QGridLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tavrin::companydb {

namespace {

using shell::CompanyConnection;
using shell::InsertUserLog;
using shell::RunUserAction;

// A page of the tab control with its buttons in two columns, in the order given.
QWidget *buttonPage(QTabWidget *tabs, const QString &caption, const QList<QPushButton *> &buttons)
{
    auto *page = new QWidget(tabs);
    auto *grid = new QGridLayout(page);
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        // The constructor makes the buttons as children of the window. Here the page takes them
        // over, so they are shown, hidden and deleted together with their tab.
        buttons[i]->setParent(page);
        // Button i goes to row i / 2 and column i % 2: the first two fill row 0, and the third (i
        // = 2) starts row 1 on the left.
        grid->addWidget(buttons[i], int(i / 2), int(i % 2));
    }
    // The first row below the buttons takes all spare height, which keeps them packed at the top.
    // Adding 1 counts a half-filled row: 11 buttons fill rows 0 to 5 and give (11 + 1) / 2 = 6.
    grid->setRowStretch(int((buttons.size() + 1) / 2), 1);
    tabs->addTab(page, caption);
    return page;
}

} // namespace

QString AdministratorsOnlyToolText()
{
    return QStringLiteral("Only an administrator may use this tool of the Command Window.");
}

// The promise that everything runs again is kept by cmdCorrectDatabase_Click, which clears the
// upgrade marker and the memory of a failed run first. Change the two together.
QString UpdateDatabaseQuestion()
{
    return QStringLiteral("Do you want to update the database\nThe whole upgrade of this company runs again, even "
                          "where it has run before.");
}

// The warning about reports follows from how the views are remade: each is dropped before it is
// made again, so a report running meanwhile can find its view absent.
QString CreateViewsQuestion()
{
    return QStringLiteral("Do you want to create the views\nEvery report view of this company is dropped and made "
                          "again; make sure no client is running reports.");
}

QString CollationQuestion()
{
    return QStringLiteral("Do you want to correct the collation conflict\nThe text columns of this company are "
                          "brought to one collation.");
}

QString OldUpdationsQuestion()
{
    return QStringLiteral("Do you want to Run old Updations\nThis gives the voucher types of this company the keys "
                          "and the base voucher types they lack, and rebuilds the report views.");
}

// The Yes to this text is the user's only consent to the listed changes before
// CorrectMigrationIssues runs, so the list has to follow whatever that function does.
QString MigrationIssuesQuestion()
{
    // Said plainly because it rewrites rows a user entered: a fee receipt's dates cannot be
    // told back from what is left once they are moved.
    return QStringLiteral(
        "Correct 3.6 Migration Issues rewrites stored data of this company in bulk:\n"
        "- every fee-receipt line's due date is moved to the first of its month (an extra fee's to the date of its "
        "document), and its fee date is set to that due date;\n"
        "- fee-receipt lines and opening dues in the fee history are linked again to the dues they pay;\n"
        "- postings without a cost centre are put in the first one, and opening postings and postings without a "
        "voucher type become account openings;\n"
        "- staff without a first name take their name as first name;\n"
        "- classes, class members, subjects and course details get semesters, dates, class teachers and fees from "
        "their classes;\n"
        "- missing tables and columns of later versions are added.\n"
        "Do you want to go on?");
}

frmCommandWindow::frmCommandWindow(QWidget *parent)
    : ReportWindow({.passesHotKeys = true}, parent)
    , sstMain(shell::Named(new QTabWidget(this), "sstMain"))
    , cmdCorrectDatabase(shell::NamedButton(this, "cmdCorrectDatabase", QStringLiteral("Update Database (Recent)")))
    , cmdCreateView(shell::NamedButton(this, "cmdCreateView", QStringLiteral("Create Views")))
    , cmdCollation(shell::NamedButton(this, "cmdCollation", QStringLiteral("Correct collation conflict")))
    , CmdDbCheck(shell::NamedButton(this, "CmdDbCheck", QStringLiteral("Check DB")))
    , CMDcLEARTEMPrEPORTS(shell::NamedButton(this, "CMDcLEARTEMPrEPORTS", QStringLiteral("Clear Temp Reports from db")))
    , Command2(shell::NamedButton(this, "Command2", QStringLiteral("Remove Nulls from Tables")))
    , cmdVersionHistory(shell::NamedButton(this, "cmdVersionHistory", QStringLiteral("Version History")))
    , cmdUpdateOldUpdations(shell::NamedButton(this, "cmdUpdateOldUpdations", QStringLiteral("Update database (OLD)")))
    , cmdMigrationIssue(shell::NamedButton(this, "cmdMigrationIssue", QStringLiteral("Correct 3.6 Migration Issues")))
    , cmdIndexes(shell::NamedButton(this, "cmdIndexes", QStringLiteral("Index")))
    , cmdDisableUnusedVchers(
          shell::NamedButton(this, "cmdDisableUnusedVchers", QStringLiteral("Disable Unused Vouchers")))
    , cmdRecoverReports(shell::NamedButton(this, "cmdRecoverReports", QStringLiteral("Recover Reports from Model")))
{
    setObjectName(QString::fromLatin1(shell::WindowCommandWindow));
    setWindowTitle(QStringLiteral("Command Window"));
    // The window deletes itself when it is closed, so no pointer to it may be used after that; the
    // next request builds a new one through the registered factory.
    setAttribute(Qt::WA_DeleteOnClose);

    // The SQL console, the consistency checks, the data clearing and the re-posting tools
    // have their own tabs once they are built; until then only the schema tools are here.
    buttonPage(sstMain, QStringLiteral("Maintenance"), {cmdCorrectDatabase});
    buttonPage(sstMain, QStringLiteral("Advanced Checking Options"),
               {cmdCreateView, cmdCollation, CmdDbCheck, CMDcLEARTEMPrEPORTS, Command2, cmdVersionHistory,
                cmdUpdateOldUpdations, cmdMigrationIssue, cmdIndexes, cmdDisableUnusedVchers, cmdRecoverReports});
    // No click handler is connected to these three, so they are greyed out rather than left to do
    // nothing when pressed.
    for (QPushButton *inert : {cmdIndexes, cmdDisableUnusedVchers, cmdRecoverReports})
        inert->setEnabled(false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(sstMain);

    connect(cmdCorrectDatabase, &QPushButton::clicked, this, &frmCommandWindow::cmdCorrectDatabase_Click);
    connect(cmdCreateView, &QPushButton::clicked, this, &frmCommandWindow::cmdCreateView_Click);
    connect(cmdCollation, &QPushButton::clicked, this, &frmCommandWindow::AlterCollation);
    connect(CmdDbCheck, &QPushButton::clicked, this, &frmCommandWindow::CmdDbCheck_Click);
    connect(CMDcLEARTEMPrEPORTS, &QPushButton::clicked, this, &frmCommandWindow::CMDcLEARTEMPrEPORTS_Click);
    connect(Command2, &QPushButton::clicked, this, &frmCommandWindow::Command2_Click);
    connect(cmdVersionHistory, &QPushButton::clicked, this, &frmCommandWindow::cmdVersionHistory_Click);
    connect(cmdUpdateOldUpdations, &QPushButton::clicked, this, &frmCommandWindow::cmdUpdateOldUpdations_Click);
    connect(cmdMigrationIssue, &QPushButton::clicked, this, &frmCommandWindow::cmdMigrationIssue_Click);

    shell::StyleForm(this);
    sstMain->setCurrentIndex(0);
}

// The gate in front of every tool here. The checks run in a fixed order: administrator flag,
// question, password, and the first that fails ends it, so a user without the right is never asked
// for a password. Callers must return on false before they write or change anything.
bool frmCommandWindow::administratorConfirms(const QString &question)
{
    if (!shell::globalSettings().IsAdmin) {
        ui::MsgBox(AdministratorsOnlyToolText(), ui::MsgExclamation);
        return false;
    }
    // An empty question goes straight to the password, which is how CmdDbCheck_Click uses it. With
    // a question, any answer but Yes ends here without a message.
    if (!question.isEmpty() && ui::MsgBox(question, ui::MsgYesNo + ui::MsgQuestion) != ui::MsgResult::Yes)
        return false;
    // A wrong password tells its own refusal; a cancel needs no word.
    return shell::frmPassword::Confirm(this, false);
}

void frmCommandWindow::cmdCorrectDatabase_Click()
{
    if (!administratorConfirms(UpdateDatabaseQuestion()))
        return;
    // The audit row is written in an action of its own, before the marker is touched. If it cannot
    // be written the handler stops, and the upgrade state stays as it was.
    if (!RunUserAction([] {
            InsertUserLog(CompanyConnection(), shell::UserLogUpdate, QStringLiteral("User updated the database"));
        }))
        return;
    const QString company = shell::globalSettings().SettingsAppName;
    // The marker says whether the upgrade has run; cleared, the whole step list runs again,
    // and a run that failed earlier in this session is tried again too.
    if (!sys::SaveSetting(company, QStringLiteral("Settings"), QStringLiteral("UPDATEINFO"), QString())) {
        ui::MsgBox(
            QStringLiteral("The upgrade marker of %1 could not be cleared, so the upgrade did not run.").arg(company),
            ui::MsgExclamation);
        return;
    }
    forgetFailedUpgrade(company);
    // Stays false both when databaseupdation returns false and when it fails with an exception, so
    // the closing message appears only after a complete run.
    bool updated = false;
    {
        // The inner block ends the wait cursor before the closing message is shown. The button
        // stays disabled for as long as the upgrade runs.
        const shell::WaitCursor wait;
        cmdCorrectDatabase->setEnabled(false);
        RunUserAction([&] { updated = databaseupdation(); });
        cmdCorrectDatabase->setEnabled(true);
    }
    // A run that failed has named its failed steps.
    if (updated)
        ui::MsgBox(QStringLiteral("updated"), ui::MsgInformation);
}

void frmCommandWindow::cmdCreateView_Click()
{
    if (!administratorConfirms(CreateViewsQuestion()))
        return;
    RunUserAction([] {
        InsertUserLog(CompanyConnection(), shell::UserLogUpdate, QStringLiteral("User recreated the report views"));
        // Called without a transaction around it, as CreateReportViews asks, so a view that fails
        // does not undo the others. The names it returns, each with its reason, become the lines
        // of the warning.
        const QStringList missing = CreateReportViews(CompanyConnection(), shell::globalSettings().BatchCodeEnabled);
        if (missing.isEmpty())
            ui::MsgBox(QStringLiteral("Done"));
        else
            ui::MsgBox(QStringLiteral("Done, but these views could not be made:\n") + missing.join(u'\n'),
                       ui::MsgExclamation);
    });
}

void frmCommandWindow::AlterCollation()
{
    if (!administratorConfirms(CollationQuestion()))
        return;
    RunUserAction([] {
        InsertUserLog(CompanyConnection(), shell::UserLogUpdate, QStringLiteral("User corrected the collation"));
        // The namespace is needed: inside this class the plain name AlterCollation means the
        // member function, which takes no arguments. The columns returned are only listed for the
        // user; this handler does nothing further with them.
        const QStringList columns = companydb::AlterCollation(CompanyConnection());
        QString text = QStringLiteral("Text columns of this company already compare without regard to case, as "
                                      "this program makes them: there is no collation to change.");
        if (!columns.isEmpty())
            text += QStringLiteral("\nThese columns were added outside this program and compare minding case:\n")
                + columns.join(u'\n');
        ui::MsgBox(text, ui::MsgInformation);
    });
}

void frmCommandWindow::CmdDbCheck_Click()
{
    if (!administratorConfirms({}))
        return;
    RunUserAction([] {
        db::Connection &company = CompanyConnection();
        InsertUserLog(company, shell::UserLogUpdate, QStringLiteral("User checked the database"));
        // The check needs a server object besides the company connection, so one is made for the
        // same server with the program's database login, and the company is named by its catalog.
        db::DatabaseServer server(company.server(), shell::DatabaseLogin());
        QStringList problems;
        {
            const shell::WaitCursor wait;
            // The result is kept outside the block so that the wait cursor is gone before the
            // problems are shown.
            problems = CheckDatabase(server, company.catalog());
        }
        if (!problems.isEmpty())
            ui::MsgBox(QStringLiteral("The check found these problems:\n") + problems.join(u'\n'), ui::MsgExclamation);
        else
            ui::MsgBox(QStringLiteral("Check db completed "), ui::MsgExclamation);
    });
}

void frmCommandWindow::CMDcLEARTEMPrEPORTS_Click()
{
    if (!administratorConfirms(QStringLiteral(
            " Do you want to delete Temporary report files created from various clients. Make sure no client is "
            "accessing reports. ( Normally temporary reports will be deleted automatically. However in case "
            "abnormal shoudowns auto removal temporary data is not effective.")))
        return;
    // The audit row comes first in the same action: if it cannot be written, the exception skips
    // ClearTempReports and no table is dropped. A successful run ends without a message.
    RunUserAction([] {
        db::Connection &company = CompanyConnection();
        InsertUserLog(company, shell::UserLogDelete, QStringLiteral("User Revoved Report temp tables"));
        QStringList dropped;
        ClearTempReports(company, dropped);
    });
}

void frmCommandWindow::Command2_Click()
{
    if (!administratorConfirms(QStringLiteral("do you want to remove nulls from stock history stock stock journal")))
        return;
    // Written once for the whole run and apart from the tables: without this row no table is
    // cleaned, while a later failure in one table does not take the row away.
    if (!RunUserAction([] {
            InsertUserLog(CompanyConnection(), shell::UserLogUpdate, QStringLiteral("User removed nulls from tables"));
        }))
        return;
    // A table that fails is told and left as it was; the others are still cleaned.
    for (const QString &table : removeNullsTables())
        RunUserAction([&table] { RemoveNulls(CompanyConnection(), table); });
    ui::MsgBox(QStringLiteral("Done"), ui::MsgExclamation);
}

void frmCommandWindow::cmdVersionHistory_Click()
{
    if (!administratorConfirms(QStringLiteral("Do you want to recreate Version history")))
        return;
    const bool recreated = RunUserAction([] {
        db::Connection &company = CompanyConnection();
        // Ties the new history table and its audit row together. Here the row is written after the
        // change, not before it, but both count only once commit is reached; an exception on the
        // way leaves neither. UpdateVersionHistory runs after the commit, and only on success,
        // because it writes into the table made here.
        db::Transaction transaction(company);
        RecreateVersionHistory(company);
        InsertUserLog(company, shell::UserLogDelete, QStringLiteral("User Version option recreated"));
        transaction.commit();
    });
    // The running version is written into the new table, as at a login.
    if (recreated)
        shell::UpdateVersionHistory();
}

void frmCommandWindow::cmdUpdateOldUpdations_Click()
{
    if (!administratorConfirms(OldUpdationsQuestion()))
        return;
    // Covers the rest of the handler, since no closing message follows; only a failure is told, by
    // RunUserAction.
    const shell::WaitCursor wait;
    RunUserAction([] {
        db::Connection &company = CompanyConnection();
        InsertUserLog(company, shell::UserLogUpdate, QStringLiteral("User ran the old updations"));
        // The batch setting is handed on because this script also rebuilds the report views, whose
        // stock view has a batch-wise form.
        UpdateOldUpdations(company, shell::globalSettings().BatchCodeEnabled);
    });
}

void frmCommandWindow::cmdMigrationIssue_Click()
{
    if (!administratorConfirms(MigrationIssuesQuestion()))
        return;
    // Set from the result of RunUserAction, so Done is shown only when the audit row and all
    // corrections went through, and only after the wait cursor has ended.
    bool done = false;
    {
        const shell::WaitCursor wait;
        done = RunUserAction([] {
            db::Connection &company = CompanyConnection();
            InsertUserLog(company, shell::UserLogUpdate, QStringLiteral("User corrected the 3.6 migration issues"));
            CorrectMigrationIssues(company);
        });
    }
    if (done)
        ui::MsgBox(QStringLiteral("Done"), ui::MsgInformation);
}

void registerMaintenanceWindow()
{
    // The name is the same constant the constructor sets as the object name, so the two stay
    // equal. The factory runs only when a window is needed.
    shell::registerWindow(
        QString::fromLatin1(shell::WindowCommandWindow), [] { return new frmCommandWindow; },
        shell::WindowInstance::Shared);
}

} // namespace tavrin::companydb
