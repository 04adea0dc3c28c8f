#pragma once

#include "BusJoiningSave.h"

#include "shell/RecordWindow.h"
#include "vouchertypes/VoucherTypeSettings.h"

#include <QHash>
#include <QList>
#include <QString>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QEvent;
class QKeyEvent;
class QLineEdit;
class QPushButton;

namespace tavrin::ui {
class FlexGrid;
class FormHelper;
} // namespace tavrin::ui

namespace tavrin::fees {

// The bus joining (kind 26): the students of one class semester on a route, a stop and two
// buses for a period, each owing the stop's monthly fee less his concession. Every opening is
// bound to one voucher type, whose name becomes the caption. The save is BusJoiningSave's; the
// window gathers what the user set and asks the questions it lists.
//
// The grid's row data holds each row's student.
class frmBusJoining : public shell::RecordWindow
{
    Q_OBJECT

public:
    explicit frmBusJoining(QWidget *parent = nullptr);

    using RecordWindow::LoadWindow;
    // Deletes the joining loaded for editing without asking; the edit window's Delete reaches
    // it too. Refuses a joining receipts use.
    using RecordWindow::DeleteEntry;

    // "&Show": the active members of the class semester.
    void cmdFill_Click();
    // "&Update": the header's period and the template's concession to every student row.
    void cmdDateFill_Click();
    // "&Refresh[F8]": the lists again.
    void cmdRefresh_Click();
    // The Delete button: the checks, the question, then the deletion.
    void cmdDelete_Click();

    const vouchertypes::VoucherTypeSettings &Settings() const { return m_settings; }

    // ---- Controls --------------------------------------------------------------------------
    QLineEdit *txtVchNo;
    QDateEdit *dtpVchDate;
    QComboBox *cboClass;
    QComboBox *cboSemester;
    QComboBox *cboConcessionTemplate;
    QLineEdit *txtFineDate;
    QLineEdit *txtFine;
    QDateEdit *dtpFromDate;
    QDateEdit *dtpToDate;
    QCheckBox *chkMigrated;
    QPushButton *cmdFill;
    QPushButton *cmdDateFill;
    ui::FlexGrid *msg;
    // The cell editors.
    QLineEdit *cbo;
    QDateEdit *dtp;
    QComboBox *cboRoute;
    QComboBox *cboBusStop;
    QComboBox *cboBus;
    QLineEdit *txtFloat;
    QPushButton *cmdRefresh;
    QPushButton *cmdSave;
    QPushButton *cmdDelete;
    QPushButton *cmdClose;
    QPushButton *CmdOptions;

    enum Column {
        ColSlNo = 0,
        ColAdmissionNo,
        ColStudent,
        ColFrom,
        ColTo,
        ColRoute,
        ColBusStop,
        ColBusFN,
        ColBusAN,
        ColFees,
        ColRouteID,
        ColBusStopID,
        ColBusFNID,
        ColBusANID,
        // The stop as loaded or filled; -1 once the stop was chosen here.
        ColLoadedStop,
        // "1" loaded from the stored joining, "0" filled from the student's last joining.
        ColLoaded,
        ColConcessionPer,
        ColConcessionAmt,
        ColSpare,
        ColumnCount
    };

protected:
    bool loadVoucher(const VoucherLoad &request) override;
    void clearEntry() override;
    bool loadEntry(qint64 refID) override;
    void loaded() override;
    bool validate() override;
    void saveEntry(db::Transaction &transaction) override;
    void afterSave(bool wasNew) override;
    void deleteEntry(db::Transaction &transaction) override;
    void auditDelete(db::Transaction &transaction) override;
    QWidget *keyField() const override;
    void showSaveError(const std::exception &error) override;

    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void connectGrid();
    bool openVoucherType(const VoucherLoad &request);
    void fillLists(bool activeClassesOnly);
    void resetGrid();
    void numberRows();
    void classChosen();
    void semesterChanged();
    void templateChanged();
    void routeChosen(int row);
    void stopChosen(int row);
    void busChosen(int row, int col);
    void stopListEntered();
    void concessionTyped(const QString &text);
    void takePickedStudent();
    bool admissionKey(QKeyEvent *event);
    // Alt+Delete on a row of a stored joining that receipts settled: true when refused.
    bool removalRefused(QObject *editor);
    void openRouteWindow();
    void openCarrierWindow();
    void enterGrid();
    void focusRefusal(const BusJoiningSave::Refused &refused);
    // The joining as the window holds it, with the grid row of each of its rows (-1 for a
    // stored student no longer in the grid).
    BusJoiningSave::Joining joining(QList<int> *gridRows = nullptr) const;
    qint64 chosenTemplate() const;

    vouchertypes::VoucherTypeSettings m_settings;
    ui::FormHelper *m_editing = nullptr;
    // The bus concession of the chosen template.
    double m_templatePer = 0;
    double m_templateAmt = 0;
    // The stored joining's period of each student, for the months a save takes away.
    QHash<qint64, BusJoiningSave::Row> m_stored;
    // The joining as loaded: the old data of the edit's and the deletion's audit rows.
    QString m_loadedDescription;
    // Questions answered; what the save hands over.
    BusJoiningSave::Joining m_toSave;
    BusJoiningSave::Saved m_saved;
    QList<int> m_gridRows;
    bool m_refillingStops = false;
    bool m_deleting = false;
};

// Registers the window under its class name, the window of voucher kind 26.
void registerBusJoiningWindow();

} // namespace tavrin::fees
