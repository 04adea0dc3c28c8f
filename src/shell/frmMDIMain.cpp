#include "frmMDIMain.h"

#include "AppContext.h"
#include "AuditLog.h"
#include "Companions.h"
#include "Connections.h"
#include "Passwords.h"
#include "frmPassword.h"
#include "frmUserPasswordChange.h"
#include "RecentList.h"
#include "Registry.h"
#include "Session.h"
#include "Rights.h"
#include "SettingsStores.h"
#include "Startup.h"
#include "UserAction.h"
#include "Version.h"
#include "frmAbout.h"
#include "frmLogin.h"
#include "frmServerName.h"
#include "frmUserGroups.h"
#include "WindowOpener.h"
#include "frmUsers.h"
#include "helpers/FormStyle.h"
#include "helpers/WaitCursor.h"
#include "helpers/ScreenHelpers.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/sys/Paths.h"
#include "platform/sys/UserSettings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QHash>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <optional>

namespace tavrin::shell {

namespace {

frmMDIMain *theMainWindow = nullptr;

constexpr int RecentRefreshMs = 10000;
constexpr double TwipsPerBlank = 45.0;
constexpr int TranslucentByte = 190;
constexpr int OpaqueByte = 255;

const QString MainTitle = QStringLiteral("Tavrin");
const QString DefaultBackColour = QStringLiteral("16317692");
const QString VoucherTypeSeparator = QStringLiteral("æ");
const QString CompanionSeparator = QStringLiteral("<>");
const QString LedgerPickList = QStringLiteral("frmLedgerSubWindow");
const QString StudentPickList = QStringLiteral("frmStudentSubWindow");
const QString PickListName = QStringLiteral("lsvGlobalList");
const QString SupportPage = QStringLiteral("https://www.tavrin.example/support");
const QString DownloadPage = QStringLiteral("https://www.tavrin.example/downloads");

const QString HalvrenExe = QStringLiteral("Halvren.exe");
const QString BackupExe = QStringLiteral("VoskBackup54.exe");
const QString BackupAExe = QStringLiteral("VoskBackup54a.exe");
const QString GraphicalReportsExe = QStringLiteral("Quillor.exe");
const QString LicenceViewerExe = QStringLiteral("Brisel.exe");

// Where the main window stood and how large it was when the program last ended.
const QString PlaceKey = QStringLiteral("MainWindowPlace");

// Status panels: tool tip and share of the window's width (panel 1 stays hidden).
struct PanelLayout
{
    const char *toolTip;
    int percent;
};
constexpr PanelLayout PanelLayouts[] = {
    {"User Logined", 0}, {"User Logged", 10}, {"Company Name", 14}, {"", 50}, {"SQL server Name", 13}, {"Server", 10},
};

bool companyConnectionOpen()
{
    return app().company && app().company->isOpen();
}

// The companions' own command text: server, mode and catalog between their separators.
QString companionArguments(const QString &separator, const QString &mode, bool withTail)
{
    QString text = globalSettings().ServerName + separator + mode + separator + app().CompanyCatalog;
    if (withTail)
        text += separator + QStringLiteral("3");
    return text;
}

// A plain file present in the program folder, opened by the desktop's own viewer.
void openDocumentIfPresent(const QString &path)
{
    if (!path.isEmpty() && QFileInfo(path).isFile())
        ui::dialogs().openDocument(path);
}

// The first field of the window that Tab reaches. The focus chain runs through the whole main
// window, so the next widget in it may belong to another child window: that one would then
// take the focus and come to the front instead.
void focusFirstField(QWidget *window)
{
    for (QWidget *field = window->nextInFocusChain(); field && field != window; field = field->nextInFocusChain())
        if (window->isAncestorOf(field) && (field->focusPolicy() & Qt::TabFocus) && field->isEnabled()
            && field->isVisibleTo(window)) {
            field->setFocus(Qt::TabFocusReason);
            return;
        }
    window->setFocus(Qt::OtherFocusReason);
}

} // namespace

frmMDIMain *MainWindow()
{
    return theMainWindow;
}

void ShowMainStatus(const QString &text)
{
    if (theMainWindow)
        theMainWindow->ShowStatus(text);
}

frmMDIMain::frmMDIMain(QWidget *parent) : QMainWindow(parent), MDIArea(new QMdiArea(this)), tmrRecent(new QTimer(this))
{
    setObjectName(QStringLiteral("frmMDIMain"));
    setWindowTitle(MainTitle);
    MDIArea->setObjectName(QStringLiteral("MDIArea"));
    // A window that was maximized (a print preview) hands nothing on when it closes: the
    // window under it stays as it was, its own Close working at the first click.
    MDIArea->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    setCentralWidget(MDIArea);
    buildMenus();
    buildStatusBar();

    // Loading: the settings store is the program's own until a login names the company.
    globalSettings().SettingsAppName = ProgramName();
    m_backColour = sys::GetSetting(ProgramName(), QStringLiteral("Settings"), QStringLiteral("WBKC"),
                                   DefaultBackColour);
    const QColor back = ColorFromNumber(m_backColour);
    if (back.isValid())
        MDIArea->setBackground(back);
    theMainWindow = this;

    tmrRecent->setObjectName(QStringLiteral("tmrRecent"));
    tmrRecent->setInterval(RecentRefreshMs);
    connect(tmrRecent, &QTimer::timeout, this, &frmMDIMain::FillRecent);
    tmrRecent->start();

    // Esc on a report layout is caught before any widget sees it, wherever the focus is.
    qApp->installEventFilter(this);
}

frmMDIMain::~frmMDIMain()
{
    if (qApp)
        qApp->removeEventFilter(this);
    SetMainStatusBar(nullptr);
    if (theMainWindow == this)
        theMainWindow = nullptr;
}

// ---- Status bar ----------------------------------------------------------------------------

void frmMDIMain::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("stbMain"));
    for (int number = 1; number <= 6; ++number) {
        auto *panel = new QLabel(bar);
        panel->setObjectName(QStringLiteral("stbMain_%1").arg(number));
        panel->setToolTip(QString::fromLatin1(PanelLayouts[number - 1].toolTip));
        panel->setFrameShape(QFrame::StyledPanel);
        panel->installEventFilter(this);
        bar->addWidget(panel);
        m_panels.append(panel);
    }
    m_panels.first()->setText(QStringLiteral("User:"));
    m_panels.first()->hide();
    SetMainStatusBar(bar);
}

