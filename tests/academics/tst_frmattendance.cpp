#include "Audit.h"
#include "AttendanceSchool.h"
#include "Controls.h"
#include "InjectedFailure.h"
#include "RecordingSmsSender.h"
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Users.h"
#include "VoucherWindows.h"

#include "academics/AcademicWindows.h"
#include "academics/attendance/frmAttendance.h"

#include "platform/db/Connection.h"
#include "platform/ui/FlexGrid.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/Registry.h"
#include "shell/WindowNames.h"
#include "shell/frmMDIMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <stdexcept>

using namespace tavrin;
using namespace tavrin::test::attendanceschool;
using academics::frmAttendance;

namespace {

using VoucherLoad = shell::RecordWindow::VoucherLoad;
using tavrin::test::choose;

const QDate WorkingDate(2021, 7, 5);

// The grid of BSc(21/22) SEM 1: Arun, Bindu and Chitra by name, then the empty last line.
constexpr int ArunRow = 1;
constexpr int BinduRow = 2;
constexpr int ChitraRow = 3;
constexpr int LastRow = 4;
constexpr int ColFN = 2;
constexpr int ColAN = 3;

// A student admitted after the others, with an id past what 16 bits hold; first by name.
constexpr qint64 Anand = 40000;

const QString Saved = QStringLiteral("Successfully saved attendance.");
const QString CostCentreRefused = QStringLiteral("You may not have permission to use this cost centre.");
const QString Scenario = QStringLiteral("Send SMS for Absent Students");

VoucherLoad attendanceLoad(bool editMode = false, qint64 refID = 0)
{
    return {.vchType = QStringLiteral("Attendance"),
            .editMode = editMode,
            .refID = refID,
            .vchTypeId = AttendanceType,
            .parentVchTypeId = AttendanceType};
}

QStringList gridRow(const ui::FlexGrid &grid, int row)
{
    QStringList cells;
    for (int col = 0; col < grid.cols(); ++col)
        cells << grid.textMatrix(row, col);
    return cells;
}

// "FN/AN" of each line of the grid, the empty last line included.
QStringList marks(const frmAttendance &window)
{
    QStringList halves;
    for (int row = 1; row < window.msgAttendance->rows(); ++row)
        halves << window.msgAttendance->textMatrix(row, ColFN) + u'/' + window.msgAttendance->textMatrix(row, ColAN);
    return halves;
}

// The user clicks the half and picks the mark by its first letter ("" leaves it as it is).
void mark(frmAttendance &window, int row, int col, const QString &text)
{
    window.msgAttendance->setRowCol(row, col);
    QVERIFY(window.cboFloat->isVisible());
    QVERIFY(window.cboFloat->hasFocus());
    if (!text.isEmpty())
        QTest::keyClick(window.cboFloat, text.at(0).toLatin1());
}

// "id:VchNo:class:SLNO:student:date:FN:AN:CCID:type:semester:remarks:subject:subjectwise" of every row.
QStringList storedRows(db::Connection &company)
{
    return test::rowTexts(
        company,
        QStringLiteral("SELECT ID, VchNo, ClassID, SLNO, StudentID, VchDate, ForeNoon, AfterNoon, "
                       "CCID, VchtypeID, SemesterID, COALESCE(Remarks, ''), SubjectID, blnSubjectWise "
                       "FROM tblAttendance ORDER BY ID, SLNO"));
}

// "id:VchNo:student:FN:AN:remarks" of every row.
QStringList storedMarks(db::Connection &company)
{
    return test::rowTexts(
        company,
        QStringLiteral("SELECT ID, VchNo, StudentID, ForeNoon, AfterNoon, COALESCE(Remarks, '') FROM tblAttendance "
                       "ORDER BY ID, SLNO"));
}

QStringList auditActions(db::Connection &company)
{
    QStringList texts;
    for (const test::AuditRow &row : test::auditRows(company))
        texts << row.action + u'|' + row.kind;
    return texts;
}

QString dateText(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

class FrmAttendanceTest : public tavrin::test::TestCase
{
    Q_OBJECT

protected:
    void setUp() override
    {
        m_fixture = std::make_unique<test::ShellFixture>();
        test::logInAsAdmin();
        shell::globalSettings().WorkingDate = WorkingDate;
        test::attendanceschool::fill(company());
        // The model's voucher type offers MAIN alone; the school's offers both.
        company().execute(QStringLiteral("UPDATE tblVchType SET PrimaryCCIDs = ? WHERE VchTypeID = ?"),
                          {QStringLiteral("1,2"), AttendanceType});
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
    frmAttendance *open(const VoucherLoad &request = attendanceLoad())
    {
        return test::openVoucherWindow<frmAttendance>(m_main, request);
    }

    // BSc(21/22), SEM 1, cost centre ANNEXE.
    void chooseFirstTerm(frmAttendance &window)
    {
        choose(window.cboClass, QStringLiteral("BSc(21/22)"));
        choose(window.cboSemester, QStringLiteral("SEM 1"));
        choose(window.cboCostCentre, QStringLiteral("ANNEXE"));
    }

    // Anand, in BSc(21/22) SEM 1 with a phone of his own.
    void admitAnand()
    {
        addStudent(company(), Anand, "140", "Anand", QStringLiteral("9847040000"));
        addMember(company(), BScClass, Sem1, Anand, Sem1Start, Sem1End);
    }

    std::unique_ptr<test::ShellFixture> m_fixture;
    std::unique_ptr<shell::frmMDIMain> m_main;

private Q_SLOTS:
    // Every control is named and captioned; the classes running on the date are offered, a
    // class its semesters begun by then, and a semester fills the grid with its active
    // students, what the messages need of each kept in hidden columns.
    void choosingAClassAndSemesterFillsTheGrid()
    {
        frmAttendance *window = open();
        QVERIFY(window);
        QCOMPARE(test::unnamedControls(window), QStringList());
        QCOMPARE(window->windowTitle(), QStringLiteral("Attendance"));
        const auto label = [window](const char *name) {
            return window->findChild<QLabel *>(QString::fromLatin1(name))->text();
        };
        QCOMPARE((QStringList{label("lblVchNo"), label("lblDate"), label("lblSubject"), label("lblCostCentre"),
                              label("lblAutofill")}),
                 (QStringList{"VchNo:", "Date:", "Subject:", "C&ost Centre:", "Autofill:"}));
        QCOMPARE((QStringList{window->cmdSave->text(), window->cmdcancel->text(), window->cmdREfresh->text(),
                              window->cmdSMS->text(), window->cmdClose->text(), window->cmdFill->text(),
                              window->chkPresent->text()}),
                 (QStringList{"Save [F5]", "Delete [F7]", "Refresh [F8]", "&SMS [F9]", "&Close", "Fill", "Present"}));
        QVERIFY(window->chkPresent->isChecked());
        QCOMPARE(tavrin::test::entries(*window->cboFloat), (QStringList{"Present", "Absent"}));
        QCOMPARE(window->txtVchNo->text(), QStringLiteral("1"));
        QCOMPARE(window->dtpDate->date(), WorkingDate);
        QCOMPARE(tavrin::test::entries(*window->cboClass), (QStringList{"BCom(21/22)", "BSc(21/22)"}));
        QCOMPARE(window->cboClass->currentIndex(), -1);

        choose(window->cboClass, QStringLiteral("BSc(21/22)"));
        // SEM 2 begins in December.
        QCOMPARE(tavrin::test::entries(*window->cboSemester), QStringList{"SEM 1"});
        QCOMPARE(window->cboSemester->currentIndex(), -1);
        choose(window->cboSemester, QStringLiteral("SEM 1"));
        const ui::FlexGrid &grid = *window->msgAttendance;
        QCOMPARE(grid.rows(), 5);
        QCOMPARE(grid.cols(), 8);
        QCOMPARE(gridRow(grid, 0).mid(0, 4), (QStringList{"SlNo", "Student", "FN", "AN"}));
        QCOMPARE(gridRow(grid, ArunRow),
                 (QStringList{"1", "Arun K Nair (101)", "", "", "", "9847011111,9847011112", "Arun K Nair", "101"}));
        QCOMPARE(gridRow(grid, BinduRow),
                 (QStringList{"2", "Bindu Menon (102)", "", "", "", "9847022222", "Bindu Menon", "102"}));
        QCOMPARE(gridRow(grid, ChitraRow), (QStringList{"3", "Chitra Das (103)", "", "", "", "", "Chitra Das", "103"}));
        QCOMPARE(gridRow(grid, LastRow), QStringList(8));
        QCOMPARE((QList<qint64>{grid.rowData(ArunRow), grid.rowData(BinduRow), grid.rowData(ChitraRow),
                                grid.rowData(LastRow)}),
                 (QList<qint64>{Arun, Bindu, Chitra, 0}));
        for (int col = 4; col < 8; ++col)
            QCOMPARE(grid.colWidth(col), 0);
        QVERIFY(grid.colWidth(1) > grid.colWidth(2));

        // Another class empties the semesters and the grid.
        choose(window->cboClass, QStringLiteral("BCom(21/22)"));
        QCOMPARE(window->cboSemester->count(), 0);
        QCOMPARE(grid.rows(), 2);

        academics::registerWindows();
        QVERIFY(shell::hasRecordWindow(QString::fromLatin1(shell::WindowAttendance)));
    }

    // The cost-centre box offers what the voucher type allows, all when it sets no limit.
    void theCostCentresFollowTheVoucherType_data()
    {
        QTest::addColumn<QString>("limit");
        QTest::addColumn<QStringList>("offered");
        QTest::newRow("no limit") << "" << QStringList{"ANNEXE", "MAIN"};
        QTest::newRow("one of them") << "2" << QStringList{"ANNEXE"};
        QTest::newRow("both") << "1,2" << QStringList{"ANNEXE", "MAIN"};
        QTest::newRow("none that exists") << "99" << QStringList();
    }
    void theCostCentresFollowTheVoucherType()
    {
        QFETCH(QString, limit);
        QFETCH(QStringList, offered);
        company().execute(QStringLiteral("UPDATE tblVchType SET PrimaryCCIDs = ? WHERE VchTypeID = ?"),
                          {limit, AttendanceType});
        frmAttendance *window = open();
        QVERIFY(window);
        QCOMPARE(tavrin::test::entries(*window->cboCostCentre), offered);
    }

    // The checks run in their order and each stops the save with its message and the focus on
    // its field; nothing is written, nor any audit row.
    void theChecksStopTheSaveInTheirOrder_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("classChosen");
        QTest::addColumn<bool>("semesterChosen");
        QTest::addColumn<QString>("ccLimit");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("number 0") << "0" << false << false << "99"
                                  << "Please enter valid voucher number."
                                  << "txtVchNo";
        QTest::newRow("number below 0") << "-3" << true << true << ""
                                        << "Please enter valid voucher number."
                                        << "txtVchNo";
        QTest::newRow("no class") << "1" << false << false << "99"
                                  << "Please select a class to continue."
                                  << "cboClass";
        QTest::newRow("no semester") << "1" << true << false << "99"
                                     << "Please select a semester to continue."
                                     << "cboSemester";
        QTest::newRow("no cost centre") << "1" << true << true << "99"
                                        << "Please select a cost centre."
                                        << "cboCostCentre";
    }
    void theChecksStopTheSaveInTheirOrder()
    {
        QFETCH(QString, number);
        QFETCH(bool, classChosen);
        QFETCH(bool, semesterChosen);
        QFETCH(QString, ccLimit);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        company().execute(QStringLiteral("UPDATE tblVchType SET PrimaryCCIDs = ? WHERE VchTypeID = ?"),
                          {ccLimit, AttendanceType});
        frmAttendance *window = open();
        QVERIFY(window);
        if (classChosen)
            choose(window->cboClass, QStringLiteral("BSc(21/22)"));
        if (semesterChosen)
            choose(window->cboSemester, QStringLiteral("SEM 1"));
        QTest::mouseClick(window->cmdFill, Qt::LeftButton);
        test::typeOver(window->txtVchNo, number);
        QTest::keyClick(window->txtVchNo, Qt::Key_F5);
        QCOMPARE(messages().takeTexts(), QStringList{message});
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblAttendance")), 0);
        QCOMPARE(test::auditRowCount(company()), 0);
        QVERIFY(window->isVisible());
    }

    // Fill marks every student, both halves, present or absent as the box says; the empty
    // last line stays empty, and the save stores what Fill wrote.
    void fillMarksEveryStudent_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("stored");
        QTest::newRow("ticked") << true << "Present";
        QTest::newRow("unticked") << false << "Absent";
    }
    void fillMarksEveryStudent()
    {
        QFETCH(bool, present);
        QFETCH(QString, stored);
        frmAttendance *window = open();
        QVERIFY(window);
        chooseFirstTerm(*window);
        mark(*window, BinduRow, ColFN, present ? QStringLiteral("Absent") : QStringLiteral("Present"));
        window->chkPresent->setChecked(present);
        QTest::mouseClick(window->cmdFill, Qt::LeftButton);
        QVERIFY(!window->cboFloat->isVisible());
        const QString both = stored + u'/' + stored;
        QCOMPARE(marks(*window), (QStringList{both, both, both, "/"}));
        QTest::keyClick(window->cmdFill, Qt::Key_F5);
        QCOMPARE(messages().takeTexts(), QStringList{Saved});
        QCOMPARE(storedMarks(company()),
                 (QStringList{QStringLiteral("1:1:1:%1:%1:").arg(stored), QStringLiteral("1:1:2:%1:%1:").arg(stored),
                              QStringLiteral("1:1:3:%1:%1:").arg(stored)}));
    }

    // A new register is stored whole under the next id with its audit row: a blank half as
    // "Absent", a student with neither half marked not at all. The window starts the next
    // register on the same date; reopened by its id, date, class and semester, the register
    // shows its marks.
    void aNewRegisterIsSavedAndReopened()
    {
        addRegister(company(),
                    {.id = 4, .vchNo = 3, .date = QDate(2021, 7, 1), .marks = {{Arun, "Present", "Present"}}});
        frmAttendance *window = open();
        QVERIFY(window);
        QCOMPARE(window->txtVchNo->text(), QStringLiteral("4"));
        chooseFirstTerm(*window);
        mark(*window, ArunRow, ColFN, QStringLiteral("Present"));
        mark(*window, BinduRow, ColFN, QStringLiteral("Absent"));
        mark(*window, BinduRow, ColAN, QStringLiteral("Present"));
        QCOMPARE(marks(*window), (QStringList{"Present/", "Absent/Present", "/", "/"}));
        QTest::keyClick(window->cboFloat, Qt::Key_F5);
        QCOMPARE(messages().takeTexts(), QStringList{Saved});
        const QString day = dateText(WorkingDate);
        QCOMPARE(storedRows(company()),
                 (QStringList{"4:3:1:1:1:2021-07-01:Present:Present:1:30:1::0:0",
                              QStringLiteral("5:4:1:1:1:%1:Present:Absent:2:30:1::0:0").arg(day),
                              QStringLiteral("5:4:1:2:2:%1:Absent:Present:2:30:1::0:0").arg(day)}));
        QCOMPARE(auditActions(company()), QStringList{"Created Attendance Of VchtypeID 30 and Vchtype Attendance|New"});
        const test::AuditRow created = test::auditRows(company()).first();
        QCOMPARE(created.oldData, QString());
        QCOMPARE(created.newData, QStringLiteral("VchNo 4 VchDate 05-Jul-2021 Class BSc(21/22) Cost Centre ANNEXE"));

        QVERIFY(window->isVisible());
        QCOMPARE(window->txtVchNo->text(), QStringLiteral("5"));
        QCOMPARE(window->dtpDate->date(), WorkingDate);
        QCOMPARE(window->cboClass->currentIndex(), -1);
        QCOMPARE(window->cboSemester->count(), 0);
        QCOMPARE(window->msgAttendance->rows(), 2);
        QVERIFY(window->txtVchNo->hasFocus());
        window->close();

        frmAttendance *reopened = open(attendanceLoad(true, 5));
        QVERIFY(reopened);
        QCOMPARE(reopened->txtVchNo->text(), QStringLiteral("4"));
        QCOMPARE(reopened->dtpDate->date(), WorkingDate);
        QCOMPARE(reopened->cboClass->currentText(), QStringLiteral("BSc(21/22)"));
        QCOMPARE(reopened->cboSemester->currentIndex(), -1);
        QCOMPARE(reopened->cboCostCentre->currentText(), QStringLiteral("ANNEXE"));
        choose(reopened->cboSemester, QStringLiteral("SEM 1"));
        QCOMPARE(marks(*reopened), (QStringList{"Present/Absent", "Absent/Present", "/", "/"}));
    }

    // An edit is written again under its own id and number, the remarks stored with a student
    // carried over, and the window closes; the audit row holds the register as it was loaded.
    void anEditKeepsItsIdAndRemarks()
    {
        addRegister(company(),
                    {.id = 7,
                     .vchNo = 2,
                     .date = WorkingDate,
                     .marks = {{Arun, "Present", "Present", "late"}, {Bindu, "Absent", "Absent", "fever"}}});
        frmAttendance *window = open(attendanceLoad(true, 7));
        QVERIFY(window);
        const QPointer<frmAttendance> alive(window);
        choose(window->cboSemester, QStringLiteral("SEM 1"));
        mark(*window, BinduRow, ColAN, QStringLiteral("Present"));
        mark(*window, ChitraRow, ColFN, QStringLiteral("Absent"));
        QTest::keyClick(window->cboFloat, Qt::Key_F5);
        QCOMPARE(messages().takeTexts(), QStringList());
        QCOMPARE(storedMarks(company()),
                 (QStringList{"7:2:1:Present:Present:late", "7:2:2:Absent:Present:fever", "7:2:3:Absent:Absent:"}));
        QTRY_VERIFY(!alive || !alive->isVisible());
        QCOMPARE(auditActions(company()),
                 QStringList{"Edited Attendance Of VchtypeID 30 and Vchtype Attendance|Update"});
        const test::AuditRow edited = test::auditRows(company()).first();
        // The semester is picked after the register is loaded.
        QCOMPARE(edited.oldData,
                 QStringLiteral("VchNo 2 VchDate 05-Jul-2021 Class BSc(21/22) Semester :  Subject  Cost Centre MAIN"));
        QCOMPARE(edited.newData,
                 QStringLiteral("VchNo 2 VchDate 05-Jul-2021 Class BSc(21/22) Semester : SEM 1 Subject  Cost "
                                "Centre MAIN"));
    }

    // An edit is refused when the register is not there, or names a cost centre the voucher
    // type does not offer.
    void anEditThatCannotBeShownIsRefused()
    {
        QVERIFY(!open(attendanceLoad(true, 12)));
        QCOMPARE(messages().takeTexts(), QStringList());
        addRegister(company(), {.id = 7, .vchNo = 2, .date = WorkingDate, .marks = {{Arun, "Present", "Present"}}});
        company().execute(QStringLiteral("UPDATE tblVchType SET PrimaryCCIDs = ? WHERE VchTypeID = ?"),
                          {QStringLiteral("2"), AttendanceType});
        QVERIFY(!open(attendanceLoad(true, 7)));
        QCOMPARE(messages().takeTexts(), QStringList{CostCentreRefused});
    }

    // A deactivated class takes no new register, but its stored ones still open with it.
    void aDeactivatedClassOpensOnlyItsStoredRegisters()
    {
        addRegister(company(), {.id = 7, .vchNo = 2, .date = WorkingDate, .marks = {{Arun, "Present", "Absent"}}});
        company().execute(QStringLiteral("UPDATE tblClassMaster SET Deactive = 1 WHERE ClassID = ?"), {BScClass});
        frmAttendance *window = open();
        QVERIFY(window);
        QCOMPARE(tavrin::test::entries(*window->cboClass), QStringList{"BCom(21/22)"});
        frmAttendance *edit = open(attendanceLoad(true, 7));
        QVERIFY(edit);
        QCOMPARE(tavrin::test::entries(*edit->cboClass), (QStringList{"BCom(21/22)", "BSc(21/22)"}));
        QCOMPARE(edit->cboClass->currentText(), QStringLiteral("BSc(21/22)"));
        choose(edit->cboSemester, QStringLiteral("SEM 1"));
        QCOMPARE(marks(*edit), (QStringList{"Present/Absent", "/", "/", "/"}));
    }

    // A new entry for a class and date that already hold a register becomes that register:
    // its number and cost centre are shown and its save rewrites it under its own id, one set
    // of rows, remarks kept. The window then starts the next new entry.
    void aNewEntryForAStoredDateTakesTheRegisterOver()
    {
        addRegister(company(),
                    {.id = 7,
                     .vchNo = 4,
                     .date = WorkingDate,
                     .marks = {{Arun, "Present", "Present"}, {Bindu, "Absent", "Absent", "fever"}}});
        addRegister(company(), {.id = 8, .vchNo = 5, .date = QDate(2021, 7, 6), .marks = {{Arun, "Absent", "Absent"}}});
        frmAttendance *window = open();
        QVERIFY(window);
        QCOMPARE(window->txtVchNo->text(), QStringLiteral("6"));
        choose(window->cboCostCentre, QStringLiteral("ANNEXE"));
        choose(window->cboClass, QStringLiteral("BSc(21/22)"));
        choose(window->cboSemester, QStringLiteral("SEM 1"));
        QCOMPARE(marks(*window), (QStringList{"Present/Present", "Absent/Absent", "/", "/"}));
        QCOMPARE(window->txtVchNo->text(), QStringLiteral("4"));
        QCOMPARE(window->cboCostCentre->currentText(), QStringLiteral("MAIN"));
        QCOMPARE(window->RecordId(), 7);
        // Not opened to delete it.
        QVERIFY(!window->cmdcancel_Click());
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblAttendance")), 3);

        mark(*window, BinduRow, ColAN, QStringLiteral("Present"));
        QTest::keyClick(window->cboFloat, Qt::Key_F5);
        QCOMPARE(messages().takeTexts(), QStringList{Saved});
        QCOMPARE(storedMarks(company()),
                 (QStringList{"7:4:1:Present:Present:", "7:4:2:Absent:Present:fever", "8:5:1:Absent:Absent:"}));
        QCOMPARE(test::rowTexts(company(), QStringLiteral("SELECT DISTINCT CCID FROM tblAttendance WHERE ID = 7")),
                 QStringList{"1"});
        QCOMPARE(auditActions(company()),
                 QStringList{"Edited Attendance Of VchtypeID 30 and Vchtype Attendance|Update"});
        QCOMPARE(
            test::auditRows(company()).first().oldData,
            QStringLiteral("VchNo 4 VchDate 05-Jul-2021 Class BSc(21/22) Semester : SEM 1 Subject  Cost Centre MAIN"));
        QVERIFY(window->isVisible());
        QCOMPARE(window->txtVchNo->text(), QStringLiteral("6"));
        QCOMPARE(window->RecordId(), 0);

        // A class semester with nothing stored for the date makes it a new entry again.
        addMember(company(), BComClass, Sem1, Chitra, Sem1Start, Sem1End);
        choose(window->cboClass, QStringLiteral("BSc(21/22)"));
        choose(window->cboSemester, QStringLiteral("SEM 1"));
        QCOMPARE(window->txtVchNo->text(), QStringLiteral("4"));
        choose(window->cboClass, QStringLiteral("BCom(21/22)"));
        choose(window->cboSemester, QStringLiteral("SEM 1"));
        QCOMPARE(marks(*window), (QStringList{"/", "/"}));
        QCOMPARE(window->txtVchNo->text(), QStringLiteral("6"));
        QCOMPARE(window->RecordId(), 0);
    }

    // Once the second term has begun the class offers both semesters, and the grid of either
    // shows what is stored for the class on the date. A register of the first term is not
    // taken over from the second's grid, which lacks Chitra: its save would drop her row.
    void aRegisterOfAnotherSemesterIsNotTakenOver()
    {
        const QDate december(2021, 12, 6);
        addRegister(company(),
                    {.id = 7,
                     .vchNo = 4,
                     .date = december,
                     .marks = {{Arun, "Present", "Present"}, {Chitra, "Absent", "Absent", "ill"}}});
        frmAttendance *window = open();
        QVERIFY(window);
        window->dtpDate->setDate(december);
        choose(window->cboClass, QStringLiteral("BSc(21/22)"));
        QCOMPARE(tavrin::test::entries(*window->cboSemester), (QStringList{"SEM 1", "SEM 2"}));
        choose(window->cboSemester, QStringLiteral("SEM 2"));
        QCOMPARE(marks(*window), (QStringList{"Present/Present", "/", "/"}));
        QCOMPARE(window->txtVchNo->text(), QStringLiteral("5"));
        QCOMPARE(window->RecordId(), 0);
        QTest::mouseClick(window->cmdFill, Qt::LeftButton);
        QTest::keyClick(window->cmdFill, Qt::Key_F5);
        QCOMPARE(messages().takeTexts(),
                 QStringList{"Attendance of BSc(21/22) SEM 2 for 06-Dec-2021 is already recorded for a student."});
        QCOMPARE(storedMarks(company()), (QStringList{"7:4:1:Present:Present:", "7:4:3:Absent:Absent:ill"}));

        // The first term's grid holds all of it.
        choose(window->cboSemester, QStringLiteral("SEM 1"));
        QCOMPARE(window->txtVchNo->text(), QStringLiteral("4"));
        QCOMPARE(window->RecordId(), 7);
    }

    // A register stored under a cost centre the voucher type does not offer is not taken over:
    // the user is told, and the save is then refused by the stored rows.
    void aStoredRegisterOfAnotherCostCentreStaysApart()
    {
        addRegister(company(), {.id = 7, .vchNo = 4, .date = WorkingDate, .marks = {{Arun, "Present", "Present"}}});
        company().execute(QStringLiteral("UPDATE tblVchType SET PrimaryCCIDs = ? WHERE VchTypeID = ?"),
                          {QStringLiteral("2"), AttendanceType});
        frmAttendance *window = open();
        QVERIFY(window);
        choose(window->cboClass, QStringLiteral("BSc(21/22)"));
        choose(window->cboSemester, QStringLiteral("SEM 1"));
        QCOMPARE(messages().takeTexts(), QStringList{CostCentreRefused});
        QCOMPARE(window->txtVchNo->text(), QStringLiteral("5"));
        QCOMPARE(window->RecordId(), 0);
        QTest::keyClick(window->txtVchNo, Qt::Key_F5);
        QCOMPARE(messages().takeTexts(),
                 QStringList{"Attendance of BSc(21/22) SEM 1 for 05-Jul-2021 is already recorded for a student."});
        QCOMPARE(storedMarks(company()), QStringList{"7:4:1:Present:Present:"});
    }

    // A student already recorded for the date in another class refuses the save with a message
    // naming the class, semester and date; nothing is written, and the window keeps the marks
    // with Save still offered.
    void aStudentRecordedElsewhereRefusesTheSave()
    {
        addRegister(
            company(),
            {.id = 3, .vchNo = 1, .date = WorkingDate, .marks = {{Bindu, "Present", "Present"}}, .classId = BComClass});
        frmAttendance *window = open();
        QVERIFY(window);
        chooseFirstTerm(*window);
        QTest::mouseClick(window->cmdFill, Qt::LeftButton);
        QTest::keyClick(window->cmdFill, Qt::Key_F5);
        QCOMPARE(messages().takeTexts(),
                 QStringList{"Attendance of BSc(21/22) SEM 1 for 05-Jul-2021 is already recorded for a student."});
        QCOMPARE(storedMarks(company()), QStringList{"3:1:2:Present:Present:"});
        QCOMPARE(test::auditRowCount(company()), 0);
        QVERIFY(window->isVisible());
        QVERIFY(window->cmdSave->isEnabled());
        QCOMPARE(marks(*window), (QStringList{"Present/Present", "Present/Present", "Present/Present", "/"}));
    }

    // A save that fails at a later student leaves what was stored before (nothing of a new
    // register) and no audit row; the user is told and the window keeps what was typed.
    void aFailedSaveKeepsTheStoredRegister_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::newRow("new") << false;
        QTest::newRow("edit") << true;
    }
    void aFailedSaveKeepsTheStoredRegister()
    {
        QFETCH(bool, edit);
        addRegister(company(),
                    {.id = 7,
                     .vchNo = 1,
                     .date = WorkingDate,
                     .marks = {{Arun, "Present", "Present"}, {Bindu, "Present", "Absent", "late"}}});
        const QStringList before = storedRows(company());
        frmAttendance *window = open(attendanceLoad(edit, edit ? 7 : 0));
        QVERIFY(window);
        if (!edit) {
            window->dtpDate->setDate(WorkingDate.addDays(1));
            choose(window->cboClass, QStringLiteral("BSc(21/22)"));
        }
        choose(window->cboSemester, QStringLiteral("SEM 1"));
        QTest::mouseClick(window->cmdFill, Qt::LeftButton);
        mark(*window, ChitraRow, ColAN, QStringLiteral("Absent"));
        const test::InjectedFailure failure = test::InjectedFailure::whenRow(company(), QStringLiteral("tblAttendance"),
                                                                             QStringLiteral("NEW.StudentID = 3"));
        QTest::keyClick(window->cboFloat, Qt::Key_F5);
        const QStringList shown = messages().takeTexts();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().contains(QStringLiteral("injected failure")), qPrintable(shown.first()));
        QCOMPARE(storedRows(company()), before);
        QCOMPARE(test::auditRowCount(company()), 0);
        QVERIFY(window->isVisible());
        QVERIFY(window->cmdSave->isEnabled());
        QCOMPARE(marks(*window), (QStringList{"Present/Present", "Present/Present", "Present/Absent", "/"}));
    }

    // A new date, even in an edited register, empties the grid and proposes a new number: what
    // is saved then is a new register for that date, and the loaded one stays as it was. The
    // class chosen stays chosen where it runs on the new date.
    void aNewDateStartsANewRegister()
    {
        addRegister(company(), {.id = 7, .vchNo = 2, .date = WorkingDate, .marks = {{Arun, "Present", "Present"}}});
        frmAttendance *window = open(attendanceLoad(true, 7));
        QVERIFY(window);
        choose(window->cboSemester, QStringLiteral("SEM 1"));
        QCOMPARE(window->msgAttendance->rows(), 5);
        const QDate next = WorkingDate.addDays(1);
        window->dtpDate->setDate(next);
        QCOMPARE(window->msgAttendance->rows(), 2);
        QCOMPARE(window->txtVchNo->text(), QStringLiteral("3"));
        QCOMPARE(window->cboClass->currentText(), QStringLiteral("BSc(21/22)"));
        QCOMPARE(window->cboSemester->currentIndex(), -1);
        QVERIFY(!window->cmdcancel_Click());

        // The register of a third day, found by the grid, is shown but not deleted from here.
        const QDate third = WorkingDate.addDays(2);
        addRegister(company(), {.id = 6, .vchNo = 1, .date = third, .marks = {{Bindu, "Absent", "Absent"}}});
        window->dtpDate->setDate(third);
        choose(window->cboSemester, QStringLiteral("SEM 1"));
        QCOMPARE(window->txtVchNo->text(), QStringLiteral("1"));
        QVERIFY(!window->cmdcancel_Click());
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblAttendance")), 2);

        window->dtpDate->setDate(next);
        QCOMPARE(window->txtVchNo->text(), QStringLiteral("3"));
        choose(window->cboSemester, QStringLiteral("SEM 1"));
        QTest::mouseClick(window->cmdFill, Qt::LeftButton);
        QTest::keyClick(window->cmdFill, Qt::Key_F5);
        QCOMPARE(messages().takeTexts(), QStringList{Saved});
        QCOMPARE(test::rowTexts(company(),
                                QStringLiteral("SELECT DISTINCT ID, VchNo, VchDate FROM tblAttendance "
                                               "ORDER BY ID")),
                 (QStringList{QStringLiteral("6:1:%1").arg(dateText(third)),
                              QStringLiteral("7:2:%1").arg(dateText(WorkingDate)),
                              QStringLiteral("8:3:%1").arg(dateText(next))}));
        QCOMPARE(auditActions(company()), QStringList{"Created Attendance Of VchtypeID 30 and Vchtype Attendance|New"});

        // A date on which no class runs offers none.
        window->dtpDate->setDate(QDate(2023, 1, 2));
        QCOMPARE(window->cboClass->count(), 0);
        QCOMPARE(window->cboSemester->count(), 0);
    }

    // A class semester without an active student has nothing to store; the save still says
    // it saved.
    void aClassWithoutActiveStudentsSavesNothing()
    {
        addMember(company(), BComClass, Sem1, Deepak, Sem1Start, Sem1End);
        addMember(company(), BComClass, Sem1, Esha, Sem1Start, Sem1End);
        frmAttendance *window = open();
        QVERIFY(window);
        choose(window->cboClass, QStringLiteral("BCom(21/22)"));
        choose(window->cboSemester, QStringLiteral("SEM 1"));
        QCOMPARE(window->msgAttendance->rows(), 2);
        choose(window->cboCostCentre, QStringLiteral("MAIN"));
        QTest::keyClick(window->cboCostCentre, Qt::Key_F5);
        QCOMPARE(messages().takeTexts(), QStringList{Saved});
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblAttendance")), 0);
    }

    // The opener's documents of kind 45 come with an attendance window that stores nothing.
    void aWindowOfAnotherKindStoresNothing()
    {
        frmAttendance *window = open({.vchType = QStringLiteral("Attendance"), .vchTypeId = 45, .parentVchTypeId = 45});
        QVERIFY(window);
        chooseFirstTerm(*window);
        QTest::mouseClick(window->cmdFill, Qt::LeftButton);
        QTest::keyClick(window->cmdFill, Qt::Key_F5);
        QCOMPARE(messages().takeTexts(), QStringList{Saved});
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblAttendance")), 0);
    }

    // Delete asks nothing. A new entry deletes nothing; a loaded register goes, with its
    // audit row, and the window with it; without the right to delete the window closes and
    // the register stays.
    void deletingARegister_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("rights");
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QStringList>("said");
        QTest::newRow("new entry") << false << "" << false << false << QStringList();
        QTest::newRow("loaded register") << true << "" << true << true << QStringList();
        QTest::newRow("no right, loaded")
            << true << "30Key|D|><" << false << true << QStringList{"User Permission denied for Deletion."};
        QTest::newRow("no right, new entry")
            << false << "30Key|D|><" << false << true << QStringList{"User Permission denied for Deletion."};
    }
    void deletingARegister()
    {
        QFETCH(bool, edit);
        QFETCH(QString, rights);
        QFETCH(bool, deleted);
        QFETCH(bool, closes);
        QFETCH(QStringList, said);
        addRegister(company(),
                    {.id = 7,
                     .vchNo = 2,
                     .date = WorkingDate,
                     .marks = {{Arun, "Present", "Present"}, {Bindu, "Absent", "Absent"}}});
        if (!rights.isEmpty())
            test::logInAsClerk(rights);
        frmAttendance *window = open(attendanceLoad(edit, edit ? 7 : 0));
        QVERIFY(window);
        const QPointer<frmAttendance> alive(window);
        QTest::keyClick(window->txtVchNo, Qt::Key_F7);
        QCOMPARE(messages().takeTexts(), said);
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblAttendance")), deleted ? 0 : 2);
        if (closes)
            QTRY_VERIFY(!alive || !alive->isVisible());
        else
            QVERIFY(alive && alive->isVisible());
        if (!deleted) {
            QCOMPARE(test::auditRowCount(company()), 0);
            return;
        }
        QCOMPARE(auditActions(company()),
                 QStringList{"Deleted Attendance Of VchtypeID 30 and Vchtype Attendance|Delete"});
        const test::AuditRow row = test::auditRows(company()).first();
        QCOMPARE(row.oldData,
                 QStringLiteral("VchNo 2 VchDate 05-Jul-2021 Class BSc(21/22) Semester :  Subject  Cost Centre MAIN"));
    }

    // The voucher type's own key guards the window, its date and its save.
    void theVoucherTypesKeyGuardsTheWindow_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<bool>("dateOpen");
        QTest::addColumn<bool>("saves");
        QTest::newRow("every right") << "30Key|><" << true << true << true;
        QTest::newRow("not the date") << "30Key|A|><" << true << false << true;
        QTest::newRow("not to create") << "30Key|N|><" << true << true << false;
        QTest::newRow("another type's key") << "29Key|><" << false << false << false;
    }
    void theVoucherTypesKeyGuardsTheWindow()
    {
        QFETCH(QString, rights);
        QFETCH(bool, opens);
        QFETCH(bool, dateOpen);
        QFETCH(bool, saves);
        test::logInAsClerk(rights);
        frmAttendance *window = open();
        QCOMPARE(window != nullptr, opens);
        QCOMPARE(messages().takeTexts().size(), opens ? 0 : 1);
        if (!window)
            return;
        QCOMPARE(window->dtpDate->isEnabled(), dateOpen);
        chooseFirstTerm(*window);
        QTest::mouseClick(window->cmdFill, Qt::LeftButton);
        QCOMPARE(window->cmdSave_Click(), saves);
        QCOMPARE(messages().takeTexts(),
                 saves ? QStringList{Saved} : QStringList{"User Permission denied for Creating New."});
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblAttendance")), saves ? 3 : 0);
    }

    // The list floats over the two halves only: a picked mark is in the cell at once, the
    // keys move it between students, the empty last line sends it back to the line above,
    // and no line is removed from the register.
    void theMarkListFloatsOverTheHalves()
    {
        frmAttendance *window = open();
        QVERIFY(window);
        chooseFirstTerm(*window);
        ui::FlexGrid &grid = *window->msgAttendance;

        // Coming into the grid by the keyboard starts at the first forenoon.
        window->chkPresent->setFocus();
        QTest::keyClick(window->chkPresent, Qt::Key_Tab);
        QTest::keyClick(window->cmdFill, Qt::Key_Tab);
        QCOMPARE(QPoint(grid.row(), grid.col()), QPoint(ArunRow, ColFN));
        QVERIFY(window->cboFloat->hasFocus());

        QTest::keyClick(window->cboFloat, Qt::Key_A);
        QCOMPARE(grid.textMatrix(ArunRow, ColFN), QStringLiteral("Absent"));
        QTest::keyClick(window->cboFloat, Qt::Key_Return);
        QCOMPARE(QPoint(grid.row(), grid.col()), QPoint(ArunRow, ColAN));
        QTest::keyClick(window->cboFloat, Qt::Key_P);
        QTest::keyClick(window->cboFloat, Qt::Key_Down);
        QCOMPARE(QPoint(grid.row(), grid.col()), QPoint(BinduRow, ColAN));
        QCOMPARE(marks(*window), (QStringList{"Absent/Present", "/", "/", "/"}));

        QTest::keyClick(window->cboFloat, Qt::Key_Delete, Qt::AltModifier);
        QCOMPARE(grid.rows(), 5);
        QCOMPARE(grid.rowData(BinduRow), Bindu);

        // The name is not a mark; the empty last line is no student's.
        grid.setRowCol(ChitraRow, 1);
        QVERIFY(!window->cboFloat->isVisible());
        grid.setRowCol(LastRow, ColAN);
        QCOMPARE(QPoint(grid.row(), grid.col()), QPoint(ChitraRow, ColFN));
        QVERIFY(window->cboFloat->isVisible());
        QTest::keyClick(window->cboFloat, Qt::Key_Down);
        QCOMPARE(QPoint(grid.row(), grid.col()), QPoint(ChitraRow, ColFN));
        QCOMPARE(marks(*window), (QStringList{"Absent/Present", "/", "/", "/"}));
    }

    // Each absent student with a phone number gets one call of the sender, from the grid as it
    // stands: the numbers, name, admission number, the date and "Absent", under the absentees'
    // scenario, sent, with no template or numbers of the window's own. A half left blank or
    // marked absent in any letter case counts; a student without a phone gets none.
    void messagesGoToTheAbsent_data()
    {
        QTest::addColumn<QString>("foreNoon");
        QTest::addColumn<QString>("afterNoon");
        QTest::addColumn<bool>("arunMissed");
        QTest::newRow("present both halves") << "Present"
                                             << "Present" << false;
        QTest::newRow("afternoon blank") << "Present"
                                         << "" << true;
        QTest::newRow("forenoon blank") << ""
                                        << "Present" << true;
        QTest::newRow("afternoon absent") << "Present"
                                          << "Absent" << true;
        QTest::newRow("absent in capitals") << "ABSENT"
                                            << "Present" << true;
        QTest::newRow("present in other cases") << "present"
                                                << "PRESENT" << false;
    }
    void messagesGoToTheAbsent()
    {
        QFETCH(QString, foreNoon);
        QFETCH(QString, afterNoon);
        QFETCH(bool, arunMissed);
        // Marks as an older program may have stored them.
        addRegister(company(),
                    {.id = 7,
                     .vchNo = 1,
                     .date = WorkingDate,
                     .marks = {{Arun, foreNoon, afterNoon}, {Chitra, "Absent", "Absent"}}});
        shell::globalSettings().SmsEnabled = true;
        const test::RecordingSmsSender sender;
        frmAttendance *window = open();
        QVERIFY(window);
        choose(window->cboClass, QStringLiteral("BSc(21/22)"));
        choose(window->cboSemester, QStringLiteral("SEM 1"));
        // Bindu is marked present in the grid, then absent for the afternoon; unsaved, it counts.
        mark(*window, BinduRow, ColFN, QStringLiteral("Present"));
        mark(*window, BinduRow, ColAN, QStringLiteral("Absent"));
        QTest::keyClick(window->cboFloat, Qt::Key_F9);
        QCOMPARE(messages().takeTexts(), QStringList());

        QList<qint64> expected;
        if (arunMissed)
            expected << Arun;
        expected << Bindu;
        QCOMPARE(sender.studentIds(), expected);
        const test::RecordingSmsSender::Call &bindu = sender.calls().last();
        QCOMPARE(
            (QStringList{bindu.values.MobileNumbers, bindu.values.StudentName, bindu.values.AdmissionNo,
                         bindu.values.DateText, bindu.values.AbsentText, bindu.values.Amount, bindu.values.BillNo}),
            (QStringList{"9847022222", "Bindu Menon", "102", "05-Jul-2021", "Absent", "", ""}));
        QCOMPARE(bindu.scenario, Scenario);
        QVERIFY(bindu.sending == shell::SmsSending::Send);
        QCOMPARE(bindu.messageTemplate, QString());
        QCOMPARE(bindu.number, QString());
        if (arunMissed) {
            const test::RecordingSmsSender::Call &arun = sender.calls().first();
            QCOMPARE((QStringList{arun.values.MobileNumbers, arun.values.StudentName, arun.values.AdmissionNo}),
                     (QStringList{"9847011111,9847011112", "Arun K Nair", "101"}));
        }
    }

    // With the SMS option off nothing is sent, whatever the grid says.
    void theSmsOptionOffSendsNothing()
    {
        const test::RecordingSmsSender sender;
        frmAttendance *window = open();
        QVERIFY(window);
        chooseFirstTerm(*window);
        window->chkPresent->setChecked(false);
        QTest::mouseClick(window->cmdFill, Qt::LeftButton);
        QTest::keyClick(window->cmdFill, Qt::Key_F9);
        QCOMPARE(messages().takeTexts(), QStringList());
        QCOMPARE(sender.calls().size(), 0);
        shell::globalSettings().SmsEnabled = true;
        QTest::mouseClick(window->cmdSMS, Qt::LeftButton);
        QCOMPARE(sender.studentIds(), (QList<qint64>{Arun, Bindu}));
    }

    // A student id past 16 bits reaches the sender whole and the run goes on; a student whose
    // message fails is told once at the end, after the others have had theirs.
    void theRunGoesOnPastLargeIdsAndFailures()
    {
        admitAnand();
        shell::globalSettings().SmsEnabled = true;
        test::RecordingSmsSender sender;
        sender.failWith([](qint64 studentId) {
            if (studentId == Arun)
                throw std::runtime_error("the gateway did not answer");
        });
        frmAttendance *window = open();
        QVERIFY(window);
        chooseFirstTerm(*window);
        window->chkPresent->setChecked(false);
        QTest::mouseClick(window->cmdFill, Qt::LeftButton);
        QCOMPARE(window->msgAttendance->rowData(1), Anand);
        QTest::keyClick(window->cmdFill, Qt::Key_F9);
        QCOMPARE(sender.studentIds(), (QList<qint64>{Anand, Arun, Bindu}));
        QCOMPARE(sender.calls().first().values.StudentName, QStringLiteral("Anand"));
        QCOMPARE(messages().takeTexts(),
                 QStringList{"No message went to the family of:\nArun K Nair: the gateway did not answer"});
    }

    // Without a sender the user is told once, not once for each absentee.
    void withoutASenderTheUserIsToldOnce()
    {
        admitAnand();
        shell::globalSettings().SmsEnabled = true;
        frmAttendance *window = open();
        QVERIFY(window);
        chooseFirstTerm(*window);
        window->chkPresent->setChecked(false);
        QTest::mouseClick(window->cmdFill, Qt::LeftButton);
        QTest::keyClick(window->cmdFill, Qt::Key_F9);
        QCOMPARE(messages().takeTexts(), QStringList{shell::NothingRegisteredText(QStringLiteral("SendSchemeSms"))});
    }
};

TAVRIN_REGISTER_TEST(FrmAttendanceTest)

#include "tst_frmattendance.moc"
