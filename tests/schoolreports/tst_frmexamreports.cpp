/*
 * Drives the exam report selector the way a user does, with clicks, keys and box choices, and
 * checks what reaches the shared report window or the message list. A run goes from open() through
 * choose() for a tree node and pick() for the boxes to show(), which presses the Show button. The
 * expected grids mostly come from calling the report functions directly with the ids the boxes
 * should yield, so the selector's translation of choices is what gets compared. The tests share
 * one school with its database and one selector window, so data has to be changed before the step
 * that reads it.
 */
#include "Controls.h"
#include "ExamReportSchool.h"
#include "TestCase.h"
#include "TestMain.h"

#include "schoolreports/reportdisplay/ExamReports.h"
#include "schoolreports/reportdisplay/frmReportDisplay.h"
#include "schoolreports/selectors/frmExamReports.h"

#include "accounting/frmStockHistory.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Messages.h"
#include "reports/ReportDrawing.h"
#include "shell/GlobalSettings.h"
#include "shell/Registry.h"
#include "shell/WindowNames.h"
#include "shell/frmMDIMain.h"
#include "students/StudentPickList.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <memory>

using namespace tavrin;
using namespace tavrin::test::feereports;
using namespace tavrin::test::examreports;
using schoolreports::frmExamReports;
using schoolreports::frmReportDisplay;

// The exam school (ExamReportSchool.h): Deepak (transferred) and Esha (deactivated) are not
// offered as students.
namespace {

using test::entries;

// Asking for the list afresh each time lets a test tell "no report drawn" (empty) from "drawn on
// the one shared window" (size 1).
QList<frmReportDisplay *> reportWindows()
{
    return test::shownWindows<frmReportDisplay>();
}

// These three are the keys held in the nodes' Qt::UserRole data, not their captions: the node with
// key "Class Wise" reads "Class Wise Mark List". choose() looks for the key.
const QString ClassWise = QStringLiteral("Class Wise");
const QString StudentWise = QStringLiteral("Student Wise Mark List");
const QString Ranking = QStringLiteral("Class Wise Ranking");
const QString BScName = QStringLiteral("BSc(21/22)");
const QString BComName = QStringLiteral("BCom(21/22)");
// Starts with a space because it is appended straight to the class or student name in the window
// title. Its dates are the 1 April set in setUp() and the working date of 30 September that
// nodes() finds in the second date box.
const QString Period = QStringLiteral(" From : 01-Apr-2021 To : 30-Sep-2021");

} // namespace

class FrmExamReportsTest : public test::TestCase
{
    Q_OBJECT

    std::unique_ptr<FeeReportSchool> school;
    // A QPointer goes null when the window is destroyed, so open(), tearDown() and a test that
    // deletes the window itself can each delete through it without a double delete.
    QPointer<frmExamReports> window;

    // Both accessors dereference school, so they hold only between setUp() and tearDown().
    test::ScriptedMessages &messages() { return school->shell.messages; }
    db::Connection &company() { return school->company(); }

    // The school has to exist before fillExams(), which writes to its database. The year start is
    // set before a selector is opened, because the tests expect the from date to be 01-Apr-2021.
    void setUp() override
    {
        school = std::make_unique<FeeReportSchool>();
        fillExams(company());
        shell::globalSettings().FinYearStart = QDate(2021, 4, 1);
        schoolreports::registerReportDisplayWindow();
        schoolreports::registerExamReportsWindow();
        accounting::registerStockHistoryWindow();
    }

    // The windows go first and the school last, so that no window outlives the database and shell
    // it was opened on.
    void tearDown() override
    {
        delete window.data();
        test::deleteWindows<frmReportDisplay>();
        test::deleteWindows<accounting::frmStockHistory>();
        school.reset();
    }

    // Replaces an earlier selector with a new one and returns it once it is active, since the
    // focus and key checks need an active window. The window member stays the owner; the reference
    // is good until the next open() or the delete in tearDown().
    frmExamReports &open()
    {
        delete window.data();
        window = new frmExamReports;
        window->resize(800, 500);
        window->show();
        window->activateWindow();
        // QVERIFY returns without a value on failure, which a function returning a reference
        // cannot do. The lambda gives it a void function to leave; a failure is recorded, but
        // open() still carries on and returns the window.
        [&] { QVERIFY(QTest::qWaitForWindowActive(window)); }();
        return *window;
    }

