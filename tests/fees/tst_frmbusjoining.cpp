#include "Audit.h"
#include "BusJoiningSchool.h"
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Users.h"

#include "fees/FeeLinkRegistration.h"
#include "fees/frmBusJoining.h"
#include "students/StudentPickList.h"

#include "platform/db/Connection.h"
#include "platform/sys/Clock.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Messages.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/Registry.h"
#include "shell/Rights.h"
#include "shell/WindowNames.h"
#include "shell/WindowOpener.h"
#include "shell/helpers/ScreenHelpers.h"
#include "shell/frmMDIMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace tavrin;
using namespace tavrin::test::busjoining;
using fees::frmBusJoining;
using Col = frmBusJoining::Column;

namespace {

const QString StudentInUse = QStringLiteral("Cannot change student. Student is associated with transactions.");
const QString RowSettled = QStringLiteral(
    "Cannot Delete FeesJoiningDetails. FeesJoiningDetails is associated with fees receipt.");
const QString RowReceipted =
    QStringLiteral("Cannot Delete FeesJoiningDetails. FeesJoiningDetails is associated with receipt.");
const QString UsedByReceipt = QStringLiteral("Cannot Delete Bus Joining. Bus Joining is associated with transactions.");
const QString DeleteQuestion = QStringLiteral("Do you want to delete the bus joining.");
const QDate SemStart(2021, 6, 1);
const QDate SemEnd(2022, 5, 31);

// A grid row as "admission|name|from|to|route|stop|FN|AN|fee|per|amount#student".
QString rowOf(const frmBusJoining &window, int row)
{
    QStringList cells;
    for (int col : {Col::ColAdmissionNo, Col::ColStudent, Col::ColFrom, Col::ColTo, Col::ColRoute, Col::ColBusStop,
                    Col::ColBusFN, Col::ColBusAN, Col::ColFees, Col::ColConcessionPer, Col::ColConcessionAmt})
        cells << window.msg->textMatrix(row, col);
    return cells.join(u'|') + u'#' + QString::number(window.msg->rowData(row));
}

QStringList gridOf(const frmBusJoining &window)
{
    QStringList rows;
    for (int row = 1; row < window.msg->rows(); ++row)
        rows << rowOf(window, row);
    return rows;
}

// The concession cells of every student row as "per/amount".
QStringList concessionsOf(const frmBusJoining &window)
{
    QStringList rows;
    for (int row = 1; row < window.msg->rows(); ++row)
        if (window.msg->rowData(row) > 0)
            rows << window.msg->textMatrix(row, Col::ColConcessionPer) + u'/'
                    + window.msg->textMatrix(row, Col::ColConcessionAmt);
    return rows;
}

// Stands in for the route and carrier windows, which the joining reaches only by name: its save
// hands back the record it was made with.
class SavedRecordStandIn : public shell::RecordWindow
{
public:
    SavedRecordStandIn(const char *className, shell::NewRecord record)
        : RecordWindow({}, nullptr, Qt::Window)
        , m_record(std::move(record))
    {
        setObjectName(QString::fromLatin1(className));
    }

protected:
    void clearEntry() override {}
    bool loadEntry(qint64) override { return true; }
    bool validate() override { return true; }
    void saveEntry(db::Transaction &) override { setSavedRecord(m_record); }
    QWidget *keyField() const override { return nullptr; }

private:
    shell::NewRecord m_record;
};

QStringList everythingWritten(db::Connection &company)
{
    return busJoiningRows(company) + busDues(company);
}

} // namespace

// The bus-joining window driven as the office uses it: listing a class semester, the rules
// that set a row's stop, fee and concession, what it hands the save and the deletion.
class FrmBusJoiningTest : public tavrin::test::TestCase
{
    Q_OBJECT

protected:
    void setUp() override
    {
        fees::registerFeeLink();
        m_fixture = std::make_unique<test::ShellFixture>();
        test::logInAsAdmin();
        shell::globalSettings().WorkingDate = JoiningDate;
        shell::globalSettings().AmountFormat = QStringLiteral("#0.00");
        sys::setTodayForTests(JoiningDate);
        fillBusWindowSchool(company());
    }
    void tearDown() override
    {
        m_window.reset();
        m_fixture.reset();
        students::StudentPickList::PickedStudent().clear();
    }

