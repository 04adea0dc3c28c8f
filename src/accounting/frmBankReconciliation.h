#pragma once

#include "accounting/BankReconciliation.h"
#include "shell/ReportWindow.h"

#include <QDate>
#include <QList>
#include <QString>

class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tavrin::ui {
class FlexGrid;
class FormHelper;
} // namespace tavrin::ui

namespace tavrin::accounting {

// The bank reconciliation: a bank's statement for a period, the date the bank's own statement
// shows typed beside each posting, and the save of those dates. One window serves every road
// to it; it is loaded on its first permitted show and keeps its statement until the next Show.
class frmBankReconciliation : public shell::ReportWindow
{
    Q_OBJECT

public:
    explicit frmBankReconciliation(QWidget *parent = nullptr);

    QComboBox *cboLedger;
    QComboBox *cboSelection;
    QDateEdit *dtpFrom;
    QDateEdit *dtpTo;
    ui::FlexGrid *msgDetails;
    // The reconcile-date column's floating editor.
    QLineEdit *txtFloat;
    // The sums of the reconciled rows, of the others, and the second less the first.
    QLabel *txtReconciled;
    QLabel *txtNotReconciled;
    QLabel *txtBalance;
    QPushButton *cmdShow;
    QPushButton *cmdSave;
    QPushButton *cmdExport;
    QPushButton *cmdChequeRegister;
    QFrame *fratools;
    QPushButton *cmdReceipt;
    QPushButton *cmdPayment;
    QPushButton *cmdContra;
    QPushButton *cmdJournal;

    // The keys of the statement's rows from grid row 1 on, as last read; their cells are the grid's.
    const QList<StatementRow> &rows() const { return m_rows; }

    // The cost-centre parameters are accepted for the callers' sake and not used.
    void FillLedger(qint64 LedgerID, const QDate &FromDate, const QDate &todate, const QString &LedgerAliasName,
                    bool BLNCONTINUE = false, const QString &CostCentre = {}, const QString &StrCCIDString = {},
                    const QString &CombinationLID = {});
    void CalcTotal();
    void cmdShow_Click();
    void cmdSave_Click();
    // The double-click on a grid row.
    void OpenRow(int gridRow);

protected:
    void loadReport() override;
    void exportReport() override;

private:
    void writeRows(ui::GridRows rows, bool shareWidths);
    void checkReconcileCell(int row, int col);
    void editorCellEntered();

    ui::FormHelper *m_dateEditing = nullptr;
    bool m_sumsStale = true; // a cell changed since CalcTotal last added the grid up
    QList<StatementRow> m_rows;
};

// Registers the window: one shared window serves every road.
void registerBankReconciliationWindow();

} // namespace tavrin::accounting
