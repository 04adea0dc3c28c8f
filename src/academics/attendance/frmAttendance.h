#pragma once

#include "shell/RecordWindow.h"
#include "vouchertypes/VoucherTypeSettings.h"

#include <QString>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace tavrin::ui {
class FlexGrid;
class FormHelper;
} // namespace tavrin::ui

namespace tavrin::academics {

// The attendance register: for one class semester and one date, whether each student was
// present in the forenoon and in the afternoon, with messages to the families of the absent.
// The marks are picked in a list the window floats over the current cell.
//
// A register is the set of rows one id shares, and a student has one row a date. So a new
// entry whose class and date already hold a register becomes that register: it takes its id,
// number and cost centre, and its save rewrites it instead of running into the stored rows;
// unless the register also holds students the grid does not show, whose rows that save would
// drop. The window stays open for the next entry after saving it, as after any new entry; only
// a register opened for editing closes once saved.
class frmAttendance : public shell::RecordWindow
{
    Q_OBJECT

public:
    explicit frmAttendance(QWidget *parent = nullptr);

    // The edit window deletes through this.
    using RecordWindow::DeleteEntry;
    // Delete [F7], without a question: a user without the right to delete loses the window.
    bool cmdcancel_Click();
    // SMS [F9]: a message to the family of every absent student with a phone number.
    void cmdSMS_Click();

    const vouchertypes::VoucherTypeSettings &settings() const { return m_settings; }

    QLineEdit *txtVchNo;
    QDateEdit *dtpDate;
    QComboBox *cboClass;
    QComboBox *cboSemester;
    QComboBox *cboSubject;
    QComboBox *cboCostCentre;
    QCheckBox *chkPresent;
    QPushButton *cmdFill;
    ui::FlexGrid *msgAttendance;
    QComboBox *cboFloat;
    QPushButton *cmdSave;
    QPushButton *cmdcancel;
    QPushButton *cmdREfresh;
    QPushButton *cmdSMS;
    QPushButton *cmdClose;
    QPushButton *CmdOptions;

protected:
    bool loadVoucher(const VoucherLoad &request) override;
    void clearEntry() override;
    bool loadEntry(qint64 refID) override;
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
    void connectControls();
    bool openVoucherType(const VoucherLoad &request);

    // What a new date, class and semester do; each empties what hangs on it.
    void dateChanged();
    void classChosen();
    void semesterChosen();
    void fillGrid();
    void resetGrid();
    void layOutColumns();
    void fillMarks();

    // A new entry becomes the register stored for its class and date, and a new entry again
    // when the grid finds none.
    void takeOver(qint64 storedId);
    bool holdsOthers(qint64 storedId, qint64 classId, qint64 semesterId) const;
    void release();
    void proposeNumber();

    // A cell entered on the empty last line goes to the line above.
    void cellEntered();

    QString description() const;
    QString shortDescription() const;
    QString auditAction(const QString &verb) const;

    vouchertypes::VoucherTypeSettings m_settings;
    ui::FormHelper *m_editing = nullptr;
    // The audit description of the register as loaded: the old data of an edit or delete.
    QString m_loadedDescription;
    // Set while the entry is the stored register a new entry found for its class and date.
    bool m_takenOver = false;
    bool m_redirecting = false;
};

// Registers the window under its class name for the dispatcher, the opener and the edit window.
void registerAttendanceWindow();

} // namespace tavrin::academics
