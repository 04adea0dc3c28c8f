/*
 * Drives the fee structure window by keys and mouse and checks the lines it stores. seedHeads lays
 * down a known set of heads, and their order together with the August working date fixes which
 * grid row and column the constants below point at. An amount is typed into an editor lying over
 * the clicked cell, shows in the cell and the totals, and F5 in that editor saves, after which
 * storedStructureLines reads the lines back as text. The grids count from 1 for entries, with the
 * headings in row 0 and the heads' names in a column of their own.
 */
#include "Rows.h"
#include "StoredStructure.h"
#include "Controls.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Users.h"

#include "fees/FeeStructures.h"
#include "fees/frmFeeStructure.h"

#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "platform/ui/FlexGrid.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTabWidget>
#include <QTest>
#include <QFontMetrics>
#include <QStyle>
#include <QTabBar>

#include <memory>

using namespace tavrin;
using namespace tavrin::fees;

namespace {

// A new structure starts on this date, so it also decides the month columns: August 2021 is column
// 1 and January 2022 is column 6.
const QDate WorkingDate(2021, 8, 15);
// The same ids are written by seedHeads and come back as the second field of the stored lines, as
// in Monthly:21:January:2022::1200.
constexpr qint64 Tuition = 21;
constexpr qint64 Library = 22;

// The monthly grid's rows: Sports, Computer, Tuition (bus fees is never among them), then the
// empty row.
constexpr int SportsRow = 1;
// Computer and Tuition share SortOrder 2, and Computer comes first although Tuition has the lower
// id.
constexpr int ComputerRow = 2;
constexpr int TuitionRow = 3;
// Month columns of a structure from August.
constexpr int August = 1;
constexpr int September = 2;
constexpr int October = 3;
constexpr int November = 4;
// Columns are counted from the From date, so these names hold for an August start only. When a
// test moves the From date to April, column 1 is April.
constexpr int January = 6;
// The yearly grid's rows: Exam, Library.
constexpr int ExamRow = 1;
constexpr int LibraryRow = 2;

// Compared letter for letter with the window's message, the two spaces in the second text
// included.
const QString NoName = QStringLiteral("Please enter a Fees structure name.");
const QString NoDetails = QStringLiteral("Please Enter Fees  details");

// Empties the table first, so that the grid rows depend on these heads alone. BUS FEES is Monthly
// with the lowest SortOrder, 0: if the monthly grid listed it, it would take a row and push the
// others away from SportsRow, ComputerRow and TuitionRow.
void seedHeads(db::Connection &company)
{
    company.execute(QStringLiteral("DELETE FROM tblFees"));
    company.execute(
        QStringLiteral("INSERT INTO tblFees (FeesID, FeesName, CollectionPeriod, SortOrder) VALUES "
                       "(1, 'BUS FEES', 'Monthly', 0), (21, 'Tuition', 'Monthly', 2), (24, 'Computer', 'Monthly', 2), "
                       "(25, 'Sports', 'Monthly', 1), (22, 'Library', 'Yearly', 1), (26, 'Exam', 'Yearly', 0), "
                       "(23, 'Admission', 'First Time', 1)"));
}

// The popup view gathers typed letters into one search for a short while, and an empty search
// clears them. Without that, October picked straight after Tuition could be looked up as
// TuitionOctober and match nothing. QCOMPARE in a helper leaves the helper only: the test is
// marked failed but runs on.
void pick(QComboBox *list, const QString &text)
{
    list->view()->keyboardSearch(QString());
    QTest::keyClicks(list, text);
    QCOMPARE(list->currentText(), text);
}

// Grid rows count the heading row and model rows do not, while columns agree: row 3, column 6 is
// model index 2, 6. The tab that holds the grid must be in front, as the click is sent to the
// cell's place in the viewport.
void clickCell(ui::FlexGrid *grid, int row, int col)
{
    const QRect cell = grid->visualRect(grid->model()->index(row - 1, col));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(grid->row(), row);
    QCOMPARE(grid->col(), col);
}

// Types an amount into a cell through its editor, as a user clicking it does.
void typeAmount(ui::FlexGrid *grid, QLineEdit *editor, int row, int col, const QString &amount)
{
    clickCell(grid, row, col);
    QVERIFY(editor->isVisible());
    // The editor may open with a stored or proposed amount in it, so its text is selected and
    // replaced. The editor stays open afterwards, which lets the caller choose between Return, Esc
    // and F5.
    editor->selectAll();
    QTest::keyClicks(editor, amount);
}

// Starts below the headings and includes the empty last row, which is why the expected lists end
// with an empty text.
QStringList column(const ui::FlexGrid *grid, int col)
{
    QStringList cells;
    for (int row = 1; row < grid->rows(); ++row)
        cells.append(grid->textMatrix(row, col));
    return cells;
}

// The cell holds the month name alone and the year sits in the column's data: January with 2022
// gives January/2022. Column 0, the heads' names, is left out.
QStringList headings(const ui::FlexGrid *grid)
{
    QStringList cells;
    for (int col = 1; col < grid->cols(); ++col)
        cells.append(grid->textMatrix(0, col) + u'/' + QString::number(grid->colData(col)));
    return cells;
}

qint64 structureNamed(db::Connection &company, const QString &name)
{
    return company.scalar(QStringLiteral("SELECT FSID FROM tblFeesStructure WHERE FSName = ?"), {name}).toLongLong();
}

// A stored structure from August 2021: Tuition in August and January, Library yearly, and
// a fine rule on Tuition in August.
qint64 storedStructure(db::Connection &company)
{
    FeeStructures::StructureRecord record;
    record.name = QStringLiteral("Primary");
    record.fromDate = WorkingDate;
    record.toDate = FeeStructures::ToDateOf(WorkingDate);
    record.monthly = {{Tuition, QStringLiteral("August"), 2021, 1000},
                      {Tuition, QStringLiteral("January"), 2022, 1200}};
    record.yearly = {{Library, 250}};
    // The 10 and the 50 come back in this order, as columns 3 and 4 of the fine grid and as the
    // last two fields of the stored line.
    record.fines = {{Tuition, QStringLiteral("August"), 10, 50}};
    db::Transaction transaction(company);
    const qint64 id = FeeStructures::SaveStructure(transaction, record);
    transaction.commit();
    return id;
}

} // namespace

