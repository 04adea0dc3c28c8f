#pragma once

#include "EditLists.h"
#include "Registry.h"
#include "ReportWindow.h"

#include <QString>

#include <functional>

class QAction;
class QComboBox;
class QDateEdit;
class QLabel;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace tavrin::ui {
class FlexGrid;
}

namespace tavrin::shell {

class AdvancedSearchGrid;

// Where the edit window finds records of any kind and acts on them: a tree and a selector of
// the kinds, the list of the chosen kind (vouchers within a period), and a toolbar that opens,
// deletes, refreshes and exports. It never writes a table itself: records open through
// OpenEntryWindow, masters are deleted by the master deleter, vouchers by their own windows.
// One edit window serves every road; it comes up over the whole of the main window's area.
class frmEditWindow : public ReportWindow, public NavigationTarget
{
    Q_OBJECT

public:
    explicit frmEditWindow(QWidget *parent = nullptr);

    QTreeWidget *trvMain;
    QComboBox *cboVchType;
    QTreeWidget *lsvMain;
    QDateEdit *dtpFrom;
    QDateEdit *dtpTo;
    QToolBar *tbToolBar;
    // The Advanced mode: the search grid and the grid of the records it finds.
    AdvancedSearchGrid *msgFields;
    ui::FlexGrid *mshg;

    // Lists the records of a kind: a master kind's name, or a voucher type's name with its
    // id. The filter (" AND ..." with its values) limits the listing; without one a voucher
    // list is limited to the period.
    void DisplayEditData(const QString &strMenuText, qint64 VchtypeID, const ListingFilter &filter = {});
    // Runs the toolbar action of that key: New, Edit, Delete, Refresh, ExportToExcel, Advanced,
    // Close.
    void tbToolBar_ButtonClick(const QString &key);
    QAction *ToolButton(const QString &key) const;

    // The kind the toolbar last acted on.
    QString CurrentKind() const { return m_currentKind; }

    void PrepareFor(Purpose purpose) override;

protected:
    void loadReport() override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void AddForms();
    void showResultSet(const Listing &listing);
    bool deleteSelectedVouchers(int parentKind, qint64 vchTypeId, const QString &vchType, const QString &keys,
                                QString &deleted, QString &message);
    void deleteMasters(const QString &keys);
    void removeDeletedRows(const QString &deleted);
    bool dragEvent(QEvent *event);
    void endDrag();
    void treeItemClicked(QTreeWidgetItem *item);
    void selectorActivated(int index);
    void openNewOfKind(QTreeWidgetItem *item);
    void refreshWhenSaved(qint64 record);
    void editSaved();
    void selectTreeNode(const QString &key);
    QString selectedKeys() const;
    bool advanced() const;
    void setAdvanced(bool pressed);
    ListingFilter searchFilter() const;
    int parentKindOfSelection();

    QString m_currentKind;
    QString m_treeTag;
    // The row a drag started from and the row it was dropped on, coloured while the drag lasts.
    QTreeWidgetItem *m_dragSource = nullptr;
    QTreeWidgetItem *m_dropTarget = nullptr;
    bool m_selectorLocked = false;
};

// Registers the edit window and its DisplayEditData with the registry.
void registerEditWindow();

} // namespace tavrin::shell
