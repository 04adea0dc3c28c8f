/*
 * Drives the bus report selector as a user does, clicking its tree, filling its boxes and pressing
 * Show, and checks the report window that comes up. The slots join the fixture's helpers in one
 * order: open(), then choose() a node, which fills the boxes, then period() and pick() or
 * typeInto(), then show() and shown(). In setUp recorders take the place of the two boarding-point
 * reports, so the tests see what the selector hands on; one slot puts the real ones back. The
 * reports share one display window, which a second Show fills again.
 */
#include "BusSelectorSchool.h"
#include "Controls.h"
#include "TestCase.h"
#include "TestMain.h"

#include "schoolreports/selectors/frmBusReport.h"

#include "platform/ui/FlexGrid.h"
#include "shell/GlobalSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <memory>

using namespace tavrin;
using namespace tavrin::test::busselector;
using reports::frmAccDisplay;
using schoolreports::frmBusReport;

namespace {

// These texts are captions and keys at once: nodeSetUp checks that each node carries its caption
// as its key, choose() finds nodes by them, and the DisplayType of a list's window ends in them. A
// change of wording has to reach all these places together.
const QString ClassWise = QStringLiteral("Class Wise Bus Students List");
const QString CourseWise = QStringLiteral("Course Wise Bus Students List");
const QString AllStudents = QStringLiteral("All Students Bus List");
const QString BusNoWise = QStringLiteral("Bus No Wise Boarding Point");
const QString BoardingPointWise = QStringLiteral("No of Student Boarding Point Wise");

const QString ClassWiseHeading = QStringLiteral("Slno|VchNo|AdmissionNo|StudentName|ClassName|BusNoFN|BusNoAN|Stop");
// The course list has a seventh column without a heading, so its heading and its rows end in a
// bar.
const QString CourseWiseHeading = QStringLiteral("Slno|AdmissionNo|StudentName|CourseName|BusNoFN|BusNoAN|");
const QString AllStudentsHeading = QStringLiteral("Slno|StudentName|AdmissionNo|ClassName|BusNoFN|BusNoAN|Stop");

// The riders as the class-wise list shows them, without the serial number.
const QString ArunRide = QStringLiteral("1|101|Arun K Nair|BSc(21/22)|KL-01|KL-01|CHURCH");
const QString BinduRide = QStringLiteral("2|102|Bindu  Menon|BSc(21/22)|KL-01|KL-02|CHURCH");
// Chitra has no forenoon bus: the empty cell gives two bars in a row, and a search for KL-02 has
// to find her by the afternoon bus.
const QString ChitraRide = QStringLiteral("103|103|Chitra  Das|BCom(21/22)||KL-02|MARKET");
const QString FarahRide = QStringLiteral("105|106|Farah  Khan|BSc(21/22)|KL-02|KL-02|MARKET");

// A list's heading, then its rows numbered from 1.
QStringList numbered(const QString &heading, const QStringList &rows)
{
    QStringList all{heading};
    for (int i = 0; i < rows.size(); ++i)
        all << QString::number(i + 1) + u'|' + rows.at(i);
    return all;
}

using test::entries;

QList<frmAccDisplay *> reportWindows()
{
    return test::shownWindows<frmAccDisplay>();
}

void closeReportWindows()
{
    test::deleteWindows<frmAccDisplay>();
}

// What a boarding-point report was handed.
struct HandOff
{
    QString method;
    QDate from;
    QDate to;
    QString shift;
    // Starts at -1 because 0 is a real value, meaning all buses; a bus that was not recorded then
    // shows.
    qint64 busId = -1;
    // Not owned: closeReportWindows() deletes the window in tearDown, and setUp clears the records
    // before the next test.
    frmAccDisplay *window = nullptr;
};

} // namespace

// The tests run on a window that is shown and active, since the checks on visibility, clicks and
// focus need one. QVERIFY and QCOMPARE in a helper leave the helper on failure and not the slot
// that called it, so a slot can run on after a failed step.
class FrmBusReportTest : public test::TestCase
{
    Q_OBJECT

