#include "Controls.h"
#include "Audit.h"
#include "InjectedFailure.h"
#include "JoiningFixture.h"
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Users.h"

#include "fees/FeeLinkRegistration.h"
#include "fees/FeeWindows.h"
#include "fees/FeeStudentLookup.h"
#include "fees/FeesJoinings.h"
#include "fees/frmFeesJoining.h"
#include "students/FeeLink.h"
#include "students/StudentPickList.h"

#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/sys/Clock.h"
#include "platform/ui/FlexGrid.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/Registry.h"
#include "shell/WindowNames.h"
#include "shell/WindowOpener.h"
#include "shell/frmMDIMain.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace tavrin;
using namespace tavrin::test::classschool;
using namespace tavrin::test::joinings;
using fees::frmFeesJoining;
using Col = frmFeesJoining::Column;

namespace {

constexpr qint64 JoiningType = 27;
const QDate WorkingDate(2021, 7, 20);

const QString NotJoined = QStringLiteral(
    "The student selected is not joined to any class. Please select student joined to a class.");
const QString HasReceipts = QStringLiteral(
    "Cannot Delete FeesJoiningDetails. FeesJoiningDetails is associated with fees receipt.");
const QString ChangeQuestion = QStringLiteral("Do you want to change the FeesStructure");
const QString DeleteQuestion = QStringLiteral("Are You sure to Delete this FeesJoining Details.");
const QString Invalid = QStringLiteral("Invalid Fees Details.");

// The grid's head rows as "name|joined|from|saved|per cent|amount"; the empty last row is left
// out after checking that it is there.
QStringList gridOf(const frmFeesJoining &window)
{
    const ui::FlexGrid *grid = window.msg;
    QStringList rows;
    const int last = grid->rows() - 1;
    for (int row = 1; row < last; ++row) {
        QStringList cells;
        for (int col : {Col::ColFeesName, Col::ColJoined, Col::ColFromDate, Col::ColSavedValue, Col::ColConcessionPer,
                        Col::ColConcessionAmt})
            cells << grid->textMatrix(row, col);
        rows << cells.join(u'|');
    }
    if (last < 1 || grid->rowData(last) != 0 || !grid->textMatrix(last, Col::ColFeesName).isEmpty())
        rows << QStringLiteral("(no empty last row)");
    return rows;
}

// The grid row of a head; -1 when it has none.
int rowOf(const frmFeesJoining &window, qint64 feesId)
{
    for (int row = 1; row < window.msg->rows(); ++row)
        if (window.msg->rowData(row) == feesId)
            return row;
    return -1;
}

// Everything a joining wrote: its rows "head|from|joined|per|amt|class|semester|staff|number"
// and its dues per head "head:count:total".
QStringList writtenBy(db::Connection &company, qint64 vchId)
{
    return test::rowTexts(company,
                          u"SELECT FeesID, FromDate, Joined, ConcessionPer, ConcessionAmt, ClassID, SemesterID, "
                          "StaffID, VchNo FROM tblFeesJoining WHERE VchID = ? ORDER BY FeesID"_qs,
                          {vchId})
        + test::rowTexts(company,
                         u"SELECT FeesID, COUNT(*), SUM(Amountd) FROM tblFeesHistory WHERE FJID = ? "
                         "GROUP BY FeesID ORDER BY FeesID"_qs,
                         {vchId});
}

// The dues of one head of the joining as "DueDate:Amountd", in posting order of their months.
QStringList duesOf(db::Connection &company, qint64 vchId, qint64 feesId)
{
    return test::rowTexts(company,
                          u"SELECT DueDate, Amountd FROM tblFeesHistory WHERE FJID = ? AND FeesID = ? "
                          "ORDER BY FeesDate"_qs,
                          {vchId, feesId});
}

} // namespace

class FrmFeesJoiningTest : public tavrin::test::TestCase
{
    Q_OBJECT

protected:
    void setUp() override
    {
        fees::registerFeeLink();
        m_fixture = std::make_unique<test::ShellFixture>();
        test::logInAsAdmin();
        shell::globalSettings().WorkingDate = WorkingDate;
        sys::setTodayForTests(WorkingDate);
        fill(company());
        enrol(company(), Arun);
        enrol(company(), Bindu);
    }
    void tearDown() override
    {
        m_window.reset();
        m_fixture.reset();
        students::StudentPickList::PickedStudent().clear();
    }

    db::Connection &company() { return m_fixture->company(); }
    test::ScriptedMessages &messages() { return m_fixture->messages; }
    // The window on the fees-joining voucher type as the dispatcher or the edit window opens
    // it; shown and active when its LoadWindow allowed it, else nothing.
    frmFeesJoining *open(qint64 editVchId = 0, shell::RecordWindow::VoucherLoad flags = {})
    {
        m_window = std::make_unique<frmFeesJoining>();
        flags.vchType = QStringLiteral("Fees Joining");
        flags.editMode = editVchId != 0;
        flags.refID = editVchId;
        flags.vchTypeId = JoiningType;
        flags.parentVchTypeId = JoiningType;
        if (!m_window->LoadWindow(flags))
            return nullptr;
        m_window->show();
        m_window->activateWindow();
        if (!QTest::qWaitForWindowActive(m_window.get()))
            qWarning("the joining window is not active");
        return m_window.get();
    }