    db::Connection &company() { return m_fixture->company(); }
    test::ScriptedMessages &messages() { return m_fixture->messages; }
    QStringList said()
    {
        const QStringList texts = messages().texts();
        messages().clear();
        return texts;
    }

    // The window as the dispatcher or the edit window opens it.
    frmBusJoining *open(qint64 editVchId = 0)
    {
        m_window = std::make_unique<frmBusJoining>();
        if (!m_window->LoadWindow(shell::RecordWindow::VoucherLoad{.vchType = QStringLiteral("Bus Joining"),
                                                                   .editMode = editVchId != 0,
                                                                   .refID = editVchId,
                                                                   .vchTypeId = BusJoiningType,
                                                                   .parentVchTypeId = BusJoiningType}))
            return nullptr;
        m_window->show();
        m_window->activateWindow();
        if (!QTest::qWaitForWindowActive(m_window.get()))
            qWarning("the bus-joining window is not active");
        return m_window.get();
    }

    static void choose(QComboBox *combo, qint64 id)
    {
        combo->setFocus();
        combo->setCurrentIndex(combo->findData(id));
    }

    static void chooseClass(frmBusJoining &window)
    {
        choose(window.cboClass, BScClass);
        choose(window.cboSemester, Sem1);
    }

    static void show(frmBusJoining &window, bool migrated)
    {
        window.chkMigrated->setChecked(migrated);
        window.cmdFill->click();
    }

    // Enters the cell as the user moves onto it: its editor opens.
    static void enterCell(frmBusJoining &window, int row, int col)
    {
        window.msg->setFocus();
        window.msg->setRowCol(row, Col::ColSlNo);
        window.msg->setRowCol(row, col);
    }

    static void chooseInCell(frmBusJoining &window, int row, int col, const QString &text)
    {
        enterCell(window, row, col);
        QComboBox *list = col == Col::ColRoute ? window.cboRoute
            : col == Col::ColBusStop           ? window.cboBusStop
                                               : window.cboBus;
        QVERIFY(list->isVisible());
        const int index = list->findText(text);
        QVERIFY(index >= 0);
        list->setCurrentIndex(index);
    }

    static void typeInCell(frmBusJoining &window, int row, int col, const QString &text)
    {
        enterCell(window, row, col);
        QVERIFY(window.txtFloat->isVisible());
        window.txtFloat->selectAll();
        QTest::keyClicks(window.txtFloat, text);
    }

    static void pickDate(frmBusJoining &window, int row, int col, const QDate &date)
    {
        enterCell(window, row, col);
        QVERIFY(window.dtp->isVisible());
        window.dtp->setDate(date);
    }

    // Stop and both buses, as the user chooses them.
    static void putOnBus(frmBusJoining &window, int row, const QString &stop)
    {
        chooseInCell(window, row, Col::ColBusStop, stop);
        chooseInCell(window, row, Col::ColBusFN, QStringLiteral("BUS A"));
        chooseInCell(window, row, Col::ColBusAN, QStringLiteral("BUS B"));
    }

    static void pick(qint64 studentId, const QString &admissionNo, const QString &name)
    {
        vouchertypes::PickedRecord &picked = students::StudentPickList::PickedStudent();
        picked.set(QStringLiteral("StudentID"), studentId);
        picked.set(QStringLiteral("AdmissionNo"), admissionNo);
        picked.set(QStringLiteral("StudentName"), name);
    }

    static void pressF5(frmBusJoining &window) { QTest::keyClick(&window, Qt::Key_F5); }

