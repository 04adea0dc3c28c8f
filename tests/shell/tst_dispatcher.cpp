/*
 * Sends navigation requests to the shell's dispatcher and checks everything each one leaves
 * behind. Fake record windows, plain windows, an explorer pane and a statement opener take the
 * place of the real targets and write what happens to them into one shared trace. A typical test
 * creates the fixture, logs a user in, registers the fakes, creates the explorer and the main
 * window, sends the request, and compares the trace, child windows and messages with an expected
 * list. The two case tables, one for explorer keys and one for voucher kinds, supply the rows of
 * the largest tests. The trace and the fakes' switches are static, so they have to be reset before
 * a test starts.
 */
#include "ScopedHandler.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Users.h"

#include "shell/AppContext.h"
#include "shell/Companions.h"
#include "shell/Dispatcher.h"
#include "shell/ExplorerView.h"
#include "shell/RecordWindow.h"
#include "shell/Registry.h"
#include "shell/WindowNames.h"
#include "shell/frmMDIMain.h"
#include "shell/frmPassword.h"

#include "platform/db/Connection.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>

using namespace tavrin;
using namespace tavrin::shell;

namespace {

// What the fakes below saw, in order: lists shown, windows loaded and prepared, statements
// asked for, programs started.
QStringList &trace()
{
    // One list for the whole program, created on first use. It outlives each test, which is why
    // setUp and tearDown clear it.
    static QStringList lines;
    return lines;
}

// The order matters, since the first name is the field that has the focus when no other is asked
// for. The spelling has to equal the names in voucherCases, txtRecieptNo included.
const QStringList FieldNames{
    QStringLiteral("txtFirst"), QStringLiteral("dtpVchDate"),    QStringLiteral("txtRecieptNo"),
    QStringLiteral("txtVchNo"), QStringLiteral("dtpDate"),       QStringLiteral("dtpShiftingDate"),
    QStringLiteral("trvMain"),  QStringLiteral("txtQuestionNo"), QStringLiteral("cboClass")};

// The fields the dispatcher may focus, every one in every fake; the first takes the focus
// when none is asked for.
void addFields(QWidget *window)
{
    auto *layout = new QVBoxLayout(window);
    for (const QString &name : FieldNames) {
        // The window is the parent, so the fields are deleted with it.
        auto *field = new QLineEdit(window);
        field->setObjectName(name);
        layout->addWidget(field);
    }
}

QString yesNo(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// A record window of a later subsystem: tells how it was loaded, and answers a voucher load as
// it is told to.
class FakeRecordWindow : public RecordWindow
{
public:
    // Static because the window is created by a registered factory during the request, so a test
    // has no object to set these on beforehand. setUp restores both.
    static inline bool voucherAnswer = true;
    static inline bool voucherFails = false;

    // The rights key 0Key is granted to everyone, so the window's own check does not get in the
    // way of the rights that the dispatcher is tested for.
    explicit FakeRecordWindow(const QString &className) : RecordWindow({.rightsKey = QStringLiteral("0Key")})
    {
        // The class name becomes the object name, by which childWindows and count recognise the
        // window.
        setObjectName(className);
        addFields(this);
    }

protected:
    // This is the line master() expects: a master opened for a new entry clears itself and loads
    // no id.
    void clearEntry() override { trace() << QStringLiteral("load %1 new").arg(objectName()); }
    // Writes the id where clearEntry writes "new", so the trace tells an existing entry from a new
    // one.
    bool loadEntry(qint64 refID) override
    {
        trace() << QStringLiteral("load %1 %2").arg(objectName()).arg(refID);
        return true;
    }
    bool loadVoucher(const VoucherLoad &load) override
    {
        // Written before the failure or the refusal below, so the trace shows the attempt even
        // when no window remains.
        trace() << QStringLiteral("voucher %1 %2 type %3 kind %4 edit %5 ref %6 loadType %7")
                       .arg(objectName(), load.vchType)
                       .arg(load.vchTypeId)
                       .arg(load.parentVchTypeId)
                       .arg(yesNo(load.editMode))
                       .arg(load.refID)
                       .arg(load.loadType);
        // Thrown after the trace line; aVoucherWindowFailingToLoadIsToldOnce expects this exact
        // text in the message.
        if (voucherFails)
            throw std::runtime_error("The voucher numbering could not be read.");
        return voucherAnswer;
    }
    // The fake holds no entry, so it accepts every validation, writes nothing and names no key
    // field.
    bool validate() override { return true; }
    void saveEntry(db::Transaction &) override {}
    QWidget *keyField() const override { return nullptr; }
};

// Any other window of a later subsystem: tells what it was prepared for, and whether it was on
// screen by then.
class FakeWindow : public QWidget, public NavigationTarget
{
public:
    explicit FakeWindow(const QString &name)
    {
        setObjectName(name);
        addFields(this);
    }

    // The purpose is traced as its number: 0 to 2 for the three company settings rows, 3 and 4 for
    // the edit window, 5 for the cheque register, 6 for the report designer. Visibility is noted
    // because some rows prepare the window before showing it and others after.
    void PrepareFor(Purpose purpose) override
    {
        trace() << QStringLiteral("prepare %1 %2 %3")
                       .arg(objectName())
                       .arg(int(purpose))
                       .arg(isVisible() ? QStringLiteral("shown") : QStringLiteral("unshown"));
    }
};

// The explorer pane: records the lists shown, gives the entry the test picks.
class FakeExplorer : public ExplorerView
{
public:
    // Installs itself as the explorer view on construction and withdraws on destruction, so a
    // local variable in a test covers just that test. Two of these at once would replace each
    // other.
    FakeExplorer() { setExplorerView(this); }
    ~FakeExplorer() override { setExplorerView(nullptr); }

    QString selectedText;
    QString selectedKey;
    bool voucherList = false;

    void ShowList(List list, const QString &selected) override
    {
        // Trimming removes the blank left over when no entry is selected, giving "list Recent"
        // rather than "list Recent ".
        trace() << QStringLiteral("list %1 %2").arg(listName(list), selected).trimmed();
    }
    QString SelectedText() const override { return selectedText; }
    QString SelectedKey() const override { return selectedKey; }
    bool ShowsVoucherList() const override { return voucherList; }
    // Only counts the call and moves no real focus. That lets someMastersOpenWithoutTheFocus see
    // where the opened window left the focus.
    void FocusList() override { ++focused; }
    int focused = 0;

    static QString listName(List list)
    {
        // Indexed by the number of the List value, so the order has to follow that enumeration. A
        // value past the end yields an empty name instead of a crash.
        static const QStringList names{"Main",     "Settings",    "Masters",    "Bus",          "Fees",
                                       "Student",  "CourseGroup", "AllMasters", "Transactions", "Analysis",
                                       "Accounts", "Reports",     "UserAdmin",  "Tools",        "Recent"};
        return names.value(int(list));
    }
};

// Windows created as FakeRecordWindow. They trace how they are loaded, so the masters and the
// voucher windows belong here.
const QStringList RecordWindows{
    WindowLedger,           WindowStudentCategory, WindowStudent,
    WindowFeeHead,          WindowFeeStructure,    WindowConcessionTemplate,
    WindowSubject,          WindowUniversity,      WindowCourseCategory,
    WindowCourse,           WindowSemester,        WindowDepartment,
    WindowDocuments,        WindowBusStop,         WindowBusRoute,
    WindowCarrier,          WindowSmsScheme,       WindowEmployee,
    WindowEmployeeCategory, WindowClassification,  WindowCertificateTemplate,
    WindowQuestion,         WindowCostCentre,      WindowVoucherType,
    WindowAccountGroup,     WindowReceipt,         WindowClass,
    WindowFeesReceipt,      WindowDocumentManage,  WindowBusJoining,
    WindowFeesJoining,      WindowWorkingDays,     WindowAttendance,
    WindowTimeTable,        WindowQuestionPaper,   WindowExamTemplate,
    WindowMarkList,         WindowPromotion,       WindowCertificate,
    WindowOpening,          WindowExtraFees,       WindowFeeTransfer,
    WindowSmsSender,
};

// Windows created as FakeWindow. They leave a trace line only when prepared for a purpose;
// otherwise they show up just as children of the main window.
const QStringList OtherWindows{
    WindowCompanySettings, WindowApplicationSettings, WindowEditWindow,    WindowStudentSubWindow,
    WindowBusFeesChanging, WindowClassShifting,       WindowFeesHistory,   WindowStudentHistory,
    WindowSearchStudent,   WindowStockHistory,        WindowEndOfPeriod,   WindowBankReconciliation,
    WindowAccountsReport,  WindowBusReport,           WindowStudentReport, WindowFeesReport,
    WindowExamReports,     WindowReportDesigner,      WindowCommandWindow, WindowImportExport,
};

// Has to run before the request in tests that expect a window; the tests for unregistered targets
// leave it out on purpose.
void registerFakes()
{
    // Each factory captures its name by value, because it runs long after the loop variable is
    // gone.
    for (const QString &name : RecordWindows)
        registerRecordWindow(name, [name] { return new FakeRecordWindow(name); });
    // The stock history starts afresh on every road, as the accounting subsystem registers it.
    for (const QString &name : OtherWindows)
        registerWindow(
            name, [name] { return new FakeWindow(name); },
            name == QLatin1String(WindowStockHistory) ? WindowInstance::UnloadFirst : WindowInstance::Shared);
    // Stands for the accounting display: a statement leaves one trace line with its method, dates
    // and flags, and no child window.
    setStatementOpener([](const StatementRequest &request) {
        trace() << QStringLiteral("statement %1 %2 %3 gross %4 detailed %5 showOnly %6 focused %7")
                       .arg(request.statement, request.from.toString(Qt::ISODate), request.to.toString(Qt::ISODate))
                       .arg(request.grossProfit)
                       .arg(yesNo(request.detailed), yesNo(request.showOnly), yesNo(request.focused));
    });
}

// A program of the program folder, there to be started.
void placeCompanion(const QString &fileName)
{
    // Opening for writing is enough to create the file, and it stays empty. The tests that place
    // one install a launcher of their own, so it is not run.
    QFile file(CompanionPath(fileName));
    QVERIFY(file.open(QIODevice::WriteOnly));
}

// The main window's children, by name and caption, shown or not.
QStringList childWindows(const frmMDIMain &main)
{
    // A window closed with deleteLater lives on until its deferred delete event is delivered.
    // Delivering these first keeps windows that are already gone out of the list.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QStringList names;
    for (QWidget *child : main.ChildWindows()) {
        // Children without an object name cannot be told apart and are left out, so only named
        // windows appear in the expected lists.
        if (child->objectName().isEmpty())
            continue;
        QString line = QStringLiteral("child ") + child->objectName();
        if (!child->windowTitle().isEmpty())
            line += QStringLiteral(": ") + child->windowTitle();
        // A refused voucher window may stay loaded but out of sight; the mark tells that from one
        // that is open.
        if (!child->isVisible())
            line += QStringLiteral(" (hidden)");
        names << line;
    }
    return names;
}

// Counts hidden windows too. It also delivers pending deletions first, so a QPointer to a replaced
// window is null only after this call.
int count(const frmMDIMain &main, const QString &name)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    int found = 0;
    for (QWidget *child : main.ChildWindows())
        found += child->objectName() == name ? 1 : 0;
    return found;
}

// Closes the modal window a request opens (the password change), saying which it was.
class ModalCloser
{
public:
    ModalCloser()
    {
        // A zero interval fires on each pass of the event loop, including the nested loop of a
        // modal window. That nested loop is the only place where the dialog can be closed while
        // the request is still waiting for it.
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                trace() << QStringLiteral("modal ") + dialog->objectName();
                // Rejecting ends the dialog's loop, so the request can return.
                dialog->reject();
            }
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
};

// Defaults to going forward for a new entry. For voucher types selId carries the voucher kind and
// vchTypeId the type; explorer keys leave both at 0.
NavigationRequest request(const QString &key, bool forward = true, bool isNew = true, qint64 selId = 0,
                          qint64 vchTypeId = 0)
{
    return {.forward = forward, .isNew = isNew, .key = key, .selId = selId, .vchTypeId = vchTypeId};
}

const QString Denied = QStringLiteral("User Permission denied for all Activities.");
// Expected because prepareSession marks the installation as not being a server.
const QString NoBackup = QStringLiteral("Unable to backup from Client System");
const QString RestoreAdministratorsOnly = QStringLiteral("Only an administrator may restore a company.");

// One explorer key with its right and its outcome in both directions. everyRowOpensItsTarget_data
// makes two or three test rows from each.
struct RowCase
{
    const char *key;
    // Empty for a key that asks for no right. Such a row gets no "withheld" case, and its
    // "granted" case logs in with a right that does not concern it.
    const char *rightsKey;
    // The lines in the order outcome() builds them: trace first, then child windows, opacity and
    // messages.
    QStringList forward;
    QString back;
};

// The end date is the working date that the tests set, 2026-12-14. Gross and detailed are the same
// in each expected statement, so only the method, the start date and two flags vary.
QString statement(const QString &method, const QString &from, bool focused = true, bool showOnly = false)
{
    return QStringLiteral("statement %1 %2 2026-12-14 gross 0 detailed false showOnly %3 focused %4")
        .arg(method, from, yesNo(showOnly), yesNo(focused));
}

// A master leaves two lines: its load for a new entry, then the window itself among the children.
QStringList master(const QString &className)
{
    return {QStringLiteral("load %1 new").arg(className), QStringLiteral("child ") + className};
}

// A window that is only shown leaves no trace line, just its child line, with a caption if it has
// one.
QStringList window(const QString &name, const QString &caption = {})
{
    return {QStringLiteral("child ") + name + (caption.isEmpty() ? QString() : QStringLiteral(": ") + caption)};
}

// Every row of the dispatcher's tables but the lists and the calculator (which starts the
// desktop's own program): its rights key, what going forward shows, where going back leads.
const QList<RowCase> &rowCases()
{
    // The back lines read as list and then selected entry: "list Masters Fees" is the Masters list
    // with Fees picked.
    const QString fees = QStringLiteral("list Masters Fees");
    const QString settings = QStringLiteral("list Main Settings");
    const QString analysis = QStringLiteral("list Main Analysis");
    const QString accounts = QStringLiteral("list Main Accounts");
    const QString reports = QStringLiteral("list Main Reports");
    const QString userAdmin = QStringLiteral("list Main User Admin");
    const QString tools = QStringLiteral("list Main Tools");
    // The first day of the financial year as prepareSession sets it; most statements run from here
    // to the working date.
    const QString start = QStringLiteral("2026-04-01");
    // The place is filled with the purpose number for each row. All three company settings rows
    // prepare the window before it is shown.
    const QString create = QStringLiteral("prepare frmCompanySettings %1 unshown");
    // Some rows differ in ways that are easy to miss. The day book starts and ends on the working
    // date, the negative ledger starts on 2026-03-31, one day before the year, and the profit and
    // loss account is the one with showOnly set. The ratio, flow and negative ledger statements
    // are not focused. EditWindow asks for the same right as QelSearch but prepares for purpose 4
    // instead of 3.
    static const QList<RowCase> cases{
        {"CreateCompany",
         "Create Company",
         {create.arg(0), QStringLiteral("child frmCompanySettings: Create Company")},
         settings},
        {"DeleteCompany",
         "Delete Company",
         {create.arg(1), QStringLiteral("child frmCompanySettings: Delete Company")},
         settings},
        {"ApplicationSettings", "Application Settings",
         window(QStringLiteral("ApplicationSettings"), QStringLiteral("Application Settings")), settings},
        {"CompanySettings",
         "Company Settings",
         {create.arg(2), QStringLiteral("child frmCompanySettings: Company Settings")},
         settings},

        {"Ledger", "Ledger", master("frmLedger"), fees},
        {"StudentCategory", "Student Category", master("frmStudentCategory"), fees},
        {"Admission", "Admission", master("frmStudent"), fees},
        {"FeesHead", "FEES HEAD", master("frmFeeHead"), fees},
        {"FeesStructure", "FEES STRUCTURE", master("frmFeeStructure"), fees},
        {"ConcessionTemplate", "Concession Template", master("frmConcessionTemplate"), fees},
        {"Subject", "Subject", master("frmSubject"), fees},
        {"AccreditedUniversity", "Accredited University", master("frmUniversity"), fees},
        {"CourseCategory", "CourseCategory", master("frmCourseCategory"), fees},
        {"Course", "Course", master("frmCourse"), fees},
        {"Semester", "Semester", master("frmSemester"), fees},
        {"Department", "Department", master("frmDepartment"), fees},
        {"Document", "Document", master("frmDocuments"), fees},
        {"BusStop", "BusStop", master("frmBusStop"), fees},
        {"BusRoute", "BusRoute", master("frmBusRoute"), fees},
        {"Carrier", "Carrier", master("frmCarrier"), fees},
        {"SmsScheme", "SmsScheme", master("frmSMSScheme"), fees},
        {"Employee", "Employee", master("frmEmployee"), QStringLiteral("list Main Masters")},
        {"EmployeeCategory", "EmployeeCategory", master("frmEmployeeCategory"), QStringLiteral("list Main Masters")},
        {"QuestionClassification", "Question Classification", master("frmClassification"), fees},
        {"CertificateTemplate", "Certificate Template", master("FrmCertificateTemplate"), fees},
        {"Question", "Question", master("frmQuestion"), fees},
        {"CostCentre", "CostCentre", master("frmCostCentre"), fees},
        {"VoucherType", "VoucherType", master("frmVoucherType"), fees},
        {"AccountGroup", "Account Group", master("frmAccountGroup"), fees},

        {"QelSearch",
         "Qel Search",
         {QStringLiteral("prepare frmEditWindow 3 shown"), QStringLiteral("child frmEditWindow")},
         analysis},
        {"StudentSubwindow", "Student Subwindow", window("frmStudentSubWindow"), analysis},
        {"BusFeeUpdation", "BUS FEE UPDATION", window("frmBusFeesChanging"), analysis},
        {"ClassShifting", "ClassShifting", window("frmClassShifting"), analysis},
        {"FeesHistory", "Fees History", window("frmFeesHistory"), analysis},
        {"StudentHistory", "Student History", window("FrmStudentHistory"), analysis},
        {"SearchStudent", "Search Student", window("frmSearchStudent"), analysis},
        {"EditWindow",
         "Qel Search",
         {QStringLiteral("prepare frmEditWindow 4 shown"), QStringLiteral("child frmEditWindow")},
         analysis},
        {"ChequeRegister",
         "Cheque Register",
         {QStringLiteral("prepare frmStockHistory 5 unshown"), QStringLiteral("child frmStockHistory")},
         analysis},
        {"Budget", "Budget", {QStringLiteral("start Nemlok.exe")}, analysis},
        {"AssetRegister", "Asset Register", {QStringLiteral("start Pruvel.exe")}, analysis},

        {"TrialBalance", "Trial Balance", {statement("TrialBalance", start)}, accounts},
        {"Receipt&PaymentsAccount", "Receipt & Payments Account", {statement("ReceiptPayment", start)}, accounts},
        {"Income&ExpenditureAccount",
         "Income & Expenditure Account",
         {statement("IncomeExpenditure", start)},
         accounts},
        {"Profit&LossA/C", "Profit and Loss Account", {statement("PandLAccount", start, true, true)}, accounts},
        {"BalanceSheet", "Balance Sheet", {statement("BalanceSheet", start)}, accounts},
        {"DayBook", "Day Book", {statement("FillDayBook", "2026-12-14")}, accounts},
        {"EndOfYear", "End of Year", window("FrmEndofPeriod"), accounts},
        {"BankReconciliation", "Bank Reconciliation", window("frmBankReconciliation"), accounts},
        {"RatioAnalysis", "Ratio Analysis", {statement("FillRatioz", start, false)}, accounts},
        {"FundFlow", "Fund Flow", {statement("FillFundFlow", start, false)}, accounts},
        {"CashFlow", "Cash Flow", {statement("FillCashFlow", start, false)}, accounts},
        {"NegativeLedger", "NegativeLedger", {statement("FillNegativeBalance", "2026-03-31", false)}, accounts},

        {"AccountReports", "Accounts Reports", window("frmAccountsReport"), reports},
        {"BusReports", "Bus Reports", window("frmBusReport"), reports},
        {"StudentReports", "Student Reports", window("frmStudentReport"), reports},
        {"FeesReports", "Fees Reports", window("frmFeesReport"), reports},
        {"ExamReports", "Exam Reports", window("frmExamReports"), reports},
        {"ReportDesigner",
         "Report Designer",
         {QStringLiteral("prepare frmReportDesigner 6 shown"), QStringLiteral("child frmReportDesigner")},
         reports},
        {"GraphicalReports", "Graphical Reports", {QStringLiteral("start Quillor.exe")}, reports},

        {"UserGroup", "User Group", {QStringLiteral("child frmUserGroups: User Groups")}, userAdmin},
        {"User", "User", {QStringLiteral("child frmUsers: Users")}, userAdmin},
        {"ChangePassword", "Change Password", {QStringLiteral("modal frmUserPasswordChange")}, userAdmin},
        {"Logout", "", {QStringLiteral("message  This will end your session.")}, userAdmin},

        {"AddPrinter", "", window("frmImportExport"), tools},
        {"CommandWindow", "", window("frmCommandWindow"), tools},
        {"Transaparent", "", {QStringLiteral("translucent")}, tools},
        {"BackupDatabase", "Backup Database", {QStringLiteral("message ") + NoBackup}, tools},
        // The group's right lets a clerk ask; only an administrator restores.
        {"RestoreDatabase", "Restore Database", {QStringLiteral("message ") + RestoreAdministratorsOnly}, tools},
    };
    return cases;
}

// What one voucher kind is expected to do: the window it opens, how often a new one is made, what
// a refusal leaves, and where the focus lands.
struct VoucherCase
{
    // Sent as the request's selId; the voucher type is a separate number.
    qint64 kind;
    const char *window;
    bool newEachTime;
    // True when a refused window is gone afterwards; false when it stays loaded but hidden.
    bool closedWhenRefused;
    const char *focused;
    // Passed on to the window's load. Only the row for kind 23 sets it, to 3; the others expect 0.
    int loadType = 0;
};

const QList<VoucherCase> &voucherCases()
{
    // Several kinds may share a window: 7 to 10 open frmReceipt, and 25 and 37 both open
    // frmDocumentManage. Kind 31 expects txtFirst, the field that has the focus when none is asked
    // for. Kind 39 is missing because it loads nothing and has a test of its own.
    static const QList<VoucherCase> cases{
        {7, "frmReceipt", true, true, "dtpVchDate"},
        {8, "frmReceipt", true, true, "dtpVchDate"},
        {9, "frmReceipt", true, true, "dtpVchDate"},
        {10, "frmReceipt", true, true, "dtpVchDate"},
        {23, "frmClass", false, true, "trvMain", 3},
        {24, "frmFeesReceipt", true, true, "txtRecieptNo"},
        {25, "frmDocumentManage", false, false, "txtVchNo"},
        {26, "frmBusJoining", false, true, "txtVchNo"},
        {27, "frmFeesJoining", false, true, "txtRecieptNo"},
        {29, "frmWorkingDays", false, true, "txtVchNo"},
        {30, "frmAttendance", false, false, "txtVchNo"},
        {31, "frmTimeTable", false, false, "txtFirst"},
        {32, "frmQuestionPaper", false, true, "txtQuestionNo"},
        {33, "frmExamTemplate", false, false, "cboClass"},
        {34, "frmMarkList", false, false, "txtVchNo"},
        {35, "frmPromotion", false, false, "txtVchNo"},
        {36, "frmCertificate", false, false, "txtVchNo"},
        {37, "frmDocumentManage", false, false, "txtVchNo"},
        {38, "frmOpening", false, false, "txtVchNo"},
        {40, "frmExtraFees", false, false, "txtVchNo"},
        {50, "frmFeeTransfer", false, false, "txtVchNo"},
        {51, "frmSMSSender", false, false, "txtVchNo"},
    };
    return cases;
}

} // namespace

