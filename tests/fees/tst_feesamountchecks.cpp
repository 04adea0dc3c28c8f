/*
 * Puts amounts that cannot be booked (infinity, NaN, values too large) through the saves of the
 * fee counter and checks that they throw AmountOutOfRange and leave the stored rows unchanged. The
 * data function supplies closures of one common shape, each building an otherwise complete
 * document around the bad value. The test function runs one closure in a transaction and compares
 * a text snapshot of the tables from before and after. Further tests cover the limits of
 * isValidAmount, the wording of the refusal, and a finite negative receipt line, which is saved
 * but credits 0. They work on the school that setUp fills, so the company must be open before a
 * test reads it.
 */
#include "Books.h"
#include "ExtraFeesFixture.h"
#include "OpeningFixture.h"
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "TransferFixture.h"
#include "Users.h"

#include "fees/BusJoiningSave.h"
#include "fees/ExtraFees.h"
#include "fees/FeeLinkRegistration.h"
#include "fees/FeeTransferSave.h"
#include "fees/FeesJoinings.h"
#include "fees/FeesReceiptAmounts.h"
#include "fees/FeesReceiptSave.h"
#include "fees/OpeningDues.h"
#include "students/BusJoinings.h"
#include "students/ClassJoining.h"

#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/helpers/Money.h"
#include "vouchertypes/VoucherLines.h"

#include <QTest>

#include <functional>
#include <limits>

using namespace tavrin;
using namespace tavrin::test::transfers;

namespace {

// A document of the fee counter saved with one amount replaced by `bad`, in the transaction.
using BadSave = std::function<void(db::Transaction &, db::Connection &, double bad)>;

// Infinity and NaN need separate cases because they fail differently: infinity lies beyond any
// finite limit, while ordered comparisons with NaN are false, so a check written only as "amount >
// limit" would let NaN through.
const double Infinite = std::numeric_limits<double>::infinity();
const double NotANumber = std::numeric_limits<double>::quiet_NaN();
// What the receipt window read from a cell of 400 nines.
const double FourHundredDigits = fees::CellNumber(QString(400, u'9'));
// Finite, but its paise are past what the books keep.
constexpr double TooLarge = 1e14;

// The books, the fee history, the receipts and every fee document's rows, each table's rows
// sorted.
QString everything(db::Connection &company)
{
    // The shared snapshot comes first, then the loop appends the tables of the separate fee
    // documents. A new fee document that writes to another table has to be added to the list, or a
    // stray row there would go unnoticed.
    QString all = test::feeBooksSnapshot(company);
    for (const char *table :
         {"tblFeeTransfer", "tblFeesJoining", "tblOpening", "tblExtraFees", "tblBusJoining", "tblClassStudents"}) {
        // A table name cannot be bound as a parameter, so it is joined into the text; the names
        // come only from the fixed list above.
        QStringList rows = test::rowTexts(company, QStringLiteral("SELECT * FROM ") + QLatin1String(table));
        // The SELECT has no ORDER BY, so the database may return rows in any order. Sorting makes
        // two snapshots equal whenever the rows are equal.
        rows.sort();
        // The table's name heads its rows, so the same row text under another table gives a
        // different snapshot, and an empty table still leaves its mark.
        all += QLatin1String(table) + u'\n' + rows.join(u'\n') + u'\n';
    }
    return all;
}

// What Arun still owes of TUITION for June 2021 in the fee history.
double juneTuitionOwed(db::Connection &company)
{
    // Debits less credits: 1,000 charged and 1,000 received gives 0. COALESCE turns the NULL that
    // SUM returns over no rows into 0, so a month never charged also reads as 0.
    return company
        .scalar(QStringLiteral("SELECT COALESCE(SUM(Amountd), 0) - COALESCE(SUM(Amountc), 0) FROM tblFeesHistory "
                               "WHERE StudentID = ? AND FeesID = ? AND DueDate = ?"),
                {Arun, Tuition, QStringLiteral("June/2021")})
        .toDouble();
}

} // namespace

// addColumn and QFETCH carry values in a QVariant, which needs the type declared to Qt's meta-type
// system. The macro specialises a Qt template, so it stands outside the unnamed namespace.
Q_DECLARE_METATYPE(BadSave)

class FeesAmountChecksTest : public tavrin::test::TestCase
{
    Q_OBJECT