class FrmFeeStructureTest : public tavrin::test::TestCase
{
    Q_OBJECT

protected:
    void setUp() override
    {
        // QLocale::setDefault works on the whole process, so the default is noted before a test
        // can change it and tearDown puts it back.
        m_desktop = QLocale();
        m_fixture = std::make_unique<test::ShellFixture>();
        test::logInAsAdmin();
        shell::globalSettings().WorkingDate = WorkingDate;
        seedHeads(m_fixture->company());
    }
    void tearDown() override
    {
        m_fixture.reset();
        QLocale::setDefault(m_desktop);
    }

private Q_SLOTS:
    // Opened on 15-Aug-2021, a new structure runs August to July with the To date eleven
    // months on, every head but bus fees in the monthly grid; a January amount is stored with
    // the English month name and its year, whatever the desktop's language.
    void aNewStructureRunsTwelveMonthsFromTheWorkingDate_data()
    {
        // August is spelt alike in both languages and January is not (Januar), so it is the
        // January amount that would show a name taken from the desktop.
        QTest::addColumn<QString>("desktop");
        QTest::newRow("English desktop") << "en_IN";
        QTest::newRow("German desktop") << "de_DE";
    }
    void aNewStructureRunsTwelveMonthsFromTheWorkingDate()
    {
        QFETCH(QString, desktop);
        QLocale::setDefault(QLocale(desktop));
        db::Connection &company = m_fixture->company();
        auto window = test::openRecordWindow<frmFeeStructure>();
        QVERIFY(window);

        QCOMPARE(window->dtpFromDate->date(), WorkingDate);
        // Eleven months on and the same day: 15-Aug-2021 gives 15-Jul-2022, in the last of the
        // twelve months.
        QCOMPARE(window->dtpToDate->date(), QDate(2022, 7, 15));
        QVERIFY(window->dtpFromDate->isEnabled());
        QCOMPARE(headings(window->msg),
                 (QStringList{"August/2021", "September/2021", "October/2021", "November/2021", "December/2021",
                              "January/2022", "February/2022", "March/2022", "April/2022", "May/2022", "June/2022",
                              "July/2022"}));
        QCOMPARE(column(window->msg, 0), (QStringList{"Sports", "Computer", "Tuition", ""}));
        QCOMPARE(column(window->msgYearly, 0), (QStringList{"Exam", "Library", ""}));
        QCOMPARE(column(window->msgFirstTime, 0), (QStringList{"Admission", ""}));
        QCOMPARE(window->lblMonthlyFees->text(), QStringLiteral("0.00"));

        test::typeOver(window->txtFSName, QStringLiteral("St. Mary's 2021"));
        typeAmount(window->msg, window->txtfloat, TuitionRow, January, QStringLiteral("1200"));
        // F5 is pressed with the editor still open, so the save has to include an amount that was
        // not confirmed with Return.
        QTest::keyClick(window->txtfloat, Qt::Key_F5);

        QCOMPARE(m_fixture->messages.texts(), QStringList());
        const qint64 id = structureNamed(company, QStringLiteral("St. Mary's 2021"));
        QVERIFY(id > 0);
        // The fields are kind, head id, month, year, the fine's first number and the amount. A
        // monthly line leaves the fifth empty, and blank cells give no line, so one typed amount
        // makes one line.
        QCOMPARE(test::storedStructureLines(company, id), QStringList{QStringLiteral("Monthly:21:January:2022::1200")});
        // Ready for the next structure.
        QVERIFY(window->isVisible());
        QVERIFY(window->IsNewEntry());
        QCOMPARE(window->txtFSName->text(), QString());
        QCOMPARE(window->msg->textMatrix(TuitionRow, January), QString());
    }

