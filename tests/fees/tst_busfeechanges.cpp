#include "BusFeeChangesSchool.h"
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "fees/BusFeeChanges.h"
#include "fees/BusJoiningSave.h"
#include "fees/FeeLinkRegistration.h"
#include "shell/AppContext.h"

#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"

#include <QTest>

#include <optional>

using namespace tavrin;
using namespace tavrin::fees::BusFeeChanges;
using namespace tavrin::test::busjoining;

namespace {

QStringList texts(const QList<Row> &rows)
{
    QStringList listed;
    for (const Row &row : rows)
        listed.append(QStringList{row.admissionNo, row.studentName, row.fromDate.toString(Qt::ISODate),
                                  row.toDate.toString(Qt::ISODate), row.routeName, row.busStopName, row.carrierFnName,
                                  row.carrierAnName, QString::number(row.fee), QString::number(row.newFee),
                                  QString::number(row.vchId), QString::number(row.vchNo),
                                  QString::number(row.fineDay.value_or(-1)), QString::number(row.fine.value_or(-1)),
                                  QString::number(row.concessionAmt)}
                          .join(u':'));
    return listed;
}

} // namespace

// Revising a class semester's bus joinings: what is listed, and that the revision touches the
// joining rows only, the dues following when the joining is saved again.
class BusFeeChangesTest : public tavrin::test::TestCase
{
    Q_OBJECT

protected:
    void setUp() override
    {
        fees::registerFeeLink();
        m_company = &m_shared.open(QStringLiteral("BUSFEECHANGES"));
        shell::globalSettings().AmountFormat = QStringLiteral("#0.00");
        fillBusFeeChangesSchool(*m_company);
    }
    void tearDown() override { m_shared.close(); }

private Q_SLOTS:
    void listing_data()
    {
        // 0: the same class; else the semester of BCom(21/22) the students moved to.
        QTest::addColumn<qint64>("newSemester");
        QTest::addColumn<QStringList>("rows");

        // Every row of the class semester, of any joining; the fee the stop has now beside
        // the saved one; the other class semester's row left out.
        QTest::newRow("same class")
            << qint64(0)
            << QStringList{u"101:Arun:2022-01-01:2022-03-31:NORTH:MARKET:BUS A:BUS B:600:650:1:1:10:25:50"_qs,
                           u"102:Bindu:2022-01-01:2022-03-31:NORTH:MARKET:BUS A:BUS B:600:650:1:1:10:25:0"_qs,
                           u"103:Chitra:2022-04-01:2022-05-31:NORTH:TEMPLE:BUS A:BUS B:650:700:2:2:-1:-1:0"_qs};
        // Only members of the new class semester, given its period.
        QTest::newRow("new class")
            << Sem1
            << QStringList{u"101:Arun:2022-06-01:2022-11-30:NORTH:MARKET:BUS A:BUS B:600:650:1:1:10:25:50"_qs,
                           u"103:Chitra:2022-06-01:2022-11-30:NORTH:TEMPLE:BUS A:BUS B:650:700:2:2:-1:-1:0"_qs};
        QTest::newRow("new class without members") << Sem2 << QStringList{};
    }
    void listing()
    {
        QFETCH(qint64, newSemester);
        QFETCH(QStringList, rows);
        std::optional<NewClass> newClass;
        if (newSemester != 0)
            newClass = NewClass{BComClass, newSemester, NewFrom, NewTo};
        QCOMPARE(texts(ListRows(*m_company, BScClass, Sem1, newClass)), rows);
    }

