#include "ReceiptFixture.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Users.h"
#include "Workstations.h"

#include "fees/FeeLinkRegistration.h"
#include "fees/FeesReceiptSave.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "shell/AppContext.h"

#include <QMutex>
#include <QTest>

#include <map>
#include <memory>
#include <set>
#include <stdexcept>

using namespace tavrin;
using namespace tavrin::test::receipts;
using fees::FeesReceiptEntry;
using fees::FeesReceiptLine;
using fees::SavedFeesReceipt;

namespace {

constexpr qint64 OtherReceiptType = 1024;

// What one workstation's receipt was given: its total and the part of it of each head.
struct Sent
{
    qint64 workstation = 0;
    qint64 vchNo = 0;
    double total = 0;
    double tuition = 0;
    double lab = 0;
};

} // namespace

class FeesReceiptConcurrencyTest : public tavrin::test::TestCase
{
    Q_OBJECT

    test::SharedCompany m_company;

protected:
    void setUp() override
    {
        fees::registerFeeLink();
        m_company.open(QStringLiteral("FEESCONC"));
        test::logInAsAdmin();
        shell::globalSettings().AmountFormat = QStringLiteral("#0.00");
        fillSchool(company());
    }
    void tearDown() override { m_company.close(); }
    db::Connection &company() { return *m_company; }

private Q_SLOTS:
    // Eight workstations taking receipts of one voucher type at the same moment, each on its
    // own connection: none is refused, each receipt gets an id and a number of its own (the
    // next ones, with no gap), and the rows under each id (its detail rows, its credits, its
    // postings) are that receipt's own, not a neighbour's written under a shared id.
    void eightWorkstationsSavingAtOnceGetTheirOwnIdsNumbersAndRows()
    {
        constexpr int Workstations = 8;
        constexpr int SavesEach = 3;
        constexpr int Saves = Workstations * SavesEach;
        // Receipts of another voucher type already hold the first six ids, so a receipt's id and
        // its number differ and a row written under the one in place of the other shows.
        ownReceiptType(company(), OtherReceiptType, QStringLiteral("COUNTER 2"));
        QCOMPARE(receiptsOfType(company(), OtherReceiptType, QStringLiteral("COUNTER 2"), Bindu, 6).size(), 6);
        const qint64 firstId =
            company().scalar(QStringLiteral("SELECT COALESCE(MAX(VchID), 0) + 1 FROM tblFeesReceipt")).toLongLong();
        const qint64 firstNo = company()
                                   .scalar(QStringLiteral("SELECT COALESCE(MAX(VchNO), 0) + 1 FROM tblFeesReceipt "
                                                          "WHERE VchtypeID = ?"),
                                           {FeesReceiptType})
                                   .toLongLong();
        // Arun's six pending lines (TUITION and LAB, June to August), each part-paid with an
        // amount that tells the workstation, the save and the line apart, all of them together
        // far short of any month's due, so every month stays listed.
        QCOMPARE(receiptFor(company()).lines.size(), 6);

        QMutex mutex;
        std::map<qint64, Sent> sent;
        const QStringList errors = test::RunAtOnce(Workstations, [&](int number) {
            const std::unique_ptr<db::Connection> workstation = m_company.connectAgain();
            for (int s = 0; s < SavesEach; ++s) {
                // The dues as listed a moment ago; a receipt another workstation took since is
                // told, and the clerk lists them again and saves once more.
                for (;;) {
                    FeesReceiptEntry entry = receiptFor(*workstation);
                    if (entry.lines.size() != 6)
                        throw std::runtime_error("a month is no longer listed");
                    Sent mine{number, 0, 0, 0, 0};
                    for (int l = 0; l < entry.lines.size(); ++l) {
                        FeesReceiptLine &line = entry.lines[l];
                        line.amount = number + s * 0.1 + l * 0.01;
                        mine.total += line.amount;
                        (line.feesId == Tuition ? mine.tuition : mine.lab) += line.amount;
                    }
                    try {
                        db::Transaction transaction(*workstation);
                        const SavedFeesReceipt saved = fees::SaveFeesReceipt(transaction, entry);
                        transaction.commit();
                        mine.vchNo = saved.vchNo;
                        const QMutexLocker lock(&mutex);
                        sent.emplace(saved.vchId, mine);
                        break;
                    } catch (const fees::FeesReceiptRefused &refused) {
                        if (refused.reason() != fees::FeesReceiptRefused::Reason::DuesChanged)
                            throw;
                    }
                }
            }
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u"; ")));
        QCOMPARE(int(sent.size()), Saves);

