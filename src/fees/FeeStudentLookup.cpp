/*
 * Turns an admission number that is typed, picked from the list or handed back by the admission
 * window into the student shown in the boxes. An event filter on the number box starts the search
 * on Enter or on leaving the box, and takes a picked student when focus comes in. m_student holds
 * the current student, m_searched says whether the present number has been searched, and m_writing
 * marks text set by show and clear, so that it is not taken for typing. Changes to what is
 * displayed go through showStudent, which also emits studentChanged.
 */
#include "FeeStudentLookup.h"

#include "students/StudentPickList.h"
#include "students/frmStudentSubWindow.h"

#include "platform/ui/Messages.h"
#include "shell/AppContext.h"
#include "shell/Registry.h"
#include "shell/UserAction.h"
#include "shell/WindowNames.h"
#include "shell/WindowOpener.h"
#include "shell/frmMDIMain.h"
#include "shell/helpers/FieldFocus.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace tavrin::fees {

using students::StudentLookup::FindStudent;
using students::StudentLookup::FoundStudent;
using students::StudentLookup::StudentSearch;

namespace {

// The number a picked id is handed over as ("12" or "12.0"); 0 for none.
qint64 idIn(const QVariant &value)
{
    // Read as a double because an integer conversion would refuse "12.0". Text that is no number
    // leaves ok false and counts as no id.
    bool ok = false;
    const double number = value.toString().trimmed().toDouble(&ok);
    return ok ? qint64(number) : 0;
}

} // namespace

FeeStudentLookup::FeeStudentLookup(Boxes boxes, Variant variant, QObject *parent)
    : QObject(parent)
    , m_boxes(boxes)
    , m_variant(variant)
{
    m_boxes.admissionNo->installEventFilter(this);
    connect(m_boxes.admissionNo, &QLineEdit::textChanged, this, [this] { textChanged(); });
}

void FeeStudentLookup::SearchStudent()
{
    // Set before the lookup, so that the focus change that follows Enter does not search the same
    // number a second time.
    m_searched = true;
    const QString typed = m_boxes.admissionNo->text();
    if (typed.trimmed().isEmpty())
        return;
    // While a document is being edited the search is not limited to current students.
    StudentSearch search{
        .admissionNo = typed, .currentOnly = !m_editMode, .name = m_variant.name, .order = m_variant.order};
    // A student already identified, as after a pick, is searched for with his id and class as well
    // as the number.
    if (m_student.studentId > 0) {
        search.studentId = m_student.studentId;
        search.classId = m_student.classId;
    }
    std::optional<FoundStudent> found;
    // When the lookup itself fails, the student shown before stays as he was.
    if (!shell::RunUserAction([&] { found = FindStudent(shell::CompanyConnection(), search); }))
        return;
    // Only the typed number is kept, and the boxes are emptied before the message appears, so no
    // earlier student stands behind it.
    if (!found) {
        m_student = {.admissionNo = typed};
        showStudent();
        ui::MsgBox(QString::fromLatin1(students::StudentLookup::NotJoinedText), ui::MsgExclamation);
        return;
    }
    m_student = {.studentId = found->studentId,
                 .admissionNo = typed,
                 .studentName = found->studentName,
                 .address = found->address,
                 .ledgerId = found->ledgerId,
                 .classId = found->classId,
                 .className = found->className,
                 .division = found->division,
                 .semesterId = found->semesterId,
                 .semester = found->semester};
    showStudent();
}

void FeeStudentLookup::show(const FeeStudent &student)
{
    m_writing = true;
    m_boxes.admissionNo->setText(student.admissionNo);
    m_writing = false;
    m_student = student;
    // Set explicitly, because setting the same text again sends no textChanged. Leaving the box
    // will then look the student up once more.
    m_searched = false;
    showStudent();
}

void FeeStudentLookup::clear()
{
    m_writing = true;
    m_boxes.admissionNo->clear();
    m_writing = false;
    m_student = {};
    m_searched = false;
    showStudent();
}

// Fills the boxes before emitting, so a listener finds them already matching m_student.
void FeeStudentLookup::showStudent()
{
    m_boxes.studentName->setText(m_student.studentName);
    m_boxes.studentName->setToolTip(m_student.address);
    m_boxes.className->setText(m_student.className);
    m_boxes.className->setToolTip(m_student.division);
    m_boxes.semester->setText(m_student.semester);
    Q_EMIT studentChanged();
}

// Another number is another student: what was found for the last one goes at once.
void FeeStudentLookup::textChanged()
{
    // Done ahead of the m_writing test, so a number written by the program also counts as not yet
    // searched.
    m_searched = false;
    if (m_writing)
        return;
    forget();
}

