#include "Audit.h"
#include "Controls.h"
#include "ExamSchool.h"
#include "InjectedFailure.h"
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Users.h"

#include "academics/exams/PromotionGrid.h"
#include "academics/exams/Promotions.h"
#include "academics/exams/frmPromotion.h"

#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/sys/Clock.h"
#include "platform/ui/FlexGrid.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/Registry.h"
#include "shell/WindowNames.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <memory>

using namespace tavrin;
using namespace tavrin::test::examschool;
using academics::frmPromotion;
using namespace academics::PromotionGrid;

namespace {

const QDate WorkingDate(2022, 4, 30);
const QString NoMarks = QStringLiteral("Please Enter Mark Details to Save");

// The first mark list of SEM 1 (VchID 1, number 7): Physics and Chemistry out of 50 (pass 18),
// Maths out of 100 (pass 35). Arun passes all, Bindu fails Chemistry and has no Maths mark,
// Chitra passes.
MarkList termOne()
{
    return {.vchId = 1,
            .vchNo = 7,
            .marks = termOneMarks()};
}

// A later one (VchID 2, number 8) of two subjects only: Arun and Bindu pass both.
MarkList termTwo()
{
    return {.vchId = 2,
            .vchNo = 8,
            .marks = {{Bindu, Maths, 60, 100, 35},
                      {Bindu, Physics, 30, 50, 20},
                      {Arun, Physics, 45, 50, 20},
                      {Arun, Maths, 80, 100, 35}},
            .date = QDate(2022, 3, 1)};
}

// The cells of a grid row from column 0 on, "|" between them, after its row data.
QString rowOf(const ui::FlexGrid &grid, int row)
{
    QStringList cells{QString::number(grid.rowData(row))};
    for (int col = 0; col < grid.cols(); ++col)
        cells << grid.textMatrix(row, col);
    return cells.join(u'|');
}

// The columns of a row shown red, as "." and "R" from column 3 on.
QString redOf(const ui::FlexGrid &grid, int row)
{
    QString text;
    for (int col = ColTotal; col < grid.cols(); ++col)
        text += grid.cellForeColor(row, col) == QColor(Qt::red) ? u'R' : u'.';
    return text;
}

QStringList itemTexts(const QComboBox *combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

QStringList itemTexts(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text() + (list->item(i)->checkState() == Qt::Checked ? QStringLiteral(" [x]") : QString());
    return texts;
}

} // namespace

class FrmPromotionTest : public tavrin::test::TestCase
{
    Q_OBJECT

    std::unique_ptr<test::ShellFixture> m_fixture;
    std::unique_ptr<frmPromotion> m_window;

protected:
    void setUp() override
    {
        m_fixture = std::make_unique<test::ShellFixture>();
        test::logInAsAdmin();
        shell::globalSettings().WorkingDate = WorkingDate;
        shell::globalSettings().AmountFormat = QStringLiteral("#0.00");
        sys::setTodayForTests(WorkingDate);
        test::examschool::fill(company());
    }
    void tearDown() override
    {
        m_window.reset();
        m_fixture.reset();
    }

    db::Connection &company() { return m_fixture->company(); }
    test::ScriptedMessages &messages() { return m_fixture->messages; }

    // The window on the promotion voucher type as the dispatcher or the edit window opens it;
    // nothing when its LoadWindow refused.
    frmPromotion *open(qint64 editVchId = 0)
    {
        m_window = std::make_unique<frmPromotion>();
        if (!m_window->LoadWindow(shell::RecordWindow::VoucherLoad{.vchType = QStringLiteral("Promotion"),
                                                                   .editMode = editVchId != 0,
                                                                   .refID = editVchId,
                                                                   .vchTypeId = PromotionType,
                                                                   .parentVchTypeId = PromotionType})) {
            m_window.reset();
            return nullptr;
        }
        m_window->show();
        m_window->activateWindow();
        if (!QTest::qWaitForWindowActive(m_window.get()))
            qWarning("the promotion window is not active");
        return m_window.get();
    }

    // The class and semester chosen as a user picks them from their lists.
    static void chooseClass(frmPromotion &window, qint64 classId, qint64 semesterId = Sem1)
    {
        window.cboClass->setFocus();
        window.cboClass->setCurrentIndex(window.cboClass->findData(classId));
        window.cboSemester->setFocus();
        window.cboSemester->setCurrentIndex(window.cboSemester->findData(semesterId));
    }

    static void tick(frmPromotion &window, int item, bool ticked = true)
    {
        window.lstMarkList->item(item)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }

