/*
 * Drives the student report selector with simulated clicks and key presses and compares what it
 * asks of its report runner with an expected log. setUp builds a school with students, open() puts
 * a recording runner into a new selector, choose() clicks a leaf, pick() sets its boxes and show()
 * presses the button. The runner only logs the summary, attendance and stock reports, while window
 * making, showing and the list reports also run in the base class, so their grids can be read back
 * through lastGrid(). Expected texts depend on the school's ids and on the selector's opening
 * period, so a change to either reaches many rows.
 */
#include "StudentReportSchool.h"
#include "Controls.h"
#include "TestCase.h"
#include "TestMain.h"
#include "Users.h"

#include "schoolreports/selectors/SelectorCostCentres.h"
#include "schoolreports/selectors/StudentReportLists.h"
#include "schoolreports/selectors/frmStudentReport.h"
#include "students/StudentPickList.h"
#include "students/StudentWindows.h"

#include "platform/ui/FlexGrid.h"
#include "platform/ui/Messages.h"
#include "shell/GlobalSettings.h"
#include "shell/WindowNames.h"
#include "shell/WindowOpener.h"
#include "shell/frmMDIMain.h"
#include "shell/helpers/FieldValues.h"
#include "shell/helpers/ListHelpers.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <memory>

using namespace tavrin;
using namespace tavrin::test::studentreports;
using reports::frmAccDisplay;
using schoolreports::frmStudentReport;
namespace sr = schoolreports::studentreport;

namespace {

// A null date becomes "-", so the log tells a date left unset from a real one; the muster roll row
// expects "-|30-Sep-2021" for its two dates.
QString dateText(const QDate &date)
{
    return date.isNull() ? QStringLiteral("-") : shell::DateText(date);
}

// Ids 1 and 2 give "[1,2]" and an empty list gives "[]", so a report handed no cost centre still
// shows that in the log.
QString idsText(const QList<qint64> &ids)
{
    QStringList parts;
    for (const qint64 id : ids)
        parts << QString::number(id);
    return u'[' + parts.join(u',') + u']';
}

// Records what Show asks of it, in order, and draws only the selector's own lists.
class RecordingRunner : public schoolreports::StudentReportRunner
{
public:
    // One entry per call, its fields joined by "|". The order of entries is what proves whether a
    // window was shown before or after its report was asked for.
    QStringList log;
    // Entries stay in the list after a window is gone and then read as null, so size() counts the
    // windows ever made and callers test the pointer before using it.
    QList<QPointer<frmAccDisplay>> windows;

    // The base class makes the real window. It is remembered here, before the selector receives
    // it, for lastGrid() to read and tearDown to delete.
    frmAccDisplay *NewWindow() override
    {
        frmAccDisplay *window = StudentReportRunner::NewWindow();
        window->resize(1000, 600);
        windows << window;
        log << QStringLiteral("new");
        return window;
    }
    // Passing the call on matters as much as logging it, because the tests also check that the
    // window is visible.
    void Show(frmAccDisplay &window) override
    {
        log << QStringLiteral("show");
        StudentReportRunner::Show(window);
    }
    // The base class is not called, so the window stays undrawn. The heading is logged exactly as
    // received, and course id 0 is what the plain summary passes, having no course box.
    void AdmissionSummary(frmAccDisplay &, const schoolreports::AdmissionCriteria &c, const QString &heading) override
    {
        log << QStringList{"AdmissionSummary", dateText(c.from), dateText(c.to), QString::number(c.courseId), heading}
                   .join(u'|');
    }
    // This and the two other class reports share classCall, so their entries have the same layout
    // and differ in the name in front.
    void ClassWiseAttendanceSummary(frmAccDisplay &, const schoolreports::AttendanceCriteria &c,
                                    const QString &className) override
    {
        log << classCall("ClassWiseAttendanceSummary", c, className);
    }
    void ClassWiseAttendanceDetail(frmAccDisplay &, const schoolreports::AttendanceCriteria &c,
                                   const QString &className) override
    {
        log << classCall("ClassWiseAttendanceDetail", c, className);
    }
    void MusterRoll(frmAccDisplay &, const schoolreports::AttendanceCriteria &c, const QString &className) override
    {
        log << classCall("MusterRoll", c, className);
    }
    // Both the student's id and the box text are logged, as in "|2|102 - Bindu  Menon|[1]", so an
    // admission number passed in place of the id would show up.
    void StudentWiseAttendanceDetail(frmAccDisplay &, const schoolreports::AttendanceCriteria &c,
                                     const QString &student) override
    {
        log << QStringList{"StudentWiseAttendanceDetail", dateText(c.from), dateText(c.to),
                           QString::number(c.studentId),  student,          idsText(c.costCentres)}
                   .join(u'|');
    }
    // The entry holds the student and the cost centres without dates, although the selector shows
    // both date boxes for this leaf.
    void StudentWiseCertificateStock(frmAccDisplay &, const schoolreports::StudentDocumentCriteria &c) override
    {
        log << QStringList{"StudentWiseCertificateStock", QString::number(c.studentId), idsText(c.costCentres)}.join(
            u'|');
    }
    // The choice "<All>" arrives as document id 0 together with its text, giving
    // "DocumentWiseStock|0|<All>|[1]".
    void DocumentWiseStock(frmAccDisplay &, const schoolreports::DocumentStockCriteria &c) override
    {
        log << QStringList{"DocumentWiseStock", QString::number(c.documentId), c.document, idsText(c.costCentres)}.join(
            u'|');
    }
    // Unlike the reports above, the list is also run by the base class, so its query and grid are
    // really tested. The result goes back unchanged, so the selector acts on the true outcome.
    bool FillList(frmAccDisplay &window, const sr::StudentList &list) override
    {
        log << QStringList{"FillList", list.key, list.title, dateText(list.from), dateText(list.to)}.join(u'|');
        return StudentReportRunner::FillList(window, list);
    }

private:
    // The fields run from-date, to-date, class id, semester id, class name, cost centres.
    // BSc(21/22) with SEM 2 ends in "|1|2|BSc(21/22)|[1]".
    static QString classCall(const char *name, const schoolreports::AttendanceCriteria &c, const QString &className)
    {
        return QStringList{
            QString::fromLatin1(name),     dateText(c.from), dateText(c.to),        QString::number(c.classId),
            QString::number(c.semesterId), className,        idsText(c.costCentres)}
            .join(u'|');
    }
};

using test::entries;

// A choice from a box's list, dropped open and picked with Enter, as the user makes it.
void pick(QComboBox *box, const QString &text)
{
    // findText matches the whole text and its case by default, so "<ALL>" and "<All>" are
    // different entries and a test must spell the one its box holds.
    const int target = box->findText(text);
    // A failed check returns from this helper alone; the calling test carries on with its next
    // line.
    QVERIFY2(target >= 0, qPrintable(box->objectName() + u' ' + text));
    // The choice goes through the open list because setting the index on the box itself would not
    // count as the user's own choice, and the semesters are filled on such a choice.
    box->showPopup();
    QAbstractItemView *list = box->view();
    list->setCurrentIndex(list->model()->index(target, 0));
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(box->currentIndex(), target);
}

// Clicks the middle of the one entry with exactly this text, which must lie in the visible part of
// the list. A click on a ticked entry unticks it, so the same call serves for both.
void clickEntry(QListWidget &list, const QString &text)
{
    const QList<QListWidgetItem *> found = list.findItems(text, Qt::MatchExactly);
    QVERIFY2(found.size() == 1, qPrintable(text));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(found.first()).center());
}