QLabel *frmMDIMain::Panel(StatusPanel panel) const
{
    const int number = int(panel);
    return number >= 1 && number <= m_panels.size() ? m_panels.at(number - 1) : nullptr;
}

void frmMDIMain::SetPanelText(StatusPanel panel, const QString &text)
{
    if (QLabel *label = Panel(panel))
        label->setText(text);
    if (panel == StatusPanel::Server)
        fitPanels();
}

QString frmMDIMain::PanelText(StatusPanel panel) const
{
    const QLabel *label = Panel(panel);
    return label ? label->text() : QString();
}

void frmMDIMain::ShowStatus(const QString &message)
{
    const QString text = message.isEmpty() ? QStringLiteral("( ") + globalSettings().LoginSeconds + QStringLiteral(" )")
                                           : message;
    SetPanelText(StatusPanel::Message, text);
    // Long operations report through here without returning to the event loop.
    if (Panel(StatusPanel::Message)->isVisible())
        Panel(StatusPanel::Message)->repaint();
}

void frmMDIMain::stbMain_PanelClick(StatusPanel panel)
{
    if (panel != StatusPanel::Server)
        return;
    if (ui::MsgBox(QStringLiteral("Do you want to change database server"), ui::MsgYesNo | ui::MsgQuestion)
        != ui::MsgResult::Yes)
        return;
    frmServerName serverWindow(this);
    serverWindow.LoadWindow();
    serverWindow.blnShowREstartMessageonok = true;
    serverWindow.exec();
}

void frmMDIMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    fitPanels();
}

void frmMDIMain::fitPanels()
{
    m_panels.first()->hide();
    QList<int> widths;
    for (int number = 2; number <= 6; ++number)
        widths.append(width() * PanelLayouts[number - 1].percent / 100);
    // A PostgreSQL server's name is a whole address, far longer than a computer's name: the
    // server panel takes what it needs to show it whole, from the message panel's share.
    QLabel *server = Panel(StatusPanel::Server);
    const int serverIndex = int(StatusPanel::Server) - 2;
    const int messageIndex = int(StatusPanel::Message) - 2;
    const int needed = server->fontMetrics().horizontalAdvance(server->text()) + 2 * server->frameWidth()
        + 2 * server->margin() + server->fontMetrics().averageCharWidth();
    if (needed > widths.at(serverIndex)) {
        const int taken = qMin(needed - widths.at(serverIndex), widths.at(messageIndex));
        widths[serverIndex] += taken;
        widths[messageIndex] -= taken;
    }
    for (int number = 2; number <= 6; ++number)
        m_panels.at(number - 1)->setFixedWidth(widths.at(number - 2));
}

QString frmMDIMain::AligntextWidth(const QString &text, int widthTwips, int align) const
{
    if (align != 3 && align != 4)
        return {};
    const double textTwips = PixelsToTwips(QFontMetrics(font()).horizontalAdvance(text));
    if (textTwips >= widthTwips)
        return text;
    const QString blanks(qRound((widthTwips - textTwips) / TwipsPerBlank), u' ');
    return align == 3 ? text + blanks : blanks + text;
}

// ---- Menus ---------------------------------------------------------------------------------

void frmMDIMain::buildMenus()
{
    buildSettingsMenu();
    buildMastersMenu();
    buildTransactionsMenu();
    buildAnalysisMenu();
    buildAccountsMenu();
    buildReportsMenu();
    buildUserAdminMenu();
    buildToolsMenu();
    buildWindowMenu();
    buildHelpMenu();
}

QMenu *frmMDIMain::addMenu(QMenu *parent, const QString &caption, const QString &name)
{
    QMenu *menu = parent ? parent->addMenu(caption) : menuBar()->addMenu(caption);
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    m_items.insert(name, menu->menuAction());
    return menu;
}

QAction *frmMDIMain::addItem(QMenu *menu, const QString &caption, const QString &name, std::function<void()> onClick,
                             const QKeySequence &shortcut)
{
    QAction *item = menu->addAction(caption);
    item->setObjectName(name);
    if (!shortcut.isEmpty())
        item->setShortcut(shortcut);
    // While nobody is logged in (the login window up, or its server window) no item may open
    // anything, whatever reaches it: a click, a shortcut or a script. Only ending the program
    // stays open.
    const bool needsSession = name != QLatin1String("ExitZ") && name != QLatin1String("mnuExit");
    connect(item, &QAction::triggered, this, [needsSession, onClick = std::move(onClick)] {
        if (needsSession && !SessionActive())
            return;
        onClick();
    });
    m_items.insert(name, item);
    return item;
}

QAction *frmMDIMain::addWindowItem(QMenu *menu, const QString &caption, const QString &name, const char *windowName,
                                   const QString &rightsKey, const QKeySequence &shortcut)
{
    const QString window = QString::fromLatin1(windowName);
    m_forwardTargets.append({name, ForwardTarget::Window, window});
    return addItem(
        menu, caption, name,
        [this, window, rightsKey] {
            if (rightsKey.isEmpty() || CheckRight(RightView, rightsKey))
                openRegisteredWindow(window);
        },
        shortcut);
}

void frmMDIMain::addDispatcherItems(QMenu *menu, const QList<DispatcherEntry> &entries)
{
    for (const DispatcherEntry &entry : entries) {
        const QString key = QString::fromUtf8(entry.key);
        m_forwardTargets.append({QString::fromUtf8(entry.name), ForwardTarget::Dispatcher, key});
        const DispatchStyle style = entry.style;
        addItem(menu, QString::fromUtf8(entry.caption), QString::fromUtf8(entry.name),
                [this, key, style] { dispatch(key, style); });
        if (entry.separatorAfter)
            menu->addSeparator();
    }
}