    // The user comes to a student's name, which takes him to the result, and types over it.
    static void typeResult(frmPromotion &window, int row, const QString &result)
    {
        window.msg->setFocus();
        window.msg->setRowCol(row, ColName);
        QVERIFY(window.cbofloat->isVisible());
        QCOMPARE(window.msg->col(), int(ColResult));
        window.cbofloat->lineEdit()->selectAll();
        QTest::keyClicks(window.cbofloat, result);
    }

    static void save(frmPromotion &window) { QTest::keyClick(window.txtVchNo, Qt::Key_F5); }

    // Promotion 1 of termOne saved through the window, with Arun's result changed to "Fail".
    void saveTermOneWithArunFailed()
    {
        addMarkList(company(), termOne());
        frmPromotion *window = open();
        QVERIFY(window);
        chooseClass(*window, BScClass);
        tick(*window, 0);
        typeResult(*window, 6, QStringLiteral("Fail"));
        save(*window);
        QCOMPARE(messages().takeTexts(), QStringList());
    }

    QStringList details()
    {
        return test::rowTexts(company(),
                              QStringLiteral("SELECT VchID, StudentID, SubjectID, Marks, PassOrFail, MarklistID "
                                             "FROM tblPromotionDetails ORDER BY VchID, MarklistID, StudentID, "
                                             "SubjectID"));
    }

private Q_SLOTS:
    // Every control is named; the class's lists, dates and mark lists follow the class and
    // semester; a ticked mark list becomes a block of headings, marks and results.
    void aTickedMarkListBecomesABlock()
    {
        addMarkList(company(), termOne());
        addMarkList(company(), {.vchId = 3, .vchNo = 9, .date = WorkingDate.addDays(1)});
        frmPromotion *window = open();
        QVERIFY(window);
        QCOMPARE(test::unnamedControls(window), QStringList());
        QCOMPARE(window->windowTitle(), QStringLiteral("Promotion"));
        QCOMPARE(window->txtVchNo->text(), QStringLiteral("1"));
        QCOMPARE(window->dtpVchDate->date(), WorkingDate);
        QCOMPARE(window->SSTab1->currentIndex(), 0);
        QCOMPARE(itemTexts(window->cboCostCentre), (QStringList{QStringLiteral("ANNEXE"), QStringLiteral("MAIN")}));
        QCOMPARE(itemTexts(window->cbofloat), (QStringList{QStringLiteral("Pass"), QStringLiteral("Fail")}));

        chooseClass(*window, BScClass);
        QCOMPARE(itemTexts(window->cboSemester), (QStringList{QStringLiteral("SEM 1"), QStringLiteral("SEM 2")}));
        QCOMPARE(window->lblFrom->text(), QStringLiteral("01-Jun-2021"));
        QCOMPARE(window->lblTo->text(), QStringLiteral("31-May-2022"));
        // The mark list dated after the promotion is not offered.
        QCOMPARE(itemTexts(window->lstMarkList), QStringList{QStringLiteral("7 - BSc(21/22) - 01 Nov 2021")});

        tick(*window, 0);
        const ui::FlexGrid &grid = *window->msg;
        QCOMPARE(grid.rows(), 10);
        QCOMPARE(grid.cols(), 9);
        QCOMPARE(grid.colWidth(ColMarkListId), 0);
        const QString title = QStringLiteral("7 - BSc(21/22) - 01 Nov 2021");
        const QStringList expected{
            QStringLiteral("-100||VchID|Result|Total|Percentage|Failed Subject|Physics|Chemistry|Maths"),
            QStringLiteral("-200|MaxMark|||200.00|100||50.00|50.00|100.00"),
            QStringLiteral("-300|PassMark|||71.00|35.5||18.00|18.00|35.00"),
            QStringLiteral("-400|||||||5|51|56"),
            QStringLiteral("-500|") + QStringList(8, title).join(u'|') + u'|',
            QStringLiteral("1|Arun K Nair|1|Pass|140|70.00|0/3|40.00|30.00|70.00"),
            QStringLiteral("2|Bindu Menon|1|Fail|35|17.50|1/3|25.00|10.00|"),
            QStringLiteral("3|Chitra Das|1|Pass|73.5|36.75|0/3|18.00|20.50|35.00"),
            QStringLiteral("0|||||||||"),
        };
        for (int row = 1; row < grid.rows(); ++row)
            QCOMPARE(rowOf(grid, row), expected.at(row - 1));
        QCOMPARE(grid.rowHeight(4), 0);
        QVERIFY(grid.mergeRow(5));
        QVERIFY(grid.cellFontBold(1, ColResult));
        QCOMPARE(redOf(grid, 6), QStringLiteral("......"));
        QCOMPARE(redOf(grid, 7), QStringLiteral("....R."));

        // Unticking leaves the empty grid of six columns.
        tick(*window, 0, false);
        QCOMPARE(grid.rows(), 1);
        QCOMPARE(grid.cols(), 6);

        academics::registerPromotionWindow();
        QVERIFY(shell::hasRecordWindow(QString::fromLatin1(shell::WindowPromotion)));
    }

