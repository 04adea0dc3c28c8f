/*
 * Shows the size and record counts of the logged-in company database and runs its compaction and
 * repair. Each button leads to one method, which asks its questions first and then does the server
 * work inside RunUserAction, whose false result ends the method. Compaction has two levels:
 * shrinking the database where it is, then, after two more questions, transferring the company
 * into a new copy and ending the program. Repair is for administrators who type their password
 * again, and its outcome goes to the user log. The grid stays empty until refresh is called, as
 * the constructor reads nothing.
 */
#include "ManageDbFileTab.h"

#include "CompanyFiles.h"
#include "SystemDatabase.h"

#include "shell/AppContext.h"
#include "shell/AuditLog.h"
#include "shell/InstallSettings.h"
#include "shell/Registry.h"
#include "shell/UserAction.h"
#include "shell/frmInitialize.h"
#include "shell/frmPassword.h"
#include "shell/helpers/FormControls.h"
#include "shell/helpers/ScreenHelpers.h"
#include "shell/helpers/WaitCursor.h"

#include "platform/db/Connection.h"
#include "platform/db/DatabaseServer.h"
#include "platform/sys/Paths.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Messages.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrin::companydb {

namespace {

// Made anew for each action, from the server name and login held at that moment.
db::DatabaseServer loggedInServer()
{
    return db::DatabaseServer(db::ServerAddress::parse(shell::globalSettings().ServerName), shell::DatabaseLogin());
}

bool isAdministrator()
{
    const shell::GlobalSettings &settings = shell::globalSettings();
    // Either the flag or the user name is enough. The name must be exactly ADMIN in capitals;
    // Admin does not match.
    return settings.IsAdmin || settings.UserName == QLatin1String("ADMIN");
}

QString sizeText(qint64 bytes)
{
    // Megabytes of 1024 x 1024 bytes with two decimals: 5767168 bytes give 5.50 MB. The conversion
    // to double comes before the division, which would otherwise drop the fraction.
    return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 2) + QStringLiteral(" MB");
}

bool yes(const QString &question)
{
    // Anything but Yes, including a closed box, counts as a refusal.
    return ui::MsgBox(question, ui::MsgYesNo | ui::MsgQuestion) == ui::MsgResult::Yes;
}

} // namespace

