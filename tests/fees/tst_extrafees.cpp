#include "ExtraFeesFixture.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Users.h"
#include "Workstations.h"

#include "fees/ExtraFees.h"
#include "fees/FeeLinkRegistration.h"

#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"

#include <QMutex>
#include <QTest>

#include <map>
#include <memory>

using namespace tavrin;
using namespace tavrin::test::extrafees;
using fees::ExtraFees::Voucher;

namespace {

// How a stored voucher of Arun (LIBRARY 300, LAB 200, LIBRARY paid) is edited.
enum class Edit {
    RemovePaidLine,
    PaidLineToAnotherHead,
    ChangePaidAmount,
    RemoveUnpaidLine,
    AnotherStudent,
};

// Who the receipt on the voucher's LIBRARY line is of.
enum class Receipt {
    ArunsStanding,
    ArunsCancelled,
    BindusStanding,
    OfAnotherVoucherType,
};

} // namespace

Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(Receipt)

class ExtraFeesTest : public tavrin::test::TestCase
{
    Q_OBJECT

    test::SharedCompany m_company;

protected:
    void setUp() override
    {
        fees::registerFeeLink();
        m_company.open(QStringLiteral("EXTRAFEES"));
        test::logInAsAdmin();
        shell::globalSettings().AmountFormat = QStringLiteral("#0.00");
        fillSchool(company());
    }
    void tearDown() override { m_company.close(); }
    db::Connection &company() { return *m_company; }

    void addReceiptAs(Receipt receipt, qint64 vchId)
    {
        // No save writes a receipt of another student against Arun's voucher, nor one naming a
        // voucher type the voucher is not of: those stay written by hand.
        if (receipt == Receipt::BindusStanding)
            test::joinings::addForeignReceipt(company(), Bindu, ExtraFeesType, vchId, Library);
        else if (receipt == Receipt::OfAnotherVoucherType)
            test::joinings::addForeignReceipt(company(), Arun, ExamChargesType, vchId, Library);
        else
            addReceipt(company(), Arun, ExtraFeesType, vchId, Library, receipt == Receipt::ArunsCancelled);
    }

private Q_SLOTS:
    // Each line is stored with the voucher's header and posted as one due of the voucher
    // date's month, falling on that very date, with its amount rounded to the company's
    // decimals; a line without a head is neither stored nor posted.
    void eachLineIsStoredAndPostedAsADueOfTheVouchersMonth()
    {
        Voucher voucher = voucherFor(Arun, {line(Library, 300.456), line(0, 0), line(Lab, 200)});
        voucher.lines[0].slNo = 1;
        voucher.lines[2].slNo = 3;
        voucher.vchNo = 12;
        const qint64 vchId = store(company(), voucher);

        QCOMPARE(test::rowTexts(company(),
                                u"SELECT VchNo, StudentID, FeesID, ClassID, SemesterID, StaffID, UserName, SlNo, "
                                "Amount, VchtypeID, CCID FROM tblExtraFees WHERE VchID = ? ORDER BY SlNo"_qs,
                                {vchId}),
                 (QStringList{"12:1:4:1:1:1:ADMIN:1:300.46:40:1", "12:1:5:1:1:1:ADMIN:3:200:40:1"}));
        QCOMPARE(test::countOf(company(), u"SELECT COUNT(*) FROM tblExtraFees WHERE VchDate = ?"_qs, {VoucherDate}),
                 qint64(2));
        QCOMPARE(
            test::rowTexts(company(),
                           u"SELECT VchTypeID, RefNO, FJID, FSID, FineFSID, FJVchtypeID, StudentID, CCID, "
                           "ClassID, SemesterID, Division, FeesID, Amountd, Amountc, DueDate, Period, VchNo "
                           "FROM tblFeesHistory WHERE VchTypeID = ? ORDER BY FeesID"_qs,
                           {ExtraFeesType}),
            (QStringList{QStringLiteral("40:%1:%1:%1:%1:40:1:1:1:1:A:4:300.46:0:August/2021:ExtraFees:12").arg(vchId),
                         QStringLiteral("40:%1:%1:%1:%1:40:1:1:1:1:A:5:200:0:August/2021:ExtraFees:12").arg(vchId)}));
        QCOMPARE(test::countOf(company(),
                               u"SELECT COUNT(*) FROM tblFeesHistory WHERE VchTypeID = ? AND VchDate = ? "
                               "AND FeesDate = ? AND FeesDueDate = ?"_qs,
                               {ExtraFeesType, VoucherDate, VoucherDate, VoucherDate}),
                 qint64(2));
    }

