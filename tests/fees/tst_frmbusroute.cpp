/*
 * Plays a clerk at the bus route window with simulated keys and picker changes, then compares the
 * stored route, the messages shown, the cursor and the focus with what is expected. Test cases
 * build a StopsSchool, which logs in as admin and stores three stops before any window opens.
 * Helper functions bring the cursor to a grid cell, wait for its editor to take the focus and
 * enter a stop or a time there. Saving goes through F5 or a direct call of the save handler, and
 * the results are read back through BusRoutes or counted in tblBusRoute.
 */
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Users.h"

#include "fees/BusRoutes.h"
#include "fees/BusStops.h"
#include "fees/FeeWindows.h"
#include "fees/frmBusRoute.h"
#include "fees/frmBusStop.h"

#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/ui/FlexGrid.h"
#include "shell/Registry.h"
#include "shell/WindowNames.h"
#include "shell/WindowOpener.h"
#include "shell/frmMDIMain.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimeEdit>

using namespace tavrin;
using namespace tavrin::fees;

namespace {

using Col = frmBusRoute::Column;

// Compared as a whole with the message shown, so the wording here has to match the window's to the
// letter.
const QString Arrival = QStringLiteral("Arrival date is greater than departure date. Please select Dates correctly");

// Commits its own transaction, so the stop is stored before a window or a route refers to it. The
// id to use afterwards is the returned one, not the 0 passed in.
qint64 addStop(db::Connection &company, const QString &name)
{
    db::Transaction transaction(company);
    const qint64 id = BusStops::SaveBusStop(transaction, {0, name, QString(), 100});
    transaction.commit();
    return id;
}

// The stops a school's buses call at, and a route "North" through the first three.
struct StopsSchool
{
    // The fixture member is already built when this body runs, so its company connection can be
    // used for the three stops.
    StopsSchool()
    {
        test::logInAsAdmin();
        market = addStop(fixture.company(), QStringLiteral("Market"));
        bridge = addStop(fixture.company(), QStringLiteral("Bridge"));
        temple = addStop(fixture.company(), QStringLiteral("Temple"));
    }

    // Leaves three rows in tblBusRoute, one for each stop. Tests that expect nothing to be written
    // therefore compare the count with 3, not with 0.
    qint64 storeNorth()
    {
        db::Transaction transaction(fixture.company());
        const qint64 id = BusRoutes::SaveBusRoute(transaction,
                                                  {0,
                                                   QStringLiteral("North"),
                                                   10,
                                                   1,
                                                   {{0, market, {}, QTime(7, 0), QTime(7, 5)},
                                                    {0, bridge, {}, QTime(7, 20), QTime(7, 25)},
                                                    {0, temple, {}, QTime(7, 40), QTime(7, 45)}}},
                                                  {});
        transaction.commit();
        return id;
    }

    // An id of 0 opens a window for a new route, any other id opens that route for editing. The
    // result is null when LoadWindow refuses. The window stays owned by this struct, so the
    // pointer is good only until the next open() or the end of the struct.
    frmBusRoute *open(qint64 editId = 0)
    {
        window = std::make_unique<frmBusRoute>();
        if (!window->LoadWindow(editId, editId != 0))
            return nullptr;
        window->show();
        window->activateWindow();
        // The helpers check for keyboard focus, which a widget has only in the active window. A
        // timeout is just logged here, and those focus checks then fail in the test itself.
        if (!QTest::qWaitForWindowActive(window.get()))
            qWarning("the route window is not active");
        return window.get();
    }

    // Counts the stops of all routes and not the routes: North alone gives 3.
    qint64 routeRows() { return test::rowCount(fixture.company(), QStringLiteral("tblBusRoute")); }