    // The result editor: entering a student's row takes it to his result; Enter goes one row
    // down, Shift+Enter and Alt+Up one up; what is picked or typed is the result at once; off
    // the students' rows it hides.
    void theResultEditorMovesOverTheStudents()
    {
        addMarkList(company(), termOne());
        frmPromotion *window = open();
        QVERIFY(window);
        chooseClass(*window, BScClass);
        tick(*window, 0);
        typeResult(*window, 6, QStringLiteral("pass"));
        QCOMPARE(window->msg->textMatrix(6, ColResult), QStringLiteral("pass"));
        QTest::keyClick(window->cbofloat, Qt::Key_Return);
        QCOMPARE(window->msg->row(), 7);
        QCOMPARE(window->cbofloat->currentText(), QStringLiteral("Fail"));
        QTest::keyClick(window->cbofloat, Qt::Key_Down, Qt::AltModifier);
        QCOMPARE(window->msg->row(), 8);
        QCOMPARE(window->cbofloat->currentText(), QStringLiteral("Pass"));
        QTest::keyClick(window->cbofloat, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(window->msg->row(), 7);
        window->cbofloat->setCurrentIndex(0);
        QCOMPARE(window->msg->textMatrix(7, ColResult), QStringLiteral("Pass"));
        QTest::keyClick(window->cbofloat, Qt::Key_Up, Qt::AltModifier);
        QCOMPARE(window->msg->row(), 6);
        // Over the block's title, onto its headings.
        QTest::keyClick(window->cbofloat, Qt::Key_Up, Qt::AltModifier);
        QCOMPARE(window->msg->row(), 4);
        QVERIFY(!window->cbofloat->isVisible());
        window->msg->setRowCol(9, ColResult);
        QVERIFY(!window->cbofloat->isVisible());
        QCOMPARE(messages().texts(), QStringList());
    }

    // A result the user changed is saved with the rest, a blank mark as -999; the new entry
    // stays open on the same class and semester with nothing ticked. Reopened, the result comes
    // back with every mark of a "Fail" red, the blank empty and out of the total.
    void aChangedResultIsSavedAndComesBack()
    {
        saveTermOneWithArunFailed();
        frmPromotion *window = m_window.get();
        QVERIFY(window->isVisible());
        QCOMPARE(window->txtVchNo->text(), QStringLiteral("2"));
        QCOMPARE(window->cboClass->currentText(), QStringLiteral("BSc(21/22)"));
        QCOMPARE(window->cboSemester->currentText(), QStringLiteral("SEM 1"));
        QCOMPARE(itemTexts(window->lstMarkList), QStringList{QStringLiteral("7 - BSc(21/22) - 01 Nov 2021")});
        QCOMPARE(window->msg->rows(), 2);

        QCOMPARE(test::rowTexts(company(),
                                QStringLiteral("SELECT VchID, VchNo, VchDate, ClassID, SemesterID, FromDate, ToDate, "
                                               "CCID, VchtypeID, MarklistIDs FROM tblPromotion")),
                 QStringList{QStringLiteral("1:1:2022-04-30:1:1:2021-06-01:2022-05-31:2:35:1")});
        QCOMPARE(details(), (QStringList{QStringLiteral("1:1:5:40:Fail:1"), QStringLiteral("1:1:51:30:Fail:1"),
                                         QStringLiteral("1:1:56:70:Fail:1"), QStringLiteral("1:2:5:25:Fail:1"),
                                         QStringLiteral("1:2:51:10:Fail:1"), QStringLiteral("1:2:56:-999:Fail:1"),
                                         QStringLiteral("1:3:5:18:Pass:1"), QStringLiteral("1:3:51:20.5:Pass:1"),
                                         QStringLiteral("1:3:56:35:Pass:1")}));
        const QList<test::AuditRow> audit = test::auditRows(company());
        QCOMPARE(audit.size(), 1);
        QCOMPARE(audit.first().action, QStringLiteral("Created Promotion 1"));
        QCOMPARE(audit.first().newData,
                 QStringLiteral("Vchno 1 Date 30-Apr-2022 Class BSc(21/22) Semeter SEM 1 CostCentre ANNEXE"));

        window = open(1);
        QVERIFY(window);
        QCOMPARE(window->txtVchNo->text(), QStringLiteral("1"));
        QCOMPARE(itemTexts(window->lstMarkList), QStringList{QStringLiteral("7 - BSc(21/22) - 01 Nov 2021 [x]")});
        const ui::FlexGrid &grid = *window->msg;
        QCOMPARE(rowOf(grid, 6), QStringLiteral("1|Arun K Nair|1|Fail|140|70.00|3/3|40.00|30.00|70.00"));
        QCOMPARE(redOf(grid, 6), QStringLiteral("RR.RRR"));
        QCOMPARE(rowOf(grid, 7), QStringLiteral("2|Bindu Menon|1|Fail|35|17.50|2/3|25.00|10.00|"));
        QCOMPARE(redOf(grid, 7), QStringLiteral("RR.RR."));
        QCOMPARE(rowOf(grid, 8), QStringLiteral("3|Chitra Das|1|Pass|73.5|36.75|0/3|18.00|20.50|35.00"));
        QCOMPARE(redOf(grid, 8), QStringLiteral("......"));
        QCOMPARE(grid.rows(), 10);

        // Saved again as it stands, the edit keeps its id and rows, and the window closes.
        const QStringList before = details();
        save(*window);
        QCOMPARE(messages().takeTexts(), QStringList());
        QCOMPARE(details(), before);
        QVERIFY(!window->isVisible());
        QCOMPARE(test::auditActions(company()),
                 (QStringList{QStringLiteral("Created Promotion 1"), QStringLiteral("Edited Promotion 1")}));
        QCOMPARE(test::auditRows(company()).last().oldData,
                 QStringLiteral("Vchno 1 Date 30-Apr-2022 Class BSc(21/22) Semeter SEM 1 CostCentre ANNEXE"));
    }

    // Two ticked mark lists make two blocks, the grid as wide as the wider; each block is saved
    // with its own mark list's id, and the narrower block's spare column not at all.
    void twoMarkListsMakeTwoBlocks()
    {
        addMarkList(company(), termOne());
        addMarkList(company(), termTwo());
        frmPromotion *window = open();
        QVERIFY(window);
        chooseClass(*window, BScClass);
        tick(*window, 0);
        tick(*window, 1);
        const ui::FlexGrid &grid = *window->msg;
        QCOMPARE(grid.cols(), 9);
        QCOMPARE(rowOf(grid, 10), QStringLiteral("-100||VchID|Result|Total|Percentage|Failed Subject|Physics|Maths|"));
        QCOMPARE(grid.textMatrix(14, ColName), QStringLiteral("8 - BSc(21/22) - 01 Mar 2022"));
        QCOMPARE(rowOf(grid, 15), QStringLiteral("1|Arun K Nair|2|Pass|125|83.33|0/3|45.00|80.00|"));
        QCOMPARE(rowOf(grid, 16), QStringLiteral("2|Bindu Menon|2|Pass|90|60.00|0/3|30.00|60.00|"));
        QCOMPARE(grid.rows(), 18);
        save(*window);
        QCOMPARE(messages().takeTexts(), QStringList());
        QCOMPARE(test::rowTexts(company(), QStringLiteral("SELECT MarklistIDs FROM tblPromotion")),
                 QStringList{QStringLiteral("1,2")});
        QCOMPARE(test::rowTexts(company(), QStringLiteral("SELECT MarklistID, COUNT(*), MIN(MaximumMark), "
                                                          "MAX(PassMark) FROM tblPromotionDetails "
                                                          "GROUP BY MarklistID ORDER BY MarklistID")),
                 (QStringList{QStringLiteral("1:9:50:35"), QStringLiteral("2:4:50:35")}));
        QCOMPARE(test::rowTexts(company(), QStringLiteral("SELECT StudentID, SubjectID, Marks, PassMark "
                                                          "FROM tblPromotionDetails WHERE MarklistID = 2 "
                                                          "ORDER BY StudentID, SubjectID")),
                 (QStringList{QStringLiteral("1:5:45:20"), QStringLiteral("1:56:80:35"), QStringLiteral("2:5:30:20"),
                              QStringLiteral("2:56:60:35")}));
    }

    // What the save refuses, in the order it checks, before anything is written.
    void aSaveWithSomethingMissingIsRefused_data()
    {
        QTest::addColumn<QString>("missing");
        QTest::addColumn<QString>("message");
        QTest::newRow("class") << "class" << "Please select class from the List";
        QTest::newRow("cost centre") << "cost centre" << "Please select a costcentre.";
        QTest::newRow("no mark list ticked") << "mark list" << NoMarks;
        QTest::newRow("semester") << "semester" << "Please select the semester of the class.";
        QTest::newRow("class start date")
            << "start date" << "The class has no start date. Please enter its start date in the class window and "
                               "save again.";
        QTest::newRow("class end date")
            << "end date" << "The class has no end date. Please enter its end date in the class window and save "
                             "again.";
    }
    void aSaveWithSomethingMissingIsRefused()
    {
        QFETCH(QString, missing);
        QFETCH(QString, message);
        addMarkList(company(), termOne());
        if (missing == u"semester") {
            // Every member admitted after the promotion date: the class offers no semester.
            company().execute(QStringLiteral("UPDATE tblStudent SET AdmissionDate = ?"), {QDate(2021, 11, 2)});
            shell::globalSettings().WorkingDate = QDate(2021, 11, 1);
        }
        if (missing == u"start date")
            company().execute(QStringLiteral("UPDATE tblClassMaster SET StartDate = NULL"));
        if (missing == u"end date")
            company().execute(QStringLiteral("UPDATE tblClassMaster SET EndDate = NULL"));
        frmPromotion *window = open();
        QVERIFY(window);
        chooseClass(*window, BScClass);
        if (missing != u"mark list")
            tick(*window, 0);
        if (missing == u"class")
            window->cboClass->setCurrentIndex(-1);
        if (missing == u"cost centre")
            window->cboCostCentre->setCurrentIndex(-1);
        save(*window);
        QCOMPARE(messages().takeTexts(), QStringList{message});
        if (missing == u"mark list") {
            QCOMPARE(window->msg->row(), 1);
            QCOMPARE(window->msg->col(), int(ColResult));
        }
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblPromotion")), qint64(0));
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblPromotionDetails")), qint64(0));
        QCOMPARE(test::auditRowCount(company()), qint64(0));
        QVERIFY(window->isVisible());
    }

    // A detail row the database refuses fails the whole save: a new result leaves nothing, an
    // edited one stays as it was, neither has an audit row; the user is told and may save again.
    void aFailedSaveLeavesTheEarlierVersion_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::newRow("new result") << false;
        QTest::newRow("edited result") << true;
    }
    void aFailedSaveLeavesTheEarlierVersion()
    {
        QFETCH(bool, editing);
        frmPromotion *window = nullptr;
        QStringList before;
        if (editing) {
            saveTermOneWithArunFailed();
            before = details();
            window = open(1);
            QVERIFY(window);
            typeResult(*window, 6, QStringLiteral("Pass"));
        } else {
            addMarkList(company(), termOne());
            window = open();
            QVERIFY(window);
            chooseClass(*window, BScClass);
            tick(*window, 0);
        }
        const qint64 auditBefore = test::auditRowCount(company());
        {
            const test::InjectedFailure failure = test::InjectedFailure::whenRow(
                company(), QStringLiteral("tblPromotionDetails"), QStringLiteral("NEW.StudentID = 3"));
            save(*window);
        }
        const QStringList shown = messages().takeTexts();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().contains(QStringLiteral("injected failure")), qPrintable(shown.first()));
        QCOMPARE(details(), before);
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblPromotion")), qint64(editing ? 1 : 0));
        QCOMPARE(test::auditRowCount(company()), auditBefore);
        QVERIFY(window->isVisible());
        QVERIFY(window->cmdSave->isEnabled());
        QCOMPARE(window->msg->textMatrix(6, ColResult), QStringLiteral("Pass"));
        // Nothing in the way any more, the same save goes through.
        save(*window);
        QCOMPARE(messages().takeTexts(), QStringList());
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblPromotion")), qint64(1));
        QCOMPARE(test::rowTexts(company(), QStringLiteral("SELECT PassOrFail FROM tblPromotionDetails "
                                                          "WHERE StudentID = 1 AND SubjectID = 5")),
                 QStringList{QStringLiteral("Pass")});
    }