    // Walks the whole tree and compares keys, so a child is found as readily as the root. As in
    // pick(), a failed check leaves only this helper: the calling test runs on with the failure
    // recorded.
    void choose(const QString &key)
    {
        QTreeWidget &tree = *window->trvMain;
        QTreeWidgetItem *node = nullptr;
        for (QTreeWidgetItemIterator it(&tree); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toString() == key)
                node = *it;
        QVERIFY2(node, qPrintable(key));
        // The click is aimed with viewport coordinates, so the node has to be scrolled into view
        // before its rectangle is asked for.
        tree.scrollToItem(node);
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(node).center());
        QCOMPARE(tree.currentItem(), node);
    }

    // Needs the full text of an entry, including the double space in "Bindu  Menon". findText()
    // gives -1 for an unknown text, and the check stops there, because setting index -1 would
    // clear the box's choice instead.
    void pick(QComboBox *combo, const QString &text)
    {
        const int index = combo->findText(text, Qt::MatchExactly);
        QVERIFY2(index >= 0, qPrintable(text));
        combo->setCurrentIndex(index);
    }

    void show() { QTest::mouseClick(window->cmdShow, Qt::LeftButton); }

private Q_SLOTS:
    // The tree, and what each report offers: the dates are never shown, and hold the
    // financial year's start and the working date.
    void nodes_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("courseCaption");
        QTest::addColumn<QStringList>("courseEntries");
        QTest::addColumn<QString>("courseChosen");
        QTest::addColumn<QString>("studentCaption");
        QTest::addColumn<QStringList>("studentEntries");
        // An empty list here means that the third box is not shown at all, not that it is shown
        // empty.
        QTest::addColumn<QStringList>("divisionEntries");

        const QStringList classes{BComName, BScName};
        const QStringList templates{"EMPTY", "TERM 1", "TERM 2"};
        // For the two class reports the second box, cboStudent, lists exam templates under the
        // caption "ExamTemplate:", and cboDivision is not used.
        QTest::newRow("class wise") << ClassWise << "Class:" << classes << BComName << "ExamTemplate:" << templates
                                    << QStringList();
        QTest::newRow("ranking") << Ranking << "Class:" << classes << BComName << "ExamTemplate:" << templates
                                 << QStringList();
        // Only here does the second box list students, which moves the templates to cboDivision.
        // Both classes and templates gain "<All>" in front, yet the boxes start on the entry after
        // it: BCom(21/22) and EMPTY.
        QTest::newRow("student wise") << StudentWise << "Class:" << QStringList{"<All>"} + classes << BComName
                                      << "Student [F12]:"
                                      << QStringList{"Arun K Nair", "Bindu  Menon", "Chitra  Das"}
                                      << QStringList{"<All>"} + templates;
    }

    void nodes()
    {
        QFETCH(QString, key);
        QFETCH(QString, courseCaption);
        QFETCH(QStringList, courseEntries);
        QFETCH(QString, courseChosen);
        QFETCH(QString, studentCaption);
        QFETCH(QStringList, studentEntries);
        QFETCH(QStringList, divisionEntries);

        frmExamReports &selector = open();
        QCOMPARE(selector.windowTitle(), QStringLiteral("ExamReports"));
        QCOMPARE(selector.trvMain->topLevelItemCount(), 1);
        QTreeWidgetItem *root = selector.trvMain->topLevelItem(0);
        QCOMPARE(root->text(0), QStringLiteral("ExamReport"));
        QCOMPARE(root->data(0, Qt::UserRole).toString(), QStringLiteral("ExamReport"));
        QStringList children;
        // Joins key and caption as "key=caption", so the single comparison below covers the number
        // of children, their order and both texts.
        for (int i = 0; i < root->childCount(); ++i)
            children << root->child(i)->data(0, Qt::UserRole).toString() + u'=' + root->child(i)->text(0);
        QCOMPARE(children, (QStringList{"Class Wise=Class Wise Mark List",
                                        "Student Wise Mark List=Student Wise Mark List",
                                        "Class Wise Ranking=Class Wise Ranking"}));
        // Checked before choose(), since the boxes appear only once a report node is chosen.
        QVERIFY(!selector.cboCourse->isVisible());

        choose(key);
        for (QWidget *date : std::initializer_list<QWidget *>{selector.dtpFrom, selector.dtpTo, selector.LBLfrom,
                                                              selector.lblTO})
            QVERIFY(!date->isVisible());
        // Hidden or not, the date boxes must hold the right range: the same two dates show up in
        // the report captions and criteria that shows() expects.
        QCOMPARE(selector.dtpFrom->date(), QDate(2021, 4, 1));
        QCOMPARE(selector.dtpTo->date(), QDate(2021, 9, 30));
        QVERIFY(selector.cboCourse->isVisible());
        QCOMPARE(selector.lblCourse->text(), courseCaption);
        QCOMPARE(entries(*selector.cboCourse), courseEntries);
        QCOMPARE(selector.cboCourse->currentText(), courseChosen);
        QVERIFY(selector.cboStudent->isVisible());
        QCOMPARE(selector.lblAdmissionNo->text(), studentCaption);
        QCOMPARE(entries(*selector.cboStudent), studentEntries);
        // value(0) is the first expected entry, or an empty string if the list had none, so the
        // second box must start on its first entry.
        QCOMPARE(selector.cboStudent->currentText(), studentEntries.value(0));
        QCOMPARE(selector.cboDivision->isVisible(), !divisionEntries.isEmpty());
        if (!divisionEntries.isEmpty()) {
            QCOMPARE(selector.lblDivision->text(), QStringLiteral("Exam Template:"));
            QCOMPARE(entries(*selector.cboDivision), divisionEntries);
            QCOMPARE(selector.cboDivision->currentText(), QStringLiteral("EMPTY"));
        }
    }

    // A box without an entry of its own chosen is said, and nothing is drawn; the student-wise
    // list also takes the user to the box.
    void checks_data()
    {
        QTest::addColumn<QString>("key");
        // Either the object name of a box to spoil or, with the prefix "tbl", a table to empty;
        // checks() tells them apart by that prefix.
        QTest::addColumn<QString>("emptied");
        QTest::addColumn<QString>("message");
        // "cmdShow" means the focus stayed on the button that was just clicked. The student-wise
        // rows name the box that has to be put right instead.
        QTest::addColumn<QString>("focus");

        QTest::newRow("class wise, no class") << ClassWise << "cboCourse" << "Please select a class." << "cmdShow";
        QTest::newRow("class wise, no template")
            << ClassWise << "tblExamTemplate" << "Please select a exam template." << "cmdShow";
        QTest::newRow("ranking, no class") << Ranking << "cboCourse" << "Please select a class." << "cmdShow";
        QTest::newRow("ranking, no template")
            << Ranking << "cboStudent" << "Please select a exam template." << "cmdShow";
        QTest::newRow("student wise, no class")
            << StudentWise << "cboCourse" << "Please select a course." << "cboCourse";
        QTest::newRow("student wise, no student")
            << StudentWise << "cboStudent" << "Please select a student." << "cboStudent";
        QTest::newRow("student wise, no template")
            << StudentWise << "cboDivision" << "Please select a exam template." << "cboDivision";
    }

    void checks()
    {
        QFETCH(QString, key);
        QFETCH(QString, emptied);
        QFETCH(QString, message);
        QFETCH(QString, focus);

        // An empty list of templates (a school that made none), or a text typed that names
        // no entry of the box.
        if (emptied.startsWith(QLatin1String("tbl")))
            company().execute(QStringLiteral("DELETE FROM ") + emptied);
        frmExamReports &selector = open();
        choose(key);
        if (!emptied.startsWith(QLatin1String("tbl"))) {
            auto *box = selector.findChild<QComboBox *>(emptied);
            QVERIFY(box);
            // Typing alters only the text of the editable box and leaves its entries as they are,
            // so the form has to notice that "NOBODY" matches none of them.
            box->setEditText(QStringLiteral("NOBODY"));
        }
        show();
        QCOMPARE(messages().takeTexts(), QStringList{message});
        QVERIFY(reportWindows().isEmpty());
        QWidget *focused = QApplication::focusWidget();
        QVERIFY(focused);
        // The focus may be reported on the line edit inside an editable box. Its parent is the
        // box, which carries the object name the row gives.
        if (qobject_cast<QLineEdit *>(focused))
            focused = focused->parentWidget();
        QCOMPARE(focused->objectName(), focus);
    }

    // Show draws the report of the boxes' choices on the shared report window, which gets
    // the focus: the same grid the report gives for those ids, under its caption.
    void shows_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<QString>("student");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<qint64>("classId");
        QTest::addColumn<qint64>("templateId");
        // An id of 0 stands for no restriction or, in the two class reports, for no student. The
        // row with "<All>" in both boxes therefore expects 0 for class and template.
        QTest::addColumn<qint64>("studentId");

        // Ranking and class-wise list share the caption "Class Wise MarkList Class : ", so the
        // title cannot tell them apart; the comparison of the grids in shows() does.
        QTest::newRow("ranking") << Ranking << BScName << "TERM 1" << QString()
                                 << "Class Wise MarkList Class : BSc(21/22)" + Period << BScClass << Term1 << qint64(0);
        QTest::newRow("class wise") << ClassWise << BComName << "TERM 2" << QString()
                                    << "Class Wise MarkList Class : BCom(21/22)" + Period << BComClass << Term2
                                    << qint64(0);
        QTest::newRow("student wise, one class and template")
            << StudentWise << BScName << "TERM 2" << "Arun K Nair" << "Student Wise MarkList Name : Arun K Nair" + Period
            << BScClass << Term2 << Arun;
        QTest::newRow("student wise, every class and template")
            << StudentWise << "<All>" << "<All>" << "Bindu  Menon"
            << "Student Wise MarkList Name : Bindu  Menon" + Period << qint64(0) << qint64(0) << Bindu;
    }

    void shows()
    {
        QFETCH(QString, key);
        QFETCH(QString, className);
        QFETCH(QString, templateName);
        QFETCH(QString, student);
        QFETCH(QString, caption);
        QFETCH(qint64, classId);
        QFETCH(qint64, templateId);
        QFETCH(qint64, studentId);

        frmExamReports &selector = open();
        choose(key);
        pick(selector.cboCourse, className);
        // The template sits in a different box depending on the report: cboDivision for the
        // student-wise list, cboStudent for the other two.
        if (key == StudentWise) {
            pick(selector.cboDivision, templateName);
            pick(selector.cboStudent, student);
        } else {
            pick(selector.cboStudent, templateName);
        }
        show();
        QCOMPARE(messages().takeTexts(), QStringList());
        const QList<frmReportDisplay *> shown = reportWindows();
        QCOMPARE(shown.size(), 1);
        frmReportDisplay &display = *shown.first();
        QCOMPARE(frmReportDisplay::Shared(), &display);
        QCOMPARE(display.windowTitle(), caption);
        QTRY_VERIFY(display.isActiveWindow());

        // Written from the row's ids and not read back from the selector, so a box that yields the
        // wrong id gives a different grid. Fields not named here keep their defaults.
        schoolreports::ExamReportCriteria expected{.from = QDate(2021, 4, 1),
                                                   .to = QDate(2021, 9, 30),
                                                   .classId = classId,
                                                   .className = className,
                                                   .examTemplateId = templateId,
                                                   .studentId = studentId,
                                                   .studentName = student};
        // A second grid, filled by the report function itself, serves as the expected result, so
        // the test holds no copy of the rows.
        ui::FlexGrid grid;
        grid.resize(1000, 600);
        if (key == Ranking)
            schoolreports::ClassWiseRanking(company(), grid, expected);
        else if (key == ClassWise)
            schoolreports::ClassWiseMarkList(company(), grid, expected);
        else
            schoolreports::StudentWiseMarkList(company(), grid, expected);
        // Two grids with nothing but headings would also be equal, so the expected one has to hold
        // real rows before the comparison means anything.
        QVERIFY(grid.rows() > 2);
        QCOMPARE(shownRows(*display.msgDetails), shownRows(grid));
    }

    // "<All>" in both boxes: every mark of the student, grouped by class, whatever the template.
    void allClassesAndTemplates()
    {
        frmExamReports &selector = open();
        choose(StudentWise);
        pick(selector.cboCourse, QStringLiteral("<All>"));
        pick(selector.cboDivision, QStringLiteral("<All>"));
        pick(selector.cboStudent, QStringLiteral("Arun K Nair"));
        show();
        QCOMPARE(messages().takeTexts(), QStringList());
        QCOMPARE(reportWindows().size(), 1);
        // Number, class, template and student stand only on the first row of a class, and its sums
        // follow between two dashed rows. For BSc the sums are 70+70+35 = 175, 200+200+100 = 500
        // and 140+100+80 = 320; for BCom 70+0 = 70, 200+50 = 250 and 90+0 = 90. The last row is
        // nine empty cells.
        QCOMPARE(shownRows(*reportWindows().first()->msgDetails),
                 (QStringList{"SlNo|Class|ExamTemplate|AdmNo|Name|SubjectName|Min Mark|Max Mark|Mark Scored",
                              "1|BCom(21/22)|TERM 1|101|Arun K Nair|Physics|70|200|90",
                              "|||||Drawing|0|50|0",
                              "||||-|-|-|-|-",
                              "||||||70|250|90",
                              "||||-|-|-|-|-",
                              "2|BSc(21/22)|TERM 1|101|Arun K Nair|Physics|70|200|140",
                              "|||||Chemistry|70|200|100",
                              "|||||Maths|35|100|80",
                              "||||-|-|-|-|-",
                              "||||||175|500|320",
                              "||||-|-|-|-|-",
                              "||||||||"}));
    }

    // The reports give no widths: every column takes its widest text, so no name is cut.
    void columnsFitTheirText()
    {
        frmExamReports &selector = open();
        choose(StudentWise);
        pick(selector.cboCourse, QStringLiteral("<All>"));
        pick(selector.cboDivision, QStringLiteral("<All>"));
        pick(selector.cboStudent, QStringLiteral("Arun K Nair"));
        show();
        QCOMPARE(reportWindows().size(), 1);
        const ui::FlexGrid &grid = *reportWindows().first()->msgDetails;
        // Measured in bold, which is normally the wider face, so a column that passes also has
        // room for the same text in the plain font.
        QFont bold = grid.font();
        bold.setBold(true);
        const QFontMetrics metrics(bold);
        // Each pair is a column number and a text from that column: 1 is Class, 4 is Name and 8 is
        // Mark Scored, where the heading itself is the text measured.
        for (const auto &[col, text] : {std::pair{1, "BCom(21/22)"}, {4, "Arun K Nair"}, {8, "Mark Scored"}})
            QVERIFY2(grid.colWidth(col) > metrics.horizontalAdvance(QString::fromLatin1(text)), text);
    }

    // The root, or no node, does nothing.
    void rootDoesNothing()
    {
        frmExamReports &selector = open();
        // Pressed once with no node chosen and again below with the root chosen; the message and
        // window checks at the end cover both presses.
        show();
        choose(QStringLiteral("ExamReport"));
        QVERIFY(!selector.cboCourse->isVisible());
        show();
        QCOMPARE(messages().takeTexts(), QStringList());
        QVERIFY(reportWindows().isEmpty());
    }

    // An exam report's rows carry nothing to open, even where they read like a stock row (a
    // class "12", a template "2") and the window held a report whose rows open windows.
    void doubleClickOpensNothing()
    {
        // A stock history opens only inside the main window.
        shell::frmMDIMain main;
        main.resize(1366, 768);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        // After these two updates the first report row starts "1|12|2", figures that could be
        // taken for a row type and ids. They run before the selector opens, so its boxes offer the
        // new names.
        company().execute(QStringLiteral("UPDATE tblClassMaster SET ClassName = ? WHERE ClassID = ?"),
                          {QStringLiteral("12"), BScClass});
        company().execute(QStringLiteral("UPDATE tblExamTemplate SET ExamTemplate = ? WHERE VchID = ?"),
                          {QStringLiteral("2"), Term1});
        QPointer<frmReportDisplay> display = frmReportDisplay::Shared();
        QVERIFY(display);
        main.AddChild(display);
        // Puts a report with carrier columns into the shared window first: C0 to C4 hold what a
        // row opens, here 'Stock' and '7'. The check below proves that state was really on, so
        // that finding it off after the exam report means something.
        display->LoadExcelReport(QStringLiteral("SELECT 'Stock' AS C0, '7' AS C1, '0' AS C2, '' AS C3, '' AS C4,"
                                                " 'Blue Ink' AS Name FROM tblClassMaster WHERE ClassID = ?"),
                                 {BScClass}, QStringLiteral("Drill"), QStringLiteral("Stock"), QString(), {}, {});
        QVERIFY(display->HasCarrierColumns());

        frmExamReports &selector = open();
        choose(StudentWise);
        pick(selector.cboCourse, QStringLiteral("12"));
        pick(selector.cboDivision, QStringLiteral("2"));
        pick(selector.cboStudent, QStringLiteral("Bindu  Menon"));
        show();
        QCOMPARE(messages().takeTexts(), QStringList());
        ui::FlexGrid &grid = *display->msgDetails;
        // Row 1 is the first row under the heading. This confirms that the misleading figures did
        // reach the grid; without them the double click would prove little.
        QCOMPARE(grid.textMatrix(1, 0) + u'|' + grid.textMatrix(1, 1) + u'|' + grid.textMatrix(1, 2),
                 QStringLiteral("1|12|2"));
        QVERIFY(!display->HasCarrierColumns());

        // Narrow, equal columns keep the cell to be clicked within the viewport.
        for (int col = 0; col < grid.cols(); ++col)
            grid.setColWidth(col, 80);
        // The grid's row numbers include the heading rows while the model's do not, so fixedRows()
        // is taken off: with one heading row, grid row 1 is model row 0.
        grid.scrollTo(grid.model()->index(1 - grid.fixedRows(), 3));
        const QPoint cell = grid.visualRect(grid.model()->index(1 - grid.fixedRows(), 3)).center();
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell);
        // Lets pending events run, so a window whose opening was only queued by the double click
        // would be there for the checks below.
        QTest::qWait(0);
        QCOMPARE(messages().takeTexts(), QStringList());
        for (QWidget *widget : main.ChildWindows())
            QVERIFY(!qobject_cast<accounting::frmStockHistory *>(widget));
        // Both windows are deleted while main, a local, still exists. The pointers are null
        // afterwards, so tearDown() does not delete the selector twice.
        delete window.data();
        delete display.data();
    }

    // The columnar mark list of the cost centres asked for, on paper or in a workbook, with no
    // row to open.
    void markListKeepsPrint()
    {
        QPointer<frmReportDisplay> display = frmReportDisplay::Shared();
        QVERIFY(display);
        // Shown by hand, since no selector is involved here; the toolbar buttons checked below
        // count as visible only if their window is.
        display->show();
        display->MarkList(QDate(2021, 4, 1), QDate(2021, 9, 30), BComClass, BComName, {ThirdCostCentre});
        QCOMPARE(messages().takeTexts(), QStringList());
        QCOMPARE(display->windowTitle(), QStringLiteral("MarkList Details of BCom(21/22)"));
        QVERIFY(display->tlbMain->widgetForAction(display->ToolButton(QStringLiteral("Print")))->isVisible());
        QVERIFY(display->tlbMain->widgetForAction(display->ToolButton(QStringLiteral("Excel")))->isVisible());
        QVERIFY(!display->HasCarrierColumns());

        // The same class, dates and cost centre as passed to MarkList() above, given to the report
        // function directly as in shows().
        schoolreports::ExamReportCriteria expected{.from = QDate(2021, 4, 1),
                                                   .to = QDate(2021, 9, 30),
                                                   .classId = BComClass,
                                                   .className = BComName,
                                                   .costCentres = {ThirdCostCentre}};
        ui::FlexGrid grid;
        grid.resize(1000, 600);
        schoolreports::MarkList(company(), grid, expected);
        QVERIFY(grid.rows() > 3);
        QCOMPARE(shownRows(*display->msgDetails), shownRows(grid));
    }

    // A failing report is told, as information, with what it drew before left in place.
    void failureIsTold()
    {
        // With the table gone, the selector still opens and fills its boxes; the error arises only
        // when the ranking reads the marks.
        company().execute(QStringLiteral("DROP TABLE tblMarkListDetails"));
        frmExamReports &selector = open();
        choose(Ranking);
        pick(selector.cboCourse, BScName);
        pick(selector.cboStudent, QStringLiteral("TERM 1"));
        show();
        // last() needs a list that is not empty, so this guards the next line. The icon is looked
        // at before takeTexts() collects the messages.
        QVERIFY(!messages().shown().isEmpty());
        QCOMPARE(messages().shown().last().icon(), int(ui::MsgInformation));
        const QStringList said = messages().takeTexts();
        QCOMPARE(said.size(), 1);
        // The text must name the missing table, so the user is told the database's own reason;
        // letter case is left open.
        QVERIFY2(said.first().contains(QStringLiteral("tblMarkListDetails"), Qt::CaseInsensitive),
                 qPrintable(said.first()));
        // The window is shown despite the failure, but still under its general title and not the
        // report's caption.
        QCOMPARE(reportWindows().size(), 1);
        QCOMPARE(reportWindows().first()->windowTitle(), QStringLiteral("Reports Display"));
    }

    // F12, or a key typed while the box lists nobody, asks for the student pick list; a
    // student picked there is the one chosen.
    void studentPickList_data()
    {
        QTest::addColumn<bool>("nobodyListed");
        QTest::addColumn<int>("key");
        // Whether the key should ask for the pick list. The last row is the counterpart: a letter
        // typed while students are listed is ordinary typing in the box.
        QTest::addColumn<bool>("opens");
        QTest::newRow("F12") << false << int(Qt::Key_F12) << true;
        QTest::newRow("a letter, nobody listed") << true << int(Qt::Key_B) << true;
        QTest::newRow("a letter, students listed") << false << int(Qt::Key_B) << false;
    }

    void studentPickList()
    {
        QFETCH(bool, nobodyListed);
        QFETCH(int, key);
        QFETCH(bool, opens);
        // Marks all students as transferred. Transferred students are not offered, so the box then
        // lists nobody.
        if (nobodyListed)
            company().execute(QStringLiteral("UPDATE tblStudent SET StudentTransferred = ?"), {1});
        frmExamReports &selector = open();
        choose(StudentWise);
        selector.cboStudent->setFocus();
        QTRY_VERIFY(selector.cboStudent->lineEdit()->hasFocus());
        QTest::keyClick(selector.cboStudent->lineEdit(), Qt::Key(key));
        // No main window here to show the pick list in.
        QCOMPARE(messages().takeTexts(),
                 opens ? QStringList{shell::NothingRegisteredText(QString::fromLatin1(shell::WindowStudentSubWindow))}
                       : QStringList());

        // Stands in for the pick list by filling the record in which it leaves its choice.
        vouchertypes::PickedRecord &picked = students::StudentPickList::PickedStudent();
        picked.set(QStringLiteral("StudentID"), Bindu);
        picked.set(QStringLiteral("StudentName"), QStringLiteral("Bindu  Menon"));
        // The form takes over a waiting pick when the student box gains the focus, so the focus
        // first has to go elsewhere and then come back.
        selector.trvMain->setFocus();
        QTRY_VERIFY(selector.trvMain->hasFocus());
        selector.cboStudent->setFocus();
        QTRY_VERIFY(selector.cboStudent->lineEdit()->hasFocus());
        // The pick is used up once taken, so a later return to the box does not apply it again.
        QVERIFY(picked.isEmpty());
        // Holds also in the row where the box listed nobody: the picked student's name and id must
        // both get into the box.
        QCOMPARE(selector.cboStudent->currentText(), QStringLiteral("Bindu  Menon"));
        QCOMPARE(selector.cboStudent->currentData().toLongLong(), Bindu);
    }

    // F9 from any box goes to the tree.
    void f9GoesToTheTree()
    {
        frmExamReports &selector = open();
        // The student-wise report is the one that shows cboDivision, and a hidden box could not
        // take the focus.
        choose(StudentWise);
        selector.cboDivision->setFocus();
        QTRY_VERIFY(selector.cboDivision->hasFocus());
        // Sent to whichever widget holds the focus, as a real key press would be.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
        QVERIFY(selector.trvMain->hasFocus());
    }
};

// The include after this brings in the code moc generates, which a Q_OBJECT class defined in a
// .cpp file needs in order to link.
TAVRIN_REGISTER_TEST(FrmExamReportsTest)
#include "tst_frmexamreports.moc"