    std::unique_ptr<BusSelectorSchool> school;
    // A QPointer turns null when the window is deleted, so open() and tearDown can delete through
    // it whether or not a window is there.
    QPointer<frmBusReport> window;
    QList<HandOff> recorded;
    // The table of report functions lies outside the fixture, so what setUp overwrites has to be
    // kept here and put back.
    schoolreports::BusReportHandOffs saved;

    test::ScriptedMessages &messages() { return school->shell.messages; }

    void setUp() override
    {
        school = std::make_unique<BusSelectorSchool>();
        schoolreports::registerBusReportWindow();
        reports::registerSharedDisplayWindow();
        recorded.clear();
        saved = schoolreports::BusReportMethods();
        // Builds a recorder for one report. The inner lambda keeps the method's name, a string
        // literal that outlives it, and copies the fields of the criteria, so that a slot can
        // compare them after the call has ended.
        const auto record = [this](const char *method) {
            return [this, method](frmAccDisplay &window, const schoolreports::BusRiderCriteria &criteria) {
                recorded << HandOff{
                    QString::fromLatin1(method), criteria.from, criteria.to, criteria.shift, criteria.busId, &window};
            };
        };
        schoolreports::BusReportMethods().busNoWiseBoardingPoint = record("BusNoWiseBoardingPoint");
        schoolreports::BusReportMethods().noOfStudentBoardingPointWise = record("NoOfStudentBoardingPointWise");
    }

    void tearDown() override
    {
        // The recorders hold a pointer to this fixture, so they must be out of the table before it
        // goes. Then the selector and the report windows are deleted, and the school last, because
        // the selector works on the school's company.
        schoolreports::BusReportMethods() = saved;
        delete window.data();
        closeReportWindows();
        school.reset();
    }

    frmBusReport &open()
    {
        delete window.data();
        window = new frmBusReport;
        window->resize(800, 500);
        window->show();
        window->activateWindow();
        // A failing QVERIFY does a plain return, which a function that returns a reference cannot
        // have; inside the lambda it is allowed. The failure is recorded and open() still hands
        // back the window.
        [&] { QVERIFY(QTest::qWaitForWindowActive(window)); }();
        return *window;
    }

    void choose(const QString &key)
    {
        QTreeWidget &tree = *window->trvMain;
        QTreeWidgetItem *node = nullptr;
        for (QTreeWidgetItemIterator it(&tree); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toString() == key)
                node = *it;
        QVERIFY2(node, qPrintable(key));
        // The click needs a point inside the viewport, and visualItemRect() gives the node's place
        // there, so the node is scrolled into view first. A real click goes through the tree's
        // mouse handling as a user's does, which setting the current item from code would pass by.
        tree.scrollToItem(node);
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(node).center());
        QCOMPARE(tree.currentItem(), node);
    }

    // Types into a list box as the user does, from an emptied box.
    void typeInto(QComboBox *combo, const QString &text)
    {
        // Keys need the focus, and the focus needs an active window; a report window shown before
        // may have taken that away.
        if (!window->isActiveWindow()) {
            window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(window));
        }
        combo->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(combo->hasFocus());
        // With everything selected, the first key replaces the old text. The box completes what is
        // typed where it can, so "BSc" ends as "BSc(21/22)". An empty text types nothing and
        // leaves the selection, which the paste case uses.
        combo->lineEdit()->selectAll();
        QTest::keyClicks(combo, text);
    }

    void pick(QComboBox *combo, const QString &text)
    {
        // Sets the entry from code, without keys. A text that is not in the list stops here, since
        // findText() then gives -1 and setting that index would leave the box without an entry.
        const int index = combo->findText(text, Qt::MatchExactly);
        QVERIFY2(index >= 0, qPrintable(text));
        combo->setCurrentIndex(index);
    }

    void period(const QDate &from, const QDate &to)
    {
        window->dtpFrom->setDate(from);
        window->dtpTo->setDate(to);
    }

    void show() { QTest::mouseClick(window->cmdShow, Qt::LeftButton); }

    frmAccDisplay &shown()
    {
        const QList<frmAccDisplay *> windows = reportWindows();
        // One report window is expected. The lambda lets QCOMPARE return early, as in open();
        // after a failure value() gives the first window, or the shared one if none is shown.
        [&] { QCOMPARE(windows.size(), 1); }();
        return *windows.value(0, frmAccDisplay::Shared());
    }

