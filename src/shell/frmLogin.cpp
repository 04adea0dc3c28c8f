/*
 * Runs the login dialog from loading to a working session. LoadWindow settles the install kind and
 * server, connects, fills the company list and only then enables OK. cmdOK_Click clears the former
 * session and has LogCheck test the user; completeLogin then runs the start-up steps in a fixed
 * order and closes the window. The chosen company travels through app().CompanyCatalog, which the
 * hidden cboCompany writes as its index follows the visible list. m_mayClose separates a wanted
 * close from one that must ask first. Password recovery is a separate path, held together by
 * m_recoveryUserId and m_expectedAnswer.
 */
#include "frmLogin.h"

#include "AppContext.h"
#include "ApplicationSettings.h"
#include "AuditLog.h"
#include "Connections.h"
#include "ErrorText.h"
#include "FirstRun.h"
#include "InstallSettings.h"
#include "LoginAccounts.h"
#include "LoginCompletion.h"
#include "Passwords.h"
#include "frmUserPasswordChange.h"
#include "Registry.h"
#include "SettingsStores.h"
#include "Session.h"
#include "UserAction.h"
#include "Version.h"
#include "frmInitialize.h"
#include "frmMDIMain.h"
#include "frmServerName.h"
#include "helpers/DataHelpers.h"
#include "helpers/FieldValues.h"
#include "helpers/FormControls.h"
#include "helpers/FormStyle.h"
#include "helpers/WaitCursor.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "platform/sys/Clock.h"
#include "platform/sys/PasswordHash.h"
#include "platform/sys/Paths.h"
#include "platform/sys/TextFiles.h"
#include "platform/sys/UserSettings.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace tavrin::shell {

namespace {

// The section name shared by the settings read and written here, both under ProgramName() (user
// name, last company) and under a company's code (its stored profile). Changing it would orphan
// the values already saved.
const QString Settings = QStringLiteral("Settings");
// A statement of the working session that runs longer than this is stopped with an error.
constexpr int CommandTimeoutSeconds = 100;

// The second argument picks the direction of ReadWriteTextFile: true reads here, false writes in
// writeResource.
QString resourceText(const QString &fileName)
{
    return sys::ReadWriteTextFile(sys::resourcePath(fileName), true);
}

void writeResource(const QString &fileName, const QString &text)
{
    sys::ReadWriteTextFile(sys::resourcePath(fileName), false, text, false);
}

using StatusPanel = frmMDIMain::StatusPanel;

// Without a main window the text is simply dropped, so callers need no check of their own.
void setPanel(StatusPanel panel, const QString &text)
{
    if (frmMDIMain *main = MainWindow())
        main->SetPanelText(panel, text);
}

// One step of the login's completion: a failure is shown and the next step runs, so a
// broken profile or setting never keeps the user out.
void completionStep(const std::function<void()> &step)
{
    // The result is dropped on purpose: a caller that must know whether its step failed, as
    // lblforgotPwd_Click does, calls RunUserAction itself.
    RunUserAction(step);
}

// Joins the two texts filled by ServerDateTime: "05/Mar/2024" and "02:15:30 PM" give 5 March 2024,
// 14:15:30. The C locale keeps month names and AM/PM English whatever the computer's language.
// Date and time fall back separately to sys::today() and sys::timeOfDay(), so one unreadable text
// does not spoil the other.
QDateTime serverClock(const QString &dateText, const QString &timeText)
{
    const QLocale english = QLocale::c();
    const QDate date = english.toDate(dateText, QStringLiteral("dd/MMM/yyyy"));
    const QTime time = english.toTime(timeText, QStringLiteral("hh:mm:ss AP"));
    return QDateTime(date.isValid() ? date : sys::today(), time.isValid() ? time : sys::timeOfDay());
}

// Drops the date part of the stored value; working hours are compared by time of day alone.
QTime storedTime(const QVariant &value)
{
    return db::toDateTime(value).time();
}

} // namespace

// ---- Rules of the user check -----------------------------------------------------------------

bool WorkingDayAllowed(const QString &workingDays, const QDate &date)
{
    // An empty list or "0" sets no limit. Otherwise the full English day name is searched for in
    // the list, ignoring case: "Monday,Tuesday" admits a Tuesday and refuses a Wednesday. A
    // shortened entry such as "Mon" matches nothing, because the search is for "MONDAY".
    const QString days = workingDays.trimmed();
    if (days.isEmpty() || days == QLatin1String("0"))
        return true;
    // The C locale gives English names on every computer, so the same stored list works under any
    // system language.
    const QString dayName = QLocale::c().dayName(date.dayOfWeek(), QLocale::LongFormat).toUpper();
    return days.toUpper().contains(dayName);
}

// The start is included and the end is not: with 09:00 to 17:00, 09:00 passes, 16:59 passes and
// 17:00 is refused. Equal times mean no limit.
bool WithinWorkingHours(const QTime &from, const QTime &to, const QTime &now)
{
    // Seconds are cut off, so the whole minute counts as one: 16:59:59 becomes 1019 and still lies
    // before 17:00, which is 1020.
    const auto minute = [](const QTime &time) { return time.hour() * 60 + time.minute(); };
    const int f = minute(from);
    const int t = minute(to);
    const int n = minute(now);
    if (f == t)
        return true;
    // For 09:00 to 17:00, f is 540 and t is 1020, and both bounds must hold. For 22:00 to 06:00, f
    // is 1320 and t is 360, so either bound is enough: 23:00 (1380) passes the first, 05:00 (300)
    // the second, and noon (720) neither.
    if (f < t)
        return n >= f && n < t;
    // Hours such as 22:00 to 06:00 run across midnight.
    return n >= f || n < t;
}

// ---- The window --------------------------------------------------------------------------------

