#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stdexcept>

class QWidget;

namespace tavrin::shell {
class RecordWindow;
}

namespace tavrin::db {
class DatabaseServer;
}

// What the shell calls forward. Later subsystems register their windows and routines here at
// start-up (src/app wires them), so the shell works before they exist and never includes
// their headers.
namespace tavrin::shell {

// Routines the login and the main window call by name.
inline constexpr char ActionInitExplorer[] = "InitExplorer";
inline constexpr char ActionShowExplorer[] = "ShowExplorer";
inline constexpr char ActionShowRecentList[] = "ShowRecentList";
inline constexpr char ActionReloadLedgerPickList[] = "ReloadLedgerPickList";
inline constexpr char ActionReloadStudentPickList[] = "ReloadStudentPickList";
inline constexpr char ActionUpgradeCompany[] = "databaseupdation";

// Windows the shell opens by name.
inline constexpr char WindowApplicationSettings[] = "ApplicationSettings";
inline constexpr char WindowEndOfPeriod[] = "FrmEndofPeriod";
inline constexpr char WindowEditWindow[] = "frmEditWindow";
inline constexpr char WindowAutoFeesJoining[] = "frmAutoFeesJoining";
inline constexpr char WindowCommandWindow[] = "frmCommandWindow";
inline constexpr char WindowImportExport[] = "frmImportExport";

// A second registration under a name already taken is a wiring fault: it is refused with this
// error instead of silently replacing the first. An empty handler clears a registration.
class DuplicateRegistration : public std::logic_error
{
public:
    explicit DuplicateRegistration(const QString &name);
};

using Action = std::function<void()>;
void registerAction(const QString &name, Action action);
bool hasAction(const QString &name);
// Runs the routine. When nothing is registered under the name, says so to the user unless
// quiet, and returns false.
bool runAction(const QString &name, bool quiet = false);

// Which window of a kind a request gets. Every window kind states its rule once, where it is
// registered; a record window's request may still ask otherwise where the opener's tables do.
enum class WindowInstance {
    // The kind's one window, made when none is open and reused otherwise: opening again
    // prepares a new entry in it, or loads the record asked for, and brings it forward.
    Shared,
    // The shared window is discarded first, with anything typed in it, so the request starts
    // from a fresh window.
    UnloadFirst,
    // A window of its own, so several of the kind can be open at once.
    New,
};

// Windows the menus open. The factory makes a new window; the caller shows it. A window's name
// is registered once, as a window or as a record window, never both.
using WindowFactory = std::function<QWidget *()>;
void registerWindow(const QString &name, WindowFactory factory, WindowInstance instance = WindowInstance::Shared);
bool hasWindow(const QString &name);
// A new window of that name whatever its rule, or nullptr after telling the user nothing is
// registered. The roads that show a window ask windowOfKind instead.
QWidget *createRegisteredWindow(const QString &name);

// The window a request for a registered window gets, by the kind's rule: the open one of a
// shared kind (made by an earlier request and not closed, or the main window's child of that
// name), otherwise a new one, after the open one is discarded for an unload-first kind. A new
// window without a name takes the kind's name, so it is found by it. Nothing, after telling
// the user, when the name is not registered or its factory made nothing.
struct KindWindow
{
    QWidget *window = nullptr;
    // The window was made for this request; the caller owns it until it is shown.
    bool made = false;
};
KindWindow windowOfKind(const QString &name);
// The open window of a kind, as windowOfKind finds it; nullptr when none is open. For a road
// that owns the windows of its kind and must take the open one out even when it makes none.
QWidget *openWindowOfKind(const QString &name);

// Record windows (masters and transaction windows) by their class name (WindowNames.h): the
// opener and the dispatcher make them through here. The factory makes a new window.
using RecordWindowFactory = std::function<RecordWindow *()>;
void registerRecordWindow(const QString &className, RecordWindowFactory factory,
                          WindowInstance instance = WindowInstance::Shared);
bool hasRecordWindow(const QString &className);
// The factory of that class, or an empty one when nothing is registered under it.
RecordWindowFactory recordWindowFactory(const QString &className);

// The rule a registered name (window or record window) was registered with; nothing for a
// name not registered.
std::optional<WindowInstance> windowInstance(const QString &name);

// Every registered window and record window with its rule, by name.
struct RegisteredWindow
{
    QString name;
    WindowInstance instance = WindowInstance::Shared;
    bool recordWindow = false;
};
QList<RegisteredWindow> registeredWindows();

// The navigation dispatcher's call (FillListBox): what the menus and the explorer ask for.
struct NavigationRequest
{
    bool forward = true;
    bool isNew = true;
    QString key;
    qint64 selId = 0;
    bool transMenu = false;
    qint64 vchTypeId = 0;
};
using NavigationHandler = std::function<void(const NavigationRequest &)>;
void setNavigationHandler(NavigationHandler handler);
// Hands the request to the dispatcher; without one, tells the user nothing is registered.
void FillListBox(const NavigationRequest &request);
inline void FillListBox(const QString &key, qint64 selId = 0, qint64 vchTypeId = 0)
{
    FillListBox(NavigationRequest{true, true, key, selId, false, vchTypeId});
}

// The edit window's DisplayEditData: a list of one kind, for one voucher type, for one user's
// rows (the activity monitor) when loginName is not empty.
using EditWindowHandler = std::function<void(const QString &kind, qint64 vchTypeId, const QString &loginName)>;
void setEditWindowHandler(EditWindowHandler handler);
void DisplayEditData(const QString &kind, qint64 vchTypeId, const QString &loginName = {});

// Deletes master records of a kind for the edit window: the keys ("17Key1,18Key2,"), the keys
// it deleted (",17Key1"), and a message for the user; true when it deleted any. The
// maintenance subsystem registers it; without one the edit window says that nothing is
// registered.
using MasterDeleter = std::function<bool(const QString &kind, const QString &keys, QString &deleted, QString &message)>;
void setMasterDeleter(MasterDeleter deleter);
MasterDeleter masterDeleter();

// What a window opened by the dispatcher is asked to be beyond shown, where its row asks more
// than the shell can do for any window. The windows of those rows implement it; the dispatcher
// refuses to open one of them that does not.
class NavigationTarget
{
public:
    enum class Purpose {
        // The company window: a new company, its settings tabs hidden.
        CreateCompany,
        // The company window: the company to delete, its details tab hidden.
        DeleteCompany,
        // The company window editing the open company.
        CompanySettings,
        // The edit window with its first voucher type, its "Advanced" search pressed and run.
        AdvancedSearch,
        // The edit window with its first voucher type, "Advanced" released.
        PlainSearch,
        // The stock-history window in its cheque-register mode, laid out for it.
        ChequeRegister,
        // The report designer with every report type in its tree.
        AllReports,
    };