    test::SharedCompany m_shared;

protected:
    // The order matters: paidSchool fills the company through company(), so it has to follow
    // open(). The link, the login and the two-decimal format are also in place before the school
    // is filled.
    void setUp() override
    {
        fees::registerFeeLink();
        m_shared.open(QStringLiteral("AMOUNTCHECKS"));
        test::logInAsAdmin();
        shell::globalSettings().AmountFormat = QStringLiteral("#0.00");
        paidSchool(company());
    }
    void tearDown() override { m_shared.close(); }

    // Usable only between open() in setUp and close() in tearDown, as it dereferences the shared
    // company.
    db::Connection &company() { return *m_shared; }

private Q_SLOTS:
    // The books keep thirteen digits to the paisa: an amount whose paise they would lose,
    // infinity and NaN are no amounts; everything a school writes is.
    void onlyAmountsTheBooksKeepAreAmounts_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<bool>("valid");
        QTest::newRow("a fee") << 1250.5 << true;
        QTest::newRow("a refund") << -600.0 << true;
        // Eleven digits before the point and two after make the thirteen that are kept. One paisa
        // more is 1e11, with twelve digits before the point, and the rows for ten thousand crore
        // expect that to be refused.
        QTest::newRow("the largest to the paisa") << 99'999'999'999.99 << true;
        QTest::newRow("the largest below zero") << -99'999'999'999.99 << true;
        QTest::newRow("ten thousand crore") << 1e11 << false;
        QTest::newRow("minus ten thousand crore") << -1e11 << false;
        QTest::newRow("1e300") << 1e300 << false;
        QTest::newRow("400 digits") << FourHundredDigits << false;
        QTest::newRow("minus infinity") << -Infinite << false;
        QTest::newRow("NaN") << NotANumber << false;
    }
    void onlyAmountsTheBooksKeepAreAmounts()
    {
        QFETCH(double, amount);
        QFETCH(bool, valid);
        // The second argument is the number of decimals, so the limit under test is the one for
        // paise.
        QCOMPARE(shell::isValidAmount(amount, 2), valid);
    }

    // Every money save of the fee counter refuses an amount that is no amount before it writes
    // anything: nothing reaches the documents, the fee history or the books.
    void moneySavesRefuseAmountsThatAreNoAmounts_data()
    {
        QTest::addColumn<BadSave>("save");
        QTest::addColumn<double>("bad");

        // The receipt for Bindu is complete apart from the first line's amount, so a refusal can
        // only be due to that value. The same closure serves three rows with different bad values.
        const BadSave receiptAmount = [](db::Transaction &transaction, db::Connection &company, double bad) {
            fees::FeesReceiptEntry entry = receiptFor(company, Bindu);
            entry.lines[0].amount = bad;
            fees::SaveFeesReceipt(transaction, entry);
        };
        // Spoils the fees of the second line and leaves its amount alone, so checking only the
        // amount received would not be enough to pass.
        const BadSave receiptFees = [](db::Transaction &transaction, db::Connection &company, double bad) {
            fees::FeesReceiptEntry entry = receiptFor(company, Bindu);
            entry.lines[1].fees = bad;
            fees::SaveFeesReceipt(transaction, entry);
        };
        QTest::newRow("receipt amount of 400 digits") << receiptAmount << FourHundredDigits;
        QTest::newRow("receipt amount NaN") << receiptAmount << NotANumber;
        QTest::newRow("receipt amount too large") << receiptAmount << TooLarge;
        QTest::newRow("receipt fees minus infinity") << receiptFees << -Infinite;

        // Moves the bad amount from June's TUITION to September's Lab, two different heads and
        // months, so the document is at fault in nothing but its amount.
        QTest::newRow("transfer") << BadSave([](db::Transaction &transaction, db::Connection &company, double bad) {
            fees::FeeTransfers::SaveFeeTransfer(transaction,
                                                transferOf(company, 1, Tuition, QStringLiteral("June/2021"), Lab,
                                                           QStringLiteral("September/2021"), bad));
        }) << Infinite;
        // The bad value is the concession on a joined head, not a fee. The structure is set as
        // well, so that the joining is complete and the concession is what gets refused.
        QTest::newRow("joining concession") << BadSave([](db::Transaction &transaction, db::Connection &, double bad) {
            fees::FeesJoinings::JoinedHead head = test::joinings::head(Library, JoiningDate);
            head.concessionAmt = bad;
            fees::FeesJoinings::Joining joining = test::joinings::generalJoining(Arun, JoiningDate, {head});
            joining.fsId = GeneralStructure;
            fees::FeesJoinings::SaveJoining(transaction, joining);
        }) << NotANumber;
        QTest::newRow("opening") << BadSave([](db::Transaction &transaction, db::Connection &, double bad) {
            fees::OpeningDues::Voucher voucher = test::openings::voucherOf(
                Arun, {test::openings::line(Tuition, QDate(2021, 5, 1), bad)});
            fees::OpeningDues::SaveOpening(transaction, voucher);
        }) << TooLarge;
        QTest::newRow("extra fees") << BadSave([](db::Transaction &transaction, db::Connection &, double bad) {
            fees::ExtraFees::Voucher voucher = test::extrafees::voucherFor(Arun, {test::extrafees::line(Library, bad)});
            fees::ExtraFees::SaveExtraFees(transaction, voucher);
        }) << Infinite;
        // The fee of the single student's row is bad, while the fine stays a plain "5" held as
        // text.
        QTest::newRow("bus joining") << BadSave([](db::Transaction &transaction, db::Connection &, double bad) {
            fees::BusJoiningSave::Joining joining{.vchDate = JoiningDate,
                                                  .classId = BScClass,
                                                  .className = QStringLiteral("BSc(21/22)"),
                                                  .semesterId = Sem1,
                                                  .fineDay = QStringLiteral("10"),
                                                  .fine = QStringLiteral("5")};
            joining.rows.append({.studentId = Arun,
                                 .fromDate = JoiningDate,
                                 .toDate = AugustEnd,
                                 .routeId = 1,
                                 .busStopId = 1,
                                 .carrierIdFn = 1,
                                 .carrierIdAn = 1,
                                 .fee = bad});
            fees::BusJoiningSave::Save(transaction, joining);
        }) << Infinite;
        // Calls the line writer directly, without a joining document around it. The fee is a sound
        // 600 and only the fine is NaN, so this row passes only if the fine is checked too.
        QTest::newRow("bus line") << BadSave([](db::Transaction &transaction, db::Connection &, double bad) {
            students::BusJoinings::WriteBusLine(transaction, {.vchId = 900, .vchNo = 900, .vchDate = JoiningDate},
                                                {.studentId = Arun,
                                                 .classId = BScClass,
                                                 .semesterId = Sem1,
                                                 .fromDate = JoiningDate,
                                                 .toDate = AugustEnd,
                                                 .fee = 600,
                                                 .duesDate = JoiningDate,
                                                 .fine = bad});
        }) << NotANumber;
        // The bus fee travels inside a class joining, so the bus flag is set along with route,
        // stop and dates. A refusal must also undo the joining itself, which is why
        // tblClassStudents is in the snapshot.
        QTest::newRow("class join's bus") << BadSave([](db::Transaction &transaction, db::Connection &, double bad) {
            students::ClassJoining::JoinStudent(transaction,
                                                {.studentId = test::joinings::Chitra,
                                                 .admissionNo = QStringLiteral("103"),
                                                 .studentName = QStringLiteral("Chitra"),
                                                 .admissionDate = JoiningDate,
                                                 .classId = BScClass,
                                                 .className = QStringLiteral("BSc(21/22)"),
                                                 .semesterId = Sem1,
                                                 .semesterName = QStringLiteral("SEM 1"),
                                                 .joiningDate = JoiningDate,
                                                 .bus = true,
                                                 .routeId = 1,
                                                 .busStopId = 1,
                                                 .carrierId = 1,
                                                 .busFee = bad,
                                                 .busFromDate = JoiningDate,
                                                 .busToDate = AugustEnd,
                                                 .userName = QStringLiteral("ADMIN")});
        }) << Infinite;
        // Goes straight to the voucher poster, with no fee document in front of it, so the poster
        // has to refuse the amount by itself. Cash is debited and TUITION credited with the one
        // amount.
        QTest::newRow("posting") << BadSave([](db::Transaction &transaction, db::Connection &, double bad) {
            vouchertypes::mdlAccounts::VoucherPosting posting;
            posting.vchTypeId = FeesReceiptType;
            posting.date = ReceiptDate;
            posting.drLid = CashLedger;
            posting.crLid = TuitionLedger;
            posting.particulars = QStringLiteral("900");
            posting.narration = QStringLiteral("900");
            posting.amount = bad;
            vouchertypes::mdlAccounts::PostVoucher(transaction, posting);
        }) << FourHundredDigits;
    }
    void moneySavesRefuseAmountsThatAreNoAmounts()
    {
        QFETCH(BadSave, save);
        QFETCH(double, bad);
        // Taken before the transaction opens, so it holds the state that the refused save must
        // leave behind.
        const QString before = everything(company());
        {
            // The block ends the transaction before the tables are read again. It is never
            // committed, so the second snapshot shows what remains once it has been given up.
            db::Transaction transaction(company());
            QVERIFY_THROWS_EXCEPTION(shell::AmountOutOfRange, save(transaction, company(), bad));
        }
        QCOMPARE(everything(company()), before);
        // Matching snapshots show that nothing changed; this checks in addition that the books
        // balance, using the amount comparison instead of an exact test against 0.0.
        QVERIFY(shell::isZeroAmount(test::booksDifference(company())));
    }

    // The refusal names the amount by its line, as the clerk finds it in the grid.
    void theRefusalNamesTheAmount()
    {
        fees::FeesReceiptEntry entry = receiptFor(company(), Bindu);
        entry.lines[1].amount = FourHundredDigits;
        db::Transaction transaction(company());
        try {
            fees::SaveFeesReceipt(transaction, entry);
            QFAIL("the receipt was saved");
        } catch (const shell::AmountOutOfRange &refused) {
            QCOMPARE(refused.text(), QStringLiteral("Amount of line 2 is not an amount that can be saved."));
        }
    }

    // A line typed below zero against a due the history lists as owed settles nothing: it
    // credits 0, and June is owed as before. (An overpaid month the history lists below zero is
    // still used up by its negative line: FeesReceiptSaveTest::overpaidMonthIsUsedUpOnce.)
    void aNegativeLineCreditsNothing()
    {
        fees::FeesReceiptEntry entry = receiptFor(company(), Arun, QDate(2021, 9, 30), QDate(2021, 9, 30));
        QCOMPARE(juneTuitionOwed(company()), 0.0);
        // September's TUITION, listed at 1,000, typed as -500: the window works out -500 payable
        // and -500 received.
        fees::FeesReceiptLine *september = nullptr;
        // The loop takes references because the pointer must reach the entry's own line; a copy
        // would leave the saved receipt unchanged. The pointer holds only while entry.lines is not
        // resized.
        for (fees::FeesReceiptLine &line : entry.lines)
            if (line.feesId == Tuition && line.dueDate == QStringLiteral("September/2021"))
                september = &line;
        // Stops the test if the receipt lists no such line, before the pointer is dereferenced.
        QVERIFY(september);
        QCOMPARE(september->actualFee, 1000.0);
        // All three fields are set by hand, since no window is there to work out the payable and
        // received figures from the typed fee. The listed due of 1,000 stays as it is.
        september->fees = -500;
        september->feesPayable = -500;
        september->amount = -500;
        QCOMPARE(september->credit(), 0.0);

        // The commit makes the receipt lasting before the history is read; saved.vchId is then
        // used to find its rows.
        db::Transaction transaction(company());
        const fees::SavedFeesReceipt saved = fees::SaveFeesReceipt(transaction, entry);
        transaction.commit();

        // Looks only at what this receipt credited to September's TUITION. With COALESCE the check
        // holds both when the receipt wrote no such row and when it wrote one crediting 0.
        QCOMPARE(company()
                     .scalar(QStringLiteral("SELECT COALESCE(SUM(Amountc), 0) FROM tblFeesHistory WHERE VchTypeID = ? "
                                            "AND RefNO = ? AND FeesID = ? AND DueDate = ?"),
                             {FeesReceiptType, QString::number(saved.vchId), Tuition, QStringLiteral("September/2021")})
                     .toDouble(),
                 0.0);
        // Across all documents September still stands at 1,000 - 0 = 1,000. A credit of -500 would
        // have raised it to 1,500, and one of 500 would have lowered it to 500.
        QCOMPARE(
            company()
                .scalar(QStringLiteral("SELECT SUM(Amountd) - SUM(Amountc) FROM tblFeesHistory WHERE StudentID = ? "
                                       "AND FeesID = ? AND DueDate = ?"),
                        {Arun, Tuition, QStringLiteral("September/2021")})
                .toDouble(),
            1000.0);
    }
};

// Q_OBJECT sits in a class defined in this .cpp, so the generated .moc has to be included here,
// after the class, for the test slots to be known to Qt.
TAVRIN_REGISTER_TEST(FeesAmountChecksTest)
#include "tst_feesamountchecks.moc"
