#include "BusFeeChangesSchool.h"
#include "InjectedFailure.h"
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Users.h"

#include "fees/FeeLinkRegistration.h"
#include "fees/FeeWindows.h"
#include "fees/frmBusFeesChanging.h"

#include "platform/db/Connection.h"
#include "platform/ui/FlexGrid.h"
#include "shell/AppContext.h"
#include "shell/Dispatcher.h"
#include "shell/GlobalSettings.h"
#include "shell/frmMDIMain.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>

using namespace tavrin;
using namespace tavrin::test::busjoining;
using tavrin::fees::frmBusFeesChanging;
using Col = tavrin::fees::frmBusFeesChanging::Column;

namespace {

const QString NoClassText = QStringLiteral("Please Enter the class");
const QString NoOptionText = QStringLiteral("Please select and update option.");
const QString NoNewClassText = QStringLiteral("Please select the new class and semester to upgrade.");
const QString NoStudentsText = QStringLiteral(
    "There are no students to be transferred. Please select some students to be transferred.");
const QString FailedText = QStringLiteral("Invalid Class Details.");

// A user picks from a drop-down list by typing the item's first letters.
void pick(QComboBox *list, const QString &typed)
{
    list->setFocus();
    list->view()->keyboardSearch(QString());
    QTest::keyClicks(list, typed);
}

// The grid cell clicked; its editor, if any, opens over it.
void clickCell(ui::FlexGrid *grid, int row, int col)
{
    const QRect cell = grid->visualRect(grid->model()->index(row - 1, col));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(grid->row(), row);
    QCOMPARE(grid->col(), col);
}

// The rows below the heading as "AdmissionNo|Student|From|To|Route|BusStop|Bus[FN]|Bus[AN]|Fees|NewFees".
QStringList shownRows(const ui::FlexGrid *grid)
{
    QStringList rows;
    for (int row = 1; row < grid->rows(); ++row) {
        QStringList cells;
        for (int col : {Col::ColAdmissionNo, Col::ColStudent, Col::ColFrom, Col::ColTo, Col::ColRoute, Col::ColBusStop,
                        Col::ColBusFn, Col::ColBusAn, Col::ColFees, Col::ColNewFees})
            cells.append(grid->textMatrix(row, col));
        rows.append(cells.join(u'|'));
    }
    return rows;
}

const QString EmptyRow = QStringLiteral("|||||||||");

} // namespace

// The bus fee changes window, opened from its menu item and driven from the keyboard and the
// mouse: its checks, what "Fill Details" lists, the grid's editing and both saves.
class FrmBusFeesChangingTest : public tavrin::test::TestCase
{
    Q_OBJECT

protected:
    void setUp() override
    {
        m_fixture = std::make_unique<test::ShellFixture>();
        test::logInAsAdmin();
        shell::globalSettings().WorkingDate = QDate(2022, 3, 20);
        shell::globalSettings().AmountFormat = QStringLiteral("#0.00");
        fees::registerFeeLink();
        fees::registerWindows();
        shell::registerDispatcher();
        fillBusFeeChangesSchool(company());
    }
    void tearDown() override
    {
        m_main.reset();
        m_fixture.reset();
    }

    db::Connection &company() { return m_fixture->company(); }
    test::ScriptedMessages &messages() { return m_fixture->messages; }

    frmBusFeesChanging *open()
    {
        m_main = std::make_unique<shell::frmMDIMain>();
        m_main->resize(1400, 900);
        m_main->show();
        if (!QTest::qWaitForWindowActive(m_main.get()))
            return nullptr;
        m_main->MenuItem(QStringLiteral("mnuBusFeeUpdation"))->trigger();
        const QList<QWidget *> children = m_main->ChildWindows();
        return children.size() == 1 ? qobject_cast<frmBusFeesChanging *>(children.first()) : nullptr;
    }

