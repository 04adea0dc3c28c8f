#pragma once

#include "shell/RecordWindow.h"
#include "vouchertypes/VoucherTypeSettings.h"

#include <QString>

class QComboBox;
class QDateEdit;
class QEvent;
class QLineEdit;
class QPushButton;
class QTimeEdit;

namespace tavrin::ui {
class FlexGrid;
class FormHelper;
} // namespace tavrin::ui

namespace tavrin::academics {

// The exam template window (voucher kind 33): one examination of a course in a semester, the
// subjects of the course's plan listed in a grid with each one's exam date, time, type, pass
// mark and maximum mark. A new template may add subjects through the subject editor; a stored
// one keeps its subjects, and only their details and the header change. Every opening is bound
// to one voucher type, whose name becomes the caption.
//
// The grid's row data holds each row's subject; a row is saved only while it names one.
class frmExamTemplate : public shell::RecordWindow
{
    Q_OBJECT

public:
    explicit frmExamTemplate(QWidget *parent = nullptr);

    using RecordWindow::LoadWindow;
    // Deletes the template loaded for editing without asking; the edit window's Delete reaches it.
    using RecordWindow::DeleteEntry;

    // "Cancel [F7]": asks, then deletes the template.
    void cmdcancel_Click();

    const vouchertypes::VoucherTypeSettings &Settings() const { return m_settings; }

    enum Column {
        ColSlNo = 0,
        ColSubjectName,
        ColExamDate,
        ColExamTime,
        ColExamType,
        ColPassMark,
        ColMaximumMark,
        ColumnCount
    };

    // ---- Controls --------------------------------------------------------------------------
    QLineEdit *txtVchNo;
    QDateEdit *dtpVchDate;
    QLineEdit *txtETName;
    // Labelled "Class:", it lists courses.
    QComboBox *cboClass;
    QComboBox *cboSemester;
    QComboBox *cboCostCentre;
    ui::FlexGrid *msg;
    QComboBox *cboSubject;
    QDateEdit *DTPFloatDate;
    QTimeEdit *DTPFloatTime;
    QLineEdit *txtFloat;
    QPushButton *cmdSave;
    QPushButton *cmdcancel;
    QPushButton *CmdOptions;
    QPushButton *cmdClose;
    QPushButton *cmdREfresh;

protected:
    bool loadVoucher(const VoucherLoad &request) override;
    void clearEntry() override;
    bool loadEntry(qint64 refID) override;
    void loaded() override;
    bool maySave() override;
    bool validate() override;
    void saveEntry(db::Transaction &transaction) override;
    void auditSave(db::Transaction &transaction, bool wasNew) override;
    void afterSave(bool wasNew) override;
    void deleteEntry(db::Transaction &transaction) override;
    void auditDelete(db::Transaction &transaction) override;
    QWidget *keyField() const override;
    void showSaveError(const std::exception &error) override;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void connectGrid();
    bool openVoucherType(const VoucherLoad &request);
    void fillLists();
    // Binds the editors to the grid; a stored template's subjects are not to be changed.
    void setSubjectsEditable(bool editable);
    void resetGrid();

    // The course chosen in the box, 0 when its text names none.
    qint64 chosenCourse() const;
    void courseChosen();
    void semesterChosen();
    void subjectPicked(int index);
    void timeEditorShown();
    void enterGrid();
    bool courseLeft(QEvent *event);
    bool subjectLeft(QEvent *event);
    void openCourseWindow();
    void openSubjectWindow();
    void takeNewSubject(int row, qint64 subjectId);

    QString description() const;
    void focusCourse();

    vouchertypes::VoucherTypeSettings m_settings;
    ui::FormHelper *m_editing = nullptr;
    bool m_subjectsEditable = true;
    // The subject editor's list was dropped open since the editor opened or was last typed in.
    bool m_subjectListOpened = false;
    // The time last left in the time column, "HH:mm"; the next empty time cell starts on it.
    QString m_lastTime;
    // The template as loaded: the old data of the edit's and the deletion's audit rows.
    QString m_loadedDescription;
    // The last edit-mode load found a template whose cost centre the voucher type does not offer.
    bool m_costCentreRefused = false;
    bool m_deleting = false;
};

// Registers the window under its class name, the window of voucher kind 33.
void registerExamTemplateWindow();

} // namespace tavrin::academics