    // A stored joining of Arun (15 January to 10 March, 10 per cent) and Bindu (the semester,
    // 100 a month off), template HALF BUS, fine 10 from the 5th.
    fees::BusJoiningSave::Saved storedJoining()
    {
        fees::BusJoiningSave::Row arun = busRow(Arun, QDate(2022, 1, 15), QDate(2022, 3, 10));
        arun.concessionPer = 10;
        fees::BusJoiningSave::Row bindu = busRow(Bindu, SemStart, SemEnd, 700);
        bindu.busStopId = Temple;
        bindu.concessionAmt = 100;
        fees::BusJoiningSave::Joining joining = newJoining({arun, bindu});
        joining.concessionId = HalfBus;
        joining.fineDay = QStringLiteral("5");
        joining.fine = QStringLiteral("10");
        return saveJoining(company(), joining);
    }

private Q_SLOTS:
    // Show lists the active members of the class semester with the semester's dates, their
    // usual route, or with the transport of their last joining at the stop's present fee.
    void showListsTheClassSemester()
    {
        // A transferred student in the class semester is left out.
        test::classschool::insert(company(), "tblClassStudents",
                                  {{"ClassID", BScClass}, {"SemesterID", Sem1}, {"StudentID", Deepak}});
        company().execute(u"UPDATE tblBusStop SET Fees = 650 WHERE StopID = ?"_qs, {Market});
        frmBusJoining *window = open();
        QVERIFY(window);
        QCOMPARE(window->txtVchNo->text(), u"1"_qs);
        // The grid has the room: the screen's width (or what the controls need, on a narrow
        // one) by the main window's client height.
        QCOMPARE(window->height(), shell::TwipsToPixels(shell::AvailableClientHeight()));
        QVERIFY(window->width() >= shell::TwipsToPixels(shell::ScreenWidthTwips()));

        // Without a class, Show only moves on to the template.
        window->cmdFill->setFocus();
        window->cmdFill->click();
        QCOMPARE(said(), QStringList());
        QVERIFY(window->cboConcessionTemplate->hasFocus());
        QCOMPARE(gridOf(*window), QStringList{u"||||||||||#0"_qs});

        chooseClass(*window);
        QCOMPARE(window->dtpFromDate->date(), SemStart);
        QCOMPARE(window->dtpToDate->date(), SemEnd);
        show(*window, false);
        QCOMPARE(gridOf(*window),
                 (QStringList{u"101|Arun|01-Jun-2021|31-May-2022|NORTH||||||#1"_qs,
                              u"102|Bindu|01-Jun-2021|31-May-2022|NORTH||||||#2"_qs,
                              u"103|Chitra|01-Jun-2021|31-May-2022|NORTH||||||#3"_qs, u"||||||||||#0"_qs}));
        QVERIFY(window->cboConcessionTemplate->hasFocus());

        show(*window, true);
        QCOMPARE(rowOf(*window, 1), u"101|Arun|01-Jun-2021|31-May-2022|NORTH|MARKET|BUS A|BUS B|650.00|5|0#1"_qs);
        QCOMPARE(window->msg->textMatrix(1, Col::ColLoadedStop), QString::number(Market));
        QCOMPARE(window->msg->textMatrix(1, Col::ColLoaded), u"0"_qs);
        QCOMPARE(window->msg->rows(), 5);
    }

