#pragma once

#include "shell/ReportWindow.h"

#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tavrin::students {

namespace StudentSearch {
struct Criteria;
}

// The student search: students found by any combination of criteria, each switched on by its
// own box, listed, opened in the admission window and exported to a workbook.
class frmSearchStudent : public shell::ReportWindow
{
    Q_OBJECT

public:
    explicit frmSearchStudent(QWidget *parent = nullptr);

    QCheckBox *chkAdmissionNo;
    QLineEdit *txtAdmissionNo;
    QCheckBox *chkStudentName;
    QLineEdit *txtStudentName;
    QCheckBox *chkAddress;
    QLineEdit *txtAddress;
    QCheckBox *chkPhoneNo;
    QLineEdit *txtPhoneNo;
    QCheckBox *chkArea;
    QComboBox *cboArea;
    QCheckBox *chkReservationClass;
    QComboBox *cboReservationClass;
    QCheckBox *chkCast;
    QComboBox *cboCast;
    QCheckBox *chkReligion;
    QComboBox *cboReligion;
    QCheckBox *chkFirstLanguage;
    QComboBox *cboFirstLanguage;
    QCheckBox *chkSecondLanguage;
    QComboBox *cboSecondLanguage;
    QCheckBox *chkCourse;
    QComboBox *cboCourse;
    QCheckBox *chkClass;
    QComboBox *cboClass;
    QCheckBox *chkDivision;
    QComboBox *cboDivision;
    QCheckBox *chkNationality;
    QComboBox *cboNationality;
    QTreeWidget *lsvSearch;
    QPushButton *cmdSearch;
    QPushButton *cmdClose;
    QPushButton *cmdExcel;

    void cmdSearch_Click();
    // The double click, or Enter, on the list: the row's student in the admission window.
    void OpenStudent();

protected:
    void loadReport() override;
    void exportReport() override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A field is usable, and coloured so, only while its box is ticked.
    void switchField(QWidget *field, bool on);
    void courseOrClassTicked(QCheckBox *ticked, bool on);
    void courseChosen();
    void classChosen();
    // Nothing when a ticked list has nothing chosen.
    std::optional<StudentSearch::Criteria> criteria() const;
};

// Registers the window under its class name for the dispatcher and the student pick list.
void registerSearchStudentWindow();

} // namespace tavrin::students
