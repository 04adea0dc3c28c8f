/*
 * Turns a navigation request, an entry's text with a direction, into a shown list, an opened
 * window, a started program or a step back. Dispatch copies the request into a result and runs
 * dispatchSteps, which cleans the key and looks it up in the table of rows(); a match goes to
 * dispatchRow, and other keys are "Exit" or are handled as voucher types. Where a row names a
 * right, it is checked before anything opens. Failures travel up as exceptions to Dispatch, which
 * shows them and returns to the Transactions entry.
 */
#include "Dispatcher.h"

#include "AppContext.h"
#include "AuditLog.h"
#include "Companions.h"
#include "DocumentWindows.h"
#include "ExplorerLists.h"
#include "ExplorerView.h"
#include "RecordWindow.h"
#include "Rights.h"
#include "UserAction.h"
#include "WindowNames.h"
#include "WindowOpener.h"
#include "frmMDIMain.h"
#include "frmPassword.h"
#include "helpers/DataHelpers.h"
#include "helpers/WaitCursor.h"

#include "platform/db/Query.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRegularExpression>

#include <memory>
#include <optional>
#include <stdexcept>

namespace tavrin::shell {

namespace {

using List = ExplorerView::List;
using Purpose = NavigationTarget::Purpose;

// Where going back from an entry leads: a list with one of its entries picked.
struct Back
{
    // Stays false in rows that give no way back, such as the top-level lists; goBack then leaves
    // the explorer as it is.
    bool shows = false;
    List list = List::Main;
    QString selected;
};

// A way back to the main list, with the group picked that the entry belongs to.
Back mainAt(const QString &entry)
{
    return {true, List::Main, entry};
}

// Most rows of the masters section go back to the Masters list with "Fees" picked, whichever entry
// was opened. Employee and EmployeeCategory differ: they go back to the main list at "Masters".
const Back MastersAtFees{true, List::Masters, QStringLiteral("Fees")};

// Says how a row is opened and so which of its other fields are read. A new value needs a case in
// openForward and one in DispatchTargets.
enum class Opens {
    List,
    // The target is a class name with a registered factory, and the row's instance setting decides
    // how an existing window is treated.
    RecordWindow,
    // The target is a name for windowOfKind, which may hand back a window that already exists.
    Window,
    Statement,
    // Calls the row's member function of the main window. The target of such a row is not used for
    // opening; it is what DispatchTargets reports.
    Command,
    Companion,
    // The all-companies backup and restore: an administrator who confirms the password.
    GuardedCompanion,
};

// The first day of a statement's period; the last day is the working date in all three cases.
enum class From { FinYearStart, DayBeforeFinYearStart, WorkingDate };

// One entry of the dispatch table: its key, what it opens, which right it asks and where going
// back leads. Rows are written with designated initialisers, so the fields must be named in the
// order declared here, and fields left out take the defaults below. Moving a field can therefore
// stop the table from compiling.
struct Row
{
    // Compared with case against the entry after its spaces and « marks are removed: "Bus Stop"
    // finds "BusStop". A key written with a space could not match.
    QString key;
    Opens opens;
    // Empty asks no right.
    QString rightsKey;
    // The kind of right asked for rightsKey. Viewing is enough for all rows but SmsScheme, which
    // asks for the right to create.
    int action = RightView;
    // A record window's class, a registered window's name, a statement's method, a
    // companion's file name.
    QString target;
    // A list row: the list it shows.
    List list = List::Main;
    bool fillRecent = false;
    // Used when the request does not go forward; no right is asked for it.
    Back back;
    // Going forward opens only a new entry; with isNew false it does nothing.
    bool needsNew = true;
    // The right is asked before isNew is looked at, so a refusal is told even then.
    bool rightBeforeNew = false;
    // Read for record windows only; the other kinds of row ignore it.
    WindowInstance instance = WindowInstance::Shared;
    // With false, the focus returns to where it was once the window is shown. Statement rows pass
    // the setting on to OpenStatement instead.
    bool focused = true;
    // Replaces the window's title when not empty. The create, delete and settings rows share one
    // company window, and the caption and purpose are what tell them apart.
    QString caption;
    // When set, the window has to implement NavigationTarget, or opening it fails with a message.
    std::optional<Purpose> purpose;
    // The purpose is prepared once the window is shown rather than before.
    bool prepareAfterShow = false;
    From from = From::FinYearStart;
    bool showOnly = false;
    // Must be set in each row that opens a command, because openForward calls it without a check.
    void (frmMDIMain::*command)() = nullptr;
    // A companion's argument text; none for the all-companies backup and restore.
    QString (*arguments)() = nullptr;
    // This and the text below are used by the guarded companions, and are written once the program
    // has started.
    UserLogKind auditKind = UserLogNew;
    QString auditText;
};

// The companion argument text of the budget and asset register programs: the server, "1" and
// the company, then "3", each joined by "<>".
QString companyProgramArguments()
{
    // The rows hold this function rather than its text, so the server and company are read when
    // the program is started, not when the table is built. For server SRV1 and catalog Shop the
    // text is "SRV1<>1<>Shop<>3".
    const QString separator = QStringLiteral("<>");
    return globalSettings().ServerName + separator + QStringLiteral("1") + separator + app().CompanyCatalog + separator
        + QStringLiteral("3");
}

// The rows in the order they are compared; the first equal key decides.
const QList<Row> &rows()
{
    static const Back settingsBack = mainAt(QStringLiteral("Settings"));
    static const Back analysisBack = mainAt(QStringLiteral("Analysis"));
    static const Back accountsBack = mainAt(QStringLiteral("Accounts"));
    static const Back reportsBack = mainAt(QStringLiteral("Reports"));
    static const Back userAdminBack = mainAt(QStringLiteral("User Admin"));
    static const Back toolsBack = mainAt(QStringLiteral("Tools"));
    static const Back mastersBack = mainAt(QStringLiteral("Masters"));
    // Built at the first call and constant afterwards, so rowOf can hand out pointers into it that
    // stay valid while the program runs.
    static const QList<Row> table{
        // ---- Lists -------------------------------------------------------------------------
        {.key = "Recent", .opens = Opens::List, .list = List::Recent, .fillRecent = true},
        {.key = "Settings", .opens = Opens::List, .list = List::Settings},
        {.key = "Masters", .opens = Opens::List, .list = List::Masters},
        {.key = "Transactions", .opens = Opens::List, .list = List::Transactions},
        {.key = "CourseGroup", .opens = Opens::List, .list = List::CourseGroup, .back = settingsBack},
        {.key = "All", .opens = Opens::List, .list = List::AllMasters, .back = settingsBack},
        {.key = "Student", .opens = Opens::List, .list = List::Student, .back = settingsBack},
        {.key = "Fees", .opens = Opens::List, .list = List::Fees, .back = settingsBack},
        {.key = "Bus", .opens = Opens::List, .list = List::Bus, .back = settingsBack},
        {.key = "Analysis", .opens = Opens::List, .list = List::Analysis},
        {.key = "Accounts", .opens = Opens::List, .list = List::Accounts},
        {.key = "Reports", .opens = Opens::List, .list = List::Reports},
        {.key = "UserAdmin", .opens = Opens::List, .list = List::UserAdmin},
        {.key = "Tools", .opens = Opens::List, .list = List::Tools},

        // ---- Settings ----------------------------------------------------------------------
        {.key = "CreateCompany",
         .opens = Opens::Window,
         .rightsKey = "Create Company",
         .target = WindowCompanySettings,
         .back = settingsBack,
         .caption = "Create Company",
         .purpose = Purpose::CreateCompany},
        {.key = "DeleteCompany",
         .opens = Opens::Window,
         .rightsKey = "Delete Company",
         .target = WindowCompanySettings,
         .back = settingsBack,
         .rightBeforeNew = true,
         .caption = "Delete Company",
         .purpose = Purpose::DeleteCompany},
        {.key = "ApplicationSettings",
         .opens = Opens::Window,
         .rightsKey = "Application Settings",
         .target = WindowApplicationSettings,
         .back = settingsBack,
         .caption = "Application Settings"},
        {.key = "CompanySettings",
         .opens = Opens::Window,
         .rightsKey = "Company Settings",
         .target = WindowCompanySettings,
         .back = settingsBack,
         .caption = "Company Settings",
         .purpose = Purpose::CompanySettings},

        // ---- Masters: a new entry in the window ----------------------------------------------
        {.key = "Ledger",
         .opens = Opens::RecordWindow,
         .rightsKey = "Ledger",
         .target = WindowLedger,
         .back = MastersAtFees,
         .instance = WindowInstance::UnloadFirst},
        {.key = "StudentCategory",
         .opens = Opens::RecordWindow,
         .rightsKey = "Student Category",
         .target = WindowStudentCategory,
         .back = MastersAtFees,
         .instance = WindowInstance::UnloadFirst},
        {.key = "Admission",
         .opens = Opens::RecordWindow,
         .rightsKey = "Admission",
         .target = WindowStudent,
         .back = MastersAtFees,
         .instance = WindowInstance::UnloadFirst},
        {.key = "FeesHead",
         .opens = Opens::RecordWindow,
         .rightsKey = "FEES HEAD",
         .target = WindowFeeHead,
         .back = MastersAtFees,
         .instance = WindowInstance::UnloadFirst},
        {.key = "FeesStructure",
         .opens = Opens::RecordWindow,
         .rightsKey = "FEES STRUCTURE",
         .target = WindowFeeStructure,
         .back = MastersAtFees,
         .instance = WindowInstance::UnloadFirst},
        {.key = "ConcessionTemplate",
         .opens = Opens::RecordWindow,
         .rightsKey = "Concession Template",
         .target = WindowConcessionTemplate,
         .back = MastersAtFees,
         .instance = WindowInstance::UnloadFirst},
        {.key = "Subject",
         .opens = Opens::RecordWindow,
         .rightsKey = "Subject",
         .target = WindowSubject,
         .back = MastersAtFees,
         .instance = WindowInstance::UnloadFirst},
        {.key = "AccreditedUniversity",
         .opens = Opens::RecordWindow,
         .rightsKey = "Accredited University",
         .target = WindowUniversity,
         .back = MastersAtFees,
         .instance = WindowInstance::UnloadFirst},
        {.key = "CourseCategory",
         .opens = Opens::RecordWindow,
         .rightsKey = "CourseCategory",
         .target = WindowCourseCategory,
         .back = MastersAtFees,
         .instance = WindowInstance::UnloadFirst},
        {.key = "Course",
         .opens = Opens::RecordWindow,
         .rightsKey = "Course",
         .target = WindowCourse,
         .back = MastersAtFees,
         .instance = WindowInstance::UnloadFirst},
        {.key = "Semester",
         .opens = Opens::RecordWindow,
         .rightsKey = "Semester",
         .target = WindowSemester,
         .back = MastersAtFees,
         .instance = WindowInstance::UnloadFirst},
        {.key = "Department",
         .opens = Opens::RecordWindow,
         .rightsKey = "Department",
         .target = WindowDepartment,
         .back = MastersAtFees,
         .instance = WindowInstance::UnloadFirst},
        {.key = "Document",
         .opens = Opens::RecordWindow,
         .rightsKey = "Document",
         .target = WindowDocuments,
         .back = MastersAtFees,
         .instance = WindowInstance::UnloadFirst},
        {.key = "BusStop",
         .opens = Opens::RecordWindow,
         .rightsKey = "BusStop",
         .target = WindowBusStop,
         .back = MastersAtFees,
         .instance = WindowInstance::UnloadFirst},
        {.key = "BusRoute",
         .opens = Opens::RecordWindow,
         .rightsKey = "BusRoute",
         .target = WindowBusRoute,
         .back = MastersAtFees,
         .instance = WindowInstance::UnloadFirst},
        {.key = "Carrier",
         .opens = Opens::RecordWindow,
         .rightsKey = "Carrier",
         .target = WindowCarrier,
         .back = MastersAtFees,
         .instance = WindowInstance::UnloadFirst},
        {.key = "SmsScheme",
         .opens = Opens::RecordWindow,
         .rightsKey = "SmsScheme",
         .action = RightCreate,
         .target = WindowSmsScheme,
         .back = MastersAtFees,
         .focused = false},
        {.key = "Employee",
         .opens = Opens::RecordWindow,
         .rightsKey = "Employee",
         .target = WindowEmployee,
         .back = mastersBack},
        {.key = "EmployeeCategory",
         .opens = Opens::RecordWindow,
         .rightsKey = "EmployeeCategory",
         .target = WindowEmployeeCategory,
         .back = mastersBack},
        {.key = "QuestionClassification",
         .opens = Opens::RecordWindow,
         .rightsKey = "Question Classification",
         .target = WindowClassification,
         .back = MastersAtFees},
        {.key = "CertificateTemplate",
         .opens = Opens::RecordWindow,
         .rightsKey = "Certificate Template",
         .target = WindowCertificateTemplate,
         .back = MastersAtFees},
        {.key = "Question",
         .opens = Opens::RecordWindow,
         .rightsKey = "Question",
         .target = WindowQuestion,
         .back = MastersAtFees},
        {.key = "CostCentre",
         .opens = Opens::RecordWindow,
         .rightsKey = "CostCentre",
         .target = WindowCostCentre,
         .back = MastersAtFees,
         .focused = false},
        {.key = "VoucherType",
         .opens = Opens::RecordWindow,
         .rightsKey = "VoucherType",
         .target = WindowVoucherType,
         .back = MastersAtFees,
         .instance = WindowInstance::New,
         .focused = false},
        {.key = "AccountGroup",
         .opens = Opens::RecordWindow,
         .rightsKey = "Account Group",
         .target = WindowAccountGroup,
         .back = MastersAtFees,
         .focused = false},

        // ---- Analysis ----------------------------------------------------------------------
        {.key = "QelSearch",
         .opens = Opens::Window,
         .rightsKey = "Qel Search",
         .target = WindowEditWindow,
         .back = analysisBack,
         .purpose = Purpose::AdvancedSearch,
         .prepareAfterShow = true},
        {.key = "StudentSubwindow",
         .opens = Opens::Window,
         .rightsKey = "Student Subwindow",
         .target = WindowStudentSubWindow,
         .back = analysisBack},
        {.key = "BusFeeUpdation",
         .opens = Opens::Window,
         .rightsKey = "BUS FEE UPDATION",
         .target = WindowBusFeesChanging,
         .back = analysisBack},
        {.key = "ClassShifting",
         .opens = Opens::Window,
         .rightsKey = "ClassShifting",
         .target = WindowClassShifting,
         .back = analysisBack},
        {.key = "FeesHistory",
         .opens = Opens::Window,
         .rightsKey = "Fees History",
         .target = WindowFeesHistory,
         .back = analysisBack},
        {.key = "StudentHistory",
         .opens = Opens::Window,
         .rightsKey = "Student History",
         .target = WindowStudentHistory,
         .back = analysisBack},
        {.key = "SearchStudent",
         .opens = Opens::Window,
         .rightsKey = "Search Student",
         .target = WindowSearchStudent,
         .back = analysisBack},
        {.key = "EditWindow",
         .opens = Opens::Window,
         .rightsKey = "Qel Search",
         .target = WindowEditWindow,
         .back = analysisBack,
         .purpose = Purpose::PlainSearch,
         .prepareAfterShow = true},
        {.key = "ChequeRegister",
         .opens = Opens::Window,
         .rightsKey = "Cheque Register",
         .target = WindowStockHistory,
         .back = analysisBack,
         .purpose = Purpose::ChequeRegister},
        {.key = "Budget",
         .opens = Opens::Companion,
         .rightsKey = "Budget",
         .target = "Nemlok.exe",
         .back = analysisBack,
         .arguments = companyProgramArguments},
        {.key = "AssetRegister",
         .opens = Opens::Companion,
         .rightsKey = "Asset Register",
         .target = "Pruvel.exe",
         .back = analysisBack,
         .arguments = companyProgramArguments},

        // ---- Accounts ----------------------------------------------------------------------
        {.key = "TrialBalance",
         .opens = Opens::Statement,
         .rightsKey = "Trial Balance",
         .target = "TrialBalance",
         .back = accountsBack},
        {.key = "Receipt&PaymentsAccount",
         .opens = Opens::Statement,
         .rightsKey = "Receipt & Payments Account",
         .target = "ReceiptPayment",
         .back = accountsBack},
        {.key = "Income&ExpenditureAccount",
         .opens = Opens::Statement,
         .rightsKey = "Income & Expenditure Account",
         .target = "IncomeExpenditure",
         .back = accountsBack},
        {.key = "Profit&LossA/C",
         .opens = Opens::Statement,
         .rightsKey = "Profit and Loss Account",
         .target = "PandLAccount",
         .back = accountsBack,
         .showOnly = true},
        {.key = "BalanceSheet",
         .opens = Opens::Statement,
         .rightsKey = "Balance Sheet",
         .target = "BalanceSheet",
         .back = accountsBack},
        {.key = "DayBook",
         .opens = Opens::Statement,
         .rightsKey = "Day Book",
         .target = "FillDayBook",
         .back = accountsBack,
         .rightBeforeNew = true,
         .from = From::WorkingDate},
        {.key = "EndOfYear",
         .opens = Opens::Window,
         .rightsKey = "End of Year",
         .target = WindowEndOfPeriod,
         .back = accountsBack,
         .rightBeforeNew = true},
        {.key = "BankReconciliation",
         .opens = Opens::Window,
         .rightsKey = "Bank Reconciliation",
         .target = WindowBankReconciliation,
         .back = accountsBack,
         .rightBeforeNew = true},
        {.key = "RatioAnalysis",
         .opens = Opens::Statement,
         .rightsKey = "Ratio Analysis",
         .target = "FillRatioz",
         .back = accountsBack,
         .rightBeforeNew = true,
         .focused = false},
        {.key = "FundFlow",
         .opens = Opens::Statement,
         .rightsKey = "Fund Flow",
         .target = "FillFundFlow",
         .back = accountsBack,
         .rightBeforeNew = true,
         .focused = false},
        {.key = "CashFlow",
         .opens = Opens::Statement,
         .rightsKey = "Cash Flow",
         .target = "FillCashFlow",
         .back = accountsBack,
         .rightBeforeNew = true,
         .focused = false},
        {.key = "NegativeLedger",
         .opens = Opens::Statement,
         .rightsKey = "NegativeLedger",
         .target = "FillNegativeBalance",
         .back = accountsBack,
         .rightBeforeNew = true,
         .focused = false,
         .from = From::DayBeforeFinYearStart},

        // ---- Reports: going forward is enough -----------------------------------------------
        {.key = "AccountReports",
         .opens = Opens::Window,
         .rightsKey = "Accounts Reports",
         .target = WindowAccountsReport,
         .back = reportsBack,
         .needsNew = false},
        {.key = "BusReports",
         .opens = Opens::Window,
         .rightsKey = "Bus Reports",
         .target = WindowBusReport,
         .back = reportsBack,
         .needsNew = false},
        {.key = "StudentReports",
         .opens = Opens::Window,
         .rightsKey = "Student Reports",
         .target = WindowStudentReport,
         .back = reportsBack,
         .needsNew = false},
        {.key = "FeesReports",
         .opens = Opens::Window,
         .rightsKey = "Fees Reports",
         .target = WindowFeesReport,
         .back = reportsBack,
         .needsNew = false},
        {.key = "ExamReports",
         .opens = Opens::Window,
         .rightsKey = "Exam Reports",
         .target = WindowExamReports,
         .back = reportsBack,
         .needsNew = false},
        {.key = "ReportDesigner",
         .opens = Opens::Window,
         .rightsKey = "Report Designer",
         .target = WindowReportDesigner,
         .back = reportsBack,
         .needsNew = false,
         .purpose = Purpose::AllReports,
         .prepareAfterShow = true},
        {.key = "GraphicalReports",
         .opens = Opens::Command,
         .rightsKey = "Graphical Reports",
         .target = "GraphicalReports",
         .back = reportsBack,
         .needsNew = false,
         .command = &frmMDIMain::GraphicalReports},

        // ---- User administration -----------------------------------------------------------
        {.key = "UserGroup",
         .opens = Opens::Command,
         .rightsKey = "User Group",
         .target = "mnuUserGroups_Click",
         .back = userAdminBack,
         .command = &frmMDIMain::mnuUserGroups_Click},
        {.key = "User",
         .opens = Opens::Command,
         .rightsKey = "User",
         .target = "mnuUser_Click",
         .back = userAdminBack,
         .command = &frmMDIMain::mnuUser_Click},
        {.key = "ChangePassword",
         .opens = Opens::Command,
         .rightsKey = "Change Password",
         .target = "mnu_chngpasswd_Click",
         .back = userAdminBack,
         .command = &frmMDIMain::mnu_chngpasswd_Click},
        {.key = "Logout",
         .opens = Opens::Command,
         .target = "mnulogout_Click",
         .back = userAdminBack,
         .command = &frmMDIMain::mnulogout_Click},

        // ---- Tools -------------------------------------------------------------------------
        {.key = "AddPrinter",
         .opens = Opens::Command,
         .target = "mnuaddprinter_Click",
         .back = toolsBack,
         .command = &frmMDIMain::mnuaddprinter_Click},
        // The maintenance tools that change data ask for an administrator themselves.
        {.key = "CommandWindow", .opens = Opens::Window, .target = WindowCommandWindow, .back = toolsBack},
        {.key = "Transaparent",
         .opens = Opens::Command,
         .target = "mnuScreensaver_Click",
         .back = toolsBack,
         .command = &frmMDIMain::mnuScreensaver_Click},
        {.key = "BackupDatabase",
         .opens = Opens::Command,
         .rightsKey = "Backup Database",
         .target = "mnurunbackupZ_Click",
         .back = toolsBack,
         .command = &frmMDIMain::mnurunbackupZ_Click},
        {.key = "RestoreDatabase",
         .opens = Opens::Command,
         .rightsKey = "Restore Database",
         .target = "mnucompactZ_Click",
         .back = toolsBack,
         .command = &frmMDIMain::mnucompactZ_Click},
        // Restoring every company replaces all their data, and a backup copies all of it: no
        // right a group holds is enough, only an administrator who types the password again.
        {.key = "BackupAll",
         .opens = Opens::GuardedCompanion,
         .target = "Mabrine.exe",
         .back = toolsBack,
         .auditKind = UserLogNew,
         .auditText = "Backup of all companies started"},
        {.key = "RestoreAll",
         .opens = Opens::GuardedCompanion,
         .target = "Mabrine.exe",
         .back = toolsBack,
         .auditKind = UserLogUpdate,
         .auditText = "Restore of all companies started"},
        {.key = "Calculator",
         .opens = Opens::Command,
         .target = "mnucalculator_Click",
         .back = toolsBack,
         .command = &frmMDIMain::mnucalculator_Click},
    };
    return table;
}

// ---- Helpers -------------------------------------------------------------------------------

frmMDIMain &mainWindow()
{
    // For steps that cannot go on without the main window. The exception ends the request, and
    // Dispatch shows its text to the user.
    frmMDIMain *main = MainWindow();
    if (!main)
        throw std::logic_error("The main window is not open.");
    return *main;
}

void showList(List list, const QString &selected = {})
{
    // Without an explorer there is no list to move, and the request goes on without this step.
    if (ExplorerView *view = explorerView())
        view->ShowList(list, selected);
}

void goBack(const Back &back)
{
    if (back.shows)
        showList(back.list, back.selected);
}

void sayNothingRegistered(const QString &name)
{
    ui::MsgBox(NothingRegisteredText(name), ui::MsgInformation);
}

// The numeric value at the start of a text, as list keys carry it ("24Key" gives 24); 0 when
// the text does not start with a number.
qint64 leadingNumber(const QString &text)
{
    // Anchored at the start, so digits further on do not count: "Key24" gives 0. A number too
    // large for 64 bits also gives 0, as toLongLong then fails.
    static const QRegularExpression digits(QStringLiteral(R"(^\s*([+-]?\d+))"));
    const QRegularExpressionMatch match = digits.match(text);
    return match.hasMatch() ? match.captured(1).toLongLong() : 0;
}

// Finds the kind a voucher type is derived from, through its ParentID. The list key "24Key"
// becomes type 24, and the number that starts that type's ParentID is what DocumentWindowOf later
// picks the window by.
qint64 voucherKindOf(qint64 voucherTypeId)
{
    const QVariant kind = LookupValue(CompanyConnection(), QStringLiteral("tblvchType"),
                                      db::Field::of(QStringLiteral("ParentID")),
                                      db::Where().eq(QStringLiteral("VchTypeID"), voucherTypeId));
    return leadingNumber(kind.toString());
}

// The main window gives a window it shows the focus; a row that says "not focused" hands it
// back to where it was before the request.
class FocusKeeper
{
public:
    // The focus is noted at construction, so the keeper has to be created before the window is
    // made or shown. With keep false it holds null and the destructor does nothing.
    explicit FocusKeeper(bool keep) : m_before(keep ? QApplication::focusWidget() : nullptr) {}
    ~FocusKeeper()
    {
        if (m_before)
            m_before->setFocus(Qt::OtherFocusReason);
    }
    // A copy would set the focus a second time when it is destroyed.
    FocusKeeper(const FocusKeeper &) = delete;
    FocusKeeper &operator=(const FocusKeeper &) = delete;

private:
    // Becomes null by itself if the widget is deleted while the request runs, so the destructor
    // does not touch a dead object.
    QPointer<QWidget> m_before;
};

// Needs the dynamic cast because NavigationTarget is not part of QWidget. It is asked for before
// the window is shown, so a new window that lacks it is destroyed unseen.
NavigationTarget *targetFor(QWidget *window, const QString &name)
{
    auto *target = dynamic_cast<NavigationTarget *>(window);
    if (!target)
        throw std::logic_error(
            QStringLiteral("The window \"%1\" cannot be opened from here in this version of the program.")
                .arg(name)
                .toStdString());
    return target;
}

// Gets the window, gives it its caption and purpose, and puts it into the main window. A window
// that already existed goes the same way, so its old caption and purpose are replaced when the row
// has its own.
void openWindow(const Row &row)
{
    frmMDIMain &main = mainWindow();
    const FocusKeeper focus(!row.focused);
    const KindWindow kind = windowOfKind(row.target);
    QWidget *window = kind.window;
    if (!window)
        return;
    // A window just made that fails before it is shown goes with the failure.
    std::unique_ptr<QWidget> fresh(kind.made ? window : nullptr);
    NavigationTarget *target = row.purpose ? targetFor(window, row.target) : nullptr;
    if (!row.caption.isEmpty())
        window->setWindowTitle(row.caption);
    // By default the purpose is set first, so the window comes up already in the right mode.
    if (target && !row.prepareAfterShow)
        target->PrepareFor(*row.purpose);
    // The release passes ownership on at the moment of showing. A failure before this line
    // destroys a new window, while a failure in the later PrepareFor leaves it open; an existing
    // window is never owned here.
    main.AddChild(fresh ? fresh.release() : window);
    if (target && row.prepareAfterShow)
        target->PrepareFor(*row.purpose);
}

void openRecordWindow(const Row &row)
{
    // The factory is looked up first, so a class without one gives a message and neither the focus
    // nor an open window is touched.
    const RecordWindowFactory make = recordWindowFactory(row.target);
    if (!make) {
        sayNothingRegistered(row.target);
        return;
    }
    // The right was asked before anything else; the window's own answer to LoadWindow is not
    // waited for: it is shown whatever it says.
    const FocusKeeper focus(!row.focused);
    OpenRecordWindow(mainWindow(),
                     {.className = row.target, .make = make, .instance = row.instance, .showBeforeLoad = true});
}

// Works out the period and hands the rest over to OpenStatement. With a year starting on 1 April,
// NegativeLedger begins on 31 March and TrialBalance on 1 April, while DayBook begins on the
// working date and so covers that one day.
void openStatement(const Row &row)
{
    const GlobalSettings &settings = globalSettings();
    QDate from = settings.FinYearStart;
    if (row.from == From::DayBeforeFinYearStart)
        from = settings.FinYearStart.addDays(-1);
    else if (row.from == From::WorkingDate)
        from = settings.WorkingDate;
    OpenStatement({.statement = row.target,
                   .from = from,
                   .to = settings.WorkingDate,
                   .showOnly = row.showOnly,
                   .focused = row.focused});
}

// The all-companies backup and restore: only an administrator who confirms the password
// starts the program, and the start is written to the audit log.
void startGuardedCompanion(const Row &row)
{
    // Comes before the password question, so a user who may not go on is not asked for one.
    if (!globalSettings().IsAdmin) {
        ui::MsgBox(AdministratorsOnlyText(), ui::MsgExclamation);
        return;
    }
    // A wrong password has told its own refusal; a cancel needs no word.
    if (!frmPassword::Confirm(MainWindow(), false))
        return;
    // The log entry below says that the program was started, so a failed start throws and skips
    // it.
    if (!StartCompanion(row.target))
        throw std::runtime_error(QStringLiteral("The program %1 could not be started from the program folder.")
                                     .arg(row.target)
                                     .toStdString());
    WriteUserLog(row.auditKind, row.auditText);
}

// The hourglass of a request, dropped before a step that waits on the user: a question, a
// password, a window of its own.
class Hourglass
{
public:
    // Destroys the cursor object early; a second call finds nothing left and does nothing.
    void drop() { m_cursor.reset(); }

private:
    // Constructed in place together with the Hourglass, so the wait cursor begins with the object
    // and ends at drop() or with the object, also when an exception passes.
    std::optional<WaitCursor> m_cursor{std::in_place};
};

void openForward(const Row &row, Hourglass &hourglass)
{
    // Commands and guarded companions may put questions to the user, and a wait cursor would stand
    // over their dialogs.
    if (row.opens == Opens::Command || row.opens == Opens::GuardedCompanion)
        hourglass.drop();
    switch (row.opens) {
    // Lists are finished in dispatchRow and do not get this far; the case keeps the switch
    // complete.
    case Opens::List: break;
    case Opens::RecordWindow: openRecordWindow(row); break;
    case Opens::Window: openWindow(row); break;
    case Opens::Statement: openStatement(row); break;
    case Opens::Command: (mainWindow().*row.command)(); break;
    // A row without an argument function starts its program with an empty text, which
    // StartCompanion turns into no argument at all.
    case Opens::Companion: StartCompanion(row.target, row.arguments ? row.arguments() : QString()); break;
    case Opens::GuardedCompanion: startGuardedCompanion(row); break;
    }
}

// A row without a rights key is open to each user; otherwise CheckRight decides for the row's
// action.
bool granted(const Row &row)
{
    return row.rightsKey.isEmpty() || CheckRight(row.action, row.rightsKey);
}

// Decides whether a row is opened, in a fixed order: direction, right, then whether a new entry is
// wanted. With isNew false, DeleteCompany still asks its right and then stops, Ledger stops
// without asking, and BusReports asks its right and opens.
void dispatchRow(const Row &row, const NavigationRequest &request, Hourglass &hourglass)
{
    // A list takes neither isNew nor a right into account, so a rights key given to a list row
    // would have no effect.
    if (row.opens == Opens::List) {
        if (!request.forward) {
            goBack(row.back);
            return;
        }
        // Has to run before the list is shown, so that it comes up with the current entries.
        if (row.fillRecent)
            mainWindow().FillRecent();
        showList(row.list);
        return;
    }
    if (!request.forward) {
        goBack(row.back);
        return;
    }
    if (row.rightBeforeNew && !granted(row))
        return;
    // Rows with needsNew false, such as the reports, pass here on any forward request.
    if (row.needsNew && !request.isNew)
        return;
    // The mirror of the check above: exactly one of the two applies to a row, so the user is not
    // asked or told twice.
    if (!row.rightBeforeNew && !granted(row))
        return;
    openForward(row, hourglass);
}

// ---- Voucher types -------------------------------------------------------------------------

// The row's field for a new entry takes the focus, when the user can reach it.
void focusField(QWidget *window, const DocumentWindow &row)
{
    // An empty name means the row has no such field, and the focus stays where showing the window
    // put it.
    const QString name = row.focusField(false);
    if (name.isEmpty())
        return;
    auto *field = window->findChild<QWidget *>(name);
    // A widget counts as visible only once its window is shown, so this function has to run after
    // AddChild. A disabled field is passed over because it could not take input.
    if (field && field->isEnabled() && field->isVisible())
        field->setFocus(Qt::OtherFocusReason);
}

// Takes a window out of the main window at once, nameless so a later request makes a fresh one.
void closeWindow(QWidget *window)
{
    window->setObjectName(QString());
    window->close();
}

// For rows that are opened without a voucher: the window is shown and focused, but LoadWindow is
// not called, so it learns neither the voucher name nor the type.
void showOnlyVoucherWindow(frmMDIMain &main, const DocumentWindow &row)
{
    QWidget *window = windowOfKind(row.className).window;
    if (!window)
        return;
    main.AddChild(window);
    focusField(window, row);
}

// Loads the voucher type into a shared or a new window and shows it only when the load is
// accepted. This is the reverse of openRecordWindow, which shows first. After a refusal the row
// decides whether the window is closed or kept hidden.
void openVoucherWindow(const DocumentWindow &row, const QString &voucherName, const NavigationResult &result)
{
    frmMDIMain &main = mainWindow();
    if (row.opening == DocumentWindow::Opening::ShownOnly) {
        showOnlyVoucherWindow(main, row);
        return;
    }
    const QString className = QString::fromLatin1(row.className);
    const RecordWindowFactory make = recordWindowFactory(className);
    if (!make) {
        sayNothingRegistered(className);
        return;
    }
    RecordWindow *window = nullptr;
    // An existing window is looked for only when the row shares one. If none is found, or it is
    // not a RecordWindow, window stays null and a new one is made.
    if (row.newEntry == WindowInstance::Shared)
        window = qobject_cast<RecordWindow *>(SharedWindow(main, className));
    // Owns a new window until AddChild takes it, so an exception from LoadWindow destroys it. It
    // stays empty for a reused window, and the refusal branches below tell the two apart by that.
    std::unique_ptr<RecordWindow> fresh;
    if (!window) {
        fresh.reset(make());
        window = fresh.get();
        // Gives the window its class name so that it can be found by it later; a name the window
        // set itself is kept.
        if (window->objectName().isEmpty())
            window->setObjectName(className);
    }
    if (window->LoadWindow(row.load(voucherName, result.vchTypeId, result.selId, false, 0))) {
        main.AddChild(fresh ? fresh.release() : window);
        focusField(window, row);
    } else if (row.refusedFromDispatcher == DocumentWindow::Refused::Closed) {
        // A new window needs no closing, as its unique_ptr destroys it on return; only a reused
        // one is still in the main window.
        if (!fresh)
            closeWindow(window);
    } else if (fresh) {
        // Loaded and unshown, a child of the main window that goes with it.
        main.AddChild(fresh.release())->hide();
    } else if (auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget())) {
        frame->hide();
    }
}

// The name a voucher type's window takes, from the entry as the user saw it: a parent entry of
// the Transactions list loses its bullet; a child entry, indented, keeps its indent and bullet.
// Its blanks stay: the window's caption and the recent list show "Donation Receipt", not the
// key the name was matched by.
QString voucherNameOf(const QString &entry)
{
    // The first trim brings a bullet to the front and the second removes the blank that stood
    // after it: "• Donation Receipt" becomes "Donation Receipt".
    QString name = TrimBlanks(entry);
    if (name.startsWith(u'\u2022'))
        name = name.mid(1);
    return TrimBlanks(name);
}

// False when the right to the voucher type was refused.
bool dispatchVoucherType(const NavigationRequest &request, NavigationResult &result, const QString &entry)
{
    const QString voucherName = voucherNameOf(entry);
    // Asked before the direction is looked at, so even going back from a voucher type needs the
    // right, unlike going back from a table row.
    if (!MayOpenDocuments(result.vchTypeId))
        return false;
    if (!request.forward)
        showList(List::Main, QStringLiteral("Transactions"));
    else if (request.isNew) {
        // The window is chosen by the voucher kind in selId, not by the type itself, so types
        // derived from the same kind share a document window. Without a row for the kind, or with
        // one not meant for the dispatcher, nothing opens and the result is still true.
        const DocumentWindow *row = DocumentWindowOf(result.selId);
        if (row && row->fromDispatcher)
            openVoucherWindow(*row, voucherName, result);
    }
    return true;
}

// Returns the first row with exactly this key, or null, which sends the entry on to the voucher
// types. The pointer leads into the static table and must not be deleted.
const Row *rowOf(const QString &key)
{
    for (const Row &row : rows())
        if (row.key == key)
            return &row;
    return nullptr;
}

// Completes the request from the explorer's selection, cleans the key and then tries the table,
// "Exit" and the voucher types in that order. What it fills in goes into the result, so the caller
// sees the key and ids that were really used.
void dispatchSteps(const NavigationRequest &request, NavigationResult &result, Hourglass &hourglass)
{
    ExplorerView *view = explorerView();
    // The selection is read once at the start, because the steps below can show another list and
    // change it.
    const QString selectedText = view ? TrimBlanks(view->SelectedText()) : QString();
    const QString selectedKey = view ? view->SelectedKey() : QString();
    const bool selected = !selectedText.isEmpty() || !selectedKey.isEmpty();
    // A request without a key stands for the entry picked in the explorer.
    if (result.key.isEmpty())
        result.key = selectedText;
    // The kind is looked up only when the caller gave none and the explorer shows voucher types;
    // in other lists the number in a key is not a voucher type.
    if (view && view->ShowsVoucherList() && result.selId == 0 && selected)
        result.selId = voucherKindOf(leadingNumber(selectedKey));
    // Copied before the blanks are removed from the key, since a voucher window's caption needs
    // them.
    const QString entry = QString(result.key).remove(u'\u00AB');
    result.key.remove(u' ');
    // Going back from an entry marked « leads to "Settings" on the main list, without a look at
    // the table. Going forward, the mark is dropped and the entry is treated like an unmarked one:
    // "« Bus Stop" becomes "BusStop".
    if (result.key.contains(u'\u00AB')) {
        if (!request.forward) {
            showList(List::Main, QStringLiteral("Settings"));
            return;
        }
        result.key.remove(u'\u00AB');
    }
    const QString key = TrimBlanks(result.key);
    // The table comes before the voucher types, so a type whose name without blanks equals a row's
    // key opens that row instead.
    if (const Row *row = rowOf(key)) {
        // Afterwards the explorer's list takes the focus again, also when the row opened nothing
        // because a right was refused or no new entry was wanted.
        dispatchRow(*row, request, hourglass);
        if (view)
            view->FocusList();
        return;
    }
    // Returns without FocusList, as the close may have ended the main window and the explorer with
    // it.
    if (key == QLatin1String("Exit")) {
        // The main window's own close asks whether to end the program.
        hourglass.drop();
        mainWindow().close();
        return;
    }
    // An entry that is not in the table is a voucher type. Its id comes from the request or else
    // from the number that starts the selected key; with nothing selected the id stays 0 and the
    // explorer moves to "Transactions".
    if (result.vchTypeId == 0) {
        if (selected)
            result.vchTypeId = leadingNumber(selectedKey);
        else
            showList(List::Main, QStringLiteral("Transactions"));
    }
    // After a refused right the focus is left alone.
    if (dispatchVoucherType(request, result, entry) && view)
        view->FocusList();
}

} // namespace

