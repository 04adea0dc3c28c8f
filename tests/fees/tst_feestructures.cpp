/*
 * Tests how fee structures are saved, read back, replaced and rolled back against a real test
 * database, and which fee heads are offered for them. The heads are seeded once for the whole
 * class, while setUp() empties the two structure tables, so a test can count rows and expect exact
 * contents. A test builds a record with structure(), writes it through saved(), which wraps
 * SaveStructure in a committed transaction, and then checks the rows directly with storedHeader()
 * and test::storedStructureLines(). ReadStructure is checked separately against the same rows, so
 * an error shared by saving and reading would still show.
 */
#include "InjectedFailure.h"
#include "Rows.h"
#include "StoredStructure.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Workstations.h"

#include "fees/FeeHeads.h"
#include "fees/FeeStructures.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QDate>
#include <QLocale>
#include <QMutex>
#include <QTest>

#include <set>

using namespace tavrin;
using namespace tavrin::fees::FeeStructures;

namespace {

// These ids have to match the rows that seedHeads() inserts. The heads 26 and 27, used further
// down as plain numbers, come from there too.
constexpr qint64 Tuition = 21;
constexpr qint64 Library = 22;
constexpr qint64 Admission = 23;

// Bus fees beside heads of every period, named and sorted so that name order and SortOrder
// order differ, and periods written in cases of their own.
void seedHeads(db::Connection &company)
{
    // Clearing the table first frees the fixed ids used below and makes the expected head lists
    // complete: the eight rows inserted here are all there is.
    company.execute(QStringLiteral("DELETE FROM tblFees"));
    company.execute(
        QStringLiteral("INSERT INTO tblFees (FeesID, FeesName, CollectionPeriod, SortOrder) VALUES "
                       "(1, 'BUS FEES', 'Monthly', 0), (21, 'Tuition', 'Monthly', 2), (24, 'Computer', 'MONTHLY', 2), "
                       "(25, 'Sports', 'monthly', 1), (22, 'Library', 'Yearly', 1), (26, 'Exam', 'yearly', 0), "
                       "(23, 'Admission', 'First Time', 1), (27, 'Caution', 'first time', 1)"));
}

// The id is left at its default, so a record from here is saved as a new structure until a test
// assigns one. The dates span twelve month columns, August 2021 to July 2022.
StructureRecord structure(const QString &name = QStringLiteral("2021-22 Primary"))
{
    StructureRecord record;
    record.name = name;
    record.fromDate = QDate(2021, 8, 15);
    record.toDate = QDate(2022, 7, 15);
    return record;
}

qint64 saved(db::Connection &company, const StructureRecord &record)
{
    // If SaveStructure throws, commit() is not reached and the transaction goes out of scope
    // uncommitted. The failed-save test depends on this, so the commit must stay after the save
    // and the exception must not be caught here.
    db::Transaction transaction(company);
    const qint64 id = SaveStructure(transaction, record);
    transaction.commit();
    return id;
}

// "FSName|FromDate|ToDate|FineDate|Fine|Deactivate" of a stored structure, empty when there is none.
QString storedHeader(db::Connection &company, qint64 id)
{
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT FSName, FromDate, ToDate, FineDate, Fine, Deactivate FROM tblFeesStructure "
                       "WHERE FSID = ?"),
        {id});
    if (rows.isEmpty())
        return {};
    // FineDate is taken as raw text, unlike the two real dates, because the tests expect a plain 0
    // in it. Fine goes through a double, so a zero prints as "0" however many decimals the column
    // delivers, and QString::number ignores the default locale that some tests change.
    return QStringList{rows.value(0, QStringLiteral("FSName")).toString(),
                       db::toDate(rows.value(0, QStringLiteral("FromDate"))).toString(Qt::ISODate),
                       db::toDate(rows.value(0, QStringLiteral("ToDate"))).toString(Qt::ISODate),
                       rows.value(0, QStringLiteral("FineDate")).toString(),
                       QString::number(rows.value(0, QStringLiteral("Fine")).toDouble()),
                       rows.value(0, QStringLiteral("Deactivate")).toString()}
        .join(u'|');
}

