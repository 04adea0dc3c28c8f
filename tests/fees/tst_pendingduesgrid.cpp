#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "fees/FeesHistory.h"
#include "fees/FeesJoinings.h"
#include "fees/PendingDues.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Messages.h"

#include <QTest>

using namespace tavrin;
using fees::mdlFees::FillPendingFeesFromHistory;

namespace {

// Heads: TUITION (fine-chargeable, ledger 101, cost centre 1), LAB (no ledger, cost centre 1),
// HOSTEL (ledger 103, cost centre 2). Structure 7 fines TUITION in June 5 every 10 days; the
// TUITION joining 9 of student 1 carries the 10 per cent template 4.
constexpr qint64 Tuition = 21;
constexpr qint64 Lab = 22;
constexpr qint64 Hostel = 23;
constexpr qint64 FineStructure = 7;
constexpr qint64 TenPerCent = 4;
constexpr qint64 JoiningKind = 27;
constexpr qint64 ReceiptKind = 24;

// Student 1 owes TUITION June/2020 with its concession; student 2 owes LAB June and July and
// TUITION June; student 3 owes nothing; student 4 owes TUITION June and August, and has paid
// HOSTEL June 200 more than was due.
constexpr qint64 WithConcession = 1;
constexpr qint64 WithoutLedger = 2;
constexpr qint64 OwingNothing = 3;
constexpr qint64 Mixed = 4;

void insert(db::Connection &company, const char *table, const QVariantMap &row)
{
    db::insertRow(company, QString::fromLatin1(table), row);
}

struct Posting
{
    qint64 student;
    qint64 kind;
    qint64 head;
    qint64 joining;
    const char *month;
    QDate feesDueDate;
    double due = 0;
    double credit = 0;
    qint64 concessionId = 0;
};

void post(db::Transaction &transaction, const Posting &p, qint64 documentNo)
{
    const QDate first = p.feesDueDate.addDays(1 - p.feesDueDate.day());
    students::FeesHistoryEntry entry;
    entry.VchTypeID = p.kind;
    entry.RefNO = QString::number(documentNo);
    entry.VchNo = entry.RefNO;
    entry.FJID = p.joining;
    entry.FJVchtypeID = JoiningKind;
    entry.StudentID = p.student;
    entry.CCID = p.head == Hostel ? 2 : 1;
    entry.ClassID = 3;
    entry.SemesterID = 1;
    entry.FSID = FineStructure;
    entry.FeesID = p.head;
    entry.Amountd = p.due;
    entry.Amountc = p.credit;
    entry.VchDate = first;
    entry.DueDate = QString::fromLatin1(p.month);
    entry.FeesDate = first;
    entry.FeesDueDate = p.feesDueDate;
    entry.Period = QStringLiteral("Monthly");
    entry.ConcessionID = p.concessionId;
    fees::mdlFees::PostFeesHistory(transaction, entry, students::FeesPosting::Insert);
}

void fillSchool(db::Connection &company)
{
    db::Transaction transaction(company);
    for (qint64 id = 1; id <= 4; ++id)
        insert(company, "tblStudent",
               {{"StudentID", id}, {"AdmissionNo", QString::number(100 + id)}, {"StudentName", u"S%1"_qs.arg(id)}});
    const QVariant noLedger;
    const struct
    {
        qint64 id;
        const char *name;
        int fineChargeable;
        QVariant ledger;
        qint64 costCentre;
        int showInPrint;
    } heads[] = {{Tuition, "TUITION", 1, 101, 1, 1}, {Lab, "LAB", 0, noLedger, 1, 1}, {Hostel, "HOSTEL", 0, 103, 2, 0}};
    for (const auto &h : heads)
        insert(company, "tblFees",
               {{"FeesID", h.id},
                {"FeesName", h.name},
                {"CollectionPeriod", "Monthly"},
                {"FineChargeable", h.fineChargeable},
                {"LedgerID", h.ledger},
                {"CCID", h.costCentre},
                {"ShowInPrint", h.showInPrint},
                {"SortOrder", h.id}});
    insert(company, "tblFeesStructure", {{"FSID", FineStructure}, {"FSName", "GENERAL 2020"}, {"Deactivate", 0}});
    insert(company, "tblFeesStructureDetails",
           {{"FSID", FineStructure},
            {"FeesID", Tuition},
            {"Period", "Fine"},
            {"Month", "June"},
            {"Year", 2020},
            {"FineDate", 10},
            {"Amount", 5}});
    insert(company, "tblConcessionTemplate",
           {{"ConcessionID", TenPerCent},
            {"ConcessionName", "TEN"},
            {"FeesID", Tuition},
            {"ConcessionPer", 10},
            {"ConcessionAmt", 0}});
    // The TUITION joining 9 that gives student 1 the template, saved as the joining window saves
    // it; the structure has a fine line alone, so the joining posts no due of its own.
    fees::FeesJoinings::Joining joining;
    joining.vchId = 9;
    joining.vchTypeId = JoiningKind;
    joining.vchDate = QDate(2020, 6, 1);
    joining.studentId = WithConcession;
    joining.fsId = FineStructure;
    joining.classId = 3;
    joining.semesterId = 1;
    joining.concessionId = TenPerCent;
    joining.userName = u"ADMIN"_qs;
    joining.heads = {
        {.feesId = Tuition, .joined = u"YES"_qs, .fromDate = QDate(2020, 6, 1), .period = u"Monthly"_qs, .ccId = 1}};
    fees::FeesJoinings::SaveJoining(transaction, joining);

    // The dues and credits go through the fee-history poster rather than the saves: they are a
    // history made for the grid (dues falling due on the tenth, joinings 10 and 11 without rows,
    // a credit of no stored receipt), which no save makes.

    const QDate june(2020, 6, 10);
    const QDate july(2020, 7, 10);
    const QDate august(2020, 8, 10);
    const Posting postings[] = {
        // 1500 less its 10 per cent.
        {WithConcession, JoiningKind, Tuition, 9, "June/2020", june, 1350, 0, TenPerCent},
        {WithoutLedger, JoiningKind, Lab, 10, "June/2020", june, 200},
        {WithoutLedger, JoiningKind, Lab, 10, "July/2020", july, 200},
        {WithoutLedger, JoiningKind, Tuition, 10, "June/2020", june, 1000},
        {Mixed, JoiningKind, Tuition, 11, "June/2020", june, 1000},
        {Mixed, JoiningKind, Tuition, 11, "August/2020", august, 1000},
        {Mixed, JoiningKind, Hostel, 11, "June/2020", june, 800},
        {Mixed, ReceiptKind, Hostel, 11, "June/2020", june, 0, 1000},
    };
    qint64 documentNo = 0;
    for (const Posting &p : postings)
        post(transaction, p, ++documentNo);
    transaction.commit();
}

QStringList gridRow(const ui::FlexGrid &grid, int row, int lastCol)
{
    QStringList cells;
    for (int col = 0; col <= lastCol; ++col)
        cells << grid.textMatrix(row, col);
    return cells;
}

// Every cell, row datum and size of the grid, to tell whether a fill touched it at all.
QStringList snapshot(const ui::FlexGrid &grid)
{
    QStringList all{u"%1x%2 fixed %3"_qs.arg(grid.rows()).arg(grid.cols()).arg(grid.fixedRows())};
    for (int row = 0; row < grid.rows(); ++row)
        all << u"%1: %2"_qs.arg(grid.rowData(row)).arg(gridRow(grid, row, grid.cols() - 1).join(u'|'));
    for (int col = 0; col < grid.cols(); ++col)
        all << u"width %1"_qs.arg(grid.colWidth(col));
    return all;
}

// Head, due month, fine (column 4) and net due (column 26) of each fee line, the empty entry
// line last as "-".
QStringList lineSummary(const ui::FlexGrid &grid)
{
    QStringList lines;
    for (int row = 1; row < grid.rows(); ++row) {
        const QString head = grid.textMatrix(row, 1);
        lines << (head.isEmpty() ? u"-"_qs
                                 : u"%1 %2 %3 %4"_qs.arg(head, grid.textMatrix(row, 3), grid.textMatrix(row, 4),
                                                         grid.textMatrix(row, 26)));
    }
    return lines;
}

const QStringList Captions{u"SlNo"_qs,        u"FeesCategory"_qs, u"Period"_qs,     u"DueDate"_qs,
                           u"Fine"_qs,        u"Disc"_qs,         u"Concession"_qs, u"Fees"_qs,
                           u"FeesPayable"_qs, u"FinePaid"_qs,     u"Amount"_qs};

} // namespace

