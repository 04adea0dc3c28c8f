#include "AttendanceSchool.h"
#include "Audit.h"
#include "Controls.h"
#include "InjectedFailure.h"
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Users.h"
#include "VoucherWindows.h"

#include "academics/attendance/frmWorkingDays.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/ui/FlexGrid.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/frmMDIMain.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace tavrin;
using namespace tavrin::test::attendanceschool;
using academics::frmWorkingDays;

namespace {

using VoucherLoad = shell::RecordWindow::VoucherLoad;
using tavrin::test::choose;

const QDate WorkingDate(2021, 11, 15);
const QDate November(2021, 11, 1);
const QDate December(2021, 12, 1);

// The grid of November: BSc(21/22) SEM 1 and SEM 2, then the empty row.
constexpr int Sem1Row = 1;
constexpr int Sem2Row = 2;
constexpr int EmptyRow = 3;
constexpr int DaysCol = 3;

const QString DeleteQuestion = QStringLiteral("Are You sure to Delete this working days.");
const QString NoDetails = QStringLiteral("Please enter details to save.");
const QString CreatedAction = QStringLiteral("Created Working Days Of VchtypeID 29 and Vchtype Working Days");
const QString EditedAction = QStringLiteral("Edited Working Days Of VchtypeID 29 and Vchtype Working Days");

VoucherLoad workingDaysLoad(bool editMode = false, qint64 refID = 0)
{
    return {.vchType = QStringLiteral("Working Days"),
            .editMode = editMode,
            .refID = refID,
            .vchTypeId = WorkingDaysType,
            .parentVchTypeId = WorkingDaysType};
}

// "SlNo|Class|Semester|Days|SemesterID|row data" of every line below the heading.
QStringList gridLines(const ui::FlexGrid &grid)
{
    QStringList lines;
    for (int row = 1; row < grid.rows(); ++row) {
        QStringList cells;
        for (int col = 0; col < grid.cols(); ++col)
            cells << grid.textMatrix(row, col);
        cells << QString::number(grid.rowData(row));
        lines << cells.join(u'|');
    }
    return lines;
}

QStringList daysColumn(const ui::FlexGrid &grid)
{
    QStringList days;
    for (int row = 1; row < grid.rows(); ++row)
        days << grid.textMatrix(row, DaysCol);
    return days;
}

// The Days cell the user moves to (F2 opens it where the cursor already is), then what he
// types over it.
void typeDays(frmWorkingDays &window, int row, const QString &text)
{
    window.msgDays->setRowCol(row, DaysCol);
    if (!window.txtFloat->isVisible()) {
        window.msgDays->setFocus();
        QTest::keyClick(window.msgDays, Qt::Key_F2);
    }
    QVERIFY(window.txtFloat->isVisible());
    window.txtFloat->selectAll();
    QTest::keyClick(window.txtFloat, Qt::Key_Backspace);
    QTest::keyClicks(window.txtFloat, text);
}

void setMonth(frmWorkingDays &window, const QDate &date)
{
    window.dtpDate->setFocus();
    window.dtpDate->setDate(date);
}

// "id:VchNo:VchDate:Date:class:semester:SLNO:days:CCID" of every stored row.
QStringList storedRows(db::Connection &company)
{
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT id, VchNo, VchDate, Date, ClassID, SemesterID, SLNO, WorkingDays, CCID "
                       "FROM tblWorkingDays ORDER BY id, SLNO"));
    QStringList texts;
    for (int r = 0; r < rows.recordCount(); ++r) {
        const auto field = [&](const char *name) { return rows.value(r, QString::fromLatin1(name)); };
        texts << QStringList{field("id").toString(),
                             field("VchNo").toString(),
                             field("VchDate").toDate().toString(Qt::ISODate),
                             field("Date").toDate().toString(Qt::ISODate),
                             field("ClassID").toString(),
                             field("SemesterID").toString(),
                             field("SLNO").toString(),
                             QString::number(field("WorkingDays").toDouble()),
                             field("CCID").toString()}
                     .join(u':');
    }
    return texts;
}

