#pragma once

#include <QMainWindow>
#include <QPointer>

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

    // Status bar panels 1 to 6 ("stbMain_1" .. "stbMain_6"); panel 4 is the message panel.
    QLabel *Panel(int number) const;
    void SetPanelText(int number, const QString &text);
    QString PanelText(int number) const;
    // Panel 4; an empty message shows "( <LoginSeconds> )".
    void ShowStatus(const QString &message);

    // Pads the text with blanks to about widthTwips (45 twips a blank): align 3 after the
    // text, 4 before it; any other align gives an empty text.
    QString AligntextWidth(const QString &text, int widthTwips, int align) const;

    // Opens a window as a child of the MDI area and shows it.
    QMdiSubWindow *AddChild(QWidget *window);
    // The child windows open now, in creation order.
    QList<QWidget *> ChildWindows() const;

    // Discards any login window and shows a fresh one over this window (modal, not blocking).
    void ShowLoginWindow();
    frmLogin *LoginWindow() const;

    // Closes every child window that lets itself be closed; false when some refused.
    bool CloseAllWindows();

    // The menu actions other windows call.
    void mnuCacade_Click();
    void mnuCloseallZ_Click();
    void mnuEmployee_Click();
    void mnuDayBookMaster_Click();
    void mnuUserGroups_Click();
    void mnuUser_Click();
    void mnu_chngpasswd_Click();
    void mnulogout_Click();
    void mnuMyappZ_Click();
    void mnuScreensaver_Click();
    void mnurunbackupZ_Click();
    void mnucompactZ_Click();
    void mnuaddprinter_Click();
    void mnucalculator_Click();
    void GraphicalReports();
    void FillRecent();

    // The help file the start-up found, opened by Help.
    void SetHelpFile(const QString &path);

    // Every menu item by its name (mnuCreateCompany ...), for the explorer and for tests.
    QAction *MenuItem(const QString &name) const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<frmLogin> m_login;
};

// The main window while it exists; nullptr before and after.
frmMDIMain *MainWindow();

} // namespace tavrin::shell
