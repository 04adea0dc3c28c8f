/*
 * Types concession templates into the grid of frmConcessionTemplate and checks the grid, the
 * messages and the rows of tblConcessionTemplate. A template is stored as one row per line, each
 * row repeating the name, and the lines share a ConcessionID. Fee heads are seeded before the
 * window opens so that its list can offer them. The helpers then work in a chain: clickCell opens
 * an editor on a cell, typeLine fills a line and leaves the next head editor open, and gridLine
 * and storedLines turn both sides into short texts that can be compared.
 */
#include "InjectedFailure.h"
#include "Rows.h"
#include "Controls.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Users.h"

#include "fees/ConcessionTemplates.h"
#include "fees/frmConcessionTemplate.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Messages.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace tavrin;
using namespace tavrin::fees;

namespace {

namespace Templates = ConcessionTemplates;

// These ids repeat the ones written into the SQL of seedHeads, and both must be changed together.
constexpr qint64 Tuition = 21;
constexpr qint64 Library = 22;
constexpr qint64 Sports = 23;

// The tests compare these messages in full, so a change to the window's wording has to be repeated
// here.
const QString NoName = QStringLiteral("Please enter a template name.");
const QString FeesDetails = QStringLiteral("Please correct the fees details and try again.");
const QString NoDetails = QStringLiteral("Please enter concession details to save.");
const QString Duplicate = QStringLiteral("Please correct the duplicate entries.");
const QString NotOpened = QStringLiteral("Specified concession template could not be opened. Please try again.");

void seedHeads(db::Connection &company)
{
    // The third head is called "Sports Day", not "Sports": tests that type it must use the full
    // name, since the head editor refuses a name that is not in its list.
    company.execute(QStringLiteral("INSERT INTO tblFees (FeesID, FeesName) VALUES (21, 'Tuition'), "
                                   "(22, 'Library'), (23, 'Sports Day')"));
}

qint64 stored(db::Connection &company, const Templates::TemplateRecord &record)
{
    // The record is committed before its id is returned, so a window opened afterwards finds the
    // template stored.
    db::Transaction transaction(company);
    const qint64 id = Templates::SaveTemplate(transaction, record, {});
    transaction.commit();
    return id;
}

void clickCell(ui::FlexGrid *grid, int row, int col)
{
    // FlexGrid counts its heading as row 0, while the model starts at the first line, so grid row
    // 1 is model row 0. Columns are the same in both. visualRect answers in viewport coordinates,
    // which is why the click goes to the viewport.
    const QRect cell = grid->visualRect(grid->model()->index(row - 1, col));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    // A failed QCOMPARE in a helper leaves only the helper. The calling test runs on, although it
    // is already marked as failed.
    QCOMPARE(grid->row(), row);
    QCOMPARE(grid->col(), col);
}

// With the head editor open on a line: "head|per cent|amount" typed with Enter after each
// part, so that the next line's head editor opens. An empty head is passed over.
void typeLine(frmConcessionTemplate &window, const QString &parts)
{
    // The text needs both bars even when a figure is left out: "Sports Day|12|" splits into
    // "Sports Day", "12" and an empty part, and the loop below reads all three.
    const QStringList part = parts.split(u'|');
    QVERIFY(window.cbofloat->isVisible());
    QTest::keyClicks(window.cbofloat, part.at(0));
    QTest::keyClick(window.cbofloat, Qt::Key_Return);
    // One editor, txtfloat, serves the per cent and then the amount; Enter carries it from one
    // column to the next. An empty part types nothing, so the cell is passed without changing the
    // other figure.
    for (int i = 1; i <= 2; ++i) {
        QVERIFY(window.txtfloat->isVisible());
        QTest::keyClicks(window.txtfloat, part.at(i));
        QTest::keyClick(window.txtfloat, Qt::Key_Return);
    }
}

// A grid line as "SlNo|head|per cent|amount|ID#FeesID".
QString gridLine(const ui::FlexGrid *grid, int row)
{
    QStringList cells;
    for (int col = 0; col < grid->cols(); ++col)
        cells.append(grid->textMatrix(row, col));
    // The row data carries the FeesID of the chosen head, with 0 for none, so an untouched line
    // reads "||||#0".
    return cells.join(u'|') + u'#' + QString::number(grid->rowData(row));
}

// The stored lines of a template as "ID:Slno:FeesID:per cent:amount:name", by Slno.
QStringList storedLines(db::Connection &company, qint64 templateId)
{
    // ID comes second in the order so that lines sharing a Slno would still come out in a steady
    // sequence.
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT ID, Slno, FeesID, ConcessionPer, ConcessionAmt, ConcessionName FROM "
                       "tblConcessionTemplate WHERE ConcessionID = ? ORDER BY Slno, ID"),
        {templateId});
    QStringList texts;
    for (int r = 0; r < rows.recordCount(); ++r) {
        // Numbers are read as double and printed in their shortest form, so a stored 1250.50 reads
        // "1250.5" and an unused figure reads "0".
        texts.append(QStringLiteral("%1:%2:%3:%4:%5:%6")
                         .arg(rows.value(r, QStringLiteral("ID")).toLongLong())
                         .arg(rows.value(r, QStringLiteral("Slno")).toInt())
                         .arg(rows.value(r, QStringLiteral("FeesID")).toLongLong())
                         .arg(rows.value(r, QStringLiteral("ConcessionPer")).toDouble())
                         .arg(rows.value(r, QStringLiteral("ConcessionAmt")).toDouble())
                         .arg(rows.value(r, QStringLiteral("ConcessionName")).toString()));
    }
    return texts;
}