    // BSc(21/22) SEM 1 chosen, then the option.
    static void choose(frmBusFeesChanging &window, bool newClass)
    {
        pick(window.cboClass, QStringLiteral("BSc"));
        pick(window.cboSemester, QStringLiteral("SEM 1"));
        QTest::mouseClick(newClass ? window.chkUpgradeNewClass : window.chkUpdateExisting, Qt::LeftButton);
        if (newClass) {
            pick(window.cboNewClass, QStringLiteral("BCom"));
            pick(window.cboNewSemester, QStringLiteral("SEM 1"));
        }
    }

private Q_SLOTS:
    void opensOnTheFirstOfTheWorkingMonth()
    {
        frmBusFeesChanging *window = open();
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("Bus Fees Changing"));
        QCOMPARE(window->dtpShiftingDate->date(), QDate(2022, 3, 1));
        QCOMPARE(window->cboClass->count(), 2);
        QVERIFY(!window->fraNewClass->isEnabled());
        QCOMPARE(shownRows(window->msg), QStringList{EmptyRow});
        // Esc closes it.
        const QPointer<frmBusFeesChanging> shown(window);
        QTest::keyClick(window->cmdFill, Qt::Key_Escape);
        QTRY_VERIFY(!shown || !shown->isVisible());
    }

    void refusals_data()
    {
        QTest::addColumn<int>("chosen");  // 0 nothing, 1 the class, 2 and same class, 3 and new class
        QTest::addColumn<bool>("saving"); // F5, else "Fill Details"
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("style");

        QTest::newRow("fill without a class") << 0 << false << NoClassText << int(ui::MsgCritical);
        QTest::newRow("fill without an option") << 1 << false << NoOptionText << int(ui::MsgInformation);
        QTest::newRow("fill without the new class") << 3 << false << NoNewClassText << int(ui::MsgInformation);
        QTest::newRow("save without an option") << 1 << true << NoOptionText << int(ui::MsgInformation);
        QTest::newRow("save with nobody listed") << 2 << true << NoStudentsText << int(ui::MsgInformation);
    }
    void refusals()
    {
        QFETCH(int, chosen);
        QFETCH(bool, saving);
        QFETCH(QString, text);
        QFETCH(int, style);
        frmBusFeesChanging *window = open();
        QVERIFY(window);
        const QStringList rowsBefore = busJoiningRows(company());

        if (chosen >= 1) {
            pick(window->cboClass, QStringLiteral("BSc"));
            pick(window->cboSemester, QStringLiteral("SEM 1"));
        }
        if (chosen >= 2)
            QTest::mouseClick(chosen == 2 ? window->chkUpdateExisting : window->chkUpgradeNewClass, Qt::LeftButton);
        if (saving)
            QTest::keyClick(window->cboSemester, Qt::Key_F5);
        else
            QTest::mouseClick(window->cmdFill, Qt::LeftButton);

        QCOMPARE(messages().texts(), QStringList{text});
        QCOMPARE(int(messages().shown().first().style), style);
        QCOMPARE(shownRows(window->msg), QStringList{EmptyRow});
        QCOMPARE(busJoiningRows(company()), rowsBefore);
    }

    void fillDetails_data()
    {
        QTest::addColumn<bool>("newClass");
        QTest::addColumn<QStringList>("rows");

        // Every row of the class semester, of any joining and period; the stop's present fee
        // as the new fee where the saved one differs.
        QTest::newRow("same class")
            << false
            << QStringList{u"101|Arun|01-Jan-2022|31-Mar-2022|NORTH|MARKET|BUS A|BUS B|600.00|650.00"_qs,
                           u"102|Bindu|01-Jan-2022|31-Mar-2022|NORTH|MARKET|BUS A|BUS B|600.00|650.00"_qs,
                           u"103|Chitra|01-Apr-2022|31-May-2022|NORTH|TEMPLE|BUS A|BUS B|650.00|700.00"_qs, EmptyRow};
        // Only members of the new class semester, given its period (the new semester's dates).
        QTest::newRow("new class")
            << true
            << QStringList{u"101|Arun|01-Jun-2022|30-Nov-2022|NORTH|MARKET|BUS A|BUS B|600.00|650.00"_qs,
                           u"103|Chitra|01-Jun-2022|30-Nov-2022|NORTH|TEMPLE|BUS A|BUS B|650.00|700.00"_qs, EmptyRow};
    }
    void fillDetails()
    {
        QFETCH(bool, newClass);
        QFETCH(QStringList, rows);
        frmBusFeesChanging *window = open();
        QVERIFY(window);
        choose(*window, newClass);
        QCOMPARE(window->fraNewClass->isEnabled(), newClass);
        QTest::mouseClick(window->cmdFill, Qt::LeftButton);

        QCOMPARE(messages().texts(), QStringList());
        QCOMPARE(shownRows(window->msg), rows);
        // The grid entered on its heading starts at the first student.
        window->msg->setFocus();
        QCOMPARE(window->msg->row(), 1);
        QCOMPARE(window->msg->col(), int(Col::ColAdmissionNo));
        // Changing a choice empties the list.
        QTest::mouseClick(newClass ? window->chkUpdateExisting : window->chkUpgradeNewClass, Qt::LeftButton);
        QCOMPARE(shownRows(window->msg), QStringList{EmptyRow});
    }

    // The grid edited as a user edits it, saved with F5: the stored rows take the period, stop,
    // bus and new fee; no due moves, no message comes, the grid empties.
    void sameClassSaveFromTheGrid()
    {
        frmBusFeesChanging *window = open();
        QVERIFY(window);
        choose(*window, false);
        QTest::mouseClick(window->cmdFill, Qt::LeftButton);
        const QStringList duesBefore = busDues(company());
        ui::FlexGrid *grid = window->msg;

        // Arun's new fee typed over.
        clickCell(grid, 1, Col::ColNewFees);
        QVERIFY(window->txtFloat->hasFocus());
        window->txtFloat->selectAll();
        QTest::keyClicks(window->txtFloat, QStringLiteral("62x5.5"));
        QTest::keyClick(window->txtFloat, Qt::Key_Return);
        QCOMPARE(grid->textMatrix(1, Col::ColNewFees), QStringLiteral("625.5"));

        // Bindu's stop: entering the cell chooses her own stop again, which changes nothing;
        // another stop brings its present fee.
        clickCell(grid, 2, Col::ColNewFees);
        window->txtFloat->selectAll();
        QTest::keyClicks(window->txtFloat, QStringLiteral("640"));
        clickCell(grid, 2, Col::ColBusStop);
        QVERIFY(window->cboBusStop->hasFocus());
        QCOMPARE(window->cboBusStop->count(), 2);
        QCOMPARE(window->cboBusStop->currentText(), QStringLiteral("MARKET"));
        QCOMPARE(grid->textMatrix(2, Col::ColNewFees), QStringLiteral("640"));
        window->cboBusStop->setCurrentIndex(window->cboBusStop->findText(QStringLiteral("TEMPLE")));
        QCOMPARE(grid->textMatrix(2, Col::ColNewFees), QStringLiteral("700.00"));
        // Her forenoon bus and her last day.
        QTest::keyClick(window->cboBusStop, Qt::Key_Return);
        QVERIFY(window->cboBus->hasFocus());
        window->cboBus->setCurrentIndex(window->cboBus->findText(QStringLiteral("BUS B")));
        clickCell(grid, 2, Col::ColTo);
        QVERIFY(window->dtp->hasFocus());
        QCOMPARE(window->dtp->date(), QDate(2022, 3, 31));
        window->dtp->setDate(QDate(2022, 4, 30));
        QTest::keyClick(window->dtp, Qt::Key_Return);
        QVERIFY(window->cboRoute->hasFocus());
        QCOMPARE(grid->textMatrix(2, Col::ColTo), QStringLiteral("30-Apr-2022"));

        QTest::keyClick(window->cboRoute, Qt::Key_F5);
        QCOMPARE(messages().texts(), QStringList());
        QCOMPARE(shownRows(grid), QStringList{EmptyRow});
        QCOMPARE(busJoiningRows(company()),
                 (QStringList{u"1:1:2022-01-01:1:1:1:1:2022-01-01:2022-03-31:4:6:8:9:625.5:10:25:3:26:1:0:50:0"_qs,
                              u"1:1:2022-01-01:1:1:2:2:2022-01-01:2022-04-30:4:7:9:9:700:10:25:3:26:1:0:0:0"_qs,
                              u"2:2:2022-04-01:1:1:1:3:2022-04-01:2022-05-31:4:7:8:9:700:-:-:3:26:1:0:0:0"_qs,
                              OtherClassRow}));
        QCOMPARE(busDues(company()), duesBefore);
    }

    // The date cells are edited like the others: Enter from the last cell of a row comes to the
    // next row's From date, Shift+Enter goes back to it, a picked date is written as the grid
    // shows dates, and Esc gives the cell back the date it had.
    void datePickerKeys()
    {
        frmBusFeesChanging *window = open();
        QVERIFY(window);
        choose(*window, false);
        QTest::mouseClick(window->cmdFill, Qt::LeftButton);
        ui::FlexGrid *grid = window->msg;

        clickCell(grid, 2, Col::ColNewFees);
        QTest::keyClick(window->txtFloat, Qt::Key_Return);
        QCOMPARE(grid->row(), 3);
        QCOMPARE(grid->col(), int(Col::ColFrom));
        QVERIFY(window->dtp->hasFocus());
        QCOMPARE(window->dtp->date(), QDate(2022, 4, 1));

        clickCell(grid, 3, Col::ColTo);
        QTest::keyClick(window->dtp, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(grid->col(), int(Col::ColFrom));
        QVERIFY(window->dtp->hasFocus());
        window->dtp->setDate(QDate(2022, 4, 15));
        QTest::keyClick(window->dtp, Qt::Key_Escape);
        QCOMPARE(grid->textMatrix(3, Col::ColFrom), QStringLiteral("01-Apr-2022"));
        QVERIFY(!window->dtp->isVisible());
        QVERIFY(window->isVisible());

        // Enter on the grid opens the cell again.
        QTest::keyClick(grid, Qt::Key_Return);
        QVERIFY(window->dtp->hasFocus());
        window->dtp->setDate(QDate(2022, 4, 15));
        QTest::keyClick(window->dtp, Qt::Key_Return);
        QCOMPARE(grid->textMatrix(3, Col::ColFrom), QStringLiteral("15-Apr-2022"));
        QCOMPARE(grid->col(), int(Col::ColTo));
    }

    // One joining of the bus-joining kind, numbered after the highest number of any bus joining,
    // dated the first of the chosen month, in the new class semester; no due.
    void newClassSave()
    {
        frmBusFeesChanging *window = open();
        QVERIFY(window);
        window->dtpShiftingDate->setFocus();
        window->dtpShiftingDate->setDate(QDate(2022, 6, 1));
        choose(*window, true);
        QCOMPARE(window->dtpFrom->date(), NewFrom);
        QCOMPARE(window->dtpTo->date(), NewTo);
        QTest::mouseClick(window->cmdFill, Qt::LeftButton);
        const QStringList rowsBefore = busJoiningRows(company());
        const QStringList duesBefore = busDues(company());

        QTest::mouseClick(window->cmdSave, Qt::LeftButton);
        QCOMPARE(messages().texts(), QStringList());
        QCOMPARE(shownRows(window->msg), QStringList{EmptyRow});
        QCOMPARE(busJoiningRows(company()),
                 (rowsBefore
                  + QStringList{u"4:8:2022-06-01:2:1:1:1:2022-06-01:2022-11-30:4:6:8:9:650:10:25:3:26:1:0:50:0"_qs,
                                u"4:8:2022-06-01:2:1:2:3:2022-06-01:2022-11-30:4:7:8:9:700:0:0:3:26:1:0:0:0"_qs}));
        QCOMPARE(busDues(company()), duesBefore);
    }

    void aDateMovesToTheFirstAndTheClassIsChosenAgain()
    {
        frmBusFeesChanging *window = open();
        QVERIFY(window);
        choose(*window, false);
        QTest::mouseClick(window->cmdFill, Qt::LeftButton);

        window->dtpShiftingDate->setFocus();
        window->dtpShiftingDate->setDate(QDate(2022, 5, 15));
        QCOMPARE(window->dtpShiftingDate->date(), QDate(2022, 5, 1));
        QCOMPARE(window->cboClass->count(), 0);
        QCOMPARE(window->cboSemester->count(), 0);
        QCOMPARE(shownRows(window->msg), QStringList{EmptyRow});
        // The list comes back as it gets the focus.
        window->cboClass->setFocus();
        QCOMPARE(window->cboClass->count(), 2);
        QCOMPARE(window->cboClass->currentIndex(), -1);
    }

    void aFailureWritesNothing_data()
    {
        QTest::addColumn<bool>("newClass");
        QTest::newRow("same class, at the second student") << false;
        QTest::newRow("new class, at the second student") << true;
    }
    void aFailureWritesNothing()
    {
        QFETCH(bool, newClass);
        frmBusFeesChanging *window = open();
        QVERIFY(window);
        choose(*window, newClass);
        QTest::mouseClick(window->cmdFill, Qt::LeftButton);
        const QStringList shown = shownRows(window->msg);
        const QStringList rowsBefore = busJoiningRows(company());
        const QString table = QStringLiteral("tblBusJoining");
        test::InjectedFailure failure = newClass
            ? test::InjectedFailure::atInsert(company(), table, 2)
            : test::InjectedFailure::whenRowUpdated(company(), table, QStringLiteral("NEW.StudentID = 2"));

        QTest::mouseClick(window->cmdSave, Qt::LeftButton);
        const QStringList said = messages().texts();
        QCOMPARE(said.size(), 1);
        QVERIFY2(said.first().startsWith(FailedText) && said.first().contains(QStringLiteral("injected failure")),
                 qPrintable(said.first()));
        failure.clear();
        QCOMPARE(busJoiningRows(company()), rowsBefore);
        QCOMPARE(shownRows(window->msg), shown);
    }

    // The window opens on the dispatcher's key; saving needs the right to create on it.
    void aClerkWithoutTheSaveRightSavesNothing()
    {
        test::logInAsClerk(QStringLiteral("BUS FEE UPDATION|N|><"));
        frmBusFeesChanging *window = open();
        QVERIFY(window);
        choose(*window, false);
        QTest::mouseClick(window->cmdFill, Qt::LeftButton);
        const QStringList rowsBefore = busJoiningRows(company());

        QTest::mouseClick(window->cmdSave, Qt::LeftButton);
        QCOMPARE(messages().texts(), QStringList{QStringLiteral("User Permission denied for Creating New.")});
        QCOMPARE(busJoiningRows(company()), rowsBefore);
    }

private:
    std::unique_ptr<test::ShellFixture> m_fixture;
    std::unique_ptr<shell::frmMDIMain> m_main;
};

TAVRIN_REGISTER_TEST(FrmBusFeesChangingTest)
#include "tst_frmbusfeeschanging.moc"