QAction *frmMDIMain::MenuItem(const QString &name) const
{
    if (name == QLatin1String("mnuVoucherType"))
        return m_voucherTypeItems.value(0);
    return m_items.value(name);
}

void frmMDIMain::buildSettingsMenu()
{
    QMenu *menu = addMenu(nullptr, QStringLiteral("S&ettings"), QStringLiteral("menuSettings"));
    addDispatcherItems(menu,
                       {
                           {"C&reate Company", "mnuCreateCompany", "CreateCompany", CompanyTool},
                           {"Delete Company...", "mnuDeleteCompany", "DeleteCompany", CompanyTool},
                           {"Application &Settings...", "mnuAplicationSettings", "ApplicationSettings", Plain, true},
                       });
    addWindowItem(menu, QStringLiteral("&End of Year"), QStringLiteral("mnuEndofYear"), WindowEndOfPeriod,
                  QStringLiteral("End of Year"));
    menu->addSeparator();
    // The dispatcher's Exit closes this window, which asks the shutdown question.
    addDispatcherItems(menu, {{"E&xit", "mnuExit", "Exit"}});
}

void frmMDIMain::buildMastersMenu()
{
    QMenu *menu = addMenu(nullptr, QStringLiteral("&Masters"), QStringLiteral("menuMasters"));
    addDispatcherItems(menu,
                       {
                           {"&Admission", "mnuAdmission", "Admission"},
                           {"&Fees Head", "mnuFeesHead", "FeesHead"},
                           {"Fees &Structure", "mnuFeesStructure", "FeesStructure"},
                           {"Concession Template", "mnuConcessionTemplate", "ConcessionTemplate", Plain, true},
                           {"Subject", "mnuSubject", "Subject"},
                           {"Accredited University", "mnuAccreditedUniversity", "AccreditedUniversity"},
                           {"Document", "mnuDocument", "Document"},
                           {"CourseCategory", "mnuCourseCategory", "CourseCategory"},
                           {"Course", "mnuCourse", "Course"},
                           {"Department", "mnuDepartment", "Department", Plain, true},
                           {"Bus Stop", "mnuBusStop", "BusStop"},
                           {"Bus Route", "mnuBusRoute", "BusRoute"},
                           {"Carrier", "mnuCarrier", "Carrier", Plain, true},
                       });
    addItem(menu, QStringLiteral("Emplo&yee..."), QStringLiteral("mnuEmployee"), [this] { mnuEmployee_Click(); });
    m_forwardTargets.append({QStringLiteral("mnuEmployee"), ForwardTarget::Dispatcher, QStringLiteral("Employee")});
    addDispatcherItems(menu,
                       {
                           {"&Ledger...", "mnuLedgerMaster", "Ledger"},
                           {"Account &Group...", "mnuAccountGroup", "Account Group", Plain, true},
                           {"Question Classification", "mnuQuestionClassification", "QuestionClassification"},
                           {"Question", "mnuQuestion", "Question", Plain, true},
                           {"Certificate Template", "mnuCertificateTemplate", "CertificateTemplate"},
                           {"SMS Scheme...", "mnuSMSScheme", "SmsScheme", Hourglass},
                           {"Voucher &Type...", "mnuVchType", "VoucherType"},
                           {"CostCen&tre...", "mnuCostCentre", "CostCentre"},
                       });
}

void frmMDIMain::buildTransactionsMenu()
{
    m_transactionsMenu = addMenu(nullptr, QStringLiteral("&Transactions"), QStringLiteral("menuTransactions"));
    LoadVoucherTypeMenu({});
}

void frmMDIMain::buildAnalysisMenu()
{
    QMenu *menu = addMenu(nullptr, QStringLiteral("Anal&ysis"), QStringLiteral("menuAnalysis"));
    addItem(
        menu, QStringLiteral("Qel Search"), QStringLiteral("mnuSearch"),
        [this] { dispatch(QStringLiteral("QelSearch"), Plain); }, QKeySequence(Qt::CTRL | Qt::Key_F2));
    addDispatcherItems(menu,
                       {
                           {"Search Student", "mnuSearchStudent", "SearchStudent", Hourglass},
                           {"Student SubWindow...", "mnuStudentSubWindow", "StudentSubwindow", Hourglass},
                       });
    addWindowItem(menu, QStringLiteral("Edit Window..."), QStringLiteral("mnuEditWindow"), WindowEditWindow,
                  QStringLiteral("Edit Window"), QKeySequence(Qt::CTRL | Qt::Key_E));
    addItem(
        menu, QStringLiteral("Fees History"), QStringLiteral("mnuFeesHistory"),
        [this] { dispatch(QStringLiteral("FeesHistory"), Hourglass); }, QKeySequence(Qt::CTRL | Qt::Key_H));
    addDispatcherItems(menu,
                       {
                           {"Student History", "mnuStudentHistory", "Student History"},
                           {"Class Shifting", "mnuClassShifting", "ClassShifting", Hourglass},
                           {"Bus Fee Updation", "mnuBusFeeUpdation", "BusFeeUpdation", Hourglass},
                       });
    addWindowItem(menu, QStringLiteral("Auto Join Fee Structure"), QStringLiteral("mnuAutoJoinFeeStructure"),
                  WindowAutoFeesJoining);
    menu->addSeparator();
    addItem(
        menu, QStringLiteral("Cheque &Register..."), QStringLiteral("mnuChequeregister"),
        [this] {
            if (CheckRight(RightView, QStringLiteral("Cheque Register")))
                dispatch(QStringLiteral("ChequeRegister"), Hourglass);
        },
        QKeySequence(Qt::CTRL | Qt::Key_G));
    addDispatcherItems(menu,
                       {
                           {"Budgets...", "mnuTarget", "Budget", Hourglass},
                           {"Asset Register...", "mnuAssetRegister", "Asset Register", Hourglass},
                       });
}