    // Each date follows the other, eleven months apart, and the months follow the From date.
    void theDatesFollowEachOther()
    {
        auto window = test::openRecordWindow<frmFeeStructure>();
        QVERIFY(window);
        window->dtpFromDate->setDate(QDate(2022, 4, 1));
        QCOMPARE(window->dtpToDate->date(), QDate(2023, 3, 1));
        QCOMPARE(headings(window->msg).first(), QStringLiteral("April/2022"));
        QCOMPARE(headings(window->msg).last(), QStringLiteral("March/2023"));
        // Setting the To date works backwards: 31-Dec-2022 less eleven months is 31-Jan-2022, and
        // the headings start again from January.
        window->dtpToDate->setDate(QDate(2022, 12, 31));
        QCOMPARE(window->dtpFromDate->date(), QDate(2022, 1, 31));
        QCOMPARE(headings(window->msg).first(), QStringLiteral("January/2022"));
        QCOMPARE(headings(window->msg).last(), QStringLiteral("December/2022"));
    }

    // The clerk types the From date (each date follows once it is typed through, not at each
    // key), then the To date, and saves: the structure keeps the months typed. A 30 February
    // is refused and moves neither date.
    void typedDatesAreKeptAndSaved()
    {
        db::Connection &company = m_fixture->company();
        auto window = test::openRecordWindow<frmFeeStructure>();
        QVERIFY(window);
        test::typeOver(window->txtFSName, QStringLiteral("Typed"));
        QTest::keyClick(window->txtFSName, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), window->dtpFromDate);

        QTest::keyClicks(window->dtpFromDate, QStringLiteral("30-02-2022"));
        QTest::keyClick(window->dtpFromDate, Qt::Key_Return);
        // Taken, not just read, so that the check after the save sees no trace of this message.
        QCOMPARE(m_fixture->messages.takeTexts(),
                 QStringList{QStringLiteral("30-02-2022 is not a date. Type the day, the month and the year, as "
                                            "31-03-2027 or 31-Mar-2027.")});
        QCOMPARE(window->dtpFromDate->date(), WorkingDate);
        QCOMPARE(window->dtpToDate->date(), QDate(2022, 7, 15));
        QCOMPARE(QApplication::focusWidget(), window->dtpFromDate);