// Reads back the setting the selector keeps its ticks in. The false flag reads into value, while
// aBarredUserSeesOnlyHisCostCentres passes true to write it.
QString storedCostCentres()
{
    // An empty list is enough for the call here, since what is wanted is the text in value and not
    // any selection.
    QListWidget scratch;
    QString value;
    shell::ListSelectionSetting(scratch, QString::fromLatin1(schoolreports::CostCentreSettingsWindow),
                                QString::fromLatin1(schoolreports::CostCentreSettingsKey), false, value);
    return value;
}

// The cells of a column below the heading.
QStringList column(const ui::FlexGrid &grid, int col)
{
    // Row order is kept, so comparing the result also checks the sorting. A grid holding its
    // heading row alone gives an empty list.
    QStringList cells;
    for (int row = 1; row < grid.rows(); ++row)
        cells << grid.textMatrix(row, col);
    return cells;
}

// Row 0 is read across all columns; callers cut the result with mid() when the leading headings
// are all they compare.
QStringList headings(const ui::FlexGrid &grid)
{
    QStringList cells;
    for (int col = 0; col < grid.cols(); ++col)
        cells << grid.textMatrix(0, col);
    return cells;
}

} // namespace

// The private slots are the tests. A slot whose name ends in _data supplies rows to its namesake,
// which runs once for each row and reads the columns by name with QFETCH, so names and types must
// agree in both.
class FrmStudentReportTest : public test::TestCase
{
    Q_OBJECT

    std::unique_ptr<FeeReportSchool> school;
    // Null except in keysAndThePickList. open() looks at it to decide whether the selector becomes
    // a child of the main window or a window of its own.
    std::unique_ptr<shell::frmMDIMain> main;
    // Shared with the selector through SetRunner; the test keeps its own hold so the log and the
    // windows can be read at any time.
    std::shared_ptr<RecordingRunner> runner;
    // Becomes null when the selector is destroyed by someone else, such as a parent window, and
    // deleting null does nothing.
    QPointer<frmStudentReport> window;

    // Both helpers reach into school, so they can be used from setUp until tearDown resets it.
    db::Connection &company() { return school->company(); }
    test::ScriptedMessages &messages() { return school->shell.messages; }

protected:
    // The school comes first because the student details are written into its database.
    void setUp() override
    {
        school = std::make_unique<FeeReportSchool>();
        // The from-date is expected to open on this day, so it is set before any selector is
        // created.
        shell::globalSettings().FinYearStart = YearStart;
        fillStudentDetails(company());
        runner = std::make_shared<RecordingRunner>();
    }

    // The selector and the report windows go before the main window that may be their parent, and
    // the school goes last, so its database outlives every window.
    void tearDown() override
    {
        delete window.data();
        // A window that has already been closed and destroyed yields null here, which delete
        // ignores.
        for (const QPointer<frmAccDisplay> &report : std::as_const(runner->windows))
            delete report.data();
        main.reset();
        runner.reset();
        // The picked student is shared by the whole program, so a pick left over from one test
        // would otherwise turn up in a later test's student box.
        students::StudentPickList::PickedStudent().clear();
        school.reset();
    }

    // The selector as the user opens it, Show watched by the recording runner.
    frmStudentReport &open()
    {
        // Any selector opened earlier is destroyed, so a reference from a previous call must not
        // be used afterwards. The new one reads its stored settings afresh, which
        // theTickedCostCentresAreKept relies on.
        delete window.data();
        window = new frmStudentReport;
        window->SetRunner(runner);
        window->resize(1000, 700);
        if (main)
            main->AddChild(window);
        else
            window->show();
        // The focus checks need an active window, since the application reports no focus widget
        // while none of its windows has the keyboard.
        window->activateWindow();
        // On failure QVERIFY does a plain return, which would not compile in a function that
        // returns a reference. The lambda takes that return, so open() still hands back the
        // window.
        [&] { QVERIFY(QTest::qWaitForWindowActive(window)); }();
        return *window;
    }

    // Finds the node by the key in its user data and not by its text, because the two can differ:
    // "Class Students" reads "Student list Class Wise".
    void choose(const QString &key)
    {
        QTreeWidgetItem *found = nullptr;
        for (QTreeWidgetItemIterator it(window->trvMain); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toString() == key)
                found = *it;
        QVERIFY2(found, qPrintable(key));
        // The click is aimed at a point in the viewport, so the node has to be scrolled into view
        // before its rectangle is asked for.
        window->trvMain->scrollToItem(found);
        QTest::mouseClick(window->trvMain->viewport(), Qt::LeftButton, {},
                          window->trvMain->visualItemRect(found).center());
        // Confirms that the selector itself took the click; otherwise a later Show would test
        // whichever leaf was current before.
        QCOMPARE(window->CurrentNodeKey(), key);
    }

    // Works on the window opened last, so it follows a reopened selector without being told.
    void show() { QTest::mouseClick(window->cmdShow, Qt::LeftButton); }