QStringList texts(const QList<shell::PickEntry> &entries)
{
    QStringList names;
    for (const shell::PickEntry &entry : entries)
        names.append(entry.text);
    return names;
}

} // namespace

class FeeStructuresTest : public tavrin::test::TestCase
{
    Q_OBJECT

protected:
    void setUp() override
    {
        // A default-constructed QLocale is a copy of the current default. Keeping it here lets
        // tearDown() undo the German or French default a test sets, which would otherwise carry
        // over into later tests in the same process.
        m_desktop = QLocale();
        // Lines go before their headers, so no line is left without its structure in between. The
        // heads in tblFees stay, since the tests here only read them.
        m_company->execute(QStringLiteral("DELETE FROM tblFeesStructureDetails"));
        m_company->execute(QStringLiteral("DELETE FROM tblFeesStructure"));
    }
    void tearDown() override { QLocale::setDefault(m_desktop); }

private Q_SLOTS:
    void initTestCase()
    {
        // The connection belongs to m_shared; the pointer kept here is good until
        // cleanupTestCase() closes it.
        m_company = &m_shared.open(QStringLiteral("FEESTRUCT"));
        seedHeads(*m_company);
    }
    void cleanupTestCase() { m_shared.close(); }

    // A structure's twelve months run from its From month, across the new year, and are named
    // in English whatever the desktop's language: a joining reads them back as months.
    void monthsRunTwelveFromTheFromDate_data()
    {
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("january");
        QTest::addColumn<QString>("last");
        QTest::newRow("mid-August") << "en_IN" << QDate(2021, 8, 15) << QDate(2022, 7, 15) << "August/2021"
                                    << "January/2022"
                                    << "July/2022";
        QTest::newRow("German desktop") << "de_DE" << QDate(2021, 8, 15) << QDate(2022, 7, 15) << "August/2021"
                                        << "January/2022"
                                        << "July/2022";
        // Starting in January keeps all twelve months in one year, so the first month and the
        // January looked for are the same column.
        QTest::newRow("French desktop, from January")
            << "fr_FR" << QDate(2022, 1, 1) << QDate(2022, 12, 1) << "January/2022"
            << "January/2022"
            << "December/2022";
        // Eleven months after 31 March 2021 would be 31 February 2022, so the day falls back to
        // the 28th. The month names must still run from March to February without skipping the
        // shorter months.
        QTest::newRow("last day of a long month") << "en_IN" << QDate(2021, 3, 31) << QDate(2022, 2, 28) << "March/2021"
                                                  << "January/2022"
                                                  << "February/2022";
    }
    void monthsRunTwelveFromTheFromDate()
    {
        QFETCH(QString, desktop);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, first);
        QFETCH(QString, january);
        QFETCH(QString, last);
        // The default must be changed before MonthColumns runs, as it is the call whose month
        // names must not follow the desktop.
        QLocale::setDefault(QLocale(desktop));

