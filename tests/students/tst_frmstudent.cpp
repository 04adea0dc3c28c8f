/*
 * Drives the student admission window with key presses, clicks and programmatic calls, then checks
 * the messages it shows, the contents of its boxes and the rows it leaves in the company database.
 * A test builds a ShellFixture, logs in, fills the master tables with seed(), puts existing
 * students in place with admit() and opens the window alone or inside a main window. Settings go
 * into shell::globalSettings() before the window is opened. Answers to message boxes and file
 * dialogs are queued on the fixture before the action that asks for them, and the password window
 * is answered from a timer set before the save.
 */
#include "Audit.h"
#include "InjectedFailure.h"
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Users.h"

#include "students/Admissions.h"
#include "students/StudentWindows.h"
#include "students/frmStudent.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/Passwords.h"
#include "shell/Registry.h"
#include "shell/WindowNames.h"
#include "shell/WindowOpener.h"
#include "shell/frmMDIMain.h"
#include "shell/frmPassword.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

using namespace tavrin;
using namespace tavrin::students;

namespace {

// The texts are compared whole with what the window shows, so a change of wording there has to be
// made here too.
const QString NoNumber = QStringLiteral("Enter a valid Admission Number.");
const QString NoName = QStringLiteral("Enter the name of Student.");
const QString NoCourse = QStringLiteral("Please select Course Name from the list");
const QString NoUniversity = QStringLiteral("Please select a university.");
const QString NoPhone = QStringLiteral("Please enter phone number as you have Selected an SMS Scheme.");
// A wrong password shows PasswordIncorrect first and then this text; Cancel shows this text alone.
const QString WrongPassword = QStringLiteral("Incorrect password");
const QString PasswordIncorrect = QStringLiteral("Password incorrect");
// The number is appended as it was typed: 007 has to give a question ending in 007, although the
// student found has number 7.
const QString LoadQuestion = QStringLiteral("Admission Do you want to load the student with admission No ");
const QString AdminPassword = QStringLiteral("tulip");
const QString JoinQuestion = QStringLiteral("Do you wish to join the student to a class?");

// Courses by name: BCom (1) comes before BSc (2).
constexpr qint64 BCom = 1;
constexpr qint64 BSc = 2;
// In order of name the documents have the ids 5, 9, 7, so a list sorted by id instead of name
// shows up as a different order of ticks.
constexpr qint64 Marksheet = 5;
constexpr qint64 Photocopy = 7;
constexpr qint64 Passport = 9;
constexpr qint64 Art = 4;
// The same number as Photocopy, but a row of another table; the two do not meet.
constexpr qint64 Music = 7;
constexpr qint64 StateBoard = 21;
constexpr qint64 Regular = 1;

// What seed() is to leave out, so that a save can be brought to the checks on the course and the
// university.
struct Masters
{
    // False leaves the course, semester and required-document tables empty, because seed() clears
    // them before it returns early.
    bool courses = true;
    // False still writes the StateBoard row, but with Active 0, and a save then stops as if no
    // university could be chosen.
    bool activeUniversity = true;
};

// A company with one category, two courses with their semesters and required documents (the
// passport is asked by both), optional subjects and one SMS scheme.
void seed(db::Connection &company, Masters masters = {})
{
    // Clearing first lets a test seed a second time with other masters; the fixed ids would
    // otherwise be inserted twice. Students are not cleared. A table name cannot be a bound
    // parameter, hence the joined text.
    for (const char *table : {"tblStudentCategory", "tblCourse", "tblCourseDetail", "tblCourseDocuments", "tblDocument",
                              "tblSubject", "tblUniversity", "tbltransSMSScheme"})
        company.execute(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    company.execute(QStringLiteral("INSERT INTO tblStudentCategory (CategoryID, Category) VALUES (1, 'Regular')"));
    company.execute(QStringLiteral("INSERT INTO tblUniversity (UniversityID, UniversityName, Active) VALUES (?, "
                                   "'StateBoard', ?)"),
                    {StateBoard, masters.activeUniversity ? 1 : 0});
    company.execute(QStringLiteral("INSERT INTO tblDocument (DocumentID, Document) VALUES (5, 'Marksheet'), "
                                   "(7, 'Photocopy'), (9, 'Passport')"));
    // Drama is not optional, and its name falls between Art and Music. If a list sorted by name
    // took it in, row 1 would be Drama and the tests that expect Music there would fail.
    company.execute(QStringLiteral("INSERT INTO tblSubject (SubjectID, SubjectCode, SubjectName, blnOptional) VALUES "
                                   "(4, 'ART', 'Art', 1), (7, 'MUS', 'Music', 1), (8, 'DRA', 'Drama', 0)"));
    company.execute(QStringLiteral("INSERT INTO tbltransSMSScheme (SMSSchID, SMSName, SendingScenarioID) VALUES "
                                   "(3, 'Dues', 1)"));
    // The category, university, documents, subjects and SMS scheme are in place by now, so the
    // courses are the one thing missing.
    if (!masters.courses)
        return;
    company.execute(QStringLiteral("INSERT INTO tblCourse (CourseID, CourseName, UniversityID) VALUES "
                                   "(1, 'BCom', 21), (2, 'BSc', 21)"));
    // BSc gets two semesters and BCom one, so a count of 2 shows that the semester list follows
    // the chosen course.
    company.execute(QStringLiteral("INSERT INTO tblCourseDetail (CourseID, SlNo, Semester, SemesterID, SubjectID) "
                                   "VALUES (1, 1, 'Sem1', 1, 8), (2, 1, 'Sem1', 1, 8), (2, 2, 'Sem2', 2, 8)"));
    // Two documents for each course make four entries in the window's list, with Passport standing
    // twice: once for BCom and once for BSc.
    company.execute(QStringLiteral("INSERT INTO tblCourseDocuments (CourseID, SlNo, DocumentID) VALUES "
                                   "(1, 1, 9), (1, 2, 7), (2, 1, 5), (2, 2, 9)"));
}

// The fields in which the tests' students differ; admit() supplies the rest. Callers use
// designated initialisers, which must follow the order of declaration, so moving a member can stop
// those calls from compiling.
struct Admitted
{
    QString number;
    QString name;
    QString father;
    qint64 courseId = BSc;
    QList<qint64> documents;
    QList<qint64> optionalSubjects;
    // Invalid unless given, which is how a test gets a student without a date of birth.
    QDate dob;
};

// Stores a student through Admissions::SaveAdmission without going through the window, so the
// window's checks, questions and password do not come into play. Returns the new StudentID, by
// which the tests open or query him.
qint64 admit(db::Connection &company, const Admitted &student)
{
    Admissions::StudentRecord record;
    record.admissionNo = student.number;
    record.studentName = student.name;
    record.nameOfFather = student.father;
    record.studentCategoryId = Regular;
    record.courseId = student.courseId;
    record.universityId = StateBoard;
    record.admissionDate = QDate(2026, 6, 1);
    record.dob = student.dob;
    record.documentIds = student.documents;
    // Derived from the list so that the flag and the ids cannot disagree.
    record.optionalSubjects = !student.optionalSubjects.isEmpty();
    record.optionalSubjectIds = student.optionalSubjects;
    record.transport = Admissions::NewTransportSnapshot(QDate(2026, 6, 1));
    // SaveAdmission works in the transaction it is handed and leaves the commit to the caller, so
    // the commit has to come before the id is given out.
    db::Transaction transaction(company);
    const qint64 id = Admissions::SaveAdmission(transaction, record).studentId;
    transaction.commit();
    return id;
}

// Opens a window for a new admission when id is 0, otherwise on that student in edit mode. It
// waits for activation because the focus checks and key presses need an active window. The result
// is null when activation does not come in time, so callers verify it before use.
std::unique_ptr<frmStudent> openWindow(qint64 id = 0)
{
    auto window = std::make_unique<frmStudent>();
    window->LoadWindow(id, id != 0);
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get()))
        return nullptr;
    return window;
}