    // The last list drawn.
    ui::FlexGrid &lastGrid()
    {
        // The lambda serves the same purpose as in open(). The returned grid belongs to its own
        // window, so a later Show draws elsewhere and leaves this one as it was.
        [&] { QVERIFY(!runner->windows.isEmpty() && runner->windows.last()); }();
        return *runner->windows.last()->msgDetails;
    }

private Q_SLOTS:
    // The tree as the office knows it: three roots, each leaf under its key and text.
    void theTreeHoldsEveryReport()
    {
        // Roots are written as text=key and leaves, indented by two spaces, as key=text. One
        // comparison thus checks the order, the nesting, the keys and the captions together.
        frmStudentReport &selector = open();
        QCOMPARE(selector.windowTitle(), QStringLiteral("StudentReport"));
        QStringList nodes;
        for (int i = 0; i < selector.trvMain->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *root = selector.trvMain->topLevelItem(i);
            nodes << root->text(0) + u'=' + root->data(0, Qt::UserRole).toString();
            for (int j = 0; j < root->childCount(); ++j)
                nodes << QStringLiteral("  ") + root->child(j)->data(0, Qt::UserRole).toString() + u'='
                        + root->child(j)->text(0);
        }
        QCOMPARE(
            nodes,
            (QStringList{
                "StudentReports=StudentReports", "  Admission Summary=Admission Summary",
                "  Admission Course Wise=Admission Course Wise", "  Student Class Course Wise=Student list Course Wise",
                "  Class Students=Student list Class Wise", "  TC Summary=TC Summary", "  Deactive=Deactive",
                "AttendanceReports=AttendanceReports", "  ClassWiseAttendanceSummary=Class Wise Attendance Summary",
                "  ClassWiseAttendanceDetail=Class Wise Attendance Detail",
                "  StudentWiseAttendanceDetail=Student Wise Attendance Detail", "  MusterRoll=MusterRoll",
                "CertificateReports=CertificateReports", "  StudentWiseCertificateStock=Student Wise Certificate Stock",
                "  CertificateWiseStock=Certificate Wise Stock"}));
        // These two dates are the period "01-Apr-2021|30-Sep-2021" that later tests expect in
        // their logs.
        QCOMPARE(selector.dtpFrom->date(), YearStart);
        QCOMPARE(selector.dtpTo->date(), QDate(2021, 9, 30));
        // No report chosen yet, and a root: Show does nothing.
        show();
        choose(sr::RootAttendance);
        show();
        // Neither a window nor a message may result, which differs from a leaf with an unset box,
        // where the user is told what to choose.
        QVERIFY(runner->log.isEmpty());
        QVERIFY(messages().takeTexts().isEmpty());
    }

    // Each leaf shows the criteria its report reads, captioned and filled; "first" entries go in
    // front of the list after the fill, which keeps its own first entry chosen unless said.
    void eachLeafShowsItsCriteria_data()
    {
        // The shown column holds object names in the order the test walks the boxes: from, to,
        // course, semester, student, then cboMOP.
        QTest::addColumn<QString>("node");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("course");
        QTest::addColumn<QStringList>("second");
        QTest::addColumn<QStringList>("students");
        // Box lists: the label, the entries, then the entry chosen.
        const QStringList none;
        const QStringList classes{"Class:", "BCom(21/22)", "BSc(21/22)", "BCom(21/22)"};
        QTest::newRow("admission summary")
            << sr::NodeAdmissionSummary << QStringList{"dtpFrom", "dtpTo"} << none << none << none;
        // The subject box is the exception: it opens on the added "<ALL>", while the course box
        // stays on BCom, the first entry of its fill.
        QTest::newRow("course wise") << sr::NodeStudentClassCourseWise
                                     << QStringList{"dtpFrom", "dtpTo", "cboCourse", "cboMOP"}
                                     << QStringList{"Course:", "BCom", "BSc", "BCom"}
                                     << QStringList{"Subject:", "<ALL>", "Art", "Music", "<ALL>"} << none;
        // Both boxes keep the first entry of their fill although another was put in front: the
        // class stays BCom(21/22) behind "<ALL>", and the gender stays Male behind "<All>". A user
        // who changes nothing therefore gets a filtered list.
        QTest::newRow("class students") << sr::NodeClassStudents << QStringList{"cboCourse", "cboSemester", "cboMOP"}
                                        << QStringList{"Class:", "<ALL>", "BCom(21/22)", "BSc(21/22)", "BCom(21/22)"}
                                        << QStringList{"Gender:", "<All>", "Male", "Female", "Male"} << none;
        // No criteria box is shown, yet this list is still handed the period, as its row in
        // showCallsTheLeafsReport_data shows.
        QTest::newRow("deactive") << sr::NodeDeactive << QStringList{} << none << none << none;
        QTest::newRow("class attendance")
            << sr::NodeClassAttendanceSummary << QStringList{"dtpFrom", "dtpTo", "cboCourse", "cboSemester"} << classes
            << none << none;
        QTest::newRow("muster roll") << sr::NodeMusterRoll << QStringList{"dtpTo", "cboCourse", "cboSemester"}
                                     << classes << none << none;
        // All five students appear here with number and name, whereas the certificate leaf lists
        // bare numbers. The double spaces belong to the entries and must be matched as they stand.
        QTest::newRow("student attendance")
            << sr::NodeStudentAttendanceDetail << QStringList{"dtpFrom", "dtpTo", "cboStudent"} << none << none
            << QStringList{"101 - Arun K Nair", "102 - Bindu  Menon", "103 - Chitra  Das",
                           "104 - Deepak  Rao", "105 - Esha  Paul",   "101 - Arun K Nair"};
        // Transferred and deactivated students are not offered.
        QTest::newRow("student certificates")
            << sr::NodeStudentCertificateStock << QStringList{"dtpFrom", "dtpTo", "cboStudent"} << none << none
            << QStringList{"101", "102", "103", "101"};
        // The boxes are reused between leaves: cboCourse holds courses, classes or, here,
        // documents, and cboMOP holds subjects or genders. The label is therefore compared along
        // with the entries.
        QTest::newRow("certificate wise")
            << sr::NodeCertificateWiseStock << QStringList{"dtpFrom", "dtpTo", "cboCourse"}
            << QStringList{"Document:", "<All>", "Mark List", "TC", "Mark List"} << none << none;
    }