void frmMDIMain::buildAccountsMenu()
{
    QMenu *menu = addMenu(nullptr, QStringLiteral("&Accounts"), QStringLiteral("menuAccounts"));
    addDispatcherItems(menu,
                       {
                           {"&Trial Balance", "mnuTrialBalance", "TrialBalance", Hourglass},
                           {"Receipts && Payments Account...", "mnuReceiptsandPayments", "Receipt&PaymentsAccount"},
                           {"&Profit and Loss Account...", "mnuStatementPLAccount", "Profit & Loss A/C", Hourglass},
                           {"Income && Expenditure Account...", "mnuIncomeAndExpenditure", "Income&ExpenditureAccount"},
                           {"&Balance Sheet...", "mnuStatementBalanceSheet", "BalanceSheet", Hourglass},
                       });
    addItem(menu, QStringLiteral("&Day Book..."), QStringLiteral("mnuDayBookMaster"),
            [this] { mnuDayBookMaster_Click(); });
    m_forwardTargets.append({QStringLiteral("mnuDayBookMaster"), ForwardTarget::Dispatcher, QStringLiteral("DayBook")});
    menu->addSeparator();
    QMenu *mis = addMenu(menu, QStringLiteral("MIS"), QStringLiteral("menuMIS"));
    addDispatcherItems(mis,
                       {
                           {"Negative Ledger...", "mnuNegativeLedger", "NegativeLedger"},
                           {"Bank Reconciliation...", "mnuBankReconciliation", "BankReconciliation"},
                           {"Ratio Analysis...", "mnuRatioAnalysis", "RatioAnalysis"},
                           {"Cash Flow..", "mnuCashFlow", "CashFlow"},
                           {"Fund Flow...", "mnuFundFlow", "FundFlow"},
                       });
}

void frmMDIMain::buildReportsMenu()
{
    QMenu *menu = addMenu(nullptr, QStringLiteral("&Reports"), QStringLiteral("menuReports"));
    addDispatcherItems(menu,
                       {
                           {"Student Reports", "mnuStudentReports", "Student Reports"},
                           {"Bus Reports", "mnuBusReports", "Bus Reports"},
                           {"Fees Reports", "mnuFeesReports", "Fees Reports"},
                           {"Exam Reports", "mnuExamReports", "Exam Reports"},
                           {"&Accounts Reports..", "mnuAccounts", "AccountReports"},
                           // The designer's row of the dispatcher had no entry a user could reach.
                           {"Report &Designer...", "mnuReportDesigner", "ReportDesigner"},
                       });
}

void frmMDIMain::buildUserAdminMenu()
{
    QMenu *menu = addMenu(nullptr, QStringLiteral("&User Admin"), QStringLiteral("menuUserAdmin"));
    addItem(menu, QStringLiteral("User &Groups..."), QStringLiteral("mnuUserGroups"),
            [this] { mnuUserGroups_Click(); });
    addItem(menu, QStringLiteral("&User..."), QStringLiteral("mnuUser"), [this] { mnuUser_Click(); });
    addItem(menu, QStringLiteral("Change &Password..."), QStringLiteral("mnu_chngpasswd"),
            [this] { mnu_chngpasswd_Click(); });
    menu->addSeparator();
    addItem(
        menu, QStringLiteral("Logout"), QStringLiteral("mnulogout"), [this] { mnulogout_Click(); },
        QKeySequence(Qt::SHIFT | Qt::Key_F9));
    menu->addSeparator();
    addItem(menu, QStringLiteral("Exit"), QStringLiteral("ExitZ"), [this] { endAtOnce(); });
}

void frmMDIMain::buildToolsMenu()
{
    QMenu *menu = addMenu(nullptr, QStringLiteral("T&ools"), QStringLiteral("menuTools"));
    addItem(menu, QStringLiteral("Import Export (Synchronise) Transactions..."), QStringLiteral("mnuaddprinter"),
            [this] { mnuaddprinter_Click(); });
    m_forwardTargets.append(
        {QStringLiteral("mnuaddprinter"), ForwardTarget::Window, QString::fromLatin1(WindowImportExport)});
    menu->addSeparator();
    addItem(menu, QStringLiteral("Transparent..."), QStringLiteral("mnuScreensaver"),
            [this] { mnuScreensaver_Click(); });
    addItem(menu, QStringLiteral("&Backup Database..."), QStringLiteral("mnurunbackupZ"),
            [this] { mnurunbackupZ_Click(); });
    addItem(menu, QStringLiteral("&Restore Database"), QStringLiteral("mnucompactZ"), [this] { mnucompactZ_Click(); });
    addWindowItem(menu, QStringLiteral("&Command Window..."), QStringLiteral("mnuCommandWindow"), WindowCommandWindow);
    menu->addSeparator();
    addDispatcherItems(menu,
                       {
                           {"Backup All Companies...", "mnubackupall", "BackupAll"},
                           {"Restore All Companies...", "mnuRestoreAll", "RestoreAll", Plain, true},
                       });
    addItem(menu, QStringLiteral("Calculator..."), QStringLiteral("mnucalculator"), [this] { mnucalculator_Click(); });
}

void frmMDIMain::buildWindowMenu()
{
    m_windowMenu = addMenu(nullptr, QStringLiteral("&Window"), QStringLiteral("menuWindow"));
    addItem(m_windowMenu, QStringLiteral("Minimize all windows"), QStringLiteral("mnuminZ"), [this] {
        // Only the active child: Esc must not close a report the user is not looking at.
        if (QMdiSubWindow *active = MDIArea->currentSubWindow())
            active->showMinimized();
    });
    addItem(m_windowMenu, QStringLiteral("Close All Windows"), QStringLiteral("mnuCloseallZ"),
            [this] { mnuCloseallZ_Click(); });
    m_windowMenu->addSeparator();
    addItem(m_windowMenu, QStringLiteral("&Cascade"), QStringLiteral("mnuCacade"), [this] { mnuCacade_Click(); });
    addItem(m_windowMenu, QStringLiteral("Tile &Horizontally"), QStringLiteral("mnutileHorizontally"),
            [this] { tileChildren(Qt::Vertical); });
    addItem(m_windowMenu, QStringLiteral("Tile Vertically"), QStringLiteral("mnutilevertically"),
            [this] { tileChildren(Qt::Horizontal); });
    addItem(m_windowMenu, QStringLiteral("Arrange Icons"), QStringLiteral("mnuArrangeicons"),
            [this] { arrangeIcons(); });
    connect(m_windowMenu, &QMenu::aboutToShow, this, &frmMDIMain::fillWindowList);
}

