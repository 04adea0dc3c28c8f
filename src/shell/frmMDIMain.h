#pragma once

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPair>
#include <QPointer>

#include <functional>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTimer;

namespace tavrin::shell {

class frmLogin;

// The program's one top-level window: the menus, the six-panel status bar, the MDI area in
// which every other window opens, the 10-second refresh of the recent list, Esc closing report
// layouts, and the shutdown question.
class frmMDIMain : public QMainWindow
{
    Q_OBJECT

public:
    explicit frmMDIMain(QWidget *parent = nullptr);
    ~frmMDIMain() override;

    QMdiArea *MDIArea;
    QTimer *tmrRecent;

    // The status bar's panels, "stbMain_1" .. "stbMain_6" in this order.
    enum class StatusPanel { Hidden = 1, User, Company, Message, Server, InstallKind };
    QLabel *Panel(StatusPanel panel) const;
    void SetPanelText(StatusPanel panel, const QString &text);
    QString PanelText(StatusPanel panel) const;
    // The message panel; an empty message shows "( <LoginSeconds> )".
    void ShowStatus(const QString &message);

    // Pads the text with blanks to about widthTwips (45 twips a blank): align 3 after the
    // text, 4 before it; any other align gives an empty text.
    QString AligntextWidth(const QString &text, int widthTwips, int align) const;

    // Opens a window as a child of the MDI area and shows it.
    QMdiSubWindow *AddChild(QWidget *window);
    // The child windows open now, in creation order.
    QList<QWidget *> ChildWindows() const;

    // Shows the window maximized at the first start, and after that where and as large as it
    // was when the program last ended.
    void ShowWhereLeft();

    // Discards any login window and shows a fresh one over this window (modal, not blocking).
    void ShowLoginWindow();
    frmLogin *LoginWindow() const;

    // Closes every child window that lets itself be closed; false when some refused.
    bool CloseAllWindows();

    // The menu actions other windows call.
    // Cascade: the name is the one the dispatcher and the explorer call.
    void mnuCacade_Click();
    void mnuCloseallZ_Click();
    void mnuEmployee_Click();
    void mnuDayBookMaster_Click();
    void mnuUserGroups_Click();
    void mnuUser_Click();
    void mnu_chngpasswd_Click();
    void mnulogout_Click();
    // Help: opens the help file.
    void mnuMyappZ_Click();
    // Transparent: makes the main window see-through, or solid again.
    void mnuScreensaver_Click();
    // Backup Database.
    void mnurunbackupZ_Click();
    // Restore Database.
    void mnucompactZ_Click();
    // Import Export: opens the exchange window, not a printer.
    void mnuaddprinter_Click();
    void mnucalculator_Click();
    void GraphicalReports();
    void FillRecent();

    // The help file the start-up found, opened by Help.
    void SetHelpFile(const QString &path);

    // Every menu item by its name (mnuCreateCompany ...), for the explorer and for tests.
    // The top menus are found by their names too (menuSettings ... menuHelp); "mnuVoucherType"
    // is the first item of the Transactions menu.
    QAction *MenuItem(const QString &name) const;

    // What a menu item reaches in a later subsystem: a dispatcher key or a registered window,
    // so a check can see that each one is wired or known not to be built yet.
    struct ForwardTarget
    {
        enum Kind { Dispatcher, Window };
        QString item;
        Kind kind;
        QString target;
    };
    const QList<ForwardTarget> &ForwardTargets() const { return m_forwardTargets; }

    // The Transactions menu, rebuilt by the explorer after every login: one item per listed
    // voucher type, as (caption, tag) pairs, the tag being ParentID "æ" VchTypeID "æ" name.
    // The first item always exists (mnuVoucherType_0), hidden while there is nothing to list.
    void LoadVoucherTypeMenu(const QList<QPair<QString, QString>> &items);
    QList<QAction *> VoucherTypeItems() const;
    // A click on a voucher-type item: the dispatcher opens that voucher type.
    void mnuVoucherType_Click(int index);

    // A click on a status panel; only the server panel (5, "SQL") answers.
    void stbMain_PanelClick(StatusPanel panel);

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Says so when neither backup program is in the program folder.
    bool backupProgramPresent() const;
    enum DispatchStyle { Plain, Hourglass, CompanyTool };
    struct DispatcherEntry
    {
        const char *caption;
        const char *name;
        const char *key;
        DispatchStyle style = Plain;
        bool separatorAfter = false;
    };

    void buildStatusBar();
    void fitPanels();
    void keepPlace();
    void buildMenus();
    void buildSettingsMenu();
    void buildMastersMenu();
    void buildTransactionsMenu();
    void buildAnalysisMenu();
    void buildAccountsMenu();
    void buildReportsMenu();
    void buildUserAdminMenu();
    void buildToolsMenu();
    void buildWindowMenu();
    void buildHelpMenu();
    QMenu *addMenu(QMenu *parent, const QString &caption, const QString &name);
    QAction *addItem(QMenu *menu, const QString &caption, const QString &name, std::function<void()> onClick,
                     const QKeySequence &shortcut = {});
    void addDispatcherItems(QMenu *menu, const QList<DispatcherEntry> &entries);
    // An item that opens a registered window, after the rights check of its rights key when
    // it has one.
    QAction *addWindowItem(QMenu *menu, const QString &caption, const QString &name, const char *windowName,
                           const QString &rightsKey = {}, const QKeySequence &shortcut = {});
    void dispatch(const QString &key, DispatchStyle style, qint64 selId = 0, qint64 vchTypeId = 0);
    void openRegisteredWindow(const QString &name);
    void fillWindowList();

    bool handleEscape(QKeyEvent *event);
    QMdiSubWindow *subWindowNamed(const QString &name) const;
    void allowPickListsToUnload();
    QString shutdownAnswerText() const;
    void shutDown();
    void startExitBackups();
    void writeLogoutRow();
    void releaseCompanyConnection();
    void endAtOnce();
    void discardLoginWindow();
    void openWebPage(const QString &address);
    void tileChildren(Qt::Orientation orientation);
    void arrangeIcons();

    QPointer<frmLogin> m_login;
    QList<QLabel *> m_panels;
    QHash<QString, QAction *> m_items;
    QMenu *m_transactionsMenu = nullptr;
    QMenu *m_windowMenu = nullptr;
    QList<QAction *> m_voucherTypeItems;
    QList<QAction *> m_windowListItems;
    QString m_helpFile;
    QString m_backColour;
    int m_opacityByte = 0;
    bool m_endingAtOnce = false;
    QList<ForwardTarget> m_forwardTargets;
};

// The main window while it exists; nullptr before and after.
frmMDIMain *MainWindow();

// The main window's status text, when there is a main window to show it.
void ShowMainStatus(const QString &text);

} // namespace tavrin::shell
