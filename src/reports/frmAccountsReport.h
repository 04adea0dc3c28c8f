#pragma once

#include "shell/ReportWindow.h"

#include <QList>
#include <QString>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// "Accounts Report": the window from which the ledger-based reports, the outstanding
// statements and the bill-wise statements are chosen with their criteria.
namespace tavrin::reports {

class frmAccDisplay;

// A node of the report tree shows the criteria its report needs; Show checks them and draws
// the report on a new report window (the pending-days list on the shared one). The check lists'
// selections are kept per user. One selector is open at a time.
class frmAccountsReport : public shell::ReportWindow
{
    Q_OBJECT

public:
    explicit frmAccountsReport(QWidget *parent = nullptr);

    QTreeWidget *trvMain;
    QLabel *lblFrom;
    QDateEdit *dtpFrom;
    QLabel *lblTo;
    QDateEdit *dtpTo;
    QLabel *lblVchType;
    QComboBox *cboVchType;
    QListWidget *lstVchType;
    QLabel *lblSeelectList;
    QListWidget *lstSelect;
    QTreeWidget *trvCategory;
    QLabel *lblitem;
    QLineEdit *txtItem;
    QLabel *lblCostCenter;
    QListWidget *cboCostCenter;
    QPushButton *cmdShow;
    QPushButton *cmdClose;

    // The key of the report node chosen now; empty for none.
    QString CurrentNodeKey() const;
    // Chooses the node of that key as a click would; false when the tree has none.
    bool SelectNode(const QString &key);
    void cmdShow_Click();

protected:
    void loadReport() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // What the select list holds now: only its account groups are kept as the saved selection.
    enum class SelectHolds { Nothing, Groups, Ageing };

    void buildControls();
    void fillCostCentres();
    void chooseNode(QTreeWidgetItem *node);
    void showCriteria(bool combo, bool dates, bool item, bool select, bool category, bool vchTypes);
    void fillNode(const QString &key);
    void voucherTypesChecked();
    void selectChecked();
    void costCentresChecked();
    void runReport(const QString &key);
    void showPendingDays();
    bool comboLeft();

    QList<qint64> checkedIds(const QListWidget &list) const;
    QList<qint64> chosenCostCentres() const;
    QString costCentreNames() const;
    qint64 entryId() const;
    QString entryText() const;

    SelectHolds m_selectHolds = SelectHolds::Nothing;
    // Set while a list is being filled or restored by the window itself: nothing is saved then.
    bool m_filling = false;
    bool m_costCentreRequired = false;
    // The voucher types checked and their names, kept between events.
    QList<qint64> m_vchTypeIds;
    QString m_vchTypeNames;
};

// Registers the window under its name for the dispatcher's "AccountReports" row.
void registerAccountsReport();

} // namespace tavrin::reports
