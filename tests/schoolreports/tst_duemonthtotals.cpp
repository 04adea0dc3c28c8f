#include "../fees/ReceiptFixture.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Users.h"

#include "fees/FeeLinkRegistration.h"
#include "fees/FeeStructures.h"
#include "fees/FeesReceiptSave.h"
#include "fees/JoiningDues.h"
#include "fees/OpeningDues.h"
#include "schoolreports/FeeCollection.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/helpers/Money.h"

#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"

#include <QTest>

namespace duemonthtotals {

using namespace tavrin;
namespace school = tavrin::test::classschool;
namespace counter = tavrin::test::receipts;

constexpr qint64 AdmissionLedger = 6003;
constexpr qint64 OpeningType = 38;
const QDate JuneEnd(2021, 6, 30);
const QDate PaidOn(2021, 7, 2);

// LAB's months of GENERAL 2021 saved again under their three-letter names, as older structures
// hold them: its dues then read "Jun/2021" where TUITION's read "June/2021".
void shortLabMonths(db::Connection &company)
{
    std::optional<fees::FeeStructures::StructureRecord> structure = fees::FeeStructures::ReadStructure(
        company, school::GeneralStructure);
    QVERIFY(structure);
    for (fees::FeeStructures::MonthlyLine &line : structure->monthly)
        if (line.feesId == school::Lab)
            line.month = line.month.left(3);
    db::Transaction transaction(company);
    fees::FeeStructures::SaveStructure(transaction, *structure);
    transaction.commit();
}

// Arun's opening dues of ADMISSION for June 2021, one line in each form the opening lines keep:
// the grid's, the month picker's and a carried-over history text.
void openingInEachForm(db::Connection &company)
{
    fees::OpeningDues::Voucher voucher{.vchTypeId = OpeningType,
                                       .vchDate = QDate(2021, 6, 1),
                                       .studentId = counter::Arun,
                                       .classId = school::BScClass,
                                       .semesterId = school::Sem1,
                                       .staffId = school::Clerk};
    const char *const forms[] = {"Jun-2021", "Jun/2021", "June/2021"};
    double amount = 100;
    for (const char *form : forms) {
        voucher.lines.append({.feesId = school::Admission,
                              .dueDate = QString::fromLatin1(form),
                              .amount = amount,
                              .ccId = 1,
                              .period = QStringLiteral("First Time")});
        amount += 100;
    }
    db::Transaction transaction(company);
    fees::OpeningDues::SaveOpening(transaction, voucher);
    transaction.commit();
}

double amountOf(const ui::GridRows &rows)
{
    double total = 0;
    for (int row = 0; row < rows.count(); ++row)
        total += rows.value(row, schoolreports::ReceiptLineColumn::Amount);
    return shell::roundAmount(total, 2);
}

} // namespace duemonthtotals

// The fee counter and the reports read a due month the same way: a student whose June dues
// carry every form the documents write pays them at the counter, and the report of receipts
// by due month counts all of that payment in June and none in July.
using namespace duemonthtotals;

class DueMonthTotalsTest : public tavrin::test::TestCase
{
    Q_OBJECT

    test::SharedCompany m_shared;

protected:
    void setUp() override
    {
        fees::registerFeeLink();
        m_shared.open(QStringLiteral("DUEMONTHTOTALS"));
        test::logInAsAdmin();
        shell::globalSettings().AmountFormat = QStringLiteral("#0.00");
        school::fill(company());
        duemonthtotals::shortLabMonths(company());
        {
            db::Transaction transaction(company());
            if (company()
                    .scalar(QStringLiteral("SELECT COUNT(*) FROM tblCostCentre WHERE CCID = ?"),
                            {counter::LabCostCentre})
                    .toLongLong()
                == 0)
                db::insertRow(
                    company(), QStringLiteral("tblCostCentre"),
                    {{QStringLiteral("CCID"), counter::LabCostCentre}, {QStringLiteral("CCName"), "COLLEGE LAB"}});
            counter::headLedger(company(), school::Tuition, counter::TuitionLedger, QStringLiteral("TUITION FEES"), 1);
            counter::headLedger(company(), school::Lab, counter::LabLedger, QStringLiteral("LAB FEES"),
                                counter::LabCostCentre);
            counter::headLedger(company(), school::Admission, duemonthtotals::AdmissionLedger,
                                QStringLiteral("ADMISSION FEES"), 1);
            transaction.commit();
        }
        counter::joinTuitionAndLab(company(), counter::Arun);
        duemonthtotals::openingInEachForm(company());
    }
    void tearDown() override { m_shared.close(); }

    db::Connection &company() { return *m_shared; }

private Q_SLOTS:
    void counterAndReportAgree()
    {
        using namespace duemonthtotals;
        // The counter lists June's dues, each due month read as June whatever its form.
        const QList<fees::mdlFees::PendingFeeLine> pending = counter::pendingLines(company(), counter::Arun, JuneEnd,
                                                                                   PaidOn);
        QStringList dues;
        for (const fees::mdlFees::PendingFeeLine &line : pending) {
            dues << line.feesName + u' ' + line.dueDate;
            QCOMPARE(line.feesDueDate, QDate(2021, 6, 1));
            QCOMPARE(students::DueMonth::parse(line.dueDate).firstDay(), QDate(2021, 6, 1));
        }
        dues.sort();
        QCOMPARE(dues, (QStringList{"ADMISSION June/2021", "LAB Jun/2021", "TUITION June/2021"}));

        const fees::FeesReceiptEntry entry = counter::receiptFor(company(), counter::Arun, JuneEnd, PaidOn);
        double paid = 0;
        for (const fees::FeesReceiptLine &line : entry.lines)
            paid += line.amount;
        QCOMPARE(shell::roundAmount(paid, 2), 1800.0);
        {
            db::Transaction transaction(company());
            fees::SaveFeesReceipt(transaction, entry);
            transaction.commit();
        }

        const auto byDueMonth = [&](const QDate &from, const QDate &to) {
            return amountOf(schoolreports::ReceiptLineRows(company(), schoolreports::ReceiptLineForm::Detailed,
                                                           {.from = from, .to = to, .byDueMonth = true}));
        };
        QCOMPARE(byDueMonth(QDate(2021, 6, 1), JuneEnd), 1800.0);
        QCOMPARE(byDueMonth(QDate(2021, 7, 1), QDate(2021, 7, 31)), 0.0);
        // The certificate's fee check reckons from the joinings and the receipts: June is paid,
        // whichever form its receipt lines name it in.
        const fees::mdlFees::JoiningDues left = fees::mdlFees::FillPendingFeesFromJoinings(company(), counter::Arun,
                                                                                           JuneEnd, JuneEnd);
        QStringList unpaid;
        for (const fees::mdlFees::JoiningDue &due : left.rows)
            unpaid << due.cells[1] + u' ' + due.cells[3] + u' ' + due.cells[10];
        QCOMPARE(unpaid, QStringList());

        // By its own date the receipt is July's, whole.
        QCOMPARE(amountOf(schoolreports::ReceiptLineRows(company(), schoolreports::ReceiptLineForm::Detailed,
                                                         {.from = QDate(2021, 7, 1), .to = QDate(2021, 7, 31)})),
                 1800.0);
    }
};

TAVRIN_REGISTER_TEST(DueMonthTotalsTest)
#include "tst_duemonthtotals.moc"