        QTest::keyClicks(window->dtpFromDate, QStringLiteral("01/04/2022"));
        // The new From date is typed in full but not yet left, so the To date must still be the
        // old one; Tab is what carries it over to 01-Mar-2023.
        QCOMPARE(window->dtpToDate->date(), QDate(2022, 7, 15));
        QTest::keyClick(window->dtpFromDate, Qt::Key_Tab);
        QCOMPARE(window->dtpFromDate->date(), QDate(2022, 4, 1));
        QCOMPARE(window->dtpToDate->date(), QDate(2023, 3, 1));
        QCOMPARE(headings(window->msg).first(), QStringLiteral("April/2022"));
        QCOMPARE(QApplication::focusWidget(), window->dtpToDate);

        // A month name without separators is read as well as the digits with slashes above.
        QTest::keyClicks(window->dtpToDate, QStringLiteral("31Mar2023"));
        QTest::keyClick(window->dtpToDate, Qt::Key_Return);
        QCOMPARE(window->dtpToDate->date(), QDate(2023, 3, 31));
        // Eleven months before 31-Mar-2023 would be 31-Apr-2022, a day that does not exist, so the
        // From date falls back to 30-Apr. The To date stays on the 31st: working it out again from
        // 30-Apr would give 30-Mar and lose what the clerk typed.
        QCOMPARE(window->dtpFromDate->date(), QDate(2022, 4, 30));