    // The stop a row has changes nothing when chosen again; another stop brings its fee and the
    // template's concession, and brings them back each time its cell is entered.
    void stopChoice()
    {
        frmBusJoining *window = open();
        QVERIFY(window);
        chooseClass(*window);
        show(*window, true);
        choose(window->cboConcessionTemplate, HalfBus);
        QCOMPARE(rowOf(*window, 1), u"101|Arun|01-Jun-2021|31-May-2022|NORTH|MARKET|BUS A|BUS B|600.00|50|0#1"_qs);

        typeInCell(*window, 1, Col::ColFees, u"550"_qs);
        typeInCell(*window, 1, Col::ColConcessionPer, u"20"_qs);
        chooseInCell(*window, 1, Col::ColBusStop, u"MARKET"_qs);
        QCOMPARE(rowOf(*window, 1), u"101|Arun|01-Jun-2021|31-May-2022|NORTH|MARKET|BUS A|BUS B|550|20|0#1"_qs);

        chooseInCell(*window, 1, Col::ColBusStop, u"TEMPLE"_qs);
        QCOMPARE(rowOf(*window, 1), u"101|Arun|01-Jun-2021|31-May-2022|NORTH|TEMPLE|BUS A|BUS B|700.00|50|0#1"_qs);
        QCOMPARE(window->msg->textMatrix(1, Col::ColBusStopID), QString::number(Temple));

        // A fee typed on a row whose stop was chosen here does not outlive the stop cell.
        typeInCell(*window, 1, Col::ColFees, u"650"_qs);
        typeInCell(*window, 1, Col::ColConcessionAmt, u"30"_qs);
        QCOMPARE(rowOf(*window, 1), u"101|Arun|01-Jun-2021|31-May-2022|NORTH|TEMPLE|BUS A|BUS B|650|0|30#1"_qs);
        enterCell(*window, 1, Col::ColBusStop);
        QCOMPARE(rowOf(*window, 1), u"101|Arun|01-Jun-2021|31-May-2022|NORTH|TEMPLE|BUS A|BUS B|700.00|50|0#1"_qs);
        QCOMPARE(said(), QStringList());
    }

    void concessionTyping_data()
    {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("concession");

        // "column=text", typed in turn into Arun's row (600 a month, 5 per cent off).
        QTest::newRow("150 per cent") << QStringList{u"16=150"_qs} << u"100/0"_qs;
        QTest::newRow("amount above the fee") << QStringList{u"17=900"_qs} << u"0/600.00"_qs;
        QTest::newRow("per cent clears the amount") << QStringList{u"17=40"_qs, u"16=10"_qs} << u"10/0"_qs;
        QTest::newRow("amount clears the per cent") << QStringList{u"16=10"_qs, u"17=40"_qs} << u"0/40"_qs;
        QTest::newRow("no per cent keeps the amount") << QStringList{u"17=40"_qs, u"16=0"_qs} << u"0/40"_qs;
    }

    void concessionTyping()
    {
        QFETCH(QStringList, typed);
        QFETCH(QString, concession);
        frmBusJoining *window = open();
        QVERIFY(window);
        chooseClass(*window);
        show(*window, true);
        for (const QString &step : typed)
            typeInCell(*window, 1, step.section(u'=', 0, 0).toInt(), step.section(u'=', 1));
        enterCell(*window, 1, Col::ColAdmissionNo);
        QCOMPARE(concessionsOf(*window).first(), concession);
    }

    // A template clears every row's concession and gives its own to the rows with a fee; a
    // template without a bus-fee line leaves them cleared. Update gives every student row the
    // header's period and the template's concession.
    void templateChangeAndUpdate()
    {
        frmBusJoining *window = open();
        QVERIFY(window);
        chooseClass(*window);
        show(*window, true);
        typeInCell(*window, 2, Col::ColConcessionPer, u"20"_qs);
        QCOMPARE(concessionsOf(*window), (QStringList{u"5/0"_qs, u"20/0"_qs, u"0/0"_qs}));

        choose(window->cboConcessionTemplate, BooksOnly);
        QCOMPARE(concessionsOf(*window), (QStringList{u"0/0"_qs, u"0/0"_qs, u"0/0"_qs}));
        choose(window->cboConcessionTemplate, HalfBus);
        QCOMPARE(concessionsOf(*window), (QStringList{u"50/0"_qs, u"0/0"_qs, u"0/0"_qs}));

        window->dtpFromDate->setDate(QDate(2022, 2, 1));
        window->dtpToDate->setDate(QDate(2022, 4, 30));
        window->cmdDateFill->click();
        QCOMPARE(gridOf(*window),
                 (QStringList{u"101|Arun|01-Feb-2022|30-Apr-2022|NORTH|MARKET|BUS A|BUS B|600.00|50|0#1"_qs,
                              u"102|Bindu|01-Feb-2022|30-Apr-2022|||||0.00|50|0#2"_qs,
                              u"103|Chitra|01-Feb-2022|30-Apr-2022|||||0.00|50|0#3"_qs, u"||||||||||#0"_qs}));
    }

