#pragma once

#include "shell/RecordWindow.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace tavrin::ui {
class FlexGrid;
class FormHelper;
} // namespace tavrin::ui

namespace tavrin::students {

// Creates and edits courses: the course with its university or board, category and length,
// the subjects taught in each semester (msg) and the documents a student hands in on
// admission (msgDocument). Both grids are typed into through floating cell editors. F3 on the
// university list, the semester editor or the subject-code editor opens that master for a new
// entry, which comes back into the list it was asked from.
class frmCourse : public shell::RecordWindow
{
    Q_OBJECT

public:
    explicit frmCourse(QWidget *parent = nullptr);

    QLineEdit *txtCourseName;
    QComboBox *cboUniversity;
    QComboBox *cboCourseCategory;
    QLineEdit *txtDuration;
    QTabWidget *SSTab1;
    ui::FlexGrid *msg;
    QComboBox *cboSemester;
    QComboBox *cbofloat;
    QLineEdit *txtfloat;
    ui::FlexGrid *msgDocument;
    QComboBox *cboDocument;
    QLineEdit *txtRemarks;
    QPushButton *cmdSave;
    QPushButton *cmdClose;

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
    void fillLists();
    void resetGrids();
    bool checkSubjectRows();
    void refuseSubjectRow(int row, const QString &message);

    void subjectChosen(int row, qint64 subjectId, const QString &code);
    void semesterChosen(int row, qint64 semesterId, const QString &semester);
    void documentChosen(int row, qint64 documentId, const QString &document);

    bool editorKey(QObject *watched, const QKeyEvent &key);
    void openMasterForNew(const char *className, shell::HandBack handBack);
    void takeNewSubject(int row, const shell::NewRecord &subject);
    void takeNewSemester(int row, const shell::NewRecord &semester);
    void enterGrid(ui::FlexGrid *grid, ui::FormHelper *editing);

    ui::FormHelper *m_subjectEditing = nullptr;
    ui::FormHelper *m_documentEditing = nullptr;
};

// Registers the window under its class name for the dispatcher and the edit window.
void registerCourseWindow();

} // namespace tavrin::students