        typeAmount(window->msg, window->txtfloat, TuitionRow, August, QStringLiteral("700"));
        QTest::keyClick(window->txtfloat, Qt::Key_F5);
        QCOMPARE(m_fixture->messages.texts(), QStringList());
        const qint64 id = structureNamed(company, QStringLiteral("Typed"));
        QVERIFY(id > 0);
        const db::Recordset stored = company.query(
            QStringLiteral("SELECT FromDate, ToDate FROM tblFeesStructure WHERE FSID = ?"), {id});
        QCOMPARE(stored.recordCount(), 1);
        QCOMPARE(stored.value(QStringLiteral("FromDate")).toDate(), QDate(2022, 4, 30));
        QCOMPARE(stored.value(QStringLiteral("ToDate")).toDate(), QDate(2023, 3, 31));
        QCOMPARE(test::storedStructureLines(company, id), QStringList{QStringLiteral("Monthly:21:April:2022::700")});
    }

    // The monthly editor opening on an empty month proposes the month before's amount, which
    // typing replaces and Esc takes back; only digits go in; the totals follow the cells.
    void aTypedAmountCarriesIntoTheNextEmptyMonth()
    {
        db::Connection &company = m_fixture->company();
        auto window = test::openRecordWindow<frmFeeStructure>();
        QVERIFY(window);
        test::typeOver(window->txtFSName, QStringLiteral("Carry"));
        typeAmount(window->msg, window->txtfloat, TuitionRow, August, QStringLiteral("5x00"));
        QCOMPARE(window->txtfloat->text(), QStringLiteral("500"));

        QTest::keyClick(window->txtfloat, Qt::Key_Return);
        QCOMPARE(window->msg->col(), September);
        QCOMPARE(window->txtfloat->text(), QStringLiteral("500"));
        QCOMPARE(window->msg->textMatrix(TuitionRow, September), QStringLiteral("500"));
        // The proposal counts at once: it is in the cell before anything is typed, so the total is
        // 500 + 500.
        QCOMPARE(window->lblMonthlyFees->text(), QStringLiteral("1000.00"));
        // Typed without selecting first: the proposed 500 is replaced by 450 and not extended to
        // 500450.
        QTest::keyClicks(window->txtfloat, QStringLiteral("450"));
        QTest::keyClick(window->txtfloat, Qt::Key_Return);
        QCOMPARE(window->txtfloat->text(), QStringLiteral("450"));
        QTest::keyClick(window->txtfloat, Qt::Key_Escape);
        QCOMPARE(window->msg->textMatrix(TuitionRow, October), QString());
        // Esc empties October again, which leaves August's 500 and September's 450.
        QCOMPARE(window->lblMonthlyFees->text(), QStringLiteral("950.00"));
        // A filled month keeps its own amount; a month after an empty one proposes nothing.
        clickCell(window->msg, TuitionRow, September);
        QCOMPARE(window->txtfloat->text(), QStringLiteral("450"));
        clickCell(window->msg, TuitionRow, November);
        QCOMPARE(window->txtfloat->text(), QString());
        // F5 on the blank November cell: neither it nor the emptied October gives a line.
        QTest::keyClick(window->txtfloat, Qt::Key_F5);

        QCOMPARE(m_fixture->messages.texts(), QStringList());
        QCOMPARE(test::storedStructureLines(company, structureNamed(company, QStringLiteral("Carry"))),
                 (QStringList{"Monthly:21:August:2021::500", "Monthly:21:September:2021::450"}));
    }

    // Blank and 0 cells store no line; a fine row stores its line even at 0, with the head and
    // month chosen in its lists.
    void onlyAmountsAboveZeroStoreLinesButFinesAlways()
    {
        db::Connection &company = m_fixture->company();
        auto window = test::openRecordWindow<frmFeeStructure>();
        QVERIFY(window);
        test::typeOver(window->txtFSName, QStringLiteral("Zeros"));
        typeAmount(window->msg, window->txtfloat, TuitionRow, August, QStringLiteral("0"));
        // Sports in October is the one monthly amount above 0. It also puts October into the month
        // list of the fine tab, where the rule on Tuition picks it.
        typeAmount(window->msg, window->txtfloat, SportsRow, October, QStringLiteral("300"));
        window->SSFees->setCurrentIndex(1);
        typeAmount(window->msgYearly, window->txtyearly, LibraryRow, 1, QStringLiteral("0"));
        // The decimal point is kept, the space and the letters are not: 150.5 is left and the
        // total shows 150.50.
        typeAmount(window->msgYearly, window->txtyearly, ExamRow, 1, QStringLiteral("150.5 rupees"));
        QCOMPARE(window->lblYearly->text(), QStringLiteral("150.50"));

        window->SSFees->setCurrentIndex(3);
        clickCell(window->msgFine, 1, 1);
        pick(window->cboFeesFloat, QStringLiteral("Tuition"));
        // Choosing the head numbers the rule in column 0 and ties the head's id to the row.
        QCOMPARE(window->msgFine->textMatrix(1, 0), QStringLiteral("1"));
        QCOMPARE(window->msgFine->rowData(1), Tuition);
        QTest::keyClick(window->cboFeesFloat, Qt::Key_Return);
        QVERIFY(window->cboMonth->isVisible());
        pick(window->cboMonth, QStringLiteral("October"));
        QCOMPARE(window->msgFine->textMatrix(1, 2), QStringLiteral("October"));
        QTest::keyClick(window->cboMonth, Qt::Key_F5);

        QCOMPARE(m_fixture->messages.texts(), QStringList());
        // Tuition's 0 in August and Library's 0 leave no line, while the fine rule is stored with
        // 0 in both its numbers.
        QCOMPARE(test::storedStructureLines(company, structureNamed(company, QStringLiteral("Zeros"))),
                 (QStringList{"Fine:21:October::0:0", "Monthly:25:October:2021::300", "Yearly:26::::150.5"}));
    }

    // The fine rules may name only the months that carry an amount: each once, in the order
    // met reading the rows from the top, each from the left.
    void theFineTabOffersOnlyMonthsCarryingAnAmount()
    {
        auto window = test::openRecordWindow<frmFeeStructure>();
        QVERIFY(window);
        typeAmount(window->msg, window->txtfloat, SportsRow, September, QStringLiteral("100"));
        typeAmount(window->msg, window->txtfloat, SportsRow, November, QStringLiteral("0"));
        typeAmount(window->msg, window->txtfloat, ComputerRow, August, QStringLiteral("50"));
        typeAmount(window->msg, window->txtfloat, ComputerRow, September, QStringLiteral("20"));

        window->SSFees->setCurrentIndex(3);
        QStringList months;
        for (int i = 0; i < window->cboMonth->count(); ++i)
            months.append(window->cboMonth->itemText(i));
        // Sports gives September, its 0 in November gives nothing, then Computer adds August; its
        // September is already there. The list is in this order and not in the calendar's.
        QCOMPARE(months, (QStringList{"September", "August"}));
    }

    // The fine tab's columns are as wide as their texts: a head's name and a month are shown
    // whole, in the grid and in the editor that drops over the cell.
    void theFineColumnsShowTheirTextsWhole()
    {
        auto window = test::openRecordWindow<frmFeeStructure>();
        QVERIFY(window);
        typeAmount(window->msg, window->txtfloat, TuitionRow, August + 4, QStringLiteral("900"));
        QCOMPARE(window->msg->textMatrix(0, August + 4), QStringLiteral("December"));
        QTabBar *tabs = window->SSFees->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(3).center());
        QCOMPARE(window->SSFees->currentIndex(), 3);
        clickCell(window->msgFine, 1, 1);
        pick(window->cboFeesFloat, QStringLiteral("Tuition"));
        QTest::keyClick(window->cboFeesFloat, Qt::Key_Return);
        pick(window->cboMonth, QStringLiteral("December"));
        QTest::keyClick(window->cboMonth, Qt::Key_Return);

        ui::FlexGrid *grid = window->msgFine;
        const QFontMetrics metrics(grid->font());
        // Room on both sides of the text, the focus frame's margin and one more pixel each: a
        // style margin of 2 makes 2 * (2 + 1) = 6 pixels.
        const int margins = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
        for (int col = 0; col < grid->cols(); ++col) {
            // Row 0 is included, so the headings must fit as well.
            for (int row = 0; row < grid->rows(); ++row) {
                const QString text = grid->textMatrix(row, col);
                QVERIFY2(grid->colWidth(col) >= metrics.horizontalAdvance(text) + margins, qPrintable(text));
            }
        }
        // Shows that the loop measured the chosen head and month and not blank cells.
        QCOMPARE(grid->textMatrix(1, 1), QStringLiteral("Tuition"));
        QCOMPARE(grid->textMatrix(1, 2), QStringLiteral("December"));
        // Every head the editor offers fits its column.
        for (int item = 0; item < window->cboFeesFloat->count(); ++item)
            QVERIFY(grid->colWidth(1) >= metrics.horizontalAdvance(window->cboFeesFloat->itemText(item)) + margins);
    }

    // The checks in their order, nothing written: a name first, then some monthly cell of a
    // head, which yearly amounts alone do not give; the user is put where the fault is.
    void theSaveRefusesInOrder_data()
    {
        QTest::addColumn<bool>("named");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // Both faults are present in the first row, and only the missing name is reported.
        QTest::newRow("no name, no monthly amount") << false << NoName << "txtFSName";
        QTest::newRow("yearly amounts only") << true << NoDetails << "txtfloat";
    }
    void theSaveRefusesInOrder()
    {
        QFETCH(bool, named);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        db::Connection &company = m_fixture->company();
        auto window = test::openRecordWindow<frmFeeStructure>();
        QVERIFY(window);
        // Three spaces count as no name.
        test::typeOver(window->txtFSName, named ? QStringLiteral("Yearly only") : QStringLiteral("   "));
        window->SSFees->setCurrentIndex(1);
        typeAmount(window->msgYearly, window->txtyearly, LibraryRow, 1, QStringLiteral("250"));
        QTest::keyClick(window->txtyearly, Qt::Key_F5);

        QCOMPARE(m_fixture->messages.texts(), QStringList{message});
        QCOMPARE(test::rowCount(company, QStringLiteral("tblFeesStructure")), qint64(0));
        QVERIFY(window->isVisible());
        QCOMPARE(window->focusWidget()->objectName(), focus);
        // The test left off on the yearly tab, so the window has to turn to the monthly tab itself
        // and open its first cell, Sports in August.
        if (named) {
            QCOMPARE(window->SSFees->currentIndex(), 0);
            QCOMPARE(window->msg->row(), 1);
            QCOMPARE(window->msg->col(), 1);
        }
    }

    // A saved structure opens with its amounts where they belong and its dates locked; the
    // save rewrites its lines from the grids and closes the window.
    void aSavedStructureOpensLockedAndIsRewritten()
    {
        db::Connection &company = m_fixture->company();
        const qint64 id = storedStructure(company);
        auto window = test::openRecordWindow<frmFeeStructure>(id);
        QVERIFY(window);

        QCOMPARE(window->txtFSName->text(), QStringLiteral("Primary"));
        QVERIFY(!window->dtpFromDate->isEnabled());
        QVERIFY(!window->dtpToDate->isEnabled());
        QCOMPARE(window->msg->textMatrix(TuitionRow, August), QStringLiteral("1000.00"));
        QCOMPARE(window->msg->textMatrix(TuitionRow, January), QStringLiteral("1200.00"));
        QCOMPARE(window->msgYearly->textMatrix(LibraryRow, 1), QStringLiteral("250.00"));
        // The headings, the one rule and the empty row for the next.
        QCOMPARE(window->msgFine->rows(), 3);
        QCOMPARE(window->msgFine->rowData(1), Tuition);
        QCOMPARE((QStringList{window->msgFine->textMatrix(1, 0), window->msgFine->textMatrix(1, 1),
                              window->msgFine->textMatrix(1, 2), window->msgFine->textMatrix(1, 3),
                              window->msgFine->textMatrix(1, 4)}),
                 (QStringList{"1", "Tuition", "August", "10", "50.00"}));
        QCOMPARE(window->lblMonthlyFees->text(), QStringLiteral("2200.00"));
        QCOMPARE(window->lblYearly->text(), QStringLiteral("250.00"));
        QCOMPARE(window->lblFirstTime->text(), QStringLiteral("0.00"));

        typeAmount(window->msg, window->txtfloat, TuitionRow, January, QStringLiteral("1300"));
        QTest::keyClick(window->txtfloat, Qt::Key_F5);

        QCOMPARE(m_fixture->messages.texts(), QStringList());
        QVERIFY(!window->isVisible());
        // Lines the clerk did not touch are there once and unchanged, and January has 1300 in
        // place of 1200.
        QCOMPARE(test::storedStructureLines(company, id),
                 (QStringList{"Fine:21:August::10:50", "Monthly:21:August:2021::1000", "Monthly:21:January:2022::1300",
                              "Yearly:22::::250"}));
        QCOMPARE(test::rowCount(company, QStringLiteral("tblFeesStructure")), qint64(1));
    }

    // Opened from another window's list of structures, the saved one is added there, chosen,
    // and the window closes.
    void aStructureSavedForACallerGoesIntoItsList()
    {
        db::Connection &company = m_fixture->company();
        // Declared before the window, so it is destroyed after it: the window is handed its
        // address.
        QComboBox callersList;
        auto window = test::openRecordWindow<frmFeeStructure>();
        QVERIFY(window);
        window->setHandBack(&callersList);
        test::typeOver(window->txtFSName, QStringLiteral("For the class"));
        typeAmount(window->msg, window->txtfloat, TuitionRow, August, QStringLiteral("700"));
        QTest::keyClick(window->txtfloat, Qt::Key_F5);

        QCOMPARE(m_fixture->messages.texts(), QStringList());
        QCOMPARE(callersList.count(), 1);
        QCOMPARE(callersList.currentText(), QStringLiteral("For the class"));
        QCOMPARE(callersList.currentData().toLongLong(), structureNamed(company, QStringLiteral("For the class")));
        QVERIFY(!window->isVisible());
    }

    // A clerk who may only look has no use for the window: it is not opened.
    void theRightToSaveIsAskedOnOpening_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("message");
        // The letter after the bar names the right the clerk lacks: N stops a new structure, E
        // stops an edit.
        QTest::newRow("new, no right to create") << QStringLiteral("><Fees Structure|N") << false
                                                 << QStringLiteral("User Permission denied for Creating New.");
        QTest::newRow("edit, no right to update")
            << QStringLiteral("><Fees Structure|E") << true << QStringLiteral("User Permission denied for Updation.");
        // Only the right for the mode asked for is checked, so lacking the right to update does
        // not stop a new structure. An empty message stands for a window that opens.
        QTest::newRow("new, no right to update") << QStringLiteral("><Fees Structure|E") << false << QString();
    }
    void theRightToSaveIsAskedOnOpening()
    {
        QFETCH(QString, rights);
        QFETCH(bool, editing);
        QFETCH(QString, message);
        test::logInAsClerk(rights);
        const qint64 id = editing ? storedStructure(m_fixture->company()) : 0;

        frmFeeStructure window;
        QCOMPARE(window.LoadWindow(id, editing), message.isEmpty());
        QCOMPARE(m_fixture->messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    }

private:
    std::unique_ptr<test::ShellFixture> m_fixture;
    QLocale m_desktop;
};

TAVRIN_REGISTER_TEST(FrmFeeStructureTest)
#include "tst_frmfeestructure.moc"