        const db::Recordset masters = company().query(
            QStringLiteral("SELECT VchID, VchNO, TotalAmount FROM tblFeesReceipt WHERE VchtypeID = ? ORDER BY VchID"),
            {FeesReceiptType});
        QCOMPARE(masters.recordCount(), Saves);
        std::set<qint64> numbers;
        for (int r = 0; r < Saves; ++r) {
            const qint64 vchId = masters.value(r, QStringLiteral("VchID")).toLongLong();
            QCOMPARE(vchId, firstId + r);
            const auto it = sent.find(vchId);
            QVERIFY2(it != sent.end(), qPrintable(QStringLiteral("receipt %1 was saved by nobody").arg(vchId)));
            const Sent &mine = it->second;
            const qint64 vchNo = masters.value(r, QStringLiteral("VchNO")).toLongLong();
            QCOMPARE(vchNo, mine.vchNo);
            numbers.insert(vchNo);
            QCOMPARE(masters.value(r, QStringLiteral("TotalAmount")).toDouble(), mine.total);

            const db::Recordset details = company().query(
                QStringLiteral("SELECT COUNT(*) AS N, SUM(Amount) AS Total FROM tblFeesReceiptDetails WHERE VchID = ?"),
                {vchId});
            QCOMPARE(details.integer(QStringLiteral("N")), 6);
            QCOMPARE(details.number(QStringLiteral("Total")), mine.total);

            const db::Recordset credits = company().query(
                QStringLiteral("SELECT COUNT(*) AS N, SUM(Amountc) AS Total, MIN(StudentID) AS Low, "
                               "MAX(StudentID) AS High FROM tblFeesHistory WHERE VchTypeID = ? AND RefNO = ?"),
                {FeesReceiptType, vchId});
            QCOMPARE(credits.integer(QStringLiteral("N")), 6);
            QCOMPARE(credits.number(QStringLiteral("Total")), mine.total);
            QCOMPARE(credits.integer(QStringLiteral("Low")), Arun);
            QCOMPARE(credits.integer(QStringLiteral("High")), Arun);

            // One posting per head, each debit and credit of its head's part, all carrying the
            // receipt's number.
            const db::Recordset postings = company().query(
                QStringLiteral("SELECT CrLID, COUNT(*) AS N, COUNT(DISTINCT MainID) AS Postings, SUM(AmountD) AS D, "
                               "SUM(AmountC) AS C, MIN(Narration) AS Low, MAX(Narration) AS High FROM tblVoucher "
                               "WHERE VchTypeID = ? AND Particulars = ? AND AmountD > 0 GROUP BY CrLID ORDER BY CrLID"),
                {FeesReceiptType, QString::number(vchId)});
            QCOMPARE(postings.recordCount(), 2);
            const double parts[] = {mine.tuition, mine.lab};
            const qint64 ledgers[] = {TuitionLedger, LabLedger};
            for (int p = 0; p < 2; ++p) {
                QCOMPARE(postings.value(p, QStringLiteral("CrLID")).toLongLong(), ledgers[p]);
                QCOMPARE(postings.value(p, QStringLiteral("Postings")).toLongLong(), 1);
                QCOMPARE(postings.value(p, QStringLiteral("D")).toDouble(), parts[p]);
                QCOMPARE(postings.value(p, QStringLiteral("Low")).toString(), QString::number(vchNo));
                QCOMPARE(postings.value(p, QStringLiteral("High")).toString(), QString::number(vchNo));
            }
            const db::Recordset sides = company().query(
                QStringLiteral("SELECT COUNT(*) AS N, SUM(AmountD) AS D, SUM(AmountC) AS C FROM tblVoucher "
                               "WHERE VchTypeID = ? AND Particulars = ?"),
                {FeesReceiptType, QString::number(vchId)});
            QCOMPARE(sides.integer(QStringLiteral("N")), 4);
            QCOMPARE(sides.number(QStringLiteral("D")), mine.total);
            QCOMPARE(sides.number(QStringLiteral("C")), mine.total);
        }
        QCOMPARE(int(numbers.size()), Saves);
        QCOMPARE(*numbers.begin(), firstNo);
        QCOMPARE(*numbers.rbegin(), firstNo + Saves - 1);
        // Every workstation's saves all got through.
        std::map<qint64, int> perWorkstation;
        for (const auto &[vchId, mine] : sent)
            ++perWorkstation[mine.workstation];
        QCOMPARE(int(perWorkstation.size()), Workstations);
        for (const auto &[workstation, count] : perWorkstation)
            QCOMPARE(count, SavesEach);
    }
};

TAVRIN_REGISTER_TEST(FeesReceiptConcurrencyTest)
#include "tst_feesreceiptconcurrency.moc"