// Voucher 1 of November: SEM 1 20 days, SEM 2 19.
void addNovember(db::Connection &company)
{
    addWorkingDays(company,
                   {.id = 1, .vchNo = 1, .month = November, .rows = {{BScClass, Sem1, 20}, {BScClass, Sem2, 19}}});
}

} // namespace

class FrmWorkingDaysTest : public tavrin::test::TestCase
{
    Q_OBJECT

protected:
    void setUp() override
    {
        m_fixture = std::make_unique<test::ShellFixture>();
        test::logInAsAdmin();
        shell::globalSettings().WorkingDate = WorkingDate;
        test::attendanceschool::fill(company());
    }
    void tearDown() override
    {
        m_main.reset();
        m_fixture.reset();
    }

    db::Connection &company() { return m_fixture->company(); }
    test::ScriptedMessages &messages() { return m_fixture->messages; }

    // The window as the dispatcher opens it, a child of the main window; nullptr when its
    // LoadWindow refused.
    frmWorkingDays *open(const VoucherLoad &request = workingDaysLoad())
    {
        return test::openVoucherWindow<frmWorkingDays>(m_main, request);
    }

    std::unique_ptr<test::ShellFixture> m_fixture;
    std::unique_ptr<shell::frmMDIMain> m_main;

private Q_SLOTS:
    // A new entry opens on the month of the working date with its class semesters, the next
    // number and no cost centre chosen; another month shows its own classes, or none, and the
    // days typed before are gone.
    void theGridShowsTheClassesOfTheMonth()
    {
        frmWorkingDays *window = open();
        QVERIFY(window);
        QCOMPARE(test::unnamedControls(window), QStringList());
        QCOMPARE(window->windowTitle(), QStringLiteral("Working Days"));
        const auto label = [&](const char *name) {
            return window->findChild<QLabel *>(QString::fromLatin1(name))->text();
        };
        QCOMPARE(label("lblCostCentre"), QStringLiteral("C&ost Centre:"));
        QCOMPARE(label("lblDate"), QStringLiteral("Month && Year"));
        QCOMPARE(label("lblDay"), QStringLiteral("AutofillDays for EachClass:"));
        QCOMPARE((QStringList{window->cmdFill->text(), window->cmdSave->text(), window->cmdcancel->text(),
                              window->cmdPrint->text(), window->cmdClose->text(), window->cmdREfresh->text()}),
                 (QStringList{"Fill", "Save [F5]", "Cancel [F7]", " &Print [F6]", "&Close", "Refresh [F8]"}));
        QCOMPARE(window->dtpDate->displayFormat(), QStringLiteral("MMM/yyyy"));
        QCOMPARE(window->dtpDate->date(), November);
        QCOMPARE(window->dtpVchDate->date(), WorkingDate);
        QCOMPARE(window->txtVchNo->text(), QStringLiteral("1"));
        // The model's voucher type names MAIN as its own.
        QCOMPARE(tavrin::test::entries(*window->cboCostCentre), QStringList{"MAIN"});
        QCOMPARE(window->cboCostCentre->currentIndex(), -1);
        QCOMPARE(window->msgDays->textMatrix(0, 3), QStringLiteral("Days"));
        QCOMPARE(gridLines(*window->msgDays),
                 (QStringList{"1|BSc(21/22)|SEM 1||1|1", "2|BSc(21/22)|SEM 2||2|1", "|||||0"}));

        typeDays(*window, Sem1Row, QStringLiteral("20"));
        setMonth(*window, QDate(2022, 7, 17));
        QCOMPARE(window->dtpDate->date(), QDate(2022, 7, 1));
        QCOMPARE(gridLines(*window->msgDays), QStringList{"|||||0"});
        setMonth(*window, QDate(2021, 12, 9));
        QCOMPARE(window->dtpDate->date(), December);
        QCOMPARE(daysColumn(*window->msgDays), (QStringList{"", "", ""}));
    }