    // What the user set reaches the rows and the dues: periods, stops, buses, fee, template and
    // fine; the number is taken at save time and the window is ready for the next joining.
    void newJoiningSavedFromTheWindow()
    {
        frmBusJoining *window = open();
        QVERIFY(window);
        window->txtVchNo->setText(u"7"_qs);
        chooseClass(*window);
        show(*window, false);
        choose(window->cboConcessionTemplate, HalfBus);
        window->txtFineDate->setText(u"5"_qs);
        window->txtFine->setText(u"10"_qs);
        putOnBus(*window, 1, u"MARKET"_qs);
        pickDate(*window, 1, Col::ColFrom, QDate(2022, 1, 15));
        pickDate(*window, 1, Col::ColTo, QDate(2022, 3, 10));
        putOnBus(*window, 2, u"TEMPLE"_qs);
        typeInCell(*window, 2, Col::ColConcessionAmt, u"100"_qs);

        pressF5(*window);
        QCOMPARE(said(), QStringList());
        QCOMPARE(
            test::rowTexts(company(),
                           u"SELECT VchID, VchNo, SlNo, StudentID, FromDate, ToDate, RouteID, BusStopID, CarrierIDFN,"
                           " CarrierIDAN, Fees, ConcessionPer, ConcessionAmt, ConcessionID, FineDate, Fine"
                           " FROM tblBusJoining ORDER BY SlNo"_qs),
            (QStringList{u"1:1:1:1:2022-01-15:2022-03-10:4:6:8:9:600:50:0:11:5:10"_qs,
                         u"1:1:2:2:2021-06-01:2022-05-31:4:7:8:9:700:0:100:11:5:10"_qs}));
        QCOMPARE(duesOf(company(), Arun),
                 (QStringList{u"January/2022:2022-01-01:300"_qs, u"February/2022:2022-02-01:300"_qs,
                              u"March/2022:2022-03-01:300"_qs}));
        QCOMPARE(test::countOf(company(),
                               u"SELECT COUNT(*) FROM tblFeesHistory WHERE StudentID = ? AND Amountd = 600"_qs,
                               {Bindu}),
                 qint64(12));
        QCOMPARE(test::auditActions(company()),
                 QStringList{u"Created Bus Joining Of VchtypeID 26 and Vchtype Bus Joining"_qs});

        QVERIFY(window->isVisible());
        QCOMPARE(window->txtVchNo->text(), u"2"_qs);
        QCOMPARE(window->cboClass->currentIndex(), -1);
        QCOMPARE(gridOf(*window), QStringList{u"||||||||||#0"_qs});
    }

    // Another joining of the student over the period, even one enclosing it, is asked about
    // before anything is written; No writes nothing and goes to the row.
    void overlapQuestion()
    {
        const fees::BusJoiningSave::Saved other = saveJoining(
            company(), newJoining({busRow(Arun, JoiningDate, QDate(2022, 12, 31))}));
        const QStringList before = everythingWritten(company());
        frmBusJoining *window = open();
        QVERIFY(window);
        chooseClass(*window);
        show(*window, false);
        window->dtpFromDate->setDate(QDate(2022, 3, 1));
        window->dtpToDate->setDate(QDate(2022, 4, 30));
        window->cmdDateFill->click();
        putOnBus(*window, 2, u"MARKET"_qs);
        putOnBus(*window, 1, u"MARKET"_qs);
        enterCell(*window, 3, Col::ColAdmissionNo);

        const QString question =
            u"The student 101 - Arun seems to have another bus joining. Do you like to continue anyway?"_qs;
        messages().answer(ui::MsgResult::No);
        pressF5(*window);
        QCOMPARE(said(), QStringList{question});
        QCOMPARE(everythingWritten(company()), before);
        QCOMPARE(window->msg->row(), 1);

        messages().answer(ui::MsgResult::Yes);
        pressF5(*window);
        QCOMPARE(said(), QStringList{question});
        QCOMPARE(test::countOf(company(), u"SELECT COUNT(*) FROM tblBusJoining WHERE VchID <> ?"_qs, {other.vchId}),
                 qint64(2));
        QCOMPARE(test::countOf(company(), u"SELECT COUNT(*) FROM tblFeesHistory WHERE RefNO <> ?"_qs,
                               {QString::number(other.vchId)}),
                 qint64(4));
    }

