#pragma once

#include "accounting/BankReconciliation.h"

#include <QList>
#include <QWidget>

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace tavrin::accounting {

// The bank reconciliation: a bank's statement for a period, the date the bank's own statement
// shows typed beside each posting, and the save of those dates.
class frmBankReconciliation : public QWidget
{
    Q_OBJECT

public:
    explicit frmBankReconciliation(QWidget *parent = nullptr);

    QComboBox *cboBank;
    QDateEdit *dtpFrom;
    QDateEdit *dtpTo;
    QComboBox *cboList;
    QTableWidget *grdList;
    // The sums of the reconciled rows, of the others, and the second less the first.
    QLabel *lblReconciled;
    QLabel *lblNotReconciled;
    QLabel *lblBalance;
    QPushButton *cmdShow;
    QPushButton *cmdSave;
    QPushButton *cmdClose;

    // The rows the grid shows below its heading, as last read.
    const QList<StatementRow> &rows() const { return m_rows; }

    void FillLedger();
    void Save();
    void CalcTotal();
    void OpenRow(int row);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void loadBanks();
    void checkReconcileCell(QTableWidgetItem *item);
    QList<StatementRow> m_rows;
    bool m_filling = false;
};

// The one shared window, made on first use.
void registerBankReconciliationWindow();

} // namespace tavrin::accounting
