#pragma once

#include "students/StudentLookup.h"

#include <QObject>
#include <QString>

class QKeyEvent;
class QLabel;
class QLineEdit;

namespace tavrin::fees {

// The student a fee document is made out for, with the class membership it belongs to.
struct FeeStudent
{
    qint64 studentId = 0;
    QString admissionNo;
    QString studentName;
    // Line breaks turned into ","; empty when none.
    QString address;
    qint64 ledgerId = 0;
    qint64 classId = 0;
    QString className;
    QString division;
    qint64 semesterId = 0;
    QString semester;
};

// How every fee window finds its student: the admission-number box with its name, class and
// semester labels. The window owns the controls; the lookup watches the box and keeps what it
// found in student(), which is the only place the window's save reads the student from.
//
// The box's keys: Enter (or Shift+Enter) searches and moves on (back); leaving the box
// searches; any change of its text forgets the student at once; F3 opens the admission window
// for a new student, which hands him back into the box; F12 opens the pick list, whose pick is
// taken as the box gets the focus back.
class FeeStudentLookup : public QObject
{
    Q_OBJECT

public:
    struct Boxes
    {
        QLineEdit *admissionNo = nullptr;
        QLabel *studentName = nullptr;
        QLabel *className = nullptr;
        QLabel *semester = nullptr;
    };
    struct Variant
    {
        students::StudentLookup::StudentSearch::Name name = students::StudentLookup::StudentSearch::Name::FullName;
        students::StudentLookup::StudentSearch::Order order =
            students::StudentLookup::StudentSearch::Order::ByClassStart;
    };

    FeeStudentLookup(Boxes boxes, Variant variant, QObject *parent);

    // A new entry takes only students neither transferred nor deactivated; an edited document
    // finds any student.
    void setEditMode(bool editMode) { m_editMode = editMode; }

    // Finds the student the box names: the one already identified in the class shown, else the
    // number typed. Nobody found: the labels are emptied and the user told; the number typed
    // stays. A blank box changes nothing.
    void SearchStudent();

    // The student shown, as a saved document names him (nothing is read).
    void show(const FeeStudent &student);
    // Empties the box and forgets the student.
    void clear();

    const FeeStudent &student() const { return m_student; }
    bool identified() const { return m_student.studentId > 0; }

Q_SIGNALS:
    // The student was found, shown, picked or forgotten.
    void studentChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool keyPressed(QKeyEvent *event);
    void textChanged();
    void takePickedStudent();
    void openAdmissionWindow();
    void showStudent();
    void forget();

    Boxes m_boxes;
    Variant m_variant;
    bool m_editMode = false;
    FeeStudent m_student;
    // The box's text has been searched since it last changed: leaving the box after Enter
    // does not search (and tell a failure) twice.
    bool m_searched = false;
    // Set while the lookup writes the box itself, so that its own text does not forget the
    // student it is showing.
    bool m_writing = false;
};

} // namespace tavrin::fees