private Q_SLOTS:
    // The tree's keys and captions, and what each node shows and offers.
    void nodeSetUp_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("courseCaption");
        QTest::addColumn<QStringList>("courseEntries");
        QTest::addColumn<QString>("courseChosen");
        QTest::addColumn<QString>("check");

        // In the column of shown boxes, "dates" stands for both date boxes and the from label. The
        // course box changes its meaning with the node: classes, courses, buses or shifts, with
        // its label naming which. The class and course nodes start on BCom, the first entry after
        // "<All>", the other two on "<All>" itself.
        const QStringList classes{"<All>", "BCom(21/22)", "BSc(21/22)"};
        const QStringList buses{"<All>", "KL-01", "KL-02"};
        QTest::newRow("class wise") << ClassWise << QStringList{"dates", "student", "course", "semester"}
                                    << "Class:" << classes << "BCom(21/22)" << QString();
        QTest::newRow("course wise") << CourseWise << QStringList{"dates", "student", "course"}
                                     << "Course:" << QStringList{"<All>", "BCom", "BSc"} << "BCom" << QString();
        QTest::newRow("all students") << AllStudents << QStringList{"course", "semester"} << "Class:" << classes
                                      << "BCom(21/22)"
                                      << "Show Only Bus Students";
        QTest::newRow("bus no wise") << BusNoWise << QStringList{"dates", "course"} << "Bus No." << buses << "<All>"
                                     << QString();
        QTest::newRow("boarding point wise") << BoardingPointWise << QStringList{"dates", "course"} << "Period."
                                             << QStringList{"<All>", "FN", "AN"} << "<All>" << QString();
    }

    void nodeSetUp()
    {
        QFETCH(QString, key);
        QFETCH(QStringList, shown);
        QFETCH(QString, courseCaption);
        QFETCH(QStringList, courseEntries);
        QFETCH(QString, courseChosen);
        QFETCH(QString, check);

        // Any value but 0 would do, so that the 0 checked below shows that opening the window has
        // changed it.
        school->company().setCommandTimeout(30);
        // Has to be set before open(), as the from date is taken from it when the window is made.
        shell::globalSettings().FinYearStart = QDate(2021, 4, 1);
        frmBusReport &selector = open();
        QCOMPARE(selector.windowTitle(), QStringLiteral("Bus Report"));
        QCOMPARE(school->company().commandTimeout(), 0);
        QCOMPARE(selector.dtpFrom->date(), QDate(2021, 4, 1));
        QCOMPARE(selector.dtpTo->date(), QDate(2021, 9, 30));
        QTreeWidgetItem *root = selector.trvMain->topLevelItem(0);
        QCOMPARE(selector.trvMain->topLevelItemCount(), 1);
        QCOMPARE(root->text(0), QStringLiteral("Bus Reports"));
        QStringList children;
        for (int i = 0; i < root->childCount(); ++i) {
            QCOMPARE(root->child(i)->data(0, Qt::UserRole).toString(), root->child(i)->text(0));
            children << root->child(i)->text(0);
        }
        QCOMPARE(children, (QStringList{ClassWise, CourseWise, AllStudents, BusNoWise, BoardingPointWise}));

        choose(key);
        QCOMPARE(selector.dtpFrom->isVisible(), shown.contains("dates"));
        QCOMPARE(selector.LBLfrom->isVisible(), shown.contains("dates"));
        QCOMPARE(selector.dtpTo->isVisible(), shown.contains("dates"));
        QCOMPARE(selector.cboStudent->isVisible(), shown.contains("student"));
        QCOMPARE(selector.cboCourse->isVisible(), shown.contains("course"));
        QCOMPARE(selector.cboSemester->isVisible(), shown.contains("semester"));
        QVERIFY(!selector.cboCategory->isVisible());
        QCOMPARE(selector.lblCourse->text(), courseCaption);
        QCOMPARE(entries(*selector.cboCourse), courseEntries);
        QCOMPARE(selector.cboCourse->currentText(), courseChosen);
        QCOMPARE(selector.chkDosPrint->isVisible(), !check.isEmpty());
        if (!check.isEmpty())
            QCOMPARE(selector.chkDosPrint->text(), check);
        if (shown.contains("student")) {
            QCOMPARE(selector.lblAdmissionNo->text(), QStringLiteral("Bus No:"));
            QCOMPARE(entries(*selector.cboStudent), (QStringList{"<All>", "KL-01", "KL-02"}));
            QCOMPARE(selector.cboStudent->currentText(), QStringLiteral("KL-01"));
        }
        // The window's own filling lists no semesters: only the user's pick of a class does.
        QCOMPARE(selector.cboSemester->count(), 0);

        // A click on the root keeps what the node before showed.
        choose(QStringLiteral("Bus Reports"));
        QCOMPARE(selector.cboCourse->isVisible(), true);
        QCOMPARE(entries(*selector.cboCourse), courseEntries);
    }

    // The user's pick of a class lists the class's semesters behind a blank entry, which is
    // chosen; "<All>" lists none.
    void semestersOfTheClassPicked()
    {
        frmBusReport &selector = open();
        choose(ClassWise);
        typeInto(selector.cboCourse, QStringLiteral("BSc"));
        QCOMPARE(selector.cboCourse->currentText(), QStringLiteral("BSc(21/22)"));
        QCOMPARE(entries(*selector.cboSemester), (QStringList{"", "SEM 1", "SEM 2"}));
        QCOMPARE(selector.cboSemester->currentIndex(), 0);
        // Two letters are needed to tell BCom from BSc, as both begin with B. BCom has one
        // semester, so the list shrinks from three entries to two.
        typeInto(selector.cboCourse, QStringLiteral("BC"));
        QCOMPARE(entries(*selector.cboSemester), (QStringList{"", "SEM 1"}));
        typeInto(selector.cboCourse, QStringLiteral("<"));
        QCOMPARE(selector.cboCourse->currentText(), QStringLiteral("<All>"));
        QCOMPARE(entries(*selector.cboSemester), QStringList{""});
        // Choosing the node again takes away the semesters of the class picked before.
        typeInto(selector.cboCourse, QStringLiteral("BSc"));
        choose(AllStudents);
        // The count is 0 and not 1: the blank entry goes as well, unlike after a pick of "<All>".
        QCOMPARE(selector.cboSemester->count(), 0);
    }

    // The class-wise list: the class and semester conditions, the buses, and a joining taken
    // when it overlaps the period.
    void classWiseList_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("typedClass");
        QTest::addColumn<QString>("semester");
        QTest::addColumn<bool>("thenAll");
        QTest::addColumn<QString>("bus");
        QTest::addColumn<QStringList>("rows");

        // The riders differ by period: Arun's joining is over by October, Farah's starts after
        // October, and Bindu and Chitra ride in August, October and December. The filter cases use
        // the month whose riders the filter has to part, such as Bindu and Farah of one class in
        // December.
        const QDate aug1(2021, 8, 1), aug31(2021, 8, 31), dec1(2021, 12, 1), dec31(2021, 12, 31);
        // Bindu's school-year joining (June to March) rides in August.
        QTest::newRow("all classes in August") << aug1 << aug31 << QString() << QString() << false << "<All>"
                                               << QStringList{ArunRide, BinduRide, ChitraRide};
        // "<All>" drops the semester still chosen from the class picked before.
        QTest::newRow("all classes, a semester left chosen")
            << dec1 << dec31 << "BSc"
            << "SEM 2" << true << "<All>" << QStringList{BinduRide, ChitraRide, FarahRide};
        QTest::newRow("class, blank semester") << dec1 << dec31 << "BSc"
                                               << "" << false << "<All>" << QStringList{BinduRide, FarahRide};
        QTest::newRow("class and semester") << dec1 << dec31 << "BSc"
                                            << "SEM 2" << false << "<All>" << QStringList{FarahRide};
        QTest::newRow("ended before the period") << QDate(2021, 10, 1) << QDate(2021, 10, 31) << QString() << QString()
                                                 << false << "<All>" << QStringList{BinduRide, ChitraRide};
        QTest::newRow("before every joining")
            << QDate(2021, 5, 1) << QDate(2021, 5, 31) << QString() << QString() << false << "<All>" << QStringList{};
        // Bindu takes KL-01 in the forenoon and KL-02 in the afternoon, so she is found under both
        // buses; Arun is found under KL-01 only.
        QTest::newRow("forenoon or afternoon bus KL-02")
            << aug1 << aug31 << QString() << QString() << false << "KL-02" << QStringList{BinduRide, ChitraRide};
        QTest::newRow("bus KL-01") << aug1 << aug31 << QString() << QString() << false << "KL-01"
                                   << QStringList{ArunRide, BinduRide};
    }

    void classWiseList()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, typedClass);
        QFETCH(QString, semester);
        QFETCH(bool, thenAll);
        QFETCH(QString, bus);
        QFETCH(QStringList, rows);

        frmBusReport &selector = open();
        choose(ClassWise);
        period(from, to);
        // The node starts on BCom(21/22), so a case for all classes has to pick that entry itself.
        pick(selector.cboCourse, QStringLiteral("<All>"));
        if (!typedClass.isEmpty()) {
            // Typed, because a class that the user enters is what fills the semester box; the
            // semester can be picked only after that.
            typeInto(selector.cboCourse, typedClass);
            pick(selector.cboSemester, semester);
        }
        if (thenAll) {
            // The focus leaves the class box before code changes it, and the check that follows
            // shows that the semester was not cleared. Without a semester still chosen the case
            // would prove nothing.
            selector.cboSemester->setFocus();
            pick(selector.cboCourse, QStringLiteral("<All>"));
            QCOMPARE(selector.cboSemester->currentText(), semester);
        }
        pick(selector.cboStudent, bus);
        show();

        frmAccDisplay &report = shown();
        QCOMPARE(test::feereports::gridRows(*report.msgDetails), numbered(ClassWiseHeading, rows));
        // The type is the selector's title and the node's key, joined without a space.
        QCOMPARE(report.DisplayType, QStringLiteral("Bus ReportClass Wise Bus Students List"));
    }

    // The caption, the widths and the serial column of a list.
    void classWiseCaptionAndWidths()
    {
        frmBusReport &selector = open();
        choose(ClassWise);
        period(QDate(2021, 12, 1), QDate(2021, 12, 31));
        typeInto(selector.cboCourse, QStringLiteral("BSc"));
        pick(selector.cboSemester, QStringLiteral("SEM 2"));
        pick(selector.cboStudent, QStringLiteral("<All>"));
        show();

        frmAccDisplay &report = shown();
        QCOMPARE(report.windowTitle(),
                 QStringLiteral("Bus Wise Student List - Class : BSc(21/22); Division : SEM 2 "
                                "From : 01-Dec-2021 To : 31-Dec-2021"));
        const ui::FlexGrid &grid = *report.msgDetails;
        QCOMPARE(grid.cols(), 8);
        QCOMPARE(grid.textMatrix(0, 0), QStringLiteral("Slno"));
        QCOMPARE(grid.textMatrix(1, 0), QStringLiteral("1"));
        // The widths are shares of the grid's width: the serial number a twentieth, the student
        // a quarter, the rest a tenth each.
        report.resize(1600, 700);
        // The grid gets its new width from the layout once events have run, so this waits for it.
        QTRY_VERIFY(grid.width() > 1200);
        // Works back from the serial column, a twentieth, to the full width: a column of 70 gives
        // 1400, and the student's quarter should then be 350. The check that follows rules out
        // widths of zero, with which the loop would pass and prove nothing. The loop allows a
        // difference of 2 for rounding.
        const double share = grid.colWidth(0) / 0.05;
        QVERIFY(share > 1000);
        const QList<double> shares{0.05, 0.1, 0.1, 0.25, 0.1, 0.1, 0.1, 0.1};
        for (int col = 0; col < shares.size(); ++col)
            QVERIFY2(qAbs(grid.colWidth(col) - shares.at(col) * share) <= 2, qPrintable(QString::number(col)));
    }

    void courseWiseList_data()
    {
        QTest::addColumn<QString>("course");
        QTest::addColumn<QString>("bus");
        QTest::addColumn<QStringList>("rows");

        // These are the August riders again, now under their course and without voucher number or
        // stop.
        QTest::newRow("all courses") << "<All>"
                                     << "<All>"
                                     << QStringList{"101|Arun K Nair|BSc|KL-01|KL-01|",
                                                    "102|Bindu  Menon|BSc|KL-01|KL-02|",
                                                    "103|Chitra  Das|BCom||KL-02|"};
        QTest::newRow("one course") << "BCom"
                                    << "<All>" << QStringList{"103|Chitra  Das|BCom||KL-02|"};
        QTest::newRow("one bus") << "<All>"
                                 << "KL-01"
                                 << QStringList{"101|Arun K Nair|BSc|KL-01|KL-01|",
                                                "102|Bindu  Menon|BSc|KL-01|KL-02|"};
    }

    void courseWiseList()
    {
        QFETCH(QString, course);
        QFETCH(QString, bus);
        QFETCH(QStringList, rows);

        frmBusReport &selector = open();
        choose(CourseWise);
        period(QDate(2021, 8, 1), QDate(2021, 8, 31));
        pick(selector.cboCourse, course);
        pick(selector.cboStudent, bus);
        show();

        frmAccDisplay &report = shown();
        QCOMPARE(test::feereports::gridRows(*report.msgDetails), numbered(CourseWiseHeading, rows));
        QCOMPARE(report.DisplayType, QStringLiteral("Bus ReportCourse Wise Bus Students List"));
        // Just the start is compared; the caption says Class where a course was chosen as well.
        QVERIFY(report.windowTitle().startsWith(QStringLiteral("Bus Wise Student List - Class : ") + course));
    }

    // Every student of the classes on the rolls, with the buses of their joinings whatever the
    // period; the tick keeps those with a joining.
    void allStudentsList_data()
    {
        QTest::addColumn<QString>("typedClass");
        QTest::addColumn<QString>("semester");
        QTest::addColumn<bool>("busOnly");
        QTest::addColumn<QStringList>("rows");

        const QString arun = QStringLiteral("Arun K Nair|101|BSc(21/22)|KL-01|KL-01|CHURCH");
        const QString bindu = QStringLiteral("Bindu  Menon|102|BSc(21/22)|KL-01|KL-02|CHURCH");
        const QString chitra = QStringLiteral("Chitra  Das|103|BCom(21/22)||KL-02|MARKET");
        const QString farah = QStringLiteral("Farah  Khan|106|BSc(21/22)|KL-02|KL-02|MARKET");
        // Gopal has no bus joining: his forenoon bus, afternoon bus and stop are empty, hence the
        // closing bars. He is the student that the tick takes away.
        const QString gopal = QStringLiteral("Gopal  Iyer|107|BCom(21/22)|||");
        QTest::newRow("every student") << QString() << QString() << false
                                       << QStringList{arun, bindu, chitra, farah, gopal};
        QTest::newRow("bus students only") << QString() << QString() << true << QStringList{arun, bindu, chitra, farah};
        QTest::newRow("one class") << "BC"
                                   << "" << false << QStringList{chitra, gopal};
        QTest::newRow("one class, bus students only") << "BC"
                                                      << "" << true << QStringList{chitra};
        // Arun is listed for SEM 2 with his buses although his joining is over by October, since
        // this list asks for no period.
        QTest::newRow("a semester of a class") << "BSc"
                                               << "SEM 2" << false << QStringList{arun, farah};
    }

    void allStudentsList()
    {
        QFETCH(QString, typedClass);
        QFETCH(QString, semester);
        QFETCH(bool, busOnly);
        QFETCH(QStringList, rows);

        frmBusReport &selector = open();
        choose(AllStudents);
        QVERIFY(!selector.dtpFrom->isVisible());
        pick(selector.cboCourse, QStringLiteral("<All>"));
        if (!typedClass.isEmpty()) {
            typeInto(selector.cboCourse, typedClass);
            pick(selector.cboSemester, semester);
        }
        selector.chkDosPrint->setChecked(busOnly);
        show();

        frmAccDisplay &report = shown();
        QCOMPARE(test::feereports::gridRows(*report.msgDetails), numbered(AllStudentsHeading, rows));
        QCOMPARE(report.DisplayType, QStringLiteral("Bus ReportAll Students Bus List"));
    }

    // The boarding-point reports get the period and the bus (0 for all) or the shift as its
    // text, on the one shared report window.
    void handsOnToTheBusReports_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("method");
        QTest::addColumn<qint64>("busId");
        QTest::addColumn<QString>("shift");

        // The bus entry is turned into an id, with 0 for "<All>", while the shift goes on as the
        // text in the box, "<All>" included. The field that a report does not use stays 0 or
        // empty.
        QTest::newRow("all buses") << BusNoWise << "<All>"
                                   << "BusNoWiseBoardingPoint" << qint64(0) << QString();
        QTest::newRow("one bus") << BusNoWise << "KL-02"
                                 << "BusNoWiseBoardingPoint" << Bus2 << QString();
        QTest::newRow("forenoon") << BoardingPointWise << "FN"
                                  << "NoOfStudentBoardingPointWise" << qint64(0) << "FN";
        QTest::newRow("afternoon") << BoardingPointWise << "AN"
                                   << "NoOfStudentBoardingPointWise" << qint64(0) << "AN";
        QTest::newRow("either") << BoardingPointWise << "<All>"
                                << "NoOfStudentBoardingPointWise" << qint64(0) << "<All>";
    }

    void handsOnToTheBusReports()
    {
        QFETCH(QString, key);
        QFETCH(QString, entry);
        QFETCH(QString, method);
        QFETCH(qint64, busId);
        QFETCH(QString, shift);

        frmBusReport &selector = open();
        choose(key);
        period(QDate(2021, 8, 1), QDate(2021, 8, 31));
        pick(selector.cboCourse, entry);
        show();

        // The recorder neither draws nor shows anything, so the window that shown() finds below
        // does not depend on the report itself.
        QCOMPARE(recorded.size(), 1);
        const HandOff &handOff = recorded.first();
        QCOMPARE(handOff.method, method);
        QCOMPARE(handOff.from, QDate(2021, 8, 1));
        QCOMPARE(handOff.to, QDate(2021, 8, 31));
        QCOMPARE(handOff.busId, busId);
        QCOMPARE(handOff.shift, shift);
        QCOMPARE(handOff.window, &shown());
        QCOMPARE(handOff.window, frmAccDisplay::Shared());
    }

    // The real boarding-point report is what the hand-off reaches when no test stands in.
    void handOffReachesTheBusReport()
    {
        // Undoes the recorders of setUp for this slot; tearDown assigns the same table once more,
        // which changes nothing.
        schoolreports::BusReportMethods() = saved;
        frmBusReport &selector = open();
        choose(BoardingPointWise);
        period(QDate(2021, 8, 1), QDate(2021, 8, 31));
        pick(selector.cboCourse, QStringLiteral("FN"));
        show();
        const frmAccDisplay &report = shown();
        // Looks for a stop's name anywhere in the grid, so the check does not depend on the layout
        // of that report.
        QVERIFY(test::feereports::gridRows(*report.msgDetails).join(u'\n').contains(QStringLiteral("CHURCH")));
    }

    // A text typed into a list that names none of its entries stops Show before the report
    // window is touched, rather than standing for all of them.
    void typedTextNotInTheList_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("pasted");

        // Some texts begin like a real entry: "KL-09" shares four characters with KL-01 and KL-02,
        // and "FX" one with FN, so a match found on the first keys must not be kept when the rest
        // does not fit.
        QTest::newRow("class") << ClassWise << "cboCourse"
                               << "XYZ"
                               << "Please select the class from the list." << false;
        QTest::newRow("bus of the class list") << ClassWise << "cboStudent"
                                               << "KL-09"
                                               << "Please select the bus from the list." << false;
        QTest::newRow("course") << CourseWise << "cboCourse"
                                << "MBA"
                                << "Please select the course from the list." << false;
        QTest::newRow("class of the whole school") << AllStudents << "cboCourse"
                                                   << "XYZ"
                                                   << "Please select the class from the list." << false;
        QTest::newRow("bus number") << BusNoWise << "cboCourse"
                                    << "KL-09"
                                    << "Please select the bus from the list." << false;
        QTest::newRow("period") << BoardingPointWise << "cboCourse"
                                << "FX"
                                << "Please select the period from the list." << false;
        // Pasted text passes by the type-ahead: the bus chosen before is still the box's entry.
        QTest::newRow("pasted bus") << BusNoWise << "cboCourse"
                                    << "KL-09"
                                    << "Please select the bus from the list." << true;
    }

    void typedTextNotInTheList()
    {
        QFETCH(QString, key);
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(bool, pasted);

        frmBusReport &selector = open();
        choose(key);
        auto *combo = selector.findChild<QComboBox *>(box);
        QVERIFY(combo);
        if (pasted) {
            QApplication::clipboard()->setText(typed);
            // Typing nothing focuses the box and selects its text, which the paste then replaces.
            // The index checked after it still points at an entry, so Show has to go by the text
            // and not by the index alone.
            typeInto(combo, QString());
            QTest::keyClick(combo, Qt::Key_V, Qt::ControlModifier);
            QVERIFY(combo->currentIndex() >= 0);
        } else {
            typeInto(combo, typed);
        }
        QCOMPARE(combo->currentText(), typed);
        show();
        QCOMPARE(messages().takeTexts(), QStringList{message});
        // Neither a window nor a hand-off may come of it, and the focus goes back to the box that
        // needs correcting.
        QVERIFY(reportWindows().isEmpty());
        QVERIFY(recorded.isEmpty());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(combo));
    }

    // A second Show fills the one report window again.
    void secondShowReusesTheReportWindow()
    {
        frmBusReport &selector = open();
        choose(AllStudents);
        pick(selector.cboCourse, QStringLiteral("<All>"));
        show();
        frmAccDisplay *first = &shown();
        QCOMPARE(first->DisplayType, QStringLiteral("Bus ReportAll Students Bus List"));

        choose(ClassWise);
        period(QDate(2021, 8, 1), QDate(2021, 8, 31));
        pick(selector.cboCourse, QStringLiteral("<All>"));
        pick(selector.cboStudent, QStringLiteral("<All>"));
        show();
        // The first list had five students in seven columns and this one has three in eight, so
        // rows left over from before would show in the comparison.
        QCOMPARE(&shown(), first);
        QCOMPARE(first->DisplayType, QStringLiteral("Bus ReportClass Wise Bus Students List"));
        QCOMPARE(test::feereports::gridRows(*first->msgDetails),
                 numbered(ClassWiseHeading, {ArunRide, BinduRide, ChitraRide}));
    }

    // A list whose query fails is told, and the report shown before stays as it was: its
    // serial numbers are not moved again.
    void failedListLeavesTheReportShown()
    {
        frmBusReport &selector = open();
        choose(AllStudents);
        pick(selector.cboCourse, QStringLiteral("<All>"));
        show();
        frmAccDisplay &report = shown();
        const QStringList before = test::feereports::gridRows(*report.msgDetails);
        const QString caption = report.windowTitle();

        // Dropping a table makes the next query fail while the report drawn before is still open.
        // The wording of the message is not compared, only that there is exactly one.
        school->company().execute(QStringLiteral("DROP TABLE tblBusStop"));
        choose(ClassWise);
        pick(selector.cboCourse, QStringLiteral("<All>"));
        show();
        QCOMPARE(messages().takeTexts().size(), 1);
        QCOMPARE(&shown(), &report);
        QCOMPARE(test::feereports::gridRows(*report.msgDetails), before);
        QCOMPARE(report.windowTitle(), caption);
    }

    // F9 anywhere goes to the tree; Enter moves on and Shift+Enter back.
    void keys()
    {
        frmBusReport &selector = open();
        choose(ClassWise);
        selector.cboStudent->setFocus();
        // A focus change may need events to be handled first, so it is waited for. The keys are
        // handled within keyClick(), so what they do is checked at once.
        QTRY_VERIFY(selector.cboStudent->hasFocus());
        QTest::keyClick(selector.cboStudent, Qt::Key_F9);
        QVERIFY(selector.trvMain->hasFocus());

        selector.dtpFrom->setFocus();
        QTRY_VERIFY(selector.dtpFrom->hasFocus());
        QTest::keyClick(selector.dtpFrom, Qt::Key_Return);
        QVERIFY(selector.dtpTo->hasFocus());
        QTest::keyClick(selector.dtpTo, Qt::Key_Return, Qt::ShiftModifier);
        QVERIFY(selector.dtpFrom->hasFocus());
    }
};

TAVRIN_REGISTER_TEST(FrmBusReportTest)
#include "tst_frmbusreport.moc"