void frmMDIMain::buildHelpMenu()
{
    QMenu *menu = addMenu(nullptr, QStringLiteral("&Help"), QStringLiteral("menuHelp"));
    addItem(
        menu, QStringLiteral("Help..."), QStringLiteral("mnuMyappZ"), [this] { mnuMyappZ_Click(); },
        QKeySequence(Qt::Key_F1));
    addItem(menu, QStringLiteral("Support..."), QStringLiteral("mnuSupport"), [this] { openWebPage(SupportPage); });
    addItem(menu, QStringLiteral("About..."), QStringLiteral("mnu_aboutZ"), [this] {
        frmAbout about(this);
        about.exec();
    });
    addItem(menu, QStringLiteral("End User License Agreement..."), QStringLiteral("mnuEula"),
            [] { StartCompanion(LicenceViewerExe, {}, CompanionWindow::Maximised); });
    addItem(menu, QStringLiteral("Quick Reference..."), QStringLiteral("mnuQuickReference"),
            [] { openDocumentIfPresent(sys::programFolder() + QStringLiteral("/QuickReference.mht")); });
    addItem(menu, QStringLiteral("Download Updates "), QStringLiteral("mnuDownload"),
            [this] { openWebPage(DownloadPage); });
}

// The open child windows, listed at the end of the Window menu each time it opens.
void frmMDIMain::fillWindowList()
{
    qDeleteAll(m_windowListItems);
    m_windowListItems.clear();
    const QList<QMdiSubWindow *> children = MDIArea->subWindowList(QMdiArea::CreationOrder);
    if (children.isEmpty())
        return;
    m_windowListItems.append(m_windowMenu->addSeparator());
    for (QMdiSubWindow *child : children) {
        if (!child->isVisible() && !child->isMinimized())
            continue;
        QAction *item = m_windowMenu->addAction(child->windowTitle());
        item->setCheckable(true);
        item->setChecked(child == MDIArea->currentSubWindow());
        connect(item, &QAction::triggered, this, [this, child = QPointer<QMdiSubWindow>(child)] {
            if (child)
                MDIArea->setActiveSubWindow(child);
        });
        m_windowListItems.append(item);
    }
}

// ---- Transactions menu ---------------------------------------------------------------------

void frmMDIMain::LoadVoucherTypeMenu(const QList<QPair<QString, QString>> &items)
{
    // The first item always stays; every other one of an earlier build goes, later rather
    // than at once, as the item being clicked may be among them.
    while (m_voucherTypeItems.size() > 1) {
        QAction *item = m_voucherTypeItems.takeLast();
        m_items.remove(item->objectName());
        m_transactionsMenu->removeAction(item);
        item->deleteLater();
    }
    if (m_voucherTypeItems.isEmpty())
        m_voucherTypeItems.append(
            addItem(m_transactionsMenu, {}, QStringLiteral("mnuVoucherType_0"), [this] { mnuVoucherType_Click(0); }));
    for (int index = 1; index < items.size(); ++index)
        m_voucherTypeItems.append(addItem(m_transactionsMenu, {}, QStringLiteral("mnuVoucherType_%1").arg(index),
                                          [this, index] { mnuVoucherType_Click(index); }));
    // An empty build leaves the first item without a caption, hidden.
    QAction *first = m_voucherTypeItems.first();
    first->setText(QString());
    first->setData(QString());
    first->setVisible(!items.isEmpty());
    for (int index = 0; index < items.size(); ++index) {
        m_voucherTypeItems.at(index)->setText(items.at(index).first);
        m_voucherTypeItems.at(index)->setData(items.at(index).second);
    }
}

QList<QAction *> frmMDIMain::VoucherTypeItems() const
{
    return m_voucherTypeItems;
}

void frmMDIMain::mnuVoucherType_Click(int index)
{
    const QAction *item = m_voucherTypeItems.value(index);
    if (!item)
        return;
    const QStringList parts = item->data().toString().split(VoucherTypeSeparator);
    if (parts.size() < 3)
        return;
    const QString name = parts.mid(2).join(VoucherTypeSeparator);
    RunUserAction(
        [&] {
            FillListBox(NavigationRequest{true, true, name, parts.at(0).toLongLong(), false, parts.at(1).toLongLong()});
        },
        ui::MsgOkOnly);
}

// ---- Dispatcher and windows of later subsystems --------------------------------------------

void frmMDIMain::dispatch(const QString &key, DispatchStyle style, qint64 selId, qint64 vchTypeId)
{
    std::optional<WaitCursor> hourglass;
    if (style == Hourglass)
        hourglass.emplace();
    // A failure must not escape an event handler: its text is shown and the window goes on.
    RunUserAction(
        [&] {
            FillListBox(NavigationRequest{true, true, key, selId, false, vchTypeId});
        },
        style == CompanyTool ? ui::MsgExclamation : ui::MsgOkOnly);
}

void frmMDIMain::openRegisteredWindow(const QString &name)
{
    RunUserAction([&] {
        if (QWidget *window = windowOfKind(name).window)
            AddChild(window);
    });
}

void frmMDIMain::mnuEmployee_Click()
{
    dispatch(QStringLiteral("Employee"), Plain, 18, 18);
}

void frmMDIMain::mnuDayBookMaster_Click()
{
    dispatch(QStringLiteral("DayBook"), Hourglass);
}

