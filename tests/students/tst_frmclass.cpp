#include "Audit.h"
#include "ClassSchool.h"
#include "Controls.h"
#include "InjectedFailure.h"
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Users.h"

#include "students/ClassSemesterFrame.h"
#include "students/StudentWindows.h"
#include "students/frmClass.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/sys/Clock.h"
#include "platform/ui/FlexGrid.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/Registry.h"
#include "shell/WindowNames.h"
#include "shell/WindowOpener.h"
#include "shell/frmMDIMain.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include <memory>

using namespace tavrin;
using namespace tavrin::students;
using namespace tavrin::test::classschool;

namespace {

using VoucherLoad = shell::RecordWindow::VoucherLoad;

const QString NotOpened = QStringLiteral("The class you tried to edit could not be opened. Please try again.");
const QString SameName = QStringLiteral("The Class with Same Name already Exists.");
const QString SemestersFirst = QStringLiteral("Please delete the semester details.");
const QString ChangeCourse = QStringLiteral("Are you sure to change the course.");
const QString DeleteClass = QStringLiteral("Are you sure to delete the class.");
const QString DeleteSemester = QStringLiteral(
    "Are you sure to delete the semester details. Whole semester details will be deleted now. Press Yes to continue.");
const QString NoKey = QStringLiteral("User Permission denied for all Activities.");
const QString NoDeletion = QStringLiteral("User Permission denied for Deletion.");

// The day the tests run on, and the working date the login chose.
const QDate Today(2022, 6, 20);
const QDate WorkingDate(2022, 6, 15);

VoucherLoad classLoad(bool editMode = false, qint64 classId = 0, qint64 semesterId = 0, int loadType = 0)
{
    return {.vchType = QStringLiteral("Class"),
            .editMode = editMode,
            .vchTypeId = 23,
            .parentVchTypeId = 23,
            .classId = classId,
            .semesterId = semesterId,
            .loadType = loadType};
}

// A member of a class semester of June to November 2021, as the semester save stores one.
void join(db::Connection &company, qint64 classId, qint64 semesterId, qint64 studentId, int rollNumber)
{
    insert(company, "tblClassStudents",
           {{"ClassID", classId},
            {"SemesterID", semesterId},
            {"StudentID", studentId},
            {"RollNUmber", rollNumber},
            {"SLNo", rollNumber},
            {"SemStartDate", QDate(2021, 6, 1)},
            {"SemEndDate", QDate(2021, 11, 30)},
            {"ClassTeacherID", Anil},
            {"FeesJoiningID", 0},
            {"Deactive", 0}});
}

// "ClassID:ClassName:CourseID:StartDate:EndDate:Deactive:VchtypeID" of every class.
QStringList storedClasses(db::Connection &company)
{
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT ClassID, ClassName, CourseID, StartDate, EndDate, Deactive, VchtypeID "
                       "FROM tblClassMaster ORDER BY ClassID"));
    QStringList texts;
    for (int r = 0; r < rows.recordCount(); ++r)
        texts << QStringLiteral("%1:%2:%3:%4:%5:%6:%7")
                     .arg(rows.value(r, QStringLiteral("ClassID")).toLongLong())
                     .arg(rows.value(r, QStringLiteral("ClassName")).toString())
                     .arg(rows.value(r, QStringLiteral("CourseID")).toLongLong())
                     .arg(rows.value(r, QStringLiteral("StartDate")).toDate().toString(Qt::ISODate))
                     .arg(rows.value(r, QStringLiteral("EndDate")).toDate().toString(Qt::ISODate))
                     .arg(rows.value(r, QStringLiteral("Deactive")).toInt())
                     .arg(rows.value(r, QStringLiteral("VchtypeID")).toLongLong());
    return texts;
}

qint64 membersOf(db::Connection &company, qint64 classId, qint64 semesterId)
{
    return test::countOf(company,
                         QStringLiteral("SELECT COUNT(*) FROM tblClassStudents WHERE ClassID = ? AND SemesterID = ?"),
                         {classId, semesterId});
}

// "Action|Kind|OldData|NewData" of every audit row.
QStringList auditTexts(db::Connection &company)
{
    QStringList texts;
    for (const test::AuditRow &row : test::auditRows(company))
        texts << QStringList{row.action, row.kind, row.oldData, row.newData}.join(u'|');
    return texts;
}

// The tree as "node[key]" lines, a semester under its class indented.
QStringList treeOf(const frmClass &window)
{
    QStringList lines;
    for (int i = 0; i < window.trvMain->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *node = window.trvMain->topLevelItem(i);
        lines << node->text(0) + u'[' + node->data(0, Qt::UserRole).toString() + u']';
        for (int j = 0; j < node->childCount(); ++j)
            lines << QStringLiteral("  ") + node->child(j)->text(0) + u'['
                    + node->child(j)->data(0, Qt::UserRole).toString() + u']';
    }
    return lines;
}

// The list's rows, their cells joined by "|".
QStringList listOf(const frmClass &window)
{
    QStringList rows;
    for (int i = 0; i < window.lsvMain->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = window.lsvMain->topLevelItem(i);
        QStringList cells;
        for (int c = 0; c < window.lsvMain->columnCount(); ++c)
            cells << item->text(c);
        rows << cells.join(u'|');
    }
    return rows;
}

QTreeWidgetItem *nodeNamed(const frmClass &window, const QString &className, const QString &semester = {})
{
    for (int i = 0; i < window.trvMain->topLevelItemCount(); ++i) {
        QTreeWidgetItem *node = window.trvMain->topLevelItem(i);
        if (node->text(0) != className)
            continue;
        if (semester.isEmpty())
            return node;
        for (int j = 0; j < node->childCount(); ++j)
            if (node->child(j)->text(0) == semester)
                return node->child(j);
    }
    return nullptr;
}