    // The checks run in their order and each stops the save with its message; nothing is
    // written, nor any audit row.
    void theChecksStopTheSaveInTheirOrder_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("costCentre");
        QTest::addColumn<QDate>("month");
        QTest::addColumn<QString>("days");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("number 0") << "0" << false << November << ""
                                  << "Please enter valid voucher number."
                                  << "txtVchNo";
        QTest::newRow("no cost centre") << "1" << false << November << "20"
                                        << "Please select a costcentre."
                                        << "cboCostCentre";
        QTest::newRow("a month without classes") << "1" << true << QDate(2022, 7, 1) << "" << NoDetails << "";
        QTest::newRow("no days typed") << "1" << true << November << "" << NoDetails << "";
    }
    void theChecksStopTheSaveInTheirOrder()
    {
        QFETCH(QString, number);
        QFETCH(bool, costCentre);
        QFETCH(QDate, month);
        QFETCH(QString, days);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        frmWorkingDays *window = open();
        QVERIFY(window);
        setMonth(*window, month);
        if (!days.isEmpty())
            typeDays(*window, Sem1Row, days);
        if (costCentre)
            choose(window->cboCostCentre, QStringLiteral("MAIN"));
        test::typeOver(window->txtVchNo, number);
        QTest::keyClick(window->txtVchNo, Qt::Key_F5);
        QCOMPARE(messages().takeTexts(), QStringList{message});
        if (!focus.isEmpty())
            QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblWorkingDays")), 0);
        QCOMPARE(test::auditRowCount(company()), 0);
        QVERIFY(window->isVisible());
    }

    // txtDay refuses the digit that would give more days than the month has, by its year;
    // Backspace always passes.
    void theDayBoxHoldsTheDaysOfTheMonth_data()
    {
        QTest::addColumn<QDate>("month");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("31 in February") << QDate(2022, 2, 1) << "31"
                                        << "3";
        QTest::newRow("28 in February") << QDate(2022, 2, 1) << "28"
                                        << "28";
        QTest::newRow("29 in February of 2022") << QDate(2022, 2, 1) << "29"
                                                << "2";
        QTest::newRow("29 in February of 2024") << QDate(2024, 2, 1) << "29"
                                                << "29";
        QTest::newRow("31 in April") << QDate(2022, 4, 1) << "31"
                                     << "3";
        QTest::newRow("31 in July") << QDate(2021, 7, 1) << "31"
                                    << "31";
    }
    void theDayBoxHoldsTheDaysOfTheMonth()
    {
        QFETCH(QDate, month);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        frmWorkingDays *window = open();
        QVERIFY(window);
        setMonth(*window, month);
        window->txtDay->setFocus();
        QTest::keyClicks(window->txtDay, typed);
        QCOMPARE(window->txtDay->text(), shown);
        QTest::keyClick(window->txtDay, Qt::Key_Backspace);
        QCOMPARE(window->txtDay->text(), shown.left(shown.size() - 1));
    }

    // Fill writes every class row, over what was typed; again without a change of txtDay it
    // changes nothing, after a change (or a new month) it fills again. Enter in txtDay fills.
    void fillWritesEveryClassRowOncePerChange()
    {
        frmWorkingDays *window = open();
        QVERIFY(window);
        typeDays(*window, Sem1Row, QStringLiteral("17"));
        test::typeOver(window->txtDay, QStringLiteral("20"));
        QTest::mouseClick(window->cmdFill, Qt::LeftButton);
        QCOMPARE(daysColumn(*window->msgDays), (QStringList{"20", "20", ""}));
        QCOMPARE(window->txtFloat->text(), QStringLiteral("20"));

        typeDays(*window, Sem1Row, QStringLiteral("18"));
        QTest::mouseClick(window->cmdFill, Qt::LeftButton);
        QCOMPARE(daysColumn(*window->msgDays), (QStringList{"18", "20", ""}));

        test::typeOver(window->txtDay, QStringLiteral("21"));
        QTest::keyClick(window->txtDay, Qt::Key_Return);
        QCOMPARE(daysColumn(*window->msgDays), (QStringList{"21", "21", ""}));

        setMonth(*window, December);
        QCOMPARE(daysColumn(*window->msgDays), (QStringList{"", "", ""}));
        QTest::mouseClick(window->cmdFill, Qt::LeftButton);
        QCOMPARE(daysColumn(*window->msgDays), (QStringList{"21", "21", ""}));
    }

    // In a new entry, the next row's empty Days take the row above's; an edit copies nothing.
    // Enter past the last class goes back to the row above, off the Days; a month without
    // classes opens no editor.
    void theDaysEditorFollowsItsRows_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("copied");
        QTest::newRow("new entry") << false << "22";
        QTest::newRow("edit") << true << "";
    }
    void theDaysEditorFollowsItsRows()
    {
        QFETCH(bool, edit);
        QFETCH(QString, copied);
        addWorkingDays(company(), {.id = 1, .vchNo = 1, .month = November, .rows = {{BScClass, Sem1, 20}}});
        frmWorkingDays *window = open(workingDaysLoad(edit, edit ? 1 : 0));
        QVERIFY(window);
        typeDays(*window, Sem1Row, QStringLiteral("22"));
        QTest::keyClick(window->txtFloat, Qt::Key_Return);
        QCOMPARE(QPoint(window->msgDays->row(), window->msgDays->col()), QPoint(Sem2Row, DaysCol));
        QCOMPARE(window->txtFloat->text(), copied);
        QCOMPARE(daysColumn(*window->msgDays), (QStringList{"22", copied, ""}));

        QTest::keyClick(window->txtFloat, Qt::Key_Return);
        QCOMPARE(QPoint(window->msgDays->row(), window->msgDays->col()), QPoint(Sem2Row, 2));
        QVERIFY(!window->txtFloat->isVisible());
        QCOMPARE(window->msgDays->textMatrix(EmptyRow, DaysCol), QString());

        setMonth(*window, QDate(2022, 7, 1));
        window->msgDays->setRowCol(1, DaysCol);
        QVERIFY(!window->txtFloat->isVisible());
    }

    // Tabbing into the grid starts at the first class's days; the grid's lines are its class
    // semesters, and Alt+Delete removes none.
    void tabbingIntoTheGridOpensTheFirstDays()
    {
        frmWorkingDays *window = open();
        QVERIFY(window);
        window->cmdFill->setFocus();
        QTest::keyClick(window->cmdFill, Qt::Key_Tab);
        QVERIFY(window->txtFloat->isVisible());
        QCOMPARE(QPoint(window->msgDays->row(), window->msgDays->col()), QPoint(Sem1Row, DaysCol));
        QTest::keyClicks(window->txtFloat, QStringLiteral("20"));
        QTest::keyClick(window->txtFloat, Qt::Key_Delete, Qt::AltModifier);
        QCOMPARE(gridLines(*window->msgDays),
                 (QStringList{"1|BSc(21/22)|SEM 1|20|1|1", "2|BSc(21/22)|SEM 2||2|1", "|||||0"}));
    }

    // An edit of a voucher that is not there does not open.
    void aVoucherThatIsNotThereIsNotOpened() { QVERIFY(!open(workingDaysLoad(true, 9))); }

    // A new voucher is stored with its audit row and the window starts the next one, keeping
    // the month and cost centre; a row left without days is not stored. Reopened, the voucher
    // shows its days.
    void aNewVoucherIsSavedAndReopened()
    {
        frmWorkingDays *window = open();
        QVERIFY(window);
        typeDays(*window, Sem1Row, QStringLiteral("22"));
        typeDays(*window, Sem2Row, QStringLiteral("21.5"));
        choose(window->cboCostCentre, QStringLiteral("MAIN"));
        QTest::keyClick(window->txtFloat, Qt::Key_F5);
        QCOMPARE(messages().takeTexts(), QStringList());
        QCOMPARE(storedRows(company()),
                 (QStringList{"1:1:2021-11-15:2021-11-01:1:1:1:22:1", "1:1:2021-11-15:2021-11-01:1:2:2:21.5:1"}));
        const QList<test::AuditRow> audit = test::auditRows(company());
        QCOMPARE(audit.size(), 1);
        QCOMPARE(audit.first().action, CreatedAction);
        QCOMPARE(audit.first().kind, QStringLiteral("New"));
        QCOMPARE(audit.first().oldData, QString());
        QCOMPARE(audit.first().newData,
                 QStringLiteral("VchNo 1 VchDate 15-Nov-2021 Month & Date 01-Nov-2021 Cost Centre MAIN"));

        QVERIFY(window->isVisible());
        QCOMPARE(window->txtVchNo->text(), QStringLiteral("2"));
        QCOMPARE(window->dtpDate->date(), November);
        QCOMPARE(window->cboCostCentre->currentText(), QStringLiteral("MAIN"));
        QCOMPARE(daysColumn(*window->msgDays), (QStringList{"", "", ""}));

        setMonth(*window, December);
        typeDays(*window, Sem2Row, QStringLiteral("24"));
        QTest::keyClick(window->txtFloat, Qt::Key_F5);
        QCOMPARE(messages().takeTexts(), QStringList());
        QCOMPARE(storedRows(company()).mid(2), QStringList{"2:2:2021-11-15:2021-12-01:1:2:2:24:1"});

        window->close();
        window = open(workingDaysLoad(true, 1));
        QVERIFY(window);
        QCOMPARE(window->txtVchNo->text(), QStringLiteral("1"));
        QCOMPARE(window->dtpVchDate->date(), WorkingDate);
        QCOMPARE(window->dtpDate->date(), November);
        QCOMPARE(window->cboCostCentre->currentText(), QStringLiteral("MAIN"));
        QCOMPARE(daysColumn(*window->msgDays), (QStringList{"22", "21.5", ""}));
    }

    // An edited voucher moved to another month shows no days; saved, it holds the new month's
    // rows under its own id, with the audit of the edit, and closes.
    void anEditMovedToAnotherMonthKeepsItsId()
    {
        addNovember(company());
        frmWorkingDays *window = open(workingDaysLoad(true, 1));
        QVERIFY(window);
        QCOMPARE(daysColumn(*window->msgDays), (QStringList{"20", "19", ""}));
        setMonth(*window, December);
        QCOMPARE(daysColumn(*window->msgDays), (QStringList{"", "", ""}));
        typeDays(*window, Sem1Row, QStringLiteral("23"));
        const QPointer<frmWorkingDays> watched(window);
        QTest::keyClick(window->txtFloat, Qt::Key_F5);
        QCOMPARE(messages().takeTexts(), QStringList());
        QCOMPARE(storedRows(company()), QStringList{"1:1:2021-06-01:2021-12-01:1:1:1:23:1"});
        QVERIFY(!watched || !watched->isVisible());
        const test::AuditRow edit = test::auditRows(company()).last();
        QCOMPARE(edit.action, EditedAction);
        QCOMPARE(edit.kind, QStringLiteral("Update"));
        QCOMPARE(edit.oldData,
                 QStringLiteral("Working Days  1 Of VchtypeID 29 and Vchtype Working Days date : "
                                "01-Jun-2021 month : Nov/2021 CostCentre : MAIN"));
        QCOMPARE(edit.newData, QStringLiteral("VchNo 1 VchDate 01-Jun-2021 Month & Date 01-Dec-2021 Cost Centre MAIN"));
    }

    // A stored row whose class no longer runs on the month's first day (its end date moved
    // earlier) is shown in its place and written back by a save that never touched it.
    void aStoredRowOfAnEndedClassSurvivesAnEdit()
    {
        addMember(company(), BComClass, Sem1, Chitra, Sem1Start, Sem1End);
        addNovember(company());
        company().execute(QStringLiteral("UPDATE tblClassMaster SET EndDate = ? WHERE ClassID = ?"),
                          {QDate(2021, 10, 31), BScClass});
        frmWorkingDays *window = open(workingDaysLoad(true, 1));
        QVERIFY(window);
        QCOMPARE(gridLines(*window->msgDays),
                 (QStringList{"1|BCom(21/22)|SEM 1||1|2", "2|BSc(21/22)|SEM 1|20|1|1", "3|BSc(21/22)|SEM 2|19|2|1",
                              "|||||0"}));
        typeDays(*window, 1, QStringLiteral("18"));
        QTest::keyClick(window->txtFloat, Qt::Key_F5);
        QCOMPARE(messages().takeTexts(), QStringList());
        QCOMPARE(storedRows(company()),
                 (QStringList{"1:1:2021-06-01:2021-11-01:2:1:1:18:1", "1:1:2021-06-01:2021-11-01:1:1:2:20:1",
                              "1:1:2021-06-01:2021-11-01:1:2:3:19:1"}));
        window = open(workingDaysLoad(true, 1));
        QVERIFY(window);
        QCOMPARE(daysColumn(*window->msgDays), (QStringList{"18", "20", "19", ""}));
    }

    // A class semester and month another voucher holds is refused with their names; nothing
    // of the voucher is written and the window keeps what was typed.
    void aSecondVoucherForAMonthIsRefused()
    {
        addWorkingDays(company(), {.id = 1, .vchNo = 1, .month = November, .rows = {{BScClass, Sem2, 19}}});
        const QStringList before = storedRows(company());
        frmWorkingDays *window = open();
        QVERIFY(window);
        QCOMPARE(window->txtVchNo->text(), QStringLiteral("2"));
        test::typeOver(window->txtDay, QStringLiteral("20"));
        QTest::mouseClick(window->cmdFill, Qt::LeftButton);
        choose(window->cboCostCentre, QStringLiteral("MAIN"));
        QTest::keyClick(window->cboCostCentre, Qt::Key_F5);
        QCOMPARE(messages().takeTexts(),
                 QStringList{"Working days of BSc(21/22) SEM 2 for Nov/2021 are already recorded."});
        QCOMPARE(storedRows(company()), before);
        QCOMPARE(test::auditRowCount(company()), 0);
        QVERIFY(window->isVisible());
        QVERIFY(window->cmdSave->isEnabled());
        QCOMPARE(daysColumn(*window->msgDays), (QStringList{"20", "20", ""}));
    }

    // A save that fails at a later row leaves what was stored before (nothing, for a new
    // voucher) and no audit row; the window stays open with what was typed and Save enabled.
    void aFailedSaveLeavesTheStoredVoucher_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::newRow("new") << false;
        QTest::newRow("edit") << true;
    }
    void aFailedSaveLeavesTheStoredVoucher()
    {
        QFETCH(bool, edit);
        if (edit)
            addNovember(company());
        const QStringList before = storedRows(company());
        frmWorkingDays *window = open(workingDaysLoad(edit, edit ? 1 : 0));
        QVERIFY(window);
        if (!edit)
            choose(window->cboCostCentre, QStringLiteral("MAIN"));
        typeDays(*window, Sem1Row, QStringLiteral("23"));
        typeDays(*window, Sem2Row, QStringLiteral("24"));
        const test::InjectedFailure failure = test::InjectedFailure::whenRow(
            company(), QStringLiteral("tblWorkingDays"), QStringLiteral("NEW.SemesterID = 2"));
        QTest::keyClick(window->txtFloat, Qt::Key_F5);
        const QStringList shown = messages().takeTexts();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().contains(QStringLiteral("injected failure")), qPrintable(shown.first()));
        QCOMPARE(storedRows(company()), before);
        QCOMPARE(test::auditRowCount(company()), 0);
        QVERIFY(window->isVisible());
        QVERIFY(window->cmdSave->isEnabled());
        QCOMPARE(daysColumn(*window->msgDays), (QStringList{"23", "24", ""}));
    }

    // Cancel asks first; Yes deletes a stored voucher with its audit row and leaves the window
    // open as it was; a new entry deletes nothing.
    void deletingAsksAndKeepsTheWindow_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("a stored voucher, yes") << true << true << true;
        QTest::newRow("a stored voucher, no") << true << false << false;
        QTest::newRow("a new entry, yes") << false << true << false;
    }
    void deletingAsksAndKeepsTheWindow()
    {
        QFETCH(bool, edit);
        QFETCH(bool, yes);
        QFETCH(bool, deleted);
        addNovember(company());
        frmWorkingDays *window = open(workingDaysLoad(edit, edit ? 1 : 0));
        QVERIFY(window);
        messages().answer(yes ? ui::MsgResult::Yes : ui::MsgResult::No);
        QTest::mouseClick(window->cmdcancel, Qt::LeftButton);
        QCOMPARE(messages().takeTexts(), QStringList{DeleteQuestion});
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblWorkingDays")), deleted ? 0 : 2);
        QVERIFY(window->isVisible());
        QCOMPARE(daysColumn(*window->msgDays), (edit ? QStringList{"20", "19", ""} : QStringList{"", "", ""}));
        QCOMPARE(test::auditRowCount(company()), deleted ? 1 : 0);
        if (deleted) {
            const test::AuditRow row = test::auditRows(company()).first();
            QCOMPARE(row.action, QStringLiteral("Deleted Working Days"));
            QCOMPARE(row.kind, QStringLiteral("Delete"));
            const QString text = QStringLiteral("Working Days  1 Of VchtypeID 29 and Vchtype Working Days date : "
                                                "01-Jun-2021 month : Nov/2021 CostCentre : MAIN");
            QCOMPARE(row.oldData, text);
            QCOMPARE(row.newData, text);
        }
        if (!edit)
            QVERIFY(!window->DeleteEntry());
    }

    // The voucher type's key guards the window: opening, the voucher date, printing (a user
    // without it loses the window) and deleting (asked even of a new entry).
    void theVoucherTypesKeyGuardsTheWindow_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<bool>("dateOpen");
        QTest::addColumn<bool>("prints");
        QTest::addColumn<bool>("deletes");
        QTest::newRow("every right") << "29Key|><" << true << true << true << true;
        QTest::newRow("not the date") << "29Key|A|><" << true << false << true << true;
        QTest::newRow("not to print") << "29Key|P|><" << true << true << false << true;
        QTest::newRow("not to delete") << "29Key|D|><" << true << true << true << false;
        QTest::newRow("another type's key") << "30Key|><" << false << false << false << false;
    }
    void theVoucherTypesKeyGuardsTheWindow()
    {
        QFETCH(QString, rights);
        QFETCH(bool, opens);
        QFETCH(bool, dateOpen);
        QFETCH(bool, prints);
        QFETCH(bool, deletes);
        addNovember(company());
        test::logInAsClerk(rights);
        frmWorkingDays *window = open();
        QCOMPARE(window != nullptr, opens);
        QCOMPARE(messages().takeTexts().size(), opens ? 0 : 1);
        if (!window)
            return;
        QCOMPARE(window->dtpVchDate->isEnabled(), dateOpen);

        // The delete right is asked before anything else, of a new entry too.
        QVERIFY(!window->DeleteEntry());
        QCOMPARE(messages().takeTexts().size(), deletes ? 0 : 1);

        const QPointer<frmWorkingDays> watched(window);
        QTest::mouseClick(window->cmdPrint, Qt::LeftButton);
        QCOMPARE(messages().takeTexts().size(), prints ? 0 : 1);
        QCOMPARE(watched && watched->isVisible(), prints);

        window = open(workingDaysLoad(true, 1));
        QVERIFY(window);
        QCOMPARE(window->DeleteEntry(), deletes);
        QCOMPARE(messages().takeTexts().size(), deletes ? 0 : 1);
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblWorkingDays")), deletes ? 0 : 2);
    }

    // The cost centres are the voucher type's own; a voucher stored under another is not
    // opened.
    void theCostCentresFollowTheVoucherType_data()
    {
        QTest::addColumn<QString>("limit");
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<bool>("opensVoucher");
        QTest::newRow("no limit") << "" << QStringList{"ANNEXE", "MAIN"} << true;
        QTest::newRow("its own") << "1" << QStringList{"MAIN"} << true;
        QTest::newRow("another") << "2" << QStringList{"ANNEXE"} << false;
    }
    void theCostCentresFollowTheVoucherType()
    {
        QFETCH(QString, limit);
        QFETCH(QStringList, offered);
        QFETCH(bool, opensVoucher);
        addNovember(company());
        company().execute(QStringLiteral("UPDATE tblVchType SET PrimaryCCIDs = ? WHERE VchTypeID = ?"),
                          {limit, WorkingDaysType});
        frmWorkingDays *window = open();
        QVERIFY(window);
        QCOMPARE(tavrin::test::entries(*window->cboCostCentre), offered);
        window = open(workingDaysLoad(true, 1));
        QCOMPARE(window != nullptr, opensVoucher);
        QCOMPARE(messages().takeTexts(),
                 opensVoucher ? QStringList() : QStringList{"You may not have permission to use this cost centre."});
    }
};

TAVRIN_REGISTER_TEST(FrmWorkingDaysTest)

#include "tst_frmworkingdays.moc"