class tst_Dispatcher : public test::TestCase
{
    Q_OBJECT

protected:
    // Starts each test with an empty trace and a voucher window that accepts its load. The
    // dispatcher is registered here because the tests call it through FillListBox and Dispatch.
    void setUp() override
    {
        trace().clear();
        registerDispatcher();
        FakeRecordWindow::voucherAnswer = true;
        FakeRecordWindow::voucherFails = false;
    }

    void tearDown() override { trace().clear(); }

    // Opening a window reads the company and writes nothing to it.
    test::ReadOnlyCompany readOnlyCompany;

private:
    // What a request left to see: the fakes' trace, the main window's children, whether it
    // turned see-through, and the messages shown (read, so an error shown is no failure here).
    static QStringList outcome(const frmMDIMain &main, const test::ShellFixture &fixture)
    {
        // The result is grouped by kind and not by time: trace lines come first and messages last,
        // whichever happened first. An expected list has to follow that grouping.
        QStringList seen = trace();
        seen << childWindows(main);
        if (main.windowOpacity() < 1.0)
            seen << QStringLiteral("translucent");
        for (const QString &text : fixture.messages.texts())
            seen << QStringLiteral("message ") + text;
        return seen;
    }

    // Sets what the rows of rowCases take for granted: the dates in the statement lines, an
    // installation that is no server, and the companion programs present in the folder.
    static void prepareSession(test::ShellFixture &fixture)
    {
        globalSettings().FinYearStart = QDate(2026, 4, 1);
        globalSettings().WorkingDate = QDate(2026, 12, 14);
        globalSettings().IsServerInstall = false;
        // A program missing from the folder is passed over silently, so without these files the
        // rows expecting a "start" line would see nothing.
        for (const char *program : {"Nemlok.exe", "Pruvel.exe", "Quillor.exe", "Halvren.exe"})
            placeCompanion(QString::fromLatin1(program));
        Q_UNUSED(fixture);
    }

private Q_SLOTS:
    // Every row of the dispatcher's tables: going forward opens its target after its right is
    // granted; a right withheld is refused with the rights check's own message and opens
    // nothing; going back shows the list that holds the entry.
    void everyRowOpensItsTarget_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QStringList>("expected");
        // Each case gives a granted and a back row, and a withheld row between them when it has a
        // right. The Ledger case, for example, becomes "Ledger granted", "Ledger withheld" and
        // "Ledger back".
        for (const RowCase &row : rowCases()) {
            const QString key = QString::fromUtf8(row.key);
            const QString rightsKey = QString::fromUtf8(row.rightsKey);
            // A user whose group holds this key and no other.
            const QString granted = rightsKey.isEmpty() ? QStringLiteral("Nothing|") : rightsKey + u'|';
            QTest::newRow(qPrintable(key + QStringLiteral(" granted"))) << key << true << granted << row.forward;
            // A refusal has to leave the message alone: no trace line and no child window.
            if (!rightsKey.isEmpty())
                QTest::newRow(qPrintable(key + QStringLiteral(" withheld")))
                    << key << true << QStringLiteral("Other|") << QStringList{QStringLiteral("message ") + Denied};
            // Logged in with an unrelated right, since going back is expected to work without the
            // entry's own.
            QTest::newRow(qPrintable(key + QStringLiteral(" back")))
                << key << false << QStringLiteral("Nothing|") << QStringList{row.back};
        }
    }

    void everyRowOpensItsTarget()
    {
        QFETCH(QString, key);
        QFETCH(bool, forward);
        QFETCH(QString, rights);
        QFETCH(QStringList, expected);
        // The fixture is built on the test class's read-only company, which the rows share; tests
        // that write use a fixture of their own.
        test::ShellFixture fixture(readOnlyCompany);
        prepareSession(fixture);
        test::logInAsClerk(rights);
        registerFakes();
        // Replaces the starting of programs for as long as the local lives. Only the file name is
        // traced, since the folder differs from run to run, and the answer true reports a
        // successful start.
        const auto launcher = test::installCompanionLauncher([](const QString &program, const QStringList &) {
            trace() << QStringLiteral("start ") + QFileInfo(program).fileName();
            return true;
        });
        FakeExplorer explorer;
        frmMDIMain main;
        main.show();
        // Logging out asks a question, and its answer has to be queued before the request is sent.
        // Answering No keeps the session, so the row sees only the question.
        if (key == QLatin1String("Logout") && forward)
            fixture.messages.answer(ui::MsgResult::No);
        // Needed for the password change: its window is modal, and without the closer FillListBox
        // would not return.
        ModalCloser closer;

        FillListBox(request(key, forward));
        QCOMPARE(outcome(main, fixture), expected);
    }

    // The SMS scheme asks the right to create, not the right to open.
    void theSmsSchemeAsksTheRightToCreate_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QStringList>("expected");
        // The letter after the bar names what is withheld. With N the clerk may not create and is
        // refused; with E only updating is withheld, and the window opens for a new entry as
        // usual.
        QTest::newRow("create withheld") << "SmsScheme|N"
                                         << QStringList{"message User Permission denied for Creating New."};
        QTest::newRow("update withheld") << "SmsScheme|E" << master("frmSMSScheme");
    }

    void theSmsSchemeAsksTheRightToCreate()
    {
        QFETCH(QString, rights);
        QFETCH(QStringList, expected);
        test::ShellFixture fixture;
        test::logInAsClerk(rights);
        registerFakes();
        FakeExplorer explorer;
        frmMDIMain main;
        main.show();
        // No session is prepared here, because this row opens a master and uses neither dates nor
        // companion programs.
        FillListBox(request(QStringLiteral("SmsScheme")));
        QCOMPARE(outcome(main, fixture), expected);
    }

    // The explorer's lists: going forward shows the list with its first entry; the lists
    // inside Masters lead back to the main list at Settings.
    void listsAreShown_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<QStringList>("expected");
        // The lists inside Masters share this way back: the main list with Settings picked.
        const QStringList backToSettings{QStringLiteral("list Main Settings")};
        QTest::newRow("Recent") << "Recent" << true << QStringList{"list Recent"};
        QTest::newRow("Settings") << "Settings" << true << QStringList{"list Settings"};
        QTest::newRow("Masters") << "Masters" << true << QStringList{"list Masters"};
        QTest::newRow("Transactions") << "Transactions" << true << QStringList{"list Transactions"};
        // The name on the right is the fake's name for the list value, not the key: "Course Group"
        // shows CourseGroup and "All" shows AllMasters.
        QTest::newRow("Course Group") << "Course Group" << true << QStringList{"list CourseGroup"};
        QTest::newRow("All") << "All" << true << QStringList{"list AllMasters"};
        QTest::newRow("Student") << "Student" << true << QStringList{"list Student"};
        QTest::newRow("Fees") << "Fees" << true << QStringList{"list Fees"};
        QTest::newRow("Bus") << "Bus" << true << QStringList{"list Bus"};
        QTest::newRow("Analysis") << "Analysis" << true << QStringList{"list Analysis"};
        QTest::newRow("Accounts") << "Accounts" << true << QStringList{"list Accounts"};
        QTest::newRow("Reports") << "Reports" << true << QStringList{"list Reports"};
        QTest::newRow("User Admin") << "User Admin" << true << QStringList{"list UserAdmin"};
        QTest::newRow("Tools") << "Tools" << true << QStringList{"list Tools"};
        // Sent without the blank, while the forward row has it; both have to reach the same entry,
        // as keys are compared without blanks.
        QTest::newRow("back from Course Group") << "CourseGroup" << false << backToSettings;
        QTest::newRow("back from All") << "All" << false << backToSettings;
        QTest::newRow("back from Student") << "Student" << false << backToSettings;
        QTest::newRow("back from Fees") << "Fees" << false << backToSettings;
        QTest::newRow("back from Bus") << "Bus" << false << backToSettings;
        // Masters and Recent have no list above them to return to, so going back shows nothing.
        QTest::newRow("back from Masters") << "Masters" << false << QStringList();
        QTest::newRow("back from Recent") << "Recent" << false << QStringList();
    }

    void listsAreShown()
    {
        QFETCH(QString, key);
        QFETCH(bool, forward);
        QFETCH(QStringList, expected);
        test::ShellFixture fixture;
        // The clerk holds no matching right, so these rows also show that the lists themselves ask
        // for none.
        test::logInAsClerk(QStringLiteral("Nothing|"));
        FakeExplorer explorer;
        frmMDIMain main;
        main.show();
        FillListBox(request(key, forward));
        QCOMPARE(outcome(main, fixture), expected);
    }

    // Every voucher kind that has a window: the window of the kind, loaded for a new entry of
    // the voucher type; a new one each time for the receipts, the one window otherwise; closed
    // or left loaded and hidden when it refuses; the row's field focused once shown.
    void voucherKindsOpenTheirWindow_data()
    {
        QTest::addColumn<qint64>("kind");
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("newEachTime");
        QTest::addColumn<bool>("closedWhenRefused");
        QTest::addColumn<QString>("focused");
        QTest::addColumn<int>("loadType");
        // Each row is tagged with its kind number, so a failure names the voucher kind directly.
        for (const VoucherCase &row : voucherCases())
            QTest::newRow(qPrintable(QString::number(row.kind)))
                << row.kind << QString::fromLatin1(row.window) << row.newEachTime << row.closedWhenRefused
                << QString::fromLatin1(row.focused) << row.loadType;
    }

    // Sends the same voucher type three times: once to check load and focus, once to count the
    // windows, and once with the window refusing.
    void voucherKindsOpenTheirWindow()
    {
        QFETCH(qint64, kind);
        QFETCH(QString, window);
        QFETCH(bool, newEachTime);
        QFETCH(bool, closedWhenRefused);
        QFETCH(QString, focused);
        QFETCH(int, loadType);
        test::ShellFixture fixture;
        // The type is kept different from the kind, 1024 for kind 24, so that mixing up the two
        // would show in the trace and in the rights check.
        const qint64 type = 1000 + kind;
        // The right to a voucher type is its id followed by Key, such as 1024Key, and does not
        // depend on the kind.
        test::logInAsClerk(QStringLiteral("%1Key|").arg(type));
        registerFakes();
        FakeExplorer explorer;
        frmMDIMain main;
        main.show();
        // Qt reports a focus widget only while a window of the program is active, so the focus
        // check further down depends on this wait.
        QVERIFY(QTest::qWaitForWindowActive(&main));

        // The entry is sent with the bullet that the explorer shows; the expected load has the
        // name without it.
        FillListBox(request(QStringLiteral("• Term Fees"), true, true, kind, type));
        const QString load = QStringLiteral("voucher %1 Term Fees type %2 kind %3 edit false ref 0 loadType %4")
                                 .arg(window)
                                 .arg(type)
                                 .arg(kind)
                                 .arg(loadType);
        QCOMPARE(trace(), QStringList{load});
        QCOMPARE(childWindows(main), QStringList{QStringLiteral("child ") + window});
        // Checked for null before its name is read, since nothing might have the focus.
        QWidget *field = QApplication::focusWidget();
        QVERIFY(field);
        QCOMPARE(field->objectName(), focused);

        FillListBox(request(QStringLiteral("Term Fees"), true, true, kind, type));
        // The first window is still open, so a kind that makes a new one each time has two by now,
        // and the others reuse the one.
        QCOMPARE(count(main, window), newEachTime ? 2 : 1);

        // A refusal: a window of its own goes, or stays loaded out of sight.
        for (QWidget *child : main.ChildWindows())
            child->close();
        // Starts the refusal from an empty main window. Whatever is found afterwards can only come
        // from the third request.
        QCOMPARE(count(main, window), 0);
        FakeRecordWindow::voucherAnswer = false;
        FillListBox(request(QStringLiteral("Term Fees"), true, true, kind, type));
        QCOMPARE(childWindows(main), closedWhenRefused ? QStringList() : QStringList{"child " + window + " (hidden)"});
        // A window that refuses its load is no error for the dispatcher, so the user is told
        // nothing.
        QCOMPARE(fixture.messages.texts(), QStringList());
    }

    // The class-shifting kind only shows its window, focused on the shifting date.
    void classShiftingIsOnlyShown()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        registerFakes();
        FakeExplorer explorer;
        frmMDIMain main;
        main.show();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        // Kind 39 is sent with a type of the same number; the key matches no explorer entry, so
        // the kind decides.
        FillListBox(request(QStringLiteral("Shift Classes"), true, true, 39, 39));
        // An empty trace means that the window was neither loaded with a voucher nor prepared for
        // a purpose.
        QCOMPARE(trace(), QStringList());
        QCOMPARE(childWindows(main), QStringList{QStringLiteral("child frmClassShifting")});
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("dtpShiftingDate"));
    }

    // A voucher type is refused with the rights check's message; back, it shows the main list
    // at Transactions; forward without a new entry, or of a kind without a window, nothing.
    void voucherTypeRightsAndDirections_data()
    {
        QTest::addColumn<bool>("forward");
        QTest::addColumn<bool>("isNew");
        QTest::addColumn<qint64>("kind");
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QStringList>("expected");
        // Kind and type are both 24 here, unlike in voucherKindsOpenTheirWindow, so the two
        // numbers look the same in this line.
        const QStringList opened{"voucher frmFeesReceipt Term Fees type 24 kind 24 edit false ref 0 loadType 0",
                                 "child frmFeesReceipt"};
        QTest::newRow("granted") << true << true << qint64(24) << "24Key|" << opened;
        // The clerk holds the right to type 25 only, and a right to one voucher type does not open
        // another.
        QTest::newRow("withheld") << true << true << qint64(24) << "25Key|" << QStringList{"message " + Denied};
        QTest::newRow("back") << false << true << qint64(24) << "24Key|" << QStringList{"list Main Transactions"};
        QTest::newRow("not new") << true << false << qint64(24) << "24Key|" << QStringList();
        // The type is still 24 and its right is held, so the request passes the rights check and
        // ends quietly because kind 1005 has no window.
        QTest::newRow("kind without window") << true << true << qint64(1005) << "24Key|" << QStringList();
    }

    void voucherTypeRightsAndDirections()
    {
        QFETCH(bool, forward);
        QFETCH(bool, isNew);
        QFETCH(qint64, kind);
        QFETCH(QString, rights);
        QFETCH(QStringList, expected);
        test::ShellFixture fixture;
        test::logInAsClerk(rights);
        registerFakes();
        FakeExplorer explorer;
        frmMDIMain main;
        main.show();
        // The key ends in a blank that the expected load line does not have, so the name is
        // trimmed at its ends.
        FillListBox(request(QStringLiteral("Term Fees "), forward, isNew, kind, 24));
        QCOMPARE(outcome(main, fixture), expected);
    }

    // The voucher type's name the window gets, blanks and all (its caption and the recent list
    // show it): a parent entry's bullet dropped, a child entry's indent of no-break spaces and
    // its bullet kept.
    void theVoucherTypeNameHandedOn_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "Term Fees"
                               << "Term Fees";
        QTest::newRow("parent") << QStringLiteral("\u2022 Term Fees") << "Term Fees";
        // Only the outer blanks and the bullet go; the double blank inside the name stays, so the
        // name cannot have been taken from the key that is compared without blanks.
        QTest::newRow("parent with blanks") << QStringLiteral("  \u2022 Term  Fees ") << "Term  Fees";
        // The no-break spaces keep the entry whole. QString::trimmed counts them as white space,
        // so trimming with it would lose the indent.
        QTest::newRow("child") << QStringLiteral("\u00A0\u00A0\u2022 Term Fees")
                               << QStringLiteral("\u00A0\u00A0\u2022 Term Fees");
    }

    void theVoucherTypeNameHandedOn()
    {
        QFETCH(QString, entry);
        QFETCH(QString, name);
        test::ShellFixture fixture;
        test::logInAsAdmin();
        registerFakes();
        FakeExplorer explorer;
        frmMDIMain main;
        // The main window is not shown here. The name can be read from the trace, so no focus or
        // visibility is needed.
        FillListBox(request(entry, true, true, 24, 124));
        QCOMPARE(
            trace(),
            QStringList{
                QStringLiteral("voucher frmFeesReceipt %1 type 124 kind 24 edit false ref 0 loadType 0").arg(name)});
    }

    // The explorer's list takes the focus back at the end of a request, unless the voucher
    // type's right was refused.
    void theListTakesTheFocusBack_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("rights");
        QTest::addColumn<int>("focused");
        QTest::addColumn<int>("messages");
        QTest::newRow("key") << "Fees"
                             << "Nothing|" << 1 << 0;
        // A refused explorer key still hands the focus back, unlike the refused voucher type
        // below.
        QTest::newRow("key refused") << "FeesHistory"
                                     << "Nothing|" << 1 << 1;
        QTest::newRow("voucher type") << "Term Fees"
                                      << "124Key|" << 1 << 0;
        // Nobody gets the focus back here: FocusList is not called, and the refusal is the only
        // thing the user sees.
        QTest::newRow("voucher type refused") << "Term Fees"
                                              << "Nothing|" << 0 << 1;
    }

    void theListTakesTheFocusBack()
    {
        QFETCH(QString, key);
        QFETCH(QString, rights);
        QFETCH(int, focused);
        QFETCH(int, messages);
        test::ShellFixture fixture;
        test::logInAsClerk(rights);
        registerFakes();
        FakeExplorer explorer;
        frmMDIMain main;
        // Every row sends kind 24 and type 124. For Fees and FeesHistory they have no effect,
        // because a matching key is taken before the voucher type.
        FillListBox(request(key, true, true, 24, 124));
        QCOMPARE(explorer.focused, focused);
        QCOMPARE(fixture.messages.texts().size(), messages);
    }

    // Blanks anywhere are removed before the key is compared, and a Recent entry's marks too;
    // letter case counts, so lower case reaches no row (and, with nothing picked, only shows
    // the main list at Transactions: "0Key" is granted to everyone and kind 0 opens nothing).
    void keysMatchWithoutBlanks_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<QStringList>("expected");
        const QStringList reports{"child frmStudentReport"};
        QTest::newRow("caption") << "Student Reports" << true << reports;
        QTest::newRow("key") << "StudentReports" << true << reports;
        QTest::newRow("extra blanks") << " Student  Reports " << true << reports;
        // The guillemet marks an entry of the Recent list and has to be dropped before the key can
        // match.
        QTest::newRow("recent entry") << QStringLiteral("\u00ABStudent Reports") << true << reports;
        QTest::newRow("lower case") << "student reports" << true << QStringList{"list Main Transactions"};
        // With its mark removed, the placeholder entry of the Recent list going back leads to the
        // main list at Settings.
        QTest::newRow("back from a recent entry")
            << QStringLiteral("\u00AB[Empty]") << false << QStringList{"list Main Settings"};
    }

    void keysMatchWithoutBlanks()
    {
        QFETCH(QString, key);
        QFETCH(bool, forward);
        QFETCH(QStringList, expected);
        test::ShellFixture fixture;
        // The right is written with its blank, as in the caption, and it is found whether or not
        // the key was sent with blanks.
        test::logInAsClerk(QStringLiteral("Student Reports|"));
        registerFakes();
        FakeExplorer explorer;
        frmMDIMain main;
        main.show();
        // Dispatch is called directly because the result, with the key as it was compared, is
        // checked below.
        const NavigationResult result = Dispatch(request(key, forward));
        QCOMPARE(outcome(main, fixture), expected);
        QVERIFY(!result.key.contains(u' '));
    }

    // Rows that need a new entry open nothing without it; the statements and windows that ask
    // their right first still refuse it.
    void withoutANewEntry_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QStringList>("expected");
        // The right is withheld here, yet no message appears: for this kind of row the missing new
        // entry ends the request before the right is looked at.
        QTest::newRow("master") << "FeesHead"
                                << "Other|" << QStringList();
        QTest::newRow("window") << "FeesHistory"
                                << "Other|" << QStringList();
        QTest::newRow("statement") << "TrialBalance"
                                   << "Other|" << QStringList();
        QTest::newRow("day book refused") << "DayBook"
                                          << "Other|" << QStringList{"message " + Denied};
        // Being granted the right is not enough: without a new entry the day book is still not
        // opened.
        QTest::newRow("day book granted") << "DayBook"
                                          << "Day Book|" << QStringList();
        QTest::newRow("company deletion refused") << "DeleteCompany"
                                                  << "Other|" << QStringList{"message " + Denied};
        // The report selectors do not depend on a new entry and open either way.
        QTest::newRow("report selector") << "BusReports"
                                         << "Bus Reports|" << QStringList{"child frmBusReport"};
    }

    void withoutANewEntry()
    {
        QFETCH(QString, key);
        QFETCH(QString, rights);
        QFETCH(QStringList, expected);
        test::ShellFixture fixture;
        test::logInAsClerk(rights);
        registerFakes();
        FakeExplorer explorer;
        frmMDIMain main;
        main.show();
        // The last argument turns the new entry off; the direction stays forward, so only that
        // flag differs from the usual request.
        FillListBox(request(key, true, false));
        QCOMPARE(outcome(main, fixture), expected);
    }

    // Exit closes the main window in both directions: its own close asks the question.
    void exitClosesTheMainWindow_data()
    {
        QTest::addColumn<bool>("forward");
        QTest::newRow("forward") << true;
        QTest::newRow("back") << false;
    }

    void exitClosesTheMainWindow()
    {
        QFETCH(bool, forward);
        test::ShellFixture fixture;
        test::logInAsClerk(QStringLiteral("Nothing|"));
        FakeExplorer explorer;
        frmMDIMain main;
        main.show();
        // Queued before the request, because closing the main window asks its question at once.
        // Answering No has to leave the window open.
        fixture.messages.answer(ui::MsgResult::No);
        FillListBox(request(QStringLiteral("Exit"), forward));
        QCOMPARE(fixture.messages.shown().size(), 1);
        // Only the beginning is compared, since the question goes on after the program's name.
        QVERIFY(fixture.messages.texts().constFirst().startsWith(QStringLiteral("Do you Want to Exit Tavrin")));
        QVERIFY(main.isVisible());
        // Leaving the program shows no list in either direction, though going back from other
        // entries may do so.
        QCOMPARE(trace(), QStringList());
    }

    // A voucher type named like an explorer key opens that key's target, not a voucher window.
    void aVoucherTypeNamedLikeAKeyOpensTheKey()
    {
        test::ShellFixture fixture;
        globalSettings().FinYearStart = QDate(2026, 4, 1);
        globalSettings().WorkingDate = QDate(2026, 12, 14);
        test::logInAsAdmin();
        registerFakes();
        FakeExplorer explorer;
        frmMDIMain main;
        // Kind 7 with type 7 would open frmReceipt if the key were not recognised first. The blank
        // in "Day Book" does not prevent the match.
        FillListBox(request(QStringLiteral("Day Book"), true, true, 7, 7));
        QCOMPARE(outcome(main, fixture), QStringList{statement("FillDayBook", "2026-12-14")});
    }

    // With no key, the picked entry is the request: in the Transactions list its voucher type
    // and that type's kind, read from the voucher types; elsewhere its text.
    void thePickedEntryIsTheRequest()
    {
        test::ShellFixture fixture;
        // The name is read from the company rather than written here, so the test follows whatever
        // the voucher type table holds for id 24.
        const QString name = fixture.company()
                                 .scalar(QStringLiteral("SELECT VchType FROM tblVchType WHERE VchTypeID = ?"), {24})
                                 .toString();
        QVERIFY(!name.isEmpty());
        test::logInAsAdmin();
        registerFakes();
        FakeExplorer explorer;
        // Puts the explorer into its Transactions state: the selected text carries a bullet, and
        // the selected key is the type's id followed by Key.
        explorer.voucherList = true;
        explorer.selectedText = QStringLiteral("• ") + name;
        explorer.selectedKey = QStringLiteral("24Key");
        frmMDIMain main;
        main.show();
        // An empty key is what makes the dispatcher ask the explorer for the picked entry.
        const NavigationResult result = Dispatch(request({}));
        // Neither number was sent. The type comes from the key 24Key and its kind from the voucher
        // types, and for this type both are 24.
        QCOMPARE(result.selId, 24);
        QCOMPARE(result.vchTypeId, 24);
        // The name as the list shows it, blanks and all.
        const QString handedOn = name;
        // Guards the comparison below: a name without a blank could not show that blanks are kept.
        QVERIFY(handedOn.contains(u' '));
        QCOMPARE(trace(),
                 QStringList{QStringLiteral("voucher frmFeesReceipt %1 type 24 kind 24 edit false ref 0 "
                                            "loadType 0")
                                 .arg(handedOn)});

        // A key the explorer gives as its text.
        trace().clear();
        explorer.voucherList = false;
        explorer.selectedText = QStringLiteral("Student Reports");
        explorer.selectedKey = QStringLiteral("Student Reports");
        Dispatch(request({}));
        // The window from the first half is still open, so it is listed before the student report.
        QCOMPARE(outcome(main, fixture), (QStringList{"child frmFeesReceipt", "child frmStudentReport"}));
    }

    // A target no subsystem has registered yet: one message naming it, nothing opened.
    void anUnregisteredTargetSaysSo_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<qint64>("kind");
        QTest::addColumn<QString>("name");
        QTest::newRow("master") << "FeesHead" << qint64(0) << "frmFeeHead";
        QTest::newRow("window") << "StudentReports" << qint64(0) << "frmStudentReport";
        // A statement is reported under the name of the display it opens in, not under its own
        // method name.
        QTest::newRow("statement") << "TrialBalance" << qint64(0) << "frmAccDisplay";
        // "Receipt" matches no explorer key, so kind 7 chooses the window; the same holds for the
        // class shifting row with kind 39.
        QTest::newRow("voucher") << "Receipt" << qint64(7) << "frmReceipt";
        QTest::newRow("shown voucher window") << "ClassShift" << qint64(39) << "frmClassShifting";
    }

    void anUnregisteredTargetSaysSo()
    {
        QFETCH(QString, key);
        QFETCH(qint64, kind);
        QFETCH(QString, name);
        test::ShellFixture fixture;
        test::logInAsAdmin();
        FakeExplorer explorer;
        frmMDIMain main;
        // The kind also serves as the type. For the rows with kind 0 the key decides, so the
        // numbers do not matter.
        FillListBox(request(key, true, true, kind, kind));
        QCOMPARE(outcome(main, fixture), QStringList{QStringLiteral("message ") + NothingRegisteredText(name)});
        // The information icon, not the exclamation mark that a failed lookup shows.
        QCOMPARE(fixture.messages.shown().constFirst().icon(), int(ui::MsgInformation));

        // The right comes first: a user without it hears only that.
        fixture.messages.clear();
        test::logInAsClerk(QStringLiteral("Nothing|"));
        // The same request from a user without the right: only the refusal is heard, and the
        // message about the missing registration does not appear.
        FillListBox(request(key, true, true, kind, kind));
        QCOMPARE(fixture.messages.texts(), QStringList{Denied});
    }

    // An error inside is told once with its own text and the information icon, and the explorer
    // goes back to the main list at Transactions.
    void anErrorIsToldOnceAndTheMainListShown()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        // The factory itself fails, so there is no window yet; the exception has to be caught by
        // the dispatcher and not reach the caller.
        registerWindow(QString::fromLatin1(WindowFeesHistory),
                       []() -> QWidget * { throw std::runtime_error("The fees history could not be read."); });
        FakeExplorer explorer;
        frmMDIMain main;
        FillListBox(request(QStringLiteral("Fees History")));
        // Exactly one message, carrying the exception's own text. The list line stands first only
        // because outcome puts trace lines before messages.
        QCOMPARE(outcome(main, fixture),
                 (QStringList{"list Main Transactions", "message The fees history could not be read."}));
        QCOMPARE(fixture.messages.shown().constFirst().icon(), int(ui::MsgInformation));
    }

    // A voucher window that fails while loading: the same edge, and the new window goes.
    void aVoucherWindowFailingToLoadIsToldOnce()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        registerFakes();
        FakeRecordWindow::voucherFails = true;
        FakeExplorer explorer;
        frmMDIMain main;
        FillListBox(request(QStringLiteral("Receipt"), true, true, 7, 7));
        // The load line is there because the fake writes it before throwing. The absence of a
        // child line shows that the window made for this request was removed again.
        QCOMPARE(outcome(main, fixture),
                 (QStringList{"voucher frmReceipt Receipt type 7 kind 7 edit false ref 0 loadType 0",
                              "list Main Transactions", "message The voucher numbering could not be read."}));
        QCOMPARE(fixture.messages.shown().constFirst().icon(), int(ui::MsgInformation));
    }

    // A window whose row asks more of it than being shown, and that cannot do it, is not opened.
    void aWindowThatCannotBePreparedIsRefused()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        // A bare QWidget is no NavigationTarget, so the purpose that this row asks for cannot be
        // handed to it.
        registerWindow(QString::fromLatin1(WindowReportDesigner), [] { return new QWidget; });
        FakeExplorer explorer;
        frmMDIMain main;
        FillListBox(request(QStringLiteral("ReportDesigner")));
        const QStringList seen = outcome(main, fixture);
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen.at(0), QStringLiteral("list Main Transactions"));
        // Only the window's name is looked for, so the wording of the message may change without
        // breaking the test.
        QVERIFY(seen.at(1).contains(QStringLiteral("frmReportDesigner")));
    }

    // Reopened masters start from a fresh window; the others are told to start a new entry in
    // the one they have; two statements of a kind are two requests.
    void instancesOfMastersAndStatements()
    {
        test::ShellFixture fixture;
        globalSettings().FinYearStart = QDate(2026, 4, 1);
        globalSettings().WorkingDate = QDate(2026, 12, 14);
        test::logInAsAdmin();
        registerFakes();
        FakeExplorer explorer;
        frmMDIMain main;
        FillListBox(request(QStringLiteral("Fees Head")));
        // A QPointer turns null when its widget is destroyed, which tells a replaced window from a
        // reused one even though both leave a count of 1.
        QPointer<QWidget> first = main.ChildWindows().constFirst();
        FillListBox(request(QStringLiteral("Fees Head")));
        QCOMPARE(count(main, QStringLiteral("frmFeeHead")), 1);
        // Valid only after count, which delivers the pending deletion of the first window.
        QVERIFY(!first);

        FillListBox(request(QStringLiteral("Question")));
        QPointer<QWidget> question = main.ChildWindows().constLast();
        FillListBox(request(QStringLiteral("Question")));
        QCOMPARE(count(main, QStringLiteral("frmQuestion")), 1);
        // The count is also 1 here, but the same window is still alive: it was given a new entry
        // instead of being replaced.
        QVERIFY(question);

        FillListBox(request(QStringLiteral("Voucher Type")));
        FillListBox(request(QStringLiteral("Voucher Type")));
        // Here a second request opens a second window beside the first, a third way next to
        // replacing and reusing.
        QCOMPARE(count(main, QStringLiteral("frmVoucherType")), 2);

        trace().clear();
        FillListBox(request(QStringLiteral("Trial Balance")));
        FillListBox(request(QStringLiteral("Trial Balance")));
        // Two lines for two identical requests: the second statement is not merged with the first.
        QCOMPARE(trace().size(), 2);

        // The cheque register starts from a fresh stock-history window each time, by its kind's rule.
        FillListBox(request(QStringLiteral("Cheque Register")));
        // The window opened last is the newest child, so this is the stock history from the first
        // request.
        QPointer<QWidget> register1 = main.ChildWindows().constLast();
        FillListBox(request(QStringLiteral("Cheque Register")));
        QCOMPARE(count(main, QStringLiteral("frmStockHistory")), 1);
        // registerFakes registers this window as UnloadFirst, so the second request destroys the
        // first one even though its name is the same.
        QVERIFY(!register1);
    }

    // The masters a row opens "not focused" leave the focus where it was; the others take it.
    void someMastersOpenWithoutTheFocus_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("focused");
        QTest::newRow("Ledger") << "Ledger" << true;
        QTest::newRow("Question") << "Question" << true;
        QTest::newRow("SmsScheme") << "SmsScheme" << false;
        QTest::newRow("CostCentre") << "CostCentre" << false;
        QTest::newRow("VoucherType") << "VoucherType" << false;
        QTest::newRow("AccountGroup") << "AccountGroup" << false;
    }

    void someMastersOpenWithoutTheFocus()
    {
        QFETCH(QString, key);
        QFETCH(bool, focused);
        test::ShellFixture fixture;
        test::logInAsAdmin();
        registerFakes();
        FakeExplorer explorer;
        frmMDIMain main;
        main.show();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        // A line edit under the explorer list's name is the field that holds the focus before the
        // request.
        auto *list = new QLineEdit;
        list->setObjectName(QStringLiteral("lsvExplorer"));
        main.AddChild(list);
        // Makes sure of the starting point; without it a "not focused" row could pass for the
        // wrong reason.
        QCOMPARE(QApplication::focusWidget(), list);
        FillListBox(request(key));
        // The fake explorer only counts FocusList, so the focus is not moved back at the end of
        // the request and still shows what opening the window did.
        QCOMPARE(QApplication::focusWidget() == list, !focused);
        // The master was loaded once and once only, whether or not it took the focus.
        QCOMPARE(trace().size(), 1);
    }

    // The budget and asset register programs get the server, the company and their fixed
    // parts; a program missing from the folder is passed over without a word.
    void companionCommandLines()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        globalSettings().ServerName = QStringLiteral("SCHOOLSRV");
        QStringList started;
        // The arguments are joined with a bar, so a command line split into several arguments
        // would look different from the expected text.
        const auto launcher = test::installCompanionLauncher(
            [&started](const QString &program, const QStringList &arguments) {
                started << QFileInfo(program).fileName() + u' ' + arguments.join(u'|');
                return true;
            });
        FakeExplorer explorer;
        frmMDIMain main;
        // Asked for before the program exists in the folder; nothing may start, and no message may
        // appear.
        FillListBox(request(QStringLiteral("Budget")));
        QCOMPARE(started, QStringList());
        placeCompanion(QStringLiteral("Nemlok.exe"));
        placeCompanion(QStringLiteral("Pruvel.exe"));
        FillListBox(request(QStringLiteral("Budget")));
        FillListBox(request(QStringLiteral("Asset Register")));
        // The programs get a single argument, its parts separated by <>, beginning with the server
        // name set above and containing the company. No bar in it means that it was not split.
        QCOMPARE(started, (QStringList{"Nemlok.exe SCHOOLSRV<>1<>TESTCO<>3", "Pruvel.exe SCHOOLSRV<>1<>TESTCO<>3"}));
        QCOMPARE(fixture.messages.texts(), QStringList());
    }

    // Backing up or restoring every company: only an administrator, only after typing the own
    // password again; then the program starts and the audit log says so. A refusal starts
    // nothing and writes nothing; a program that cannot start is told, not passed as done.
    void allCompaniesNeedAnAdministratorsPassword_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("audit");
        const QString backedUp = QStringLiteral("Backup of all companies started");
        const QString restored = QStringLiteral("Restore of all companies started");
        const QString notStarted = QStringLiteral(
            "The program Mabrine.exe could not be started from the program folder.");
        QTest::newRow("backup, not an administrator")
            << "BackupAll" << false << QString() << true << QStringList{AdministratorsOnlyText()} << QString();
        // The typed text is not the administrator's password, so the program stays unstarted
        // although it is present.
        QTest::newRow("backup, wrong password")
            << "BackupAll" << true << "rose" << true << QStringList{"Password incorrect"} << QString();
        // Empty text makes the test press Cancel, and cancelling is silent, unlike a wrong
        // password.
        QTest::newRow("backup, cancelled") << "BackupAll" << true << QString() << true << QStringList() << QString();
        QTest::newRow("backup") << "BackupAll" << true << "tulip" << true << QStringList() << backedUp;
        // The password is right but the program is not in the folder. Unlike the budget program,
        // this one is reported as missing, and no audit text is expected.
        QTest::newRow("backup, program missing")
            << "BackupAll" << true << "tulip" << false << QStringList{notStarted} << QString();
        QTest::newRow("restore, not an administrator")
            << "RestoreAll" << false << QString() << true << QStringList{AdministratorsOnlyText()} << QString();
        QTest::newRow("restore, wrong password")
            << "RestoreAll" << true << "rose" << true << QStringList{"Password incorrect"} << QString();
        QTest::newRow("restore") << "RestoreAll" << true << "tulip" << true << QStringList() << restored;
    }

    void allCompaniesNeedAnAdministratorsPassword()
    {
        QFETCH(QString, key);
        QFETCH(bool, admin);
        QFETCH(QString, typed);
        QFETCH(bool, present);
        QFETCH(QStringList, messages);
        QFETCH(QString, audit);
        test::ShellFixture fixture;
        // Rights a group may hold do not open it: only being an administrator does.
        test::logIn({.name = admin ? QStringLiteral("ADMIN") : QStringLiteral("SALES"),
                     .administrator = admin,
                     .rights = QStringLiteral("BackupAll|RestoreAll|")});
        // Placed only in some rows, so the missing program is a state of its own and not a failure
        // of the launcher.
        if (present)
            placeCompanion(QStringLiteral("Mabrine.exe"));
        QStringList started;
        const auto launcher = test::installCompanionLauncher(
            [&started](const QString &program, const QStringList &arguments) {
                started << QFileInfo(program).fileName() + u' ' + arguments.join(u'|');
                return true;
            });
        FakeExplorer explorer;
        frmMDIMain main;
        // Set by the timer below and compared with admin at the end, so a password window that was
        // not opened cannot go unnoticed.
        bool asked = false;
        if (admin) {
            // The request blocks while the password window is open, so the typing has to be queued
            // beforehand. The timer fires inside that window's event loop, and the captured locals
            // are still alive because this function is waiting there.
            QTimer::singleShot(0, [&] {
                auto *window = qobject_cast<frmPassword *>(QApplication::activeModalWidget());
                QVERIFY(window);
                asked = true;
                // The password is typed with the ordinary pointer, not the hourglass.
                QVERIFY(!QGuiApplication::overrideCursor());
                QTest::keyClicks(window->txtPassword, typed);
                // An empty row cancels; any other text is confirmed with OK.
                QTest::mouseClick(typed.isEmpty() ? window->cmdCancel : window->cmdOK, Qt::LeftButton);
            });
        }
        // Rows may already be in the log, so the test compares the count before and after instead
        // of expecting a fixed number.
        const qint64 rowsBefore =
            fixture.company().scalar(QStringLiteral("SELECT COUNT(*) FROM tbluserlog")).toLongLong();

        FillListBox(request(key));
        // True for an administrator and false for others: the refusal comes without asking for a
        // password.
        QCOMPARE(asked, admin);
        QCOMPARE(fixture.messages.texts(), messages);
        // The expected audit text also says whether the program should run; an empty one means
        // nothing started and nothing logged.
        const bool starts = !audit.isEmpty();
        // The blank after the name is the separator of the recorded line with nothing behind it:
        // the program gets no arguments.
        QCOMPARE(started, starts ? QStringList{QStringLiteral("Mabrine.exe ")} : QStringList());
        const qint64 rowsAfter =
            fixture.company().scalar(QStringLiteral("SELECT COUNT(*) FROM tbluserlog")).toLongLong();
        // One row for a start and none for a refusal, a cancelled window or a program that could
        // not start.
        QCOMPARE(rowsAfter - rowsBefore, starts ? 1 : 0);
        if (starts)
            QCOMPARE(fixture.company()
                         .scalar(QStringLiteral("SELECT LoginName FROM tbluserlog WHERE Action = ?"), {audit})
                         .toString(),
                     QStringLiteral("ADMIN"));
    }
};

// The moc file follows for the same reason as in any source file that defines its own Q_OBJECT
// class: the meta-object code needs the full class above it.
TAVRIN_REGISTER_TEST(tst_Dispatcher)
#include "tst_dispatcher.moc"
