#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <vector>

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tavrin::ui {
class FlexGrid;
}

namespace tavrin::students {

// The student pick list: lists the active students of a class and semester, one row for each
// class semester a student belongs to, finds one as the user types an admission number or a
// name, and hands the chosen row to the field that asked for a student. Made once at login and
// kept, hidden between uses, until the main window closes; a caller sets FocusControl to its
// field and shows the window, and OK fills StudentPickList::PickedStudent and gives the focus
// back to that field. Rows, filters and box texts stay from one use to the next.
class frmStudentSubWindow : public QWidget
{
    Q_OBJECT

public:
    explicit frmStudentSubWindow(QWidget *parent = nullptr);
    ~frmStudentSubWindow() override;

    QLabel *lblTitle;
    QLabel *lblClose;
    QLabel *lblClass;
    QComboBox *cboCourse;
    QLabel *lblSemester;
    QComboBox *cboSemester;
    QPushButton *cmdShow;
    QLabel *lblAdmissionNo;
    QLineEdit *txtadmissionNo;
    QLabel *lblName;
    QLineEdit *txtName;
    ui::FlexGrid *lsvGlobalList;
    QLabel *cmdOK;
    QLabel *cmdCancel;
    QLabel *cmdEdit;
    QLabel *cmdSearchAdv;
    QLabel *cmdFeesHistory;

    // The caller's field: it gets the focus back after OK or Cancel. Kept between uses.
    QPointer<QWidget> FocusControl;
    // Set by some callers for their own sake; the pick list never reads it.
    QPointer<QWidget> OBJCTRL;
    // Read by a caller after a pick; the pick list never sets it.
    qint64 StudentClassID = 0;

    // The class filter afresh (with "<ALL>" first) and the semester filter back to "<ALL>";
    // the rows of an earlier company go. Runs by itself the first time the window is shown.
    void LoadLists();
    // Fills the list for the filters' choice, in the order this computer's setting gives.
    void cmdShow_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdEdit_Click();
    void cmdSearchAdv_Click();
    void cmdFeesHistory_Click();
    // Sorts the rows ascending by the texts of a column (0-based), ignoring case.
    void lsvGlobalList_ColumnClick(int column);

    // The list's row on show as selected, counted from 0 below the heading; -1 for none.
    int SelectedRow() const;
    int RowCount() const;
    QString RowText(int row, int column) const;
    qint64 RowStudentId(int row) const;
    // Drawn dimmed by the name search until the list is filled again.
    bool RowGhosted(int row) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void setColumns();
    void classChosen();
    void admissionNoChanged(const QString &text);
    void nameChanged(const QString &text);
    // Returns true when the key is used up.
    bool boxKey(QKeyEvent *event);
    void selectRow(int row);
    void writeBoxesFromRow(int row);
    void setGhosted(int row);
    void hidePickList();
    void giveFocusBack();
    void keepColumnWidths(bool save);
    void placeWindow();
    QWidget *frame();

    bool m_loaded = false;
    bool m_placed = false;
    // Set while the list writes the boxes itself: the row is chosen already.
    bool m_writingBoxes = false;
    std::vector<bool> m_ghosted;
    // The column the rows were last sorted by; -1 since the last fill.
    int m_sortedBy = -1;
    QPoint m_dragFrom;
};

// F12 in a caller's admission box: the pick list, made at login (or now, when it is not there),
// shown in the main window for that box, which gets the focus back after OK or Cancel. False
// when there is no main window to show it in.
bool ShowStudentPickList(QWidget *focusControl);

// The login's step: the pick list made once, kept hidden among the main window's children, and
// its filters loaded for the company just opened. Registered as the ReloadStudentPickList
// action, beside the window itself for the dispatcher's "Student Subwindow".
void registerStudentSubWindow();

} // namespace tavrin::students