void frmMDIMain::mnuaddprinter_Click()
{
    openRegisteredWindow(QString::fromLatin1(WindowImportExport));
}

// ---- Child windows -------------------------------------------------------------------------

QMdiSubWindow *frmMDIMain::AddChild(QWidget *window)
{
    if (!window)
        return nullptr;
    auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget());
    // A window that chose its size before it was shown opens at that size: the frame adds
    // only its border and caption. Left to itself the frame would shrink it to its least size.
    QSize chosenSize;
    if (!frame || frame->mdiArea() != MDIArea) {
        if (window->testAttribute(Qt::WA_Resized))
            chosenSize = window->size();
        frame = MDIArea->addSubWindow(window);
        frame->setAttribute(Qt::WA_DeleteOnClose);
        // A window that closes itself (its Close button, Esc) takes its frame along, so no
        // empty frame stays behind in the main window or in the Window menu.
        window->setAttribute(Qt::WA_DeleteOnClose);
        connect(window, &QObject::destroyed, frame, [frame] { frame->close(); });
    }
    // The box the window chose for its first key keeps the focus: typing straight after
    // opening must land there.
    QPointer<QWidget> first = window->focusWidget();
    // Sized before it is shown, so that a window placing itself as it shows has the last word;
    // the frame's border and caption are known only once it is shown, and are added then to a
    // frame nobody else has sized meanwhile.
    QSize givenFrameSize;
    if (chosenSize.isValid()) {
        frame->resize(chosenSize);
        givenFrameSize = frame->size();
    }
    window->show();
    frame->show();
    if (givenFrameSize.isValid() && frame->size() == givenFrameSize)
        frame->resize(frame->size() + (chosenSize - window->size()));
    // The area places a new window beside the others, past its right or bottom edge when there
    // is no room: it is moved back in, and one larger than the area starts at its top left, so
    // its captions and boxes are never out of sight.
    const QSize area = MDIArea->viewport()->size();
    frame->move(std::clamp(frame->x(), 0, std::max(0, area.width() - frame->width())),
                std::clamp(frame->y(), 0, std::max(0, area.height() - frame->height())));
    MDIArea->setActiveSubWindow(frame);
    if (first && window->isAncestorOf(first))
        first->setFocus(Qt::OtherFocusReason);
    else if (!window->focusWidget() || !window->isAncestorOf(window->focusWidget()))
        focusFirstField(window);
    return frame;
}

QList<QWidget *> frmMDIMain::ChildWindows() const
{
    QList<QWidget *> windows;
    for (QMdiSubWindow *frame : MDIArea->subWindowList(QMdiArea::CreationOrder))
        if (frame->widget())
            windows.append(frame->widget());
    return windows;
}

QMdiSubWindow *frmMDIMain::subWindowNamed(const QString &name) const
{
    for (QMdiSubWindow *frame : MDIArea->subWindowList())
        if (frame->widget() && frame->widget()->objectName() == name)
            return frame;
    return nullptr;
}

bool frmMDIMain::CloseAllWindows()
{
    if (QMdiSubWindow *ledgers = subWindowNamed(LedgerPickList))
        ledgers->hide();
    // One pass over the windows open now: a window that refuses (the student pick list does
    // until the program ends) is passed over instead of being asked again and again.
    QList<QPointer<QMdiSubWindow>> snapshot;
    for (QMdiSubWindow *frame : MDIArea->subWindowList(QMdiArea::CreationOrder))
        snapshot.append(frame);
    bool allClosed = true;
    for (const QPointer<QMdiSubWindow> &frame : snapshot) {
        if (!frame || (frame->widget() && frame->widget()->objectName() == LedgerPickList))
            continue;
        if (!frame->close())
            allClosed = false;
    }
    setEnabled(true);
    runAction(QString::fromLatin1(ActionInitExplorer), true);
    runAction(QString::fromLatin1(ActionShowExplorer), true);
    return allClosed;
}

void frmMDIMain::mnuCloseallZ_Click()
{
    CloseAllWindows();
}

void frmMDIMain::mnuCacade_Click()
{
    // Cascading moves the windows; each keeps the size it had (its own or the user's) rather
    // than shrinking to its layout's least. A window ends inside the area where its layout
    // allows, so that its buttons never run past the bottom edge.
    QHash<QMdiSubWindow *, QSize> sizes;
    for (QMdiSubWindow *frame : MDIArea->subWindowList())
        sizes.insert(frame, frame->size());
    MDIArea->cascadeSubWindows();
    const QRect area = MDIArea->viewport()->rect();
    for (QMdiSubWindow *frame : MDIArea->subWindowList()) {
        if (!frame->isVisible() || frame->isMinimized() || frame->isMaximized())
            continue;
        const QPoint place = frame->pos();
        const QSize kept = sizes.value(frame, frame->size());
        frame->resize(qMin(kept.width(), qMax(0, area.right() - place.x() + 1)),
                      qMin(kept.height(), qMax(0, area.bottom() - place.y() + 1)));
    }
}

// Horizontal tiling stacks the windows one above the other, vertical puts them side by side.
void frmMDIMain::tileChildren(Qt::Orientation stacking)
{
    QList<QMdiSubWindow *> frames;
    for (QMdiSubWindow *frame : MDIArea->subWindowList(QMdiArea::CreationOrder))
        if (frame->isVisible() && !frame->isMinimized())
            frames.append(frame);
    if (frames.isEmpty())
        return;
    const QRect area = MDIArea->viewport()->rect();
    const int count = int(frames.size());
    for (int index = 0; index < count; ++index) {
        QMdiSubWindow *frame = frames.at(index);
        frame->showNormal();
        if (stacking == Qt::Vertical) {
            const int height = area.height() / count;
            frame->setGeometry(0, index * height, area.width(), height);
        } else {
            const int width = area.width() / count;
            frame->setGeometry(index * width, 0, width, area.height());
        }
    }
}

