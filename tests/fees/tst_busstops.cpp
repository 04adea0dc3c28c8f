/*
 * Exercises bus stops in a model company: turning typed fee text into a number, numbering and
 * editing stops, listing them by name and refusing duplicate names. Each test creates its own
 * company and saves records through one helper that commits a transaction per save. A record with
 * id 0 is stored as a new stop, while any other id here rewrites that stop's row. Results are
 * checked through the read functions and by direct queries on tblBusStop.
 */
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "fees/BusStops.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"

#include <QTest>

using namespace tavrin;
using namespace tavrin::fees::BusStops;

namespace {

// When the save throws, the commit is not reached and the error goes to the caller, where the
// duplicate test reads its kind.
qint64 saved(db::Connection &company, const BusStopRecord &record)
{
    db::Transaction transaction(company);
    const qint64 id = SaveBusStop(transaction, record);
    transaction.commit();
    return id;
}

} // namespace

class BusStopsTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    // What the fee box holds becomes the stop's fee; anything that is not a number is 0.
    void theFeeTypedIsStoredOrZero_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("fees");
        QTest::newRow("empty") << QString() << 0.0;
        QTest::newRow("letters") << QStringLiteral("abc") << 0.0;
        QTest::newRow("amount") << QStringLiteral(" 450.5 ") << 450.5;
        // The comma counts as a group separator, so the text gives 1200 and neither 1 nor the 0 of
        // unreadable text.
        QTest::newRow("grouped") << QStringLiteral("1,200") << 1200.0;
    }
    void theFeeTypedIsStoredOrZero()
    {
        QFETCH(QString, typed);
        QFETCH(double, fees);
        test::TestInstall install;
        auto company = install.createModelCompany(QStringLiteral("BSFEE"));
        const qint64 id = saved(*company, {0, QStringLiteral("Market"), QString(), FeeFromText(typed)});
        QCOMPARE(company->scalar(QStringLiteral("SELECT Fees FROM tblBusStop WHERE StopID = ?"), {id}).toDouble(),
                 fees);
    }

    // A new stop takes the next id; an edit rewrites its own row and keeps the id; the list is
    // by name.
    void stopsAreNumberedEditedAndListedByName()
    {
        test::TestInstall install;
        auto company = install.createModelCompany(QStringLiteral("BSROW"));
        // The model company may already hold stops, so the later count is taken relative to this
        // one.
        const qint64 before = test::rowCount(*company, QStringLiteral("tblBusStop"));
        const qint64 market = saved(*company, {0, QStringLiteral(" Market "), QStringLiteral("By the church"), 300});
        const qint64 bridge = saved(*company, {0, QStringLiteral("Bridge"), QString(), 250});
        QCOMPARE(bridge, market + 1);

        // Passing the existing id makes this an edit. The empty description must replace "By the
        // church" rather than leave the old text standing.
        saved(*company, {market, QStringLiteral("Old Market"), QString(), 320});
        const std::optional<BusStopRecord> edited = ReadBusStop(*company, market);
        QVERIFY(edited);
        QCOMPARE(edited->name, QStringLiteral("Old Market"));
        QCOMPARE(edited->description, QString());
        QCOMPARE(edited->fees, 320.0);
        QCOMPARE(test::rowCount(*company, QStringLiteral("tblBusStop")), before + 2);
        QVERIFY(!ReadBusStop(*company, bridge + 1));

        const QList<shell::PickEntry> list = BusStopList(*company);
        // Gives the position of a stop in the list; an id that is not there yields the list's
        // size, which is no valid index for list.at.
        const auto at = [&list](qint64 id) {
            return std::find_if(list.begin(), list.end(), [id](const shell::PickEntry &e) { return e.id == id; })
                - list.begin();
        };
        // Bridge was saved after Market and has the higher id, so it can come first only if the
        // list goes by name, "Bridge" before "Old Market".
        QVERIFY(at(bridge) < at(market));
        QCOMPARE(list.at(at(market)).text, QStringLiteral("Old Market"));
    }

    // The stop's name is unique whatever its case: a second one is refused by kind, and nothing
    // is written.
    void aNameAnotherStopHasIsRefused_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("name");
        QTest::newRow("new, other case") << false << QStringLiteral("BUS STOP");
        QTest::newRow("new, spaces around") << false << QStringLiteral(" Bus stop ");
        QTest::newRow("renamed, other case") << true << QStringLiteral("bus STOP");
    }
    void aNameAnotherStopHasIsRefused()
    {
        QFETCH(bool, editing);
        QFETCH(QString, name);
        test::TestInstall install;
        auto company = install.createModelCompany(QStringLiteral("BSDUP"));
        saved(*company, {0, QStringLiteral("Bus stop"), QString(), 100});
        const qint64 other = saved(*company, {0, QStringLiteral("Bridge"), QString(), 200});
        const qint64 stops = test::rowCount(*company, QStringLiteral("tblBusStop"));

        // Unknown stands for "nothing was thrown": if the save went through, the kind would stay
        // so and the comparison below would fail.
        db::ErrorKind kind = db::ErrorKind::Unknown;
        try {
            saved(*company, {editing ? other : 0, name, QString(), 50});
        } catch (const db::DbError &error) {
            kind = error.kind();
        }
        QCOMPARE(kind, db::ErrorKind::UniqueViolation);
        QCOMPARE(test::rowCount(*company, QStringLiteral("tblBusStop")), stops);
        // In the renaming case this is the stop being edited, so its old name shows that the
        // refused update left no trace.
        QCOMPARE(ReadBusStop(*company, other)->name, QStringLiteral("Bridge"));
    }
};

TAVRIN_REGISTER_TEST(BusStopsTest)

#include "tst_busstops.moc"
