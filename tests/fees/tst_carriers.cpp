/*
 * Exercises carriers, the school's buses: the list of routes offered for them, the numbering of
 * new ones, storing and editing, and the audit row written with each save. Tests run on a shell
 * fixture, and those that save log in as admin first. Rows that merely set the scene are inserted
 * with plain SQL, so they leave no audit rows, while the saves under test go through one
 * committing helper. The audit text of the sample bus is kept as a constant and compared with what
 * the save recorded.
 */
#include "Audit.h"
#include "InjectedFailure.h"
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Thrown.h"
#include "Users.h"

#include "fees/Carriers.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QTest>

using namespace tavrin;
using namespace tavrin::fees::Carriers;

namespace {

// A hired bus on route 4, with every field filled.
CarrierRecord hiredBus()
{
    // The id is left at its default, which makes the save treat the record as a new carrier.
    CarrierRecord record;
    record.name = QStringLiteral("BUS 3");
    record.number = QStringLiteral("KL-01-A-123");
    record.seatingCapacity = 48;
    record.rentedFrom = QDate(2026, 6, 1);
    record.rentedTo = QDate(2027, 3, 31);
    record.model = QStringLiteral("Tata 1512");
    record.chassisNo = QStringLiteral("CH9");
    record.engineNo = QStringLiteral("EN7");
    record.insuranceNo = QStringLiteral("POL-55");
    record.insuranceExpiry = QDate(2027, 1, 15);
    record.taxExpiry = QDate(2026, 12, 31);
    record.inCharge = QStringLiteral("Ravi");
    record.ownerName = QStringLiteral("Sree Travels");
    // The line break is deliberate data: it must come through both the table and the audit text
    // unchanged.
    record.ownerAddress = QStringLiteral("MG Road\nKollam");
    record.routeId = 4;
    return record;
}

// Must be kept in step with hiredBus, field by field and in this order. Texts and dates are
// quoted, numbers are not, dates are written like 01-Jun-2026, and the carrier's id does not
// appear.
const QString HiredBusText = QStringLiteral(
    "CarrierName='BUS 3',CarrierNo='KL-01-A-123',SeatingCapacity=48,RentedFrom='01-Jun-2026',"
    "RentedTo='31-Mar-2027',Model='Tata 1512',ChassisNo='CH9',EngineNo='EN7',InsuranceNo='POL-55',"
    "InsuranceExpiry='15-Jan-2027',TaxExpiryDate='31-Dec-2026',BusInCharge='Ravi',OwnerName='Sree Travels',"
    "OwnerAddress='MG Road\nKollam',Route=4");

// The loaded text is what the audit row records as old data. It stays empty for a new carrier and
// is AuditText of the record as read for an edit.
qint64 saved(db::Connection &company, const CarrierRecord &record, const QString &loadedText = {})
{
    db::Transaction transaction(company);
    const qint64 id = SaveCarrier(transaction, record, loadedText);
    transaction.commit();
    return id;
}

// Goes past SaveCarrier, so the id can be chosen freely and no audit row arises. Columns not named
// here, such as CarrierNo, are left unset.
void addCarrier(db::Connection &company, qint64 id, const QString &name)
{
    company.execute(QStringLiteral("INSERT INTO tblCarrier (CarrierID, CarrierName, RouteID) VALUES (?, ?, 1)"),
                    {id, name});
}

// Adds one stop row; calling it twice with the same route id gives a route with two stops, as the
// route list test needs.
void addRouteStop(db::Connection &company, qint64 routeId, const QString &name, int slNo)
{
    company.execute(QStringLiteral("INSERT INTO tblBusRoute (RouteID, RouteName, StopID, SlNo) VALUES (?, ?, 1, ?)"),
                    {routeId, name, slNo});
}

} // namespace

class CarriersTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    // Buses may be entered before any route: "Tvm" stands for route 1 until a route exists, and
    // from then on each route is offered once, however many stops it has.
    void theRouteListOffersTvmOnlyWhileNoRouteExists()
    {
        test::ShellFixture fixture;
        db::Connection &company = fixture.company();
        QCOMPARE(RouteList(company), (QList<shell::PickEntry>{{1, QStringLiteral("Tvm")}}));

        addRouteStop(company, 4, QStringLiteral("Kollam"), 1);
        addRouteStop(company, 4, QStringLiteral("Kollam"), 2);
        addRouteStop(company, 2, QStringLiteral("Attingal"), 1);
        // Three rows went in, two of them for route 4, and two entries come out: the rows of one
        // route fold into a single choice.
        QCOMPARE(RouteList(company),
                 (QList<shell::PickEntry>{{2, QStringLiteral("Attingal")}, {4, QStringLiteral("Kollam")}}));
    }

    // The id proposed and the id saved are both the largest plus one; the save reads it again,
    // so a carrier stored meanwhile moves the new one on.
    void aNewCarrierTakesTheNextIdWithEveryValueAndItsAuditRow()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        QCOMPARE(ProposedCarrierId(company), 1);
        addCarrier(company, 6, QStringLiteral("BUS 1"));
        QCOMPARE(ProposedCarrierId(company), 7);
        // Takes the very id that was just proposed, so the save below must arrive at 8; reusing
        // the proposal would collide with this row.
        addCarrier(company, 7, QStringLiteral("BUS 2"));

        QCOMPARE(saved(company, hiredBus()), 8);

        const std::optional<CarrierRecord> stored = ReadCarrier(company, 8);
        QVERIFY(stored);
        QCOMPARE(stored->name, QStringLiteral("BUS 3"));
        QCOMPARE(stored->number, QStringLiteral("KL-01-A-123"));
        QCOMPARE(stored->seatingCapacity, 48);
        QCOMPARE(stored->rentedFrom, QDate(2026, 6, 1));
        QCOMPARE(stored->rentedTo, QDate(2027, 3, 31));
        QCOMPARE(stored->insuranceExpiry, QDate(2027, 1, 15));
        QCOMPARE(stored->taxExpiry, QDate(2026, 12, 31));
        QCOMPARE(stored->ownerAddress, QStringLiteral("MG Road\nKollam"));
        QCOMPARE(stored->routeId, 4);
        // Stored as dates, so that the reports can compare them.
        QCOMPARE(test::countOf(company,
                               QStringLiteral("SELECT COUNT(*) FROM tblCarrier WHERE CarrierID = 8 "
                                              "AND RentedFrom < ? AND TaxExpiryDate > ?"),
                               {QDate(2026, 6, 2), QDate(2026, 12, 30)}),
                 1);

        const QList<test::AuditRow> audit = test::auditRows(company);
        // BUS 1 and BUS 2 were inserted by plain SQL, so the single audit row can come only from
        // the save.
        QCOMPARE(audit.size(), 1);
        QCOMPARE(audit[0].action, QStringLiteral("Created carrier"));
        QCOMPARE(audit[0].kind, QStringLiteral("New"));
        QCOMPARE(audit[0].oldData, QString());
        QCOMPARE(audit[0].newData, HiredBusText);
    }

    // A bus that is not hired has no rental period: null, never a date the engine made up.
    void emptyRentedDatesAreStoredEmpty()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        CarrierRecord record = hiredBus();
        record.rentedFrom = QDate();
        record.rentedTo = QDate();
        const qint64 id = saved(company, record);

        // An invalid date on reading back could also come from a value that cannot be read as a
        // date, so the query asks for NULL directly.
        QCOMPARE(test::countOf(company,
                               QStringLiteral("SELECT COUNT(*) FROM tblCarrier WHERE CarrierID = ? "
                                              "AND RentedFrom IS NULL AND RentedTo IS NULL"),
                               {id}),
                 1);
        const std::optional<CarrierRecord> stored = ReadCarrier(company, id);
        QVERIFY(stored);
        QVERIFY(!stored->rentedFrom.isValid());
        QVERIFY(!stored->rentedTo.isValid());
        // In the audit text an empty date appears as a pair of quotes with nothing between; the
        // field itself is not dropped.
        QVERIFY(test::auditRows(company).constFirst().newData.contains(QStringLiteral(",RentedFrom='',RentedTo='',")));
    }

    // An edit keeps the id; its audit row carries what was loaded and what was saved. A carrier
    // removed meanwhile from another workstation is written afresh under its id.
    void anEditedCarrierKeepsItsIdAndAuditsBothTexts_data()
    {
        QTest::addColumn<bool>("removedMeanwhile");
        QTest::newRow("still there") << false;
        QTest::newRow("removed meanwhile") << true;
    }
    void anEditedCarrierKeepsItsIdAndAuditsBothTexts()
    {
        QFETCH(bool, removedMeanwhile);
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        // Gives the new bus id 3 and serves as a bystander: the edit must leave its name alone.
        addCarrier(company, 2, QStringLiteral("BUS 2"));
        const qint64 id = saved(company, hiredBus());
        QCOMPARE(id, 3);
        const std::optional<CarrierRecord> loaded = ReadCarrier(company, id);
        QVERIFY(loaded);
        // The record that came back from the database gives the same text as the one typed in, so
        // the old data of an edit matches what the creation recorded.
        QCOMPARE(AuditText(*loaded), HiredBusText);
        // The delete falls between loading and saving, so the save finds no row to update and has
        // to insert one under id 3.
        if (removedMeanwhile)
            company.execute(QStringLiteral("DELETE FROM tblCarrier WHERE CarrierID = ?"), {id});

        CarrierRecord edited = *loaded;
        edited.name = QStringLiteral("BUS 3A");
        edited.seatingCapacity = 52;
        edited.routeId = 1;
        QCOMPARE(saved(company, edited, AuditText(*loaded)), id);

        // Both cases end with two rows: the edit adds none when the carrier is still there, and
        // puts back the missing one when it is not.
        QCOMPARE(test::rowCount(company, QStringLiteral("tblCarrier")), 2);
        const std::optional<CarrierRecord> stored = ReadCarrier(company, id);
        QVERIFY(stored);
        QCOMPARE(stored->name, QStringLiteral("BUS 3A"));
        QCOMPARE(stored->seatingCapacity, 52);
        QCOMPARE(stored->routeId, 1);
        QCOMPARE(stored->rentedTo, QDate(2027, 3, 31));
        QCOMPARE(ReadCarrier(company, 2)->name, QStringLiteral("BUS 2"));

        // Creating the bus wrote an audit row too, so the edit's row is the last one.
        const test::AuditRow audit = test::auditRows(company).constLast();
        QCOMPARE(audit.action, QStringLiteral("Edited carrier"));
        QCOMPARE(audit.kind, QStringLiteral("Update"));
        QCOMPARE(audit.oldData, HiredBusText);
        // QString::replace changes every match in place, so the patterns take in neighbouring
        // characters: the closing quote in "BUS 3'" and the signs around 48 tie each change to one
        // field.
        QString expected = HiredBusText;
        expected.replace(QStringLiteral("BUS 3'"), QStringLiteral("BUS 3A'"))
            .replace(QStringLiteral("=48,"), QStringLiteral("=52,"))
            .replace(QStringLiteral("Route=4"), QStringLiteral("Route=1"));
        QCOMPARE(audit.newData, expected);
    }

    // The carrier and its audit row stand or fall together.
    void aFailedAuditRowLeavesTheCarrierUnwritten_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::newRow("new carrier") << false;
        QTest::newRow("edited carrier") << true;
    }
    void aFailedAuditRowLeavesTheCarrierUnwritten()
    {
        QFETCH(bool, editing);
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        addCarrier(company, 5, QStringLiteral("BUS 5"));
        CarrierRecord record = hiredBus();
        // With the id of BUS 5 the save becomes an edit of that row; otherwise it would add a
        // second carrier.
        if (editing)
            record.id = 5;

        {
            // The inner block ends the life of the injected failure before the checks below query
            // the database.
            const auto failure = test::InjectedFailure::atInsert(company, QStringLiteral("tbluserlog"), 1);
            QVERIFY(test::thrown<db::DbError>([&] { saved(company, record); }));
        }

        // One row must remain as it was inserted, whether the save was to add a carrier or rename
        // this one. The "-" stands for CarrierNo, which addCarrier leaves unset.
        QCOMPARE(test::rowTexts(company, QStringLiteral("SELECT CarrierID, CarrierName, CarrierNo FROM tblCarrier")),
                 QStringList{QStringLiteral("5:BUS 5:-")});
        QCOMPARE(test::auditRowCount(company), 0);
    }
};

TAVRIN_REGISTER_TEST(CarriersTest)

#include "tst_carriers.moc"
