#pragma once

#include "FeesJoiningLists.h"
#include "FeesJoinings.h"

#include "shell/RecordWindow.h"
#include "vouchertypes/VoucherTypeSettings.h"

#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <utility>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tavrin::ui {
class FlexGrid;
class FormHelper;
} // namespace tavrin::ui

namespace tavrin::fees {

class FeeStudentLookup;

// The fees-joining voucher (kind 27): one student, a class semester, a fee structure whose heads
// he is joined to, each with its from-date and concession, and the dues they post. Every
// opening is bound to one voucher type, whose name becomes the caption.
//
// The grid has one row per head of the structure (row data the head) and an empty last row. A
// row whose SavedValue is "YES" is locked: receipts settled that head, or the maintenance
// re-creation keeps what the joining holds.
class frmFeesJoining : public shell::RecordWindow
{
    Q_OBJECT

public:
    explicit frmFeesJoining(QWidget *parent = nullptr);

    using RecordWindow::LoadWindow;
    // Deletes the joining loaded for editing without asking, with its audit row; the edit
    // window's Delete reaches it too.
    using RecordWindow::DeleteEntry;

    // The student of the admission box into the name, class and semester.
    void SearchStudent();
    // The Delete button: asks, then deletes.
    void cmdCancel_Click();

    const vouchertypes::VoucherTypeSettings &Settings() const { return m_settings; }
    FeeStudentLookup &lookup() const { return *m_lookup; }

    // ---- Controls --------------------------------------------------------------------------
    QLineEdit *txtRecieptNo;
    QDateEdit *dtpVchDate;
    // Its smallest date (shown blank) means no closing date.
    QDateEdit *dtpClosingDate;
    QLineEdit *txtAdmissionNo;
    QLabel *txtStudentName;
    QLabel *txtClass;
    QLabel *txtSemester;
    QComboBox *cboFeesStructure;
    QComboBox *cboConcessionTemplate;
    QComboBox *cboStaff;
    ui::FlexGrid *msg;
    QLineEdit *txtFloat;
    QComboBox *cboFloat;
    QPushButton *cmdSave;
    QPushButton *cmdCancel;
    QPushButton *cmdREfresh;
    QPushButton *cmdClose;
    QPushButton *CmdOptions;

    enum Column {
        ColSlNo = 0,
        ColFeesName,
        ColAvgAmount,
        ColJoined,
        ColFromDate,
        ColSavedValue,
        ColConcessionPer,
        ColConcessionAmt,
        ColPeriod,
        ColCCID,
        ColumnCount
    };

protected:
    bool loadVoucher(const VoucherLoad &request) override;
    void clearEntry() override;
    bool loadEntry(qint64 refID) override;
    void loaded() override;
    bool validate() override;
    void saveEntry(db::Transaction &transaction) override;
    void auditSave(db::Transaction &transaction, bool wasNew) override;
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
    void fillLists(bool everyStructure);
    void resetGrid();
    // One row per head, joined and dated as the caller says, and the empty last row.
    void putHeads(
        const QList<FeesJoiningLists::StructureHead> &heads,
        const std::function<std::pair<QString, QString>(const FeesJoiningLists::StructureHead &)> &joinedAndFrom);
    // The heads of the chosen structure, nothing joined by the user yet.
    void refillGrid();
    void structureChosen();
    void templateChosen();
    void reloadSavedJoining();
    void joinedChanged();
    void concessionTyped(int col, const QString &text);
    void enterGrid();
    void openStructureWindow();
    void openVoucherTypeOptions();
    bool rowLocked(int row) const;
    bool gridKey(QWidget *editor, QKeyEvent *event);
    // The joining as the window holds it.
    FeesJoinings::Joining joining() const;
    QDate closingDate() const;
    QString description() const;
    QString auditAction(const QString &verb) const;

    vouchertypes::VoucherTypeSettings m_settings;
    FeeStudentLookup *m_lookup = nullptr;
    ui::FormHelper *m_editing = nullptr;
    // What the edit was opened with; the reload of the saved joining repeats it.
    VoucherLoad m_request;
    QString m_loadedDescription;
    // While a saved joining is loaded, choosing its structure in the list refills nothing.
    bool m_loading = false;
    enum class StructureChange { NotAsked, Accepted, Refused };
    StructureChange m_structureChange = StructureChange::NotAsked;
    // The edit's structure, brought back by a No.
    qint64 m_savedFsId = 0;
    // The student of the joining as it was loaded; 0 for a new joining.
    qint64 m_loadedStudentId = 0;
    // Every stored value of its rows as it was loaded: the save and the deletion go over the
    // document only while it is still so.
    QStringList m_loadedRows;
    bool m_deleting = false;
};

// Registers the window under its class name, the window of voucher kind 27.
void registerFeesJoiningWindow();

} // namespace tavrin::fees
