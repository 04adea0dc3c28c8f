#pragma once

#include "shell/RecordWindow.h"
#include "vouchertypes/VoucherTypeSettings.h"

#include <QString>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace tavrin::ui {
class FlexGrid;
}

namespace tavrin::academics {

// The window of the mark-list voucher kind: the marks of a class semester's students in the
// subjects of one exam template, a grid of students by subjects with the template's maximum and
// pass marks above each subject. Marks are typed into one text box the window floats over the
// current mark cell. A new entry stays open for the next list after each save; an edited list
// closes once saved.
class frmMarkList : public shell::RecordWindow
{
    Q_OBJECT

public:
    explicit frmMarkList(QWidget *parent = nullptr);

    // The edit window deletes through this.
    using RecordWindow::DeleteEntry;
    // Delete [F7]: asks first.
    void cmdcancel_Click();

    const vouchertypes::VoucherTypeSettings &settings() const { return m_settings; }

    QLineEdit *txtVchNo;
    QDateEdit *dtpVchDate;
    QComboBox *cboCourse;
    QComboBox *cboSemester;
    QComboBox *cboExamTemplate;
    QComboBox *cboCostCentre;
    ui::FlexGrid *msg;
    QLineEdit *txtFloat;
    QPushButton *cmdSave;
    QPushButton *cmdcancel;
    QPushButton *cmdClose;
    QPushButton *cmdREfresh;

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

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void connectControls();
    bool openVoucherType(const VoucherLoad &request);

    // What choosing a class, a semester and a template does; each runs the next as far as a
    // choice is made.
    void classChosen();
    void semesterChosen();
    void templateChosen();
    // The heading, one empty student row and one empty subject column.
    void resetGrid();
    void layOutColumns();

    // The floating mark editor.
    void enterCell();
    void placeEditor();
    void hideEditor();
    void moveTo(int row, int col);
    bool editorKey(const QKeyEvent &key);

    void openTemplateWindow();
    void openCourseWindow();

    QString description() const;

    vouchertypes::VoucherTypeSettings m_settings;
    // The audit description of the list as loaded: the old data of an edit or delete.
    QString m_loadedDescription;
    // Set while the window moves the current cell itself: entering the grid then keeps the cell.
    bool m_placing = false;
};

// Registers the window under its class name for the dispatcher, the opener and the edit window.
void registerMarkListWindow();

} // namespace tavrin::academics