// The control the user types into: an editable list counts as itself.
QString focusName(const QWidget &window)
{
    // The answer is empty when nothing has the focus. A focused child of a combo box reports the
    // combo's name, and any other widget its own.
    QWidget *focus = window.focusWidget();
    if (!focus)
        return {};
    if (auto *combo = qobject_cast<QComboBox *>(focus->parentWidget()))
        return combo->objectName();
    return focus->objectName();
}

} // namespace

// Every test that runs the window builds its own fixture, and several count rows from zero, so
// they rely on tblConcessionTemplate starting empty.
class FrmConcessionTemplateTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    // A template typed as a clerk types it, from the name on into the grid by Enter: 150 per
    // cent is held at 100, an amount clears the per cent and a per cent the amount, on the
    // line being typed and on one gone back to. F5 stores each line with its row number, and
    // the window is ready for the next.
    void aTemplateIsTypedAndSaved()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        seedHeads(company);

        auto window = test::openRecordWindow<frmConcessionTemplate>();
        QVERIFY(window);
        ui::FlexGrid *grid = window->msg;
        test::typeOver(window->txtConcessionName, QStringLiteral("Staff Ward"));
        // Enter goes on from the name into the grid, on the first line's head.
        QTest::keyClick(window->txtConcessionName, Qt::Key_Return);
        QVERIFY(window->cbofloat->isVisible());
        QCOMPARE(grid->row(), 1);
        QCOMPARE(grid->col(), 1);
        QTest::keyClicks(window->cbofloat, QStringLiteral("Tuition"));
        QTest::keyClick(window->cbofloat, Qt::Key_Return);
        QTest::keyClicks(window->txtfloat, QStringLiteral("150"));
        // The limit acts while typing, before Enter: the third digit would make 150, and the box
        // shows 100 at once.
        QCOMPARE(window->txtfloat->text(), QStringLiteral("100"));
        // The grid follows each key press. The amount is still blank, and so is the ID column,
        // because the line has not been stored yet.
        QCOMPARE(gridLine(grid, 1), QStringLiteral("1|Tuition|100||#21"));
        QTest::keyClick(window->txtfloat, Qt::Key_Return);
        QTest::keyClicks(window->txtfloat, QStringLiteral("500"));
        QCOMPARE(gridLine(grid, 1), QStringLiteral("1|Tuition|0.00|500|#21"));
        QTest::keyClick(window->txtfloat, Qt::Key_Return);
        // The empty last part passes the amount with Enter alone, and the 12 per cent stays: it is
        // typing an amount that clears the per cent, not visiting the cell.
        typeLine(*window, QStringLiteral("Sports Day|12|"));
        QCOMPARE(gridLine(grid, 2), QStringLiteral("2|Sports Day|12||#23"));
        // Four rows are the heading, the two typed lines and the blank line opened after the last
        // Enter.
        QCOMPARE(grid->rows(), 4);
        clickCell(grid, 2, 3);
        QTest::keyClicks(window->txtfloat, QStringLiteral("75.5"));
        QCOMPARE(gridLine(grid, 2), QStringLiteral("2|Sports Day|0.00|75.5|#23"));
        // F5 is pressed with the amount editor still open and no Enter after "75.5", so the save
        // must include the value being typed.
        QTest::keyClick(window->txtfloat, Qt::Key_F5);

        QCOMPARE(fixture.messages.texts(), QStringList());
        // The window has already cleared itself for the next entry, so the new id is read from the
        // table, where this is the only template.
        const qint64 id =
            company.scalar(QStringLiteral("SELECT MAX(ConcessionID) FROM tblConcessionTemplate")).toLongLong();
        const QStringList lines = storedLines(company, id);
        // The blank third line left open in the grid is skipped by the save.
        QCOMPARE(lines.size(), 2);
        // Only the end is compared, because the line's own ID at the front is given at saving.
        QVERIFY(lines.at(0).endsWith(QStringLiteral(":1:21:0:500:Staff Ward")));
        QVERIFY(lines.at(1).endsWith(QStringLiteral(":2:23:0:75.5:Staff Ward")));
        QVERIFY(window->isVisible());
        QVERIFY(window->IsNewEntry());
        QCOMPARE(window->txtConcessionName->text(), QString());
        QCOMPARE(grid->rows(), 2);
        // The fresh line has no row number yet; it gets one when its editor is opened, as the next
        // test shows with "1||||#0".
        QCOMPARE(gridLine(grid, 1), QStringLiteral("||||#0"));
        QCOMPARE(window->focusWidget(), window->txtConcessionName);
    }

    // A head is chosen from the list, in any case; a name the list does not hold keeps the
    // user in the editor, and the line names no head.
    void aHeadMustBeOneOfTheList()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        seedHeads(fixture.company());
        auto window = test::openRecordWindow<frmConcessionTemplate>();
        QVERIFY(window);
        ui::FlexGrid *grid = window->msg;

        clickCell(grid, 1, 1);
        QTest::keyClicks(window->cbofloat, QStringLiteral("Canteen"));
        QTest::keyClick(window->cbofloat, Qt::Key_Return);
        QCOMPARE(fixture.messages.texts(), QStringList{QStringLiteral("Select from the list")});
        QVERIFY(window->cbofloat->isVisible());
        QCOMPARE(grid->col(), 1);
        // The refused text reaches neither the head cell nor the row data, so the line cannot be
        // saved under a wrong head.
        QCOMPARE(gridLine(grid, 1), QStringLiteral("1||||#0"));

        // The refused text is still in the editor, and selecting it makes the next keys replace it
        // instead of adding to it.
        window->cbofloat->lineEdit()->selectAll();
        QTest::keyClicks(window->cbofloat, QStringLiteral("library"));
        QTest::keyClick(window->cbofloat, Qt::Key_Return);
        QCOMPARE(fixture.messages.texts(), QStringList{QStringLiteral("Select from the list")});
        QCOMPARE(grid->col(), 2);
        // The grid takes the list's own spelling, "Library", for the typed "library", along with
        // that head's id 22.
        QCOMPARE(gridLine(grid, 1), QStringLiteral("1|Library|||#22"));
    }

    // Alt+Delete takes the first line of a stored template out: the save deletes exactly
    // that line, the others keep their keys and take their new row numbers, and the window
    // closes after the edit.
    void removingALineDeletesExactlyThatLine()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        seedHeads(company);
        const qint64 id = stored(company,
                                 {.name = QStringLiteral("Staff"),
                                  .lines = {{.slNo = 1, .feesId = Tuition, .percent = 10},
                                            {.slNo = 2, .feesId = Library, .amount = 1250.5},
                                            {.slNo = 3, .feesId = Sports, .percent = 5}}});
        const QStringList before = storedLines(company, id);
        QList<qint64> ids;
        // The line ID is the part before the first colon, and these keys are needed later to prove
        // that the remaining rows are the same ones.
        for (const QString &line : before)
            ids.append(line.section(u':', 0, 0).toLongLong());

        auto window = test::openRecordWindow<frmConcessionTemplate>(id);
        QVERIFY(window);
        ui::FlexGrid *grid = window->msg;
        QCOMPARE(window->txtConcessionName->text(), QStringLiteral("Staff"));
        // Five rows are the heading, three stored lines and one blank line for adding more.
        QCOMPARE(grid->rows(), 5);
        // Loaded figures are shown with two decimals and the unused one as 0.00, unlike a line
        // being typed, which keeps the text as entered.
        QCOMPARE(gridLine(grid, 2), QStringLiteral("2|Library|0.00|1250.50|%1#22").arg(ids.at(1)));
        QCOMPARE(gridLine(grid, 4), QStringLiteral("||||#0"));

        clickCell(grid, 1, 1);
        QTest::keyClick(window->cbofloat, Qt::Key_Delete, Qt::AltModifier);
        QCOMPARE(grid->rows(), 4);
        // Row numbers close up at once, before the save, while the hidden keys stay with their
        // lines: Library moves from 2 to 1 but keeps its own ID.
        QCOMPARE(gridLine(grid, 1), QStringLiteral("1|Library|0.00|1250.50|%1#22").arg(ids.at(1)));
        QCOMPARE(gridLine(grid, 2), QStringLiteral("2|Sports Day|5.00|0.00|%1#23").arg(ids.at(2)));
        QTest::mouseClick(window->cmdSave, Qt::LeftButton);

        QCOMPARE(fixture.messages.texts(), QStringList());
        // Two rows are left under their old IDs with Slno 1 and 2, so the save updated them in
        // place and did not write the template anew.
        QCOMPARE(storedLines(company, id),
                 (QStringList{QStringLiteral("%1:1:22:0:1250.5:Staff").arg(ids.at(1)),
                              QStringLiteral("%1:2:23:5:0:Staff").arg(ids.at(2))}));
        QVERIFY(!window->isVisible());
    }

    // A template without lines is not opened: the user is told, and the window not shown.
    void aTemplateWithoutLinesIsNotOpened()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        frmConcessionTemplate window;
        // A template exists only through its line rows, so an id without rows is the same as a
        // template that is not there.
        QVERIFY(!window.LoadWindow(99, true));
        QCOMPARE(fixture.messages.texts(), QStringList{NotOpened});
    }

    // The checks in their order, each shown alone, nothing written, and the cursor put on
    // the line at fault.
    void theSaveRefusesInOrder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("row");
        // This row also holds a figure without a head, which shows that the name is checked first.
        // An empty focus or a row of 0 means that the point is not checked.
        QTest::newRow("blank name") << "   " << QStringList{"Tuition|10|", "|5|"} << NoName << "txtConcessionName" << 0;
        QTest::newRow("a figure without a head, before duplicates")
            << "Staff" << QStringList{"Tuition|10|", "Tuition|5|", "||7"} << FeesDetails << "cbofloat" << 3;
        // A lone figure without a head counts as a faulty line, not as an empty template.
        QTest::newRow("a figure without a head, no other line")
            << "Staff" << QStringList{"||7"} << FeesDetails << "cbofloat" << 1;
        QTest::newRow("no line") << "Staff" << QStringList{} << NoDetails << "" << 0;
        QTest::newRow("the later of two lines of a head")
            << "Staff" << QStringList{"Tuition|10|", "Library|5|", "Tuition||3"} << Duplicate << "cbofloat" << 3;
    }
    void theSaveRefusesInOrder()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, lines);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        QFETCH(int, row);
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        seedHeads(company);

        auto window = test::openRecordWindow<frmConcessionTemplate>();
        QVERIFY(window);
        test::typeOver(window->txtConcessionName, name);
        // typeLine expects the head editor to be open already, so the first cell is clicked when
        // there is something to type. Without lines the grid stays untouched.
        if (!lines.isEmpty())
            clickCell(window->msg, 1, 1);
        for (const QString &line : lines)
            typeLine(*window, line);
        QTest::mouseClick(window->cmdSave, Qt::LeftButton);

        QCOMPARE(fixture.messages.texts(), QStringList{message});
        QCOMPARE(test::rowCount(company, QStringLiteral("tblConcessionTemplate")), 0);
        QVERIFY(window->isVisible());
        if (!focus.isEmpty())
            QCOMPARE(focusName(*window), focus);
        if (row > 0) {
            QCOMPARE(window->msg->row(), row);
            QCOMPARE(window->msg->col(), 1);
        }
    }

    // A save the database refuses is told in its words and the window's; a row refused as a
    // second one of its key adds the word on the fee lines. Nothing is written, and what was
    // typed stays.
    void aRefusedSaveIsToldByItsKind_data()
    {
        QTest::addColumn<bool>("unique");
        QTest::newRow("a failed write") << false;
        QTest::newRow("a unique key") << true;
    }
    void aRefusedSaveIsToldByItsKind()
    {
        QFETCH(bool, unique);
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        seedHeads(company);
        // The optional lets the injected failure be made in one case only and still last until the
        // test ends, past the save it has to disturb.
        std::optional<test::InjectedFailure> failure;
        if (unique) {
            // The stored template has a single line, because the index on the name could not be
            // built over two rows both called "Staff". The template typed below then collides with
            // it by name.
            stored(company, {.name = QStringLiteral("Staff"), .lines = {{.slNo = 1, .feesId = Sports, .percent = 1}}});
            company.execute(QStringLiteral(
                "CREATE UNIQUE INDEX UX_tblConcessionTemplate_Test ON tblConcessionTemplate (ConcessionName)"));
        } else {
            failure.emplace(test::InjectedFailure::atInsert(company, QStringLiteral("tblConcessionTemplate"), 2));
        }
        // Counted after the seeding, this is 1 in the unique key case and 0 in the other, and the
        // refused save must leave it as it is.
        const qint64 rows = test::rowCount(company, QStringLiteral("tblConcessionTemplate"));

        auto window = test::openRecordWindow<frmConcessionTemplate>();
        QVERIFY(window);
        test::typeOver(window->txtConcessionName, QStringLiteral("Staff"));
        clickCell(window->msg, 1, 1);
        typeLine(*window, QStringLiteral("Tuition|10|"));
        typeLine(*window, QStringLiteral("Library||20"));
        QTest::mouseClick(window->cmdSave, Qt::LeftButton);

        const QList<test::ShownMessage> shown = fixture.messages.shown();
        QCOMPARE(shown.size(), unique ? 2 : 1);
        // The text before the line break is the database's own wording, so only the window's
        // closing sentence is compared.
        QVERIFY(shown.at(0).text.endsWith(QStringLiteral("\nInvalid Concession Details.")));
        QCOMPARE(shown.at(0).icon(), int(ui::MsgCritical));
        if (unique) {
            QCOMPARE(shown.at(1).text, QStringLiteral("Invalid Fees Details."));
            QCOMPARE(shown.at(1).icon(), int(ui::MsgCritical));
        }
        QCOMPARE(test::rowCount(company, QStringLiteral("tblConcessionTemplate")), rows);
        QVERIFY(window->isVisible());
        QCOMPARE(window->txtConcessionName->text(), QStringLiteral("Staff"));
        // The second line is still in the grid as typed, with its ID column blank, so the failed
        // save left no key behind on it.
        QCOMPARE(gridLine(window->msg, 2), QStringLiteral("2|Library||20|#22"));
    }
};

TAVRIN_REGISTER_TEST(FrmConcessionTemplateTest)
#include "tst_frmconcessiontemplate.moc"
