#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Workstations.h"

#include "vouchertypes/VoucherLines.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"

#include <QTest>
#include <QThread>

#include <memory>
#include <vector>

using namespace tavrin;
using namespace tavrin::vouchertypes::mdlAccounts;

class PostingConcurrencyTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    // Eight workstations saving receipts at the same moment, each on its own connection:
    // every posting gets a MainID and a TrID of its own, shared by its two rows only, and
    // no number is skipped. On the embedded engine the connections share one file and its
    // write lock, which the keys rely on just the same.
    void eightConnectionsNeverShareAPostingsKeys()
    {
        test::TestInstall install;
        const QString catalog = QStringLiteral("POSTCO");
        std::unique_ptr<db::Connection> company = install.createModelCompany(catalog);
        constexpr int Workstations = 8;
        constexpr int SavesEach = 15;
        constexpr int PostingsPerSave = 2;
        const QStringList errors = test::RunAtOnce(Workstations, [&](int number) {
            db::Connection own(install.address(), catalog, install.credentials());
            own.open();
            for (int save = 0; save < SavesEach; ++save) {
                const QString document = QString::number(number * 1000 + save + 1);
                db::Transaction transaction(own);
                for (int n = 0; n < PostingsPerSave; ++n) {
                    VoucherPosting p;
                    p.vchTypeId = 7;
                    p.date = QDate(2026, 4, 10);
                    p.drLid = 3;
                    p.crLid = 52 + n;
                    p.particulars = document;
                    p.amount = 10 + n;
                    PostVoucher(transaction, p);
                    QThread::usleep(100); // another workstation's save gets its turn to interleave
                }
                CheckVoucherBalance(transaction, 7, document);
                transaction.commit();
            }
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u"; ")));

        constexpr int Postings = Workstations * SavesEach * PostingsPerSave;
        QCOMPARE(company->scalar(QStringLiteral("SELECT COUNT(*) FROM tblVoucher")).toInt(), 2 * Postings);
        for (const QString column : {QStringLiteral("MainID"), QStringLiteral("TrID")}) {
            // Each key held by exactly the two rows of one posting of one document.
            const db::Recordset keys = company->query(
                QStringLiteral("SELECT %1 AS K, COUNT(*) AS N, COUNT(DISTINCT Particulars) AS Documents, "
                               "SUM(Reconciled) AS Mirrors FROM tblVoucher GROUP BY %1 ORDER BY %1")
                    .arg(column));
            QCOMPARE(keys.recordCount(), Postings);
            for (int r = 0; r < keys.recordCount(); ++r) {
                QCOMPARE(keys.value(r, QStringLiteral("K")).toLongLong(), qint64(r + 1));
                QCOMPARE(keys.value(r, QStringLiteral("N")).toInt(), 2);
                QCOMPARE(keys.value(r, QStringLiteral("Documents")).toInt(), 1);
                QCOMPARE(keys.value(r, QStringLiteral("Mirrors")).toInt(), 1);
            }
        }
    }
};

TAVRIN_REGISTER_TEST(PostingConcurrencyTest)

#include "tst_postingconcurrency.moc"