ManageDbFileTab::ManageDbFileTab(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ManageDbFile"));
    msgDB = shell::Named(new ui::FlexGrid(this), "msgDB");
    cmdShrink = shell::NamedButton(this, "cmdShrink", QStringLiteral("Shrink SQL Data File"));
    cmdChangeToUnlimited = shell::NamedButton(this, "cmdChangeToUnlimited", QStringLiteral("AllocateMaxSpace"));
    Command2 = shell::NamedButton(this, "Command2", QStringLiteral("Repaid (DBCC)"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdShrink);
    buttons->addWidget(cmdChangeToUnlimited);
    buttons->addWidget(Command2);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(msgDB, 1);
    layout->addLayout(buttons);

    connect(cmdShrink, &QPushButton::clicked, this, &ManageDbFileTab::shrink);
    connect(cmdChangeToUnlimited, &QPushButton::clicked, this, &ManageDbFileTab::allocateMaxSpace);
    connect(Command2, &QPushButton::clicked, this, &ManageDbFileTab::repair);
}

void ManageDbFileTab::refresh()
{
    // One heading row and one empty row, which is where the first pair goes.
    msgDB->setRows(2);
    msgDB->setFixedRows(1);
    msgDB->clear();
    msgDB->setFormatString(QStringLiteral("Property  |<Value "));
    msgDB->setColWidth(0, shell::TwipsToPixels(1000));
    msgDB->setColWidth(1, shell::TwipsToPixels(4000));
    // Each pair goes into the last row, which is then followed by a new empty one.
    const auto put = [this](const QString &property, const QString &value) {
        // With 2 rows the first pair lands in row 1 and the grid grows to 3, so the second lands
        // in row 2. One empty row therefore remains at the end.
        const int row = msgDB->rows() - 1;
        msgDB->setTextMatrix(row, 0, property);
        msgDB->setTextMatrix(row, 1, value);
        msgDB->setRows(msgDB->rows() + 1);
    };
    shell::RunUserAction([&] {
        db::DatabaseServer server = loggedInServer();
        // Everything is read before the first pair is put in, so a failed read leaves the headings
        // alone and not half a list.
        const DbStatistics statistics = ReadDbStatistics(server, shell::CompanyConnection());
        for (const Statistic &file : statistics.files)
            put(file.property, file.value);
        // A second heading inside the grid, dividing the file properties above from the record
        // counts below.
        put(QStringLiteral("Properties"), QStringLiteral("Number of records"));
        for (const Statistic &count : statistics.counts)
            put(count.property, count.value);
    });
}

// Measures, shrinks on request, measures again, then offers the transfer to a compact copy.
// Refusing the first question skips only the shrinking: the sizes are still shown and the second
// level is still offered.
void ManageDbFileTab::shrink()
{
    db::DatabaseServer server = loggedInServer();
    db::Connection &company = shell::CompanyConnection();
    const QString catalog = company.catalog();
    qint64 before = 0;
    if (!shell::RunUserAction([&] { before = server.spaceUsed(catalog); }))
        return;

    if (yes(QStringLiteral("This database uses ") + sizeText(before)
            + QStringLiteral(". do you want to compress it"))) {
        // The audit log is the one record of who did what: only an administrator who types the
        // password again empties it.
        if (isAdministrator() && yes(QStringLiteral("Do you want to delete userlogs"))
            && shell::frmPassword::Confirm(this)) {
            // The logs are deleted before the shrink, so the room they took can be given back by
            // it. If deleting them fails, nothing is shrunk.
            if (!shell::RunUserAction([&] { DeleteUserLogs(company); }))
                return;
        }
        const shell::WaitCursor wait;
        if (!shell::RunUserAction([&] { server.shrink(catalog); }))
            return;
    }
    qint64 after = 0;
    if (!shell::RunUserAction([&] { after = server.spaceUsed(catalog); }))
        return;
    ui::MsgBox(QStringLiteral("Done. Old file size ") + sizeText(before) + u'\n' + QStringLiteral("New file size ")
                   + sizeText(after),
               ui::MsgInformation);

    if (!yes(QStringLiteral("Do you want to shrink data to maximum possible")))
        return;
    // A second question, because the next level needs the other client systems closed and changes
    // made meanwhile are not carried over.
    if (!yes(QStringLiteral("This operation requires to close all client systems. Updation made during maintenance "
                            "mode will be excluded. Make sure all systems are closed, take recent backups of database "
                            "and click Yes to proceed wityh compressiing. No to cancel")))
        return;

    // Filled only by a successful transfer. An empty name afterwards tells a refusal apart from a
    // finished copy.
    QString copyName;
    qint64 copySize = 0;
    const bool copied = shell::RunUserAction([&] {
        const shell::WaitCursor wait;
        auto system = server.open(QString::fromLatin1(SystemCatalog));
        shell::frmInitialize progress;
        // The copy cannot be stopped half way: the close button only hides the window.
        progress.blnNoClose = true;
        progress.show();
        const shell::Outcome<Transferred> transferred = TransferCompany(
            server, company, *system, sys::programFolder(),
            [&progress](const QString &message, int value) { progress.ShowProgress(message, value); });
        // Closed before any message, so the progress window does not stay up behind a refusal or a
        // file error.
        progress.close();
        if (!transferred) {
            // A refusal is no exception, so RunUserAction can still report success after this
            // return; the caller must look at copyName too.
            transferred.refusal().show();
            return;
        }
        copyName = transferred->name;
        // Trouble with the files is reported but does not undo the transfer: the new name is
        // already kept and the sizes are still compared.
        if (!transferred->files.error.isEmpty())
            ui::MsgBox(transferred->files.error, ui::MsgExclamation);
        copySize = server.spaceUsed(copyName);
    });
    if (!copied || copyName.isEmpty())
        return;
    ui::MsgBox(QStringLiteral("Initial file size ") + sizeText(before) + u'\n'
                   + QStringLiteral("File size after first level compression ") + sizeText(after) + u'\n'
                   + QStringLiteral("File size after Second level compression ") + sizeText(copySize),
               ui::MsgInformation);
    // Reached only when the copy was made and measured; each earlier way out leaves the program
    // running.
    shell::EndProgram();
}

void ManageDbFileTab::allocateMaxSpace()
{
    // Both engines grow a database as it needs, with no size limit of its own: there is no
    // file size or growth step to set.
    refresh();
    // The button changes nothing in the database; it renews the grid and explains why.
    ui::MsgBox(QStringLiteral("The database grows as it needs, with no size limit on this server: there is no space "
                              "to allocate."),
               ui::MsgInformation);
}

void ManageDbFileTab::repair()
{
    if (!isAdministrator()) {
        ui::MsgBox(QStringLiteral("Only an administrator can repair the database."), ui::MsgExclamation);
        return;
    }
    if (!shell::frmPassword::Confirm(this))
        return;
    // Taken before the repair because the log entry needs the name as well.
    const QString catalog = shell::CompanyConnection().catalog();
    QStringList problems;
    // Set when the repair is refused without an exception. Together with ran it keeps a repair
    // that did not take place out of the log and away from the Done message.
    bool refused = false;
    const bool ran = shell::RunUserAction([&] {
        const shell::WaitCursor wait;
        db::DatabaseServer server = loggedInServer();
        const shell::Outcome<QStringList> repaired = RepairDatabase(server, catalog);
        if (!repaired) {
            refused = true;
            repaired.refusal().show();
            return;
        }
        problems = repaired.value();
    });
    if (!ran || refused)
        return;
    // Written whether or not problems were found: an empty list is logged as Sound, three entries
    // as 3 problems found.
    shell::WriteUserLog(shell::UserLogUpdate, QStringLiteral("RepairDatabase"), catalog,
                        problems.isEmpty() ? QStringLiteral("Sound")
                                           : QStringLiteral("%1 problems found").arg(problems.size()));
    // With problems found, their list takes the place of Done, one to a line.
    if (!problems.isEmpty()) {
        ui::MsgBox(QStringLiteral("The check of the database found these problems:\n") + problems.join(u'\n'),
                   ui::MsgExclamation);
        return;
    }
    ui::MsgBox(QStringLiteral("Done"), ui::MsgInformation);
}

} // namespace tavrin::companydb
