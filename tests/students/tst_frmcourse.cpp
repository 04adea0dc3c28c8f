#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Users.h"

#include "students/Courses.h"
#include "students/StudentWindows.h"
#include "students/frmCourse.h"
#include "students/frmSemester.h"
#include "students/frmSubject.h"
#include "students/frmUniversity.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "platform/ui/FlexGrid.h"
#include "shell/Registry.h"
#include "shell/WindowNames.h"
#include "shell/WindowOpener.h"
#include "shell/frmMDIMain.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <memory>

using namespace tavrin;
using namespace tavrin::students;

namespace {

// Names without blanks: a blank in a drop-down list opens it rather than searching.
constexpr qint64 Sem1 = 1;
constexpr qint64 Sem2 = 2;
constexpr qint64 Algebra = 1;
constexpr qint64 Botany = 2;
constexpr qint64 Physics = 3;
constexpr qint64 Marksheet = 1;
constexpr qint64 Passport = 2;
constexpr qint64 StateBoard = 21;
constexpr qint64 Science = 2;

const QString NoName = QStringLiteral("Please enter a course name.");
const QString NoCategory = QStringLiteral("Please select a CourseCategory.");
const QString NoDuration = QStringLiteral("Please enter a Duration.");
const QString NoUniversity = QStringLiteral("Please select a university.");
const QString NoSemester = QStringLiteral("Please choose the semester properly.");
const QString InvalidRow = QStringLiteral(
    "Some of the details seems to be invalid. Please correct the details and try again.");
const QString RepeatedSubject = QStringLiteral(
    "A subject is entered more than once in a semester. Please correct the details and try again.");

void seed(db::Connection &company)
{
    for (const char *table : {"tblSemester", "tblSubject", "tblDocument"})
        company.execute(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    company.execute(QStringLiteral("INSERT INTO tblSemester (SemesterID, Semester) VALUES (1, 'Sem1'), (2, 'Sem2')"));
    company.execute(QStringLiteral("INSERT INTO tblSubject (SubjectID, SubjectCode, SubjectName) VALUES "
                                   "(1, 'MAT1', 'Algebra'), (2, 'BIO1', 'Botany'), (3, 'PHY1', 'Physics')"));
    company.execute(QStringLiteral("INSERT INTO tblDocument (DocumentID, Document, UniversityID) VALUES "
                                   "(1, 'Marksheet', 1), (2, 'Passport', 1)"));
    company.execute(QStringLiteral(
        "INSERT INTO tblUniversity (UniversityID, UniversityName, Active) VALUES (21, 'StateBoard', 1)"));
    company.execute(
        QStringLiteral("INSERT INTO tblCourseCategory (CourseCategoryID, CourseCategoryName) VALUES (2, 'Science')"));
}

Courses::CourseSubjectRow subject(int slNo, qint64 semesterId, const QString &semester, qint64 subjectId)
{
    return {.slNo = slNo, .semester = semester, .subjectId = subjectId, .semesterId = semesterId};
}

qint64 stored(db::Connection &company, const Courses::CourseRecord &record)
{
    db::Transaction transaction(company);
    const qint64 id = Courses::SaveCourse(transaction, record);
    transaction.commit();
    return id;
}

std::unique_ptr<frmCourse> openWindow(qint64 id = 0)
{
    auto window = std::make_unique<frmCourse>();
    window->LoadWindow(id, id != 0);
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get()))
        return nullptr;
    return window;
}

void type(QLineEdit *box, const QString &text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}

// A user picks from a drop-down list by typing the item's first letters, after a pause long
// enough to start a new search.
void pick(QComboBox *list, const QString &text)
{
    list->view()->keyboardSearch(QString());
    QTest::keyClicks(list, text);
    QCOMPARE(list->currentText(), text);
}

void clickCell(ui::FlexGrid *grid, int row, int col)
{
    const QRect cell = grid->visualRect(grid->model()->index(row - 1, col));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(grid->row(), row);
    QCOMPARE(grid->col(), col);
}

// With the semester editor open on a row: its semester and code (either may be left
// out), then its months, hours and periods, Enter after each; Enter after the periods opens
// the next row.
void typeSubjectRow(frmCourse &window, const QString &semester, const QString &code, const QStringList &numbers,
                    bool enterAfterLast = true)
{
    QVERIFY(window.cboSemester->isVisible());
    if (!semester.isEmpty())
        pick(window.cboSemester, semester);
    QTest::keyClick(window.cboSemester, Qt::Key_Return);
    QVERIFY(window.cbofloat->isVisible());
    if (!code.isEmpty())
        pick(window.cbofloat, code);
    QTest::keyClick(window.cbofloat, Qt::Key_Return);
    for (int i = 0; i < numbers.size(); ++i) {
        QVERIFY(window.txtfloat->isVisible());
        QTest::keyClicks(window.txtfloat, numbers.at(i));
        if (i < numbers.size() - 1 || enterAfterLast)
            QTest::keyClick(window.txtfloat, Qt::Key_Return);
    }
}

