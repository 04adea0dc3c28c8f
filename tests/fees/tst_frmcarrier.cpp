/*
 * Drives frmCarrier through its own widgets and compares what it shows with what reaches
 * tblCarrier and the audit rows. Each test sets up a ShellFixture, logs in and puts its rows in
 * place before a window is loaded, since the window takes its proposed number, default dates and
 * route list from what it finds then. Rows come either from plain INSERT helpers or from
 * Carriers::SaveCarrier, the latter where an audit row is needed too. Most tests call the window
 * directly, while the F3 test goes through frmMDIMain and the window registry. Exact ids and
 * counts rely on tblCarrier being empty at the start.
 */
#include "Audit.h"
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Users.h"

#include "fees/Carriers.h"
#include "fees/frmCarrier.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/Registry.h"
#include "shell/WindowNames.h"
#include "shell/WindowOpener.h"
#include "shell/frmMDIMain.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace tavrin;
using namespace tavrin::fees;

namespace {

// Stands in for the route window, which the carrier window reaches only by its name: saving it
// gives back route 9 "Kollam", as a route made there would come back.
class RouteWindowStandIn : public shell::RecordWindow
{
public:
    RouteWindowStandIn() : RecordWindow({.rightsKey = QStringLiteral("BusRoute")}, nullptr, Qt::Window)
    {
        // The F3 test registers and looks up this window under the same name, so the two must stay
        // equal.
        setObjectName(QString::fromLatin1(shell::WindowBusRoute));
    }

protected:
    void clearEntry() override {}
    bool loadEntry(qint64) override { return true; }
    bool validate() override { return true; }
    // Nothing is written to the database here, so route 9 never gets a row in tblBusRoute. A
    // carrier that ends up on route 9 can only have got it from this handed-back record.
    void saveEntry(db::Transaction &) override { setSavedRecord({9, QStringLiteral("Kollam")}); }
    QWidget *keyField() const override { return nullptr; }
};

void type(QLineEdit *box, const QString &text)
{
    // Clearing first means that an empty text leaves the box empty, because keyClicks then sends
    // nothing. The text goes in as key presses, so limits on typing apply to it as they would not
    // with setText. Focus is not moved here; a test that depends on it sets it itself.
    box->clear();
    QTest::keyClicks(box, text);
}

void addRoute(db::Connection &company, qint64 routeId, const QString &name)
{
    // Stop and serial number are fixed at 1, as the tests tell routes apart by id and name only.
    company.execute(QStringLiteral("INSERT INTO tblBusRoute (RouteID, RouteName, StopID, SlNo) VALUES (?, ?, 1, 1)"),
                    {routeId, name});
}

void addCarrier(db::Connection &company, qint64 id)
{
    // The id is given by the caller, so a test can decide which number the window will propose
    // next: with 3 as the highest id it proposes 4.
    company.execute(QStringLiteral("INSERT INTO tblCarrier (CarrierID, CarrierName, RouteID) VALUES (?, 'OLD', 1)"),
                    {id});
}

// Carrier 1 "BUS 3", hired, on route 4 "Kollam", as the module stores it.
qint64 addHiredBus(db::Connection &company)
{
    addRoute(company, 4, QStringLiteral("Kollam"));
    // rentedTo is left unset on purpose of the edit test, which expects it blank in the window and
    // NULL in the table after saving.
    Carriers::CarrierRecord record;
    record.name = QStringLiteral("BUS 3");
    record.number = QStringLiteral("KL-01-A-123");
    record.seatingCapacity = 48;
    record.rentedFrom = QDate(2026, 6, 1);
    record.insuranceExpiry = QDate(2027, 1, 15);
    record.taxExpiry = QDate(2026, 12, 31);
    record.ownerAddress = QStringLiteral("MG Road\nKollam");
    record.routeId = 4;
    db::Transaction transaction(company);
    // Saving through the module rather than by INSERT also leaves an audit row, and the edit test
    // compares that row's new text with the old text of its own edit.
    const qint64 id = Carriers::SaveCarrier(transaction, record, {});
    transaction.commit();
    return id;
}

db::Recordset carrier(db::Connection &company, qint64 id)
{
    // An unknown id gives an empty recordset, so callers that are unsure of the id check
    // recordCount first.
    return company.query(QStringLiteral("SELECT * FROM tblCarrier WHERE CarrierID = ?"), {id});
}

} // namespace

class FrmCarrierTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    // Before any route exists: "Tvm" is offered, and the carrier stores route 1. The number
    // proposed is the next id; the user's own number is what is stored, under the id taken at
    // saving. Then the window is ready for the next bus.
    void aCarrierTypedInBeforeAnyRouteIsStoredOnRouteOne()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        addCarrier(company, 3);
        const QDate working(2026, 8, 14);
        // This must come before LoadWindow, which fills the insurance and tax expiry dates from
        // the working date.
        shell::globalSettings().WorkingDate = working;

        frmCarrier window;
        QVERIFY(window.LoadWindow(0, false));
        window.show();
        QCOMPARE(window.txtCarrierNo->text(), QStringLiteral("4"));
        QCOMPARE(window.focusWidget(), window.txtCarrierNo);
        QCOMPARE(window.txtSeatingCapacity->text(), QStringLiteral("0"));
        QCOMPARE(window.dtpInsuranceExpiry->date(), working);
        QCOMPARE(window.dtpTaxExpiry->date(), working);
        // A QDateEdit holds a date even when it looks empty, so the blank state is read from the
        // displayed text, trimmed in case the blank is made of spaces.
        QCOMPARE(window.dtpRentedFrom->text().trimmed(), QString());
        QCOMPARE(window.dtpRentedTo->text().trimmed(), QString());
        QCOMPARE(window.cboRoute->count(), 1);
        QCOMPARE(window.cboRoute->currentText(), QStringLiteral("Tvm"));

        type(window.txtCarrierNo, QStringLiteral("KL-7"));
        type(window.txtCarrierName, QStringLiteral("BUS 4"));
        type(window.txtSeatingCapacity, QStringLiteral("40"));
        window.txtOwnerName->setFocus();
        addCarrier(company, 4); // another workstation was quicker
        // The window proposed 4 while 3 was the highest id. Carrier 4 now exists, so the id taken
        // at saving is 5, and the typed number "KL-7" is stored beside it unchanged.
        QTest::keyClick(window.txtOwnerName, Qt::Key_F5);

        QCOMPARE(fixture.messages.texts(), QStringList());
        const db::Recordset row = carrier(company, 5);
        QCOMPARE(row.recordCount(), 1);
        QCOMPARE(row.value(0, QStringLiteral("CarrierNo")).toString(), QStringLiteral("KL-7"));
        QCOMPARE(row.value(0, QStringLiteral("CarrierName")).toString(), QStringLiteral("BUS 4"));
        QCOMPARE(row.integer(QStringLiteral("SeatingCapacity")), 40);
        QCOMPARE(row.integer(QStringLiteral("RouteID")), 1);
        // The blank rental dates must arrive as NULL, not as some default date the control holds
        // underneath.
        QVERIFY(row.value(0, QStringLiteral("RentedFrom")).isNull());
        QVERIFY(row.value(0, QStringLiteral("RentedTo")).isNull());
        QCOMPARE(row.date(QStringLiteral("InsuranceExpiry")), working);
        QCOMPARE(row.date(QStringLiteral("TaxExpiryDate")), working);
        QCOMPARE(test::auditActions(company), QStringList{QStringLiteral("Created carrier")});

        QVERIFY(window.isVisible());
        QVERIFY(window.IsNewEntry());
        // The next proposal counts from the id really stored: 5 was taken, so 6 is shown, not 5 as
        // the first proposal of 4 would suggest.
        QCOMPARE(window.txtCarrierNo->text(), QStringLiteral("6"));
        QCOMPARE(window.txtCarrierName->text(), QString());
        QCOMPARE(window.focusWidget(), window.txtCarrierNo);
    }

    void theSeatingCapacityTakesDigitsOnlyUpToNine_data()
    {
        // Each refused character is dropped alone and typing goes on after it: "-5.5" loses the
        // sign and the point and leaves "55". Nine digits give at most 999999999, which still fits
        // a 32-bit integer.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("letters") << QStringLiteral("4x8") << QStringLiteral("48");
        QTest::newRow("sign and point") << QStringLiteral("-5.5") << QStringLiteral("55");
        QTest::newRow("a tenth digit") << QStringLiteral("1234567890") << QStringLiteral("123456789");
    }
    void theSeatingCapacityTakesDigitsOnlyUpToNine()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        test::ShellFixture fixture;
        test::logInAsAdmin();
        frmCarrier window;
        QVERIFY(window.LoadWindow(0, false));
        window.show();
        type(window.txtSeatingCapacity, typed);
        QCOMPARE(window.txtSeatingCapacity->text(), kept);
    }

    // Enter starts a new line of the owner's address, up to eight line breaks; then it moves on.
    void theOwnersAddressTakesEightLineBreaks()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        frmCarrier window;
        QVERIFY(window.LoadWindow(0, false));
        window.show();
        window.txtOwnerAddress->setFocus();
        QStringList lines;
        // The loop ends early if Enter moves the focus too soon, and it stops at nine if Enter
        // never does, so a wrong limit fails the checks below instead of looping on.
        for (int line = 1; line <= 9 && window.focusWidget() == window.txtOwnerAddress; ++line) {
            lines << QStringLiteral("L%1").arg(line);
            QTest::keyClicks(window.txtOwnerAddress, lines.constLast());
            QTest::keyClick(window.txtOwnerAddress, Qt::Key_Return);
        }
        // After L1 to L8 Enter adds a line break, and after L9 it only moves on. The nine lines
        // therefore hold eight breaks, and a ninth break would show here as a trailing empty line.
        QCOMPARE(window.txtOwnerAddress->toPlainText(), lines.join(u'\n'));
        QCOMPARE(lines.size(), 9);
        QCOMPARE(window.focusWidget(), window.cboRoute);
    }

    void checksAreMadeInOrder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // The rows also prove the order, because each leaves the later fields wrong as well: here
        // name, number and route are all missing, yet only the name is asked for.
        QTest::newRow("blank name") << QStringLiteral("  ") << QString() << QString()
                                    << QStringLiteral("Please enter Carrier Name.") << QStringLiteral("txtCarrierName");
        QTest::newRow("blank number") << QStringLiteral("BUS 1") << QStringLiteral("  ") << QString()
                                      << QStringLiteral("Please enter Carrier Number.")
                                      << QStringLiteral("txtCarrierNo");
        // Text that matches no listed route is refused just like an empty box, with the same
        // message.
        QTest::newRow("route typed, not listed")
            << QStringLiteral("BUS 1") << QStringLiteral("1") << QStringLiteral("Kottayam")
            << QStringLiteral(" Select Route From The list") << QStringLiteral("cboRoute");
        QTest::newRow("no route") << QStringLiteral("BUS 1") << QStringLiteral("1") << QString()
                                  << QStringLiteral(" Select Route From The list") << QStringLiteral("cboRoute");
    }
    void checksAreMadeInOrder()
    {
        QFETCH(QString, name);
        QFETCH(QString, number);
        QFETCH(QString, route);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        // With one route stored the window preselects it, so the cases have to overwrite the route
        // to make it wrong.
        addRoute(company, 4, QStringLiteral("Kollam"));

        frmCarrier window;
        QVERIFY(window.LoadWindow(0, false));
        window.show();
        QCOMPARE(window.cboRoute->currentText(), QStringLiteral("Kollam"));
        type(window.txtCarrierName, name);
        type(window.txtCarrierNo, number);
        // setEditText changes the text but leaves the combo box's current index where it was, so
        // the window has to judge the route by its text to refuse these cases.
        window.cboRoute->setEditText(route);
        // The focus is parked on a control that no row expects, so that finding it on the faulty
        // field proves that the refused save moved it.
        window.txtModel->setFocus();
        QVERIFY(!window.cmdSave_Click());

        QCOMPARE(fixture.messages.texts(), QStringList{message});
        QCOMPARE(window.focusWidget()->objectName(), focus);
        QCOMPARE(test::rowCount(company, QStringLiteral("tblCarrier")), 0);
        QCOMPARE(test::auditRowCount(company), 0);
    }

    // Opened for a stored carrier: every value shown, its route chosen by id; saved, the
    // carrier keeps its id, the audit row tells old and new, and the window closes.
    void anEditedCarrierIsShownSavedAndAudited()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        addRoute(company, 2, QStringLiteral("Attingal"));
        const qint64 id = addHiredBus(company);
        // Only the creation has been audited so far, so the first row's new text describes the
        // carrier exactly as the window is about to load it.
        const QString loadedText = test::auditRows(company).constFirst().newData;

        frmCarrier window;
        QVERIFY(window.LoadWindow(id, true));
        window.show();
        QCOMPARE(window.RecordId(), id);
        QCOMPARE(window.txtCarrierNo->text(), QStringLiteral("KL-01-A-123"));
        QCOMPARE(window.txtCarrierName->text(), QStringLiteral("BUS 3"));
        QCOMPARE(window.txtSeatingCapacity->text(), QStringLiteral("48"));
        QCOMPARE(window.dtpRentedFrom->date(), QDate(2026, 6, 1));
        QCOMPARE(window.dtpRentedTo->text().trimmed(), QString());
        QCOMPARE(window.dtpInsuranceExpiry->date(), QDate(2027, 1, 15));
        QCOMPARE(window.txtOwnerAddress->toPlainText(), QStringLiteral("MG Road\nKollam"));
        QCOMPARE(window.cboRoute->currentText(), QStringLiteral("Kollam"));

        type(window.txtCarrierName, QStringLiteral("BUS 3A"));
        // The route is picked by its id, which is kept as the item's data, so the test does not
        // depend on the order of the list.
        window.cboRoute->setCurrentIndex(window.cboRoute->findData(2));
        QVERIFY(window.cmdSave_Click());

        QCOMPARE(test::rowCount(company, QStringLiteral("tblCarrier")), 1);
        const db::Recordset row = carrier(company, id);
        QCOMPARE(row.value(0, QStringLiteral("CarrierName")).toString(), QStringLiteral("BUS 3A"));
        QCOMPARE(row.integer(QStringLiteral("RouteID")), 2);
        // Fields the user did not touch must survive the edit, including the rental end that was
        // never set.
        QCOMPARE(row.date(QStringLiteral("RentedFrom")), QDate(2026, 6, 1));
        QVERIFY(row.value(0, QStringLiteral("RentedTo")).isNull());
        const test::AuditRow audit = test::auditRows(company).constLast();
        QCOMPARE(audit.action, QStringLiteral("Edited carrier"));
        QCOMPARE(audit.oldData, loadedText);
        // Only the two changed values, at the start and the end of the text, are checked, which
        // leaves the fields between them free to change.
        QVERIFY(audit.newData.startsWith(QStringLiteral("CarrierName='BUS 3A',")));
        QVERIFY(audit.newData.endsWith(QStringLiteral(",Route=2")));
        QVERIFY(!window.isVisible());
    }

    // A carrier removed from another workstation is not opened, and nothing is said.
    void aMissingCarrierIsNotOpened()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        frmCarrier window;
        QVERIFY(!window.LoadWindow(99, true));
        QCOMPARE(fixture.messages.texts(), QStringList());
    }

    // F3 in the route box opens the route window; the route saved there comes back chosen,
    // and the carrier is stored on it.
    void f3InTheRouteBoxTakesBackTheRouteMadeThere()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        // Both windows are registered before anything is opened, because the carrier window is
        // made by the factory found under its name and F3 reaches the route window by name as
        // well.
        shell::registerRecordWindow(QString::fromLatin1(shell::WindowBusRoute), [] { return new RouteWindowStandIn; });
        registerCarrierWindow();
        shell::frmMDIMain main;
        main.resize(1400, 900);
        main.show();
        // Qt gives keyboard focus only within an active window, and the F3 step below depends on
        // the focus being in the route box.
        QVERIFY(QTest::qWaitForWindowActive(&main));
        const QString name = QString::fromLatin1(shell::WindowCarrier);
        QVERIFY(shell::OpenRecordWindow(main, {.className = name, .make = shell::recordWindowFactory(name)}));
        QPointer<frmCarrier> window = qobject_cast<frmCarrier *>(shell::SharedWindow(main, name));
        QVERIFY(window);

        window->cboRoute->setFocus();
        QTest::keyClick(window->cboRoute, Qt::Key_F3);
        auto *routes = qobject_cast<shell::RecordWindow *>(
            shell::SharedWindow(main, QString::fromLatin1(shell::WindowBusRoute)));
        QVERIFY(routes);
        QVERIFY(routes->isVisible());
        QVERIFY(routes->cmdSave_Click());

        QCOMPARE(window->cboRoute->currentText(), QStringLiteral("Kollam"));
        QCOMPARE(window->cboRoute->currentData().toLongLong(), 9);
        type(window->txtCarrierName, QStringLiteral("BUS 1"));
        QVERIFY(window->cmdSave_Click());
        // The table was empty, so the new carrier takes id 1. Its number was not typed: the
        // proposed one satisfies the check.
        QCOMPARE(carrier(company, 1).integer(QStringLiteral("RouteID")), 9);
        QCOMPARE(fixture.messages.texts(), QStringList());
    }

    // Opened from another window's list for a missing bus: the bus comes back there, chosen.
    void aSavedCarrierFillsTheCallersList()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        QComboBox callers;
        callers.addItem(QStringLiteral("OLD"), 3);
        addCarrier(fixture.company(), 3);

        frmCarrier window;
        QVERIFY(window.LoadWindow(0, false));
        // With a list to hand back to, saving a new carrier closes the window, whereas in the
        // first test it stays open for the next entry.
        window.setHandBack(&callers);
        window.show();
        type(window.txtCarrierName, QStringLiteral("BUS 4"));
        QVERIFY(window.cmdSave_Click());

        // The saved carrier is added beside "OLD" and chosen, with id 4 as item data because 3 was
        // the highest id.
        QCOMPARE(callers.count(), 2);
        QCOMPARE(callers.currentText(), QStringLiteral("BUS 4"));
        QCOMPARE(callers.currentData().toLongLong(), 4);
        QVERIFY(!window.isVisible());
    }
};

TAVRIN_REGISTER_TEST(FrmCarrierTest)

#include "tst_frmcarrier.moc"