        const QList<MonthColumn> months = MonthColumns(from);
        QCOMPARE(months.size(), 12);
        const auto text = [](const MonthColumn &month) { return month.month + u'/' + QString::number(month.year); };
        QCOMPARE(text(months.first()), first);
        QCOMPARE(text(months.last()), last);
        QStringList all;
        for (const MonthColumn &month : months)
            all.append(text(month));
        // The January entry carries the year change: from August 2021 it is the sixth column and
        // must already say 2022.
        QVERIFY(all.contains(january));
        QCOMPARE(ToDateOf(from), to);
    }

    // What a save stores: the header with its fine columns 0, a line per amount above 0 (rounded
    // to the company's decimals), every fine line whatever its amount, English month names and
    // four-digit years also under another desktop language; reading gives it back.
    void aNewStructureIsStoredAndReadBack()
    {
        QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
        // With id 4 taken, the new structure is expected to get 5, the next one after it.
        m_company->execute(QStringLiteral("INSERT INTO tblFeesStructure (FSID, FSName) VALUES (4, 'Older')"));
        StructureRecord record = structure(QStringLiteral("St. Mary's 2021"));
        record.deactivated = true;
        const QList<MonthColumn> months = MonthColumns(record.fromDate);
        // The columns at 0, 5, 6, 7 and 8 are August 2021 and January to April 2022. 1000 is
        // stored as it is and 10.005 becomes 10.01, while 0 and -5 are dropped. 0.001 is above 0
        // but rounds to 0.00 and must be dropped too, so the amount has to be judged after
        // rounding.
        record.monthly = {{Tuition, months.at(0).month, months.at(0).year, 1000},
                          {Tuition, months.at(5).month, months.at(5).year, 10.005},
                          {Tuition, months.at(6).month, months.at(6).year, 0},
                          {Tuition, months.at(7).month, months.at(7).year, -5},
                          {Tuition, months.at(8).month, months.at(8).year, 0.001}};
        record.yearly = {{Library, 250}, {26, 0}};
        record.firstTime = {{Admission, 5000.4}, {27, -1}};
        // The fine with amount 0 must survive, unlike a zero amount in the other three lists, and
        // 25.555 is expected back as 25.56.
        record.fines = {{Tuition, QStringLiteral("August"), 10, 0}, {Tuition, QStringLiteral("January"), 20, 25.555}};

        const qint64 id = saved(*m_company, record);

        QCOMPARE(id, qint64(5));
        // The two zeros are FineDate and Fine: they stay 0 although the record has fines, because
        // those are stored as lines. The final 1 is the deactivated flag.
        QCOMPARE(storedHeader(*m_company, id), QStringLiteral("St. Mary's 2021|2021-08-15|2022-07-15|0|0|1"));
        // Each text has six fields parted by colons, starting with the kind and the head and
        // ending with the amount; a field that a kind does not use stays empty. A monthly line
        // therefore shows a year and a fine line does not.
        QCOMPARE(test::storedStructureLines(*m_company, id),
                 (QStringList{QStringLiteral("Fine:21:August::10:0"), QStringLiteral("Fine:21:January::20:25.56"),
                              QStringLiteral("FirstTime:23::::5000.4"), QStringLiteral("Monthly:21:August:2021::1000"),
                              QStringLiteral("Monthly:21:January:2022::10.01"), QStringLiteral("Yearly:22::::250")}));

        const std::optional<StructureRecord> read = ReadStructure(*m_company, id);
        QVERIFY(read);
        QCOMPARE(read->name, record.name);
        QCOMPARE(read->fromDate, record.fromDate);
        QCOMPARE(read->toDate, record.toDate);
        QVERIFY(read->deactivated);
        QCOMPARE(read->monthly,
                 (QList<MonthlyLine>{{Tuition, QStringLiteral("August"), 2021, 1000},
                                     {Tuition, QStringLiteral("January"), 2022, 10.01}}));
        QCOMPARE(read->yearly, (QList<HeadAmount>{{Library, 250}}));
        QCOMPARE(read->firstTime, (QList<HeadAmount>{{Admission, 5000.4}}));
        QCOMPARE(read->fines.size(), 2);
        // An id that is not stored gives an empty optional rather than a blank record.
        QVERIFY(!ReadStructure(*m_company, id + 1));
    }

    // An edit replaces every line and the header; a structure removed meanwhile by another
    // workstation comes back under its own id rather than being lost.
    void anEditReplacesTheLinesAndTheHeader_data()
    {
        QTest::addColumn<bool>("removedMeanwhile");
        QTest::newRow("stored") << false;
        QTest::newRow("removed meanwhile") << true;
    }
    void anEditReplacesTheLinesAndTheHeader()
    {
        QFETCH(bool, removedMeanwhile);
        StructureRecord record = structure();
        record.monthly = {{Tuition, QStringLiteral("August"), 2021, 1000},
                          {Tuition, QStringLiteral("September"), 2021, 1000}};
        record.yearly = {{Library, 250}};
        record.fines = {{Tuition, QStringLiteral("August"), 10, 50}};
        // Putting the returned id into the record is what turns the next save of it into an edit.
        record.id = saved(*m_company, record);
        // The second structure shows that an edit touches its own id alone. It also takes the
        // number after the first one, so a removed structure that came back under the next free id
        // could not match record.id by chance.
        const qint64 other = saved(*m_company, structure(QStringLiteral("Other")));
        // The statement names the header table only, so the following save has to bring back the
        // header as well as replace the lines.
        if (removedMeanwhile)
            m_company->execute(QStringLiteral("DELETE FROM tblFeesStructure WHERE FSID = ?"), {record.id});

        record.name = QStringLiteral("Renamed");
        // August disappears, September changes from 1000 to 1200, and the emptied yearly and fine
        // lists must remove their stored lines, which leaves one line of the original four.
        record.monthly = {{Tuition, QStringLiteral("September"), 2021, 1200}};
        record.yearly = {};
        record.fines = {};
        QCOMPARE(saved(*m_company, record), record.id);

        QCOMPARE(storedHeader(*m_company, record.id), QStringLiteral("Renamed|2021-08-15|2022-07-15|0|0|0"));
        QCOMPARE(test::storedStructureLines(*m_company, record.id),
                 QStringList{QStringLiteral("Monthly:21:September:2021::1200")});
        // Two headers mean that the edit neither added a second copy nor lost the other structure.
        QCOMPARE(test::rowCount(*m_company, QStringLiteral("tblFeesStructure")), qint64(2));
        QCOMPARE(storedHeader(*m_company, other), QStringLiteral("Other|2021-08-15|2022-07-15|0|0|0"));
    }

    // A save that fails at its third line leaves the structure as it was: the old lines are
    // not lost to the delete that came first, nor the old name to the update. A new structure
    // leaves nothing behind.
    void aFailedSaveLeavesTheStoredStructureAsItWas()
    {
        StructureRecord record = structure();
        record.monthly = {{Tuition, QStringLiteral("August"), 2021, 1000},
                          {Tuition, QStringLiteral("September"), 2021, 1000}};
        record.fines = {{Tuition, QStringLiteral("August"), 10, 50}};
        record.id = saved(*m_company, record);
        // The state to compare with is read from the database and not built from the record, so it
        // holds exactly what the first save stored.
        const QString header = storedHeader(*m_company, record.id);
        const QStringList lines = test::storedStructureLines(*m_company, record.id);

        StructureRecord edit = record;
        edit.name = QStringLiteral("Renamed");
        // The third month brings the record to four lines with its fine, so a third insert does
        // take place and two lines have already been written when it fails.
        edit.monthly.append({Tuition, QStringLiteral("October"), 2021, 900});
        StructureRecord fresh = edit;
        // An id of 0 marks a structure not stored yet, so the same content is also tried as a new
        // one.
        fresh.id = 0;
        for (const StructureRecord &attempt : {edit, fresh}) {
            // The failure needs a name so that it lives until the save below has run. It is set up
            // anew in each round, so both attempts meet it at their own third insert.
            const auto failure = test::InjectedFailure::atInsert(*m_company, QStringLiteral("tblFeesStructureDetails"),
                                                                 3);
            QVERIFY_THROWS_EXCEPTION(db::DbError, saved(*m_company, attempt));
        }

        QCOMPARE(storedHeader(*m_company, record.id), header);
        QCOMPARE(test::storedStructureLines(*m_company, record.id), lines);
        QCOMPARE(test::rowCount(*m_company, QStringLiteral("tblFeesStructure")), qint64(1));
        // Counting the whole table finds lines left under another id, which the comparison by
        // record.id would miss. Three are expected: two months and one fine.
        QCOMPARE(test::rowCount(*m_company, QStringLiteral("tblFeesStructureDetails")), qint64(lines.size()));
    }

    // The heads each grid offers, by SortOrder then name; the period matched whatever its case;
    // bus fees never among the monthly ones.
    void headListsOfTheGrids_data()
    {
        using Heads = fees::FeeHeads::HeadChoice::Heads;
        using Order = fees::FeeHeads::HeadChoice::Order;
        // The enum values travel as int and are cast back in the test, which spares them a
        // declaration as Qt meta types.
        QTest::addColumn<int>("which");
        QTest::addColumn<int>("order");
        QTest::addColumn<QStringList>("names");
        // Sports has SortOrder 1; Computer and Tuition share 2, so the name decides. By id,
        // Tuition (21) would come before Computer (24). Computer and Sports are seeded with their
        // period in other cases and must still be found.
        QTest::newRow("monthly") << int(Heads::Monthly) << int(Order::BySortOrder)
                                 << QStringList{"Sports", "Computer", "Tuition"};
        QTest::newRow("yearly") << int(Heads::Yearly) << int(Order::BySortOrder) << QStringList{"Exam", "Library"};
        QTest::newRow("first time") << int(Heads::FirstTime) << int(Order::BySortOrder)
                                    << QStringList{"Admission", "Caution"};
        // By SortOrder the groups are BUS FEES and Exam at 0, the next four at 1, and Computer and
        // Tuition at 2. Bus fees do appear here, as they are left out of the monthly choice and
        // not of the full list.
        QTest::newRow("all") << int(Heads::All) << int(Order::BySortOrder)
                             << QStringList{"BUS FEES", "Exam",   "Admission", "Caution",
                                            "Library",  "Sports", "Computer",  "Tuition"};
        QTest::newRow("all, by name") << int(Heads::All) << int(Order::ByName)
                                      << QStringList{"Admission", "BUS FEES", "Caution", "Computer",
                                                     "Exam",      "Library",  "Sports",  "Tuition"};
    }
    void headListsOfTheGrids()
    {
        QFETCH(int, which);
        QFETCH(int, order);
        QFETCH(QStringList, names);
        QCOMPARE(texts(fees::FeeHeads::FeeHeadList(*m_company,
                                                   {.heads = fees::FeeHeads::HeadChoice::Heads(which),
                                                    .order = fees::FeeHeads::HeadChoice::Order(order)})),
                 names);
    }

    // Workstations creating structures at the same moment each get an id of their own, and
    // each structure keeps its own lines.
    void structuresSavedAtOnceGetDistinctIds()
    {
        constexpr int Workstations = 6;
        constexpr int SavesEach = 3;
        QMutex mutex;
        std::set<qint64> ids;
        const QStringList errors = test::RunAtOnce(Workstations, [&](int number) {
            // Each workstation saves over its own connection, so the transactions really compete
            // in the database instead of sharing m_company.
            const std::unique_ptr<db::Connection> workstation = m_shared.connectAgain();
            for (int s = 0; s < SavesEach; ++s) {
                StructureRecord record = structure(QStringLiteral("Structure %1-%2").arg(number).arg(s));
                record.monthly = {{Tuition, QStringLiteral("August"), 2021, double(number * 100 + s)}};
                const qint64 id = saved(*workstation, record);
                // The lock is taken after the save and guards the shared set alone. Taken earlier,
                // it would make the saves run one after another and the test would no longer try
                // simultaneous ones.
                const QMutexLocker lock(&mutex);
                ids.insert(id);
            }
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u"; ")));
        // A set keeps a repeated id once, so two structures given the same id would bring the size
        // below 6 * 3 = 18.
        QCOMPARE(int(ids.size()), Workstations * SavesEach);
        QCOMPARE(test::rowCount(*m_company, QStringLiteral("tblFeesStructureDetails")),
                 qint64(Workstations * SavesEach));
        // The total of 18 lines could also be reached with two under one structure and none under
        // another; counting per id rules that out.
        for (qint64 id : ids)
            QCOMPARE(test::countOf(*m_company,
                                   QStringLiteral("SELECT COUNT(*) FROM tblFeesStructureDetails WHERE FSID = ?"), {id}),
                     qint64(1));
    }

private:
    test::SharedCompany m_shared;
    db::Connection *m_company = nullptr;
    QLocale m_desktop;
};

TAVRIN_REGISTER_TEST(FeeStructuresTest)
#include "tst_feestructures.moc"