// Minimised windows lined up along the bottom edge, left to right.
void frmMDIMain::arrangeIcons()
{
    const QRect area = MDIArea->viewport()->rect();
    int left = 0;
    for (QMdiSubWindow *frame : MDIArea->subWindowList(QMdiArea::CreationOrder)) {
        if (!frame->isMinimized())
            continue;
        frame->move(left, area.height() - frame->height());
        left += frame->width();
    }
}

// ---- Esc on report layouts -----------------------------------------------------------------

bool frmMDIMain::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && handleEscape(static_cast<QKeyEvent *>(event)))
        return true;
    if (event->type() == QEvent::MouseButtonRelease) {
        const qsizetype panel = m_panels.indexOf(qobject_cast<QLabel *>(watched));
        if (panel >= 0) {
            stbMain_PanelClick(StatusPanel(int(panel) + 1));
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// A first Esc press closes the active report layout ("rpt..."), unless a dialog or message box
// is waiting for input: then the key is theirs. Holding Esc closes only the one window.
bool frmMDIMain::handleEscape(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Escape || event->isAutoRepeat() || QApplication::activeModalWidget())
        return false;
    QMdiSubWindow *active = MDIArea->currentSubWindow();
    if (!active || !active->widget() || !active->isVisible())
        return false;
    if (!active->widget()->objectName().startsWith(QLatin1String("rpt"), Qt::CaseInsensitive))
        return false;
    active->close();
    return true;
}

// ---- User Admin ----------------------------------------------------------------------------

// Both windows are shown before they load, so a refused load still leaves the window in sight.
void frmMDIMain::mnuUserGroups_Click()
{
    OpenRecordWindow(*this,
                     {.className = QStringLiteral("frmUserGroups"),
                      .make = [] { return new frmUserGroups; },
                      .rightsKey = QStringLiteral("User Group"),
                      .showBeforeLoad = true});
}

void frmMDIMain::mnuUser_Click()
{
    OpenRecordWindow(*this,
                     {.className = QStringLiteral("frmUsers"),
                      .make = [] { return new frmUsers; },
                      .rightsKey = QStringLiteral("User"),
                      .showBeforeLoad = true});
}

void frmMDIMain::mnu_chngpasswd_Click()
{
    if (!CheckRight(RightView, QStringLiteral("Change Password")))
        return;
    frmUserPasswordChange window(this);
    window.exec();
}

// Deleted later rather than at once: this may run from inside one of its own handlers.
void frmMDIMain::discardLoginWindow()
{
    if (!m_login)
        return;
    m_login->hide();
    m_login->deleteLater();
    m_login = nullptr;
}

void frmMDIMain::ShowLoginWindow()
{
    discardLoginWindow();
    m_login = new frmLogin(this);
    if (!m_login->LoadWindow()) {
        EndProgram();
        return;
    }
    m_login->setWindowModality(Qt::ApplicationModal);
    m_login->show();
}

frmLogin *frmMDIMain::LoginWindow() const
{
    return m_login;
}

void frmMDIMain::mnulogout_Click()
{
    if (ui::MsgBox(QStringLiteral(" This will end your session."), ui::MsgYesNo | ui::MsgQuestion)
        != ui::MsgResult::Yes)
        return;
    discardLoginWindow();
    CloseAllWindows();
    EndSession();
    unsetCursor();
    ShowLoginWindow();
}

// ---- Tools ---------------------------------------------------------------------------------

void frmMDIMain::mnuScreensaver_Click()
{
    m_opacityByte = (m_opacityByte != 0 && m_opacityByte != OpaqueByte) ? OpaqueByte : TranslucentByte;
    setWindowOpacity(m_opacityByte / 255.0);
}

void frmMDIMain::mnurunbackupZ_Click()
{
    if (!CheckRight(RightView, QStringLiteral("Backup Database")))
        return;
    if (!globalSettings().IsServerInstall) {
        ui::MsgBox(QStringLiteral("Unable to backup from Client System"), ui::MsgCritical);
        return;
    }
    // The backup program writes its work files under c:\sqlBk while it runs, so that folder
    // is left alone here: removing it after the start could pull files from under it.
    if (!backupProgramPresent())
        return;
    const QString arguments = companionArguments(CompanionSeparator, QStringLiteral("1"), true);
    if (!StartCompanion(HalvrenExe, arguments))
        StartCompanion(BackupExe, arguments);
}

bool frmMDIMain::backupProgramPresent() const
{
    if (CompanionPresent(HalvrenExe) || CompanionPresent(BackupExe))
        return true;
    ui::MsgBox(QStringLiteral("The backup program (") + HalvrenExe + QStringLiteral(" or ") + BackupExe
                   + QStringLiteral(") is not in the program folder ") + QDir::toNativeSeparators(sys::programFolder())
                   + QStringLiteral(". Nothing was backed up or restored."),
               ui::MsgExclamation);
    return false;
}

void frmMDIMain::mnucompactZ_Click()
{
    if (!CheckRight(RightView, QStringLiteral("Restore Database")))
        return;
    // A restore replaces everything the company holds: as for all companies, no right a group
    // holds is enough, only an administrator who types the password again.
    if (!globalSettings().IsAdmin) {
        ui::MsgBox(QStringLiteral("Only an administrator may restore a company."), ui::MsgExclamation);
        return;
    }
    // Without its program a restore would only end this one, losing what windows hold.
    if (!backupProgramPresent())
        return;
    if (ui::MsgBox(QStringLiteral("Restore operation requires to close the application in Server andall client "
                                  "systems. Click Yes after closing client systems"),
                   ui::MsgYesNo | ui::MsgQuestion)
        != ui::MsgResult::Yes)
        return;
    // A wrong password tells its own refusal; a cancel needs no word.
    if (!frmPassword::Confirm(this, false))
        return;
    WriteUserLog(UserLogUpdate, QStringLiteral("Restore of %1 started").arg(app().CompanyCatalog));
    // As with the backup, c:\sqlBk belongs to the restore program while it works.
    const QString arguments = companionArguments(CompanionSeparator, QStringLiteral("0"), true);
    if (!StartCompanion(HalvrenExe, arguments))
        StartCompanion(BackupExe, arguments);
    endAtOnce();
}

void frmMDIMain::mnucalculator_Click()
{
    // No calc.exe here: the desktop's own calculator, when one is installed.
    static const QStringList calculators{QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),
                                         QStringLiteral("galculator"), QStringLiteral("xcalc")};
    for (const QString &name : calculators) {
        const QString program = QStandardPaths::findExecutable(name);
        if (!program.isEmpty()) {
            QProcess::startDetached(program, {});
            return;
        }
    }
}

