#include "InjectedFailure.h"
#include "OpeningFixture.h"
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Workstations.h"

#include "fees/FeeLinkRegistration.h"
#include "fees/OpeningDues.h"
#include "students/FeeLink.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"

#include <QTest>
#include <QThread>

using namespace tavrin;
using namespace tavrin::fees::OpeningDues;
using namespace tavrin::test::openings;

namespace {

const QDate March2021(2021, 3, 1);
const QDate April2021(2021, 4, 1);

// The voucher's rows "SlNo:FeesID:DueDate:FeesDueDate:Amount:CCID:Period:VchNo:Class:Semester:Staff:Date".
QStringList rowsOf(db::Connection &company, qint64 vchId)
{
    return test::rowTexts(company,
                          u"SELECT SlNo, FeesID, DueDate, FeesDueDate, Amount, CCID, Period, VchNo, ClassID,"
                          " SemesterID, StaffID, VchDate FROM tblOpening WHERE VchID = ? ORDER BY SlNo"_qs,
                          {vchId});
}

// The voucher's dues "FeesID:DueDate:FeesDate:FeesDueDate:Amountd".
QStringList duesOf(db::Connection &company, qint64 vchId, qint64 vchTypeId = OpeningType)
{
    return test::rowTexts(company,
                          u"SELECT FeesID, DueDate, FeesDate, FeesDueDate, Amountd FROM tblFeesHistory"
                          " WHERE VchTypeID = ? AND RefNO = ? ORDER BY FeesID, FeesDate"_qs,
                          {vchTypeId, vchId});
}

// Every row of both tables, to show that a refused or failed save changed nothing.
QStringList everything(db::Connection &company)
{
    return test::rowTexts(company,
                          u"SELECT VchID, VchNo, SlNo, StudentID, FeesID, DueDate, FeesDueDate, Amount, ClassID"
                          " FROM tblOpening ORDER BY VchID, SlNo"_qs)
        + test::rowTexts(company,
                         u"SELECT ID, VchTypeID, RefNO, StudentID, FeesID, DueDate, Amountd, ClassID"
                         " FROM tblFeesHistory ORDER BY ID"_qs);
}

void deleteOpening(db::Connection &company, const Voucher &voucher)
{
    db::Transaction transaction(company);
    DeleteOpening(transaction, voucher);
    transaction.commit();
}

} // namespace

// The opening-dues voucher: its rows and the dues it posts through the real fee-history
// poster, its numbering, its reading back, and its deletion.
class OpeningDuesTest : public tavrin::test::TestCase
{
    Q_OBJECT

protected:
    void setUp() override
    {
        fees::registerFeeLink();
        m_company = &m_shared.open(QStringLiteral("OPENINGDUES"));
        fillSchool(*m_company);
    }
    void tearDown() override { m_shared.close(); }

