#pragma once

#include "shell/RecordWindow.h"
#include "vouchertypes/VoucherTypeSettings.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace tavrin::students {

class ClassSemesterFrame;

// The window of the class voucher kind ("Class and Semester"): for a chosen course, a tree of
// its classes with the course's semesters under each, and a list of the selected class or of
// the members of the selected class semester. Over the list open the class frame, where one
// class is entered or edited, and the semester frame, where one class semester is. The toolbar
// starts, edits, deletes and refreshes them.
class frmClass : public shell::RecordWindow
{
    Q_OBJECT

public:
    explicit frmClass(QWidget *parent = nullptr);

    // The toolbar's buttons by key: "New", "Edit", "Delete", "Refresh", "Close"; other keys do
    // nothing.
    void tbToolBar_ButtonClick(const QString &key);
    // The class frame's "Save [F5]". True when the class was written.
    bool cmdSaveClass_Click() { return cmdSave_Click(); }
    // A new class semester with no class chosen yet, its frame shown over the list and the
    // toolbar held: where another window hands students over to a new class, for the user to
    // choose the class and semester and save them there.
    void openNewClassSemester();

    // A student another window hands over to a new class semester (the promotion's passed
    // students).
    struct HandedStudent
    {
        qint64 studentId = 0;
        QString admissionNo;
        QString name;
    };
    // A new class semester opened for a hand-over, its student grid emptied. False when the
    // frame does not show its grid.
    bool startHandOver();
    // The handed students listed in the frame's grid and in the list beside it, none ticked.
    void handOver(const QList<HandedStudent> &students);

    // The window's voucher-type settings, as LoadWindow left them.
    const vouchertypes::VoucherTypeSettings &settings() const { return m_settings; }

    QToolBar *tbToolBar;
    QComboBox *cboSelectCourse;
    QTreeWidget *trvMain;
    QTreeWidget *lsvMain;
    QGroupBox *fraClass;
    QLineEdit *txtClassName;
    QComboBox *cboCourse;
    QDateEdit *dtpFrom;
    QDateEdit *dtpTo;
    QCheckBox *chkDeactive;
    QPushButton *cmdSaveClass;
    QPushButton *cmdCloseClass;
    ClassSemesterFrame *fraSemester;

protected:
    bool loadVoucher(const VoucherLoad &request) override;
    void clearEntry() override;
    bool loadEntry(qint64 refID) override;
    void loaded() override;
    bool validate() override;
    void saveEntry(db::Transaction &transaction) override;
    void auditSave(db::Transaction &transaction, bool wasNew) override;
    void afterSave(bool wasNew) override;
    QWidget *keyField() const override;
    void showSaveError(const std::exception &error) override;

    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // A tree node as the window reads it from its key.
    struct Node
    {
        enum Kind { None, Class, Semester } kind = None;
        qint64 classId = 0;
        qint64 semesterId = 0;
        // The class's name: the node's own text, or its parent's for a semester node.
        QString className;
    };

    void buildControls();
    void connectControls();
    void Form_Load();
    bool openVoucherType(const VoucherLoad &request);
    void openNewEntry();
    void selectClassInTree(qint64 classId);

    void cboSelectCourse_Click();
    void buildTree();
    void rebuildTreeKeepingSelection();
    void refillCourseSelector();
    void trvMain_NodeClick(QTreeWidgetItem *item);
    Node nodeOf(const QTreeWidgetItem *item) const;
    Node selectedNode() const;

    void startNewClass();
    void startNewClassSemester(const Node &node);
    void editSelected();
    void deleteSelected();
    void deleteClass(const Node &node);
    void deleteClassSemester(const Node &node);
    void refreshAfterDelete(const Node &node);
    void setToolbarEnabled(bool enabled);
    void showFrame(QWidget *frame);

    void cboCourse_Click();
    void proposeClassName();
    void dateChanged();
    qint64 chosenCourse() const;
    QString classDescription() const;
    void cmdCloseClass_Click();
    void closeSemesterFrame();
    void openCourseWindow();

    bool windowKey(QKeyEvent *event);

    vouchertypes::VoucherTypeSettings m_settings;
    // The course the loaded class was saved with; 0 for a new class.
    qint64 m_loadedCourseId = 0;
    // The user has confirmed a change of the loaded class's course.
    bool m_courseChangeConfirmed = false;
    // The audit descriptions taken when the window was loaded: the old data of a save or delete.
    QString m_classDescription;
    QString m_semesterDescription;
    // The tree's current node before a mouse press, so a click on it runs its click again.
    QTreeWidgetItem *m_currentBeforePress = nullptr;
    bool m_placed = false;
    // Set once the window has been opened: a later opening refills its course selector.
    bool m_opened = false;
};

// Registers the window under its class name for the dispatcher, the opener and the edit window.
void registerClassWindow();

} // namespace tavrin::students