    // Delete asks first; No keeps the result, Yes removes it with an audit row, after which its
    // mark lists are free.
    void deletingAsksFirst()
    {
        saveTermOneWithArunFailed();
        const QPointer<frmPromotion> window = open(1);
        QVERIFY(window);
        QVERIFY(window->cmdDelete->isEnabled());
        messages().answer(ui::MsgResult::No);
        QTest::mouseClick(window->cmdDelete, Qt::LeftButton);
        QCOMPARE(messages().takeTexts(), QStringList{QStringLiteral("Are you sure to delete this entry.")});
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblPromotion")), qint64(1));

        messages().answer(ui::MsgResult::Yes);
        QTest::mouseClick(window->cmdDelete, Qt::LeftButton);
        QCOMPARE(messages().takeTexts(), QStringList{QStringLiteral("Are you sure to delete this entry.")});
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblPromotion")), qint64(0));
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblPromotionDetails")), qint64(0));
        const QList<test::AuditRow> audit = test::auditRows(company());
        QCOMPARE(audit.last().action, QStringLiteral("Deleted Promotion 1"));
        QCOMPARE(audit.last().oldData,
                 QStringLiteral("Vchno 1 Date 30-Apr-2022 Class BSc(21/22) Semeter SEM 1 CostCentre ANNEXE"));
    }