    db::Connection &company() { return *m_company; }

private Q_SLOTS:
    // Each line with a head becomes a row numbered in order and a due of its month; the month
    // is read from the due-month text when the line has no first day, amounts are rounded,
    // a line of amount 0 is stored and posts nothing, and a line without a head is no row.
    void eachLineIsARowAndADue_data()
    {
        QTest::addColumn<QString>("dueDate");
        QTest::addColumn<QDate>("feesDueDate");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QStringList>("dues");
        QTest::newRow("Mar-2021, no first day") << "Mar-2021" << QDate() << 800.0 << "1:2:Mar-2021:2021-03-01:800"
                                                << QStringList{"2:March/2021:2021-03-01:2021-03-01:800"};
        QTest::newRow("a day within the month") << "" << QDate(2021, 1, 15) << 800.0 << "1:2:Jan-2021:2021-01-01:800"
                                                << QStringList{"2:January/2021:2021-01-01:2021-01-01:800"};
        QTest::newRow("the month's full name") << "September/2020" << QDate() << 800.0 << "1:2:Sep-2020:2020-09-01:800"
                                               << QStringList{"2:September/2020:2020-09-01:2020-09-01:800"};
        QTest::newRow("rounded") << "Mar-2021" << QDate() << 100.456 << "1:2:Mar-2021:2021-03-01:100.46"
                                 << QStringList{"2:March/2021:2021-03-01:2021-03-01:100.46"};
        QTest::newRow("amount 0") << "Mar-2021" << QDate() << 0.0 << "1:2:Mar-2021:2021-03-01:0" << QStringList();
    }
    void eachLineIsARowAndADue()
    {
        QFETCH(QString, dueDate);
        QFETCH(QDate, feesDueDate);
        QFETCH(double, amount);
        QFETCH(QString, row);
        QFETCH(QStringList, dues);
        Line tuition = line(Tuition, QDate(), amount);
        tuition.dueDate = dueDate;
        tuition.feesDueDate = feesDueDate;
        Voucher voucher = voucherOf(Arun, {Line{.amount = 300}, tuition, line(Lab, April2021, 200)});

        const qint64 vchId = store(company(), voucher);

        QCOMPARE(voucher.vchNo, qint64(1));
        const QStringList rows = rowsOf(company(), vchId);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.first().section(u':', 0, 4), row);
        QCOMPARE(rows.at(1).section(u':', 0, 4), QStringLiteral("2:5:Apr-2021:2021-04-01:200"));
        QCOMPARE(rows.first().section(u':', 5), QStringLiteral("1:Monthly:1:1:1:1:2021-06-01"));
        QCOMPARE(duesOf(company(), vchId), dues + QStringList{"5:April/2021:2021-04-01:2021-04-01:200"});
    }

    // A due carries the voucher as its structure and joining, and the line's own cost centre,
    // period, fine and fine structure.
    void aDueNamesTheVoucherAsItsJoining()
    {
        Line lab = line(Lab, March2021, 200);
        lab.fine = 25;
        lab.fineFsId = 1;
        const qint64 vchId = store(company(), voucherOf(Bindu, {lab}, OldBooksType));

        QCOMPARE(test::rowTexts(company(),
                                u"SELECT VchTypeID, FJVchtypeID, RefNO, FJID, FSID, StudentID, CCID, ClassID,"
                                " SemesterID, Division, Period, VchNo, Fine, FineFSID, VchDate, Amountc"
                                " FROM tblFeesHistory"_qs),
                 QStringList{QStringLiteral("138:138:%1:%1:%1:2:2:1:1:A:Monthly:1:25:1:2021-06-01:0").arg(vchId)});
    }

    // Numbers count per voucher type; ids count over every opening voucher.
    void numbersArePerVoucherTypeAndIdsOverAll()
    {
        Voucher first = voucherOf(Arun, {line(Tuition, March2021, 800)});
        Voucher old = voucherOf(Arun, {line(Lab, March2021, 200)}, OldBooksType);
        Voucher second = voucherOf(Bindu, {line(Tuition, March2021, 800)});
        for (Voucher *voucher : {&first, &old, &second}) {
            db::Transaction transaction(company());
            SaveOpening(transaction, *voucher);
            transaction.commit();
        }

        QCOMPARE((QList<qint64>{first.vchId, old.vchId, second.vchId}), (QList<qint64>{1, 2, 3}));
        QCOMPARE((QList<qint64>{first.vchNo, old.vchNo, second.vchNo}), (QList<qint64>{1, 1, 2}));
        QCOMPARE(ProposedNumber(company(), OpeningType), qint64(3));
        QCOMPARE(ProposedNumber(company(), OldBooksType), qint64(2));
    }

    // An edited voucher's rows and dues are replaced under its id and number; another
    // voucher's stay.
    void editingReplacesRowsAndDues()
    {
        const qint64 other = store(company(), voucherOf(Bindu, {line(Tuition, March2021, 800)}));
        const QStringList othersRows = rowsOf(company(), other) + duesOf(company(), other);
        Voucher voucher = voucherOf(Arun, {line(Tuition, March2021, 800), line(Lab, March2021, 200)});
        const qint64 vchId = store(company(), voucher);

        voucher.lines = {line(Library, April2021, 500)};
        store(company(), voucher);

        QCOMPARE(voucher.vchId, vchId);
        QCOMPARE(rowsOf(company(), vchId), QStringList{"1:4:Apr-2021:2021-04-01:500:1:Yearly:2:1:1:1:2021-06-01"});
        QCOMPARE(duesOf(company(), vchId), QStringList{"4:April/2021:2021-04-01:2021-04-01:500"});
        QCOMPARE(rowsOf(company(), other) + duesOf(company(), other), othersRows);
    }

    // Refusals and failures leave every row and due as it was: a line without a month, a due
    // the fee history refuses (a voucher without a class), the database failing part way.
    void aRefusedOrFailedSaveChangesNothing_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("no month") << "no month";
        QTest::newRow("no class") << "no class";
        QTest::newRow("second due fails") << "injected";
    }
    void aRefusedOrFailedSaveChangesNothing()
    {
        QFETCH(QString, fault);
        Voucher voucher = voucherOf(Arun, {line(Tuition, March2021, 800), line(Lab, March2021, 200)});
        store(company(), voucher);
        const QStringList before = everything(company());
        voucher.lines = {line(Library, April2021, 500), line(Tuition, April2021, 900)};
        std::optional<test::InjectedFailure> failure;
        if (fault == u"no month"_qs)
            voucher.lines[1] = Line{.feesId = Tuition, .dueDate = u"Smarch-2021"_qs, .amount = 900, .ccId = 1};
        if (fault == u"no class"_qs)
            voucher.classId = 0;
        if (fault == u"injected"_qs)
            failure.emplace(test::InjectedFailure::atInsert(company(), u"tblFeesHistory"_qs, 2));

        try {
            db::Transaction transaction(company());
            SaveOpening(transaction, voucher);
            transaction.commit();
            QFAIL("the save went through");
        } catch (const OpeningRefused &refused) {
            QCOMPARE(fault, u"no month"_qs);
            QCOMPARE(refused.reason(), OpeningRefused::Reason::NoDueMonth);
            QCOMPARE(refused.line(), 1);
        } catch (const students::FeesPostingRefused &refused) {
            QCOMPARE(fault, u"no class"_qs);
            QCOMPARE(refused.text(), u"Class not identified. Please try again."_qs);
        } catch (const db::DbError &) {
            QCOMPARE(fault, u"injected"_qs);
        }
        failure.reset();

        QCOMPARE(everything(company()), before);
    }

    // A stored voucher read back: its names, the division of its class, each line as stored,
    // and a line paid when a receipt of this student (a cancelled one too) settles its head
    // of this voucher.
    void aStoredVoucherIsReadBackWithItsPaidLines()
    {
        Line noFirstDay = line(Lab, QDate(), 200);
        noFirstDay.dueDate = u"Apr-2021"_qs;
        const qint64 vchId = store(
            company(), voucherOf(Arun, {line(Tuition, March2021, 800), noFirstDay, line(Library, March2021, 500)}));
        const qint64 otherId = store(company(), voucherOf(Arun, {line(Library, March2021, 500)}));
        addReceipt(company(), Arun, OpeningType, vchId, Tuition, true);
        // Another student's receipt, another document's and another voucher type's mark nothing.
        // No save writes the first and the last (a receipt against another student's voucher, or
        // naming a voucher type the voucher is not of), so they are written by hand.
        test::joinings::addForeignReceipt(company(), Bindu, OpeningType, vchId, Lab);
        addReceipt(company(), Arun, OpeningType, otherId, Library, false);
        test::joinings::addForeignReceipt(company(), Arun, OldBooksType, vchId, Library);

        const std::optional<StoredVoucher> stored = ReadOpening(company(), vchId);

        QVERIFY(stored);
        QCOMPARE(QStringList({stored->admissionNo, stored->studentName, stored->className, stored->semester,
                              stored->voucher.division}),
                 (QStringList{"101", "Arun K Nair", "BSc(21/22)", "SEM 1", "A"}));
        QCOMPARE(stored->voucher.vchNo, qint64(1));
        QCOMPARE(stored->voucher.staffId, Anil);
        QCOMPARE(stored->voucher.vchDate, OpeningDate);
        QStringList lines;
        for (const Line &each : stored->voucher.lines)
            lines << QStringLiteral("%1:%2:%3:%4:%5:%6")
                         .arg(each.feesName, each.dueDate, each.feesDueDate.toString(Qt::ISODate))
                         .arg(each.amount)
                         .arg(each.period)
                         .arg(each.paid ? "paid" : "-");
        QCOMPARE(lines,
                 (QStringList{"TUITION:Mar-2021:2021-03-01:800:Monthly:paid", "LAB:Apr-2021:2021-04-01:200:Monthly:-",
                              "LIBRARY:Mar-2021:2021-03-01:500:Yearly:-"}));
        QVERIFY(!ReadOpening(company(), 99));
    }

    // Only a receipt that stands keeps a voucher from being deleted; once deleted, its rows
    // and dues are gone and another voucher's stay.
    void deletingAVoucher_data()
    {
        QTest::addColumn<QString>("receipt");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("none") << "" << true;
        QTest::newRow("cancelled") << "cancelled" << true;
        QTest::newRow("another voucher type's") << "other type" << true;
        QTest::newRow("standing") << "standing" << false;
        QTest::newRow("standing, another student's") << "other student" << false;
    }
    void deletingAVoucher()
    {
        QFETCH(QString, receipt);
        QFETCH(bool, deleted);
        const qint64 other = store(company(), voucherOf(Bindu, {line(Tuition, March2021, 800)}));
        Voucher voucher = voucherOf(Arun, {line(Tuition, March2021, 800), line(Lab, March2021, 200)});
        voucher.vchId = store(company(), voucher);
        // No save writes a receipt against another student's voucher, nor one naming a voucher
        // type the voucher is not of: those two are written by hand.
        if (receipt == u"other student"_qs)
            test::joinings::addForeignReceipt(company(), Bindu, OpeningType, voucher.vchId, Lab);
        else if (receipt == u"other type"_qs)
            test::joinings::addForeignReceipt(company(), Arun, OldBooksType, voucher.vchId, Lab);
        else if (!receipt.isEmpty())
            addReceipt(company(), Arun, OpeningType, voucher.vchId, Lab, receipt == u"cancelled"_qs);
        const QStringList before = everything(company());

        try {
            deleteOpening(company(), voucher);
            QVERIFY(deleted);
        } catch (const OpeningRefused &refused) {
            QVERIFY(!deleted);
            QCOMPARE(refused.reason(), OpeningRefused::Reason::SettledByReceipt);
            QCOMPARE(refused.text(), u"Cannot Delete Fees Details. Fees Details is associated with fees receipt."_qs);
        }

        if (deleted) {
            QCOMPARE(rowsOf(company(), voucher.vchId) + duesOf(company(), voucher.vchId), QStringList());
            QCOMPARE(duesOf(company(), other).size(), 1);
        } else {
            QCOMPARE(everything(company()), before);
        }
    }

    // The heads a voucher type offers: every head by name, or only those of its cost centres.
    void theHeadListFollowsTheCostCentres_data()
    {
        QTest::addColumn<bool>("limits");
        QTest::addColumn<QList<qint64>>("costCentres");
        QTest::addColumn<QStringList>("heads");
        QTest::newRow("no limit") << false << QList<qint64>{}
                                  << QStringList{"ADMISSION", "BUS FEES", "LAB", "LIBRARY", "TUITION"};
        QTest::newRow("cost centre 2") << true << QList<qint64>{LabCostCentre} << QStringList{"LAB"};
        QTest::newRow("an unknown one") << true << QList<qint64>{9} << QStringList{};
        QTest::newRow("cost centres 1 and 2") << true << QList<qint64>{1, LabCostCentre}
                                              << QStringList{"ADMISSION", "BUS FEES", "LAB", "LIBRARY", "TUITION"};
    }
    void theHeadListFollowsTheCostCentres()
    {
        QFETCH(bool, limits);
        QFETCH(QList<qint64>, costCentres);
        QFETCH(QStringList, heads);
        QStringList names;
        for (const shell::PickEntry &entry : FeeHeadList(company(), {.limits = limits, .ids = costCentres}))
            names << entry.text;
        QCOMPARE(names, heads);
    }

    // Workstations saving openings together never share a voucher id.
    void workstationsSavingAtOnceNeverShareAnId()
    {
        constexpr int Workstations = 4;
        constexpr int Each = 5;
        const QStringList errors = test::RunAtOnce(Workstations, [&](int number) {
            std::unique_ptr<db::Connection> own = m_shared.connectAgain();
            for (int i = 0; i < Each; ++i) {
                Voucher voucher = voucherOf(number <= 2 ? Arun : Bindu, {line(Tuition, March2021, 100 * number)},
                                            number % 2 ? OpeningType : OldBooksType);
                db::Transaction transaction(*own);
                SaveOpening(transaction, voucher);
                QThread::usleep(100); // another workstation's save gets its turn to interleave
                transaction.commit();
            }
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u"; ")));

        constexpr int Vouchers = Workstations * Each;
        QCOMPARE(test::countOf(company(), u"SELECT COUNT(DISTINCT VchID) FROM tblOpening"_qs), qint64(Vouchers));
        QCOMPARE(test::rowCount(company(), u"tblOpening"_qs), qint64(Vouchers));
        // Each voucher's due is its own line's.
        QCOMPARE(
            test::countOf(company(),
                          u"SELECT COUNT(*) FROM tblFeesHistory h INNER JOIN tblOpening o ON o.VchID = h.FJID"
                          " AND o.VchtypeID = h.VchTypeID AND o.StudentID = h.StudentID AND o.Amount = h.Amountd"_qs),
            qint64(Vouchers));
        // And each voucher type's numbers run 1 to 10.
        QCOMPARE(test::countOf(company(), u"SELECT COUNT(DISTINCT VchNo) FROM tblOpening WHERE VchtypeID = ?"_qs,
                               {OpeningType}),
                 qint64(Vouchers / 2));
    }

private:
    test::SharedCompany m_shared;
    db::Connection *m_company = nullptr;
};

TAVRIN_REGISTER_TEST(OpeningDuesTest)
#include "tst_openingdues.moc"