    // Declared before the window, so it is destroyed after it: the company connection outlives the
    // window that works on it.
    test::ShellFixture fixture;
    qint64 market = 0;
    qint64 bridge = 0;
    qint64 temple = 0;
    std::unique_ptr<frmBusRoute> window;
};

// Selecting all first makes the keys replace a loaded name. On a reopened North, typing South
// gives South and not the two names run together.
void typeName(frmBusRoute &window, const QString &name)
{
    window.txtRouteName->setFocus();
    window.txtRouteName->selectAll();
    QTest::keyClicks(window.txtRouteName, name);
}

// Comes to a cell as the user does; its editor is open there after.
void enterCell(frmBusRoute &window, int row, int col)
{
    // One combo box serves the stop column and one time picker serves both time columns, so the
    // column decides which editor to expect. The cast gives both branches a common pointer type.
    QWidget *editor = col == Col::ColStop ? static_cast<QWidget *>(window.cboFloat) : window.dtp;
    // With the cell already open, going on would pull the focus out of its editor and back to the
    // grid.
    if (window.msg->row() == row && window.msg->col() == col && editor->hasFocus())
        return;
    window.msg->setFocus();
    window.msg->setRowCol(row, col);
    // Return is needed only when moving the cursor has not brought up the editor by itself.
    if (!editor->isVisible())
        QTest::keyClick(window.msg, Qt::Key_Return);
}

// A stop chosen from the list, as the user picks it.
void chooseStop(frmBusRoute &window, int row, const QString &name)
{
    enterCell(window, row, Col::ColStop);
    QVERIFY(window.cboFloat->hasFocus());
    // findText matches the whole name, case included, and gives -1 for an unknown one, which would
    // clear the choice. The name must therefore be that of a stop already in the list.
    window.cboFloat->setCurrentIndex(window.cboFloat->findText(name));
}

// A name typed into the stop cell, then Enter.
void typeStop(frmBusRoute &window, int row, const QString &name)
{
    enterCell(window, row, Col::ColStop);
    // A failed check returns from this helper only; the test is marked as failed, but its caller
    // carries on.
    QVERIFY(window.cboFloat->hasFocus());
    QTest::keyClicks(window.cboFloat, name);
    QTest::keyClick(window.cboFloat, Qt::Key_Return);
}

// A time set with the picker; an invalid time leaves the cell as it is.
void pickTime(frmBusRoute &window, int row, int col, const QTime &time)
{
    // A default-constructed QTime is invalid, which is how a case asks for an empty time cell.
    if (!time.isValid())
        return;
    enterCell(window, row, col);
    QVERIFY(window.dtp->hasFocus());
    // The picker signals a change only when its value differs. Going to one minute later first,
    // 07:01 and then 07:00, makes the last step a real change even if the picker already showed
    // 07:00.
    window.dtp->setTime(time.addSecs(60));
    window.dtp->setTime(time);
}

// Saves the route. The key goes to the name box wherever the cursor stands, so a test need not
// leave the grid first.
void pressF5(frmBusRoute &window)
{
    QTest::keyClick(window.txtRouteName, Qt::Key_F5);
}

// One grid row to enter. With chosen false the name is typed as text instead of being picked from
// the list, and a time left out stays empty in the grid.
struct TypedRow
{
    QString stop;
    bool chosen = true;
    QTime arrival;
    QTime departure;
};

} // namespace

// Lets a list of these rows travel through the test data table. The macro specialises a Qt
// template, so it has to stand outside the unnamed namespace and after the full type.
Q_DECLARE_METATYPE(TypedRow)

class FrmBusRouteTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    // Each check refuses with its message, sends the cursor to the cell at fault, and writes
    // nothing; the rows that pass are saved.
    void theRowsAreCheckedInOrder_data()
    {
        QTest::addColumn<QList<TypedRow>>("rows");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        const TypedRow market{QStringLiteral("Market"), true, QTime(7, 0), QTime(7, 5)};
        // The second row has good times, so only its stop can cause the refusal. The good first
        // row shows that the cursor is sent to the faulty row and not simply to the top.
        QTest::newRow("a stop typed, not chosen")
            << QList<TypedRow>{market, {QStringLiteral("Nowhere"), false, QTime(8, 0), QTime(8, 5)}}
            << QStringLiteral("Some stop names seems to be invalid please select the stops correctly") << 2
            << int(Col::ColStop);
        // The fault is in row 1 while typing ends in row 2, so the cursor has to travel back.
        QTest::newRow("a chosen stop without times")
            << QList<TypedRow>{{QStringLiteral("Bridge"), true, QTime(), QTime()}, market}
            << QStringLiteral("Please select dates correctly") << 1 << int(Col::ColArrival);
        // Only the departure is empty, yet the cursor is expected on the arrival cell, the same as
        // when both are missing.
        QTest::newRow("a departure missing")
            << QList<TypedRow>{market, {QStringLiteral("Bridge"), true, QTime(8, 0), QTime()}}
            << QStringLiteral("Please select dates correctly") << 2 << int(Col::ColArrival);
        // One minute too late is enough: 08:10 against 08:09.
        QTest::newRow("arrival after departure")
            << QList<TypedRow>{market, {QStringLiteral("Bridge"), true, QTime(8, 10), QTime(8, 9)}} << Arrival << 2
            << int(Col::ColArrival);
        QTest::newRow("no stop at all") << QList<TypedRow>{} << QStringLiteral("Please Enter Stop Details to Save") << 1
                                        << int(Col::ColStop);
        // A stop of no length, 08:00 to 08:00, is accepted. The empty message marks the case as
        // one that saves, and the test then returns before comparing the row and column, so their
        // zeros have no meaning.
        QTest::newRow("equal times save")
            << QList<TypedRow>{market, {QStringLiteral("Bridge"), true, QTime(8, 0), QTime(8, 0)}} << QString() << 0
            << 0;
    }
    void theRowsAreCheckedInOrder()
    {
        QFETCH(QList<TypedRow>, rows);
        QFETCH(QString, message);
        QFETCH(int, row);
        QFETCH(int, col);
        StopsSchool school;
        frmBusRoute *window = school.open();
        QVERIFY(window);
        typeName(*window, QStringLiteral("North"));
        for (int at = 0; at < rows.size(); ++at) {
            const TypedRow &typed = rows.at(at);
            // The row before may have had no times entered, which leaves the cursor short of its
            // departure cell, so it is brought there before Enter.
            if (at > 0) {
                // Enter on the last cell of the last row opens a row for the next stop.
                enterCell(*window, at, Col::ColDeparture);
                QTest::keyClick(window->dtp, Qt::Key_Return);
                // Stops start at grid row 1, and row 0 counts too: when the second stop is about
                // to be entered, at is 1 and the grid has 3 rows.
                QCOMPARE(window->msg->rows(), at + 2);
            }
            if (typed.chosen)
                chooseStop(*window, at + 1, typed.stop);
            else
                typeStop(*window, at + 1, typed.stop);
            pickTime(*window, at + 1, Col::ColArrival, typed.arrival);
            pickTime(*window, at + 1, Col::ColDeparture, typed.departure);
        }
        pressF5(*window);

        if (message.isEmpty()) {
            QCOMPARE(school.fixture.messages.texts(), QStringList());
            // The school starts without routes, so the first one saved gets id 1.
            const std::optional<BusRoutes::BusRouteRecord> stored = BusRoutes::ReadBusRoute(school.fixture.company(),
                                                                                            1);
            QVERIFY(stored);
            QCOMPARE(stored->stops.size(), rows.size());
            QCOMPARE(stored->stops.at(1).arrival, QTime(8, 0));
            QCOMPARE(stored->stops.at(1).departure, QTime(8, 0));
            return;
        }
        QCOMPARE(school.fixture.messages.texts(), QStringList{message});
        QCOMPARE(window->msg->row(), row);
        QCOMPARE(window->msg->col(), col);
        // A good Market row must not be stored either when another row is refused: the check comes
        // before any writing.
        QCOMPARE(school.routeRows(), qint64(0));
        QVERIFY(window->isVisible());
    }

    // Typed as a clerk types it, with Enter from cell to cell: an untouched row between two
    // stops is left out, the others saved in their order; the window is empty for the next route.
    void aNewRouteTypedInIsSavedWithoutItsEmptyRows()
    {
        StopsSchool school;
        frmBusRoute *window = school.open();
        QVERIFY(window);
        // The blanks around the name are there to be trimmed: Lake Road is expected back.
        typeName(*window, QStringLiteral("  Lake Road "));
        QTest::keyClick(window->txtRouteName, Qt::Key_Return);
        // The x must not spoil the number; 12.5 is what has to be stored.
        QTest::keyClicks(window->txtTotalDistance, QStringLiteral("12.5x"));
        // The field names do not follow the record: txtTotalDistance fills totalKms, while
        // txtTotalKMS fills totalTime.
        window->txtTotalKMS->setFocus();
        QTest::keyClicks(window->txtTotalKMS, QStringLiteral("1.5"));
        QTest::keyClick(window->txtTotalKMS, Qt::Key_Return);
        QVERIFY(window->cboFloat->hasFocus());
        QCOMPARE(window->msg->row(), 1);

        window->cboFloat->setCurrentIndex(window->cboFloat->findText(QStringLiteral("Temple")));
        QTest::keyClick(window->cboFloat, Qt::Key_Return);
        QVERIFY(window->dtp->hasFocus());
        window->dtp->setTime(QTime(6, 45));
        QTest::keyClick(window->dtp, Qt::Key_Return);
        // Enter has moved on from arrival to departure, and the same picker widget now edits that
        // cell.
        window->dtp->setTime(QTime(6, 50));
        QTest::keyClick(window->dtp, Qt::Key_Return);
        // Row 2 passed through without a stop or a time.
        QCOMPARE(window->msg->row(), 2);
        QTest::keyClick(window->cboFloat, Qt::Key_Return);
        QTest::keyClick(window->dtp, Qt::Key_Return);
        QTest::keyClick(window->dtp, Qt::Key_Return);
        QCOMPARE(window->msg->row(), 3);
        // A picker always holds some time, so passing through must not copy it into the cell;
        // otherwise the row would no longer count as empty.
        QCOMPARE(window->msg->textMatrix(2, Col::ColArrival), QString());
        window->cboFloat->setCurrentIndex(window->cboFloat->findText(QStringLiteral("Market")));
        QTest::keyClick(window->cboFloat, Qt::Key_Return);
        window->dtp->setTime(QTime(7, 5));
        // The cell follows the picker at once, before Enter is pressed.
        QCOMPARE(window->msg->textMatrix(3, Col::ColArrival), QStringLiteral("07:05"));
        QTest::keyClick(window->dtp, Qt::Key_Return);
        window->dtp->setTime(QTime(7, 10));
        QTest::keyClick(window->dtp, Qt::Key_Return);
        pressF5(*window);

        QCOMPARE(school.fixture.messages.texts(), QStringList());
        const std::optional<BusRoutes::BusRouteRecord> stored = BusRoutes::ReadBusRoute(school.fixture.company(), 1);
        QVERIFY(stored);
        QCOMPARE(stored->name, QStringLiteral("Lake Road"));
        QCOMPARE(stored->totalKms, 12.5);
        QCOMPARE(stored->totalTime, 1.5);
        // Three grid rows give two stops, so stored index 1 comes from grid row 3.
        QCOMPARE(stored->stops.size(), 2);
        QCOMPARE(stored->stops.at(0).stopId, school.temple);
        QCOMPARE(stored->stops.at(0).arrival, QTime(6, 45));
        QCOMPARE(stored->stops.at(1).stopId, school.market);
        QCOMPARE(stored->stops.at(1).departure, QTime(7, 10));
        // After a new route the window stays open and is emptied, down to row 0 and one blank row.
        // After an edit, or with a list to hand back to, it closes.
        QVERIFY(window->isVisible());
        QCOMPARE(window->txtRouteName->text(), QString());
        QCOMPARE(window->msg->rows(), 2);
        QCOMPARE(window->msg->textMatrix(1, Col::ColStop), QString());
    }

    // A saved route reopened: the middle stop taken out with Alt+Delete is deleted, the other
    // rows keep their ID, and the window closes.
    void removingAStopOfASavedRouteDeletesOnlyItsRow()
    {
        StopsSchool school;
        const qint64 north = school.storeNorth();
        // Read before the window changes anything, to have the original row ids for comparison.
        const BusRoutes::BusRouteRecord loaded = *BusRoutes::ReadBusRoute(school.fixture.company(), north);
        frmBusRoute *window = school.open(north);
        QVERIFY(window);
        QCOMPARE(window->txtRouteName->text(), QStringLiteral("North"));
        // Row 0, the three stops and one spare row for a further stop.
        QCOMPARE(window->msg->rows(), 5);
        QCOMPARE(window->msg->textMatrix(2, Col::ColStop), QStringLiteral("Bridge"));
        QCOMPARE(window->msg->textMatrix(2, Col::ColArrival), QStringLiteral("07:20"));

        enterCell(*window, 2, Col::ColStop);
        QTest::keyClick(window->cboFloat, Qt::Key_Delete, Qt::AltModifier);
        // Temple has moved up from row 3 into the gap.
        QCOMPARE(window->msg->textMatrix(2, Col::ColStop), QStringLiteral("Temple"));
        pressF5(*window);

        QCOMPARE(school.fixture.messages.texts(), QStringList());
        const BusRoutes::BusRouteRecord stored = *BusRoutes::ReadBusRoute(school.fixture.company(), north);
        QCOMPARE(stored.stops.size(), 2);
        QCOMPARE(stored.stops.at(0).rowId, loaded.stops.at(0).rowId);
        // Temple was third when loaded and is second now, so its old index 2 is compared with its
        // new index 1.
        QCOMPARE(stored.stops.at(1).rowId, loaded.stops.at(2).rowId);
        QCOMPARE(stored.stops.at(1).stopId, school.temple);
        QCOMPARE(school.routeRows(), qint64(2));
        QVERIFY(!window->isVisible());
    }

    // Another route's name in any case is refused; nothing is written and the name takes the focus.
    void anotherRoutesNameIsRefused()
    {
        StopsSchool school;
        school.storeNorth();
        frmBusRoute *window = school.open();
        QVERIFY(window);
        // Differs from North in case and by a trailing blank, and must still count as the same
        // name. The row below is complete, so nothing but the name can be refused.
        typeName(*window, QStringLiteral("nORTH "));
        chooseStop(*window, 1, QStringLiteral("Bridge"));
        pickTime(*window, 1, Col::ColArrival, QTime(9, 0));
        pickTime(*window, 1, Col::ColDeparture, QTime(9, 5));
        pressF5(*window);

        QCOMPARE(school.fixture.messages.texts(),
                 QStringList{QStringLiteral("This route name already exists, Please try another route name.")});
        // focusWidget() names the child that holds the focus within this window, even if the
        // window itself is not active at that moment.
        QCOMPARE(window->focusWidget(), window->txtRouteName);
        QCOMPARE(school.routeRows(), qint64(3));
        QVERIFY(window->isVisible());
    }

    // A saved route goes back into the list of the window that asked for it, chosen, and the
    // route window closes.
    void aSavedRouteFillsTheCallersList()
    {
        StopsSchool school;
        registerWindows();
        // Declared before the window that is given its address, so it is destroyed after it.
        QComboBox callers;
        // Made through the factory rather than by StopsSchool::open, because the list to hand back
        // to is set through the general RecordWindow type.
        std::unique_ptr<shell::RecordWindow> opened(
            shell::recordWindowFactory(QString::fromLatin1(shell::WindowBusRoute))());
        QVERIFY(opened->LoadWindow(0, false));
        opened->setHandBack(&callers);
        opened->show();
        opened->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(opened.get()));
        auto *window = qobject_cast<frmBusRoute *>(opened.get());
        QVERIFY(window);
        typeName(*window, QStringLiteral("Hill Road"));
        chooseStop(*window, 1, QStringLiteral("Temple"));
        pickTime(*window, 1, Col::ColArrival, QTime(8, 0));
        pickTime(*window, 1, Col::ColDeparture, QTime(8, 5));
        // Called directly for its result: true when the route was saved, false when it was
        // refused.
        QVERIFY(window->cmdSave_Click());

        // The list began empty, so the single entry is the new route, with its name as the text
        // and its id as the data.
        QCOMPARE(callers.count(), 1);
        QCOMPARE(callers.currentText(), QStringLiteral("Hill Road"));
        QCOMPARE(callers.currentData().toLongLong(), 1);
        QVERIFY(!window->isVisible());
    }

    // The right to create or to update a route is asked on saving.
    void theRightToSaveIsAsked_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("message");
        QTest::newRow("new, no right to create")
            << QStringLiteral("><Bus Route|N") << false << QStringLiteral("User Permission denied for Creating New.");
        QTest::newRow("edit, no right to update")
            << QStringLiteral("><Bus Route|E") << true << QStringLiteral("User Permission denied for Updation.");
    }
    void theRightToSaveIsAsked()
    {
        QFETCH(QString, rights);
        QFETCH(bool, editing);
        QFETCH(QString, message);
        StopsSchool school;
        const qint64 north = school.storeNorth();
        // Comes after the school is set up and North is stored, both of which are done as admin.
        // The window still opens for the clerk; only saving is refused.
        test::logInAsClerk(rights);
        frmBusRoute *window = school.open(editing ? north : 0);
        QVERIFY(window);
        typeName(*window, QStringLiteral("South"));
        chooseStop(*window, 1, QStringLiteral("Temple"));
        pickTime(*window, 1, Col::ColArrival, QTime(8, 0));
        pickTime(*window, 1, Col::ColDeparture, QTime(8, 5));
        QVERIFY(!window->cmdSave_Click());

        QCOMPARE(school.fixture.messages.texts(), QStringList{message});
        // Holds for both cases: North keeps its name and its three rows, and no row of South is
        // added.
        QCOMPARE(BusRoutes::ReadBusRoute(school.fixture.company(), north)->name, QStringLiteral("North"));
        QCOMPARE(school.routeRows(), qint64(3));
    }

    // One past the only stored id belongs to no route, so loading fails with a message and open()
    // returns null.
    void aMissingRouteIsNotOpened()
    {
        StopsSchool school;
        const qint64 north = school.storeNorth();
        QVERIFY(!school.open(north + 1));
        QCOMPARE(school.fixture.messages.texts(),
                 QStringList{QStringLiteral("Specified bus route could not be opened.")});
    }

    // F3 in the stop cell opens the stop window; the stop saved there is chosen in the cell.
    void f3InTheStopCellHandsANewStopBack()
    {
        StopsSchool school;
        registerWindows();
        shell::frmMDIMain main;
        main.resize(1400, 900);
        main.show();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        const QString name = QString::fromLatin1(shell::WindowBusRoute);
        // Opened through the shell, so that the stop window started with F3 can be found as a
        // shared window of the same main window.
        QVERIFY(shell::OpenRecordWindow(main, {.className = name, .make = shell::recordWindowFactory(name)}));
        // This test does not own the window; the pointer turns null by itself if the window is
        // deleted.
        QPointer<frmBusRoute> window = qobject_cast<frmBusRoute *>(shell::SharedWindow(main, name));
        QVERIFY(window);
        typeName(*window, QStringLiteral("West"));
        enterCell(*window, 1, Col::ColStop);
        QTest::keyClick(window->cboFloat, Qt::Key_F3);
        auto *stop = qobject_cast<frmBusStop *>(shell::SharedWindow(main, QString::fromLatin1(shell::WindowBusStop)));
        QVERIFY(stop);
        QVERIFY(stop->isVisible());
        QTest::keyClicks(stop->txtStopName, QStringLiteral("Harbour"));
        QTest::keyClicks(stop->txtFees, QStringLiteral("350"));
        QVERIFY(stop->cmdSave_Click());

        QVERIFY(!stop->isVisible());
        QCOMPARE(window->cboFloat->currentText(), QStringLiteral("Harbour"));
        // The cell is checked as well as the editor, since it is the grid that has to hold the new
        // stop.
        QCOMPARE(window->msg->textMatrix(1, Col::ColStop), QStringLiteral("Harbour"));
        pickTime(*window, 1, Col::ColArrival, QTime(9, 0));
        pickTime(*window, 1, Col::ColDeparture, QTime(9, 5));
        // Saving proves that Harbour counts as a chosen stop: a name that was merely typed is
        // refused as invalid.
        QVERIFY(window->cmdSave_Click());
        QCOMPARE(school.fixture.messages.texts(), QStringList());
        const BusRoutes::BusRouteRecord stored = *BusRoutes::ReadBusRoute(school.fixture.company(), 1);
        QCOMPARE(stored.stops.at(0).stopName, QStringLiteral("Harbour"));
    }
};

// The moc include that follows is needed because the Q_OBJECT class is defined in a source file
// and not in a header.
TAVRIN_REGISTER_TEST(FrmBusRouteTest)

#include "tst_frmbusroute.moc"