NavigationResult Dispatch(const NavigationRequest &request)
{
    // The steps work on this copy and the request stays unchanged. The copy is returned after a
    // failure too, with whatever the steps had filled in by then.
    NavigationResult result{request.key, request.selId, request.vchTypeId};
    try {
        Hourglass hourglass;
        dispatchSteps(request, result, hourglass);
    } catch (const std::exception &error) {
        // The pointer is back to normal before the user reads why; windows a failing request
        // already opened stay as they are.
        ShowUserError(error, ui::MsgInformation);
        RunUserAction([] { showList(List::Main, QStringLiteral("Transactions")); }, ui::MsgInformation);
    }
    return result;
}

void registerDispatcher()
{
    // The handler has no use for the result, so the lambda drops it; callers that need the
    // resolved key or ids call Dispatch directly.
    setNavigationHandler([](const NavigationRequest &request) { Dispatch(request); });
}

QString AdministratorsOnlyText()
{
    return QStringLiteral("Only an administrator may back up or restore all companies.");
}

// Describes the table without opening anything, one target per row and in table order. Rows and
// targets therefore cannot drift apart when the table changes.
QList<DispatchTarget> DispatchTargets()
{
    QList<DispatchTarget> targets;
    for (const Row &row : rows()) {
        DispatchTarget::Kind kind = DispatchTarget::Kind::List;
        switch (row.opens) {
        case Opens::List: kind = DispatchTarget::Kind::List; break;
        case Opens::RecordWindow: kind = DispatchTarget::Kind::RecordWindow; break;
        case Opens::Window: kind = DispatchTarget::Kind::Window; break;
        case Opens::Statement: kind = DispatchTarget::Kind::Statement; break;
        case Opens::Command: kind = DispatchTarget::Kind::Command; break;
        // Both kinds of companion are reported alike, so the result does not show which ones ask
        // for an administrator and a password.
        case Opens::Companion:
        case Opens::GuardedCompanion: kind = DispatchTarget::Kind::Companion; break;
        }
        targets.append({row.key, kind, row.target, row.rightsKey});
    }
    return targets;
}

// Gives one target per voucher kind rather than per window: a row with the kinds 3 and 5 yields
// two entries with the same class name. The last value is false for windows that are only shown,
// without loading a voucher.
QList<VoucherTarget> VoucherTargets()
{
    QList<VoucherTarget> targets;
    for (const DocumentWindow &row : DocumentWindows())
        if (row.fromDispatcher)
            for (int kind : row.kinds)
                targets.append(
                    {kind, QString::fromLatin1(row.className), row.opening != DocumentWindow::Opening::ShownOnly});
    return targets;
}

} // namespace tavrin::shell