frmLogin::frmLogin(QWidget *parent)
    : QDialog(parent)
    , cboCompanyDisp(Named(new QComboBox(this), "cboCompanyDisp"))
    , cboCompany(Named(new QComboBox(this), "cboCompany"))
    , lblCompanyCode(Named(new QLabel(this), "lblCompanyCode"))
    , txtUserName(Named(new QComboBox(this), "txtUserName"))
    , txtPassword(PasswordBox(this, "txtPassword"))
    , dtpAppDate(Named(new ui::DateBox(sys::today(), this), "dtpAppDate"))
    , chkpwd(Named(new QCheckBox(QStringLiteral("Save Password"), this), "chkpwd"))
    , lblSqlDetails(Named(new QLabel(QStringLiteral("SQL SERVER DETAILS"), this), "lblSqlDetails"))
    , CmdOK(NamedButton(this, "CmdOK", QStringLiteral("OK")))
    , cmdCancel(NamedButton(this, "cmdCancel", QStringLiteral("Cancel")))
    , Image1(NamedButton(this, "Image1", QStringLiteral(":")))
    , lblforgotPwd(Named(new QLabel(QStringLiteral("<a href=\"#\">Forgot password</a>"), this), "lblforgotPwd"))
    , fraForgotPwd(Named(new QGroupBox(QStringLiteral("Password Recovery"), this), "fraForgotPwd"))
    , cboUserNames(Named(new QComboBox(fraForgotPwd), "cboUserNames"))
    , txtHintQuestion(Named(new QLabel(fraForgotPwd), "txtHintQuestion"))
    , txtanswer(Named(new QLineEdit(fraForgotPwd), "txtanswer"))
    , txtNewPassword(PasswordBox(fraForgotPwd, "txtNewPassword"))
    , txtConfirmNewPassword(PasswordBox(fraForgotPwd, "txtConfirmNewPassword"))
    , cmdShowPwd(NamedButton(fraForgotPwd, "cmdShowPwd", QStringLiteral("Set Password")))
    , cmdClosePwd(NamedButton(fraForgotPwd, "cmdClosePwd", QStringLiteral("X")))
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Login Stoval"));
    buildControls();
    StyleForm(this);
}

frmLogin::~frmLogin() = default;