// A list dropped open takes the user's keys; Esc closes it, as a user closes it before going
// elsewhere. The window is the active one again once it has gone.
void closeDroppedList(QWidget &window)
{
    if (QWidget *popup = QApplication::activePopupWidget())
        QTest::keyClick(popup, Qt::Key_Escape);
    if (QApplication::activeWindow() != window.window()) {
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
}

// Where the user's keys go in a box: into its list while the list is dropped open.
QWidget *keysOf(QComboBox *box)
{
    return box->view()->isVisible() ? static_cast<QWidget *>(box->view()) : box;
}

// The user picks a course above the tree by typing its first letters.
void selectCourse(frmClass &window, const QString &course)
{
    closeDroppedList(window);
    window.cboSelectCourse->setFocus();
    window.cboSelectCourse->view()->keyboardSearch(QString());
    QTest::keyClicks(keysOf(window.cboSelectCourse), course);
    QTest::keyClick(keysOf(window.cboSelectCourse), Qt::Key_Return);
    QCOMPARE(window.cboSelectCourse->currentText(), course);
}

void clickNode(frmClass &window, const QString &className, const QString &semester = {})
{
    closeDroppedList(window);
    QTreeWidgetItem *node = nodeNamed(window, className, semester);
    QVERIFY2(node, qPrintable(className + u' ' + semester));
    window.trvMain->scrollToItem(node);
    QTest::mouseClick(window.trvMain->viewport(), Qt::LeftButton, {}, window.trvMain->visualItemRect(node).center());
    QCOMPARE(window.trvMain->currentItem(), node);
}

void press(frmClass &window, const char *key)
{
    closeDroppedList(window);
    auto *action = window.tbToolBar->findChild<QAction *>(QString::fromLatin1(key));
    QVERIFY2(action, key);
    auto *button = qobject_cast<QAbstractButton *>(window.tbToolBar->widgetForAction(action));
    QVERIFY2(button, key);
    button->click();
}

bool toolbarEnabled(const frmClass &window)
{
    return window.tbToolBar->isEnabled();
}

// The user steps through the class frame's course list with an arrow key and takes the item.
void stepCourse(frmClass &window, Qt::Key key)
{
    closeDroppedList(window);
    window.cboCourse->setFocus();
    QTest::keyClick(keysOf(window.cboCourse), key);
    QTest::keyClick(keysOf(window.cboCourse), Qt::Key_Return);
}

void typeName(frmClass &window, const QString &name)
{
    closeDroppedList(window);
    window.txtClassName->setFocus();
    window.txtClassName->selectAll();
    QTest::keyClicks(window.txtClassName, name);
}

} // namespace

class FrmClassTest : public tavrin::test::TestCase
{
    Q_OBJECT

protected:
    void setUp() override
    {
        m_fixture = std::make_unique<test::ShellFixture>();
        test::logInAsAdmin();
        shell::globalSettings().WorkingDate = WorkingDate;
        sys::setTodayForTests(Today);
        fill(company());
    }
    void tearDown() override
    {
        m_main.reset();
        m_fixture.reset();
    }

    db::Connection &company() { return m_fixture->company(); }
    test::ScriptedMessages &messages() { return m_fixture->messages; }