    // Numbers are proposed over every extra-fees voucher type together, and ids count over
    // all of them; a voucher handed over without a number takes the next one in the save.
    void numbersAndIdsCountOverEveryExtraFeesVoucherType()
    {
        QCOMPARE(fees::ExtraFees::ProposedNumber(company()), qint64(1));
        Voucher exam = voucherFor(Bindu, {line(Lab, 50)}, ExamChargesType);
        exam.vchNo = 7;
        const qint64 examId = store(company(), exam);
        QCOMPARE(fees::ExtraFees::ProposedNumber(company()), qint64(8));

        Voucher unnumbered = voucherFor(Arun, {line(Library, 300)});
        db::Transaction transaction(company());
        fees::ExtraFees::SaveExtraFees(transaction, unnumbered);
        transaction.commit();
        QCOMPARE(unnumbered.vchId, examId + 1);
        QCOMPARE(unnumbered.vchNo, qint64(8));
    }

    // An edit writes the voucher again under its id: its rows and its dues are replaced, never
    // added to, and what it is read back as is what was saved.
    void anEditReplacesRowsAndDues()
    {
        const qint64 vchId = storeLibraryAndLab(company());
        std::optional<fees::ExtraFees::StoredVoucher> stored = fees::ExtraFees::ReadExtraFees(company(), vchId);
        QVERIFY(stored);
        QCOMPARE(stored->admissionNo, QStringLiteral("101"));
        QCOMPARE(stored->studentName, QStringLiteral("Arun"));
        QCOMPARE(stored->className, QStringLiteral("BSc(21/22)"));
        QCOMPARE(stored->voucher.division, QStringLiteral("A"));
        QCOMPARE(stored->voucher.lines.size(), 2);
        QCOMPARE(stored->voucher.lines.at(1).feesName, QStringLiteral("LAB"));

        Voucher edited = stored->voucher;
        edited.lines = {line(Lab, 250), line(Tuition, 75)};
        db::Transaction transaction(company());
        fees::ExtraFees::SaveExtraFees(transaction, edited);
        transaction.commit();

        QCOMPARE(edited.vchId, vchId);
        QCOMPARE(writtenBy(company(), vchId),
                 (QStringList{"5:250:1:1:1", "2:75:1:2:1", "2:75:1:ExtraFees:August/2021",
                              "5:250:1:ExtraFees:August/2021"}));
    }

    // A head paid by a receipt standing against this voucher cannot lose its line: removing
    // it, giving the line another head or the voucher another student is refused and leaves
    // the voucher as it was; the paid line's amount may change, an unpaid line may go, and a
    // cancelled receipt, another student's or another voucher type's does not count.
    void anEditKeepsTheHeadsAReceiptSettled_data()
    {
        QTest::addColumn<Receipt>("receipt");
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<bool>("refused");
        QTest::newRow("paid line removed") << Receipt::ArunsStanding << Edit::RemovePaidLine << true;
        QTest::newRow("paid line given another head") << Receipt::ArunsStanding << Edit::PaidLineToAnotherHead << true;
        QTest::newRow("voucher given another student") << Receipt::ArunsStanding << Edit::AnotherStudent << true;
        QTest::newRow("paid line's amount changed") << Receipt::ArunsStanding << Edit::ChangePaidAmount << false;
        QTest::newRow("unpaid line removed") << Receipt::ArunsStanding << Edit::RemoveUnpaidLine << false;
        QTest::newRow("cancelled receipt") << Receipt::ArunsCancelled << Edit::RemovePaidLine << false;
        QTest::newRow("another student's receipt") << Receipt::BindusStanding << Edit::RemovePaidLine << false;
        QTest::newRow("another voucher type's receipt")
            << Receipt::OfAnotherVoucherType << Edit::RemovePaidLine << false;
    }
    void anEditKeepsTheHeadsAReceiptSettled()
    {
        QFETCH(Receipt, receipt);
        QFETCH(Edit, edit);
        QFETCH(bool, refused);
        const qint64 vchId = storeLibraryAndLab(company());
        addReceiptAs(receipt, vchId);
        const QStringList before = writtenBy(company(), vchId);
        Voucher edited = fees::ExtraFees::ReadExtraFees(company(), vchId)->voucher;
        switch (edit) {
        case Edit::RemovePaidLine: edited.lines = {line(Lab, 200)}; break;
        case Edit::PaidLineToAnotherHead: edited.lines = {line(Tuition, 300), line(Lab, 200)}; break;
        case Edit::ChangePaidAmount: edited.lines = {line(Library, 350), line(Lab, 200)}; break;
        case Edit::RemoveUnpaidLine: edited.lines = {line(Library, 300)}; break;
        case Edit::AnotherStudent: edited.studentId = Bindu; break;
        }

        bool wasRefused = false;
        try {
            db::Transaction transaction(company());
            fees::ExtraFees::SaveExtraFees(transaction, edited);
            transaction.commit();
        } catch (const fees::ExtraFees::ExtraFeesRefused &error) {
            wasRefused = true;
            QCOMPARE(error.text(),
                     QStringLiteral("Cannot Delete Fees Details. Fees Details is associated with feesreceipt."));
        }

        QCOMPARE(wasRefused, refused);
        if (refused)
            QCOMPARE(writtenBy(company(), vchId), before);
        else
            QVERIFY(writtenBy(company(), vchId) != before);
    }

