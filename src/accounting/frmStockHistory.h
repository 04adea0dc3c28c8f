#pragma once

#include "accounting/StockHistoryQueries.h"
#include "shell/Registry.h"
#include "shell/ReportWindow.h"

#include <QDate>
#include <QString>

#include <optional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tavrin::vouchertypes {
class PickedRecord;
}

namespace tavrin::accounting {

// The item an item pick list hands over: "ItemID", "ItemCode", "ItemName". The item box of the
// stock history reads it as it gets the focus, and empties it.
vouchertypes::PickedRecord &PickedItem();

// The movements of one item between two dates, with an opening balance row and totals; a
// double-click opens the document behind an accounts voucher or an attendance row. In its
// second mode the same window is the cheque register, which the dispatcher prepares: the item
// box takes a cheque number, the serial-number box a cheque status, and a row opens its
// accounts voucher. Every road starts from a fresh window: the one open is discarded first.
class frmStockHistory : public shell::ReportWindow, public shell::NavigationTarget
{
    Q_OBJECT

public:
    // The list's columns; the three after the last visible one hold the row's hidden values.
    enum Column {
        ColSlNo = 0,
        ColVoucherType = 1,
        ColDate = 2,
        ColParty = 3,
        ColVchNo = 4,
        ColQtyIn = 5,
        ColQtyOut = 6,
        ColFirstRate = 13,
        ColRefId = 25,
        ColAdnlRefId = 26,
        ColVchTypeId = 27,
        ColumnCount = 28,
    };
    static constexpr int VisibleColumns = 25;

    explicit frmStockHistory(QWidget *parent = nullptr);

    // 0 stock history, 1 cheque register: set before SetWindow.
    qint16 mIntSH_CR_AUTH_Index = 0;

    QLabel *lblitem;
    QLineEdit *txtItem;
    QComboBox *cboVchType;
    QDateEdit *dtpFrom;
    QDateEdit *dtpTo;
    QLabel *lblBatch;
    QComboBox *cboBatch;
    QLabel *lblSerialNo;
    QComboBox *cboSerialNo;
    QLabel *lblCostcentre;
    QComboBox *cboCostCentre;
    QPushButton *cmdShow;
    QPushButton *cmdExport;
    QTreeWidget *lvwHistory;
    QLabel *lblQtyIN;
    QLabel *lblQtyOut;
    QLabel *lblQtyBalance;

    // The item box's item: its id (0 for none) and the text it shows.
    qint64 ItemTag() const { return m_itemTag; }
    void SetItem(qint64 itemId, const QString &text);

    void SetWindow();
    void cmdShow_Click();
    // The double-click (or Enter) on a list row.
    void OpenRow(QTreeWidgetItem *row);

    void PrepareFor(Purpose purpose) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void loadReport() override;
    void exportReport() override;

private:
    void takePickedItem();
    void fillItemLists();
    void showHistory(const stockhistory::HistoryFilter &filter);
    void showRegister();
    void titleRegister();
    void openRegisterRow(QTreeWidgetItem *row);
    QTreeWidgetItem *addRow(const QString &key, const QStringList &texts);

    qint64 m_itemTag = 0;
};

// The report windows' way in: a fresh stock history for the item over their period. With a
// voucher type name it selects that type (else the first entry) and shows the history at once;
// without, it leaves the focus in the item box for the user to press Show. Nullptr when the
// main window is not open or the window is not registered (told).
struct StockHistoryOpening
{
    qint64 itemId = 0;
    QDate from;
    QDate to;
    std::optional<QString> vchTypeName;
};
frmStockHistory *OpenStockHistory(const StockHistoryOpening &opening);

// Registers the window under its class name for the dispatcher and the report windows.
void registerStockHistoryWindow();

} // namespace tavrin::accounting