void frmMDIMain::GraphicalReports()
{
    if (!CheckRight(RightView, QStringLiteral("Graphical Reports")))
        return;
    if (!CompanionPresent(GraphicalReportsExe))
        return;
    const QString pound = QStringLiteral("£");
    const QString catalog = companyConnectionOpen() ? ConnectionStringPart(app().company->connectionString())
                                                    : QString();
    const QString workingDate = QLocale::c().toString(globalSettings().WorkingDate, QStringLiteral("dd-MMM-yyyy"));
    StartCompanion(GraphicalReportsExe, catalog + pound + globalSettings().ServerName + pound + workingDate + pound,
                   CompanionWindow::Maximised);
}

void frmMDIMain::FillRecent()
{
    shell::FillRecent();
}

// ---- Help ----------------------------------------------------------------------------------

void frmMDIMain::SetHelpFile(const QString &path)
{
    m_helpFile = path;
}

void frmMDIMain::mnuMyappZ_Click()
{
    if (!m_helpFile.isEmpty())
        ui::dialogs().openDocument(m_helpFile);
}

void frmMDIMain::openWebPage(const QString &address)
{
    if (!IsInternetConnected()) {
        ui::MsgBox(QStringLiteral("Please check internet connection"), ui::MsgCritical);
        return;
    }
    QDesktopServices::openUrl(QUrl(address));
}

// ---- Shutdown ------------------------------------------------------------------------------

void frmMDIMain::endAtOnce()
{
    m_endingAtOnce = true;
    EndProgram();
    close();
}

// The pick lists refuse to close unless their list is tagged "Unload".
void frmMDIMain::allowPickListsToUnload()
{
    for (const QString &name : {StudentPickList, LedgerPickList})
        for (QWidget *window : findChildren<QWidget *>(name))
            if (QWidget *list = window->findChild<QWidget *>(PickListName))
                list->setProperty("tag", QStringLiteral("Unload"));
}

QString frmMDIMain::shutdownAnswerText() const
{
    return QStringList{QStringLiteral("Do you Want to Exit Tavrin"), QStringLiteral("Click Yes to exit "),
                       QStringLiteral("Cancel to change login "), QStringLiteral("No to stay with the application")}
        .join(QStringLiteral("\n \n"));
}

void frmMDIMain::ShowWhereLeft()
{
    const QByteArray place = QByteArray::fromBase64(
        sys::GetSetting(ProgramName(), QStringLiteral("Settings"), PlaceKey).toLatin1());
    // The first start fills the screen; later ones come back as the user left the window.
    if (place.isEmpty() || !restoreGeometry(place)) {
        // Sized to the screen first: a desktop without a window manager ignores the maximize.
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            setGeometry(screen->availableGeometry());
        showMaximized();
        return;
    }
    show();
}

void frmMDIMain::keepPlace()
{
    sys::SaveSetting(ProgramName(), QStringLiteral("Settings"), PlaceKey,
                     QString::fromLatin1(saveGeometry().toBase64()));
}

void frmMDIMain::closeEvent(QCloseEvent *event)
{
    if (m_endingAtOnce || ProgramEnding()) {
        keepPlace();
        event->accept();
        return;
    }
    allowPickListsToUnload();
    const ui::MsgResult answer = ui::MsgBox(shutdownAnswerText(),
                                            ui::MsgYesNoCancel | ui::MsgQuestion | ui::MsgDefaultButton2, MainTitle);
    if (answer == ui::MsgResult::Yes) {
        keepPlace();
        shutDown();
        event->accept();
        return;
    }
    event->ignore();
    if (answer == ui::MsgResult::Cancel) {
        // Back to the login: the session ends here, the windows stay for whoever logs in next.
        EndSession();
        ShowLoginWindow();
    } else
        runAction(QString::fromLatin1(ActionShowExplorer), true);
}

// Every step on its own: whatever fails, the program still ends after Yes.
void frmMDIMain::shutDown()
{
    startExitBackups();
    writeLogoutRow();
    releaseCompanyConnection();
    m_endingAtOnce = true;
    EndProgram();
}

void frmMDIMain::startExitBackups()
{
    if (!companyConnectionOpen())
        return;
    try {
        bool numeric = false;
        const int autoBackup =
            AppSetting(QStringLiteral("BLNAUTOBACKUP"), false, QStringLiteral("0")).trimmed().toInt(&numeric);
        if (!numeric || autoBackup == 0)
            return;
    } catch (const std::exception &) {
        return;
    }
    StartCompanion(BackupExe, companionArguments(VoucherTypeSeparator, QStringLiteral("1"), false));
    StartCompanion(BackupAExe, companionArguments(CompanionSeparator, QStringLiteral("1"), true));
    StartCompanion(HalvrenExe, companionArguments(CompanionSeparator, QStringLiteral("1"), true));
}

// Before a login there is no company database to write to, and nothing to record.
void frmMDIMain::writeLogoutRow()
{
    if (companyConnectionOpen())
        WriteUserLog(UserLogLogout, QStringLiteral("User Logged out"));
}

void frmMDIMain::releaseCompanyConnection()
{
    if (!app().company)
        return;
    try {
        app().company->close();
    } catch (const std::exception &) {
        // Closing the link ends any transaction still open on it, which the server rolls back:
        // what was committed stays, and nothing else was ever kept.
    }
    app().company.reset();
}

} // namespace tavrin::shell