    // A joining of GENERAL 2021 for the student, every head from the month, stored through the
    // module; its VchID.
    qint64 storeJoining(qint64 student = Arun, const QDate &from = QDate(2021, 6, 1))
    {
        fees::FeesJoinings::Joining joining = fullGeneralJoining(student, from);
        joining.vchTypeId = JoiningType;
        db::Transaction transaction(company());
        fees::FeesJoinings::SaveJoining(transaction, joining);
        transaction.commit();
        return joining.vchId;
    }

    static void chooseStructure(frmFeesJoining &window, qint64 fsId)
    {
        window.cboFeesStructure->setFocus();
        const int index = window.cboFeesStructure->findData(fsId);
        window.cboFeesStructure->setCurrentIndex(index);
        Q_EMIT window.cboFeesStructure->activated(index);
    }

    static void chooseStaff(frmFeesJoining &window, qint64 staffId)
    {
        window.cboStaff->setFocus();
        window.cboStaff->setCurrentIndex(window.cboStaff->findData(staffId));
    }

    // Opens the editor of a cell as a user comes to it.
    static QWidget *openCell(frmFeesJoining &window, int row, int col)
    {
        window.msg->setFocus();
        window.msg->setRowCol(row, col);
        QWidget *editor = col == Col::ColJoined ? static_cast<QWidget *>(window.cboFloat) : window.txtFloat;
        if (!editor->isVisible())
            QTest::keyClick(window.msg, Qt::Key_Return);
        return editor->isVisible() && editor->hasFocus() ? editor : nullptr;
    }

    // A cell typed over, then Enter.
    static bool typeCell(frmFeesJoining &window, int row, int col, const QString &text)
    {
        if (!openCell(window, row, col))
            return false;
        window.txtFloat->selectAll();
        QTest::keyClick(window.txtFloat, Qt::Key_Delete);
        QTest::keyClicks(window.txtFloat, text);
        QTest::keyClick(window.txtFloat, Qt::Key_Return);
        return true;
    }

    static bool chooseJoined(frmFeesJoining &window, int row, const QString &joined)
    {
        if (!openCell(window, row, Col::ColJoined))
            return false;
        window.cboFloat->setCurrentIndex(window.cboFloat->findText(joined));
        QTest::keyClick(window.cboFloat, Qt::Key_Return);
        return true;
    }

    // Arun, GENERAL 2021 and Anil on a new joining, as a user fills them.
    frmFeesJoining *newArunJoining()
    {
        frmFeesJoining *window = open();
        if (!window)
            return nullptr;
        tavrin::test::enterStudent(window->txtAdmissionNo, QStringLiteral("101"));
        chooseStructure(*window, GeneralStructure);
        chooseStaff(*window, Anil);
        return window;
    }

    qint64 newestVchId() { return company().scalar(u"SELECT MAX(VchID) FROM tblFeesJoining"_qs).toLongLong(); }

    std::unique_ptr<test::ShellFixture> m_fixture;
    std::unique_ptr<frmFeesJoining> m_window;

private Q_SLOTS:
    // The window is the one the program opens for voucher kind 27.
    void theWindowIsRegisteredForItsKind()
    {
        fees::registerWindows();
        QVERIFY(shell::hasRecordWindow(QString::fromLatin1(shell::WindowFeesJoining)));
        std::unique_ptr<shell::RecordWindow> made(
            shell::recordWindowFactory(QString::fromLatin1(shell::WindowFeesJoining))());
        QVERIFY(qobject_cast<frmFeesJoining *>(made.get()));
    }

    // A new joining: the student and the structure fill the grid with its heads, default heads
    // joined from the working month; the save writes the joined heads with their dues, links
    // the membership and writes the audit row, and the window is ready for the next joining
    // with the staff kept.
    void aNewJoiningIsSavedAndTheWindowIsReadyForTheNext()
    {
        frmFeesJoining *window = newArunJoining();
        QVERIFY(window);
        QCOMPARE(window->txtRecieptNo->text(), QStringLiteral("1"));
        QCOMPARE(window->txtStudentName->text(), QStringLiteral("Arun"));
        QCOMPARE(window->txtClass->text(), QStringLiteral("BSc(21/22)"));
        QCOMPARE(window->txtSemester->text(), QStringLiteral("SEM 1"));
        QCOMPARE(gridOf(*window),
                 (QStringList{"ADMISSION|YES|01-Jul-2021||0|0", "LAB|NO|01-Jul-2021||0|0",
                              "LIBRARY|YES|01-Jul-2021||0|0", "TUITION|YES|01-Jul-2021||0|0"}));

        tavrin::test::pressF5(*window);

        QCOMPARE(messages().takeTexts(), QStringList());
        const qint64 vchId = newestVchId();
        QCOMPARE(writtenBy(company(), vchId),
                 (QStringList{"2:2021-07-01:YES:0:0:1:1:1:1", "3:2021-07-01:YES:0:0:1:1:1:1",
                              "4:2021-07-01:YES:0:0:1:1:1:1", "2:11:11000", "3:1:5000", "4:1:500"}));
        QCOMPARE(test::countOf(company(), u"SELECT FeesJoiningID FROM tblClassStudents WHERE StudentID = ?"_qs, {Arun}),
                 vchId);
        const QList<test::AuditRow> audit = test::auditRows(company());
        QCOMPARE(audit.size(), 1);
        QCOMPARE(audit.first().kind, QStringLiteral("New"));
        QCOMPARE(audit.first().action,
                 QStringLiteral("Created FeesJoining 1 Of VchtypeID 27 and Vchtype Fees Joining"));
        QCOMPARE(audit.first().newData,
                 QStringLiteral("VchNo 1 VchDate 20-Jul-2021 AdmissionNo 101 Class BSc(21/22) Fees Structure "
                                "GENERAL 2021 Cencession Template  Staff T1-Anil"));

        QVERIFY(window->isVisible());
        QCOMPARE(window->txtRecieptNo->text(), QStringLiteral("2"));
        QCOMPARE(window->txtAdmissionNo->text(), QString());
        QVERIFY(!window->lookup().identified());
        QCOMPARE(window->cboFeesStructure->currentIndex(), 0);
        QCOMPARE(gridOf(*window), QStringList());
        QCOMPARE(window->cboStaff->currentData().toLongLong(), Anil);
    }