    // The window as the dispatcher opens it, a child of the main window with the user in its
    // tree; nullptr when its LoadWindow refused.
    frmClass *open(const VoucherLoad &request = classLoad())
    {
        m_main = std::make_unique<shell::frmMDIMain>();
        m_main->resize(1366, 768);
        m_main->show();
        if (!QTest::qWaitForWindowActive(m_main.get()))
            return nullptr;
        auto *window = new frmClass;
        if (!window->LoadWindow(request)) {
            delete window;
            return nullptr;
        }
        m_main->AddChild(window);
        window->trvMain->setFocus();
        closeDroppedList(*window);
        return window;
    }

private Q_SLOTS:
    // Every control is named as the code names it, and the window is reached by its name.
    void theWindowIsBuiltAndRegistered()
    {
        frmClass *window = open();
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("Class"));
        QCOMPARE(test::unnamedControls(window), QStringList());
        for (const char *key : {"New", "Edit", "Delete", "Refresh", "Close"})
            QVERIFY2(window->tbToolBar->findChild<QAction *>(QString::fromLatin1(key)), key);
        QVERIFY(window->fraClass->isHidden());
        QVERIFY(window->fraSemester->isHidden());
        // The first course by name, with the default dates of a new window before LoadWindow's.
        QCOMPARE(window->cboSelectCourse->currentText(), QStringLiteral("BCom"));
        registerWindows();
        QVERIFY(shell::hasRecordWindow(QString::fromLatin1(shell::WindowClass)));
    }

    // The first class of a company takes id 1; the audit row is written with it; the frame is
    // then empty for the next class, on the working date.
    void aNewClassIsSavedWithItsAuditRow()
    {
        company().execute(QStringLiteral("DELETE FROM tblClassMaster"));
        frmClass *window = open();
        QVERIFY(window);
        QCOMPARE(window->trvMain->topLevelItemCount(), 0);
        press(*window, "New");
        QVERIFY(window->fraClass->isVisible());
        QVERIFY(!toolbarEnabled(*window));
        QCOMPARE(window->cboCourse->currentText(), QStringLiteral("BCom"));
        stepCourse(*window, Qt::Key_Down);
        QCOMPARE(window->cboCourse->currentText(), QStringLiteral("BSc"));
        window->dtpFrom->setDate(QDate(2021, 6, 1));
        window->dtpTo->setDate(QDate(2022, 5, 31));
        window->chkDeactive->setChecked(true);
        QCOMPARE(window->txtClassName->text(), QStringLiteral("BSc(21/22)"));
        QTest::keyClick(window->dtpTo, Qt::Key_F5);

        QCOMPARE(messages().texts(), QStringList());
        QCOMPARE(storedClasses(company()), QStringList{QStringLiteral("1:BSc(21/22):1:2021-06-01:2022-05-31:1:23")});
        QCOMPARE(auditTexts(company()),
                 QStringList{QStringLiteral("Created Class BSc(21/22)|New||Course BSc Date 20-Jun-2022 "
                                            "ClassStartDate 01-Jun-2021 ClassEndDate 31-May-2022")});
        QVERIFY(window->fraClass->isVisible());
        QCOMPARE(window->txtClassName->text(), QString());
        QCOMPARE(window->dtpFrom->date(), WorkingDate);
        QCOMPARE(window->dtpTo->date(), WorkingDate);
        QVERIFY(!window->chkDeactive->isChecked());
        QCOMPARE(window->cboCourse->currentText(), QStringLiteral("BCom"));

        // The next class goes in under the next id, and shows in the tree of its course at once.
        typeName(*window, QStringLiteral("BCom Evening"));
        QTest::mouseClick(window->cmdSaveClass, Qt::LeftButton);
        QCOMPARE(storedClasses(company()).size(), 2);
        QVERIFY(storedClasses(company()).at(1).startsWith(QStringLiteral("2:BCom Evening:2:2022-06-15")));
        QCOMPARE(treeOf(*window),
                 (QStringList{QStringLiteral("BCom Evening[2ClassKey]"), QStringLiteral("  SEM 1[1SemKey2]")}));
        QVERIFY(window->fraClass->isVisible());
    }

    // A save that is refused writes nothing, not even its audit row, and the frame keeps what
    // was typed.
    void aRefusedSaveWritesNothing_data()
    {
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("a class of the same name") << "same name" << SameName << "txtClassName";
        QTest::newRow("a course no longer there")
            << "course gone" << QStringLiteral("Select the course") << "cboCourse";
        QTest::newRow("no right to create")
            << "no right" << QStringLiteral("User Permission denied for Creating New.") << "txtClassName";
    }
    void aRefusedSaveWritesNothing()
    {
        QFETCH(QString, refusal);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        if (refusal == QLatin1String("no right"))
            test::logInAsClerk(QStringLiteral("23Key|N|><"));
        const QStringList classes = storedClasses(company());
        frmClass *window = open();
        QVERIFY(window);
        press(*window, "New");
        QString name = QStringLiteral("BCom(21/22)");
        if (refusal == QLatin1String("course gone")) {
            // An edited class whose course was deleted meanwhile shows none.
            company().execute(QStringLiteral("UPDATE tblClassMaster SET CourseID = 9 WHERE ClassID = ?"), {BComClass});
            clickNode(*window, QStringLiteral("BCom(21/22)"));
            QTest::keyClick(window->trvMain, Qt::Key_F2);
            QCOMPARE(window->cboCourse->currentIndex(), -1);
            name = QStringLiteral("BCom (old)");
        } else if (refusal == QLatin1String("no right")) {
            name = QStringLiteral("BCom(22/23)");
        }
        typeName(*window, name);
        QTest::keyClick(window->txtClassName, Qt::Key_F5);

        QCOMPARE(messages().texts(), QStringList{message});
        if (refusal == QLatin1String("course gone"))
            company().execute(QStringLiteral("UPDATE tblClassMaster SET CourseID = ? WHERE ClassID = ?"),
                              {BCom, BComClass});
        QCOMPARE(storedClasses(company()), classes);
        QCOMPARE(test::auditRowCount(company()), qint64(0));
        QVERIFY(window->fraClass->isVisible());
        QCOMPARE(window->txtClassName->text(), name);
        QVERIFY(window->focusWidget());
        QCOMPARE(window->focusWidget()->objectName(), focus);
    }

    // An edit writes the class under its id, inserting it again when another workstation
    // deleted it meanwhile; the audit row holds the class as it was loaded. The frame closes.
    void anEditedClassDeletedMeanwhileIsInsertedAgain()
    {
        frmClass *window = open();
        QVERIFY(window);
        selectCourse(*window, QStringLiteral("BSc"));
        clickNode(*window, QStringLiteral("BSc(21/22)"));
        QTest::keyClick(window->trvMain, Qt::Key_F2);
        QVERIFY(window->fraClass->isVisible());
        QCOMPARE(window->txtClassName->text(), QStringLiteral("BSc(21/22)"));
        QCOMPARE(window->cboCourse->currentText(), QStringLiteral("BSc"));
        QCOMPARE(window->dtpFrom->date(), QDate(2021, 6, 1));
        QCOMPARE(window->dtpTo->date(), QDate(2022, 5, 31));
        typeName(*window, QStringLiteral("BSc Morning"));
        window->dtpTo->setDate(QDate(2022, 4, 30));
        company().execute(QStringLiteral("DELETE FROM tblClassMaster WHERE ClassID = ?"), {BScClass});
        QTest::keyClick(window->dtpTo, Qt::Key_F5);

        QCOMPARE(messages().texts(), QStringList());
        QCOMPARE(storedClasses(company()),
                 (QStringList{QStringLiteral("1:BSc Morning:1:2021-06-01:2022-04-30:0:23"),
                              QStringLiteral("2:BCom(21/22):2:2021-06-01:2022-05-31:0:23")}));
        QCOMPARE(
            auditTexts(company()),
            QStringList{QStringLiteral("Edited Class BSc Morning|Update|Course BSc Date 20-Jun-2022 ClassStartDate "
                                       "01-Jun-2021 ClassEndDate 31-May-2022|Course BSc Date 20-Jun-2022 "
                                       "ClassStartDate 01-Jun-2021 ClassEndDate 30-Apr-2022")});
        QVERIFY(window->fraClass->isHidden());
        QVERIFY(toolbarEnabled(*window));
        // The tree and the list show the class by its new name, still selected.
        QCOMPARE(window->trvMain->currentItem(), nodeNamed(*window, QStringLiteral("BSc Morning")));
        QCOMPARE(listOf(*window), QStringList{QStringLiteral("BSc Morning|01-Jun-2021|30-Apr-2022")});
    }

    // The window stays open between openings: a course saved meanwhile is offered the next
    // time it is opened, and the course the user was looking at stays chosen.
    void aCourseSavedMeanwhileIsOfferedAtTheNextOpening()
    {
        frmClass *window = open();
        QVERIFY(window);
        selectCourse(*window, QStringLiteral("BSc"));
        company().execute(QStringLiteral("INSERT INTO tblCourse (CourseID, CourseName) VALUES (3, 'MA')"));
        QVERIFY(window->LoadWindow(classLoad()));
        QCOMPARE(window->cboSelectCourse->findText(QStringLiteral("MA")), 2);
        QCOMPARE(window->cboSelectCourse->currentText(), QStringLiteral("BSc"));
        QVERIFY(nodeNamed(*window, QStringLiteral("BSc(21/22)")));
    }

    // A new class is named after its course and years at every change of either, over what
    // was typed; a stored class keeps its name while its course stays.
    void theProposedNameFollowsTheCourseAndTheDates()
    {
        frmClass *window = open();
        QVERIFY(window);
        press(*window, "New");
        QCOMPARE(window->txtClassName->text(), QString());
        typeName(*window, QStringLiteral("typed"));
        stepCourse(*window, Qt::Key_Down);
        QCOMPARE(window->txtClassName->text(), QStringLiteral("BSc(22/22)"));
        window->dtpFrom->setDate(QDate(2020, 6, 1));
        QCOMPARE(window->txtClassName->text(), QStringLiteral("BSc(20/22)"));
        typeName(*window, QStringLiteral("typed"));
        window->dtpTo->setDate(QDate(2021, 3, 30));
        QCOMPARE(window->txtClassName->text(), QStringLiteral("BSc(20/21)"));
        stepCourse(*window, Qt::Key_Up);
        QCOMPARE(window->txtClassName->text(), QStringLiteral("BCom(20/21)"));

        // A stored class: its dates change, its name stays.
        selectCourse(*window, QStringLiteral("BSc"));
        clickNode(*window, QStringLiteral("BSc(21/22)"));
        press(*window, "Edit");
        typeName(*window, QStringLiteral("BSc Morning"));
        window->dtpFrom->setDate(QDate(2020, 6, 1));
        window->dtpTo->setDate(QDate(2021, 5, 31));
        QCOMPARE(window->txtClassName->text(), QStringLiteral("BSc Morning"));
        QCOMPARE(messages().texts(), QStringList());
    }

    // Changing a stored class's course is asked once: No puts the saved course back (and the
    // next change asks again), Yes names the class after its new course, and the class then
    // follows its dates like a new one, without asking again.
    void theCourseOfAStoredClassChangesOnlyWhenConfirmed_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("No") << int(ui::MsgResult::No);
        QTest::newRow("Yes") << int(ui::MsgResult::Yes);
    }
    void theCourseOfAStoredClassChangesOnlyWhenConfirmed()
    {
        QFETCH(int, answer);
        frmClass *window = open();
        QVERIFY(window);
        selectCourse(*window, QStringLiteral("BSc"));
        clickNode(*window, QStringLiteral("BSc(21/22)"));
        press(*window, "Edit");
        QCOMPARE(window->cboCourse->currentText(), QStringLiteral("BSc"));
        messages().answer(ui::MsgResult(answer));
        stepCourse(*window, Qt::Key_Up);
        QCOMPARE(messages().texts(), QStringList{ChangeCourse});
        QCOMPARE(messages().shown().first().buttons(), int(ui::MsgYesNo));
        QCOMPARE(messages().shown().first().icon(), int(ui::MsgCritical));
        messages().clear();
        if (answer == int(ui::MsgResult::No)) {
            QCOMPARE(window->cboCourse->currentText(), QStringLiteral("BSc"));
            QCOMPARE(window->txtClassName->text(), QStringLiteral("BSc(21/22)"));
            messages().answer(ui::MsgResult::No);
            stepCourse(*window, Qt::Key_Up);
            QCOMPARE(messages().texts(), QStringList{ChangeCourse});
            QCOMPARE(window->cboCourse->currentText(), QStringLiteral("BSc"));
        } else {
            QCOMPARE(window->cboCourse->currentText(), QStringLiteral("BCom"));
            QCOMPARE(window->txtClassName->text(), QStringLiteral("BCom(21/22)"));
            window->dtpTo->setDate(QDate(2023, 5, 31));
            QCOMPARE(window->txtClassName->text(), QStringLiteral("BCom(21/23)"));
            stepCourse(*window, Qt::Key_Down);
            QCOMPARE(messages().texts(), QStringList());
            QCOMPARE(window->cboCourse->currentText(), QStringLiteral("BSc"));
        }
    }

    // Leaving the course box with a course that is not in its list is refused there.
    void theCourseBoxTakesOnlyListedCourses()
    {
        frmClass *window = open();
        QVERIFY(window);
        press(*window, "New");
        window->cboCourse->setFocus();
        window->cboCourse->lineEdit()->selectAll();
        QTest::keyClicks(keysOf(window->cboCourse), QStringLiteral("MCom"));
        QTest::keyClick(keysOf(window->cboCourse), Qt::Key_Tab);
        QCOMPARE(messages().texts(), QStringList{QStringLiteral("Select Course from the List")});
        QCOMPARE(window->focusWidget(), window->cboCourse);
    }

    // F3 in the course box opens the course window for a new course, which comes back into
    // the box.
    void f3InTheCourseBoxOpensTheCourseWindow()
    {
        registerWindows();
        frmClass *window = open();
        QVERIFY(window);
        press(*window, "New");
        QVERIFY(window->cboCourse->hasFocus() || window->cboCourse->view()->isVisible());
        QTest::keyClick(keysOf(window->cboCourse), Qt::Key_F3);
        auto *course = qobject_cast<shell::RecordWindow *>(
            shell::SharedWindow(*m_main, QString::fromLatin1(shell::WindowCourse)));
        QVERIFY(course);
        QVERIFY(course->isVisible());
        QCOMPARE(course->handBack().combo(), window->cboCourse);
        QCOMPARE(messages().texts(), QStringList());
    }

    // The tree holds the chosen course's classes by name, each with every semester of the
    // course's plan; the list shows a class node's class and a semester node's members.
    void theTreeAndTheListFollowTheChoice()
    {
        insert(company(), "tblClassMaster",
               {{"ClassID", 7},
                {"ClassName", "BSc(20/21)"},
                {"CourseID", BSc},
                {"StartDate", QDate(2020, 6, 1)},
                {"EndDate", QDate(2021, 5, 31)}});
        insert(company(), "tblCourse", {{"CourseID", 3}, {"CourseName", "MA"}});
        join(company(), BScClass, Sem2, 2, 1);
        join(company(), BScClass, Sem2, 1, 2);
        join(company(), BComClass, Sem1, 3, 1);
        frmClass *window = open();
        QVERIFY(window);
        QCOMPARE(treeOf(*window),
                 (QStringList{QStringLiteral("BCom(21/22)[2ClassKey]"), QStringLiteral("  SEM 1[1SemKey2]")}));
        QCOMPARE(listOf(*window), QStringList{QStringLiteral("BCom(21/22)|01-Jun-2021|31-May-2022")});

        selectCourse(*window, QStringLiteral("BSc"));
        QCOMPARE(treeOf(*window),
                 (QStringList{QStringLiteral("BSc(20/21)[7ClassKey]"), QStringLiteral("  SEM 1[1SemKey7]"),
                              QStringLiteral("  SEM 2[2SemKey7]"), QStringLiteral("BSc(21/22)[1ClassKey]"),
                              QStringLiteral("  SEM 1[1SemKey1]"), QStringLiteral("  SEM 2[2SemKey1]")}));
        QCOMPARE(window->trvMain->currentItem(), nodeNamed(*window, QStringLiteral("BSc(20/21)")));
        clickNode(*window, QStringLiteral("BSc(21/22)"), QStringLiteral("SEM 2"));
        QCOMPARE(listOf(*window),
                 (QStringList{QStringLiteral("101|Arun|K|Nair|01-Jun-2021|30-Nov-2021"),
                              QStringLiteral("102|Bindu||Menon|01-Jun-2021|30-Nov-2021")}));
        clickNode(*window, QStringLiteral("BSc(21/22)"), QStringLiteral("SEM 1"));
        QCOMPARE(listOf(*window), QStringList());

        // A course without classes: an empty tree, the list as it was.
        selectCourse(*window, QStringLiteral("MA"));
        QCOMPARE(window->trvMain->topLevelItemCount(), 0);
        QCOMPARE(messages().texts(), QStringList());
    }

    // LoadWindow: the voucher type's key to open it at all, then per load type; a class
    // semester also needs the administrators' key "Class".
    void loadWindowOpensWhatItIsAskedFor_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<bool>("editMode");
        QTest::addColumn<int>("loadType");
        QTest::addColumn<qint64>("semesterId");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<QStringList>("messages");
        const QStringList none;
        QTest::newRow("new") << "" << false << 3 << qint64(0) << true << none;
        QTest::newRow("select the class") << "" << true << 3 << qint64(0) << true << none;
        QTest::newRow("the class into its frame") << "" << true << 1 << qint64(0) << true << none;
        QTest::newRow("a class semester") << "" << true << 2 << Sem1 << true << none;
        QTest::newRow("a class semester without members") << "" << true << 2 << Sem2 << false << QStringList{NotOpened};
        QTest::newRow("no key to the voucher type")
            << "Course|><" << true << 3 << qint64(0) << false << QStringList{NoKey};
        QTest::newRow("a clerk may open a class") << "23Key|><" << true << 1 << qint64(0) << true << none;
        QTest::newRow("but not a class semester") << "23Key|><" << true << 2 << Sem1 << false << QStringList{NoKey};
    }
    void loadWindowOpensWhatItIsAskedFor()
    {
        QFETCH(QString, rights);
        QFETCH(bool, editMode);
        QFETCH(int, loadType);
        QFETCH(qint64, semesterId);
        QFETCH(bool, opened);
        QFETCH(QStringList, messages);
        join(company(), BScClass, Sem1, 2, 4);
        join(company(), BScClass, Sem1, 1, 7);
        if (!rights.isEmpty())
            test::logInAsClerk(rights);
        auto window = std::make_unique<frmClass>();
        QCOMPARE(window->LoadWindow(classLoad(editMode, BScClass, semesterId, loadType)), opened);
        QCOMPARE(this->messages().texts(), messages);
        if (!opened)
            return;
        QCOMPARE(window->windowTitle(), QStringLiteral("Class"));
        QCOMPARE(window->EditMode(), editMode && loadType == frmClass::LoadClass);
        if (!editMode) {
            QCOMPARE(window->txtClassName->text(), QString());
            QCOMPARE(window->dtpFrom->date(), WorkingDate);
            QCOMPARE(window->cboCourse->currentText(), QStringLiteral("BCom"));
            QCOMPARE(window->fraSemester->msgStudents->rows(), 2);
        } else if (loadType == frmClass::SelectClass) {
            QCOMPARE(window->cboSelectCourse->currentText(), QStringLiteral("BSc"));
            QCOMPARE(window->trvMain->currentItem(), nodeNamed(*window, QStringLiteral("BSc(21/22)")));
            QCOMPARE(listOf(*window), QStringList{QStringLiteral("BSc(21/22)|01-Jun-2021|31-May-2022")});
        } else if (loadType == frmClass::LoadClass) {
            QCOMPARE(window->RecordId(), BScClass);
            QCOMPARE(window->txtClassName->text(), QStringLiteral("BSc(21/22)"));
            QCOMPARE(window->cboCourse->currentText(), QStringLiteral("BSc"));
            QCOMPARE(window->dtpTo->date(), QDate(2022, 5, 31));
        } else {
            // Renumbered in stored roll-number order.
            ui::FlexGrid *grid = window->fraSemester->msgStudents;
            QCOMPARE(window->fraSemester->cboClassName->currentText(), QStringLiteral("BSc(21/22)"));
            QCOMPARE(grid->textMatrix(1, 1), QStringLiteral("1"));
            QCOMPARE(grid->textMatrix(1, 2), QStringLiteral("102"));
            QCOMPARE(grid->textMatrix(2, 1), QStringLiteral("2"));
            QCOMPARE(grid->textMatrix(2, 2), QStringLiteral("101"));
        }
    }

    // The toolbar's New and Edit open the frame of the selected node: a class node a class,
    // a semester node a class semester of its class. The toolbar waits while a frame is open.
    void newAndEditOpenTheFrameOfTheNode()
    {
        join(company(), BScClass, Sem2, 3, 1);
        frmClass *window = open();
        QVERIFY(window);
        selectCourse(*window, QStringLiteral("BSc"));
        clickNode(*window, QStringLiteral("BSc(21/22)"));
        press(*window, "New");
        QVERIFY(window->fraClass->isVisible());
        QVERIFY(window->fraSemester->isHidden());
        QVERIFY(window->IsNewEntry());
        QVERIFY(!toolbarEnabled(*window));
        // Only a node's click hands the toolbar back.
        press(*window, "Edit");
        QVERIFY(window->IsNewEntry());
        QTest::mouseClick(window->cmdCloseClass, Qt::LeftButton);
        QVERIFY(window->fraClass->isHidden());
        QVERIFY(toolbarEnabled(*window));

        clickNode(*window, QStringLiteral("BSc(21/22)"), QStringLiteral("SEM 1"));
        press(*window, "New");
        QVERIFY(window->fraClass->isHidden());
        QVERIFY(window->fraSemester->isVisible());
        QVERIFY(!window->fraSemester->context().editMode);
        QCOMPARE(window->fraSemester->context().nodeClassId, BScClass);
        QCOMPARE(window->fraSemester->context().nodeSemesterId, Sem1);
        QCOMPARE(window->fraSemester->cboClassName->currentText(), QStringLiteral("BSc(21/22)"));
        // One row per student category and one to type into.
        QCOMPARE(window->fraSemester->msgFeesStructure->rows(), 4);
        // Open, the frame still fits the main window's area on a 1366 by 768 screen.
        const QSize area = qobject_cast<QMdiSubWindow *>(window->parentWidget())->mdiArea()->viewport()->size();
        QVERIFY2(window->minimumSizeHint().width() <= area.width()
                     && window->minimumSizeHint().height() <= area.height(),
                 qPrintable(QStringLiteral("%1x%2")
                                .arg(window->minimumSizeHint().width())
                                .arg(window->minimumSizeHint().height())));

        // A semester node with members opens them for editing, from the list by Enter.
        clickNode(*window, QStringLiteral("BSc(21/22)"), QStringLiteral("SEM 2"));
        QVERIFY(window->fraSemester->isHidden());
        window->lsvMain->setFocus();
        QTest::keyClick(window->lsvMain, Qt::Key_Return);
        QVERIFY(window->fraSemester->isVisible());
        QVERIFY(window->fraSemester->context().editMode);
        QCOMPARE(window->fraSemester->msgStudents->textMatrix(1, 2), QStringLiteral("103"));
        QVERIFY(!toolbarEnabled(*window));
        QTest::mouseClick(window->fraSemester->cmdCloseSemester, Qt::LeftButton);
        QVERIFY(window->fraSemester->isHidden());
        QVERIFY(toolbarEnabled(*window));

        // A class semester without members has nothing listed to edit.
        clickNode(*window, QStringLiteral("BSc(21/22)"), QStringLiteral("SEM 1"));
        press(*window, "Edit");
        QVERIFY(window->fraSemester->isHidden());
        QCOMPARE(messages().texts(), QStringList());
    }

    // An Edit of a class semester whose members went meanwhile tells so, and leaves the empty
    // frame open with the toolbar waiting for its Close.
    void editingAClassSemesterGoneMeanwhileIsRefused()
    {
        join(company(), BScClass, Sem2, 3, 1);
        frmClass *window = open();
        QVERIFY(window);
        selectCourse(*window, QStringLiteral("BSc"));
        clickNode(*window, QStringLiteral("BSc(21/22)"), QStringLiteral("SEM 2"));
        QCOMPARE(listOf(*window).size(), 1);
        company().execute(QStringLiteral("DELETE FROM tblClassStudents"));
        press(*window, "Edit");
        QCOMPARE(messages().texts(), QStringList{NotOpened});
        QVERIFY(window->fraSemester->isVisible());
        QCOMPARE(window->fraSemester->msgStudents->rows(), 2);
        QVERIFY(!toolbarEnabled(*window));
    }

    // The semester frame's save: a new class semester leaves the frame empty for the next one;
    // an edited one closes it and hands the toolbar back.
    void aSavedClassSemesterLeavesTheFrameReady_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::newRow("new") << false;
        QTest::newRow("edited") << true;
    }
    void aSavedClassSemesterLeavesTheFrameReady()
    {
        QFETCH(bool, edit);
        if (edit)
            join(company(), BScClass, Sem1, 3, 1);
        frmClass *window = open();
        QVERIFY(window);
        selectCourse(*window, QStringLiteral("BSc"));
        clickNode(*window, QStringLiteral("BSc(21/22)"), QStringLiteral("SEM 1"));
        press(*window, edit ? "Edit" : "New");
        ClassSemesterFrame *frame = window->fraSemester;
        QVERIFY(frame->isVisible());
        QCOMPARE(frame->cboSemesterName->currentText(), QStringLiteral("SEM 1"));
        closeDroppedList(*window);
        QTest::mouseClick(frame->optAdmission, Qt::LeftButton);
        frame->cboCourseAdmission->setCurrentIndex(frame->cboCourseAdmission->findText(QStringLiteral("BSc")));
        QTest::mouseClick(frame->cmdLoadAdmission, Qt::LeftButton);
        QVERIFY(frame->lsvStudents->topLevelItemCount() > 0);
        frame->lsvStudents->topLevelItem(0)->setCheckState(0, Qt::Checked);
        QTest::mouseClick(frame->cmdMoveChecked, Qt::LeftButton);
        messages().answer(ui::MsgResult::Yes);
        QTest::mouseClick(frame->cmdSaveSemester, Qt::LeftButton);

        QCOMPARE(messages().texts().size(), 2);
        QCOMPARE(messages().texts().first(), QStringLiteral("Do you wish to save the class without subject details?"));
        QCOMPARE(membersOf(company(), BScClass, Sem1), edit ? 2 : 1);
        if (edit) {
            QVERIFY(frame->isHidden());
            QVERIFY(toolbarEnabled(*window));
        } else {
            QVERIFY(frame->isVisible());
            QCOMPARE(frame->msgStudents->rows(), 2);
            QCOMPARE(frame->msgStudents->textMatrix(1, 2), QString());
            QVERIFY(!toolbarEnabled(*window));
        }
    }

    // The keys of the window, wherever the focus is in it.
    void theKeysWorkTheToolbarAndTheFrames()
    {
        frmClass *window = open();
        QVERIFY(window);
        selectCourse(*window, QStringLiteral("BSc"));
        clickNode(*window, QStringLiteral("BSc(21/22)"));
        // Enter in the list and a double-click edit the class.
        window->lsvMain->setFocus();
        QTest::keyClick(window->lsvMain, Qt::Key_Return);
        QVERIFY(window->fraClass->isVisible());
        QCOMPARE(window->RecordId(), BScClass);
        // Delete inside the frame is the box's own.
        closeDroppedList(*window);
        window->txtClassName->setFocus();
        window->txtClassName->setCursorPosition(0);
        QTest::keyClick(window->txtClassName, Qt::Key_Delete);
        QCOMPARE(window->txtClassName->text(), QStringLiteral("Sc(21/22)"));
        // Esc closes the frame first, and then the window.
        QTest::keyClick(window->txtClassName, Qt::Key_Escape);
        QVERIFY(window->fraClass->isHidden());
        QVERIFY(toolbarEnabled(*window));
        closeDroppedList(*window);
        // As a user double-clicks: the first click, then the second.
        const QPoint row = window->lsvMain->visualItemRect(window->lsvMain->topLevelItem(0)).center();
        QTest::mouseClick(window->lsvMain->viewport(), Qt::LeftButton, {}, row);
        QTest::mouseDClick(window->lsvMain->viewport(), Qt::LeftButton, {}, row);
        QVERIFY(window->fraClass->isVisible());
        closeDroppedList(*window);
        QTest::keyClick(window->txtClassName, Qt::Key_Escape);

        // Ctrl+N a new class, F8 the node's click again.
        QTest::keyClick(window->trvMain, Qt::Key_N, Qt::ControlModifier);
        QVERIFY(window->fraClass->isVisible());
        QVERIFY(window->IsNewEntry());
        QTest::keyClick(keysOf(window->cboCourse), Qt::Key_F8);
        QVERIFY(window->fraClass->isHidden());
        QVERIFY(toolbarEnabled(*window));

        QTest::keyClick(window->trvMain, Qt::Key_Escape);
        QVERIFY(!window->isVisible());
        QCOMPARE(messages().texts(), QStringList());
    }

    // Alt+C closes the window, even over a frame's "&Close".
    void altCClosesTheWindow()
    {
        frmClass *window = open();
        QVERIFY(window);
        press(*window, "New");
        QVERIFY(window->fraClass->isVisible());
        closeDroppedList(*window);
        window->txtClassName->setFocus();
        QTest::keyClick(window->txtClassName, Qt::Key_C, Qt::AltModifier);
        QVERIFY(!window->isVisible());
    }

    // The toolbar's Delete: the right first, then what depends on the class or class
    // semester, then the question; the deletion and its audit row stand or fall together.
    void deletingFromTheToolbar_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("deleted");
        const int none = 0;
        const int yes = int(ui::MsgResult::Yes);
        const int no = int(ui::MsgResult::No);
        const QString feesJoining = QStringLiteral(
            "The Class is associated with FeesJoining. The Class can't be deleted now.");
        const QString feesReceipt = QStringLiteral(
            "The Class is associated with feesreceipt. The Class can't be deleted now.");
        const QString semesterDays = QStringLiteral(
            "The Semester is associated with WorkingDays. The Semester can't be deleted now.");
        QTest::newRow("class") << "class"
                               << "" << yes << QStringList{DeleteClass} << true;
        QTest::newRow("class, No") << "class"
                                   << "" << no << QStringList{DeleteClass} << false;
        QTest::newRow("class with a fees joining") << "class"
                                                   << "fees joining" << none << QStringList{feesJoining} << false;
        QTest::newRow("class with a receipt and working days")
            << "class"
            << "receipt and working days" << none << QStringList{feesReceipt} << false;
        QTest::newRow("class with members in another semester")
            << "class"
            << "members" << none << QStringList{SemestersFirst} << false;
        QTest::newRow("class without the right") << "class"
                                                 << "no right" << none << QStringList{NoDeletion} << false;
        QTest::newRow("class, audit row refused") << "class"
                                                  << "audit fails" << yes << QStringList{DeleteClass} << false;
        QTest::newRow("semester") << "semester"
                                  << "members" << yes << QStringList{DeleteSemester} << true;
        QTest::newRow("semester with working days")
            << "semester"
            << "members and working days" << none << QStringList{semesterDays} << false;
        QTest::newRow("semester without the right") << "semester"
                                                    << "members, no right" << none << QStringList{NoDeletion} << false;
        QTest::newRow("semester, audit row refused")
            << "semester"
            << "members, audit fails" << yes << QStringList{DeleteSemester} << false;
    }
    void deletingFromTheToolbar()
    {
        QFETCH(QString, node);
        QFETCH(QString, setup);
        QFETCH(int, answer);
        QFETCH(QStringList, messages);
        QFETCH(bool, deleted);
        db::Connection &company = this->company();
        // The class semester BSc(21/22) SEM 1 with its subject and structure rows.
        if (setup.contains(QLatin1String("members"))) {
            join(company, BScClass, node == QLatin1String("class") ? Sem2 : Sem1, 1, 1);
            join(company, BScClass, Sem1, 2, 2);
        }
        insert(company, "tblClassSubject",
               {{"ClassID", BScClass}, {"SemesterID", Sem1}, {"SubjectID", Physics}, {"TeacherID", Anil}});
        insert(company, "tblClassFeesStructure",
               {{"ClassID", BScClass}, {"SemesterID", Sem1}, {"CategoryID", General}, {"FSID", GeneralStructure}});
        if (setup == QLatin1String("fees joining"))
            insert(company, "tblFeesJoining",
                   {{"VchID", 1}, {"ClassID", BScClass}, {"SemesterID", Sem1}, {"StudentID", 1}, {"FeesID", Tuition}});
        // The joining and the receipt only refer to the class semester, which is all the delete
        // looks at; saving them would take a fee setup (ledgers, dues) this window never reads.
        if (setup.contains(QLatin1String("receipt")))
            insert(company, "tblFeesReceipt",
                   {{"VchID", 1}, {"VchNO", 1}, {"ClassID", BScClass}, {"SemesterID", Sem1}, {"StudentID", 1}});
        if (setup.contains(QLatin1String("working days")))
            insert(company, "tblWorkingDays", {{"ClassID", BScClass}, {"SemesterID", Sem1}});
        if (setup.contains(QLatin1String("no right")))
            test::logInAsClerk(QStringLiteral("23Key|D|><"));
        std::optional<test::InjectedFailure> failure;
        if (setup.contains(QLatin1String("audit fails")))
            failure.emplace(test::InjectedFailure::atInsert(company, QStringLiteral("tbluserlog"), 1));

        frmClass *window = open();
        QVERIFY(window);
        selectCourse(*window, QStringLiteral("BSc"));
        if (node == QLatin1String("class"))
            clickNode(*window, QStringLiteral("BSc(21/22)"));
        else
            clickNode(*window, QStringLiteral("BSc(21/22)"), QStringLiteral("SEM 1"));
        if (answer != 0)
            this->messages().answer(ui::MsgResult(answer));
        press(*window, "Delete");

        QStringList shown = this->messages().texts();
        if (failure) {
            QCOMPARE(shown.size(), 2);
            QVERIFY2(shown.takeLast().contains(QLatin1String("injected failure")), qPrintable(shown.join(u'\n')));
            failure.reset();
        }
        QCOMPARE(shown, messages);
        QVERIFY(this->messages().allAnswersUsed());
        const qint64 members = setup.contains(QLatin1String("members")) ? 2 : 0;
        if (node == QLatin1String("class")) {
            QCOMPARE(storedClasses(company).size(), deleted ? 1 : 2);
            QCOMPARE(nodeNamed(*window, QStringLiteral("BSc(21/22)")) == nullptr, deleted);
            QCOMPARE(auditTexts(company),
                     deleted ? QStringList{QStringLiteral("Deleted Class BSc(21/22)|Delete|Course BSc Date 20-Jun-2022 "
                                                          "ClassStartDate 01-Jun-2021 ClassEndDate 31-May-2022|")}
                             : QStringList());
        } else {
            QCOMPARE(membersOf(company, BScClass, Sem1), deleted ? 0 : members);
            QCOMPARE(listOf(*window).size(), deleted ? 0 : int(members));
            QCOMPARE(test::auditActions(company),
                     deleted ? QStringList{QStringLiteral("Deleted Semester/Division BSc(21/22)")} : QStringList());
        }
        // The class semester's subjects and structures are not the delete's.
        QCOMPARE(test::rowCount(company, QStringLiteral("tblClassSubject")), qint64(1));
        QCOMPARE(test::rowCount(company, QStringLiteral("tblClassFeesStructure")), qint64(1));
    }

    // The class delete asks about the members of the node's class, whatever the list shows.
    void aClassWithMembersIsKeptWhateverTheListShows()
    {
        join(company(), BScClass, Sem2, 1, 1);
        frmClass *window = open();
        QVERIFY(window);
        selectCourse(*window, QStringLiteral("BSc"));
        clickNode(*window, QStringLiteral("BSc(21/22)"));
        window->lsvMain->clearSelection();
        window->lsvMain->setCurrentItem(nullptr);
        window->trvMain->setFocus();
        QTest::keyClick(window->trvMain, Qt::Key_Delete);
        QCOMPARE(messages().texts(), QStringList{SemestersFirst});
        QCOMPARE(storedClasses(company()).size(), 2);
    }

private:
    std::unique_ptr<test::ShellFixture> m_fixture;
    std::unique_ptr<shell::frmMDIMain> m_main;
};

TAVRIN_REGISTER_TEST(FrmClassTest)

#include "tst_frmclass.moc"
