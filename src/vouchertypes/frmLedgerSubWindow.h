#pragma once

#include "LedgerPickList.h"

#include <QHash>
#include <QPoint>
#include <QPointer>
#include <QWidget>

class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tavrin::vouchertypes {

// The ledger pick list: finds a supplier or a customer as the user types and hands it to the
// field that asked for it. Loaded once at login and kept, hidden between uses, until the main
// window closes; a caller sets FocusControl to its field and shows the window, and the pick
// fills PickedLedger and gives the focus back to that field.
class frmLedgerSubWindow : public QWidget, public PickListEntries
{
    Q_OBJECT

public:
    explicit frmLedgerSubWindow(QWidget *parent = nullptr);
    ~frmLedgerSubWindow() override;

    QTreeWidget *lsvGlobalList;
    QTreeWidget *lsvCustList;
    QLineEdit *txtItem;
    QLabel *lblBalance;
    QLabel *lblParty;
    QPushButton *CmdOK;
    QPushButton *cmdClose;
    QPushButton *cmdRefresh;
    QPushButton *cmdNew;
    QPushButton *cmdEdit;
    QPushButton *cmdledger;
    QPushButton *cmdSwapItem;
    QPushButton *cmdItemNames;
    QLabel *cmdCloseBox;
    QLabel *Label2;
    QFrame *fraPointerTop;
    QFrame *fraPointer;

    // The caller's field: it gets the focus back after a pick or a close.
    QPointer<QWidget> FocusControl;
    // Keeps the customer list on show too at the first drawing.
    bool mBlnSupplier = false;

    // Reloads both lists from the database: every party when LoadOnStartup is on, the first
    // ten otherwise. An error is told and leaves the lists as far as they were filled.
    void cmdREfresh_Click();
    // Looks for the text in the shown list; gives the found item's text, or empty.
    QString KeypressSearchItem(const QString &SrchStr);
    // Refills both lists from the database with the parties the text finds (only while the
    // lists do not hold every party).
    void SearchLedgersInDatabase(const QString &text);
    void SelectionInListView(QTreeWidget *MylistView);
    void SetDisplay(bool blnSupplier);
    void ShowMe(int topval);
    void lsvGlobalList_ColumnClick(int column);
    void lsvCustList_ColumnClick(int column);
    void RefreshPickListEntry(int viewType, const QString &entry) override;
    // The pick: PickedLedger takes the selected party of the shown list.
    void cmdOk_Click();
    // Hides the window; the caller's field gets the focus back.
    void cmdClose_Click();

    // The list on show and its selected item (nullptr when none).
    QTreeWidget *ShownList() const;
    QTreeWidgetItem *SelectedItem() const;
    bool NameMode() const { return m_nameMode; }
    // "LOADING" while a database search fills the lists.
    QString FillMarker() const { return m_fillMarker; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void buildLists();
    void setColumns(QTreeWidget *list, bool customerList);
    void addParty(const PickListParty &party, PickListFill fill);
    // True when the key was the window's own and is used up.
    bool windowKey(QKeyEvent *event);
    bool searchBoxKey(QKeyEvent *event);
    void searchTextChanged(const QString &text);
    void itemClicked(QTreeWidgetItem *item);
    void moveSelection(int step);
    void openLedgerWindow(bool edit);
    void openLedgerStatement();
    void switchList();
    void switchSearchMode();
    void sortList(QTreeWidget *list, int column);
    void sortBy(QTreeWidget *list, int column, Qt::SortOrder order);
    void hidePickList();
    void hidePointer();
    QString layoutKey() const;
    void keepColumnLayout(QTreeWidget *list, bool save);

    bool m_nameMode = false;
    bool m_firstShown = true;
    QString m_fillMarker;
    QPoint m_dragFrom;
    const QEvent *m_offeredKey = nullptr;
    struct ListOrder
    {
        int column = -1;
        Qt::SortOrder order = Qt::AscendingOrder;
    };
    QHash<const QTreeWidget *, ListOrder> m_orders;
    QHash<const QTreeWidget *, QString> m_storedWidths;
};

// The login's "Loading Ledgers ...": the pick list is made once, kept hidden among the main
// window's children, and reloaded. Registered as the ReloadLedgerPickList action.
void registerLedgerPickList();

} // namespace tavrin::vouchertypes