    virtual ~NavigationTarget() = default;
    virtual void PrepareFor(Purpose purpose) = 0;
};

// An accounting statement the dispatcher asks for: the report subsystem opens a new report
// window for each request (so two requests give two windows), runs the statement on it for
// the dates and flags given, and shows it.
struct StatementRequest
{
    // The report window's method: TrialBalance, ReceiptPayment, IncomeExpenditure,
    // PandLAccount, BalanceSheet, FillDayBook, FillRatioz, FillFundFlow, FillCashFlow,
    // FillNegativeBalance.
    QString statement;
    QDate from;
    QDate to;
    double grossProfit = 0;
    bool detailed = false;
    bool showOnly = false;
    // The new window takes the focus.
    bool focused = true;
};
using StatementOpener = std::function<void(const StatementRequest &)>;
void setStatementOpener(StatementOpener opener);
bool hasStatementOpener();
// Hands the request on; without an opener, tells the user nothing is registered for the report
// window and returns false.
bool OpenStatement(const StatementRequest &request);

// The exchange-file import and export of one accounts voucher, which the data-exchange
// subsystem registers. The import lets the user choose a file and fills the target window
// through its voucher LoadWindow with the file's rows (fromFile); true when it filled it.
// The export writes the saved voucher into a file the user chooses; true when written.
struct VoucherFileImport
{
    RecordWindow *target = nullptr;
    qint64 vchTypeId = 0;
    qint64 parentKind = 0;
    QString vchType;
};
struct VoucherFileExport
{
    qint64 vchId = 0;
    QString vchNo;
    qint64 vchTypeId = 0;
};
using VoucherFileImporter = std::function<bool(const VoucherFileImport &)>;
using VoucherFileExporter = std::function<bool(const VoucherFileExport &)>;
void setVoucherFileImporter(VoucherFileImporter importer);
void setVoucherFileExporter(VoucherFileExporter exporter);
// Hand the request on; without a registered routine, tell the user nothing is registered and
// return false.
bool ImportVoucherFile(const VoucherFileImport &request);
bool ExportVoucherFile(const VoucherFileExport &request);

// The one road by which the system sends a scheme message to a student's family, which the SMS
// subsystem registers. The caller fills the texts the message's placeholders take; the sender
// finds the student's scheme and the template of the scenario, checks the number and, asked to,
// sends. MobileNumbers comes back as the numbers the message went to.
struct SmsValues
{
    QString Amount;
    QString BillNo;
    QString MobileNumbers;
    QString Measurement1;
    QString StudentName;
    QString AdmissionNo;
    QString DateText;
    QString AbsentText;
};
enum class SmsSending { BuildOnly, Send };
// An empty template takes the scheme's own; a blank number the student's stored numbers. The
// result is the message as filled, empty when the student has no scheme or no valid number.
using SchemeSmsSender = std::function<QString(SmsValues &values, qint64 studentId, const QString &scenario,
                                              SmsSending sending, const QString &messageTemplate,
                                              const QString &number)>;
void setSchemeSmsSender(SchemeSmsSender sender);
// Hands the message on. Without a registered sender it returns an empty text and tells the user
// once that nothing is registered, not once per student of a batch.
QString SendSchemeSms(SmsValues &values, qint64 studentId, const QString &scenario, SmsSending sending,
                      const QString &messageTemplate = {}, const QString &number = {});

// The options window, by its one road: the registered window of its kind, shown; nothing
// while no subsystem has registered it.
void OpenOptionsWindow();

// What creates the three databases of a first run (the company-database subsystem registers it;
// the hooks are the first run's own, see FirstRun.h).
struct FirstRunHooks;
using FirstRunDatabases =
    std::function<void(db::DatabaseServer &server, const QDate &workingDate, const FirstRunHooks &hooks)>;
void setFirstRunDatabases(FirstRunDatabases builder);
FirstRunDatabases firstRunDatabases();

// What the program clears as it starts, before the login lists the companies: the work of
// restores, copies and new companies that a killed program left (the company-database
// subsystem registers it). Gives a line for the log of each thing done.
using ServerRecovery = std::function<QStringList(db::DatabaseServer &server)>;
void setServerRecovery(ServerRecovery recovery);
ServerRecovery serverRecovery();

// The explorer's ShowTansactionView: shows (true) or hides its transaction view and timer.
// The explorer sets it when it is built; the settings loader calls it through
// ShowTransactionView, which does nothing while none is set.
using TransactionViewHandler = std::function<void(bool show)>;
void setTransactionViewHandler(TransactionViewHandler handler);
void ShowTransactionView(bool show);

// The message a user sees for something not yet part of this program.
QString NothingRegisteredText(const QString &name);

// Ends the program. Tests replace what it does; an empty handler restores the default, which
// leaves the event loop; start-up asks ProgramEnding() before it enters the loop.
void EndProgram();
bool ProgramEnding();
void setProgramEndHandler(std::function<void()> handler);

// Forgets every registration and hook, the program-end handler included, and that the
// program was ending: for tests, so none starts with what an earlier one left.
void clearRegistry();

// For a library that keeps registrations of its own beside the registry (the fee routines the
// student windows call): clearRegistry runs the clearer too. Clearers stay across clears.
void addRegistryClearer(std::function<void()> clearer);

} // namespace tavrin::shell