// With the document editor open on a row: the document, then its count when given.
void typeDocumentRow(frmCourse &window, const QString &document, const QString &count = {})
{
    QVERIFY(window.cboDocument->isVisible());
    pick(window.cboDocument, document);
    QTest::keyClick(window.cboDocument, Qt::Key_Return);
    QVERIFY(window.txtRemarks->isVisible());
    if (!count.isEmpty()) {
        window.txtRemarks->selectAll();
        QTest::keyClicks(window.txtRemarks, count);
    }
    QTest::keyClick(window.txtRemarks, Qt::Key_Return);
}

// A grid row as "cell|cell|...#row data".
QString gridRow(const ui::FlexGrid *grid, int row)
{
    QStringList cells;
    for (int col = 0; col < grid->cols(); ++col)
        cells.append(grid->textMatrix(row, col));
    return cells.join(u'|') + u'#' + QString::number(grid->rowData(row));
}

// The stored subject rows of a course as "SlNo:Semester/SemesterID:SubjectID:months:hours:period".
QStringList subjectRows(db::Connection &company, qint64 courseId)
{
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT SlNo, Semester, SemesterID, SubjectID, DurationMonths, DurationHours, Period "
                       "FROM tblCourseDetail WHERE CourseID = ? ORDER BY SlNo"),
        {courseId});
    QStringList texts;
    for (int r = 0; r < rows.recordCount(); ++r) {
        texts.append(QStringLiteral("%1:%2/%3:%4:%5:%6:%7")
                         .arg(rows.value(r, QStringLiteral("SlNo")).toInt())
                         .arg(rows.value(r, QStringLiteral("Semester")).toString())
                         .arg(rows.value(r, QStringLiteral("SemesterID")).toLongLong())
                         .arg(rows.value(r, QStringLiteral("SubjectID")).toLongLong())
                         .arg(rows.value(r, QStringLiteral("DurationMonths")).toDouble())
                         .arg(rows.value(r, QStringLiteral("DurationHours")).toDouble())
                         .arg(rows.value(r, QStringLiteral("Period")).toDouble()));
    }
    return texts;
}

// The stored document rows of a course as "SlNo:DocumentID:Remarks".
QStringList documentRows(db::Connection &company, qint64 courseId)
{
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT SlNo, DocumentID, Remarks FROM tblCourseDocuments WHERE CourseID = ? ORDER BY SlNo"),
        {courseId});
    QStringList texts;
    for (int r = 0; r < rows.recordCount(); ++r) {
        texts.append(QStringLiteral("%1:%2:%3")
                         .arg(rows.value(r, QStringLiteral("SlNo")).toInt())
                         .arg(rows.value(r, QStringLiteral("DocumentID")).toLongLong())
                         .arg(rows.value(r, QStringLiteral("Remarks")).toString()));
    }
    return texts;
}

// "CourseName:UniversityID:CourseCategoryID:TotalDurationMonths" of a stored course.
QString courseRow(db::Connection &company, qint64 id)
{
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT CourseName, UniversityID, CourseCategoryID, TotalDurationMonths FROM tblCourse "
                       "WHERE CourseID = ?"),
        {id});
    if (rows.isEmpty())
        return {};
    return QStringLiteral("%1:%2:%3:%4")
        .arg(rows.value(0, QStringLiteral("CourseName")).toString())
        .arg(rows.value(0, QStringLiteral("UniversityID")).toLongLong())
        .arg(rows.value(0, QStringLiteral("CourseCategoryID")).toLongLong())
        .arg(rows.value(0, QStringLiteral("TotalDurationMonths")).toLongLong());
}

// The course window as the menus open it, a child of the main window, with the masters its
// F3 opens registered beside it.
frmCourse *openInMain(shell::frmMDIMain &main)
{
    registerWindows();
    main.resize(1200, 800);
    main.show();
    if (!QTest::qWaitForWindowActive(&main))
        return nullptr;
    const QString name = QString::fromLatin1(shell::WindowCourse);
    if (!shell::OpenRecordWindow(main, {.className = name, .make = shell::recordWindowFactory(name)}))
        return nullptr;
    return qobject_cast<frmCourse *>(shell::SharedWindow(main, name));
}

template <class Master>
Master *openMaster(const shell::frmMDIMain &main, const char *name)
{
    return qobject_cast<Master *>(shell::SharedWindow(main, QString::fromLatin1(name)));
}

qint64 highestCourse(db::Connection &company)
{
    return company.scalar(QStringLiteral("SELECT COALESCE(MAX(CourseID), 0) FROM tblCourse")).toLongLong();
}

} // namespace

class FrmCourseTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    // A new course typed as a clerk types it: the fields, several subject rows one after
    // another through the editors, a document; F5 from inside the grid writes what the open
    // editor holds, and the window is ready for the next course.
    void aNewCourseIsTypedThroughTheEditorsAndSaved()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        seed(company);
        const qint64 id = highestCourse(company) + 1;

        auto window = openWindow();
        QVERIFY(window);
        // The first university and category are chosen for a new course.
        QCOMPARE(window->cboUniversity->currentIndex(), 0);
        QCOMPARE(window->cboCourseCategory->currentIndex(), 0);
        type(window->txtCourseName, QStringLiteral("St. Mary's B.Sc"));
        pick(window->cboUniversity, QStringLiteral("StateBoard"));
        pick(window->cboCourseCategory, QStringLiteral("Science"));
        type(window->txtDuration, QStringLiteral("3a6"));
        QCOMPARE(window->txtDuration->text(), QStringLiteral("36"));

        clickCell(window->msg, 1, 1);
        typeSubjectRow(*window, QStringLiteral("Sem1"), QStringLiteral("MAT1"), {"6", "120.5", "4"});
        QCOMPARE(window->msg->rows(), 3);
        QCOMPARE(window->msg->row(), 2);
        QCOMPARE(window->msg->col(), 1);
        typeSubjectRow(*window, QStringLiteral("Sem2"), QStringLiteral("BIO1"), {"5", "", "3"}, false);

        window->SSTab1->setCurrentIndex(1);
        clickCell(window->msgDocument, 1, 1);
        typeDocumentRow(*window, QStringLiteral("Passport"), QStringLiteral("2"));
        typeDocumentRow(*window, QStringLiteral("Marksheet"));
        window->SSTab1->setCurrentIndex(0);
        clickCell(window->msg, 2, 6);
        QTest::keyClick(window->txtfloat, Qt::Key_Backspace);
        QTest::keyClicks(window->txtfloat, QStringLiteral("5"));
        QTest::keyClick(window->txtfloat, Qt::Key_F5);

        QCOMPARE(fixture.messages.texts(), QStringList());
        QCOMPARE(courseRow(company, id), QStringLiteral("St. Mary's B.Sc:21:2:36"));
        QCOMPARE(subjectRows(company, id),
                 (QStringList{QStringLiteral("1:Sem1/1:1:6:120.5:4"), QStringLiteral("2:Sem2/2:2:5:0:5")}));
        QCOMPARE(documentRows(company, id), (QStringList{QStringLiteral("1:2:2"), QStringLiteral("2:1:1")}));
        // Empty again for the next course.
        QVERIFY(window->isVisible());
        QVERIFY(window->IsNewEntry());
        QCOMPARE(window->txtCourseName->text(), QString());
        QCOMPARE(window->txtDuration->text(), QString());
        QCOMPARE(window->msg->rows(), 2);
        QCOMPARE(gridRow(window->msg, 1), QStringLiteral("|||||||#0"));
        QCOMPARE(window->msgDocument->rows(), 2);
        QCOMPARE(window->focusWidget(), window->txtCourseName);
    }

    // What each editor puts into its row as the user chooses and types.
    void theEditorsFillTheirRow()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        seed(fixture.company());
        auto window = openWindow();
        QVERIFY(window);
        ui::FlexGrid *grid = window->msg;

        // Entering a cell writes the row's number; the code brings the subject's name and id.
        clickCell(grid, 1, 2);
        QCOMPARE(grid->textMatrix(1, 0), QStringLiteral("1"));
        pick(window->cbofloat, QStringLiteral("PHY1"));
        QCOMPARE(gridRow(grid, 1), QStringLiteral("1||PHY1|Physics||||#3"));
        clickCell(grid, 1, 1);
        pick(window->cboSemester, QStringLiteral("Sem2"));
        QCOMPARE(gridRow(grid, 1), QStringLiteral("1|Sem2|PHY1|Physics||||2#3"));
        // Durations take digits and one decimal point; letters are dropped.
        clickCell(grid, 1, 4);
        QTest::keyClicks(window->txtfloat, QStringLiteral("2x.5.1"));
        QCOMPARE(window->txtfloat->text(), QStringLiteral("2.51"));
        QCOMPARE(grid->textMatrix(1, 4), QStringLiteral("2.51"));

        window->SSTab1->setCurrentIndex(1);
        ui::FlexGrid *documents = window->msgDocument;
        clickCell(documents, 1, 1);
        pick(window->cboDocument, QStringLiteral("Passport"));
        QCOMPARE(gridRow(documents, 1), QStringLiteral("1|Passport|1#2"));
        clickCell(documents, 1, 2);
        window->txtRemarks->selectAll();
        QTest::keyClicks(window->txtRemarks, QStringLiteral("two copies"));
        QCOMPARE(documents->textMatrix(1, 2), QStringLiteral("two copies"));
    }

    // The checks in their order: each case mends the faults before its own and leaves every
    // fault after it, so a check made out of order shows the wrong message. Nothing is
    // written, and the user is put where the fault is.
    void theSaveRefusesInOrder_data()
    {
        QTest::addColumn<int>("mended");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("row");
        QTest::newRow("name") << 0 << NoName << "txtCourseName" << 0;
        QTest::newRow("category") << 1 << NoCategory << "cboCourseCategory" << 0;
        QTest::newRow("duration") << 2 << NoDuration << "txtDuration" << 0;
        QTest::newRow("university") << 3 << NoUniversity << "cboUniversity" << 0;
        QTest::newRow("subject without semester") << 4 << NoSemester << "cboSemester" << 2;
        QTest::newRow("semester without subject") << 5 << InvalidRow << "cboSemester" << 3;
    }
    void theSaveRefusesInOrder()
    {
        QFETCH(int, mended);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        QFETCH(int, row);
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        seed(company);
        // Lists left empty have nothing to choose.
        if (mended < 2)
            company.execute(QStringLiteral("DELETE FROM tblCourseCategory"));
        if (mended < 4)
            company.execute(QStringLiteral("DELETE FROM tblUniversity"));
        const qint64 courses = test::rowCount(company, QStringLiteral("tblCourse"));

        auto window = openWindow();
        QVERIFY(window);
        type(window->txtCourseName, mended >= 1 ? QStringLiteral("B.Sc") : QStringLiteral("   "));
        if (mended >= 3)
            type(window->txtDuration, QStringLiteral("36"));
        // A good row; then a subject without its semester (mended: with it); then a semester
        // without a subject; then the row left to type into.
        clickCell(window->msg, 1, 1);
        typeSubjectRow(*window, QStringLiteral("Sem1"), QStringLiteral("MAT1"), {"", "", ""});
        typeSubjectRow(*window, mended >= 5 ? QStringLiteral("Sem2") : QString(), QStringLiteral("BIO1"), {"", "", ""});
        typeSubjectRow(*window, QStringLiteral("Sem2"), QString(), {"6", "", ""});
        QTest::keyClick(window->txtDuration, Qt::Key_F5);

        QCOMPARE(fixture.messages.texts(), QStringList{message});
        QCOMPARE(test::rowCount(company, QStringLiteral("tblCourse")), courses);
        QVERIFY(window->isVisible());
        QCOMPARE(window->focusWidget()->objectName(), focus);
        if (row > 0) {
            QCOMPARE(window->msg->row(), row);
            QCOMPARE(window->msg->col(), 1);
        }
    }

    // The last row is the one left to type into: durations alone there are passed over
    // without a word, and so is the empty row an Enter opened for the next document.
    void aRowCarryingOnlyDurationsIsSkipped()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        seed(company);
        const qint64 id = highestCourse(company) + 1;

        auto window = openWindow();
        QVERIFY(window);
        type(window->txtCourseName, QStringLiteral("M.Sc"));
        type(window->txtDuration, QStringLiteral("24"));
        clickCell(window->msg, 1, 1);
        typeSubjectRow(*window, QStringLiteral("Sem1"), QStringLiteral("PHY1"), {"1", "2", "3"});
        typeSubjectRow(*window, QString(), QString(), {"6", "40"}, false);
        window->SSTab1->setCurrentIndex(1);
        clickCell(window->msgDocument, 1, 1);
        typeDocumentRow(*window, QStringLiteral("Marksheet"));
        QCOMPARE(window->msgDocument->rows(), 3);
        QTest::mouseClick(window->cmdSave, Qt::LeftButton);

        QCOMPARE(fixture.messages.texts(), QStringList());
        QCOMPARE(subjectRows(company, id), QStringList{QStringLiteral("1:Sem1/1:3:1:2:3")});
        QCOMPARE(documentRows(company, id), QStringList{QStringLiteral("1:1:1")});
    }

    // The grid shows the stored rows in serial order, leaving out those whose subject or
    // semester has gone, each grid with its empty row to type into.
    void anEditShowsTheStoredRows()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        seed(company);
        const qint64 id = stored(company,
                                 {.name = QStringLiteral("O'Neil Diploma"),
                                  .universityId = StateBoard,
                                  .categoryId = Science,
                                  .durationMonths = 18});
        company.execute(QStringLiteral("INSERT INTO tblCourseDetail (CourseID, SlNo, Semester, SubjectID, SemesterID, "
                                       "DurationMonths, DurationHours, Period) VALUES "
                                       "(?, 7, 'Sem2', 3, 2, 6, 120.5, 4), (?, 2, 'Sem1', 1, 1, 0, 0, 0), "
                                       "(?, 4, 'Sem1', 99, 1, 0, 0, 0), (?, 5, 'gone', 2, 99, 0, 0, 0)"),
                        {id, id, id, id});
        company.execute(QStringLiteral("INSERT INTO tblCourseDocuments (CourseID, SlNo, DocumentID, Remarks) VALUES "
                                       "(?, 3, 1, '1'), (?, 1, 2, '2 copies')"),
                        {id, id});

        auto window = openWindow(id);
        QVERIFY(window);
        QCOMPARE(window->txtCourseName->text(), QStringLiteral("O'Neil Diploma"));
        QCOMPARE(window->txtDuration->text(), QStringLiteral("18"));
        QCOMPARE(window->cboUniversity->currentText(), QStringLiteral("StateBoard"));
        QCOMPARE(window->cboCourseCategory->currentText(), QStringLiteral("Science"));
        QCOMPARE(window->msg->rows(), 4);
        QCOMPARE(gridRow(window->msg, 1), QStringLiteral("2|Sem1|MAT1|Algebra|0|0|0|1#1"));
        QCOMPARE(gridRow(window->msg, 2), QStringLiteral("7|Sem2|PHY1|Physics|6|120.5|4|2#3"));
        QCOMPARE(gridRow(window->msg, 3), QStringLiteral("|||||||#0"));
        QCOMPARE(window->msg->colWidth(7), 0);
        QCOMPARE(window->msgDocument->rows(), 4);
        QCOMPARE(gridRow(window->msgDocument, 1), QStringLiteral("1|Passport|2 copies#2"));
        QCOMPARE(gridRow(window->msgDocument, 2), QStringLiteral("3|Marksheet|1#1"));
        QCOMPARE(gridRow(window->msgDocument, 3), QStringLiteral("||#0"));
        QCOMPARE(window->focusWidget(), window->txtCourseName);
    }

    // A course stored before it had a university shows none chosen rather than the first
    // of the list, and the save asks for one.
    void aStoredCourseWithoutAUniversityAsksForOne()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        seed(company);
        const qint64 id = stored(company,
                                 {.name = QStringLiteral("Old Course"), .categoryId = 1, .durationMonths = 12});

        auto window = openWindow(id);
        QVERIFY(window);
        QCOMPARE(window->cboUniversity->currentIndex(), -1);
        QTest::keyClick(window->txtCourseName, Qt::Key_F5);
        QCOMPARE(fixture.messages.texts(), QStringList{NoUniversity});
        QCOMPARE(window->focusWidget(), window->cboUniversity);
        QCOMPARE(courseRow(company, id), QStringLiteral("Old Course:0:1:12"));
    }

    // Tabbing into a grid starts on its first row's first editable column; an editor put
    // away with Esc leaves the user where he was.
    void tabbingIntoAGridStartsOnItsFirstRow()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        seed(fixture.company());
        auto window = openWindow();
        QVERIFY(window);
        ui::FlexGrid *grid = window->msg;
        clickCell(grid, 1, 1);
        typeSubjectRow(*window, QStringLiteral("Sem1"), QStringLiteral("MAT1"), {"", "", ""});
        QTest::keyClick(window->cboSemester, Qt::Key_Escape);
        QVERIFY(!window->cboSemester->isVisible());
        QCOMPARE(grid->row(), 2);
        QVERIFY(grid->hasFocus());

        // From the duration, past the tabs, straight into the grid: never by way of the buttons.
        window->txtDuration->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(window->cboSemester->hasFocus());
        QCOMPARE(grid->row(), 1);
        QCOMPARE(grid->col(), 1);
        QCOMPARE(window->cboSemester->currentText(), QStringLiteral("Sem1"));
    }

    // Tab in the subjects grid goes along the row as Enter does, Shift+Tab back, so the letters
    // typed next land in the grid, never in the course name; from the grid's last cell it leaves
    // for the buttons.
    void tabMovesAlongTheSubjectsGrid()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        seed(fixture.company());
        auto window = openWindow();
        QVERIFY(window);
        type(window->txtCourseName, QStringLiteral("BSc"));
        ui::FlexGrid *grid = window->msg;
        clickCell(grid, 1, 1);
        pick(window->cboSemester, QStringLiteral("Sem1"));
        QTest::keyClick(window->cboSemester, Qt::Key_Tab);
        QVERIFY(window->cbofloat->hasFocus());
        QCOMPARE(grid->col(), 2);
        pick(window->cbofloat, QStringLiteral("PHY1"));
        QTest::keyClick(window->cbofloat, Qt::Key_Tab);
        QVERIFY(window->txtfloat->hasFocus());
        QCOMPARE(grid->col(), 4);
        QTest::keyClicks(window->txtfloat, QStringLiteral("6"));
        QTest::keyClick(window->txtfloat, Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(window->cbofloat->hasFocus());
        QCOMPARE(grid->col(), 2);
        QCOMPARE(window->txtCourseName->text(), QStringLiteral("BSc"));
        QCOMPARE(grid->textMatrix(1, 1), QStringLiteral("Sem1"));
        QCOMPARE(grid->textMatrix(1, 3), QStringLiteral("Physics"));
        QCOMPARE(grid->textMatrix(1, 4), QStringLiteral("6"));

        clickCell(grid, 1, 6);
        QTest::keyClicks(window->txtfloat, QStringLiteral("4"));
        QTest::keyClick(window->txtfloat, Qt::Key_Tab);
        QVERIFY(!window->txtfloat->isVisible());
        QCOMPARE(grid->textMatrix(1, 6), QStringLiteral("4"));
        QVERIFY(!window->txtCourseName->hasFocus());
        QVERIFY(!grid->isAncestorOf(QApplication::focusWidget()));
    }

    void aCourseThatIsNotThereIsSaid()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        seed(fixture.company());
        auto window = std::make_unique<frmCourse>();
        window->LoadWindow(999, true);
        QCOMPARE(fixture.messages.texts(), QStringList{QStringLiteral("Specified course could not be opened.")});
    }

    // An edit writes the grids' rows in place of the stored ones, with the serial numbers they
    // show: a row taken out with Alt+Delete is gone, the rows below it move up and take the
    // numbers of their places, and a row typed after them takes the next.
    void anEditReplacesEveryRowWithTheGridsRows()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        seed(company);
        const qint64 id = stored(company,
                                 {.name = QStringLiteral("B.Com"),
                                  .universityId = 1,
                                  .categoryId = 1,
                                  .durationMonths = 36,
                                  .subjects = {subject(1, Sem1, QStringLiteral("Sem1"), Algebra),
                                               subject(2, Sem1, QStringLiteral("Sem1"), Botany),
                                               subject(3, Sem2, QStringLiteral("Sem2"), Physics)},
                                  .documents = {{.slNo = 1, .documentId = Marksheet, .remarks = "1"},
                                                {.slNo = 2, .documentId = Passport, .remarks = "1"}}});
        const qint64 courses = test::rowCount(company, QStringLiteral("tblCourse"));

        auto window = openWindow(id);
        QVERIFY(window);
        type(window->txtCourseName, QStringLiteral("B.Com Hons"));
        clickCell(window->msg, 1, 2);
        QTest::keyClick(window->cbofloat, Qt::Key_Delete, Qt::AltModifier);
        QCOMPARE(window->msg->rows(), 4);
        QCOMPARE(gridRow(window->msg, 1), QStringLiteral("1|Sem1|BIO1|Botany|0|0|0|1#2"));
        QCOMPARE(gridRow(window->msg, 2), QStringLiteral("2|Sem2|PHY1|Physics|0|0|0|2#3"));
        clickCell(window->msg, 3, 1);
        typeSubjectRow(*window, QStringLiteral("Sem2"), QStringLiteral("MAT1"), {"2", "", ""});
        clickCell(window->msg, 2, 5);
        QTest::keyClicks(window->txtfloat, QStringLiteral("45"));

        window->SSTab1->setCurrentIndex(1);
        clickCell(window->msgDocument, 1, 2);
        QTest::keyClicks(window->txtRemarks, QStringLiteral("3"));
        clickCell(window->msgDocument, 2, 1);
        QTest::keyClick(window->cboDocument, Qt::Key_Delete, Qt::AltModifier);
        QTest::keyClick(window->txtCourseName, Qt::Key_F5);

        QCOMPARE(fixture.messages.texts(), QStringList());
        QCOMPARE(test::rowCount(company, QStringLiteral("tblCourse")), courses);
        QCOMPARE(courseRow(company, id), QStringLiteral("B.Com Hons:1:1:36"));
        QCOMPARE(subjectRows(company, id),
                 (QStringList{QStringLiteral("1:Sem1/1:2:0:0:0"), QStringLiteral("2:Sem2/2:3:0:45:0"),
                              QStringLiteral("3:Sem2/2:1:2:0:0")}));
        QCOMPARE(documentRows(company, id), QStringList{QStringLiteral("1:1:3")});
        // An edit closes once saved.
        QVERIFY(!window->isVisible());
    }

    // The same subject twice in one semester: the database refuses it, nothing of the save
    // stays, and the window keeps what was typed for the clerk to mend.
    void aSubjectRepeatedInASemesterIsRefusedAndKeepsWhatWasTyped()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        seed(company);
        const qint64 id = stored(company,
                                 {.name = QStringLiteral("BBA"),
                                  .universityId = 1,
                                  .categoryId = 1,
                                  .durationMonths = 36,
                                  .subjects = {subject(1, Sem1, QStringLiteral("Sem1"), Algebra)}});

        auto window = openWindow(id);
        QVERIFY(window);
        type(window->txtCourseName, QStringLiteral("BBA Hons"));
        clickCell(window->msg, 2, 1);
        typeSubjectRow(*window, QStringLiteral("Sem2"), QStringLiteral("MAT1"), {"", "", ""});
        typeSubjectRow(*window, QStringLiteral("Sem1"), QStringLiteral("MAT1"), {"", "", ""});
        QTest::keyClick(window->txtCourseName, Qt::Key_F5);

        QCOMPARE(fixture.messages.texts(), QStringList{RepeatedSubject});
        QCOMPARE(courseRow(company, id), QStringLiteral("BBA:1:1:36"));
        QCOMPARE(subjectRows(company, id), QStringList{QStringLiteral("1:Sem1/1:1:0:0:0")});
        QVERIFY(window->isVisible());
        QCOMPARE(window->focusWidget(), window->msg);
        QCOMPARE(window->txtCourseName->text(), QStringLiteral("BBA Hons"));
        QCOMPARE(window->msg->rows(), 5);
        QCOMPARE(gridRow(window->msg, 3), QStringLiteral("3|Sem1|MAT1|Algebra||||1#1"));
    }

    // Deleted from another workstation while it was open: the save writes it again under its
    // id, with the grids' rows.
    void anEditOfACourseDeletedMeanwhileWritesItAgain()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        seed(company);
        const qint64 id = stored(company,
                                 {.name = QStringLiteral("MCA"),
                                  .universityId = StateBoard,
                                  .categoryId = Science,
                                  .durationMonths = 24,
                                  .subjects = {subject(1, Sem1, QStringLiteral("Sem1"), Algebra)},
                                  .documents = {{.slNo = 1, .documentId = Passport, .remarks = "1"}}});
        stored(company, {.name = QStringLiteral("Later"), .universityId = 1, .categoryId = 1});

        auto window = openWindow(id);
        QVERIFY(window);
        company.execute(QStringLiteral("DELETE FROM tblCourseDetail WHERE CourseID = ?"), {id});
        company.execute(QStringLiteral("DELETE FROM tblCourse WHERE CourseID = ?"), {id});
        clickCell(window->msg, 2, 1);
        typeSubjectRow(*window, QStringLiteral("Sem2"), QStringLiteral("BIO1"), {"", "", ""});
        QTest::keyClick(window->txtCourseName, Qt::Key_F5);

        QCOMPARE(fixture.messages.texts(), QStringList());
        QCOMPARE(courseRow(company, id), QStringLiteral("MCA:21:2:24"));
        QCOMPARE(subjectRows(company, id),
                 (QStringList{QStringLiteral("1:Sem1/1:1:0:0:0"), QStringLiteral("2:Sem2/2:2:0:0:0")}));
        QCOMPARE(documentRows(company, id), QStringList{QStringLiteral("1:2:1")});
    }

    // A course with no rows stores its course row alone, its name exactly as typed; a caller
    // that asked for it gets it in its list, chosen, and the window closes.
    void aCourseWithoutRowsIsStoredAndHandedBack_data()
    {
        QTest::addColumn<bool>("caller");
        QTest::newRow("alone") << false;
        QTest::newRow("for a caller's list") << true;
    }
    void aCourseWithoutRowsIsStoredAndHandedBack()
    {
        QFETCH(bool, caller);
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        seed(company);
        const qint64 id = highestCourse(company) + 1;
        QComboBox courses;
        courses.setObjectName(QStringLiteral("cboCourse"));
        courses.addItem(QStringLiteral("Older"), 1);

        auto window = openWindow();
        QVERIFY(window);
        if (caller)
            window->setHandBack(&courses);
        type(window->txtCourseName, QStringLiteral("St. Mary's Certificate "));
        type(window->txtDuration, QStringLiteral("6"));
        QTest::keyClick(window->txtDuration, Qt::Key_F5);

        QCOMPARE(fixture.messages.texts(), QStringList());
        QCOMPARE(courseRow(company, id), QStringLiteral("St. Mary's Certificate :1:1:6"));
        QCOMPARE(subjectRows(company, id), QStringList());
        QCOMPARE(documentRows(company, id), QStringList());
        QCOMPARE(window->isVisible(), !caller);
        if (caller) {
            QCOMPARE(courses.count(), 2);
            QCOMPARE(courses.currentText(), QStringLiteral("St. Mary's Certificate "));
            QCOMPARE(courses.currentData().toLongLong(), id);
        } else {
            QCOMPARE(courses.count(), 1);
        }
    }

    // F3 in the semester editor, then in the code editor, of the row being typed: each master
    // opens for a new entry, and what it saves joins the editor's list, chosen, and fills the
    // row that asked as choosing it there would. The row is saved with the new ids.
    void mastersCreatedThroughF3FillTheRowThatAsked()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        seed(company);
        shell::frmMDIMain main;
        frmCourse *window = openInMain(main);
        QVERIFY(window);
        const qint64 id = highestCourse(company) + 1;
        type(window->txtCourseName, QStringLiteral("B.Sc Zoology"));
        type(window->txtDuration, QStringLiteral("36"));
        clickCell(window->msg, 1, 1);
        typeSubjectRow(*window, QStringLiteral("Sem1"), QStringLiteral("MAT1"), {"", "", ""});

        QTest::keyClick(window->cboSemester, Qt::Key_F3);
        auto *semester = openMaster<frmSemester>(main, shell::WindowSemester);
        QVERIFY(semester);
        QVERIFY(semester->IsNewEntry());
        type(semester->txtSemester, QStringLiteral("Sem9"));
        QTest::keyClick(semester->txtSemester, Qt::Key_F5);
        QTRY_VERIFY(!openMaster<frmSemester>(main, shell::WindowSemester));
        const qint64 sem9 =
            company.scalar(QStringLiteral("SELECT SemesterID FROM tblSemester WHERE Semester = 'Sem9'")).toLongLong();
        QVERIFY(sem9 > Sem2);
        QCOMPARE(window->cboSemester->count(), 3);
        QCOMPARE(window->cboSemester->currentText(), QStringLiteral("Sem9"));
        QCOMPARE(window->cboSemester->currentData().toLongLong(), sem9);
        QVERIFY(window->cboSemester->isVisible());
        QCOMPARE(window->msg->row(), 2);
        QCOMPARE(window->msg->col(), 1);
        QCOMPARE(gridRow(window->msg, 2), QStringLiteral("2|Sem9||||||%1#0").arg(sem9));

        QTest::keyClick(window->cboSemester, Qt::Key_Return);
        QVERIFY(window->cbofloat->isVisible());
        QTest::keyClick(window->cbofloat, Qt::Key_F3);
        auto *subject = openMaster<frmSubject>(main, shell::WindowSubject);
        QVERIFY(subject);
        QVERIFY(subject->IsNewEntry());
        type(subject->txtSubjectName, QStringLiteral("Zoology"));
        type(subject->txtSubjectCode, QStringLiteral("ZOO1"));
        QTest::keyClick(subject->txtSubjectName, Qt::Key_F5);
        QTRY_VERIFY(!openMaster<frmSubject>(main, shell::WindowSubject));
        const qint64 zoology =
            company.scalar(QStringLiteral("SELECT SubjectID FROM tblSubject WHERE SubjectCode = 'ZOO1'")).toLongLong();
        QVERIFY(zoology > Physics);
        QCOMPARE(window->cbofloat->currentText(), QStringLiteral("ZOO1"));
        QCOMPARE(window->cbofloat->currentData().toLongLong(), zoology);
        QVERIFY(window->cbofloat->isVisible());
        QCOMPARE(window->msg->row(), 2);
        QCOMPARE(window->msg->col(), 2);
        QCOMPARE(gridRow(window->msg, 2), QStringLiteral("2|Sem9|ZOO1|Zoology||||%1#%2").arg(sem9).arg(zoology));
        // Only the row that asked is filled: row 1 keeps its subject.
        QCOMPARE(gridRow(window->msg, 1), QStringLiteral("1|Sem1|MAT1|Algebra||||1#1"));

        QTest::keyClick(window->cbofloat, Qt::Key_Return);
        QTest::keyClicks(window->txtfloat, QStringLiteral("6"));
        QTest::keyClick(window->txtfloat, Qt::Key_F5);
        QCOMPARE(fixture.messages.texts(), QStringList());
        QCOMPARE(subjectRows(company, id),
                 (QStringList{QStringLiteral("1:Sem1/1:1:0:0:0"),
                              QStringLiteral("2:Sem9/%1:%2:6:0:0").arg(sem9).arg(zoology)}));
    }

    // F3 on the university list opens the university master for a new entry and moves on as
    // Enter does; the university saved there joins the list, chosen, for the course to take.
    void aUniversityCreatedThroughF3IsChosenForTheCourse()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        seed(company);
        shell::frmMDIMain main;
        frmCourse *window = openInMain(main);
        QVERIFY(window);
        const qint64 id = highestCourse(company) + 1;
        type(window->txtCourseName, QStringLiteral("LLB"));
        window->cboUniversity->setFocus();
        QTest::keyClick(window->cboUniversity, Qt::Key_F3);
        auto *university = openMaster<frmUniversity>(main, shell::WindowUniversity);
        QVERIFY(university);
        QVERIFY(university->IsNewEntry());
        QCOMPARE(university->handBack().combo(), window->cboUniversity);
        QCOMPARE(window->focusWidget(), window->cboCourseCategory);

        type(university->txtUniversity, QStringLiteral("St. Xavier's Board"));
        university->cboLocation->setFocus();
        QTest::keyClicks(university->cboLocation, QStringLiteral("Kochi"));
        QTest::keyClick(university->txtUniversity, Qt::Key_F5);
        QTRY_VERIFY(!openMaster<frmUniversity>(main, shell::WindowUniversity));
        const qint64 xaviers = company
                                   .scalar(QStringLiteral("SELECT UniversityID FROM tblUniversity WHERE "
                                                          "UniversityName = 'St. Xavier''s Board'"))
                                   .toLongLong();
        QVERIFY(xaviers > StateBoard);
        QCOMPARE(window->cboUniversity->currentText(), QStringLiteral("St. Xavier's Board"));
        QCOMPARE(window->cboUniversity->currentData().toLongLong(), xaviers);

        type(window->txtDuration, QStringLiteral("60"));
        QTest::keyClick(window->txtDuration, Qt::Key_F5);
        QCOMPARE(fixture.messages.texts(), QStringList());
        QCOMPARE(courseRow(company, id), QStringLiteral("LLB:%1:1:60").arg(xaviers));
    }
};

TAVRIN_REGISTER_TEST(FrmCourseTest)
#include "tst_frmcourse.moc"