    void eachLeafShowsItsCriteria()
    {
        QFETCH(QString, node);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, course);
        QFETCH(QStringList, second);
        QFETCH(QStringList, students);
        frmStudentReport &selector = open();
        // Another leaf first: what it showed goes.
        choose(sr::NodeStudentAttendanceDetail);
        choose(node);
        // isVisible() is true only when the parent windows are shown too, so this works because
        // open() has already shown the selector.
        QStringList visible;
        for (QWidget *box :
             std::initializer_list<QWidget *>{selector.dtpFrom, selector.dtpTo, selector.cboCourse,
                                              selector.cboSemester, selector.cboStudent, selector.cboMOP})
            if (box->isVisible())
                visible << box->objectName();
        QCOMPARE(visible, shown);
        // Each date label has to come and go with its box; a caption left behind from the previous
        // leaf would fail here.
        QCOMPARE(selector.LBLfrom->isVisible(), selector.dtpFrom->isVisible());
        QCOMPARE(selector.lblTO->isVisible(), selector.dtpTo->isVisible());
        QVERIFY(selector.cboCostCenter->isVisible());
        // A hidden box gives an empty list, which equals the none entry of the data rows whatever
        // the box still contains.
        const auto box = [](const QLabel *label, const QComboBox *combo) {
            if (!combo->isVisible())
                return QStringList();
            return QStringList{label->text()} + entries(*combo) + QStringList{combo->currentText()};
        };
        QCOMPARE(box(selector.lblCourse, selector.cboCourse), course);
        QCOMPARE(box(selector.lblMOP, selector.cboMOP), second);
        // An empty students column means the student box is not expected on this leaf, so its
        // caption and entries are left unchecked.
        if (!students.isEmpty()) {
            QCOMPARE(selector.lblAdmissionNo->text(), QStringLiteral("&Admission No. F12 Select:"));
            QCOMPARE(entries(*selector.cboStudent) << selector.cboStudent->currentText(), students);
        }
        // Caption and count can be read from a hidden box as well, so these two checks hold for
        // every leaf.
        QCOMPARE(selector.lblSemester->text(), QStringLiteral("Semester:"));
        // The semesters wait for the user's own pick of a class.
        QCOMPARE(selector.cboSemester->count(), 0);
        QVERIFY(messages().takeTexts().isEmpty());
    }

    // A class picked offers its semesters with an empty entry in front, chosen; "<ALL>" offers the
    // empty entry alone.
    void aPickedClassOffersItsSemesters()
    {
        frmStudentReport &selector = open();
        choose(sr::NodeClassStudents);
        pick(selector.cboCourse, QStringLiteral("BSc(21/22)"));
        QCOMPARE(entries(*selector.cboSemester), (QStringList{"", "SEM 1", "SEM 2"}));
        QCOMPARE(selector.cboSemester->currentIndex(), 0);
        // SEM 2 is chosen so that the next pick has something to discard: the list must shrink
        // from three entries to one and the index go from 2 back to 0.
        pick(selector.cboSemester, QStringLiteral("SEM 2"));
        pick(selector.cboCourse, QStringLiteral("<ALL>"));
        QCOMPARE(entries(*selector.cboSemester), QStringList{""});
        QCOMPARE(selector.cboSemester->currentIndex(), 0);
    }

    // Show calls each leaf's report with the values of the criteria, showing its window before
    // or after as the report needs, a new window each time.
    void showCallsTheLeafsReport_data()
    {
        // The expected log is exact, order included. The two admission reports have "show" before
        // the report call, and the other rows have it last.
        QTest::addColumn<QString>("node");
        QTest::addColumn<QStringList>("picks"); // box=text, in order
        QTest::addColumn<QStringList>("log");
        const QString period = QStringLiteral("01-Apr-2021|30-Sep-2021");
        QTest::newRow("admission summary")
            << sr::NodeAdmissionSummary << QStringList{}
            << QStringList{"new", "show", "AdmissionSummary|" + period + "|0|Admission Summary"};
        // The heading runs the course name straight on, without a space, and the text must match
        // that. The 1 before it is the id of BSc.
        QTest::newRow("admission course wise")
            << sr::NodeAdmissionCourseWise << QStringList{"cboCourse=BSc"}
            << QStringList{"new", "show", "AdmissionSummary|" + period + "|1|Admission Course wiseBSc"};
        // In "|1|2|" the first number is the class id and the second the semester id; the next row
        // has them as 2 and 1, so swapped fields would be noticed.
        QTest::newRow("class attendance summary")
            << sr::NodeClassAttendanceSummary << QStringList{"cboCourse=BSc(21/22)", "cboSemester=SEM 2"}
            << QStringList{"new", "ClassWiseAttendanceSummary|" + period + "|1|2|BSc(21/22)|[1]", "show"};
        QTest::newRow("class attendance detail")
            << sr::NodeClassAttendanceDetail << QStringList{"cboCourse=BCom(21/22)", "cboSemester=SEM 1"}
            << QStringList{"new", "ClassWiseAttendanceDetail|" + period + "|2|1|BCom(21/22)|[1]", "show"};
        QTest::newRow("student attendance")
            << sr::NodeStudentAttendanceDetail << QStringList{"cboStudent=102 - Bindu  Menon"}
            << QStringList{"new", "StudentWiseAttendanceDetail|" + period + "|2|102 - Bindu  Menon|[1]", "show"};
        QTest::newRow("muster roll: the to-date alone")
            << sr::NodeMusterRoll << QStringList{"cboCourse=BSc(21/22)", "cboSemester=SEM 1"}
            << QStringList{"new", "MusterRoll|-|30-Sep-2021|1|1|BSc(21/22)|[1]", "show"};
        QTest::newRow("student certificates") << sr::NodeStudentCertificateStock << QStringList{"cboStudent=103"}
                                              << QStringList{"new", "StudentWiseCertificateStock|3|[1]", "show"};
        QTest::newRow("certificate wise, one") << sr::NodeCertificateWiseStock << QStringList{"cboCourse=TC"}
                                               << QStringList{"new", "DocumentWiseStock|1|TC|[1]", "show"};
        QTest::newRow("certificate wise, all") << sr::NodeCertificateWiseStock << QStringList{"cboCourse=<All>"}
                                               << QStringList{"new", "DocumentWiseStock|0|<All>|[1]", "show"};
        // The title spells out the course and the period, and the period then follows again as the
        // two dates of the list.
        QTest::newRow("course wise list")
            << sr::NodeStudentClassCourseWise << QStringList{"cboCourse=BSc"}
            << QStringList{"new",
                           "FillList|AdmissionClassCourseWise|Student List Course Wise : BSc From 01-Apr-2021 To "
                           "30-Sep-2021|"
                               + period,
                           "show"};
        // The key is the node's key with the window name run on. The title names class and
        // semester but not the gender, although the untouched gender box still filters by Male.
        QTest::newRow("class list")
            << sr::NodeClassStudents << QStringList{"cboCourse=BSc(21/22)", "cboSemester=SEM 1"}
            << QStringList{"new",
                           "FillList|Class StudentsfrmStudentReport|Student List of Class : BSc(21/22)   Division : "
                           "SEM 1|"
                               + period,
                           "show"};
        // Here the period is part of the key while the title stays short, the reverse of the
        // course wise list.
        QTest::newRow("tc summary")
            << sr::NodeTcSummary << QStringList{}
            << QStringList{"new", "FillList|TC Summary From 01-Apr-2021 And 30-Sep-2021|TC Summary|" + period, "show"};
        QTest::newRow("deactive") << sr::NodeDeactive << QStringList{}
                                  << QStringList{"new", "FillList|DeactivefrmStudentReport|Deactive|" + period, "show"};
    }

    void showCallsTheLeafsReport()
    {
        QFETCH(QString, node);
        QFETCH(QStringList, picks);
        QFETCH(QStringList, log);
        frmStudentReport &selector = open();
        // Ticking "<main>" alone gives cost centre id 1, the "[1]" that ends the expected
        // attendance and stock entries.
        clickEntry(*selector.cboCostCenter, QStringLiteral("<main>"));
        choose(node);
        // The picks must run in the order given, since choosing a class refills the semester box
        // and would drop a semester chosen earlier.
        for (const QString &step : std::as_const(picks)) {
            // The step is cut at its first "=": "cboSemester=SEM 2" gives the box name and "SEM
            // 2". Anything after a further "=" would stay in the text.
            const QString name = step.section(u'=', 0, 0);
            auto *box = selector.findChild<QComboBox *>(name);
            // Stops the test here if no box has that name, before pick() would use the null
            // pointer.
            QVERIFY2(box, qPrintable(name));
            pick(box, step.section(u'=', 1));
        }
        show();
        QCOMPARE(runner->log, log);
        QVERIFY(messages().takeTexts().isEmpty());
        QCOMPARE(runner->windows.size(), 1);
        QVERIFY(runner->windows.first() && runner->windows.first()->isVisible());

        // Again: a second window beside the first.
        show();
        // The count and the visibility checks together show that the first window is neither
        // reused nor closed by the second Show.
        QCOMPARE(runner->windows.size(), 2);
        QVERIFY(runner->windows.first() && runner->windows.first()->isVisible());
        QVERIFY(runner->windows.last() && runner->windows.last()->isVisible());
        QVERIFY(messages().takeTexts().isEmpty());
    }

    // A box the report reads with nothing chosen stops Show with a message naming it, the focus
    // in that box, and no window.
    void aMissingChoiceStopsShow_data()
    {
        // Each row leaves one needed box without a choice; the message has to name that box, and
        // the box column gives the object name that must hold the focus.
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("emptied"); // a table emptied first, or nothing
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("box");
        // The class box opens with a class already chosen, but its semesters are not filled until
        // the user picks one, so Show stops at the semester.
        QTest::newRow("semester not picked")
            << sr::NodeClassAttendanceSummary << QString() << QStringLiteral("Please select a semester.")
            << QStringLiteral("cboSemester");
        // Class and semester are both unset here, and the class is the one named, which fixes the
        // order in which the boxes are checked.
        QTest::newRow("muster roll, no class")
            << sr::NodeMusterRoll << QStringLiteral("tblClassMaster") << QStringLiteral("Please select a class.")
            << QStringLiteral("cboCourse");
        QTest::newRow("no course") << sr::NodeAdmissionCourseWise << QStringLiteral("tblCourse")
                                   << QStringLiteral("Please select a course.") << QStringLiteral("cboCourse");
        QTest::newRow("no student") << sr::NodeStudentCertificateStock << QString()
                                    << QStringLiteral("Please select a student.") << QStringLiteral("cboStudent");
    }

    void aMissingChoiceStopsShow()
    {
        QFETCH(QString, node);
        QFETCH(QString, emptied);
        QFETCH(QString, message);
        QFETCH(QString, box);
        // The data is changed before the selector opens, so its boxes fill from what is left. The
        // student row names no table; deactivating every student is what leaves the certificate
        // leaf none to offer.
        if (!emptied.isEmpty())
            company().execute(QStringLiteral("DELETE FROM ") + emptied);
        else if (box == QLatin1String("cboStudent"))
            company().execute(QStringLiteral("UPDATE tblStudent SET Deactive = 1"));
        frmStudentReport &selector = open();
        choose(node);
        show();
        QCOMPARE(messages().takeTexts(), QStringList{message});
        // Not even "new" may be logged: the check comes before a window is made, so no empty
        // window is left behind.
        QVERIFY(runner->log.isEmpty());
        // With no focus at all the comparison gets an empty name and fails readably, instead of
        // calling through a null pointer.
        QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), box);
        QVERIFY(selector.isVisible());
    }

    // The class list: "<ALL>" lists every active class's members with no semester filter (a
    // student of two semesters twice); a class alone, a semester of it, a gender as stored.
    void theClassListFiltersExactly_data()
    {
        // Student 101 is in both semesters of BSc(21/22) and so appears twice, until SEM 2 is
        // picked and one row remains. With no semester chosen the title ends in a bare "Division :
        // ".
        QTest::addColumn<QStringList>("picks");
        QTest::addColumn<QStringList>("admissionNos");
        QTest::addColumn<QString>("title");
        QTest::newRow("every class, every gender")
            << QStringList{"cboCourse=<ALL>", "cboMOP=<All>"} << QStringList{"101", "101", "102", "103"}
            << QStringLiteral("Student List of Class : <ALL>   Division : ");
        QTest::newRow("one class") << QStringList{"cboCourse=BSc(21/22)", "cboMOP=<All>"}
                                   << QStringList{"101", "101", "102"}
                                   << QStringLiteral("Student List of Class : BSc(21/22)   Division : ");
        QTest::newRow("one semester") << QStringList{"cboCourse=BSc(21/22)", "cboSemester=SEM 2", "cboMOP=<All>"}
                                      << QStringList{"101"}
                                      << QStringLiteral("Student List of Class : BSc(21/22)   Division : SEM 2");
        QTest::newRow("female") << QStringList{"cboCourse=<ALL>", "cboMOP=Female"} << QStringList{"102", "103"}
                                << QStringLiteral("Student List of Class : <ALL>   Division : ");
        // The gender box is not touched, so its opening choice of Male applies and 101 is the one
        // student left, once per semester.
        QTest::newRow("male, as first offered") << QStringList{"cboCourse=<ALL>"} << QStringList{"101", "101"}
                                                << QStringLiteral("Student List of Class : <ALL>   Division : ");
    }

    void theClassListFiltersExactly()
    {
        QFETCH(QStringList, picks);
        QFETCH(QStringList, admissionNos);
        QFETCH(QString, title);
        // A gender whose text would end the condition were it pasted into the query.
        company().execute(QStringLiteral("UPDATE tblStudent SET Sex = ? WHERE StudentID = ?"),
                          {QStringLiteral("F' OR 'x'='x"), Esha});
        frmStudentReport &selector = open();
        choose(sr::NodeClassStudents);
        for (const QString &step : std::as_const(picks))
            pick(selector.findChild<QComboBox *>(step.section(u'=', 0, 0)), step.section(u'=', 1));
        show();
        QVERIFY(messages().takeTexts().isEmpty());
        const ui::FlexGrid &grid = lastGrid();
        QCOMPARE(runner->windows.last()->windowTitle(), title);
        // Column 1 holds the admission number, because column 0 is taken by the serial number.
        QCOMPARE(column(grid, 1), admissionNos);
        QCOMPARE(headings(grid),
                 (QStringList{"SlNo", "AdmissionNo", "RegistrationNo", "StudentName", "Address", "Gender", "PhoneNo",
                              "FatherName", "MotherName", "LocalGuardian", "Relegion", "Caste", "DOB"}));
        // Serials count rows and not students: for 101, 101, 102 they are expected to be 1, 2, 3.
        QStringList serials;
        for (int n = 1; n <= admissionNos.size(); ++n)
            serials << QString::number(n);
        QCOMPARE(column(grid, 0), serials);
        QVERIFY(runner->windows.last()->tlbMain->isVisible());
        // These details are compared on the rows of student 101; a case without him, such as the
        // female one, passes through the loop with nothing to check.
        for (int row = 1; row < grid.rows(); ++row)
            if (grid.textMatrix(row, 1) == QLatin1String("101")) {
                QCOMPARE(grid.textMatrix(row, 3), QStringLiteral("Mr.Arun K Nair"));
                QCOMPARE(grid.textMatrix(row, 2), QStringLiteral("R1"));
                QCOMPARE(grid.textMatrix(row, 12), QStringLiteral("01-Feb-2003"));
            }
    }

    // The course list: an optional subject matches a whole id between commas (subject 1 does
    // not find Arun's ",12,"); the address on one line; "SlNo" put first.
    void theCourseListMatchesTheWholeSubject_data()
    {
        // The subject ids are 1 for Art and 12 for Music, chosen so that one is the beginning of
        // the other and a loose text match would find too many students.
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QStringList>("admissionNos");
        QTest::newRow("every subject") << QStringLiteral("<ALL>") << QStringList{"101", "101", "102"};
        QTest::newRow("art (1)") << QStringLiteral("Art") << QStringList{"102"};
        // Student 102 is found under both subjects, so an id must match at any place in the stored
        // list and not just when it stands alone.
        QTest::newRow("music (12)") << QStringLiteral("Music") << QStringList{"101", "101", "102"};
    }

    void theCourseListMatchesTheWholeSubject()
    {
        QFETCH(QString, subject);
        QFETCH(QStringList, admissionNos);
        frmStudentReport &selector = open();
        choose(sr::NodeStudentClassCourseWise);
        pick(selector.cboCourse, QStringLiteral("BSc"));
        pick(selector.cboMOP, subject);
        show();
        QVERIFY(messages().takeTexts().isEmpty());
        const ui::FlexGrid &grid = lastGrid();
        // The first five headings are compared; the serial column shifts the others by one, which
        // puts the name in column 2 and the address in column 4.
        QCOMPARE(headings(grid).mid(0, 5), (QStringList{"SlNo", "AdmissionNo", "StudentName", "ClassName", "Address"}));
        QCOMPARE(column(grid, 1), admissionNos);
        QStringList serials;
        for (int n = 1; n <= admissionNos.size(); ++n)
            serials << QString::number(n);
        QCOMPARE(column(grid, 0), serials);
        for (int row = 1; row < grid.rows(); ++row)
            if (grid.textMatrix(row, 1) == QLatin1String("101")) {
                QCOMPARE(grid.textMatrix(row, 2), QStringLiteral("Mr.Arun K Nair"));
                // The comma joins the parts of the address, so a line break left in the cell would
                // fail the comparison.
                QCOMPARE(grid.textMatrix(row, 4), QStringLiteral("Rose Villa,Kochi"));
            }

        // A period in which no class of the course started lists nobody.
        selector.dtpFrom->setDate(QDate(2022, 1, 1));
        selector.dtpTo->setDate(QDate(2022, 3, 31));
        show();
        // One row is the heading alone. lastGrid() is called again because this Show drew in a new
        // window, while grid still refers to the first.
        QCOMPARE(lastGrid().rows(), 1);
    }

    // Those who left with a certificate in the period, and the deactivated: dates as dates, a
    // transfer date without a transfer number left blank.
    void theTransferAndDeactivatedLists()
    {
        frmStudentReport &selector = open();
        choose(sr::NodeTcSummary);
        show();
        const ui::FlexGrid &tc = lastGrid();
        QCOMPARE(headings(tc).mid(0, 8),
                 (QStringList{"AdmNo", "AdmissionDate", "StudentName", "CourseAdmitted", "CourseTCGiven", "TransferNo",
                              "TransferDate", "TransferDetails"}));
        QCOMPARE(column(tc, 0), QStringList{"104"});
        QCOMPARE(tc.textMatrix(1, 1), QStringLiteral("20-May-2021"));
        QCOMPARE(tc.textMatrix(1, 2), QStringLiteral("Mr. Deepak  Rao"));
        // The student was admitted to BSc and left from BCom. As the two differ, swapped course
        // columns would be noticed.
        QCOMPARE(tc.textMatrix(1, 3), QStringLiteral("BSc"));
        QCOMPARE(tc.textMatrix(1, 4), QStringLiteral("BCom"));
        QCOMPARE(tc.textMatrix(1, 6), QStringLiteral("15-Jul-2021"));
        // The transfer was on 15-Jul-2021, so a period starting one day later must leave the list
        // with its heading only.
        selector.dtpFrom->setDate(QDate(2021, 7, 16));
        show();
        QCOMPARE(lastGrid().rows(), 1);

        choose(sr::NodeDeactive);
        show();
        const ui::FlexGrid &deactive = lastGrid();
        QCOMPARE(column(deactive, 0), QStringList{"105"});
        // The name is compared with its leading space, which is part of the cell's text.
        QCOMPARE(deactive.textMatrix(1, 2), QStringLiteral(" Esha  Paul"));
        // The date is blank in the cell and, by the next check, its column has no width, so the
        // user does not see an empty column.
        QCOMPARE(deactive.textMatrix(1, 6), QString());
        QCOMPARE(deactive.colWidth(6), 0);
        QVERIFY(messages().takeTexts().isEmpty());
    }

    // A list whose query fails is told once, in its window, which is shown with nothing more
    // done to its grid.
    void aFailedListIsToldOnce()
    {
        // Renaming the table makes the list's query fail. It happens before the selector opens, so
        // the single message expected below also shows that opening it and choosing this leaf
        // report nothing.
        company().execute(QStringLiteral("ALTER TABLE tblCourse RENAME TO tblCourseGone"));
        open();
        choose(sr::NodeDeactive);
        show();
        QCOMPARE(messages().shown().size(), 1);
        messages().takeTexts();
        // The three entries are "new", "FillList" and "show", so the window is still shown after
        // its list has failed.
        QCOMPARE(runner->log.size(), 3);
        QVERIFY(runner->windows.last() && runner->windows.last()->isVisible());
        // The title is part of what follows a successful fill, so it must not have been set.
        QVERIFY(runner->windows.last()->windowTitle() != QLatin1String("Deactive"));
    }

    // The ticked cost centres are kept per user as "1,2,0", "-1" when none is ticked, ticked
    // again next time; a right click ticks them all. Nothing ticked gives the reports none.
    void theTickedCostCentresAreKept()
    {
        frmStudentReport &selector = open();
        QCOMPARE(entries(*selector.cboCostCenter), (QStringList{"<main>", "ANNEXE"}));
        clickEntry(*selector.cboCostCenter, QStringLiteral("<main>"));
        // The ids of the ticked entries are followed by a closing 0: "<main>" is 1 and ANNEXE is
        // 2, so both together give "1,2,0".
        QCOMPARE(storedCostCentres(), QStringLiteral("1,0"));
        clickEntry(*selector.cboCostCenter, QStringLiteral("ANNEXE"));
        QCOMPARE(storedCostCentres(), QStringLiteral("1,2,0"));
        clickEntry(*selector.cboCostCenter, QStringLiteral("ANNEXE"));
        clickEntry(*selector.cboCostCenter, QStringLiteral("<main>"));
        // With both unticked the value is "-1" and not a lone "0", so the setting records that
        // nothing is ticked.
        QCOMPARE(storedCostCentres(), QStringLiteral("-1"));

        choose(sr::NodeCertificateWiseStock);
        show();
        // Entry 0 is "new" and entry 1 the report. Document 2, Mark List, is what the box opened
        // on, and "[]" shows that no cost centre was passed.
        QCOMPARE(runner->log.at(1), QStringLiteral("DocumentWiseStock|2|Mark List|[]"));

        // Nothing is ticked at this point, so one right click on the first entry has to tick the
        // second as well.
        QTest::mouseClick(selector.cboCostCenter->viewport(), Qt::RightButton, {},
                          selector.cboCostCenter->visualItemRect(selector.cboCostCenter->item(0)).center());
        QCOMPARE(storedCostCentres(), QStringLiteral("1,2,0"));

        clickEntry(*selector.cboCostCenter, QStringLiteral("ANNEXE"));
        QCOMPARE(storedCostCentres(), QStringLiteral("1,0"));
        // The first selector is destroyed by this call, so from here on the checks go through
        // again.
        frmStudentReport &again = open();
        QCOMPARE(again.cboCostCenter->selectedItems().size(), 1);
        QCOMPARE(again.cboCostCenter->selectedItems().first()->text(), QStringLiteral("<main>"));
        // Restoring the ticks must leave the stored value as it was, or merely opening the window
        // would change the setting.
        QCOMPARE(storedCostCentres(), QStringLiteral("1,0"));
    }

    // A user kept from a cost centre is not offered it, a stored tick of it comes to nothing,
    // and with nothing ticked his reports read the cost centres he is offered.
    void aBarredUserSeesOnlyHisCostCentres()
    {
        QListWidget scratch;
        // A tick on ANNEXE alone, the cost centre that the filter below keeps from this user.
        QString stored = QStringLiteral("2,0");
        shell::ListSelectionSetting(scratch, QString::fromLatin1(schoolreports::CostCentreSettingsWindow),
                                    QString::fromLatin1(schoolreports::CostCentreSettingsKey), true, stored);
        // The filter is a complete where clause; excluding id 2 leaves "<main>" as the one cost
        // centre offered.
        test::logIn({.name = QStringLiteral("CLERK"),
                     .rights = test::everyActionOn({QStringLiteral("Student Reports")}),
                     .costCentreFilter = QStringLiteral(" where CCID not in (2)")});
        frmStudentReport &selector = open();
        QCOMPARE(entries(*selector.cboCostCenter), QStringList{"<main>"});
        QVERIFY(selector.cboCostCenter->selectedItems().isEmpty());
        choose(sr::NodeStudentCertificateStock);
        show();
        // With nothing ticked this user gets "[1]", where a user without a filter gets "[]". The
        // difference keeps his reports to what he may see.
        QCOMPARE(runner->log.at(1), QStringLiteral("StudentWiseCertificateStock|1|[1]"));
        QVERIFY(messages().takeTexts().isEmpty());
    }

    // Kept from every cost centre, a user has nothing to report on; an empty list would read
    // them all.
    void aUserBarredFromEveryCostCentreRunsNothing()
    {
        // Ids 1 and 2 are all the cost centres this school has, so the filter leaves the list
        // empty.
        test::logIn({.name = QStringLiteral("CLERK"),
                     .rights = test::everyActionOn({QStringLiteral("Student Reports")}),
                     .costCentreFilter = QStringLiteral(" where CCID not in (1,2)")});
        frmStudentReport &selector = open();
        QCOMPARE(selector.cboCostCenter->count(), 0);
        choose(sr::NodeStudentCertificateStock);
        show();
        QCOMPARE(messages().takeTexts(), QStringList{"There is no cost centre you may report on."});
        // Show must stop before a window is made, so the message is all the user gets.
        QVERIFY(runner->log.isEmpty());
    }

    // The reports themselves: drawn on their own new windows, shown to the user.
    void theReportsAreDrawnForTheUser()
    {
        frmStudentReport &selector = open();
        // Without the recording runner the selector draws the real reports. Their windows are not
        // in runner->windows, so tearDown does not know them and this test has to find and delete
        // them itself.
        selector.SetRunner(nullptr);
        choose(sr::NodeAdmissionSummary);
        show();
        choose(sr::NodeCertificateWiseStock);
        show();
        QList<frmAccDisplay *> shown;
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *report = qobject_cast<frmAccDisplay *>(widget); report && report->isVisible())
                shown << report;
        QCOMPARE(shown.size(), 2);
        QStringList titles;
        for (frmAccDisplay *report : std::as_const(shown))
            titles << report->windowTitle();
        // The application promises no order for its top-level windows, so the titles are sorted
        // before each is checked at a fixed place.
        std::sort(titles.begin(), titles.end());
        QVERIFY2(titles.at(0).startsWith(QStringLiteral("Admission Summary")), qPrintable(titles.join(u'\n')));
        QVERIFY2(titles.at(1).contains(QStringLiteral("Mark List")), qPrintable(titles.join(u'\n')));
        // Deleted from the collected list and not while walking the application's widgets; a
        // window left open would be counted if this test ran again.
        for (frmAccDisplay *report : std::as_const(shown))
            delete report;
        QVERIFY(messages().takeTexts().isEmpty());
    }

    // F9 goes to the tree; Enter moves on; F12 in the student box, or a key while its list is
    // empty, opens the student pick list for the box, whose pick comes back into the box.
    void keysAndThePickList()
    {
        // The student windows are registered and the main window made before open(): the pick list
        // is looked up in the main window, and the selector has to be its child.
        students::registerWindows();
        main = std::make_unique<shell::frmMDIMain>();
        main->resize(1366, 768);
        main->show();
        QVERIFY(QTest::qWaitForWindowActive(main.get()));
        frmStudentReport &selector = open();
        choose(sr::NodeStudentAttendanceDetail);
        selector.dtpFrom->setFocus();
        QTest::keyClick(selector.dtpFrom, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), selector.dtpTo);
        QTest::keyClick(selector.dtpTo, Qt::Key_F9);
        QCOMPARE(QApplication::focusWidget(), selector.trvMain);

        // Looked up anew at each use and possibly null, which is why the checks test the pointer
        // before asking whether the window is visible.
        const auto pickList = [&] {
            return shell::SharedWindow(*main, QString::fromLatin1(shell::WindowStudentSubWindow));
        };
        selector.cboStudent->setFocus();
        // Closes the list, should the focus have opened it, so that F12 is handled by the box
        // itself.
        selector.cboStudent->hidePopup();
        QTest::keyClick(selector.cboStudent, Qt::Key_F12);
        QVERIFY(pickList() && pickList()->isVisible());
        pickList()->hide();

        // A student the list does not hold comes in as a new entry.
        vouchertypes::PickedRecord &picked = students::StudentPickList::PickedStudent();
        // The pick is imitated by filling the shared record directly with these three fields,
        // without choosing a row in the pick list.
        picked.set(QStringLiteral("StudentID"), Chitra);
        picked.set(QStringLiteral("AdmissionNo"), QStringLiteral("103"));
        picked.set(QStringLiteral("StudentName"), QStringLiteral("Chitra  Das"));
        // The box takes up a picked student when it gains the focus, so the focus has to leave it
        // first and then return.
        selector.trvMain->setFocus();
        selector.cboStudent->setFocus();
        QCOMPARE(selector.cboStudent->currentText(), QStringLiteral("103 - Chitra  Das"));
        // The record is emptied once it has been used, so the same pick is not entered again the
        // next time the box gains the focus.
        QVERIFY(picked.isEmpty());

        // Deactivating everyone and then choosing the certificate leaf refills the box with no
        // entries, the state in which an ordinary key opens the pick list.
        company().execute(QStringLiteral("UPDATE tblStudent SET Deactive = 1"));
        choose(sr::NodeStudentCertificateStock);
        QCOMPARE(selector.cboStudent->count(), 0);
        selector.cboStudent->setFocus();
        QTest::keyClick(selector.cboStudent, Qt::Key_1);
        QVERIFY(pickList() && pickList()->isVisible());
        // picked still refers to the same shared record, emptied by the first pick, so it can
        // simply be filled again.
        picked.set(QStringLiteral("StudentID"), Chitra);
        picked.set(QStringLiteral("AdmissionNo"), QStringLiteral("103"));
        picked.set(QStringLiteral("StudentName"), QStringLiteral("Chitra  Das"));
        pickList()->hide();
        selector.trvMain->setFocus();
        selector.cboStudent->setFocus();
        // The new entry takes the form of the current leaf: the bare number here, "103 - Chitra
        // Das" on the attendance leaf.
        QCOMPARE(selector.cboStudent->currentText(), QStringLiteral("103"));
        // The entry must also carry the student's id as its data, since the logged criteria
        // identify the student by id and not by the text shown.
        QCOMPARE(selector.cboStudent->currentData().toLongLong(), Chitra);
        QVERIFY(messages().takeTexts().isEmpty());
    }
};

// The include that follows is needed because a class with Q_OBJECT is declared in this source
// file; without it the generated meta-object code would not be compiled in and linking would fail.
TAVRIN_REGISTER_TEST(FrmStudentReportTest)
#include "tst_frmstudentreport.moc"