// Replaces the text by key events instead of setText(), so that the box raises the signals that a
// user's typing raises. An empty text just clears the box, and the focus stays in it for a
// following Tab.
void type(QLineEdit *box, const QString &text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

// Chooses an entry by typing its name. In an editable list the old text is selected first so that
// the keys replace it.
void pick(QComboBox *list, const QString &text)
{
    list->setFocus();
    if (list->isEditable())
        list->lineEdit()->selectAll();
    // An empty search resets the letters collected so far. Without it, a pick made soon after
    // another would add its keys to the earlier ones, BCom to BSc for instance, and match nothing.
    list->view()->keyboardSearch(QString());
    QTest::keyClicks(list, text);
    // A mismatch marks the test as failed and returns from this helper; the calling test runs on.
    QCOMPARE(list->currentText(), text);
}

// Ticks or unticks an entry as the user does: the entry, then Space.
void toggle(QListWidget *list, int row)
{
    list->setFocus();
    list->setCurrentRow(row);
    // Space flips the current entry, so the same call ticks an empty row and unticks a ticked one.
    QTest::keyClick(list, Qt::Key_Space);
}

// The existing-students list reloads on its timer's beat; the test beats it itself.
void beat(frmStudent &window)
{
    // The signal is invoked by name because QTimer keeps timeout private to itself. Callers read
    // the list straight afterwards, so the reload has to happen within this call.
    QVERIFY(QMetaObject::invokeMethod(window.Timer1, "timeout"));
}

// Column 1 holds the first name. Rows are read from top to bottom, so comparing the whole result
// checks the order as well.
QStringList listedNames(const QTreeWidget *list)
{
    QStringList names;
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        names.append(list->topLevelItem(row)->text(1));
    return names;
}

// Answers the password window that an edit's save shows: the password typed and OK, or Cancel.
void answerPassword(const QString &typed, bool cancel = false)
{
    // Has to be set before the click on Save. The password window is modal and holds up that
    // click, so the answer runs from its event loop. The values are captured by copy because this
    // function has returned by then.
    QTimer::singleShot(0, [typed, cancel] {
        auto *password = qobject_cast<shell::frmPassword *>(QApplication::activeModalWidget());
        // Null when no modal window is open or when it is of another kind, such as a message box.
        QVERIFY(password);
        QTest::keyClicks(password->txtPassword, typed);
        // The password is typed even when Cancel follows, so the cancelled case shows that a right
        // password alone does not save.
        QTest::mouseClick(cancel ? password->cmdCancel : password->cmdOK, Qt::LeftButton);
    });
}

QString storedName(db::Connection &company, qint64 studentId)
{
    return company.scalar(QStringLiteral("SELECT StudentName FROM tblStudent WHERE StudentID = ?"), {studentId})
        .toString();
}

// TemplateID alone does not tell whose picture it is, since a ledger's picture can stand under the
// same number; SourceWindow separates them.
QByteArray storedPhoto(db::Connection &company, qint64 studentId)
{
    return company
        .scalar(QStringLiteral("SELECT Picture FROM tblImageData WHERE TemplateID = ? AND SourceWindow = 'STUDENT'"),
                {studentId})
        .toByteArray();
}

// A small picture file of one colour; its bytes tell one photo from another.
QString pictureFile(const QTemporaryDir &folder, const QString &name, Qt::GlobalColor colour)
{
    QImage image(8, 8, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so it has to be filled before its bytes can stand for
    // one photo.
    image.fill(colour);
    const QString path = folder.filePath(name);
    image.save(path, "BMP");
    return path;
}

// A file that cannot be opened gives an empty array.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What a box of the window shows, as "name=text": a date as its ISO text, a tick as 1 or 0.
QString shownIn(const QWidget *box)
{
    // Stays empty for a widget of none of the types below, and the result is then "name=" with
    // nothing after it.
    QString text;
    if (const auto *line = qobject_cast<const QLineEdit *>(box))
        text = line->text();
    else if (const auto *lines = qobject_cast<const QPlainTextEdit *>(box))
        text = lines->toPlainText();
    else if (const auto *list = qobject_cast<const QComboBox *>(box))
        text = list->currentText();
    else if (const auto *picker = qobject_cast<const QDateEdit *>(box))
        text = picker->date().toString(Qt::ISODate);
    else if (const auto *tick = qobject_cast<const QCheckBox *>(box))
        text = tick->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    else if (const auto *label = qobject_cast<const QLabel *>(box))
        text = label->text();
    // The object name in front makes a failed comparison say which box it is about.
    return box->objectName() + u'=' + text;
}

// Searches the main window's children for the student window that shows this record. An id of 0
// finds a window open for a new admission; null means there is none.
frmStudent *findAdmission(const shell::frmMDIMain &main, qint64 studentId)
{
    for (QWidget *child : main.ChildWindows()) {
        // Child windows of other kinds, such as a course master, cast to null and are passed over.
        auto *window = qobject_cast<frmStudent *>(child);
        if (window && window->RecordId() == studentId)
            return window;
    }
    return nullptr;
}

} // namespace

// QtTest runs the private slots as tests. A slot whose name ends in _data fills a table instead,
// and the test of the same name then runs once per row and fetches its columns with QFETCH.
class FrmStudentTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    // Each check of the save stops it with its message while the ones before it pass, and
    // nothing is written until the last passes: a missing number, a missing name, no course
    // to take, no university, an SMS scheme without a phone number (a second mobile or the
    // mobile box do not count). With courses present "-Select one-" takes the first course
    // without a word, and ticks none of its documents.
    void theChecksRefuseInTheirOrder()
    {
        // Declared ahead of the window, so it outlives it: locals are destroyed in reverse order,
        // and company is a reference obtained from the fixture.
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        shell::globalSettings().SmsEnabled = true;
        // At the start the number is cleared and the name, course, university and phone number are
        // missing too, so the message that appears shows which check comes first.
        seed(company, {.courses = false, .activeUniversity = false});

        auto window = openWindow();
        QVERIFY(window);
        pick(window->cboSMSScheme, QStringLiteral("Dues"));
        // The window proposes a number by itself, so it has to be cleared to reach the first
        // check.
        type(window->txtAdmissionNo, QString());
        window->cmdSave->click();
        // Zero counts as no number, which is why the same message is expected twice.
        type(window->txtAdmissionNo, QStringLiteral("0"));
        window->cmdSave->click();
        QCOMPARE(fixture.messages.texts(), (QStringList{NoNumber, NoNumber}));
        QVERIFY(window->txtAdmissionNo->hasFocus());

        type(window->txtAdmissionNo, QStringLiteral("12"));
        window->cmdSave->click();
        QCOMPARE(fixture.messages.texts().constLast(), NoName);
        QVERIFY(window->txtStudentName->hasFocus());

        type(window->txtStudentName, QStringLiteral("Asha"));
        // Back to the first tab, so that the move to tab 1 checked below is seen to be the save's
        // own doing.
        window->SSTab1->setCurrentIndex(0);
        window->cmdSave->click();
        QCOMPARE(fixture.messages.texts().constLast(), NoCourse);
        QCOMPARE(window->SSTab1->currentIndex(), 1);
        QVERIFY(window->cboCourseName->hasFocus());

        // Courses now, a university still missing.
        seed(company, {.courses = true, .activeUniversity = false});
        // The new window opens while the old one still exists; the assignment then destroys the
        // old one together with what was typed into it.
        window = openWindow();
        QVERIFY(window);
        pick(window->cboSMSScheme, QStringLiteral("Dues"));
        // The number is left as the window proposes it, so that check passes without typing.
        type(window->txtStudentName, QStringLiteral("Asha"));
        window->cmdSave->click();
        QCOMPARE(fixture.messages.texts().constLast(), NoUniversity);

        seed(company);
        window = openWindow();
        QVERIFY(window);
        type(window->txtStudentName, QStringLiteral("Asha"));
        QCOMPARE(window->cboCourseName->currentText(), QStringLiteral("-Select one-"));
        pick(window->cboSMSScheme, QStringLiteral("Dues"));
        type(window->txtPhoneNo2, QStringLiteral("9447000001"));
        type(window->txtMobile, QStringLiteral("9447000002"));
        window->cmdSave->click();
        QCOMPARE(fixture.messages.texts().constLast(), NoPhone);
        QVERIFY(window->txtPhoneNo->hasFocus());
        // Counted after all the refusals, so a row written by an earlier one would show here too.
        QCOMPARE(test::rowCount(company, QStringLiteral("tblStudent")), 0);
        // Two for the number and one each for the name, course, university and phone: 2 + 4 = 6.
        // No refusal brought a second message with it.
        QCOMPARE(fixture.messages.texts().size(), 6);

        // This box satisfies the check as well, although the refusal put the focus in txtPhoneNo.
        type(window->txtPhoneNo1, QStringLiteral("9447000003"));
        // Queued before the click, because the question about joining a class comes up during the
        // save.
        fixture.messages.answer(ui::MsgResult::No);
        window->cmdSave->click();
        QCOMPARE(fixture.messages.texts().size(), 7);
        QCOMPARE(fixture.messages.texts().constLast(), JoinQuestion);
        const db::Recordset rows = company.query(
            QStringLiteral("SELECT StudentID, CourseID, SMSSChID, DocumentIDs FROM tblStudent"));
        QCOMPARE(rows.recordCount(), 1);
        QCOMPARE(rows.value(0, QStringLiteral("CourseID")).toLongLong(), BCom);
        QCOMPARE(rows.value(0, QStringLiteral("SMSSChID")).toLongLong(), 3);
        // BCom asks for Passport and Photocopy, yet neither is stored because the course was not
        // picked by hand. NULL passes as well, since a null QString equals an empty one.
        QCOMPARE(rows.value(0, QStringLiteral("DocumentIDs")).toString(), QString());
        QCOMPARE(test::rowCount(company, QStringLiteral("tblDocumentHistory")), 0);
        // Ready for the next admission.
        QCOMPARE(window->txtStudentName->text(), QString());
        // The saved student took number 1, so the window proposes 2.
        QCOMPARE(window->txtAdmissionNo->text(), QStringLiteral("2"));
    }

    // A student needs a category and a semester: saved without either he could not be opened
    // again (no category) or joined to a class (no semester). The save stops and writes nothing.
    void aStudentWithoutCategoryOrSemesterIsNotSaved()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        seed(company);
        // Removed after the seeding, so that of the masters the category alone is missing.
        company.execute(QStringLiteral("DELETE FROM tblStudentCategory"));
        auto window = openWindow();
        QVERIFY(window);
        type(window->txtStudentName, QStringLiteral("Asha"));
        window->cmdSave->click();
        QCOMPARE(fixture.messages.texts(), QStringList{QStringLiteral("Please select a Student Category.")});
        QCOMPARE(test::rowCount(company, QStringLiteral("tblStudent")), 0);

        seed(company);
        // Course 1 is BCom, the one a save takes when none is picked. BSc keeps its semesters, so
        // the message also shows that the save does not move on to another course.
        company.execute(QStringLiteral("DELETE FROM tblCourseDetail WHERE CourseID = 1"));
        window = openWindow();
        QVERIFY(window);
        type(window->txtStudentName, QStringLiteral("Asha"));
        window->cmdSave->click();
        QCOMPARE(fixture.messages.texts().constLast(), QStringLiteral("Please select a Semester."));
        QVERIFY(window->cboSemester->hasFocus());
        QCOMPARE(test::rowCount(company, QStringLiteral("tblStudent")), 0);
    }

    // An edit is saved only after the user's own password is typed again; a wrong one or
    // Cancel says so and writes nothing, not even an audit row, and the window keeps the edit.
    void anEditAsksForThePassword_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QStringList>("messages");
        // An empty list of messages stands for a save that goes through; the test derives its
        // other expectations from that.
        QTest::newRow("right") << AdminPassword << false << QStringList();
        QTest::newRow("wrong") << "rose" << false << QStringList{PasswordIncorrect, WrongPassword};
        QTest::newRow("cancelled") << AdminPassword << true << QStringList{WrongPassword};
    }

    // The student is stored directly, opened for editing, renamed and saved, with the password
    // window answered as the row says. The stored name, the audit count and the window's
    // visibility must then agree on whether the edit was saved.
    void anEditAsksForThePassword()
    {
        QFETCH(QString, typed);
        QFETCH(bool, cancel);
        QFETCH(QStringList, messages);
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        seed(company);
        // Gives the user the password that the "right" row types.
        shell::SetUserPassword(company, QStringLiteral("ADMIN"), AdminPassword);
        const qint64 id = admit(company, {.number = QStringLiteral("4"), .name = QStringLiteral("Asha")});
        // Counted after admit(), so rows written for the admission itself do not enter the
        // difference.
        const qint64 audits = test::auditRowCount(company);

        auto window = openWindow(id);
        QVERIFY(window);
        type(window->txtStudentName, QStringLiteral("Asha Rani"));
        answerPassword(typed, cancel);
        window->cmdSave->click();
        QCOMPARE(fixture.messages.texts(), messages);

        const bool saved = messages.isEmpty();
        QCOMPARE(storedName(company, id), saved ? QStringLiteral("Asha Rani") : QStringLiteral("Asha"));
        // A saved edit adds one audit row, a refused one none.
        QCOMPARE(test::auditRowCount(company), audits + (saved ? 1 : 0));
        // A saved edit takes the window out of view, unlike a new admission, after which it stays
        // for the next student.
        QCOMPARE(window->isVisible(), !saved);
        if (!saved)
            QCOMPARE(window->txtStudentName->text(), QStringLiteral("Asha Rani"));
    }

    // Leaving the number box with another student's number offers to load him: No keeps what
    // was typed, Yes loads him and goes on in his first name. His own number asks nothing.
    void anotherStudentsNumberOffersToLoadHim_data()
    {
        QTest::addColumn<bool>("editingHim");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("loaded");
        QTest::newRow("No keeps the number") << false << "7" << int(ui::MsgResult::No) << false;
        QTest::newRow("Yes loads him") << false << "7" << int(ui::MsgResult::Yes) << true;
        QTest::newRow("leading zeros are the same number") << false << "007" << int(ui::MsgResult::Yes) << true;
        // An answer of 0 stands for no question at all: nothing is queued and no message is
        // expected. The record shown stays the one that was opened.
        QTest::newRow("his own number") << true << "7" << 0 << true;
    }

    // Number 7 is typed either into a new admission or into the window already showing that
    // student, and Tab leaves the box. The record id, name and number then show whether he was
    // loaded.
    void anotherStudentsNumberOffersToLoadHim()
    {
        QFETCH(bool, editingHim);
        QFETCH(QString, typed);
        QFETCH(int, answer);
        QFETCH(bool, loaded);
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        seed(company);
        const qint64 id = admit(company, {.number = QStringLiteral("7"), .name = QStringLiteral("Asha")});
        // A second student, so that the one loaded has to be found by his number and not by being
        // the only or the last one.
        admit(company, {.number = QStringLiteral("8"), .name = QStringLiteral("Bala")});

        auto window = openWindow(editingHim ? id : 0);
        QVERIFY(window);
        // A name that belongs to nobody stored: it has to survive a No and give way to Asha after
        // a Yes.
        if (!editingHim)
            type(window->txtStudentName, QStringLiteral("Ravi"));
        if (answer != 0)
            fixture.messages.answer(ui::MsgResult(answer));
        type(window->txtAdmissionNo, typed);
        // type() leaves the focus in the number box, so it is the Tab that makes the window look
        // the number up.
        QTest::keyClick(window->txtAdmissionNo, Qt::Key_Tab);

        QCOMPARE(fixture.messages.texts(), answer != 0 ? QStringList{LoadQuestion + typed} : QStringList());
        // An answer left over would mean that the question was not asked.
        QVERIFY(fixture.messages.allAnswersUsed());
        QCOMPARE(window->RecordId(), loaded ? id : 0);
        QCOMPARE(window->txtStudentName->text(), loaded ? QStringLiteral("Asha") : QStringLiteral("Ravi"));
        // Typing 007 and answering Yes shows the stored 7 in its place; after a No the typed text
        // stays.
        QCOMPARE(window->txtAdmissionNo->text(), loaded ? QStringLiteral("7") : typed);
        if (loaded && !editingHim)
            QVERIFY(window->txtStudentName->hasFocus());
    }

    // The list of existing students finds the fathers' names that hold what is typed, quotes
    // and per cent signs as they stand; it is read once per change of the names, at the
    // timer's next beat, and not again until the names change.
    void existingStudentsAreFoundLiterallyOncePerChange_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("found");
        QTest::addColumn<QString>("fatherAdmittedLater");
        // Kevin's father is "Sean O'Brien". If the apostrophe were dropped and case ignored,
        // Liam's father "Obrien Kelly" would be found too.
        QTest::newRow("an apostrophe") << "O'Brien"
                                       << "Kevin"
                                       << "Ann O'Brien";
        // Mira's father is "Paid 50% Trust". Read as a wildcard, the per cent sign would let in
        // Nina's father "Paid 500 Trust" as well.
        QTest::newRow("a per cent sign") << "50%"
                                         << "Mira"
                                         << "Fund 50% Aid";
    }

    // Four students give one right and one near match for either typed text. A fifth, admitted
    // while the list is on show, has a father who matches too, so his presence in the list tells
    // whether it was read again.
    void existingStudentsAreFoundLiterallyOncePerChange()
    {
        QFETCH(QString, typed);
        QFETCH(QString, found);
        QFETCH(QString, fatherAdmittedLater);
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        seed(company);
        shell::globalSettings().ShowExistingStudents = true;
        admit(
            company,
            {.number = QStringLiteral("1"), .name = QStringLiteral("Kevin"), .father = QStringLiteral("Sean O'Brien")});
        admit(
            company,
            {.number = QStringLiteral("2"), .name = QStringLiteral("Liam"), .father = QStringLiteral("Obrien Kelly")});
        admit(company,
              {.number = QStringLiteral("3"),
               .name = QStringLiteral("Mira"),
               .father = QStringLiteral("Paid 50% Trust")});
        admit(company,
              {.number = QStringLiteral("4"),
               .name = QStringLiteral("Nina"),
               .father = QStringLiteral("Paid 500 Trust")});

        auto window = openWindow();
        QVERIFY(window);
        type(window->txtNameOfFather, typed);
        QVERIFY(window->lsvStudent->isVisible());
        QVERIFY(window->Timer1->isActive());
        // Single shot, so typing brings one beat; further beats in this test come from beat().
        QVERIFY(window->Timer1->isSingleShot());
        beat(*window);
        QCOMPARE(listedNames(window->lsvStudent), QStringList{found});

        // Beats without a change read nothing: a student admitted meanwhile is not listed.
        admit(company, {.number = QStringLiteral("5"), .name = QStringLiteral("Zoe"), .father = fatherAdmittedLater});
        beat(*window);
        beat(*window);
        QCOMPARE(listedNames(window->lsvStudent), QStringList{found});

        // A change, even one taken back, reads the list again.
        QTest::keyClick(window->txtNameOfFather, Qt::Key_X);
        // The text is what it was before, so a window that compared texts instead of noting
        // changes would not read again and Zoe would be missing.
        QTest::keyClick(window->txtNameOfFather, Qt::Key_Backspace);
        beat(*window);
        // The first match plus Zoe make two. The size and her presence are checked, not the order.
        QCOMPARE(listedNames(window->lsvStudent).size(), 2);
        QVERIFY(listedNames(window->lsvStudent).contains(QStringLiteral("Zoe")));

        // Leaving the names for another field hides the list.
        window->txtMotherName->setFocus();
        QVERIFY(!window->lsvStudent->isVisible());
    }

    // With the lookup of existing students off, the next admission after a save has no list
    // over its fields: typing a name and clicking the address box puts the caret there.
    void theNextAdmissionHasNoListOverItsFields()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        seed(company);
        // Set before the window is opened; with this on, typing a name would show the list.
        shell::globalSettings().ShowExistingStudents = false;

        auto window = openWindow();
        QVERIFY(window);
        type(window->txtStudentName, QStringLiteral("Asha"));
        fixture.messages.answer(ui::MsgResult::No);
        // F5 saves like the Save button: the question about the class and one new row follow.
        QTest::keyClick(window->txtStudentName, Qt::Key_F5);
        QCOMPARE(fixture.messages.takeTexts(), QStringList{JoinQuestion});
        QCOMPARE(test::rowCount(company, QStringLiteral("tblStudent")), 1);
        QCOMPARE(window->txtAdmissionNo->text(), QStringLiteral("2"));
        QVERIFY(!window->lsvStudent->isVisible());

        type(window->txtStudentName, QStringLiteral("Bala"));
        QVERIFY(!window->lsvStudent->isVisible());
        for (QWidget *box : QList<QWidget *>{window->txtAddress, window->txtPhoneNo, window->txtEmail}) {
            // The focus goes back to the name each time, so that the click has to move it and a
            // box cannot pass on the focus of the round before.
            window->txtStudentName->setFocus();
            // The point is taken in window coordinates so that childAt() returns whatever lies
            // topmost there. A list covering the box would be found and clicked in its place.
            const QPoint centre = box->mapTo(window.get(), box->rect().center());
            QWidget *under = window->childAt(centre);
            QVERIFY(under);
            // The click goes to the widget found, so the point is mapped back into that widget's
            // own coordinates.
            QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(window.get(), centre));
            // In a scrolling text box the widget under the point is its viewport, so the focus may
            // rest in the box or in a child of it.
            QVERIFY2(box->hasFocus() || box->isAncestorOf(QApplication::focusWidget()), qPrintable(box->objectName()));
            QVERIFY(!window->lsvStudent->isVisible());
        }
    }

    // A save that fails at the ledger, the document rows or the picture leaves nothing of the
    // student, tells why and keeps the window as typed; Save again writes him once.
    void aFailedSaveKeepsTheWindowAndSavingAgainWritesOnce_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("ledger") << "tblLedger";
        QTest::newRow("document rows") << "tblDocumentHistory";
        QTest::newRow("picture") << "tblImageData";
    }

    // The window is filled, a save is made to fail at the row's table, and the same window is
    // saved again without typing anything anew. The counts after the first save must equal those
    // before it, and the second save must add the student once.
    void aFailedSaveKeepsTheWindowAndSavingAgainWritesOnce()
    {
        QFETCH(QString, table);
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        seed(company);
        shell::globalSettings().ImagesForMasters = true;
        QTemporaryDir folder;
        const QString picture = pictureFile(folder, QStringLiteral("asha.bmp"), Qt::red);
        // Ledgers and pictures may exist before the student does, so later counts are measured
        // against these and not against zero.
        const qint64 ledgers = test::rowCount(company, QStringLiteral("tblLedger"));
        const qint64 pictures = test::rowCount(company, QStringLiteral("tblImageData"));

        auto window = openWindow();
        QVERIFY(window);
        type(window->txtStudentName, QStringLiteral("Asha"));
        // A list on a hidden tab cannot take the focus, so its tab comes to the front before
        // toggle().
        window->SSTab1->setCurrentIndex(2);
        toggle(window->lstDocuments, 0);
        QCOMPARE(window->TickedDocuments(), QList<qint64>{Marksheet});
        // The file dialog opens during the click on Browse, so its answer has to be waiting.
        fixture.dialogs.answer(picture);
        window->cmdbrowse->click();
        QCOMPARE(window->PhotoBytes(), bytesOf(picture));

        // Armed once the window is filled, so that the seeding and the opening do not run into it.
        auto failure = test::InjectedFailure::atInsert(company, table, 1);
        window->cmdSave->click();
        // One message alone: the reason for the failure, without the question that follows a
        // successful save.
        QCOMPARE(fixture.messages.shown().size(), 1);
        QVERIFY(fixture.messages.shown().constFirst().text.contains(QStringLiteral("injected failure")));
        // Whichever table fails, the student, ledger, document and picture counts must all be as
        // before, so the save has to undo its earlier writes together.
        QCOMPARE(test::rowCount(company, QStringLiteral("tblStudent")), 0);
        QCOMPARE(test::rowCount(company, QStringLiteral("tblLedger")), ledgers);
        QCOMPARE(test::rowCount(company, QStringLiteral("tblDocumentHistory")), 0);
        QCOMPARE(test::rowCount(company, QStringLiteral("tblImageData")), pictures);
        // Still 0, so the window goes on being a new admission, and the next save adds a student
        // instead of editing one.
        QCOMPARE(window->RecordId(), 0);
        QCOMPARE(window->txtAdmissionNo->text(), QStringLiteral("1"));
        QCOMPARE(window->txtStudentName->text(), QStringLiteral("Asha"));
        QCOMPARE(window->TickedDocuments(), QList<qint64>{Marksheet});
        QCOMPARE(window->PhotoBytes(), bytesOf(picture));

        failure.clear();
        fixture.messages.answer(ui::MsgResult::No);
        window->cmdSave->click();
        // The failure's message plus the question about the class: 1 + 1 = 2.
        QCOMPARE(fixture.messages.shown().size(), 2);
        QCOMPARE(fixture.messages.shown().constLast().text, JoinQuestion);
        const db::Recordset rows = company.query(QStringLiteral("SELECT StudentID, LedgerID FROM tblStudent"));
        QCOMPARE(rows.recordCount(), 1);
        const qint64 id = rows.value(0, QStringLiteral("StudentID")).toLongLong();
        QCOMPARE(test::rowCount(company, QStringLiteral("tblLedger")), ledgers + 1);
        // One document was ticked, so one history row is written; a second would come from the
        // failed attempt.
        QCOMPARE(test::rowCount(company, QStringLiteral("tblDocumentHistory")), 1);
        QCOMPARE(storedPhoto(company, id), bytesOf(picture));
        QCOMPARE(window->txtAdmissionNo->text(), QStringLiteral("2"));
    }

    // Two admission windows, the second opened from the first one's list of existing
    // students, each save the photo chosen in it for its own student. A ledger's picture
    // stored under the same id is no photo of the student's.
    void twoAdmissionWindowsEachStoreTheirOwnPhoto()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        seed(company);
        shell::SetUserPassword(company, QStringLiteral("ADMIN"), AdminPassword);
        shell::globalSettings().ImagesForMasters = true;
        shell::globalSettings().ShowExistingStudents = true;
        // A father in common puts both students on the first window's list of existing ones.
        const QString father = QStringLiteral("Raj Kumar");
        const qint64 anu = admit(company,
                                 {.number = QStringLiteral("1"), .name = QStringLiteral("Anu"), .father = father});
        const qint64 bala = admit(company,
                                  {.number = QStringLiteral("2"), .name = QStringLiteral("Bala"), .father = father});
        company.execute(QStringLiteral("INSERT INTO tblImageData (TemplateID, ImageName, SourceWindow, Picture) "
                                       "VALUES (?, 'Ledger', 'LEDGER', ?)"),
                        {anu, QByteArray("not a photo")});
        QTemporaryDir folder;
        const QString anuPhoto = pictureFile(folder, QStringLiteral("anu.bmp"), Qt::red);
        const QString balaPhoto = pictureFile(folder, QStringLiteral("bala.bmp"), Qt::blue);

        // The window factory is fetched by name below, so the windows are registered first.
        registerWindows();
        shell::frmMDIMain main;
        main.resize(1400, 900);
        main.show();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        const QString name = QString::fromLatin1(shell::WindowStudent);
        QVERIFY(shell::OpenRecordWindow(
            main, {.className = name, .make = shell::recordWindowFactory(name), .editMode = true, .refID = anu}));
        // A QPointer turns null when its window is deleted, which may happen once the window
        // closes after a save.
        QPointer<frmStudent> first = findAdmission(main, anu);
        QVERIFY(first);
        QVERIFY(first->PhotoBytes().isEmpty());

        // Entering the name box shows the list without any typing, and the first beat fills it.
        first->txtStudentName->setFocus();
        QVERIFY(first->lsvStudent->isVisible());
        beat(*first);
        QCOMPARE(listedNames(first->lsvStudent), (QStringList{QStringLiteral("Anu"), QStringLiteral("Bala")}));
        first->lsvStudent->setFocus();
        // Row 1 is Bala. Return opens him in a window of his own and leaves the first window on
        // Anu.
        first->lsvStudent->setCurrentItem(first->lsvStudent->topLevelItem(1));
        QTest::keyClick(first->lsvStudent, Qt::Key_Return);
        QPointer<frmStudent> second = findAdmission(main, bala);
        QVERIFY(second);
        QVERIFY(second != first);

        // Both photos are chosen before either is saved. Were the choice kept in one place for all
        // windows, Bala's photo would replace Anu's.
        fixture.dialogs.answer(anuPhoto);
        first->cmdbrowse->click();
        fixture.dialogs.answer(balaPhoto);
        second->cmdbrowse->click();

        answerPassword(AdminPassword);
        // The window that chose last is saved first, so a shared photo would show as Bala's
        // picture stored for Anu too.
        second->cmdSave->click();
        answerPassword(AdminPassword);
        first->cmdSave->click();
        QCOMPARE(fixture.messages.texts(), QStringList());
        QCOMPARE(storedPhoto(company, anu), bytesOf(anuPhoto));
        QCOMPARE(storedPhoto(company, bala), bytesOf(balaPhoto));
    }

    // Choosing a course lists its semesters and ticks the documents it asks for, in every
    // place a document stands; "-Select one-" lists and ticks nothing. A loaded student shows
    // exactly the documents he handed in, whatever his course asks.
    void aChosenCourseTicksItsDocumentsWhileALoadShowsTheStoredOnes()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        seed(company);
        // He handed in the Passport alone, while BSc also asks for the Marksheet; the difference
        // tells stored documents from required ones.
        const qint64 id = admit(
            company,
            {.number = QStringLiteral("1"), .name = QStringLiteral("Asha"), .courseId = BSc, .documents = {Passport}});

        auto window = openWindow();
        QVERIFY(window);
        window->SSTab1->setCurrentIndex(1);
        pick(window->cboCourseName, QStringLiteral("BSc"));
        QCOMPARE(window->cboSemester->count(), 2);
        // Marksheet, Passport (BCom), Passport (BSc), Photocopy.
        QCOMPARE(window->TickedDocuments(), (QList<qint64>{Marksheet, Passport, Passport}));
        // Marksheet has to lose its tick and Photocopy gain one. Passport is asked by both courses
        // and stays ticked in its two places.
        pick(window->cboCourseName, QStringLiteral("BCom"));
        QCOMPARE(window->TickedDocuments(), (QList<qint64>{Passport, Passport, Photocopy}));
        pick(window->cboCourseName, QStringLiteral("-Select one-"));
        QCOMPARE(window->TickedDocuments(), QList<qint64>());
        QCOMPARE(window->cboSemester->count(), 0);

        // Loaded into the same window after the picks, so a tick left behind by them would show.
        window->LoadWindow(id, true);
        QCOMPARE(window->cboCourseName->currentText(), QStringLiteral("BSc"));
        // One stored Passport shows in both of its places, and Marksheet stays unticked although
        // BSc asks for it.
        QCOMPARE(window->TickedDocuments(), (QList<qint64>{Passport, Passport}));
    }

    // A window reused for another student shows nothing of the one before: a date the next
    // student lacks is the working date again, not the last student's.
    void aReusedWindowKeepsNothingOfThePreviousStudent()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        seed(company);
        // Differs from Anu's date of birth, so the two cases cannot be mixed up in the check at
        // the end.
        shell::globalSettings().WorkingDate = QDate(2026, 7, 1);
        const qint64 anu = admit(company,
                                 {.number = QStringLiteral("1"),
                                  .name = QStringLiteral("Anu"),
                                  .optionalSubjects = {Art},
                                  .dob = QDate(2012, 3, 4)});
        // No date of birth and no optional subjects, the two things that Anu has and that must not
        // linger.
        const qint64 bala = admit(company, {.number = QStringLiteral("2"), .name = QStringLiteral("Bala")});

        auto window = openWindow(anu);
        QVERIFY(window);
        QCOMPARE(window->dtpDob->date(), QDate(2012, 3, 4));
        QVERIFY(window->chkOptionalSubjects->isChecked());
        window->LoadWindow(bala, true);
        QCOMPARE(window->RecordId(), bala);
        QCOMPARE(window->dtpDob->date(), QDate(2026, 7, 1));
        QVERIFY(!window->chkOptionalSubjects->isChecked());
    }

    // A window opened from another's box hands the new student back and closes: a list gets
    // his first name with his id, chosen; an admission-number box his number as its text and
    // his id as its tag.
    void aNewStudentIsHandedBackToTheCallersBox_data()
    {
        QTest::addColumn<bool>("toTextBox");
        QTest::newRow("a list") << false;
        QTest::newRow("an admission-number box") << true;
    }

    // The student window is opened through the shell with one of two hand-back targets, either of
    // which lives outside it. After the save the target is compared with the id read from the
    // database, as the window itself may be gone.
    void aNewStudentIsHandedBackToTheCallersBox()
    {
        QFETCH(bool, toTextBox);
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        seed(company);
        admit(company, {.number = QStringLiteral("6"), .name = QStringLiteral("Bala")});

        registerWindows();
        shell::frmMDIMain main;
        main.resize(1400, 900);
        main.show();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        // Starts empty, so the new student has to be added to it as an entry and not just chosen.
        QComboBox callersList;
        QLineEdit callersBox;
        const QString name = QString::fromLatin1(shell::WindowStudent);
        QVERIFY(shell::OpenRecordWindow(
            main,
            {.className = name,
             .make = shell::recordWindowFactory(name),
             .handBack = toTextBox ? AdmissionNumberHandBack(&callersBox) : shell::HandBack(&callersList)}));
        // Id 0 finds the window, since the new student has no record yet.
        QPointer<frmStudent> window = findAdmission(main, 0);
        QVERIFY(window);
        type(window->txtStudentName, QStringLiteral("Asha"));
        // Nobody has number 7 here, so no offer to load a student gets in the way. The number
        // comes back to the caller as 7, without the zeros.
        type(window->txtAdmissionNo, QStringLiteral("007"));
        fixture.messages.answer(ui::MsgResult::No);
        window->cmdSave->click();
        QCOMPARE(fixture.messages.texts(), QStringList{JoinQuestion});

        const qint64 id =
            company.scalar(QStringLiteral("SELECT StudentID FROM tblStudent WHERE StudentName = 'Asha'")).toLongLong();
        // A missing row would read as 0 and could otherwise match an unset tag or entry.
        QVERIFY(id > 0);
        if (toTextBox) {
            QCOMPARE(callersBox.text(), QStringLiteral("7"));
            QCOMPARE(callersBox.property("tag").toLongLong(), id);
        } else {
            QCOMPARE(callersList.currentText(), QStringLiteral("Asha"));
            QCOMPARE(callersList.currentData().toLongLong(), id);
        }
        // The pointer is null if closing deleted the window; a window that is merely hidden passes
        // as well.
        QVERIFY(!window || !window->isVisible());
    }

    // F3 in the course and university lists opens that master for a new entry, which comes
    // back into the list; the SMS schemes are not part of this version, and the user is told.
    void f3OpensTheMasterOfTheList_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("course") << "cboCourseName" << int(Qt::Key_F3) << QString::fromLatin1(shell::WindowCourse)
                                << QStringList();
        QTest::newRow("university") << "cboUniversity" << int(Qt::Key_F3)
                                    << QString::fromLatin1(shell::WindowUniversity) << QStringList();
        // The expected text comes from the shell's own function, so its wording is not repeated
        // here.
        QTest::newRow("a new SMS scheme")
            << "cboSMSScheme" << int(Qt::Key_F3) << QString()
            << QStringList{shell::NothingRegisteredText(QString::fromLatin1(shell::WindowSmsScheme))};
        // F4 edits the chosen entry; with none chosen it opens nothing and says nothing.
        QTest::newRow("editing no SMS scheme") << "cboSMSScheme" << int(Qt::Key_F4) << QString() << QStringList();
    }

    // The key is pressed in the list named by the row. The message is checked in all cases, and an
    // opened master where the row names one, together with the list it will hand its new entry to.
    void f3OpensTheMasterOfTheList()
    {
        QFETCH(QString, list);
        QFETCH(int, key);
        QFETCH(QString, opened);
        QFETCH(QStringList, messages);
        test::ShellFixture fixture;
        test::logInAsAdmin();
        seed(fixture.company());
        shell::globalSettings().SmsEnabled = true;
        registerWindows();
        shell::frmMDIMain main;
        main.resize(1400, 900);
        main.show();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        const QString name = QString::fromLatin1(shell::WindowStudent);
        QVERIFY(shell::OpenRecordWindow(main, {.className = name, .make = shell::recordWindowFactory(name)}));
        QPointer<frmStudent> window = findAdmission(main, 0);
        QVERIFY(window);
        // The row holds the list's object name, by which it is found in the window.
        auto *combo = window->findChild<QComboBox *>(list);
        QVERIFY(combo);
        // The course list stands on tab 1 and cannot take the focus while that tab is hidden.
        if (list == QLatin1String("cboCourseName"))
            window->SSTab1->setCurrentIndex(1);
        combo->setFocus();
        // The table keeps the key as an int, so it is turned back into a Qt::Key here.
        QTest::keyClick(combo, Qt::Key(key));
        QCOMPARE(fixture.messages.texts(), messages);
        if (!opened.isEmpty()) {
            auto *master = qobject_cast<shell::RecordWindow *>(shell::SharedWindow(main, opened));
            QVERIFY(master);
            QVERIFY(master->isVisible());
            // The master must hold this very list as its target, or its new entry would go
            // elsewhere.
            QCOMPARE(master->handBack().combo(), combo);
        }
    }

    // A student stored without a category cannot be opened: saving him would give him none.
    void aStudentWithoutACategoryIsNotOpened()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        seed(company);
        const qint64 id = admit(company, {.number = QStringLiteral("1"), .name = QStringLiteral("Asha")});
        // Done by SQL because admit() gives its students a category.
        company.execute(QStringLiteral("UPDATE tblStudent SET StudentCategoryID = NULL WHERE StudentID = ?"), {id});

        auto window = openWindow(id);
        QVERIFY(window);
        QCOMPARE(fixture.messages.texts(), QStringList{QStringLiteral("Invalid student categoryid")});
        // The load is refused, not the window: it still opens, but holds no record.
        QCOMPARE(window->RecordId(), 0);
    }

    // Optional subjects stored as ",4,7," show ticked and are saved back as they were; the
    // box "Optional Subjects:" opens the list to ticking.
    // A student with every field set shows each field in its own box, and saved unchanged
    // keeps his row as it was: no field shown in one box and gathered from another.
    void everyFieldShowsInItsBoxAndAnUnchangedSaveKeepsTheRow()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        seed(company);
        shell::SetUserPassword(company, QStringLiteral("ADMIN"), AdminPassword);
        shell::globalSettings().SmsEnabled = true;
        // No date in the record below equals this one, so a date box left at the working date
        // cannot pass for a loaded one.
        shell::globalSettings().WorkingDate = QDate(2026, 7, 1);

        // Texts and dates differ from field to field, so a value that lands in another field's box
        // shows up in the comparison.
        Admissions::StudentRecord r;
        r.admissionNo = QStringLiteral("41");
        // The blanks on both sides would be lost if loading or saving trimmed the text, and the
        // row would change.
        r.regNo = QStringLiteral(" reg ");
        r.title = QStringLiteral("title");
        r.studentName = QStringLiteral("Asha");
        r.middleName = QStringLiteral("middle");
        r.lastName = QStringLiteral("last");
        r.admissionDate = QDate(2026, 6, 1);
        r.studentCategoryId = Regular;
        r.courseId = BSc;
        // Semester 2 exists for BSc alone, so the window has to list that course's semesters
        // before it can show Sem2.
        r.semesterId = 2;
        r.universityId = StateBoard;
        r.programme = QStringLiteral("programme");
        r.courseLevel = QStringLiteral("level");
        r.classNo = QStringLiteral("17");
        r.rankNumber = QStringLiteral("rank");
        r.blnLateralEntry = true;
        r.subscriptionDate = QDate(2026, 6, 2);
        r.validDate = QDate(2027, 5, 31);
        r.reserved = true;
        r.reservationClass = QStringLiteral("OBC");
        r.ph = true;
        r.econba = true;
        r.hostel = true;
        r.studentRating = QStringLiteral("Fair");
        r.optionalSubjects = true;
        // Music without Art, so the tick has to land on row 1 and not simply on the first row.
        r.optionalSubjectIds = {Music};
        r.documentIds = {Marksheet};
        r.deactive = true;
        r.studentTransferred = true;
        r.transferNo = QStringLiteral("tcno");
        r.transferDate = QDate(2026, 6, 3);
        r.transferDetails = QStringLiteral("tcdetails");
        // Differs from the student's own course, so the two course lists cannot be taken for one
        // another.
        r.transferCourseId = BCom;
        r.leavesToSchool = QStringLiteral("leaves");
        r.smsSchId = 3;
        r.photoPath = QStringLiteral("photopath");
        // The user who saves later, so the row can come back unchanged even if the save writes his
        // name.
        r.userName = QStringLiteral("ADMIN");
        r.dob = QDate(2012, 3, 4);
        r.sex = QStringLiteral("Female");
        r.placeOfBirth = QStringLiteral("born");
        r.nationality = QStringLiteral("nation");
        r.religion = QStringLiteral("religion");
        r.cast = QStringLiteral("caste");
        r.motherTounge = QStringLiteral("tongue");
        r.bloodGroup = QStringLiteral("blood");
        r.identificationMarks = QStringLiteral("mark1");
        r.admissionTo = QStringLiteral("mark2");
        r.dobProof = QStringLiteral("dobproof");
        r.aadhaarNo = QStringLiteral("aadhaar");
        r.vaccinationDate = QDate(2013, 1, 5);
        r.location = QStringLiteral("location");
        r.nameOfFather = QStringLiteral("father");
        r.occupation = QStringLiteral("occupation");
        r.motherName = QStringLiteral("mother");
        // Has to show as 125000.5, without grouping or added zeros.
        r.annualIncome = 125000.5;
        r.localGuardian = QStringLiteral("guardian");
        r.relationWithGuardian = QStringLiteral("relation");
        r.guardianOccupation = QStringLiteral("guardianjob");
        r.lgAddress = QStringLiteral("lgaddress");
        r.addressPemanent = QStringLiteral("permanent");
        r.address = QStringLiteral("12 Hill Road\nKochi "); // kept as typed, lines and blanks too
        r.phoneNo = QStringLiteral("phone");
        r.phoneNo1 = QStringLiteral("mobile1");
        r.phoneNo2 = QStringLiteral("mobile2");
        r.mobile = QStringLiteral("mobile");
        r.email = QStringLiteral("email");
        r.passportDetails = QStringLiteral("passport");
        r.passportExpiry = QDate(2030, 1, 6);
        r.visaDetails = QStringLiteral("visa");
        r.visaExpiry = QDate(2030, 1, 7);
        r.previousSchools = QStringLiteral("schools");
        r.tcDetails = QStringLiteral("tcd");
        r.qualification = QStringLiteral("qual");
        r.qualBoard = QStringLiteral("qualboard");
        r.qualPassDate = QDate(2025, 4, 8);
        r.sslcSchool = QStringLiteral("sslcschool");
        r.sslcCertRegNo = QStringLiteral("sslcreg");
        r.sslcBoard = QStringLiteral("sslcboard");
        r.sslcPassDate = QDate(2024, 4, 9);
        r.medium = QStringLiteral("medium");
        r.firstLanguage = QStringLiteral("lang1");
        r.secondLanguage = QStringLiteral("lang2");
        r.documentSubmitted = QStringLiteral("submitted");
        r.extraCaricularActivities = QStringLiteral("extra");
        r.awards = QStringLiteral("awards");
        r.teacherRemark = QStringLiteral("teacher");
        r.parentRemark = QStringLiteral("parent");
        r.notes = QStringLiteral("notes");
        r.transport = Admissions::NewTransportSnapshot(QDate(2026, 6, 1));
        // The route and the fees are not among the boxes compared below; the comparison of the
        // whole row at the end covers them.
        r.transport.sRouteId = 11;
        r.transport.sFees = 150.25;
        qint64 id = 0;
        {
            // The block ends the transaction before the row is read and the window is opened.
            db::Transaction transaction(company);
            id = Admissions::SaveAdmission(transaction, r).studentId;
            transaction.commit();
        }
        // Reads the row anew at each call. It selects all columns, so a field that has no box must
        // survive the save too.
        const auto row = [&] {
            return test::rowTexts(company, QStringLiteral("SELECT * FROM tblStudent WHERE StudentID = ?"), {id});
        };
        const QStringList stored = row();

        auto window = openWindow(id);
        QVERIFY(window);
        // Each box beside what it shows: a date as its ISO text, a tick as 1.
        const std::pair<const QWidget *, const char *> expected[] = {
            {window->txtAdmissionNo, "41"},
            {window->txtRegNo, " reg "},
            {window->txtTitle, "title"},
            {window->txtStudentName, "Asha"},
            {window->txtMiddleName, "middle"},
            {window->txtLastName, "last"},
            {window->dtpAdmission, "2026-06-01"},
            {window->cboStudentCategory, "Regular"},
            {window->cboCourseName, "BSc"},
            {window->cboSemester, "Sem2"},
            {window->cboUniversity, "StateBoard"},
            {window->cboProgramme, "programme"},
            {window->cbolevel, "level"},
            {window->txtClassNo, "17"},
            {window->txtRankNumber, "rank"},
            {window->chkLateralEntry, "1"},
            {window->dtpSubscriptionDate, "2026-06-02"},
            {window->dtpValidTill, "2027-05-31"},
            {window->chkReserve, "1"},
            {window->cboReservationClass, "OBC"},
            {window->chkPH, "1"},
            {window->chkECONBA, "1"},
            {window->chkHostel, "1"},
            {window->cboStudentRating, "Fair"},
            {window->chkOptionalSubjects, "1"},
            {window->chkDeactive, "1"},
            {window->chkTransfer, "1"},
            {window->txtTransferNo, "tcno"},
            {window->dtpTransferDate, "2026-06-03"},
            {window->txtTrasferDetails, "tcdetails"},
            {window->cboTransferCourse, "BCom"},
            {window->txtLeavesToSchool, "leaves"},
            {window->cboSMSScheme, "Dues"},
            {window->lblphotopath, "photopath"},
            {window->dtpDob, "2012-03-04"},
            {window->cboSex, "Female"},
            {window->cboPlaceOfBirth, "born"},
            {window->txtNationality, "nation"},
            {window->txtReligion, "religion"},
            {window->txtCast, "caste"},
            {window->txtMotherTounge, "tongue"},
            {window->txtBloodGroup, "blood"},
            {window->txtIdentificationMarks, "mark1"},
            {window->txtAdmission, "mark2"},
            {window->txtDOBProof, "dobproof"},
            {window->txtAadhaar, "aadhaar"},
            {window->dtpVaccinationDate, "2013-01-05"},
            {window->txtLocation, "location"},
            {window->txtNameOfFather, "father"},
            {window->txtOccupation, "occupation"},
            {window->txtMotherName, "mother"},
            {window->txtAnnualIncome, "125000.5"},
            {window->txtLocalGuardian, "guardian"},
            {window->txtRelationWithGuardian, "relation"},
            {window->txtGuardianOccupation, "guardianjob"},
            {window->txtLgAddress, "lgaddress"},
            {window->txtPermanentAddress, "permanent"},
            {window->txtAddress, "12 Hill Road\nKochi "},
            {window->txtPhoneNo, "phone"},
            {window->txtPhoneNo1, "mobile1"},
            {window->txtPhoneNo2, "mobile2"},
            {window->txtMobile, "mobile"},
            {window->txtEmail, "email"},
            {window->txtPassport, "passport"},
            {window->dtpPassportExpiry, "2030-01-06"},
            {window->txtVisaDetails, "visa"},
            {window->dtpVisaExpiry, "2030-01-07"},
            {window->txtpreviousSchools, "schools"},
            {window->txtTCDetails, "tcd"},
            {window->cboQualification, "qual"},
            {window->cboQualBoard, "qualboard"},
            {window->dtpQualPassDate, "2025-04-08"},
            {window->cboSSLCSchool, "sslcschool"},
            {window->txtSSLCCertRegNo, "sslcreg"},
            {window->cboSSLCBoard, "sslcboard"},
            {window->dtpSSLCPass, "2024-04-09"},
            {window->cboMedium, "medium"},
            {window->cboFirstLanguage, "lang1"},
            {window->cboSecondLanguage, "lang2"},
            {window->txtDetailsSubmitted, "submitted"},
            {window->txtExtraActivities, "extra"},
            {window->txtAwards, "awards"},
            {window->txtTeacherRemark, "teacher"},
            {window->txtParentRemark, "parent"},
            {window->txtNotes, "notes"},
        };
        // Both lists are gathered first and compared once, and the first difference is then
        // reported with the name of its box.
        QStringList shown;
        QStringList wanted;
        for (const auto &[box, text] : expected) {
            shown.append(shownIn(box));
            wanted.append(box->objectName() + u'=' + QString::fromUtf8(text));
        }
        QCOMPARE(shown, wanted);
        QCOMPARE(window->lstOptionalSubjects->item(1)->checkState(), Qt::Checked); // Music
        // BSc also asks for the Passport, but it was not handed in and must not be ticked by
        // loading the course.
        QCOMPARE(window->TickedDocuments(), QList<qint64>{Marksheet});

        answerPassword(AdminPassword);
        window->cmdSave->click();
        QCOMPARE(fixture.messages.texts(), QStringList());
        QCOMPARE(row(), stored);
    }

    // The ids stand in one text with a comma before and after each, so Art and Music are stored as
    // ",4,7,". The first save must write back the same text, commas at both ends included; the
    // second follows the removal of one tick.
    void optionalSubjectsLoadAsTicksAndSaveBackUnchanged()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        seed(company);
        shell::SetUserPassword(company, QStringLiteral("ADMIN"), AdminPassword);
        const qint64 id = admit(
            company, {.number = QStringLiteral("1"), .name = QStringLiteral("Asha"), .optionalSubjects = {Art, Music}});
        // The table holds this one student, so the query needs no condition.
        QCOMPARE(company.scalar(QStringLiteral("SELECT OptionalSubjectIDs FROM tblStudent")).toString(),
                 QStringLiteral(",4,7,"));

        auto window = openWindow(id);
        QVERIFY(window);
        QVERIFY(window->chkOptionalSubjects->isChecked());
        // The list takes ticks while the box above it is ticked, so loading has to set both.
        QVERIFY(window->lstOptionalSubjects->isEnabled());
        // Art, Music.
        QCOMPARE(window->lstOptionalSubjects->item(0)->checkState(), Qt::Checked);
        QCOMPARE(window->lstOptionalSubjects->item(1)->checkState(), Qt::Checked);
        answerPassword(AdminPassword);
        window->cmdSave->click();
        QCOMPARE(company.scalar(QStringLiteral("SELECT OptionalSubjectIDs FROM tblStudent")).toString(),
                 QStringLiteral(",4,7,"));

        // Unticking Music and saving keeps Art alone.
        window = openWindow(id);
        QVERIFY(window);
        window->SSTab1->setCurrentIndex(2);
        // Row 1 is Music, ticked by the load, so Space takes the tick away.
        toggle(window->lstOptionalSubjects, 1);
        answerPassword(AdminPassword);
        window->cmdSave->click();
        // Taking 7 out of ",4,7," leaves ",4,": the closing comma stays.
        QCOMPARE(company.scalar(QStringLiteral("SELECT OptionalSubjectIDs FROM tblStudent")).toString(),
                 QStringLiteral(",4,"));
    }
};

// The class with Q_OBJECT is defined in a source file, so the generated moc code is included after
// it; without that the class would not link.
TAVRIN_REGISTER_TEST(FrmStudentTest)
#include "tst_frmstudent.moc"