// Sets up the controls made in the constructor, lays them out and ties them together. The
// connections come last, so no handler runs while the window is being built.
void frmLogin::buildControls()
{
    // The same length as every box that sets a password, so each one set can be typed here.
    for (QLineEdit *box : {txtPassword, txtNewPassword, txtConfirmNewPassword})
        LimitPasswordBox(box);
    // Holds the company codes row for row beside the names in cboCompanyDisp. It stays hidden but
    // does real work: its index change is what sets app().CompanyCatalog.
    cboCompany->setVisible(false);
    txtUserName->setEditable(true);
    // A typed user name is used as it stands; pressing Enter must not add it to the list.
    txtUserName->setInsertPolicy(QComboBox::NoInsert);
    dtpAppDate->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
    dtpAppDate->setCalendarPopup(true);
    CmdOK->setDefault(true);
    // Stays disabled until LoadWindow has connected and filled the companies. A LoadWindow that
    // ends early leaves it so, while Image1 remains usable for choosing another server.
    CmdOK->setEnabled(false);
    Image1->setToolTip(QStringLiteral("Change the database server"));
    lblforgotPwd->setTextInteractionFlags(Qt::LinksAccessibleByMouse);

    auto *form = new QFormLayout;
    AddFormRow(form, QStringLiteral("Com&pany:"), cboCompanyDisp);
    auto *codeRow = new QHBoxLayout;
    codeRow->addWidget(new QLabel(QStringLiteral("Code :")));
    codeRow->addWidget(lblCompanyCode, 1);
    form->addRow(QString(), codeRow);
    AddFormRow(form, QStringLiteral("&User:"), txtUserName);
    AddFormRow(form, QStringLiteral("&Password:"), txtPassword);
    AddFormRow(form, QStringLiteral("&Date:"), dtpAppDate);
    form->addRow(QString(), chkpwd);

    auto *recovery = new QFormLayout(fraForgotPwd);
    recovery->addRow(QStringLiteral("&User Name:"), cboUserNames);
    recovery->addRow(QString(), txtHintQuestion);
    recovery->addRow(QStringLiteral("Hint Answer:"), txtanswer);
    recovery->addRow(QStringLiteral("New Password:"), txtNewPassword);
    recovery->addRow(QStringLiteral("Confirm Password:"), txtConfirmNewPassword);
    auto *recoveryButtons = new QHBoxLayout;
    recoveryButtons->addStretch();
    recoveryButtons->addWidget(cmdShowPwd);
    recoveryButtons->addWidget(cmdClosePwd);
    recovery->addRow(recoveryButtons);
    fraForgotPwd->setVisible(false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(lblforgotPwd);
    buttons->addStretch();
    buttons->addWidget(Image1);
    buttons->addWidget(CmdOK);
    buttons->addWidget(cmdCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Enter a username and password valid for this application.")));
    layout->addLayout(form);
    layout->addWidget(lblSqlDetails);
    layout->addLayout(buttons);
    layout->addWidget(fraForgotPwd);

    // The visible list drives the hidden one, whose own signal then stores the code. Both lists
    // must therefore keep the same rows in the same order.
    connect(cboCompanyDisp, &QComboBox::currentIndexChanged, this,
            [this](int index) { cboCompany->setCurrentIndex(index); });
    // Index -1, as left by fillCompanies, empties both the catalog and the label, so no code of an
    // earlier selection lingers.
    connect(cboCompany, &QComboBox::currentIndexChanged, this, [this](int index) {
        const QString code = index >= 0 ? cboCompany->itemText(index) : QString();
        app().CompanyCatalog = code;
        lblCompanyCode->setText(code);
    });
    connect(CmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &frmLogin::cmdCancel_Click);
    connect(Image1, &QPushButton::clicked, this, &frmLogin::Image1_Click);
    connect(lblforgotPwd, &QLabel::linkActivated, this, [this] { lblforgotPwd_Click(); });
    // A change of index loads that user's question and answer, including the change made by code
    // when lblforgotPwd_Click picks the first user.
    connect(cboUserNames, &QComboBox::currentIndexChanged, this, [this] { cboUserNames_Choose(); });
    connect(cmdShowPwd, &QPushButton::clicked, this, [this] { cmdShowPwd_Click(); });
    // Enter in the password box logs in, as a clerk expects; the other boxes move on.
    connect(txtPassword, &QLineEdit::returnPressed, this, [this] {
        if (CmdOK->isEnabled())
            cmdOK_Click();
    });
    connect(cmdClosePwd, &QPushButton::clicked, fraForgotPwd, &QWidget::hide);
    // Lets eventFilter see the Insert key, which reloads the list with every company.
    cboCompanyDisp->installEventFilter(this);
}

// Whole seconds since OK was pressed, rounded down: 2900 ms reads "2 Seconds". Before the timer
// has been started the answer is 0.
QString frmLogin::seconds() const
{
    return QString::number(m_started.isValid() ? m_started.elapsed() / 1000 : 0) + QStringLiteral(" Seconds");
}

void frmLogin::setStatus(const QString &text)
{
    setPanel(StatusPanel::Message, text);
}

// ---- Loading -------------------------------------------------------------------------------

bool frmLogin::LoadWindow()
{
    // Returns false when the login window must not go on: the program is ending or readInstallKind
    // refused the configuration. True does not mean that a connection exists; after a database
    // error or a declined question the window is still usable, but with OK disabled.
    WaitCursor hourglass;
    GlobalSettings &settings = globalSettings();

    // Only the user name is remembered; a password saved by an older version is removed.
    const QString savedUser = sys::GetSetting(ProgramName(), Settings, QStringLiteral("USR"));
    sys::DeleteSetting(ProgramName(), Settings, QStringLiteral("PWD"));
    // The tick is not stored by itself: a remembered name means it was set. completeLogin keeps
    // this true by saving an empty name when the box is not ticked.
    if (!savedUser.isEmpty()) {
        txtUserName->setCurrentText(savedUser);
        chkpwd->setChecked(true);
    }
    dtpAppDate->setDate(sys::today());
    settings.ComputerName = sys::computerName();

    // Decides which companies fillCompanies lists. An empty file is filled with DEFAULT and read
    // back; if it still reads empty, the value is at least set in memory, so ClientID is not blank
    // from here on.
    settings.ClientID = resourceText(QStringLiteral("CLIENTID.ini")).trimmed().toUpper();
    if (settings.ClientID.isEmpty()) {
        writeResource(QStringLiteral("CLIENTID.ini"), QStringLiteral("DEFAULT"));
        settings.ClientID = resourceText(QStringLiteral("CLIENTID.ini")).trimmed().toUpper();
        if (settings.ClientID.isEmpty())
            settings.ClientID = QStringLiteral("DEFAULT");
    }

    // Has to come before the first run and the connection: it settles both ServerName and
    // IsServerInstall, which the steps below depend on.
    if (!readInstallKind())
        return false;

    // Remembers that the set-up has already run in this call, so a system database still missing
    // afterwards is reported instead of starting a second set-up.
    bool firstRunDone = false;
    if (settings.IsServerInstall && !QFile::exists(sys::resourcePath(QString::fromLatin1(FirstRunMarker)))) {
        firstRunDone = true;
        // Without a finished set-up no connection is tried. The window still shows, with OK
        // disabled, unless the program is ending.
        if (!FirstRun())
            return !ProgramEnding();
    }

    // Two levels: the inner handler deals with a failure to open the system database that the user
    // can settle, and the outer one reports the rest. Whatever is thrown inside the inner handler,
    // by its rethrow, FirstRun or the second opening, also lands in the outer one.
    try {
        try {
            OpenSystemConnection();
        } catch (const db::DbError &error) {
            // An unreachable server ends the loading here whatever the user answers.
            if (error.kind() == db::ErrorKind::ConnectionFailed) {
                askToChangeServer();
                return !ProgramEnding();
            }
            // A server that was set up before and now lacks its system database may be a data
            // folder that is not mounted or a wrong name: only the user can say whether a new,
            // empty installation belongs there.
            if (firstRunDone || !settings.IsServerInstall || error.kind() != db::ErrorKind::MissingDatabase)
                throw;
            if (!confirmNewInstallation())
                return true;
            if (!FirstRun())
                return !ProgramEnding();
            // This second opening is outside the inner try, so a failure now is reported and does
            // not ask about a new installation again.
            OpenSystemConnection();
        }
        RecoverServerAtStart();
        fillCompanies(false);
        showServerDetails();
        if (cboCompanyDisp->count() > 0)
            cboCompanyDisp->setCurrentIndex(0);
        // DefCompany holds the company id that completeLogin saved at the last login. The first
        // row is selected beforehand as a starting choice.
        SelectByItemData(
            cboCompanyDisp,
            sys::GetSetting(ProgramName(), Settings, QStringLiteral("DefCompany"), QStringLiteral("0")).toLongLong());
        QString dateText;
        QString timeText;
        // Replaces the local date set at the start with the server's. The two texts are filled as
        // well but not needed here. On a client install the box is disabled, so this is how it
        // gets its date.
        dtpAppDate->setDate(ServerDateTime(dateText, timeText));
    } catch (const db::DbError &error) {
        // The window still shows with what was filled, so the user can change the server.
        ui::MsgBox(ErrorText(error), ui::MsgExclamation);
        return true;
    }
    // Reached only when the connection, the company list and the server's date all succeeded.
    CmdOK->setEnabled(true);
    txtUserName->setFocus();
    return true;
}

bool frmLogin::confirmNewInstallation()
{
    const db::ServerAddress address = db::ServerAddress::parse(globalSettings().ServerName);
    // The section call keeps what stands before the first question mark: "db1?x=1" is shown as
    // "db1". A name without one is shown whole.
    QString place = QStringLiteral("The system database OrvStartup was not found on the database server ")
        + address.name.section(u'?', 0, 0);
    if (!address.dataFolder.isEmpty())
        place += QStringLiteral(" (data folder ") + QDir::toNativeSeparators(address.dataFolder) + u')';
    const QString question =
        place
        + QStringLiteral(
            ".\nThis installation was set up before: the folder may not be mounted or the server name may be "
            "wrong.\n\nDo you want to set up a new, empty installation there?");
    // The second button, No, is the default, so pressing Enter without reading does not create an
    // empty installation.
    return ui::MsgBox(question, ui::MsgExclamation | ui::MsgYesNo | ui::MsgDefaultButton2) == ui::MsgResult::Yes;
}

// Gives nothing back: LoadWindow returns straight after it and does not retry the connection,
// whether or not another server was chosen.
void frmLogin::askToChangeServer()
{
    if (ui::MsgBox(QStringLiteral("Database service is not yet started.Do you want to change Database servername"),
                   ui::MsgExclamation | ui::MsgYesNo)
        != ui::MsgResult::Yes)
        return;
    frmServerName chooser(this);
    chooser.LoadWindow();
    chooser.exec();
}

// Settles the server name and the kind of install, and returns false when the two contradict each
// other or the name cannot be read. SERVER and AUTO in Network.ini count as server kinds; other
// content, an empty text included, is a client.
bool frmLogin::readInstallKind()
{
    GlobalSettings &settings = globalSettings();
    const QString kind = resourceText(QStringLiteral("Network.ini")).trimmed().toUpper();
    const bool serverKind = kind == QLatin1String("SERVER") || kind == QLatin1String("AUTO");

    // A file that is there but cannot be read is not "no server": asking for a new one would
    // point this workstation at another, empty server.
    const QString serverFile = sys::resourcePath(QStringLiteral("ServerName.ini"));
    // Opening the file is the test; the temporary QFile closes it again at once. A file that does
    // not exist passes on to the chooser below.
    if (QFileInfo::exists(serverFile) && !QFile(serverFile).open(QIODevice::ReadOnly)) {
        ui::MsgBox(QStringLiteral("The file ") + QDir::toNativeSeparators(serverFile)
                       + QStringLiteral(" cannot be read. Please give this user the right to read it."),
                   ui::MsgCritical);
        return false;
    }
    settings.ServerName = sys::ReadServerName();
    if (settings.ServerName.trimmed().isEmpty()) {
        frmServerName chooser(this);
        chooser.LoadWindow();
        chooser.exec();
        // The chooser may have ended the program. Otherwise the name is read again from where it
        // is stored, so what was saved is what gets used.
        if (ProgramEnding())
            return false;
        settings.ServerName = sys::ReadServerName();
    }
    settings.IsServerInstall = serverKind;

    // Returns false whatever the answer is, so a caller can return its result directly. Yes merely
    // opens the two configuration files for editing; they are read again at the next LoadWindow.
    const auto wrongServer = [this](const QString &question) {
        const ui::MsgResult answer = ui::MsgBox(question, ui::MsgExclamation | ui::MsgYesNo);
        if (answer == ui::MsgResult::Yes) {
            ui::dialogs().openDocument(sys::resourcePath(QStringLiteral("Network.ini")));
            ui::dialogs().openDocument(sys::resourcePath(QStringLiteral("ServerName.ini")));
        }
        return false;
    };

    if (serverKind) {
        const bool local = InstallTypeMatchesServer(true);
        if (kind == QLatin1String("SERVER") && !local)
            return wrongServer(QStringLiteral(
                "Incorrect database Server settings. server type application should connect to a database installed in "
                "local system. Presently you are trying to access a database installed on network . Please change "
                "configuration files to change server name or authentication type (Client/Server). Do you want to open "
                "the configuration files for editing."));
        // SERVER insists on a local server, while AUTO adapts: with a server elsewhere it goes on
        // as a client, and LoadWindow then skips the first-run set-up.
        if (kind == QLatin1String("AUTO") && !local)
            settings.IsServerInstall = false;
        setPanel(StatusPanel::InstallKind,
                 settings.IsServerInstall ? QStringLiteral("SERVER") : QStringLiteral("CLIENT"));
        dtpAppDate->setEnabled(true);
        return true;
    }

    setPanel(StatusPanel::InstallKind, QStringLiteral("CLIENT"));
    if (!InstallTypeMatchesServer(false))
        return wrongServer(QStringLiteral(
            "Incorrect database Server settings. client type application should connect to a database installed in "
            "remote system. Presently you are trying to access a database installed in own system . Please change "
            "configuration files to change server name or authentication type (Client/Server). Do you want to open "
            "the configuration files for editing."));
    // Clients work on the date the server gives.
    dtpAppDate->setEnabled(false);
    return true;
}

// Fills both company lists and leaves them without a selection; the caller picks a row afterwards.
// A DbError passes through to the caller.
void frmLogin::fillCompanies(bool everyCompany)
{
    const QList<CompanyEntry> companies = ListCompanies(SystemConnection(), globalSettings().ClientID,
                                                        everyCompany ? CompanyListing::EveryCompanyNewestFirst
                                                                     : CompanyListing::ForThisClient);
    // Blocks the visible list alone. cboCompany still signals, so the catalog briefly takes the
    // first code, because a combo box selects the first row added to it, and is emptied again by
    // the -1 at the end.
    const QSignalBlocker blockNames(cboCompanyDisp);
    cboCompanyDisp->clear();
    cboCompany->clear();
    for (const CompanyEntry &company : companies) {
        // Both rows are added in the same step, so one index means the same company in either
        // list. The id goes along as item data, for selecting by id.
        cboCompany->addItem(company.code, company.id);
        cboCompanyDisp->addItem(company.name, company.id);
    }
    // Needed for the caller's setCurrentIndex(0): after the first insertion the index would
    // already be 0, so selecting it would be no change, send no signal and leave the hidden list
    // behind.
    cboCompanyDisp->setCurrentIndex(-1);
    cboCompany->setCurrentIndex(-1);
}

void frmLogin::showServerDetails()
{
    lblSqlDetails->setText(ServerDetailsText(SystemConnection(), globalSettings().ServerName));
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(7);
    lblSqlDetails->setFont(font);
}

void frmLogin::SelectCompanyId(qint64 companyId)
{
    SelectByItemData(cboCompanyDisp, companyId);
}

void frmLogin::ReloadAllCompanies()
{
    // Reached with the Insert key in the company box. It lists the companies of all clients,
    // newest first, and selects the first of them.
    try {
        fillCompanies(true);
        if (cboCompanyDisp->count() > 0)
            cboCompanyDisp->setCurrentIndex(0);
    } catch (const db::DbError &error) {
        ui::MsgBox(ErrorText(error), ui::MsgExclamation);
    }
}

// ---- The user check ------------------------------------------------------------------------------

bool frmLogin::LogCheck()
{
    // Tests the user in a fixed order: company connection, name, blocked status, password, cost
    // centres, working days, hours. The first refusal shows its message and returns false. The
    // user's values go into the settings at the very end, and the window hides itself on success.
    // Administrators skip the checks of status, cost centres, days and hours, but not the
    // password.
    GlobalSettings &settings = globalSettings();
    const QString userName = txtUserName->currentText().trimmed();
    if (userName.isEmpty()) {
        ui::MsgBox(QStringLiteral("Please Enter a valid user name to log you on"), ui::MsgInformation);
        if (txtUserName->isEnabled() && txtUserName->isVisible())
            txtUserName->setFocus();
        return false;
    }

    try {
        OpenCompanyConnection();
        setStatus(QStringLiteral("Connection to database established"));
        settings.IsAdmin = false;
        if (frmMDIMain *main = MainWindow())
            main->setWindowTitle(QStringLiteral("Tavrin ®  ERP ") + RunningVersion().text());

        db::Connection &company = CompanyConnection();
        const std::optional<LoginUser> user = FindLoginUser(company, userName);
        if (!user) {
            // The refusal stands even if the seeding has just added this name, since the lookup is
            // not repeated; the user has to press OK again.
            SeedDefaultUsers(company);
            ui::MsgBox(QStringLiteral("This user is invalid in this company."), ui::MsgExclamation);
            return false;
        }
        // Nothing of the session is set before the password matches: a refused login must not
        // leave an administrator's flag behind.
        const bool isAdmin = user->isAdmin();
        if (!isAdmin && user->status == 0) {
            ui::MsgBox(QStringLiteral("Administrator blockd the user from logging on the application"),
                       ui::MsgExclamation);
            return false;
        }

        const bool matches = sys::verifyPassword(user->storedPassword, PasswordCompareText(txtPassword->text()));
        // The typed password is not kept once checked.
        txtPassword->clear();
        if (!matches) {
            ui::MsgBox(QStringLiteral("Application can't log you on. The Password or Username is incorrect"),
                       ui::MsgCritical);
            txtUserName->setFocus();
            txtUserName->lineEdit()->selectAll();
            return false;
        }

        // Stays empty for an administrator and is stored that way below.
        QString costCentreFilter;
        if (!isAdmin) {
            // No value means the stored list could not be turned into a filter, which is different
            // from an empty filter. Such a user is refused, because going on would mean working
            // without the intended limit.
            const std::optional<QString> filter = CostCentreFilterFor(user->costCentres);
            if (!filter) {
                ui::MsgBox(
                    QStringLiteral("The cost centres of this user cannot be read. Please ask the administrator to "
                                   "correct them in the users window."),
                    ui::MsgExclamation);
                return false;
            }
            costCentreFilter = *filter;
            // Both the chosen working date and the server's today must be allowed. With "MONDAY"
            // stored, picking last Monday's date on a Tuesday is still refused.
            if (!WorkingDayAllowed(user->workingDays, dtpAppDate->date())
                || !WorkingDayAllowed(user->workingDays, ServerToday(company))) {
                ui::MsgBox(QStringLiteral("You are not permitted to work today"), ui::MsgExclamation);
                return false;
            }
            // Without a starting time there is no limit on hours, whatever the end holds.
            if (!user->workFrom.isNull()) {
                const QTime fromTime = storedTime(user->workFrom);
                const QTime toTime = storedTime(user->workTo);
                if (!WithinWorkingHours(fromTime, toTime, sys::timeOfDay())) {
                    ui::MsgBox(QStringLiteral("You are permitted to work between ")
                                   + fromTime.toString(QStringLiteral("HH:mm")) + QStringLiteral(" And ")
                                   + toTime.toString(QStringLiteral("HH:mm")),
                               ui::MsgExclamation);
                    return false;
                }
            }
        }

        // From here no check can refuse the login, so the user's values go in together.
        settings.IsAdmin = isAdmin;
        // A null level leaves AccessLevel as ResetSessionSettings left it.
        if (!user->accessLevel.isNull())
            settings.AccessLevel = user->accessLevel.toString();
        settings.UserName = user->userName;
        // A user id of 0 is stored as "1"; other ids are kept, so 7 becomes "7".
        settings.UserID = QString::number(user->userId == 0 ? 1 : user->userId);
        settings.CostCentreFilter = costCentreFilter;
    } catch (const db::DbError &error) {
        if (error.kind() == db::ErrorKind::MissingDatabase || error.kind() == db::ErrorKind::CorruptFile) {
            ui::MsgBox(
                QStringLiteral("The database you are trying to connect is corrupted or not accessible (deleted from "
                               "disk). Please restore from last backup"),
                ui::MsgExclamation);
            // cmdOK_Click has disabled the window, and a disabled widget cannot take the focus, so
            // it is enabled before the company box is focused.
            setEnabled(true);
            cboCompanyDisp->setFocus();
        } else {
            ui::MsgBox(ErrorText(error) + QStringLiteral("Some unexpected errors occured during database connection "),
                       ui::MsgInformation);
        }
        return false;
    }
    hide();
    return true;
}

// ---- OK ------------------------------------------------------------------------------------------

bool frmLogin::cmdOK_Click()
{
    // Returns true once the user check has passed and completeLogin has run, and false when the
    // user stays at the login window. The former session is reset only after the company and the
    // open windows are settled, so a refusal before that point leaves it untouched.
    const int index = cboCompanyDisp->currentIndex();
    if (index < 0) {
        ui::MsgBox(QStringLiteral("Please Select the company."), ui::MsgCritical);
        cboCompanyDisp->setFocus();
        return false;
    }
    // Brings the hidden list into line before its code is read, so companyCode and
    // app().CompanyCatalog name the same company.
    cboCompany->setCurrentIndex(index);
    const QString companyCode = cboCompany->itemText(index);
    writeResource(QStringLiteral("ApplicationID.ini"), QStringLiteral("38"));

    frmMDIMain *main = MainWindow();
    // Windows of another company must not outlive its login; one that refuses to close keeps
    // the user where they are.
    if (main && !main->ChildWindows().isEmpty() && companyCode.compare(LastSessionCompany(), Qt::CaseInsensitive) != 0
        && !main->CloseAllWindows())
        return false;

    // Held in an optional so that completeLogin can end the hourglass partway; on a refused login
    // it ends with this method.
    std::optional<WaitCursor> hourglass(std::in_place);
    // Keeps a second OK from starting while this login runs. The refusal branch below and
    // completeLogin each enable the window again.
    setEnabled(false);
    m_started.start();
    setStatus(QStringLiteral("Preparing for login to database ") + seconds());

    // Nothing of the previous login may carry over into this one.
    ResetSessionSettings();

    if (!LogCheck()) {
        // A login that does not complete leaves no session behind.
        EndSession();
        setEnabled(true);
        return false;
    }
    completeLogin(hourglass);
    return true;
}

// Runs after the password was accepted. The order matters: the settings name the company before
// its profile is read, and the Explorer is built before it is shown. Steps wrapped in
// completionStep may fail without stopping the ones after them.
void frmLogin::completeLogin(std::optional<WaitCursor> &hourglass)
{
    GlobalSettings &settings = globalSettings();
    frmMDIMain *main = MainWindow();
    const QString companyCode = app().CompanyCatalog;
    const qint64 companyId = cboCompanyDisp->currentData().toLongLong();
    const QString typedUser = txtUserName->currentText().trimmed();

    setStatus(QStringLiteral("Password verification done ") + seconds());
    // OK goes off before the waiting events are handled and the window is enabled again, so
    // neither a second click nor Enter in the password box can start another login.
    CmdOK->setEnabled(false);
    QCoreApplication::processEvents();
    setEnabled(true);

    // Starts as true so that a failing UpdateVersionHistory lets the login go on; just an explicit
    // false from it stops here.
    bool goOn = true;
    completionStep([&] { goOn = UpdateVersionHistory(); });
    if (!goOn)
        return;
    setStatus(QStringLiteral("Version History updated"));

    settings.CompanyCode = companyCode;
    setStatus(QStringLiteral("Date time updated"));
    // Read back by LoadWindow to preselect this company at the next start.
    sys::SaveSetting(ProgramName(), Settings, QStringLiteral("DefCompany"), QString::number(companyId));
    setPanel(StatusPanel::User, typedUser);
    WriteUserLog(UserLogLogin, QStringLiteral("Login"), QStringLiteral("Successfull user login"));
    settings.SettingsAppName = companyCode;

    // This login's working date: the financial-year check must see the date the user works on.
    settings.WorkingDate = dtpAppDate->date();
    completionStep([&] { readCompanyProfile(); });

    settings.WorkingDate = dtpAppDate->date();
    setPanel(StatusPanel::Company, companyCode);

    // Only the user name is remembered.
    sys::SaveSetting(ProgramName(), Settings, QStringLiteral("USR"), chkpwd->isChecked() ? typedUser : QString());
    sys::DeleteSetting(ProgramName(), Settings, QStringLiteral("PWD"));

    setStatus(QStringLiteral("Fetching Application settings...") + seconds());
    completionStep([] { LoadApplicationSettings(); });
    setStatus(QStringLiteral("Fetching Application settings done...") + seconds());

    setStatus(QStringLiteral("Intializing Explorer...") + seconds());
    // The Explorer is reached through the name it was registered under, not by a direct call. Its
    // lists are built here, ahead of the Recent list and of the pane itself, which is shown near
    // the end.
    completionStep([] { runAction(QString::fromLatin1(ActionInitExplorer), true); });
    setStatus(QStringLiteral("Intializing Explorer done..."));
    if (settings.StartWithRecent)
        completionStep([] { runAction(QString::fromLatin1(ActionShowRecentList), true); });

    app().system.reset();

    // The hourglass ends before the progress window and the steps that may show windows to the
    // user.
    hourglass.reset();
    // Set once more, so that the date chosen in this window is the one the session goes on with,
    // whatever the steps in between did to it.
    settings.WorkingDate = dtpAppDate->date();
    setPanel(StatusPanel::Server, settings.ServerName);
    hide();
    if (main) {
        main->setEnabled(true);
        main->raise();
        main->activateWindow();
    }

    {
        // Lives on the stack for this block alone. Its mblnClosed is not read here, so pressing
        // its close button hides it but both reloads still run.
        frmInitialize progress;
        progress.show();
        progress.ShowProgress(QStringLiteral("Application is starting up. Please wait......"), 0);
        setStatus(QStringLiteral("Loading Items ..."));
        setStatus(QStringLiteral("Loading Ledgers ..."));
        completionStep([] { runAction(QString::fromLatin1(ActionReloadLedgerPickList), true); });
        completionStep([] { runAction(QString::fromLatin1(ActionReloadStudentPickList), true); });
        progress.close();
    }

    setStatus(QStringLiteral("Fetching data time from server"));
    // Times the clock step alone: LoginSeconds gets the whole seconds spent asking the server and
    // setting the local clock, not the time since OK, which seconds() reports.
    QElapsedTimer clockStep;
    clockStep.start();
    completionStep([] {
        QString dateText;
        QString timeText;
        ServerDateTime(dateText, timeText);
        SyncLocalClock(serverClock(dateText, timeText));
    });
    settings.LoginSeconds = QString::number(clockStep.elapsed() / 1000);
    setStatus(QStringLiteral("Fetched date and time from server"));

    completionStep([] { RunScheduledBackup(); });
    // The limit is put on the connection at this point, after the reloads and the backup have run.
    completionStep([] { CompanyConnection().setCommandTimeout(CommandTimeoutSeconds); });
    completionStep([] { runAction(QString::fromLatin1(ActionShowExplorer), true); });
    completionStep([&] { forcePasswordChange(typedUser); });

    if (main)
        main->ShowStatus(QStringLiteral("Company Logined in ") + seconds());
    // Without this flag closeEvent would ignore the close and ask whether to cancel the
    // application.
    m_mayClose = true;
    close();
    // Deletion waits for the event loop, because cmdOK_Click is still running on this object and
    // has yet to return.
    deleteLater();
}

// Copies the company's stored profile into the settings and checks the financial year. Needs
// CompanyCode and WorkingDate, which completeLogin sets just before the call. Where the profile is
// missing, it opens the options window instead.
void frmLogin::readCompanyProfile()
{
    GlobalSettings &settings = globalSettings();
    const QString companyCode = settings.CompanyCode;
    const auto openOptions = [] { OpenOptionsWindow(); };
    // A server install with no stored "CN" for this company goes straight to the options and
    // leaves the profile unread. A client goes on and reads it from the database.
    if (sys::GetSetting(companyCode, Settings, QStringLiteral("CN")).isEmpty() && settings.IsServerInstall) {
        openOptions();
        return;
    }
    setStatus(QStringLiteral("GETTING COMPANY DETAILS"));
    const db::Recordset profile = ReadCompanyProfile(CompanyConnection());
    if (profile.isEmpty()) {
        openOptions();
        return;
    }
    const auto row = [&profile](const char *field) { return profile.value(0, QLatin1String(field)); };
    CopyCompanyProfile(profile, companyCode);
    settings.CompanyState = row("stateorProvince").toString().toUpper();

    // Null dates leave the settings' present values alone. With a start but no end, the end is set
    // twelve months later: a start of 1 April 2024 gives 1 April 2025.
    const QVariant start = row("FyStartDate");
    const QVariant end = row("FyEndDate");
    if (!start.isNull())
        settings.FinYearStart = db::toDateTime(start).date();
    if (!end.isNull())
        settings.FinYearEnd = db::toDateTime(end).date();
    else if (!start.isNull())
        settings.FinYearEnd = settings.FinYearStart.addMonths(12);
    // An end date that is not valid skips the check, so a company without financial years raises
    // no message. The end date itself still passes.
    if (settings.FinYearEnd.isValid() && settings.WorkingDate > settings.FinYearEnd) {
        openOptions();
        ui::MsgBox(QStringLiteral("Please Correct Financial years"), ui::MsgInformation);
    }
}

void frmLogin::forcePasswordChange(const QString &typedUser)
{
    // Goes by the name typed, in any case of letters, and not by the administrator flag: another
    // administrator can still be made to change the password.
    if (typedUser.toUpper() == QLatin1String("ADMIN"))
        return;
    const QVariant flag = LookupValue(CompanyConnection(), QStringLiteral("tblUserMaster"),
                                      db::Field::of(QStringLiteral("changepwdonlogon")),
                                      db::Where().eq(QStringLiteral("UserName"), typedUser));
    // Just the value 1 asks for a change; a null flag converts to 0 and counts as no.
    if (flag.toInt() != 1)
        return;
    // The old password is typed by the user: nothing keeps it to fill in.
    auto *change = new frmUserPasswordChange(MainWindow());
    // The window frees itself on closing. Its parent is the main window and not this one, which
    // completeLogin deletes right afterwards.
    change->setAttribute(Qt::WA_DeleteOnClose);
    change->SetForcedChange();
    // show() returns at once so the login can finish, while the modality keeps the main window out
    // of reach until the password window is closed.
    change->setWindowModality(Qt::ApplicationModal);
    change->show();
}

// ---- Other buttons ---------------------------------------------------------------------------

void frmLogin::cmdCancel_Click()
{
    // Also the way out for closeEvent, so the frame's close button asks the same question. No
    // leaves the window as it was.
    if (ui::MsgBox(QStringLiteral("Are you sure you want to cancel the application"), ui::MsgQuestion | ui::MsgYesNo)
        != ui::MsgResult::Yes)
        return;
    hide();
    EndProgram();
}

void frmLogin::Image1_Click()
{
    if (ui::MsgBox(QStringLiteral("Do you want to change database server"), ui::MsgQuestion | ui::MsgYesNo)
        != ui::MsgResult::Yes)
        return;
    frmServerName chooser(this);
    // Set on this path alone; the choosers opened while loading and by a double click keep the
    // default.
    chooser.blnShowREstartMessageonok = true;
    chooser.LoadWindow();
    chooser.exec();
}

void frmLogin::keyPressEvent(QKeyEvent *event)
{
    // Esc would close the window without the question.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool frmLogin::eventFilter(QObject *watched, QEvent *event)
{
    // The key is swallowed after the reload, so the combo box does not handle it as well.
    if (watched == cboCompanyDisp && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Insert) {
        ReloadAllCompanies();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmLogin::mousePressEvent(QMouseEvent *event)
{
    // Lets the window be dragged by its surface. The offset is from the window's corner to the
    // pointer: corner (300, 200) and a press at (340, 215) keep (40, 15), so a pointer at (400,
    // 260) later moves the corner to (360, 245).
    if (event->button() == Qt::LeftButton)
        m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
    QDialog::mousePressEvent(event);
}

void frmLogin::mouseMoveEvent(QMouseEvent *event)
{
    // A move event reports no single button, so the held ones are tested through buttons().
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPosition().toPoint() - m_dragOffset);
    QDialog::mouseMoveEvent(event);
}

void frmLogin::closeEvent(QCloseEvent *event)
{
    // Closing the window by its frame is the Cancel button: nobody may be left at a main
    // window without a login.
    if (m_mayClose || ProgramEnding()) {
        QDialog::closeEvent(event);
        return;
    }
    // Refused first and asked afterwards: on No the window just stays, and on Yes cmdCancel_Click
    // hides it and ends the program.
    event->ignore();
    cmdCancel_Click();
}

void frmLogin::mouseDoubleClickEvent(QMouseEvent *event)
{
    QDialog::mouseDoubleClickEvent(event);
    // Given this window's parent and not this window, because the login window closes below while
    // the chooser stays open.
    auto *chooser = new frmServerName(parentWidget());
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    // Nobody is logged in while it shows: the main window must stay out of reach.
    chooser->setWindowModality(Qt::ApplicationModal);
    chooser->LoadWindow();
    // Once the server is chosen the user logs in again, on a fresh login window.
    connect(chooser, &QDialog::finished, chooser, [] {
        if (frmMDIMain *main = MainWindow(); main && !ProgramEnding())
            main->ShowLoginWindow();
    });
    chooser->show();
    // Lets the close through without the Cancel question, since the program goes on with the
    // chooser.
    m_mayClose = true;
    close();
}

// ---- Password recovery ---------------------------------------------------------------------------

void frmLogin::lblforgotPwd_Click()
{
    // Opens the recovery frame for the company currently selected and clears what an earlier
    // attempt left. A zero m_recoveryUserId means no user is ready, and cmdShowPwd_Click then does
    // nothing.
    fraForgotPwd->setTitle(QStringLiteral("Password recovery : - ") + app().CompanyCatalog);
    fraForgotPwd->show();
    txtHintQuestion->clear();
    txtanswer->clear();
    txtNewPassword->clear();
    txtConfirmNewPassword->clear();
    m_recoveryUserId = 0;
    m_expectedAnswer.clear();
    const bool listed = RunUserAction([this] {
        OpenCompanyConnection();
        const QStringList users = UserNames(CompanyConnection());
        // Filling the list must not run cboUserNames_Choose, which queries the database, for rows
        // that are just being added. The index is left at -1 so that selecting row 0 after the
        // block is a real change and loads the first user once.
        const QSignalBlocker block(cboUserNames);
        cboUserNames->clear();
        cboUserNames->addItems(users);
        cboUserNames->setCurrentIndex(-1);
    });
    if (!listed)
        return;
    if (cboUserNames->count() > 0)
        cboUserNames->setCurrentIndex(0);
}

void frmLogin::cboUserNames_Choose()
{
    // Clears the former user before looking up the new one, so a failed or empty lookup cannot
    // leave one user's answer standing beside another's name.
    txtHintQuestion->clear();
    m_recoveryUserId = 0;
    m_expectedAnswer.clear();
    const QString name = cboUserNames->currentText().trimmed();
    if (name.isEmpty())
        return;
    RunUserAction([&] {
        OpenCompanyConnection();
        runAction(QString::fromLatin1(ActionUpgradeCompany), true);
        const std::optional<RecoveryUser> user = FindRecoveryUser(CompanyConnection(), name);
        if (!user)
            return;
        const QString question = user->hintQuestion.toString();
        txtHintQuestion->setText(question.isEmpty() ? QStringLiteral("No hint Question provided") : question);
        m_expectedAnswer = user->hintAnswerHash;
        // Set last, once the question and answer are in place, because a value other than zero is
        // what lets cmdShowPwd_Click proceed.
        m_recoveryUserId = user->userId;
    });
}

// Checks in turn that a user is loaded, that an answer is stored, that the given answer matches
// and that the two passwords agree. Returns true only when the password was really changed.
bool frmLogin::cmdShowPwd_Click()
{
    const QString name = cboUserNames->currentText().trimmed();
    const QString answer = txtanswer->text();
    const QString newPassword = txtNewPassword->text();
    const QString confirmation = txtConfirmNewPassword->text();
    // Emptied before the checks, so after a refusal both passwords have to be typed again. The
    // hint answer stays in its box until the change succeeds.
    txtNewPassword->clear();
    txtConfirmNewPassword->clear();
    if (m_recoveryUserId == 0)
        return false;
    // A user without a stored answer cannot be recovered here: anyone could give the answer
    // "None". The administrator sets a new password in the users window instead.
    if (m_expectedAnswer.isEmpty()) {
        ui::MsgBox(QStringLiteral(
                       "No hint answer is stored for this user. Please ask the administrator to set a new password."),
                   ui::MsgExclamation);
        return false;
    }
    // The answer is compared trimmed and in capitals: " Blue " is checked as "BLUE". Code that
    // stores an answer has to hash it in the same form, or no answer would match.
    if (!sys::verifyPassword(m_expectedAnswer, answer.trimmed().toUpper())) {
        ui::MsgBox(QStringLiteral("The answer you have entered is not matching with "));
        return false;
    }
    if (newPassword != confirmation) {
        ui::MsgBox(QStringLiteral("Password and confirmation do not match"), ui::MsgExclamation);
        return false;
    }
    // Stays 0 when the update throws, since RunUserAction reports the error and returns, and also
    // when no user was changed. Either way the success message is not shown.
    int changed = 0;
    RunUserAction([&] { changed = SetUserPassword(CompanyConnection(), name, newPassword); });
    if (changed == 0)
        return false;
    txtanswer->clear();
    ui::MsgBox(QStringLiteral("Password successfully changed "), ui::MsgInformation);
    return true;
}

} // namespace tavrin::shell