    // What the grid's cells make of a head's dues: the from-date's month, a per cent or an
    // amount off each due (a per cent above 100 held to 100, a concession above the due
    // posting nothing), and the closing date.
    void theGridsCellsMakeTheDues_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("closing");
        QTest::addColumn<QString>("cells");
        QTest::addColumn<QStringList>("tuition");
        const QStringList fromJuly{"July/2021:1000",    "August/2021:1000",   "September/2021:1000",
                                   "October/2021:1000", "November/2021:1000", "December/2021:1000",
                                   "January/2022:1000", "February/2022:1000", "March/2022:1000",
                                   "April/2022:1000",   "May/2022:1000"};
        const auto each = [&](int amount) {
            QStringList dues;
            for (const QString &due : fromJuly)
                dues << due.section(u':', 0, 0) + u':' + QString::number(amount);
            return dues;
        };
        QTest::newRow("from 15-Aug-2021")
            << int(Col::ColFromDate) << "15-Aug-2021" << QDate() << "15-Aug-2021|0|0" << fromJuly.mid(1);
        QTest::newRow("10 per cent") << int(Col::ColConcessionPer) << "10" << QDate() << "01-Jul-2021|10|0"
                                     << each(900);
        QTest::newRow("amount 200") << int(Col::ColConcessionAmt) << "200" << QDate() << "01-Jul-2021|0|200"
                                    << each(800);
        QTest::newRow("150 per cent is 100")
            << int(Col::ColConcessionPer) << "150" << QDate() << "01-Jul-2021|100|0" << QStringList();
        QTest::newRow("amount above the due")
            << int(Col::ColConcessionAmt) << "2000" << QDate() << "01-Jul-2021|0|2000" << QStringList();
        QTest::newRow("closing 1 March 2022")
            << int(Col::ColConcessionPer) << "0" << QDate(2022, 3, 1) << "01-Jul-2021|0|0" << fromJuly.mid(0, 8);
    }
    void theGridsCellsMakeTheDues()
    {
        QFETCH(int, col);
        QFETCH(QString, typed);
        QFETCH(QDate, closing);
        QFETCH(QString, cells);
        QFETCH(QStringList, tuition);
        frmFeesJoining *window = newArunJoining();
        QVERIFY(window);
        if (closing.isValid())
            window->dtpClosingDate->setDate(closing);
        const int row = rowOf(*window, Tuition);

        QVERIFY(typeCell(*window, row, col, typed));
        QCOMPARE(QStringList({window->msg->textMatrix(row, Col::ColFromDate),
                              window->msg->textMatrix(row, Col::ColConcessionPer),
                              window->msg->textMatrix(row, Col::ColConcessionAmt)})
                     .join(u'|'),
                 cells);
        tavrin::test::pressF5(*window);

        QCOMPARE(messages().takeTexts(), QStringList());
        const qint64 vchId = newestVchId();
        QCOMPARE(duesOf(company(), vchId, Tuition), tuition);
        // The yearly and first-time heads post whatever the closing date.
        QCOMPARE(duesOf(company(), vchId, Library), QStringList{":500"});
    }

    // A per cent and an amount never stand together on a row: the one typed last clears the
    // other.
    void anAmountClearsThePerCentAndBack()
    {
        frmFeesJoining *window = newArunJoining();
        QVERIFY(window);
        const int row = rowOf(*window, Tuition);
        QVERIFY(typeCell(*window, row, Col::ColConcessionPer, QStringLiteral("10")));
        QVERIFY(typeCell(*window, row, Col::ColConcessionAmt, QStringLiteral("200")));
        QCOMPARE(window->msg->textMatrix(row, Col::ColConcessionPer), QStringLiteral("0"));
        QVERIFY(typeCell(*window, row, Col::ColConcessionPer, QStringLiteral("5")));
        QCOMPARE(window->msg->textMatrix(row, Col::ColConcessionAmt), QStringLiteral("0"));
        // Letters are no concession.
        QVERIFY(typeCell(*window, row, Col::ColConcessionAmt, QStringLiteral("x7")));
        QCOMPARE(window->msg->textMatrix(row, Col::ColConcessionAmt).contains(u'x'), false);
    }

    // The save's checks, in their order: each is met in turn, the ones after it still unmet,
    // and nothing is written until the last is met.
    void theChecksRefuseInOrder()
    {
        frmFeesJoining *window = open();
        QVERIFY(window);
        window->txtRecieptNo->clear();
        window->cboStaff->setCurrentIndex(-1);

        tavrin::test::pressF5(*window);
        QCOMPARE(messages().takeTexts(), QStringList{"Please enter Voucher No."});
        QVERIFY(window->txtRecieptNo->hasFocus());

        window->txtRecieptNo->setText(QStringLiteral("5"));
        tavrin::test::pressF5(*window);
        QCOMPARE(messages().takeTexts(), QStringList{"Please Select Student to Continue"});
        QVERIFY(window->txtAdmissionNo->hasFocus());

        tavrin::test::enterStudent(window->txtAdmissionNo, QStringLiteral("101"));
        tavrin::test::pressF5(*window);
        QCOMPARE(messages().takeTexts(), QStringList{"Please Select Fees Structure."});

        chooseStructure(*window, GeneralStructure);
        const int row = rowOf(*window, Tuition);
        QVERIFY(row > 0);
        QVERIFY(typeCell(*window, row, Col::ColFromDate, QStringLiteral("31-Feb-2021")));
        tavrin::test::pressF5(*window);
        QCOMPARE(messages().takeTexts(), QStringList{"Please Select a staff to continue."});

        // The same student picked without his class.
        window->cboStaff->setCurrentIndex(window->cboStaff->findData(Anil));
        vouchertypes::PickedRecord &picked = students::StudentPickList::PickedStudent();
        picked.set(QStringLiteral("StudentID"), Arun);
        picked.set(QStringLiteral("AdmissionNo"), QStringLiteral("101"));
        picked.set(QStringLiteral("StudentName"), QStringLiteral("Arun"));
        picked.set(QStringLiteral("ClassID"), QString());
        picked.set(QStringLiteral("SemesterID"), QString());
        window->txtAdmissionNo->setFocus(Qt::OtherFocusReason);
        QVERIFY(window->lookup().identified());
        tavrin::test::pressF5(*window);
        QCOMPARE(messages().takeTexts(), QStringList{"Selected class invalid. Please select the student properly."});

        tavrin::test::enterStudent(window->txtAdmissionNo, QStringLiteral("101"));
        tavrin::test::pressF5(*window);
        QCOMPARE(messages().takeTexts(),
                 QStringList{"The joining date seems to be invalid. Please correct the entry and try again."});
        QCOMPARE(window->msg->row(), row);
        QCOMPARE(window->msg->col(), int(Col::ColFromDate));
        QCOMPARE(test::rowCount(company(), u"tblFeesJoining"_qs), qint64(0));
        QCOMPARE(test::rowCount(company(), u"tblFeesHistory"_qs), qint64(0));

        // A head left out needs no date.
        QVERIFY(chooseJoined(*window, row, QStringLiteral("NO")));
        tavrin::test::pressF5(*window);
        QCOMPARE(messages().takeTexts(), QStringList());
        QCOMPARE(test::countOf(company(), u"SELECT COUNT(*) FROM tblFeesJoining WHERE VchNo = 5"_qs), qint64(2));
    }

    // A second joining of the same structure for the student's class semester is refused by
    // the database: the user is told twice, and nothing of it is written.
    void aSecondJoiningOfTheStructureWritesNothing()
    {
        const qint64 first = storeJoining();
        const QStringList stored = writtenBy(company(), first);
        const qint64 dues = test::rowCount(company(), u"tblFeesHistory"_qs);
        frmFeesJoining *window = newArunJoining();
        QVERIFY(window);
        const QStringList typed = gridOf(*window);

        tavrin::test::pressF5(*window);

        QCOMPARE(messages().takeTexts(), (QStringList{Invalid, Invalid}));
        QCOMPARE(writtenBy(company(), first), stored);
        QCOMPARE(newestVchId(), first);
        QCOMPARE(test::rowCount(company(), u"tblFeesHistory"_qs), dues);
        QCOMPARE(test::auditRowCount(company()), qint64(0));
        QVERIFY(window->isVisible());
        QCOMPARE(gridOf(*window), typed);
        QVERIFY(window->lookup().identified());
    }

    // An edited joining with every head set to NO loses all its rows and dues; the window
    // closes after the edit, with its audit row.
    void everyHeadLeftOutRemovesTheJoining()
    {
        const qint64 vchId = storeJoining();
        frmFeesJoining *window = open(vchId);
        QVERIFY(window);
        QCOMPARE(gridOf(*window).size(), 4);
        for (qint64 head : {Admission, Lab, Library, Tuition})
            QVERIFY(chooseJoined(*window, rowOf(*window, head), QStringLiteral("NO")));

        tavrin::test::pressF5(*window);

        QCOMPARE(messages().takeTexts(), QStringList());
        QCOMPARE(writtenBy(company(), vchId), QStringList());
        QVERIFY(!window->isVisible());
        const QList<test::AuditRow> audit = test::auditRows(company());
        QCOMPARE(audit.size(), 1);
        QCOMPARE(audit.first().kind, QStringLiteral("Update"));
        QCOMPARE(audit.first().action, QStringLiteral("Edited FeesJoining 1 Of VchtypeID 27 and Vchtype Fees Joining"));
        QCOMPARE(audit.first().oldData,
                 QStringLiteral("VchNo 1 VchDate 01-Jun-2021 AdmissionNo 101 Class BSc(21/22) Fees Structure "
                                "GENERAL 2021 Cencession Template  Staff T1-Anil"));
    }

    // A joining whose head a receipt line settled opens with that head locked and the
    // structure and the student fixed; typing into the locked row changes nothing.
    void aJoiningWithAReceiptIsLocked()
    {
        const qint64 vchId = storeJoining();
        addReceipt(company(), Arun, vchId, Tuition, true);
        frmFeesJoining *window = open(vchId);
        QVERIFY(window);

        QCOMPARE(gridOf(*window),
                 (QStringList{"ADMISSION|YES|01-Jun-2021|NO|0|0", "LAB|YES|01-Jun-2021|NO|0|0",
                              "LIBRARY|YES|01-Jun-2021|NO|0|0", "TUITION|YES|01-Jun-2021|YES|0|0"}));
        QVERIFY(!window->cboFeesStructure->isEnabled());
        QVERIFY(!window->txtAdmissionNo->isEnabled());
        const int row = rowOf(*window, Tuition);
        QVERIFY(typeCell(*window, row, Col::ColConcessionPer, QStringLiteral("10")));
        QVERIFY(chooseJoined(*window, row, QStringLiteral("NO")));
        QCOMPARE(gridOf(*window).last(), QStringLiteral("TUITION|YES|01-Jun-2021|YES|0|0"));
        // An unlocked row takes what is typed.
        QVERIFY(typeCell(*window, rowOf(*window, Lab), Col::ColConcessionPer, QStringLiteral("10")));
        QCOMPARE(gridOf(*window).at(1), QStringLiteral("LAB|YES|01-Jun-2021|NO|10|0"));
    }

    // Deleting a joining: refused while an uncancelled receipt or another voucher type's credit
    // refers to it, allowed when only a cancelled receipt does; No deletes nothing.
    void deletingAJoining_data()
    {
        QTest::addColumn<QString>("settled");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QStringList>("told");
        QTest::addColumn<bool>("deleted");
        const QStringList asked{DeleteQuestion};
        QTest::newRow("nothing, No") << "" << false << asked << false;
        QTest::newRow("nothing, Yes") << "" << true << asked << true;
        QTest::newRow("cancelled receipt") << "cancelled" << true << asked << true;
        QTest::newRow("receipt") << "receipt" << true << (asked + QStringList{HasReceipts}) << false;
        QTest::newRow("credit") << "credit" << true << (asked + QStringList{HasReceipts}) << false;
    }
    void deletingAJoining()
    {
        QFETCH(QString, settled);
        QFETCH(bool, yes);
        QFETCH(QStringList, told);
        QFETCH(bool, deleted);
        const qint64 vchId = storeJoining();
        if (settled == u"cancelled"_qs || settled == u"receipt"_qs)
            addReceipt(company(), Arun, vchId, Tuition, settled == u"cancelled"_qs);
        if (settled == u"credit"_qs)
            addCredit(company(), Arun, vchId, Tuition, 1000);
        const QStringList stored = writtenBy(company(), vchId);
        // The receipt's own save and cancellation are audited before the window opens.
        const qint64 auditedBefore = test::auditActions(company()).size();
        frmFeesJoining *window = open(vchId);
        QVERIFY(window);
        QVERIFY(window->cmdCancel->isEnabled());
        messages().answer(yes ? ui::MsgResult::Yes : ui::MsgResult::No);

        QTest::mouseClick(window->cmdCancel, Qt::LeftButton);

        QCOMPARE(messages().takeTexts(), told);
        QCOMPARE(test::countOf(company(), u"SELECT COUNT(*) FROM tblFeesJoining WHERE VchID = ?"_qs, {vchId}),
                 qint64(deleted ? 0 : 4));
        QCOMPARE(test::countOf(company(), u"SELECT COUNT(*) FROM tblFeesHistory WHERE FJID = ? AND VchTypeID = ?"_qs,
                               {vchId, JoiningType}),
                 qint64(deleted ? 0 : 26));
        if (!deleted)
            QCOMPARE(writtenBy(company(), vchId), stored);
        const QStringList actions = test::auditActions(company()).mid(auditedBefore);
        QCOMPARE(actions,
                 deleted ? QStringList{"Deleted Fees Joining  1 Of VchtypeID 27 and Vchtype Fees Joining"}
                         : QStringList());
    }

    // The edit window loads the joining without showing it and deletes it without a question.
    void theEditWindowsDeleteRemovesTheJoining()
    {
        const qint64 vchId = storeJoining();
        frmFeesJoining window;
        QVERIFY(window.LoadWindow(shell::RecordWindow::VoucherLoad{.vchType = u"Fees Joining"_qs,
                                                                   .editMode = true,
                                                                   .refID = vchId,
                                                                   .vchTypeId = JoiningType,
                                                                   .parentVchTypeId = JoiningType}));

        QVERIFY(window.DeleteEntry());

        QCOMPARE(messages().takeTexts(), QStringList());
        QCOMPARE(writtenBy(company(), vchId), QStringList());
        QCOMPARE(test::auditRowCount(company()), qint64(1));
    }

    // Saving a joining whose settled head was taken out of its structure would drop the
    // head's dues while the receipt's credit stays: refused, nothing changes.
    void aSettledHeadOutOfTheStructureIsNotDropped()
    {
        const qint64 vchId = storeJoining();
        addReceipt(company(), Arun, vchId, Lab, false);
        company().execute(u"DELETE FROM tblFeesStructureDetails WHERE FSID = ? AND FeesID = ?"_qs,
                          {GeneralStructure, Lab});
        const QStringList stored = writtenBy(company(), vchId);
        frmFeesJoining *window = open(vchId);
        QVERIFY(window);
        QCOMPARE(rowOf(*window, Lab), -1);

        tavrin::test::pressF5(*window);

        QCOMPARE(messages().takeTexts(), QStringList{HasReceipts});
        QCOMPARE(writtenBy(company(), vchId), stored);
        QVERIFY(window->isVisible());
    }

    // Another structure on an edited joining asks once: No brings the saved structure and
    // heads back, and later choices follow the first answer without asking.
    void anotherStructureIsAskedOnce_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("No") << false;
        QTest::newRow("Yes") << true;
    }
    void anotherStructureIsAskedOnce()
    {
        QFETCH(bool, yes);
        const qint64 vchId = storeJoining();
        frmFeesJoining *window = open(vchId);
        QVERIFY(window);
        QVERIFY(typeCell(*window, rowOf(*window, Lab), Col::ColConcessionPer, QStringLiteral("10")));
        const QStringList saved{"ADMISSION|YES|01-Jun-2021|NO|0|0", "LAB|YES|01-Jun-2021|NO|0|0",
                                "LIBRARY|YES|01-Jun-2021|NO|0|0", "TUITION|YES|01-Jun-2021|NO|0|0"};
        const QStringList staff{"TUITION|YES|01-Jul-2021||0|0"};
        messages().answer(yes ? ui::MsgResult::Yes : ui::MsgResult::No);

        chooseStructure(*window, StaffStructure);

        QCOMPARE(messages().shown().size(), 1);
        QCOMPARE(messages().shown().first().style & ui::MsgDefaultButton2, int(ui::MsgDefaultButton2));
        QCOMPARE(messages().takeTexts(), QStringList{ChangeQuestion});
        QCOMPARE(window->cboFeesStructure->currentData().toLongLong(), yes ? StaffStructure : GeneralStructure);
        QCOMPARE(gridOf(*window), yes ? staff : saved);

        chooseStructure(*window, GeneralStructure);
        QCOMPARE(gridOf(*window), saved);
        chooseStructure(*window, StaffStructure);
        QCOMPARE(messages().takeTexts(), QStringList());
        QCOMPARE(gridOf(*window), yes ? staff : saved);
    }

    // Enter in the staff list goes to the first head's row.
    void enterInTheStaffListGoesToTheHeads()
    {
        frmFeesJoining *window = newArunJoining();
        QVERIFY(window);
        QVERIFY(window->cboStaff->hasFocus());

        QTest::keyClick(window->cboStaff, Qt::Key_Return);

        QCOMPARE(window->msg->row(), 1);
        QCOMPARE(window->msg->col(), 1);
        QVERIFY(window->txtFloat->isVisible());
        QVERIFY(window->txtFloat->hasFocus());
        QCOMPARE(window->cboStaff->currentData().toLongLong(), Anil);
    }

    // Choosing a structure before the student is known fills nothing.
    void aStructureBeforeTheStudentFillsNothing()
    {
        frmFeesJoining *window = open();
        QVERIFY(window);
        chooseStructure(*window, GeneralStructure);
        QCOMPARE(gridOf(*window), QStringList());
        tavrin::test::enterStudent(window->txtAdmissionNo, QStringLiteral("101"));
        QCOMPARE(gridOf(*window), QStringList());
        chooseStructure(*window, GeneralStructure);
        QCOMPARE(gridOf(*window).size(), 4);
    }

    // A student who left is refused in a new joining, and shown in a saved joining of his.
    void aStudentWhoLeftIsShownOnlyInHisSavedJoining()
    {
        enrol(company(), 4);
        const qint64 vchId = storeJoining(4);
        frmFeesJoining *window = open();
        QVERIFY(window);
        tavrin::test::enterStudent(window->txtAdmissionNo, QStringLiteral("104"));
        QCOMPARE(messages().takeTexts(), QStringList{NotJoined});
        QVERIFY(!window->lookup().identified());

        window = open(vchId);
        QVERIFY(window);
        QCOMPARE(window->txtAdmissionNo->text(), QStringLiteral("104"));
        QCOMPARE(window->txtStudentName->text(), QStringLiteral("Deepak"));
        tavrin::test::enterStudent(window->txtAdmissionNo, QStringLiteral("104"));
        QCOMPARE(messages().takeTexts(), QStringList());
        QCOMPARE(window->lookup().student().studentId, qint64(4));
    }

    // What the maintenance re-creation's flags make of a stored joining as it is loaded.
    void theMaintenanceFlagsShapeTheLoadedGrid_data()
    {
        QTest::addColumn<bool>("datesToFirst");
        QTest::addColumn<bool>("yearly");
        QTest::addColumn<bool>("joinAll");
        QTest::addColumn<QStringList>("grid");
        QTest::newRow("none") << false << false << false
                              << QStringList{"ADMISSION|NO|01-Jul-2021||0|0", "LAB|NO|01-Jul-2021||0|0",
                                             "LIBRARY|NO|01-Jul-2021||0|0", "TUITION|YES|01-Aug-2021|NO|0|0"};
        QTest::newRow("yearly and first time")
            << true << true << false
            << QStringList{"ADMISSION|YES|01-Aug-2021||0|0", "LAB|NO|01-Jul-2021||0|0", "LIBRARY|YES|01-Aug-2021||0|0",
                           "TUITION|YES|01-Aug-2021|NO|0|0"};
        QTest::newRow("all default fees")
            << true << false << true
            << QStringList{"ADMISSION|YES|01-Jul-2021||0|0", "LAB|YES|01-Jul-2021||0|0", "LIBRARY|YES|01-Jul-2021||0|0",
                           "TUITION|YES|01-Aug-2021|YES|0|0"};
    }
    void theMaintenanceFlagsShapeTheLoadedGrid()
    {
        QFETCH(bool, datesToFirst);
        QFETCH(bool, yearly);
        QFETCH(bool, joinAll);
        QFETCH(QStringList, grid);
        fees::FeesJoinings::Joining joining = generalJoining(Arun, QDate(2021, 8, 1),
                                                             {head(Tuition, QDate(2021, 8, 1))});
        joining.vchTypeId = JoiningType;
        {
            db::Transaction transaction(company());
            fees::FeesJoinings::SaveJoining(transaction, joining);
            transaction.commit();
        }

        frmFeesJoining *window = open(
            joining.vchId,
            {.changeDatesToFirst = datesToFirst, .yearlyFirstTime = yearly, .joinAllDefaultFees = joinAll});
        QVERIFY(window);

        QCOMPARE(gridOf(*window), grid);
    }

    // A concession template gives its per cent or amount to the joined heads it names; a head
    // joined later takes its line then, and the template is stored with the joining.
    void aTemplateGivesItsConcessionsToTheJoinedHeads()
    {
        for (const auto &[feesId, per, amt] : {std::tuple{Tuition, 50.0, 0.0}, std::tuple{Lab, 0.0, 20.0}})
            insert(company(), "tblConcessionTemplate",
                   {{"ConcessionID", 7},
                    {"ConcessionName", "HALF"},
                    {"FeesID", feesId},
                    {"ConcessionPer", per},
                    {"ConcessionAmt", amt}});
        frmFeesJoining *window = newArunJoining();
        QVERIFY(window);
        const int index = window->cboConcessionTemplate->findData(qint64(7));
        QVERIFY(index >= 0);
        window->cboConcessionTemplate->setCurrentIndex(index);
        Q_EMIT window->cboConcessionTemplate->activated(index);

        QCOMPARE(gridOf(*window),
                 (QStringList{"ADMISSION|YES|01-Jul-2021||0|0", "LAB|NO|01-Jul-2021||0|0",
                              "LIBRARY|YES|01-Jul-2021||0|0", "TUITION|YES|01-Jul-2021||50|0"}));
        QVERIFY(chooseJoined(*window, rowOf(*window, Lab), QStringLiteral("YES")));
        QCOMPARE(gridOf(*window).at(1), QStringLiteral("LAB|YES|01-Jul-2021||0|20"));
        tavrin::test::pressF5(*window);

        QCOMPARE(messages().takeTexts(), QStringList());
        const qint64 vchId = newestVchId();
        QCOMPARE(
            test::rowTexts(company(), u"SELECT DISTINCT ConcessionID FROM tblFeesJoining WHERE VchID = ?"_qs, {vchId}),
            QStringList{"7"});
        QCOMPARE(duesOf(company(), vchId, Tuition).first(), QStringLiteral("July/2021:500"));
        QCOMPARE(duesOf(company(), vchId, Lab).first(), QStringLiteral("July/2021:180"));
    }

    // A save that fails part way (the fifth due of an edited joining refused by the database)
    // leaves the stored joining as it was and the window as the user left it, and says why.
    void aFailedSaveLeavesTheJoiningAsItWas()
    {
        const qint64 vchId = storeJoining();
        const QStringList stored = writtenBy(company(), vchId);
        frmFeesJoining *window = open(vchId);
        QVERIFY(window);
        QVERIFY(typeCell(*window, rowOf(*window, Tuition), Col::ColConcessionPer, QStringLiteral("10")));
        const QStringList typed = gridOf(*window);
        test::InjectedFailure failure = test::InjectedFailure::atInsert(company(), u"tblFeesHistory"_qs, 5);

        tavrin::test::pressF5(*window);

        const QStringList told = messages().takeTexts();
        QCOMPARE(told.size(), 1);
        QVERIFY(told.first().endsWith(Invalid));
        QVERIFY(told.first() != Invalid);
        failure.clear();
        QCOMPARE(writtenBy(company(), vchId), stored);
        QCOMPARE(test::auditRowCount(company()), qint64(0));
        QVERIFY(window->isVisible());
        QCOMPARE(gridOf(*window), typed);
    }

    // A due the fee history refuses: its own words, then "Unspecified error.", and nothing of
    // the joining is written.
    void aRefusedDueWritesNothing()
    {
        students::FeeLink::setPostFeesHistory({});
        students::FeeLink::setPostFeesHistory(
            [](db::Transaction &, const students::FeesHistoryEntry &, students::FeesPosting) {
                throw students::FeesPostingRefused(u"The fee history is closed."_qs);
            });
        frmFeesJoining *window = newArunJoining();
        QVERIFY(window);

        tavrin::test::pressF5(*window);

        QCOMPARE(messages().takeTexts(), (QStringList{"The fee history is closed.", "Unspecified error."}));
        QCOMPARE(test::rowCount(company(), u"tblFeesJoining"_qs), qint64(0));
        QCOMPARE(test::auditRowCount(company()), qint64(0));
        QVERIFY(window->lookup().identified());
    }

    // F3 in the structure list opens the fee-structure window for a new structure, which hands
    // the structure it saves back to the list.
    void f3InTheStructureListOpensTheStructureWindow()
    {
        fees::registerWindows();
        shell::frmMDIMain main;
        main.resize(1366, 768);
        main.show();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        auto *window = new frmFeesJoining;
        QVERIFY(window->LoadWindow(shell::RecordWindow::VoucherLoad{
            .vchType = u"Fees Joining"_qs, .vchTypeId = JoiningType, .parentVchTypeId = JoiningType}));
        main.AddChild(window);
        window->cboFeesStructure->setFocus();

        QTest::keyClick(window->cboFeesStructure, Qt::Key_F3);

        QCOMPARE(messages().takeTexts(), QStringList());
        auto *structure = qobject_cast<shell::RecordWindow *>(
            shell::SharedWindow(main, QString::fromLatin1(shell::WindowFeeStructure)));
        QVERIFY(structure);
        QVERIFY(structure->IsNewEntry());
        QCOMPARE(structure->handBack().combo(), window->cboFeesStructure);
    }

    // The window opens only on the voucher type's own key, and its date only with the date
    // right on it.
    void theVoucherTypesKeyGuardsTheWindow_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<bool>("loads");
        QTest::addColumn<bool>("dateOpen");
        QTest::newRow("every right") << "27Key|><" << true << true;
        QTest::newRow("not the date") << "27Key|A|><" << true << false;
        QTest::newRow("another type's key") << "28Key|><" << false << false;
    }
    void theVoucherTypesKeyGuardsTheWindow()
    {
        QFETCH(QString, rights);
        QFETCH(bool, loads);
        QFETCH(bool, dateOpen);
        test::logInAsClerk(rights);

        frmFeesJoining *window = open();

        QCOMPARE(window != nullptr, loads);
        QCOMPARE(messages().takeTexts().size(), loads ? 0 : 1);
        if (window)
            QCOMPARE(window->dtpVchDate->isEnabled(), dateOpen);
    }

    // The joining open here and saved with a concession at another workstation meanwhile: Save
    // and Delete here tell the clerk and leave the joining and its dues as the other saved them.
    void aJoiningChangedElsewhereIsNeitherSavedOverNorDeleted()
    {
        const qint64 vchId = storeJoining();
        frmFeesJoining *window = open(vchId);
        QVERIFY(window);
        {
            // The window holds no transaction between its reading and its save: what this
            // connection commits meanwhile is what another workstation's save leaves.
            fees::FeesJoinings::Joining there = *fees::FeesJoinings::ReadJoining(company(), vchId);
            for (fees::FeesJoinings::JoinedHead &head : there.heads)
                if (head.feesId == Tuition)
                    head.concessionAmt = 100;
            db::Transaction transaction(company());
            fees::FeesJoinings::SaveJoining(transaction, there);
            transaction.commit();
        }
        const QStringList stored = writtenBy(company(), vchId);
        const QString changed = QString::fromLatin1(fees::FeesJoinings::JoiningChangedText);

        tavrin::test::pressF5(*window);
        QCOMPARE(messages().takeTexts(), QStringList{changed});
        QVERIFY(window->isVisible());
        messages().answer(ui::MsgResult::Yes);
        QTest::mouseClick(window->cmdCancel, Qt::LeftButton);
        QCOMPARE(messages().takeTexts(), (QStringList{DeleteQuestion, changed}));

        QCOMPARE(writtenBy(company(), vchId), stored);
        QCOMPARE(test::auditActions(company()), QStringList());
    }
};

TAVRIN_REGISTER_TEST(FrmFeesJoiningTest)
#include "tst_frmfeesjoining.moc"