    void refusalFocus_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("row");

        QTest::newRow("no number") << u"number"_qs << u"Please enter correct joining number."_qs << u"txtVchNo"_qs << 0;
        QTest::newRow("no class") << u"class"_qs << u"Please select a class to continue."_qs << u"cboClass"_qs << 0;
        QTest::newRow("a row short of a bus")
            << u"bus"_qs << u"Please select busjoining data properly for the student Bindu Save Aborted "_qs
            << u"cbo"_qs << 2;
    }

    // A refusal of the save's checks is shown and sends the user where it names.
    void refusalFocus()
    {
        QFETCH(QString, fault);
        QFETCH(QString, text);
        QFETCH(QString, focus);
        QFETCH(int, row);
        frmBusJoining *window = open();
        QVERIFY(window);
        if (fault != u"class") {
            chooseClass(*window);
            show(*window, false);
            putOnBus(*window, 1, u"MARKET"_qs);
        }
        if (fault == u"number")
            window->txtVchNo->clear();
        if (fault == u"bus")
            chooseInCell(*window, 2, Col::ColBusStop, u"TEMPLE"_qs);
        window->txtFine->setFocus();

        pressF5(*window);
        QCOMPARE(said(), QStringList{text});
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        if (row > 0)
            QCOMPARE(window->msg->row(), row);
        QCOMPARE(everythingWritten(company()), QStringList());
    }

    // A stored joining comes back with its students, then the class semester's others with the
    // class's dates and no stop; saved untouched it writes the same rows and dues again.
    void editLoadAndSaveUnchanged()
    {
        const fees::BusJoiningSave::Saved saved = storedJoining();
        const QStringList before = everythingWritten(company());
        frmBusJoining *window = open(saved.vchId);
        QVERIFY(window);
        QCOMPARE(gridOf(*window),
                 (QStringList{u"101|Arun|15-Jan-2022|10-Mar-2022|NORTH|MARKET|BUS A|BUS B|600.00|10|0#1"_qs,
                              u"102|Bindu|01-Jun-2021|31-May-2022|NORTH|TEMPLE|BUS A|BUS B|700.00|0|100#2"_qs,
                              u"103|Chitra|01-Jan-2022|31-May-2022|NORTH||||||#3"_qs, u"||||||||||#0"_qs}));
        QCOMPARE(window->cboConcessionTemplate->currentData().toLongLong(), HalfBus);
        for (QWidget *locked : std::initializer_list<QWidget *>{window->cboClass, window->cboSemester, window->cmdFill,
                                                                window->cmdRefresh})
            QVERIFY(!locked->isEnabled());

        pressF5(*window);
        QCOMPARE(said(), QStringList());
        QVERIFY(!window->isVisible());
        QCOMPARE(everythingWritten(company()), before);
        const QList<test::AuditRow> audit = test::auditRows(company());
        QCOMPARE(audit.size(), 1);
        QCOMPARE(audit.first().action, u"Edited Bus Joining Of VchtypeID 26 and Vchtype Bus Joining"_qs);
        QCOMPARE(audit.first().oldData,
                 u"VchNo 1 VchDate 01-Jan-2022 Class BSc(21/22) Concession Template HALF BUS Fine Day 5 Fine 10"_qs);
    }

    // A student whose bus fee of this joining a receipt took (the receipt saved by the counter's
    // own save, which names the student on the receipt, not on its lines) keeps his row: it
    // passes to no other student and is not taken out from any of its cells; a row nobody paid
    // for may take another student.
    void studentAgainstReceipts()
    {
        const fees::BusJoiningSave::Saved saved = storedJoining();
        busReceipt(company(), Arun, saved.vchId, u"February/2022"_qs, true);
        frmBusJoining *window = open(saved.vchId);
        QVERIFY(window);

        pick(Chitra, u"103"_qs, u"Chitra"_qs);
        enterCell(*window, 1, Col::ColAdmissionNo);
        QCOMPARE(said(), QStringList{StudentInUse});
        QCOMPARE(rowOf(*window, 1).section(u'#', 1), QString::number(Arun));
        QCOMPARE(window->cbo->text(), u"101"_qs);

        QTest::keyClick(window->cbo, Qt::Key_Delete, Qt::AltModifier);
        QCOMPARE(said(), QStringList{RowSettled});
        QCOMPARE(window->msg->rowData(1), Arun);
        enterCell(*window, 1, Col::ColRoute);
        QTest::keyClick(window->cboRoute, Qt::Key_Delete, Qt::AltModifier);
        QCOMPARE(said(), QStringList{RowReceipted});
        QCOMPARE(window->msg->rowData(1), Arun);

        pick(Chitra, u"103"_qs, u"Chitra"_qs);
        enterCell(*window, 2, Col::ColAdmissionNo);
        QCOMPARE(said(), QStringList());
        QCOMPARE(rowOf(*window, 2), u"103|Chitra|01-Jun-2021|31-May-2022|NORTH|TEMPLE|BUS A|BUS B|700.00|0|100#3"_qs);
    }

    void paidMonthsStayInTheJoining_data()
    {
        QTest::addColumn<bool>("takenOut");
        QTest::newRow("period shortened over a paid month") << false;
        QTest::newRow("row taken out after shortening it") << true;
    }

    // A month a receipt of this joining settled stays in it: the save is refused when Arun's
    // period no longer holds January, also once his row has left the grid.
    void paidMonthsStayInTheJoining()
    {
        QFETCH(bool, takenOut);
        const fees::BusJoiningSave::Saved saved = storedJoining();
        busReceipt(company(), Arun, saved.vchId, u"January/2022"_qs);
        const QStringList before = everythingWritten(company());
        frmBusJoining *window = open(saved.vchId);
        QVERIFY(window);

        pickDate(*window, 1, Col::ColFrom, QDate(2022, 2, 1));
        if (takenOut) {
            enterCell(*window, 1, Col::ColAdmissionNo);
            QTest::keyClick(window->cbo, Qt::Key_Delete, Qt::AltModifier);
            QCOMPARE(window->msg->rowData(1), Bindu);
        }
        pressF5(*window);
        QCOMPARE(said(),
                 QStringList{u"Cannot Delete FeesJoiningDetails of 101 / Arun. FeesJoiningDetails is associated with"
                             " fees receipt."_qs});
        if (!takenOut)
            QCOMPARE(window->msg->row(), 1);
        QVERIFY(window->isVisible());
        QCOMPARE(everythingWritten(company()), before);
    }

    // F3 in the route and bus cells opens their windows; what is saved there comes into the row.
    void f3FillsTheRowFromTheRouteAndCarrierWindows()
    {
        shell::registerRecordWindow(QString::fromLatin1(shell::WindowBusRoute), [] {
            return new SavedRecordStandIn(shell::WindowBusRoute, {9, u"SOUTH"_qs});
        });
        shell::registerRecordWindow(QString::fromLatin1(shell::WindowCarrier), [] {
            return new SavedRecordStandIn(shell::WindowCarrier, {12, u"BUS C"_qs});
        });
        shell::frmMDIMain main;
        main.resize(1400, 900);
        main.show();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        frmBusJoining *window = open();
        QVERIFY(window);
        chooseClass(*window);
        show(*window, false);

        const struct
        {
            int col;
            QComboBox *list;
            const char *window;
        } lookups[] = {{Col::ColRoute, window->cboRoute, shell::WindowBusRoute},
                       {Col::ColBusAN, window->cboBus, shell::WindowCarrier}};
        for (const auto &lookup : lookups) {
            enterCell(*window, 2, lookup.col);
            QTest::keyClick(lookup.list, Qt::Key_F3);
            auto *opened = qobject_cast<shell::RecordWindow *>(
                shell::SharedWindow(main, QString::fromLatin1(lookup.window)));
            QVERIFY(opened);
            QVERIFY(opened->cmdSave_Click());
        }
        // Leaving the cells keeps what came back.
        enterCell(*window, 2, Col::ColAdmissionNo);
        QCOMPARE(rowOf(*window, 2), u"102|Bindu|01-Jun-2021|31-May-2022|SOUTH|||BUS C|||#2"_qs);
        QCOMPARE(window->msg->textMatrix(2, Col::ColRouteID), u"9"_qs);
        QCOMPARE(window->msg->textMatrix(2, Col::ColBusANID), u"12"_qs);
        QVERIFY(window->cboBus->findData(12) >= 0);
        QCOMPARE(said(), QStringList());
    }

    // The voucher type's own key opens and deletes a joining: a clerk who holds it may delete,
    // one who does not cannot even open it.
    void rightsOnTheVoucherTypesKey()
    {
        const fees::BusJoiningSave::Saved saved = storedJoining();
        test::logInAsClerk(QString());
        QVERIFY(!open(saved.vchId));
        QCOMPARE(said().size(), 1);

        test::logInAsClerkHolding({shell::VoucherTypeRightsKey(BusJoiningType)});
        frmBusJoining *window = open(saved.vchId);
        QVERIFY(window);
        messages().answer(ui::MsgResult::Yes);
        window->cmdDelete->click();
        QCOMPARE(said(), QStringList{DeleteQuestion});
        QCOMPARE(test::rowCount(company(), u"tblBusJoining"_qs), qint64(0));
    }

    void deleteAgainstReceipts_data()
    {
        QTest::addColumn<int>("cancelled");
        QTest::newRow("a receipt that stands") << 0;
        QTest::newRow("only a cancelled receipt") << 1;
    }

    // A receipt that stands keeps the joining; otherwise its rows and dues go together.
    void deleteAgainstReceipts()
    {
        QFETCH(int, cancelled);
        const fees::BusJoiningSave::Saved saved = storedJoining();
        busReceipt(company(), Arun, saved.vchId, u"January/2022"_qs, cancelled);
        const QStringList before = everythingWritten(company());
        const qsizetype audited = test::auditActions(company()).size();
        frmBusJoining *window = open(saved.vchId);
        QVERIFY(window);

        if (!cancelled) {
            window->cmdDelete->click();
            QCOMPARE(said(), QStringList{UsedByReceipt});
            // The edit window deletes without the button's checks and question.
            QVERIFY(!window->DeleteEntry());
            QCOMPARE(said(), QStringList{UsedByReceipt});
            QCOMPARE(everythingWritten(company()), before);
            QVERIFY(window->isVisible());
            return;
        }
        messages().answer(ui::MsgResult::Yes);
        window->cmdDelete->click();
        QCOMPARE(said(), QStringList{DeleteQuestion});
        QCOMPARE(test::rowCount(company(), u"tblBusJoining"_qs), qint64(0));
        QCOMPARE(test::rowCount(company(), u"tblFeesHistory"_qs), qint64(0));
        QVERIFY(!window->isVisible());
        QCOMPARE(test::auditActions(company()).mid(audited),
                 QStringList{u"Deleted Bus Joining Of VchtypeID 26 and Vchtype Bus Joining"_qs});
    }

private:
    std::unique_ptr<test::ShellFixture> m_fixture;
    std::unique_ptr<frmBusJoining> m_window;
};

TAVRIN_REGISTER_TEST(FrmBusJoiningTest)
#include "tst_frmbusjoining.moc"
