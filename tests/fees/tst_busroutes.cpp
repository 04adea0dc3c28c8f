/*
 * Exercises saving and reading bus routes against a model company database, along with the
 * duplicate-name rule and the parsing of time cells. A test builds a school, which creates the
 * company and stores three stops, then passes route records through a helper that commits each
 * save in its own transaction. Results are checked by reading the route back and by querying
 * tblBusRoute, which holds one row per stop of a route. An edit also hands in the row IDs seen at
 * load time, since a row missing from the edited record is found by comparing with them.
 */
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "fees/BusRoutes.h"
#include "fees/BusStops.h"

#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"

#include <QTest>

using namespace tavrin;
using namespace tavrin::fees;
using namespace tavrin::fees::BusRoutes;

namespace {

// The record's leading 0 marks a stop that is not stored yet. The commit comes before the return,
// so the id can be used by routes that are saved later in other transactions.
qint64 addStop(db::Connection &company, const QString &name)
{
    db::Transaction transaction(company);
    const qint64 id = BusStops::SaveBusStop(transaction, {0, name, QString(), 100});
    transaction.commit();
    return id;
}

// The loaded list holds the row IDs the route had when it was read, and stays empty for a new
// route. If the save throws, the commit is skipped and the exception passes on to the caller,
// which the duplicate-name test relies on.
qint64 saved(db::Connection &company, const BusRouteRecord &record, const QList<qint64> &loaded = {})
{
    db::Transaction transaction(company);
    const qint64 id = SaveBusRoute(transaction, record, loaded);
    transaction.commit();
    return id;
}

// Call this on the record as loaded, not on the edited copy: a stop taken out of the copy would be
// missing from the list, and its row could not be recognised as removed.
QList<qint64> rowIds(const BusRouteRecord &route)
{
    QList<qint64> ids;
    for (const RouteStop &stop : route.stops)
        ids << stop.rowId;
    return ids;
}

// A school's three stops and a route through them.
struct RouteSchool
{
    explicit RouteSchool(const QString &catalog)
        : company(install.createModelCompany(catalog))
        , market(addStop(*company, QStringLiteral("Market")))
        , bridge(addStop(*company, QStringLiteral("Bridge")))
        , temple(addStop(*company, QStringLiteral("Temple")))
    {}

    // Route id 0 and row ids 0 mark everything as new. The stop names are left empty here, yet a
    // saved route reads back with "Bridge", so the name comes from the stored stop and not from
    // this record.
    BusRouteRecord northRoute() const
    {
        return {0,
                QStringLiteral("North"),
                12.5,
                1.5,
                {{0, market, {}, QTime(7, 0), QTime(7, 5)},
                 {0, bridge, {}, QTime(7, 20), QTime(7, 20)},
                 {0, temple, {}, QTime(7, 40), QTime(7, 45)}}};
    }

    // Members are initialised in the order declared, so the install must stand before the company
    // it creates, and the company before the three stop ids saved into it. Destruction runs the
    // other way, so the connection goes before the install.
    test::TestInstall install;
    std::unique_ptr<db::Connection> company;
    qint64 market;
    qint64 bridge;
    qint64 temple;
};

} // namespace

class BusRoutesTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    // A new route takes the next id; it reads back with its stops in order, the times of day
    // and the totals as written.
    void aRouteReadsBackAsSaved()
    {
        RouteSchool school(QStringLiteral("BRNEW"));
        const qint64 first = saved(*school.company, school.northRoute());
        BusRouteRecord south = school.northRoute();
        south.name = QStringLiteral("South");
        // Ids count routes, not rows: North fills three rows under one RouteID, and South still
        // gets first + 1 rather than first + 3.
        QCOMPARE(saved(*school.company, south), first + 1);

        const std::optional<BusRouteRecord> read = ReadBusRoute(*school.company, first);
        QVERIFY(read);
        QCOMPARE(read->name, QStringLiteral("North"));
        QCOMPARE(read->totalKms, 12.5);
        QCOMPARE(read->totalTime, 1.5);
        QCOMPARE(read->stops.size(), 3);
        QCOMPARE(read->stops.at(0).stopId, school.market);
        QCOMPARE(read->stops.at(1).stopName, QStringLiteral("Bridge"));
        QCOMPARE(read->stops.at(1).arrival, QTime(7, 20));
        QCOMPARE(read->stops.at(2).stopId, school.temple);
        QCOMPARE(read->stops.at(2).departure, QTime(7, 45));
        // Looks at the stored order itself: Temple is third in the list, so its row must carry
        // SlNo 3.
        QCOMPARE(school.company
                     ->scalar(QStringLiteral("SELECT SlNo FROM tblBusRoute WHERE RouteID = ? AND StopID = ?"),
                              {first, school.temple})
                     .toInt(),
                 3);
        QVERIFY(read->stops.at(0).rowId > 0);
        // South took first + 1, so first + 2 is the nearest id without a route, and reading it
        // must give an empty optional.
        QVERIFY(!ReadBusRoute(*school.company, first + 2));
    }

    // An edit removing the middle stop deletes exactly its row; the others are rewritten in
    // place under their IDs with the new name, order and totals, and a stop added is inserted.
    void anEditKeepsTheRowsThatStayAndDeletesOnlyTheRemovedOne()
    {
        RouteSchool school(QStringLiteral("BREDIT"));
        const qint64 north = saved(*school.company, school.northRoute());
        BusRouteRecord other = school.northRoute();
        other.name = QStringLiteral("East");
        const qint64 east = saved(*school.company, other);
        const BusRouteRecord loaded = *ReadBusRoute(*school.company, north);
        // Counted after both routes are in. The edit below deletes one row and inserts one, so the
        // total has to come out the same.
        const qint64 rows = test::rowCount(*school.company, QStringLiteral("tblBusRoute"));

        BusRouteRecord edited = loaded;
        edited.name = QStringLiteral("North Loop");
        edited.totalKms = 14;
        // The list goes from Market, Bridge, Temple to Market, Temple, then by the swap to Temple,
        // Market, and with the appended stop to Temple, Market, Bridge.
        edited.stops.removeAt(1);
        edited.stops.swapItemsAt(0, 1);
        // This is the same stop as the one removed, but with row id 0, so it must get a fresh row
        // instead of keeping the old one.
        edited.stops.append({0, school.bridge, {}, QTime(8, 0), QTime(8, 10)});
        QCOMPARE(saved(*school.company, edited, rowIds(loaded)), north);

        const BusRouteRecord read = *ReadBusRoute(*school.company, north);
        QCOMPARE(read.name, QStringLiteral("North Loop"));
        QCOMPARE(read.totalKms, 14.0);
        QCOMPARE(read.stops.size(), 3);
        // Comparing row IDs, not just stops, shows that the rows were updated in place; deleting
        // and inserting them again would give the same stops under other IDs.
        QCOMPARE(read.stops.at(0).rowId, loaded.stops.at(2).rowId);
        QCOMPARE(read.stops.at(0).stopId, school.temple);
        QCOMPARE(read.stops.at(1).rowId, loaded.stops.at(0).rowId);
        QVERIFY(!rowIds(loaded).contains(read.stops.at(2).rowId));
        QCOMPARE(read.stops.at(2).arrival, QTime(8, 0));
        QCOMPARE(test::rowCount(*school.company, QStringLiteral("tblBusRoute")), rows);
        QCOMPARE(
            school.company
                ->scalar(QStringLiteral("SELECT COUNT(*) FROM tblBusRoute WHERE ID = ?"), {loaded.stops.at(1).rowId})
                .toInt(),
            0);
        // East runs through the same three stops, so a delete that went by stop instead of by row
        // would shorten it.
        QCOMPARE(ReadBusRoute(*school.company, east)->stops.size(), 3);
    }

    // Another route's name, in any case and with spaces around, is refused and nothing is
    // written; a route keeps its own name on an edit.
    void anotherRoutesNameIsRefused_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("refused");
        QTest::newRow("new, other case") << false << QStringLiteral("nORTH") << true;
        QTest::newRow("new, spaces around") << false << QStringLiteral("  North ") << true;
        QTest::newRow("renamed to it") << true << QStringLiteral("NORTH") << true;
        QTest::newRow("own name, other case") << true << QStringLiteral("SOUTH") << false;
    }
    void anotherRoutesNameIsRefused()
    {
        QFETCH(bool, editing);
        QFETCH(QString, name);
        QFETCH(bool, refused);
        RouteSchool school(QStringLiteral("BRDUP"));
        saved(*school.company, school.northRoute());
        BusRouteRecord south = school.northRoute();
        south.name = QStringLiteral("South");
        south.id = saved(*school.company, south);
        const BusRouteRecord loaded = *ReadBusRoute(*school.company, south.id);
        const qint64 rows = test::rowCount(*school.company, QStringLiteral("tblBusRoute"));

        // An edit starts from the loaded record and so carries the route's id and row IDs; the
        // other case starts from id 0 and is saved as a new route.
        BusRouteRecord record = editing ? loaded : school.northRoute();
        record.name = name;
        bool thrown = false;
        try {
            saved(*school.company, record, editing ? rowIds(loaded) : QList<qint64>{});
        } catch (const RouteNameTaken &error) {
            thrown = true;
            QCOMPARE(QString::fromUtf8(error.what()),
                     QStringLiteral("This route name already exists, Please try another route name."));
        }
        QCOMPARE(thrown, refused);
        QCOMPARE(test::rowCount(*school.company, QStringLiteral("tblBusRoute")), rows);
        // South must survive a refusal unchanged. In the accepted case a change of case alone is
        // still written, so "South" becomes "SOUTH".
        QCOMPARE(ReadBusRoute(*school.company, south.id)->name, refused ? QStringLiteral("South") : name.trimmed());
    }

    // The texts a time cell holds: as loaded, as picked, or nothing usable.
    void timeCellsAreRead_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QTime>("time");
        QTest::newRow("loaded") << QStringLiteral("07:05") << QTime(7, 5);
        QTest::newRow("picked") << QStringLiteral("7:5") << QTime(7, 5);
        QTest::newRow("empty") << QString() << QTime();
        // Hour 25 does not exist, so the result is the same null QTime that an empty cell gives.
        QTest::newRow("not a time") << QStringLiteral("25:00") << QTime();
    }
    void timeCellsAreRead()
    {
        QFETCH(QString, text);
        QFETCH(QTime, time);
        QCOMPARE(TimeFromText(text), time);
    }
};

TAVRIN_REGISTER_TEST(BusRoutesTest)

#include "tst_busroutes.moc"