    // The voucher type's cost centres are the only ones offered, and a result saved under
    // another is not opened.
    void theVoucherTypesCostCentresBoundTheWindow()
    {
        saveTermOneWithArunFailed();
        company().execute(QStringLiteral("UPDATE tblVchType SET PrimaryCCIDs = ? WHERE VchTypeID = ?"),
                          {QStringLiteral("1"), PromotionType});
        frmPromotion *window = open();
        QVERIFY(window);
        QCOMPARE(itemTexts(window->cboCostCentre), QStringList{QStringLiteral("MAIN")});
        QVERIFY(!open(1));
        QCOMPARE(messages().takeTexts(),
                 QStringList{QStringLiteral("You may not have permission to use this costcentre.")});
    }

    // A class typed that the list does not hold is refused as the box is left, and the user
    // stays in it.
    void aClassNotInTheListIsRefusedOnLeaving()
    {
        frmPromotion *window = open();
        QVERIFY(window);
        window->cboClass->setFocus();
        QTRY_VERIFY(window->cboClass->hasFocus());
        window->cboClass->lineEdit()->selectAll();
        QTest::keyClicks(window->cboClass, QStringLiteral("XYZ"));
        QTest::keyClick(window->cboClass, Qt::Key_Tab);
        QCOMPARE(messages().takeTexts(), QStringList{QStringLiteral("Select from the list")});
        QVERIFY(window->cboClass->hasFocus());
    }