    // Only a receipt of the voucher's student standing against it keeps the voucher from
    // being deleted; a deletion removes its rows and every due.
    void deletingAVoucher_data()
    {
        QTest::addColumn<Receipt>("receipt");
        QTest::addColumn<bool>("refused");
        QTest::newRow("standing receipt") << Receipt::ArunsStanding << true;
        QTest::newRow("cancelled receipt") << Receipt::ArunsCancelled << false;
        QTest::newRow("another student's receipt") << Receipt::BindusStanding << false;
        QTest::newRow("another voucher type's receipt") << Receipt::OfAnotherVoucherType << false;
    }
    void deletingAVoucher()
    {
        QFETCH(Receipt, receipt);
        QFETCH(bool, refused);
        const qint64 vchId = storeLibraryAndLab(company());
        const qint64 otherId = store(company(), voucherFor(Bindu, {line(Lab, 40)}));
        const QStringList other = writtenBy(company(), otherId);
        addReceiptAs(receipt, vchId);
        const QStringList before = writtenBy(company(), vchId);

        bool wasRefused = false;
        try {
            db::Transaction transaction(company());
            fees::ExtraFees::DeleteExtraFees(transaction, vchId);
            transaction.commit();
        } catch (const fees::ExtraFees::ExtraFeesRefused &) {
            wasRefused = true;
        }

        QCOMPARE(wasRefused, refused);
        QCOMPARE(writtenBy(company(), vchId), refused ? before : QStringList());
        QCOMPARE(writtenBy(company(), otherId), other);
    }

    // Workstations saving vouchers at the same moment, each on its own connection, never
    // share a VchID: the rows and dues under each id are one voucher's own.
    void workstationsSavingAtOnceGetIdsOfTheirOwn()
    {
        constexpr int Workstations = 6;
        constexpr int SavesEach = 3;
        QMutex mutex;
        std::map<qint64, double> sent;
        const QStringList errors = test::RunAtOnce(Workstations, [&](int number) {
            const std::unique_ptr<db::Connection> workstation = m_company.connectAgain();
            for (int s = 0; s < SavesEach; ++s) {
                const double amount = number * 100 + s;
                Voucher voucher = voucherFor(number % 2 ? Arun : Bindu, {line(Lab, amount), line(Library, amount)},
                                             number % 3 ? ExtraFeesType : ExamChargesType);
                db::Transaction transaction(*workstation);
                fees::ExtraFees::SaveExtraFees(transaction, voucher);
                transaction.commit();
                const QMutexLocker lock(&mutex);
                sent.emplace(voucher.vchId, amount);
            }
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u"; ")));
        QCOMPARE(int(sent.size()), Workstations * SavesEach);
        for (const auto &[vchId, amount] : sent) {
            const QString a = QString::number(amount);
            QCOMPARE(test::rowTexts(company(),
                                    u"SELECT FeesID, Amount FROM tblExtraFees WHERE VchID = ? ORDER BY SlNo"_qs,
                                    {vchId}),
                     (QStringList{"5:" + a, "4:" + a}));
            QCOMPARE(test::rowTexts(company(),
                                    u"SELECT FeesID, Amountd FROM tblFeesHistory WHERE FJID = ? AND Period = ? "
                                    "ORDER BY FeesID"_qs,
                                    {vchId, QStringLiteral("ExtraFees")}),
                     (QStringList{"4:" + a, "5:" + a}));
        }
    }
};

TAVRIN_REGISTER_TEST(ExtraFeesTest)
#include "tst_extrafees.moc"