    // The stored rows take the grid's period, stop and new fee, rounded; the dues stay as they
    // were until the joining is saved again as a bus joining, which then owes the new fee.
    void sameClassRevisesTheRowsOnly()
    {
        QList<Row> rows = ListRows(*m_company, BScClass, Sem1);
        Row &bindu = rows[1];
        bindu.fromDate = QDate(2022, 2, 1);
        bindu.toDate = QDate(2022, 4, 30);
        bindu.busStopId = Temple;
        bindu.carrierIdFn = BusB;
        bindu.newFee = 700.456;
        const QStringList duesBefore = busDues(*m_company);
        {
            db::Transaction transaction(*m_company);
            SaveSameClass(transaction, rows);
            transaction.commit();
        }

        QCOMPARE(busJoiningRows(*m_company),
                 (QStringList{u"1:1:2022-01-01:1:1:1:1:2022-01-01:2022-03-31:4:6:8:9:650:10:25:3:26:1:0:50:0"_qs,
                              u"1:1:2022-01-01:1:1:2:2:2022-02-01:2022-04-30:4:7:9:9:700.46:10:25:3:26:1:0:0:0"_qs,
                              u"2:2:2022-04-01:1:1:1:3:2022-04-01:2022-05-31:4:7:8:9:700:-:-:3:26:1:0:0:0"_qs,
                              OtherClassRow}));
        QCOMPARE(busDues(*m_company), duesBefore);

        saveJoining(*m_company, fees::BusJoiningSave::Read(*m_company, 1));
        QCOMPARE(duesOf(*m_company, Bindu),
                 (QStringList{u"February/2022:2022-02-01:700.46"_qs, u"March/2022:2022-03-01:700.46"_qs,
                              u"April/2022:2022-04-01:700.46"_qs}));
        // Arun's month of the other class semester's joining stays as it was.
        QCOMPARE(duesOf(*m_company, Arun),
                 (QStringList{u"June/2021:2021-06-01:600"_qs, u"January/2022:2022-01-01:600"_qs,
                              u"February/2022:2022-02-01:600"_qs, u"March/2022:2022-03-01:600"_qs}));
    }

    // A student on two rows of one joining (two periods) keeps both: each listed row revises
    // the row it was read from.
    void eachRowRevisesItsOwnRow()
    {
        fees::BusJoiningSave::Joining first = fees::BusJoiningSave::Read(*m_company, 1);
        fees::BusJoiningSave::Row april = busRow(Bindu, QDate(2022, 4, 1), QDate(2022, 5, 31), 700);
        april.busStopId = Temple;
        first.rows.append(april);
        saveJoining(*m_company, first);
        QList<Row> rows = ListRows(*m_company, BScClass, Sem1);
        QCOMPARE(rows.size(), 4);
        rows[1].toDate = QDate(2022, 2, 28);
        {
            db::Transaction transaction(*m_company);
            SaveSameClass(transaction, rows);
            transaction.commit();
        }

        QCOMPARE(test::rowTexts(*m_company,
                                u"SELECT FromDate, ToDate, BusStopID, Fees FROM tblBusJoining WHERE StudentID = ?"
                                " ORDER BY FromDate"_qs,
                                {Bindu}),
                 (QStringList{u"2022-01-01:2022-02-28:6:650"_qs, u"2022-04-01:2022-05-31:7:700"_qs}));
    }

    // One joining of the bus-joining kind in the new class semester, numbered after the highest
    // number of any bus joining, dated the day given, its rows carrying the new period and fee
    // with the fine and concession of the joinings they came from; no due and no old row moves.
    void newClassCreatesOneJoining()
    {
        const NewClass bcom{BComClass, Sem1, NewFrom, NewTo};
        const QList<Row> rows = ListRows(*m_company, BScClass, Sem1, bcom);
        const QStringList rowsBefore = busJoiningRows(*m_company);
        const QStringList duesBefore = busDues(*m_company);
        Created created;
        {
            db::Transaction transaction(*m_company);
            created = SaveNewClass(transaction, bcom, NewFrom, rows);
            transaction.commit();
        }

        QCOMPARE(created.vchId, qint64(4));
        QCOMPARE(created.vchNo, qint64(8));
        QCOMPARE(busJoiningRows(*m_company),
                 (rowsBefore
                  + QStringList{u"4:8:2022-06-01:2:1:1:1:2022-06-01:2022-11-30:4:6:8:9:650:10:25:3:26:1:0:50:0"_qs,
                                u"4:8:2022-06-01:2:1:2:3:2022-06-01:2022-11-30:4:7:8:9:700:0:0:3:26:1:0:0:0"_qs}));
        QCOMPARE(busDues(*m_company), duesBefore);
    }

private:
    test::SharedCompany m_shared;
    db::Connection *m_company = nullptr;
};

TAVRIN_REGISTER_TEST(BusFeeChangesTest)
#include "tst_busfeechanges.moc"