    // A deactivated class is offered for a new result, not for one opened; the voucher type's
    // key guards the window, its date and new results.
    void classesAndRights()
    {
        saveTermOneWithArunFailed();
        company().execute(QStringLiteral("UPDATE tblClassMaster SET Deactive = 1 WHERE ClassID = ?"), {BScClass});
        frmPromotion *window = open();
        QVERIFY(window);
        QCOMPARE(itemTexts(window->cboClass), QStringList{QStringLiteral("BCom(21/22)")});
        window = open(1);
        QVERIFY(window);
        QCOMPARE(itemTexts(window->cboClass),
                 (QStringList{QStringLiteral("BCom(21/22)"), QStringLiteral("BSc(21/22)")}));
        QCOMPARE(window->cboClass->currentText(), QStringLiteral("BSc(21/22)"));

        test::logInAsClerk(QStringLiteral("><34Key|"));
        QVERIFY(!open());
        QCOMPARE(messages().takeTexts(), QStringList{QStringLiteral("User Permission denied for all Activities.")});

        company().execute(QStringLiteral("UPDATE tblClassMaster SET Deactive = 0"));
        test::logInAsClerk(QStringLiteral("><35Key|"));
        window = open();
        QVERIFY(window);
        QVERIFY(window->dtpVchDate->isEnabled());
        test::logInAsClerk(QStringLiteral("><35Key|A|N"));
        window = open();
        QVERIFY(window);
        QVERIFY(!window->dtpVchDate->isEnabled());
        chooseClass(*window, BScClass);
        tick(*window, 0);
        save(*window);
        QCOMPARE(messages().takeTexts(), QStringList{QStringLiteral("User Permission denied for Creating New.")});
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblPromotion")), qint64(1));
    }
};

TAVRIN_REGISTER_TEST(FrmPromotionTest)
#include "tst_frmpromotion.moc"
