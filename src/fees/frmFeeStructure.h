#pragma once

#include "shell/RecordWindow.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace tavrin::ui {
class FlexGrid;
class FormHelper;
} // namespace tavrin::ui

namespace tavrin::fees {

// Creates and edits fee structures: a year of monthly amounts per fee head (msg, one column a
// month from the From date), the yearly and first-time amounts (msgYearly, msgFirstTime) and
// the fine rules (msgFine), all typed through floating cell editors. A saved structure's
// months cannot move: its dates are locked. A caller that opened it from its own list of
// structures gets the saved one added there and chosen (setHandBack).
class frmFeeStructure : public shell::RecordWindow
{
    Q_OBJECT

public:
    explicit frmFeeStructure(QWidget *parent = nullptr);

    QLineEdit *txtFSName;
    QDateEdit *dtpFromDate;
    QDateEdit *dtpToDate;
    QCheckBox *chkDeactivate;
    QTabWidget *SSFees;
    ui::FlexGrid *msg;
    QLineEdit *txtfloat;
    ui::FlexGrid *msgYearly;
    QLineEdit *txtyearly;
    ui::FlexGrid *msgFirstTime;
    QLineEdit *txtFirsttime;
    ui::FlexGrid *msgFine;
    QComboBox *cboFeesFloat;
    QComboBox *cboMonth;
    QLineEdit *txtFineFloat;
    QLabel *lblMonthlyFees;
    QLabel *lblYearly;
    QLabel *lblFirstTime;
    QPushButton *cmdSave;
    QPushButton *cmdClose;

    // Labels the twelve month columns from the From date: the month's English name as the
    // heading, its year as the column's data.
    void MonthChange();

protected:
    void clearEntry() override;
    bool loadEntry(qint64 refID) override;
    void loaded() override;
    bool validate() override;
    void saveEntry(db::Transaction &transaction) override;
    QWidget *keyField() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void connectEditors();
    void connectDates();
    void fillHeadList();
    void resetGrids();
    void showLoaded(qint64 refID);
    void setDates(const QDate &from, const QDate &to);

    void carryIntoEmptyMonth();
    void fillMonthList();
    void headChosen(int index);
    void monthChosen(int index);
    void renumberFines();
    void recomputeTotals();
    void enterGrid(ui::FlexGrid *grid, ui::FormHelper *editing);

    ui::FormHelper *m_monthlyEditing = nullptr;
    ui::FormHelper *m_yearlyEditing = nullptr;
    ui::FormHelper *m_firstTimeEditing = nullptr;
    ui::FormHelper *m_fineEditing = nullptr;
    // Set while one date picker follows the other, so the other does not follow back.
    bool m_datesFollowing = false;
};

// Registers the window under its class name for the dispatcher and the edit window.
void registerFeeStructureWindow();

} // namespace tavrin::fees