// The receipt grid as the fee counter fills it: the heading, a line per pending due with every
// column the receipt's save reads back, and one empty line to type in.
class PendingDuesGridTest : public tavrin::test::TestCase
{
    Q_OBJECT

protected:
    void setUp() override
    {
        m_fixture = std::make_unique<test::ShellFixture>();
        fillSchool(m_fixture->company());
        // Grouped thousands show that the company's own format is used.
        shell::globalSettings().AmountFormat = u"#,##0.00"_qs;
        m_grid = std::make_unique<ui::FlexGrid>();
    }
    void tearDown() override
    {
        m_grid.reset();
        m_fixture.reset();
    }

private Q_SLOTS:
    void aLineCarriesEveryColumnOfItsDue()
    {
        // Reckoned to 25 June: 5 on 11 June and 5 again on 21 June.
        FillPendingFeesFromHistory(false, {}, *m_grid, WithConcession, QDate(2020, 6, 30), QDate(2020, 6, 25));

        QCOMPARE(m_grid->rows(), 3);
        QCOMPARE(m_grid->cols(), 27);
        QCOMPARE(gridRow(*m_grid, 0, 10), Captions);
        for (int col = 4; col <= 10; ++col)
            QCOMPARE(m_grid->colAlignment(col) & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        QCOMPARE(m_grid->colAlignment(1) & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
        // Net due 1350, its concession 135 shown beside it, the fees before concession 1485,
        // payable the net due and the fine.
        QCOMPARE(gridRow(*m_grid, 1, 26),
                 (QStringList{u"1"_qs,           u"TUITION"_qs,  u"Monthly"_qs,  u"June/2020"_qs,   u"10.00"_qs,
                              u"0.00"_qs,        u"135.00"_qs,   u"1,485.00"_qs, u"1,360.00"_qs,    u"10.00"_qs,
                              u"1,360.00"_qs,    u"1,485.00"_qs, u"1"_qs,        u"101"_qs,         u"7"_qs,
                              u"9"_qs,           u"1"_qs,        u"10"_qs,       u"4"_qs,           u"21"_qs,
                              u"10-Jun-2020"_qs, u"3"_qs,        u"1"_qs,        u"01-Jun-2020"_qs, u"27"_qs,
                              u"7"_qs,           u"1,350.00"_qs}));
        QCOMPARE(m_grid->rowData(1), Tuition);
        QCOMPARE(gridRow(*m_grid, 2, 26), QStringList(27, QString()));
        QCOMPARE(m_grid->rowData(2), qint64(0));
        QVERIFY(m_fixture->messages.texts().isEmpty());
    }

    // The fill hands the engine the cost centres, both dates and the company's negative-balance
    // setting, and shows what comes back in the engine's order.
    void theFillAsksForWhatTheCounterShows_data()
    {
        QTest::addColumn<QList<qint64>>("costCentres");
        QTest::addColumn<QDate>("feesDate");
        QTest::addColumn<QDate>("voucherDate");
        QTest::addColumn<bool>("avoidNegative");
        QTest::addColumn<QStringList>("lines");

        const QDate june30(2020, 6, 30);
        const QDate june5(2020, 6, 5);
        QTest::newRow("every cost centre")
            << QList<qint64>{} << june30 << june5 << false
            << QStringList{u"TUITION June/2020 0.00 1,000.00"_qs, u"HOSTEL June/2020 0.00 -200.00"_qs, u"-"_qs};
        QTest::newRow("cost centre 1") << QList<qint64>{1} << june30 << june5 << false
                                       << QStringList{u"TUITION June/2020 0.00 1,000.00"_qs, u"-"_qs};
        QTest::newRow("cost centre 2") << QList<qint64>{2} << june30 << june5 << false
                                       << QStringList{u"HOSTEL June/2020 0.00 -200.00"_qs, u"-"_qs};
        QTest::newRow("fees date in August")
            << QList<qint64>{1} << QDate(2020, 8, 31) << june5 << false
            << QStringList{u"TUITION June/2020 0.00 1,000.00"_qs, u"TUITION August/2020 0.00 1,000.00"_qs, u"-"_qs};
        QTest::newRow("fine reckoned to the voucher date")
            << QList<qint64>{1} << june30 << QDate(2020, 6, 25) << false
            << QStringList{u"TUITION June/2020 10.00 1,000.00"_qs, u"-"_qs};
        QTest::newRow("no negative balance") << QList<qint64>{} << june30 << june5 << true
                                             << QStringList{u"TUITION June/2020 0.00 1,000.00"_qs, u"-"_qs};
    }
    void theFillAsksForWhatTheCounterShows()
    {
        QFETCH(QList<qint64>, costCentres);
        QFETCH(QDate, feesDate);
        QFETCH(QDate, voucherDate);
        QFETCH(bool, avoidNegative);
        QFETCH(QStringList, lines);

        shell::globalSettings().AvoidNegativeBalance = avoidNegative;
        FillPendingFeesFromHistory(false, costCentres, *m_grid, Mixed, feesDate, voucherDate);
        QCOMPARE(lineSummary(*m_grid), lines);
        for (int row = 1; row < m_grid->rows(); ++row)
            QCOMPARE(m_grid->textMatrix(row, 0), row + 1 < m_grid->rows() ? QString::number(row) : QString());
    }

    // The next student's bill replaces the last one's lines, down to the heading and one empty
    // line when he owes nothing.
    void noDuesLeaveTheHeadingAndOneEmptyLine()
    {
        FillPendingFeesFromHistory(false, {}, *m_grid, WithoutLedger, QDate(2020, 7, 31), QDate(2020, 7, 31));
        m_fixture->messages.clear();
        QCOMPARE(m_grid->rows(), 5);

        FillPendingFeesFromHistory(false, {}, *m_grid, OwingNothing, QDate(2020, 7, 31), QDate(2020, 7, 31));
        QCOMPARE(m_grid->rows(), 2);
        QCOMPARE(gridRow(*m_grid, 0, 26), Captions + QStringList(16, QString()));
        QCOMPARE(gridRow(*m_grid, 1, 26), QStringList(27, QString()));
        QCOMPARE(m_grid->rowData(1), qint64(0));
        QVERIFY(m_fixture->messages.texts().isEmpty());
    }

    // A saved receipt's grid shows what was received: whatever it holds, and however it is laid
    // out, a fill in edit mode leaves it alone.
    void editModeLeavesTheGridExactlyAsItWas()
    {
        m_grid->setCols(5);
        m_grid->setRows(3);
        m_grid->setTextMatrix(0, 1, u"Saved"_qs);
        m_grid->setTextMatrix(1, 1, u"TUITION"_qs);
        m_grid->setTextMatrix(1, 4, u"99.00"_qs);
        m_grid->setRowData(1, 77);
        m_grid->setColWidth(2, 0);
        const QStringList before = snapshot(*m_grid);

        FillPendingFeesFromHistory(true, {}, *m_grid, WithConcession, QDate(2020, 6, 30), QDate(2020, 6, 25));
        QCOMPARE(snapshot(*m_grid), before);
        QVERIFY(m_fixture->messages.texts().isEmpty());
    }

    // The save refuses a line whose head has no ledger, so the clerk is told once, and still sees
    // the line to know which head to mend.
    void aHeadWithoutLedgerIsToldOnceAndItsLinesKept()
    {
        FillPendingFeesFromHistory(false, {}, *m_grid, WithoutLedger, QDate(2020, 7, 31), QDate(2020, 6, 5));

        QCOMPARE(lineSummary(*m_grid),
                 (QStringList{u"TUITION June/2020 0.00 1,000.00"_qs, u"LAB June/2020 0.00 200.00"_qs,
                              u"LAB July/2020 0.00 200.00"_qs, u"-"_qs}));
        QCOMPARE(m_grid->textMatrix(1, 13), u"101"_qs);
        QCOMPARE(m_grid->textMatrix(2, 13), QString());
        QCOMPARE(m_grid->textMatrix(3, 13), QString());
        QCOMPARE(m_grid->rowData(2), Lab);
        const auto &shown = m_fixture->messages.shown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().text, QString::fromLatin1(fees::mdlFees::NoLedgerText));
        QCOMPARE(shown.first().icon(), int(ui::MsgInformation));
    }

    // A failed read tells its error, and never leaves the last student's lines under the new
    // student's name.
    void aFailedReadLeavesNoLinesOfTheLastStudent()
    {
        FillPendingFeesFromHistory(false, {}, *m_grid, WithConcession, QDate(2020, 6, 30), QDate(2020, 6, 25));
        QCOMPARE(m_grid->rows(), 3);
        m_fixture->company().execute(u"ALTER TABLE tblFeesHistory RENAME TO tblFeesHistoryGone"_qs);

        FillPendingFeesFromHistory(false, {}, *m_grid, Mixed, QDate(2020, 6, 30), QDate(2020, 6, 25));
        QCOMPARE(m_grid->rows(), 2);
        QCOMPARE(gridRow(*m_grid, 1, 26), QStringList(27, QString()));
        const auto &shown = m_fixture->messages.shown();
        QCOMPARE(shown.size(), 1);
        QVERIFY(!shown.first().text.isEmpty());
        QCOMPARE(shown.first().icon(), int(ui::MsgInformation));
    }

private:
    std::unique_ptr<test::ShellFixture> m_fixture;
    std::unique_ptr<ui::FlexGrid> m_grid;
};

TAVRIN_REGISTER_TEST(PendingDuesGridTest)
#include "tst_pendingduesgrid.moc"
