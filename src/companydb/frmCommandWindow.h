#pragma once

#include "shell/ReportWindow.h"

class QPushButton;
class QTabWidget;

namespace tavrin::companydb {

// "Command Window": the support tools for the company the user is logged in to. This window
// carries the schema tools: the upgrade run again, the report views, the collation, the
// database check, the report work tables, the NULLs, the version history and the two older
// scripts. Anyone may open it; the tools that change or destroy data run only for an
// administrator who types the password again, and each writes its audit row before it
// changes anything, so no such tool runs unrecorded. Every key also goes to the voucher
// types' hot keys.
class frmCommandWindow : public shell::ReportWindow
{
    Q_OBJECT

public:
    explicit frmCommandWindow(QWidget *parent = nullptr);

    QTabWidget *sstMain;

    // Maintenance
    QPushButton *cmdCorrectDatabase;

    // Advanced Checking Options
    QPushButton *cmdCreateView;
    QPushButton *cmdCollation;
    QPushButton *CmdDbCheck;
    QPushButton *CMDcLEARTEMPrEPORTS;
    QPushButton *Command2;
    QPushButton *cmdVersionHistory;
    QPushButton *cmdUpdateOldUpdations;
    QPushButton *cmdMigrationIssue;
    // Placeholders that never did anything; kept in their places, disabled.
    QPushButton *cmdIndexes;
    QPushButton *cmdDisableUnusedVchers;
    QPushButton *cmdRecoverReports;

    void cmdCorrectDatabase_Click();
    void cmdCreateView_Click();
    // The collation tool: text columns already compare without regard to case on our
    // engines, so it tells the user there is nothing to change.
    void AlterCollation();
    void CmdDbCheck_Click();
    void CMDcLEARTEMPrEPORTS_Click();
    void Command2_Click();
    void cmdVersionHistory_Click();
    void cmdUpdateOldUpdations_Click();
    void cmdMigrationIssue_Click();

private:
    // An administrator who answers the tool's question (none when empty) with Yes and then
    // types the own password again. Anyone else is told and nothing is asked.
    bool administratorConfirms(const QString &question);
};

// What a user who is not an administrator is told by the tools that change data.
QString AdministratorsOnlyToolText();
// The questions of the schema tools that run again what the program runs by itself: the upgrade,
// the report views, the collation.
QString UpdateDatabaseQuestion();
QString CreateViewsQuestion();
QString CollationQuestion();
// The questions of the two older scripts, which rewrite stored data in bulk: what each changes.
QString OldUpdationsQuestion();
QString MigrationIssuesQuestion();

// Puts the window under its name for the menu and the dispatcher: one at a time, a second
// request bringing back the one already open.
void registerMaintenanceWindow();

} // namespace tavrin::companydb
