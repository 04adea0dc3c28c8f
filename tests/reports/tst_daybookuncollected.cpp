/*
 * Saves two fee receipts, one as the fixture makes it and one by a cheque still held, and checks
 * which of them the day's book lists. Before the test a shared company is opened and filled with
 * the school's data. The voucher ids that the saves return are then matched against the ids
 * carried by the day book's rows.
 */
#include "../fees/ReceiptFixture.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Users.h"

#include "fees/FeeLinkRegistration.h"
#include "fees/FeesReceiptSave.h"
#include "reports/DayBook.h"
#include "reports/VoucherRows.h"

#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"

#include <QTest>

using namespace tavrin;
using namespace tavrin::test::receipts;
namespace col = reports::DayBookColumn;

// The day book lists what reached the books: a fee receipt by a cheque not yet collected posts
// lines that count nowhere until the cheque is collected, and the day book leaves them out.
class DayBookUncollectedTest : public tavrin::test::TestCase
{
    Q_OBJECT

    test::SharedCompany m_shared;

protected:
    void setUp() override
    {
        fees::registerFeeLink();
        m_shared.open(QStringLiteral("DAYBOOKCHEQUE"));
        test::logInAsAdmin();
        shell::globalSettings().AmountFormat = QStringLiteral("#0.00");
        fillSchool(company());
    }
    void tearDown() override { m_shared.close(); }

    db::Connection &company() { return *m_shared; }

    qint64 save(const fees::FeesReceiptEntry &entry)
    {
        // The commit comes after the save, so a save that throws leaves this method without
        // reaching it.
        db::Transaction transaction(company());
        const fees::SavedFeesReceipt saved = fees::SaveFeesReceipt(transaction, entry);
        transaction.commit();
        return saved.vchId;
    }

    // The receipts whose lines the day's book lists, by the voucher id its rows carry.
    QSet<QString> receiptsListed()
    {
        const reports::DayBook book = reports::DayBookRows(company(),
                                                           {.from = ReceiptDate,
                                                            .to = ReceiptDate,
                                                            .detail = true,
                                                            .finYearStart = QDate(2021, 4, 1),
                                                            .classes = reports::ReadVoucherClasses(company())});
        QSet<QString> listed;
        // Rows of other voucher types are skipped, and the set folds the several rows one receipt
        // may have into a single id.
        for (int row = 0; row < book.rows.count(); ++row)
            if (book.rows.text(row, col::VchTypeId) == QString::number(FeesReceiptType))
                listed.insert(book.rows.text(row, col::VoucherId));
        return listed;
    }

private Q_SLOTS:
    void anUncollectedChequeIsNotInTheDayBook()
    {
        const qint64 cash = save(receiptFor(company(), Arun));
        fees::FeesReceiptEntry cheque = receiptFor(company(), Bindu);
        cheque.mop = QStringLiteral("CHEQUE");
        cheque.chequeNo = QStringLiteral("445566");
        cheque.bankName = QStringLiteral("STATE BANK");
        cheque.chequeStatus = QStringLiteral("Holding");
        cheque.collectedBank = BankLedger;
        const qint64 held = save(cheque);
        // Shows that the held receipt did post: four lines carry its voucher id and the Optional
        // mark. Without this check the comparison below would also pass if the cheque had posted
        // nothing.
        QCOMPARE(company()
                     .scalar(QStringLiteral("SELECT COUNT(*) FROM tblVoucher WHERE Particulars = ? AND Optional = 1"),
                             {QString::number(held)})
                     .toLongLong(),
                 qint64(4));

        // Equality of the sets works both ways: the first receipt has to be listed, and the held
        // one must be absent.
        QCOMPARE(receiptsListed(), QSet<QString>{QString::number(cash)});
    }
};

TAVRIN_REGISTER_TEST(DayBookUncollectedTest)
#include "tst_daybookuncollected.moc"
