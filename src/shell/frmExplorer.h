#pragma once

#include "ExplorerView.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace tavrin::shell {

class CashSummaryPanel;

// "Explorer": the home screen of a logged-in user, lying behind every other window of the
// main window. It shows one explorer list at a time in lsvExplorer; every move and every
// opening goes through the dispatcher (FillListBox). Around the list: the wallpaper, the
// central picture with its thirteen quick-link spots, the date and the size toggle.
class frmExplorer : public QWidget, public ExplorerView
{
    Q_OBJECT

public:
    explicit frmExplorer(QWidget *parent = nullptr);
    ~frmExplorer() override;

    QLabel *ImgStrech;
    QLabel *imgExplorer;
    QFrame *Frame1;
    QTreeWidget *lsvExplorer;
    QLabel *lblDate;
    QPushButton *cmdResize;
    // The quick-link spots lblMenu_0 .. lblMenu_12, over the central picture.
    QList<QPushButton *> lblMenu;
    // The day's cash summary beside the list, shown while the computer's setting asks for it.
    CashSummaryPanel *CashSummary;

    // Shows the list (its slots) and picks its entry at position iSelIndex + 1 of those
    // shown; blnTransmenu keys the entries by the Transactions ids, blNRECENT by the Recent
    // ids. An empty list shows "«[Empty]".
    void AddToListBox(const QStringList &strMenu, int iSelIndex, bool blnTransmenu = false, bool blNRECENT = false);
    // 0 opens the picked entry (Enter), 1 goes back one list (Backspace), 2 the edit window (F2).
    void cmdNewEditBack_Click(int Index);
    // "SMALL", or anything else for the whole of the main window's client area.
    void ResizeWindow(const QString &Mode);
    // The size mode held by cmdResize: "FULL", "SMALL", or empty before any was set.
    QString SizeMode() const { return m_sizeMode; }
    void lblMenu_Click(int index);

    // ExplorerView
    void ShowList(List list, const QString &selected = {}) override;
    QString SelectedText() const override;
    QString SelectedKey() const override;
    bool ShowsVoucherList() const override;
    void FocusList() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildWindow();
    void placeParts();
    void loadWallpaper();
    void chooseWallpaper();
    void showWallpaper(const QString &path);
    void cmdResize_Click();
    void storeSizeMode() const;
    void editWindowShortcut();
    // The window's keys, then the hot keys; the list's own keys after them. Neither takes
    // the key away from the list.
    void windowKey(const QKeyEvent *event);
    void listKey(const QKeyEvent *event);
    void bringOthersForward();
    void back();
    void forward(bool transMenu = false);

    QString m_sizeMode;
    QString m_wallpaper;
    bool m_bringingForward = false;
};

// The one pane, made as a child of the main window's client area the first time it is
// needed, or nullptr while there is no main window.
frmExplorer *Explorer();

// Rebuilds every explorer list, the main window's master menus and voucher-type menu, and
// the hot-key table; then shows the Recent list when the user starts with it.
void InitExplorer();
// Shows the pane behind the other windows, on the main list at Settings (or the Recent list)
// when it shows no list yet.
void ShowExplorer();

// Registers InitExplorer, ShowExplorer and ShowRecentList under the names the login and the
// main window call.
void registerExplorer();

} // namespace tavrin::shell