void FeeStudentLookup::forget()
{
    const QString typed = m_boxes.admissionNo->text();
    // With nobody shown, just the number is noted and no signal is sent. The first key typed over
    // a found student clears him and emits studentChanged; the keys after it pass quietly.
    if (m_student.studentId == 0 && m_student.className.isEmpty() && m_student.studentName.isEmpty()) {
        m_student.admissionNo = typed;
        return;
    }
    m_student = {.admissionNo = typed};
    showStudent();
}

void FeeStudentLookup::takePickedStudent()
{
    // A reference to the shared pick record, not a copy: clearing it below is what stops the next
    // focus-in from taking the same student again.
    vouchertypes::PickedRecord &picked = students::StudentPickList::PickedStudent();
    if (picked.isEmpty())
        return;
    // The text first: its change forgets the student shown before.
    m_boxes.admissionNo->setText(picked.value(QStringLiteral("AdmissionNo")).toString());
    // The address, ledger and division are not filled from the pick; they stay empty until the
    // search supplies them.
    m_student = {.studentId = idIn(picked.value(QStringLiteral("StudentID"))),
                 .admissionNo = m_boxes.admissionNo->text(),
                 .studentName = picked.value(QStringLiteral("StudentName")).toString(),
                 .classId = idIn(picked.value(QStringLiteral("ClassID"))),
                 .className = picked.value(QStringLiteral("ClassName")).toString(),
                 .semesterId = idIn(picked.value(QStringLiteral("SemesterID"))),
                 .semester = picked.value(QStringLiteral("Semester")).toString()};
    picked.clear();
    // Leaving the box reads the picked membership again, even when the number was there before.
    m_searched = false;
    showStudent();
}

void FeeStudentLookup::openAdmissionWindow()
{
    const QString name = QString::fromLatin1(shell::WindowStudent);
    shell::frmMDIMain *main = shell::MainWindow();
    if (!main || !shell::hasRecordWindow(name)) {
        ui::MsgBox(shell::NothingRegisteredText(name), ui::MsgInformation);
        return;
    }
    // The admission window may outlive this object, so the callback holds a guarded pointer and
    // does nothing once the lookup is gone.
    const QPointer<FeeStudentLookup> self(this);
    // The new student is in no class yet: he is handed back identified, and the search that
    // follows tells the user he must be joined to one.
    const shell::HandBack handBack([self](const shell::NewRecord &student) {
        if (!self)
            return;
        QLineEdit *box = self->m_boxes.admissionNo;
        // The text goes in before m_student is set, because the change runs forget, which would
        // wipe the new id.
        box->setText(student.name);
        self->m_student = {.studentId = student.id, .admissionNo = student.name};
        self->showStudent();
        if (box->isVisible() && box->isEnabled())
            box->setFocus(Qt::OtherFocusReason);
    });
    shell::RunUserAction([&] {
        shell::OpenRecordWindow(*main,
                                {.className = name, .make = shell::recordWindowFactory(name), .handBack = handBack});
    });
}

bool FeeStudentLookup::keyPressed(QKeyEvent *event)
{
    // The numeric pad's Enter carries the keypad modifier; without removing it, that key would
    // fail the NoModifier test.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        if (modifiers != Qt::NoModifier && modifiers != Qt::ShiftModifier)
            return false;
        // The search can show a message box, which runs its own event loop, so the box is guarded
        // in case it is destroyed meanwhile.
        const QPointer<QLineEdit> box(m_boxes.admissionNo);
        SearchStudent();
        // Moves on, or back with Shift, only if the box still has focus, so that focus placed
        // elsewhere during the search is left alone.
        if (box && box->hasFocus())
            shell::SendTab(box, modifiers == Qt::ShiftModifier);
        return true;
    }
    case Qt::Key_F12:
        if (!students::ShowStudentPickList(m_boxes.admissionNo))
            ui::MsgBox(shell::NothingRegisteredText(QString::fromLatin1(shell::WindowStudentSubWindow)),
                       ui::MsgInformation);
        return true;
    case Qt::Key_F3:
        if (modifiers != Qt::NoModifier)
            return false;
        openAdmissionWindow();
        return true;
    default: return false;
    }
}

// Focus events are acted on and then passed through, so the box still handles them itself; just
// the keys that keyPressed deals with are swallowed.
bool FeeStudentLookup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_boxes.admissionNo)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: return keyPressed(static_cast<QKeyEvent *>(event));
    case QEvent::FocusIn: takePickedStudent(); break;
    case QEvent::FocusOut: {
        // Another window coming to the front, or this one closing, is not the user leaving
        // the box.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // A number already searched, by Enter for example, is not searched again on leaving.
        if (!m_searched && m_boxes.admissionNo->isVisible() && reason != Qt::ActiveWindowFocusReason
            && reason != Qt::PopupFocusReason)
            SearchStudent();
        break;
    }
    default: break;
    }
    return false;
}

} // namespace tavrin::fees
