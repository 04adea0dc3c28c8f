/*
 * Checks the fee collection reports against a seeded school, both as plain rows and as drawn in
 * the display window. The row tests call the function that builds a report's rows and compare them
 * as text or as a sum. The window tests open a display, run the whole report on it and look at its
 * caption, buttons, hidden columns and totals. Tests that need special receipts add or change them
 * in the database before calling the report, since the reports read whatever the tables hold at
 * that moment.
 */
#include "FeeReportSchool.h"
#include "TestCase.h"
#include "TestMain.h"

#include "schoolreports/FeeCollection.h"

#include "platform/ui/FlexGrid.h"

#include <QAction>
#include <QDateEdit>
#include <QTest>

#include <memory>

using namespace tavrin;
using namespace tavrin::test::feereports;
using reports::frmAccDisplay;
namespace sr = tavrin::schoolreports;

// Lets QTest store the enum in a data column and fetch it again. The macro has to stand at global
// scope and ahead of the first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(sr::ReceiptLineForm)

namespace {

// The text a separator row holds in each of its cells; the comparison is exact, so the length
// counts as well.
const QString Line = QString(81, u'_');

// Builds the expected text of a separator row, with the line repeated in every column:
// separator(3) is three lines joined by two bars. The argument must be the report's full column
// count, hidden columns included, such as 13 for the receipt lines.
QString separator(int cols)
{
    QStringList cells;
    for (int col = 0; col < cols; ++col)
        cells << Line;
    return cells.join(u'|');
}

// Every row as its cells joined by "|"; the empty rows between and after the lines as "".
QStringList rowTexts(const ui::GridRows &rows)
{
    QStringList texts;
    for (int row = 0; row < rows.count(); ++row) {
        QStringList cells;
        // Starts true for each row and stays so only while every cell is blank. An empty row then
        // gives "" whatever the number of columns, whereas the texts taken from a window's grid
        // keep their bars, as in "||||". A result without rows gives an empty list, which differs
        // from a list holding one "".
        bool empty = true;
        for (int col = 0; col < rows.cols(); ++col) {
            cells << rows.text(row, col);
            empty = empty && cells.last().isEmpty();
        }
        texts << (empty ? QString() : cells.join(u'|'));
    }
    return texts;
}

// A receipt line's paid amount, as the totals must add them up.
double sumOf(const ui::GridRows &rows, int col)
{
    // The empty rows between and after the lines are added too and must count as 0, or the totals
    // compared below would not come out.
    double total = 0;
    for (int row = 0; row < rows.count(); ++row)
        total += rows.value(row, col);
    return total;
}

} // namespace

// The fixture school is the only state the tests share, and they change it freely: receipts are
// added, cancellations cleared, divisions and fee groups set. Ids 6 and 7 are used for different
// receipts in different tests, which works only because setUp starts from a new school.
class FeeCollectionTest : public tavrin::test::TestCase
{
    Q_OBJECT

    std::unique_ptr<FeeReportSchool> school;

protected:
    // In the term the fixture has receipts 1 and 2 of Arun at 900 each, 3 of Bindu at 1500 and 5
    // of Chitra at 400, together 3700. Receipt 4 is cancelled, so it is missing from the expected
    // rows except where a test clears its cancellation.
    void setUp() override { school = std::make_unique<FeeReportSchool>(); }
    void tearDown() override { school.reset(); }
    db::Connection &company() { return school->company(); }

    // A receipt of its own dates (the fixture's take one date for both), as rows without the
    // credits a save writes: the collection reports read the receipt tables alone.
    void datedReceipt(qint64 id, const QDate &vchDate, const QDate &feesDate, qint64 student, qint64 classId,
                      qint64 semester, const QList<ReceiptLine> &lines)
    {
        // The receipt has to be written first, because the two updates find its rows by VchID.
        // They then replace the fees date the fixture gave it, on the header and on the lines
        // alike, so that both tell the same date.
        receipt(company(), id, vchDate, student, classId, QStringLiteral("CASH"), lines);
        company().execute(QStringLiteral("UPDATE tblFeesReceipt SET FeesDate = ?, SemesterID = ? WHERE VchID = ?"),
                          {feesDate, semester, id});
        company().execute(QStringLiteral("UPDATE tblFeesReceiptDetails SET FeesDate = ? WHERE VchID = ?"),
                          {feesDate, id});
    }

private Q_SLOTS:
    // The receipt-line family: which lines each form keeps and how far it sums them. Besides the
    // fixture: receipt 3 also holds a LAB line of 0, and receipt 6 (paid 5-May-2021 by Bindu)
    // holds TUITION 300 for "Apr/2021", LAB 200 for "April/2021" and LIBRARY 50 of no due month.
    void receiptLines_data()
    {
        // Each case gives the form, the filters and the expected rows. The test fetches these
        // columns by name, so a column renamed or retyped here must be changed in receiptLines as
        // well.
        QTest::addColumn<sr::ReceiptLineForm>("form");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<bool>("byDueMonth");
        QTest::addColumn<QString>("mop");
        QTest::addColumn<QString>("period");
        QTest::addColumn<qint64>("feesId");
        QTest::addColumn<qint64>("classId");
        QTest::addColumn<QStringList>("rows");
        using F = sr::ReceiptLineForm;
        // For the period it is this text that means no restriction; an empty period does restrict,
        // as the last case shows.
        const QString all = QStringLiteral("<All>");
        // Shared by the case of the whole term. Three things are left out: the cancelled receipt
        // 4, the LAB line of 0 on receipt 3, and receipt 6, which was paid before the term. Lines
        // without a due month, such as LIBRARY, keep an empty cell. The final "" is the empty row
        // that follows the lines.
        const QStringList term{
            "1|1|10-Jun-2021|101|Arun K Nair|BSc(21/22)|SEM 1|TUITION|June/2021|0.00|0.00|0.00|900.00",
            "2|2|12-Jul-2021|101|Arun K Nair|BSc(21/22)|SEM 1|TUITION|July/2021|0.00|0.00|0.00|900.00",
            "3|3|15-Jun-2021|102|Bindu  Menon|BSc(21/22)|SEM 1|LIBRARY||0.00|0.00|0.00|500.00",
            "4|3|15-Jun-2021|102|Bindu  Menon|BSc(21/22)|SEM 1|TUITION|June/2021|0.00|0.00|0.00|1000.00",
            "5|5|18-Jun-2021|103|Chitra  Das|BCom(21/22)|SEM 1|TUITION|June/2021|0.00|0.00|0.00|400.00",
            ""};
        QTest::newRow("detailed, the term")
            << F::Detailed << TermStart << TermEnd << false << QString() << all << qint64(0) << qint64(0) << term;
        // Receipt 6 was paid on 5 May, yet its TUITION and LAB lines belong to April by their due
        // months, whether written "Apr" or "April". Its LIBRARY line has no due month and must
        // stay out of April.
        QTest::newRow("detailed, April by due month, both forms")
            << F::Detailed << QDate(2021, 4, 1) << QDate(2021, 4, 30) << true << QString() << all << qint64(0)
            << qint64(0)
            << QStringList{"1|6|05-May-2021|102|Bindu  Menon|BSc(21/22)|SEM 1|TUITION|Apr/2021|0.00|0.00|0.00|300.00",
                           "2|6|05-May-2021|102|Bindu  Menon|BSc(21/22)|SEM 1|LAB|April/2021|0.00|0.00|0.00|200.00",
                           ""};
        // The counterpart of the April case: the same receipt leaves only its LIBRARY line in May,
        // since that line falls back on its fees date of 5 May. Between the two months each line
        // of the receipt is counted exactly once.
        QTest::newRow("detailed, May by due month: the line without one by its fees date")
            << F::Detailed << QDate(2021, 5, 1) << QDate(2021, 5, 31) << true << QString() << all << qint64(0)
            << qint64(0)
            << QStringList{"1|6|05-May-2021|102|Bindu  Menon|BSc(21/22)|SEM 1|LIBRARY||0.00|0.00|0.00|50.00", ""};
        // By receipt date all three lines of receipt 6 are May's, 200 + 50 + 300 = 550. The
        // summary leaves the due month blank and lists the fee heads by name, while the detailed
        // form above puts TUITION before LAB.
        QTest::newRow("summary, May by receipt date")
            << F::Summary << QDate(2021, 5, 1) << QDate(2021, 5, 31) << false << QString() << all << qint64(0)
            << qint64(0)
            << QStringList{"1|6|05-May-2021|102|Bindu  Menon|BSc(21/22)|SEM 1|LAB||0.00|0.00|0.00|200.00",
                           "2|6|05-May-2021|102|Bindu  Menon|BSc(21/22)|SEM 1|LIBRARY||0.00|0.00|0.00|50.00",
                           "3|6|05-May-2021|102|Bindu  Menon|BSc(21/22)|SEM 1|TUITION||0.00|0.00|0.00|300.00", ""};
        // Arun's two receipts of 900 for TUITION are one line.
        QTest::newRow("by student, the term")
            << F::StudentSummary << TermStart << TermEnd << false << QString() << all << qint64(0) << qint64(0)
            << QStringList{"1|||101|Arun K Nair|BSc(21/22)|SEM 1|TUITION||0.00|0.00|0.00|1800.00",
                           "2|||102|Bindu  Menon|BSc(21/22)|SEM 1|LIBRARY||0.00|0.00|0.00|500.00",
                           "3|||102|Bindu  Menon|BSc(21/22)|SEM 1|TUITION||0.00|0.00|0.00|1000.00",
                           "4|||103|Chitra  Das|BCom(21/22)|SEM 1|TUITION||0.00|0.00|0.00|400.00", ""};
        // Receipt 2 is the term's only cheque. The long text is split over two literals, which the
        // compiler joins into one row.
        QTest::newRow("cheques") << F::Summary << TermStart << TermEnd << false << QStringLiteral("CHEQUE") << all
                                 << qint64(0) << qint64(0)
                                 << QStringList{"1|2|12-Jul-2021|101|Arun K Nair|BSc(21/22)|SEM 1|TUITION||0.00|0.00|"
                                                "0.00|900.00",
                                                ""};
        // The quote has to reach the database as part of the value. If it ended the SQL text
        // early, the query would fail, where here it simply matches nothing. No match gives no
        // rows at all, not even the closing empty one.
        QTest::newRow("a typed mode with a quote")
            << F::Summary << TermStart << TermEnd << false << QStringLiteral("O'Neil") << all << qint64(0) << qint64(0)
            << QStringList{};
        // Blanks around "All" and "<All>" must not turn them into a filter. With both ignored, the
        // fee head and the class alone decide, and only Bindu's LIBRARY line of 500 is left.
        QTest::newRow("LIBRARY of BSc") << F::StudentSummary << TermStart << TermEnd << false << QStringLiteral(" All ")
                                        << QStringLiteral(" <All> ") << Library << BScClass
                                        << QStringList{"1|||102|Bindu  Menon|BSc(21/22)|SEM 1|LIBRARY||0.00|0.00|0.00|"
                                                       "500.00",
                                                       ""};
        // The period is compared with the one kept on the receipt line. The class narrows the case
        // to Chitra, whose single TUITION line is a monthly one.
        QTest::newRow("period Monthly") << F::StudentSummary << TermStart << TermEnd << false << QString()
                                        << QStringLiteral("Monthly") << qint64(0) << BComClass
                                        << QStringList{"1|||103|Chitra  Das|BCom(21/22)|SEM 1|TUITION||0.00|0.00|0.00|"
                                                       "400.00",
                                                       ""};
        // In contrast to an empty mode of payment, which keeps everything, an empty period asks
        // for lines whose own period is empty. The term has none, so the result has no rows.
        QTest::newRow("an empty period keeps lines of none") << F::Summary << TermStart << TermEnd << false << QString()
                                                             << QString() << qint64(0) << qint64(0) << QStringList{};
    }
    void receiptLines()
    {
        QFETCH(sr::ReceiptLineForm, form);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(bool, byDueMonth);
        QFETCH(QString, mop);
        QFETCH(QString, period);
        QFETCH(qint64, feesId);
        QFETCH(qint64, classId);
        QFETCH(QStringList, rows);
        // Lines no fee counter lists (no due of LAB for Bindu, dues before her class began): the
        // lists must survive them as an older version's receipts left them.
        insert(company(), "tblFeesReceiptDetails",
               {{"VchID", 3},
                {"FeesID", Lab},
                {"Amount", 0},
                {"ConcessionAmt", 0},
                {"FinePaid", 0},
                {"Discount", 0},
                {"CCID", Main},
                {"Period", "Monthly"},
                {"DueDate", "Jun/2021"},
                {"FeesDate", QDate(2021, 6, 15)}});
        // Written here and not in the fixture, so that the other tests keep their total of 3700.
        // The lines use both spellings of the month and one empty due month to serve the April and
        // May cases.
        receipt(company(), 6, QDate(2021, 5, 5), Bindu, BScClass, QStringLiteral("CASH"),
                {{Tuition, 300, "Apr/2021"}, {Lab, 200, "April/2021"}, {Library, 50, ""}});
        // A 0 for the fee head, class or semester means no restriction. The designated
        // initialisers have to stay in the order in which the struct declares its members, or the
        // code does not compile.
        const sr::ReceiptLineCriteria criteria{.from = from,
                                               .to = to,
                                               .feesId = feesId,
                                               .classId = classId,
                                               .semesterId = 0,
                                               .mop = mop,
                                               .byDueMonth = byDueMonth,
                                               .period = period};
        QCOMPARE(rowTexts(sr::ReceiptLineRows(company(), form, criteria)), rows);
    }

    // Every report takes the mode of payment and the cost centres the same way: "All", " All "
    // and blank keep every receipt, "CASH" the cash receipts, a typed "O'Neil" none; ANNEXE
    // keeps Chitra's receipt 5 alone. Of the term's valid receipts 1, 3 and 5 are cash (2800 of
    // 3700) and receipt 5 (400) is ANNEXE's.
    void modesAndCostCentres_data()
    {
        QTest::addColumn<QString>("report");
        // The name is both the tag of the case and the value that picks the report. It has to
        // match a branch in the test word for word: the last branch takes whatever the others did
        // not, so a name misspelled here would quietly test the fee groups again.
        for (const char *report : {"receipt lines", "fee head", "course", "class", "student", "fee group"})
            QTest::newRow(report) << QString::fromLatin1(report);
    }
    void modesAndCostCentres()
    {
        // Runs one report under several filters and reduces each result to a sum and a count, so
        // that reports with different columns can share the same expectations. The lambda needs
        // its return type spelled out, because a braced list gives the compiler nothing to deduce
        // it from.
        QFETCH(QString, report);
        // The total paid and the number of lines with a receipt.
        const auto collected = [&](const QString &mop, const QList<qint64> &costCentres) -> std::pair<double, int> {
            const sr::PaymentListCriteria list{
                .from = TermStart, .to = TermEnd, .costCentres = costCentres, .mop = mop};
            ui::GridRows rows;
            int amountCol = 0;
            if (report == QLatin1String("receipt lines")) {
                // The cost centres are not passed on here, since these criteria are built without
                // them; the checks at the end skip this report for that reason.
                rows = sr::ReceiptLineRows(company(), sr::ReceiptLineForm::Summary,
                                           {.from = TermStart, .to = TermEnd, .mop = mop});
                amountCol = sr::ReceiptLineColumn::Amount;
            } else if (report == QLatin1String("fee head")) {
                rows = sr::FeeHeadWisePaymentRows(company(), list);
                // The position of the amount differs between the lists: 7 here, 11 for course and
                // student, 12 for class. A column added to a report moves it, and the sum would
                // then read another column.
                amountCol = 7;
            } else if (report == QLatin1String("course")) {
                rows = sr::CourseStudentWisePaymentRows(company(), list);
                amountCol = 11;
            } else if (report == QLatin1String("class")) {
                rows = sr::ClassStudentWisePaymentRows(company(), list);
                amountCol = 12;
            } else if (report == QLatin1String("student")) {
                rows = sr::StudentWisePaymentRows(company(), list);
                amountCol = 11;
            } else {
                // This report returns its lines as a struct and not as grid rows, so it is summed
                // on its own and leaves the lambda early.
                const sr::FeeGroupReceipts receipts = sr::FeeGroupReceiptRows(
                    company(), {.from = TermStart, .to = TermEnd, .costCentres = costCentres, .mop = mop});
                double total = 0;
                for (const auto &line : receipts.lines)
                    total += line.amount;
                return {total, int(receipts.lines.size())};
            }
            int lines = 0;
            // Counts only rows that hold an amount. Spacer rows drop out, and so does Deepak, whom
            // the fee head list shows without a receipt only while no mode or cost centre is asked
            // for. Counting him would make the result for both cost centres differ from the
            // unfiltered one.
            for (int row = 0; row < rows.count(); ++row)
                lines += rows.hasValue(row, amountCol) ? 1 : 0;
            return {sumOf(rows, amountCol), lines};
        };
        // The unfiltered result is the measure for the rest: the different ways to say "all" must
        // give the same sum and also the same number of lines. The sums are compared exactly,
        // which holds because the amounts are whole numbers.
        const auto all = collected(QString(), {});
        QCOMPARE(all.first, 3700.0);
        QCOMPARE(collected(QStringLiteral("All"), {}), all);
        QCOMPARE(collected(QStringLiteral(" All "), {}), all);
        // Receipts 1, 3 and 5 give 900 + 1500 + 400 = 2800.
        QCOMPARE(collected(QStringLiteral("CASH"), {}).first, 2800.0);
        QCOMPARE(collected(QStringLiteral("O'Neil"), {}), (std::pair<double, int>{0.0, 0}));
        // The receipt lines take no cost centres.
        if (report != QLatin1String("receipt lines")) {
            QCOMPARE(collected(QString(), {Annexe}), (std::pair<double, int>{400.0, 1}));
            // Naming both cost centres must equal naming none, so no receipt is lost or counted
            // twice when the list has more than one id.
            QCOMPARE(collected(QString(), {Main, Annexe}), all);
        }
    }

    // The receipt lines take a receipt whose cancellation was never written as valid.
    void receiptOfNoCancellation()
    {
        // In SQL a comparison with NULL is never true, so a plain test for Cancelled = 0 would
        // drop this receipt. The report has to treat NULL like 0.
        company().execute(QStringLiteral("UPDATE tblFeesReceipt SET Cancelled = NULL WHERE VchID = 4"));
        const ui::GridRows rows = sr::ReceiptLineRows(
            company(), sr::ReceiptLineForm::StudentSummary,
            {.from = TermStart, .to = TermEnd, .feesId = Tuition, .classId = BScClass});
        // Receipt 4 now counts, so Bindu's TUITION rises from 1000 to 2000. Her LIBRARY 500 is
        // kept out by the fee head filter, and Arun's line shows that the other receipts are
        // unaffected.
        QCOMPARE(rowTexts(rows),
                 (QStringList{"1|||101|Arun K Nair|BSc(21/22)|SEM 1|TUITION||0.00|0.00|0.00|1800.00",
                              "2|||102|Bindu  Menon|BSc(21/22)|SEM 1|TUITION||0.00|0.00|0.00|2000.00", ""}));
    }

    // Through the window: the key, caption, buttons, heading, and the totals of the lines.
    void receiptLinesWindow()
    {
        frmAccDisplay *window = school->open();
        sr::FeesHeadwiseReceiptSummary(*window, {.from = TermStart, .to = TermEnd, .mop = QStringLiteral("CASH")});
        // Checked before anything else: a report that stopped with a message would fail the later
        // checks in ways that are harder to read.
        QCOMPARE(school->shell.messages.texts(), QStringList());
        QCOMPARE(window->DisplayType, QStringLiteral("FeesHeadwiseReceiptSummary"));
        QCOMPARE(window->windowTitle(),
                 QStringLiteral("Fee Head Wise Fee Payment Summary From : 01-Jun-2021 To 30-Sep-2021 MOP: CASH"));
        for (const auto button : {frmAccDisplay::DayBook, frmAccDisplay::Refresh, frmAccDisplay::Detail})
            QVERIFY(!window->ToolButton(button)->isVisible());
        QCOMPARE(window->dtpFrom->date(), TermStart);
        // The summary has no due month to show, so column 8 is hidden by a width of 0 but not
        // removed. Its cells therefore still appear in the texts below, and the column numbers
        // stay the same for all three forms.
        QCOMPARE(window->msgDetails->colWidth(8), 0);
        QVERIFY(window->msgDetails->colWidth(1) > 0);
        // The cash lines add up to 900 + 500 + 1000 + 400 = 2800; Arun's cheque of 900 is left
        // out. The totals row sits between two separators after an empty row, and one more empty
        // row ends the grid.
        QCOMPARE(gridRows(*window->msgDetails),
                 (QStringList{"SlNo|VchNo|VchDate|AdmissionNo|StudentName|Class|Semester|Fees Name|DueDate|Concession|"
                              "FinePaid|Discount|Amount",
                              "1|1|10-Jun-2021|101|Arun K Nair|BSc(21/22)|SEM 1|TUITION||0.00|0.00|0.00|900.00",
                              "2|3|15-Jun-2021|102|Bindu  Menon|BSc(21/22)|SEM 1|LIBRARY||0.00|0.00|0.00|500.00",
                              "3|3|15-Jun-2021|102|Bindu  Menon|BSc(21/22)|SEM 1|TUITION||0.00|0.00|0.00|1000.00",
                              "4|5|18-Jun-2021|103|Chitra  Das|BCom(21/22)|SEM 1|TUITION||0.00|0.00|0.00|400.00",
                              "||||||||||||", separator(13), "Total : |||||||||0.00|0.00|0.00|2800.00", separator(13),
                              "||||||||||||"}));

        frmAccDisplay *student = school->open();
        sr::StudentwiseReceiptSummary(*student, {.from = TermStart, .to = TermEnd});
        QCOMPARE(student->DisplayType, QStringLiteral("StudentwiseReceiptSummary"));
        // A line per student may cover several receipts, so the receipt number and date have
        // nothing to show and both columns are hidden.
        QCOMPARE(student->msgDetails->colWidth(1), 0);
        QCOMPARE(student->msgDetails->colWidth(2), 0);
        // The last three rows of the grid are the totals, a separator and an empty row, so the
        // totals are found at rows() - 3 whatever the number of lines.
        QCOMPARE(student->msgDetails->textMatrix(student->msgDetails->rows() - 3, 12), QStringLiteral("3700.00"));
    }

    // The members of a class with their receipts: Arun, in two semesters of BSc, has each receipt
    // once; Deepak, a member who paid nothing, shows without receipt unless a cost centre or
    // mode of payment is asked for. Bindu is also a member of BCom, where she paid nothing: her
    // BSc receipt stays under BSc alone.
    void feeHeadWise_data()
    {
        QTest::addColumn<qint64>("classId");
        QTest::addColumn<bool>("summary");
        QTest::addColumn<QString>("mop");
        QTest::addColumn<QString>("costCentres");
        QTest::addColumn<QStringList>("rows");
        // Arun's two lines without their serial number, which the case puts in front.
        const QString arun1 = QStringLiteral("101|Arun K Nair|1|10-Jun-2021|BSc(21/22)|0|900.00|");
        const QString arun2 = QStringLiteral("101|Arun K Nair|2|12-Jul-2021|BSc(21/22)|0|900.00|");
        // With summary false there is one line per receipt and the fee name reads 0: receipt 3 is
        // a single 1500. Deepak's line has a number and a class but no receipt, date or amount.
        QTest::newRow("BSc") << BScClass << false << QString() << QString()
                             << QStringList{"1|" + arun1, "2|" + arun2,
                                            "3|102|Bindu  Menon|3|15-Jun-2021|BSc(21/22)|0|1500.00|",
                                            "4|104|Deepak  Rao|||BSc(21/22)|0||", ""};
        // With summary true a receipt is split by fee head, so receipt 3 becomes LIBRARY 500 and
        // TUITION 1000. The mode "All" counts as no filter, which is why Deepak is still listed,
        // now with an empty fee name.
        QTest::newRow("BSc by fee head") << BScClass << true << QStringLiteral("All") << QString()
                                         << QStringList{"1|101|Arun K Nair|1|10-Jun-2021|BSc(21/22)|TUITION|900.00|",
                                                        "2|101|Arun K Nair|2|12-Jul-2021|BSc(21/22)|TUITION|900.00|",
                                                        "3|102|Bindu  Menon|3|15-Jun-2021|BSc(21/22)|LIBRARY|500.00|",
                                                        "4|102|Bindu  Menon|3|15-Jun-2021|BSc(21/22)|TUITION|1000.00|",
                                                        "5|104|Deepak  Rao|||BSc(21/22)|||",
                                                        ""};
        // Asking for a mode removes two lines of the first case: receipt 2, which was a cheque,
        // and Deepak, who has no receipt that could be in cash.
        QTest::newRow("BSc in cash") << BScClass << false << QStringLiteral("CASH") << QString()
                                     << QStringList{"1|101|Arun K Nair|1|10-Jun-2021|BSc(21/22)|0|900.00|",
                                                    "2|102|Bindu  Menon|3|15-Jun-2021|BSc(21/22)|0|1500.00|", ""};
        // The cost centre arrives as text, as CostCentreIds takes it. It hides the members without
        // receipts just as a mode does, so of all classes only receipt 5 remains.
        QTest::newRow("every class, ANNEXE")
            << qint64(0) << false << QString() << QStringLiteral("2")
            << QStringList{"1|103|Chitra  Das|5|18-Jun-2021|BCom(21/22)|0|400.00|", ""};
        // Bindu has a line for each class she belongs to: an empty one for BCom and her 1500 under
        // BSc. Joining receipts by student alone would show the 1500 twice.
        QTest::newRow("every class") << qint64(0) << false << QString() << QString()
                                     << QStringList{"1|101|Arun K Nair|1|10-Jun-2021|BSc(21/22)|0|900.00|",
                                                    "2|101|Arun K Nair|2|12-Jul-2021|BSc(21/22)|0|900.00|",
                                                    "3|102|Bindu  Menon|||BCom(21/22)|0||",
                                                    "4|102|Bindu  Menon|3|15-Jun-2021|BSc(21/22)|0|1500.00|",
                                                    "5|103|Chitra  Das|5|18-Jun-2021|BCom(21/22)|0|400.00|",
                                                    "6|104|Deepak  Rao|||BSc(21/22)|0||",
                                                    ""};
    }
    void feeHeadWise()
    {
        QFETCH(qint64, classId);
        QFETCH(bool, summary);
        QFETCH(QString, mop);
        QFETCH(QString, costCentres);
        QFETCH(QStringList, rows);
        // Added for every case, although only "every class" shows it. The BSc cases then also
        // prove that a second class does not disturb the lines of the first.
        membership(company(), Bindu, BComClass, Sem1, TermStart);
        const sr::PaymentListCriteria criteria{.from = TermStart,
                                               .to = TermEnd,
                                               .classId = classId,
                                               .summary = summary,
                                               .dateType = sr::DateType::VchDate,
                                               .costCentres = sr::CostCentreIds(costCentres),
                                               .mop = mop};
        QCOMPARE(rowTexts(sr::FeeHeadWisePaymentRows(company(), criteria)), rows);
    }

    // The course list reads the period on the chosen date and on the receipt date too. Receipt
    // 6 (Bindu, 250) is dated 20-Sep-2021 for fees of 5-Oct-2021; receipt 7 (Arun, 70) is dated
    // 5-Oct-2021 for fees of 20-Sep-2021; BSc(21/22) is division "A".
    void courseStudentWise_data()
    {
        QTest::addColumn<QString>("dateType");
        QTest::addColumn<QString>("division");
        QTest::addColumn<bool>("summary");
        QTest::addColumn<QStringList>("rows");
        const QString arun = QStringLiteral("101|Arun K Nair|");
        // Receipt 6 is listed because its receipt date lies in the term, whatever its fees date;
        // receipt 7 is dated after the term and is not. This list puts an empty row between its
        // lines but none after the last.
        QTest::newRow("receipt date") << QStringLiteral("VchDate") << QString() << false
                                      << QStringList{
                                             "1|" + arun + "1|10-Jun-2021|BSc|A|0|0.00|0.00|0.00|900.00|",       "",
                                             "2|" + arun + "2|12-Jul-2021|BSc|A|0|0.00|0.00|0.00|900.00|",       "",
                                             "3|102|Bindu  Menon|3|15-Jun-2021|BSc|A|0|0.00|0.00|0.00|1500.00|", "",
                                             "4|102|Bindu  Menon|6|20-Sep-2021|BSc|A|0|0.00|0.00|0.00|250.00|"};
        // Neither added receipt passes: receipt 6 has its fees date outside the term and receipt 7
        // its receipt date. Testing the fees date alone would let the 70 of receipt 7 in. Here
        // summary is true, so receipt 3 takes two lines.
        QTest::newRow("fees date: both dates in the period")
            << QStringLiteral("FeesDate") << QStringLiteral("A") << true
            << QStringList{"1|" + arun + "1|10-Jun-2021|BSc|A|TUITION|0.00|0.00|0.00|900.00|",      "",
                           "2|" + arun + "2|12-Jul-2021|BSc|A|TUITION|0.00|0.00|0.00|900.00|",      "",
                           "3|102|Bindu  Menon|3|15-Jun-2021|BSc|A|LIBRARY|0.00|0.00|0.00|500.00|", "",
                           "4|102|Bindu  Menon|3|15-Jun-2021|BSc|A|TUITION|0.00|0.00|0.00|1000.00|"};
        // No class has this division, and the quote in it must be taken as plain text, so the
        // expected result is an empty list and not a failed query.
        QTest::newRow("another division")
            << QStringLiteral("VchDate") << QStringLiteral("O'Neil") << false << QStringList{};
    }
    void courseStudentWise()
    {
        QFETCH(QString, dateType);
        QFETCH(QString, division);
        QFETCH(bool, summary);
        QFETCH(QStringList, rows);
        // The fixture's class is given its division here, before the report runs, because the
        // "fees date" case filters on "A" and the lines print it.
        company().execute(QStringLiteral("UPDATE tblClassMaster SET Division = 'A' WHERE ClassID = ?"), {BScClass});
        // The two receipts cross the end of the term in opposite directions, one by its fees date
        // and the other by its receipt date, so that a report reading only one of the dates is
        // caught in one case or the other.
        datedReceipt(6, QDate(2021, 9, 20), QDate(2021, 10, 5), Bindu, BScClass, Sem1, {{Tuition, 250, "Aug/2021"}});
        datedReceipt(7, QDate(2021, 10, 5), QDate(2021, 9, 20), Arun, BScClass, Sem1, {{Tuition, 70, "Sep/2021"}});
        const sr::PaymentListCriteria criteria{.from = TermStart,
                                               .to = TermEnd,
                                               .courseId = BSc,
                                               .summary = summary,
                                               .dateType = sr::ParseDateType(dateType),
                                               .division = division};
        QCOMPARE(rowTexts(sr::CourseStudentWisePaymentRows(company(), criteria)), rows);
    }

    // The class and student lists show each receipt once, with the receipt's own semester:
    // Arun is a member of BSc in SEM 1 and SEM 2, and receipt 6 (20-Sep-2021, 250) was taken for
    // SEM 2. Chitra's receipt 7 for BSc, where she is no member, is not listed.
    void classAndStudentLists_data()
    {
        // One set of criteria feeds two reports, so each case has two expected lists. The class
        // list follows the class, semester, fee head and summary flag; the student list follows
        // the student.
        QTest::addColumn<qint64>("classId");
        QTest::addColumn<qint64>("semesterId");
        QTest::addColumn<qint64>("studentId");
        QTest::addColumn<qint64>("feesId");
        QTest::addColumn<bool>("summary");
        QTest::addColumn<QStringList>("classRows");
        QTest::addColumn<QStringList>("studentRows");
        const QString arun = QStringLiteral("101|Arun K Nair|");
        // The student filter leaves the class list alone, so Bindu is still in it. The student
        // list shows Arun's receipts by fee head although summary is false, while the class list
        // shows 0 for the fee and the due month.
        QTest::newRow("BSc, Arun")
            << BScClass << qint64(0) << Arun << qint64(0) << false
            << QStringList{"1|" + arun + "1|10-Jun-2021|BSc(21/22)|SEM 1|0|0|0.00|0.00|0.00|900.00",
                           "2|" + arun + "2|12-Jul-2021|BSc(21/22)|SEM 1|0|0|0.00|0.00|0.00|900.00",
                           "3|" + arun + "6|20-Sep-2021|BSc(21/22)|SEM 2|0|0|0.00|0.00|0.00|250.00",
                           "4|102|Bindu  Menon|3|15-Jun-2021|BSc(21/22)|SEM 1|0|0|0.00|0.00|0.00|1500.00", ""}
            << QStringList{"1|1|10-Jun-2021|" + arun + "BSc(21/22)|SEM 1|TUITION|0.00|0.00|0.00|900.00|",
                           "2|2|12-Jul-2021|" + arun + "BSc(21/22)|SEM 1|TUITION|0.00|0.00|0.00|900.00|",
                           "3|6|20-Sep-2021|" + arun + "BSc(21/22)|SEM 2|TUITION|0.00|0.00|0.00|250.00|", ""};
        // The semester narrows the class list to receipt 6 but not the student list, which has SEM
        // 1 receipts as well. With summary true the class list also names the fee head and its due
        // month, here Aug/2021.
        QTest::newRow("SEM 2 by fee head, every student")
            << qint64(0) << Sem2 << qint64(0) << qint64(0) << true
            << QStringList{"1|" + arun + "6|20-Sep-2021|BSc(21/22)|SEM 2|TUITION|Aug/2021|0.00|0.00|0.00|250.00", ""}
            << QStringList{"1|1|10-Jun-2021|" + arun + "BSc(21/22)|SEM 1|TUITION|0.00|0.00|0.00|900.00|",
                           "2|2|12-Jul-2021|" + arun + "BSc(21/22)|SEM 1|TUITION|0.00|0.00|0.00|900.00|",
                           "3|6|20-Sep-2021|" + arun + "BSc(21/22)|SEM 2|TUITION|0.00|0.00|0.00|250.00|",
                           "4|3|15-Jun-2021|102|Bindu  Menon|BSc(21/22)|SEM 1|LIBRARY|0.00|0.00|0.00|500.00|",
                           "5|3|15-Jun-2021|102|Bindu  Menon|BSc(21/22)|SEM 1|TUITION|0.00|0.00|0.00|1000.00|",
                           "6|5|18-Jun-2021|103|Chitra  Das|BCom(21/22)|SEM 1|TUITION|0.00|0.00|0.00|400.00|",
                           ""};
        // The fee head filter works on the class list only: the student list still has Bindu's
        // TUITION beside her LIBRARY, 1500 in all.
        QTest::newRow("LIBRARY, Bindu")
            << qint64(0) << qint64(0) << Bindu << Library << true
            << QStringList{"1|102|Bindu  Menon|3|15-Jun-2021|BSc(21/22)|SEM 1|LIBRARY||0.00|0.00|0.00|500.00", ""}
            << QStringList{"1|3|15-Jun-2021|102|Bindu  Menon|BSc(21/22)|SEM 1|LIBRARY|0.00|0.00|0.00|500.00|",
                           "2|3|15-Jun-2021|102|Bindu  Menon|BSc(21/22)|SEM 1|TUITION|0.00|0.00|0.00|1000.00|", ""};
    }
    void classAndStudentLists()
    {
        QFETCH(qint64, classId);
        QFETCH(qint64, semesterId);
        QFETCH(qint64, studentId);
        QFETCH(qint64, feesId);
        QFETCH(bool, summary);
        QFETCH(QStringList, classRows);
        QFETCH(QStringList, studentRows);
        // Taken for SEM 2, while Arun's other receipts are of SEM 1. A list that took the semester
        // from his membership, of which he has two in BSc, would show the wrong one or repeat the
        // receipt.
        datedReceipt(6, QDate(2021, 9, 20), QDate(2021, 9, 20), Arun, BScClass, Sem2, {{Tuition, 250, "Aug/2021"}});
        // Paid for a class Chitra does not belong to. Its 75 must appear in neither list, not even
        // in the case for every student.
        datedReceipt(7, QDate(2021, 9, 21), QDate(2021, 9, 21), Chitra, BScClass, Sem1, {{Tuition, 75, "Sep/2021"}});
        const sr::PaymentListCriteria criteria{.from = TermStart,
                                               .to = TermEnd,
                                               .classId = classId,
                                               .semesterId = semesterId,
                                               .feesId = feesId,
                                               .studentId = studentId,
                                               .summary = summary};
        const ui::GridRows byClass = sr::ClassStudentWisePaymentRows(company(), criteria);
        QCOMPARE(rowTexts(byClass), classRows);
        const ui::GridRows byStudent = sr::StudentWisePaymentRows(company(), criteria);
        QCOMPARE(rowTexts(byStudent), studentRows);
        // Each list adds up to the receipt lines it covers.
        const double lines = company()
                                 .scalar(
                                     QStringLiteral("SELECT SUM(d.Amount) FROM tblFeesReceipt r JOIN "
                                                    "tblFeesReceiptDetails d ON d.VchID = r.VchID WHERE "
                                                    "r.Cancelled = 0 AND r.VchID <> 7 AND (? = 0 OR r.StudentID = ?)"),
                                     {studentId < 1 ? 0 : 1, studentId})
                                 .toDouble();
        QCOMPARE(sumOf(byStudent, 11), lines);
    }

    // The payment lists through the window: the date type heads the date column, or stops the
    // report before the grid is touched.
    void paymentListWindows()
    {
        // Three values that name no date: an empty text, a blank and a word that is not a date
        // type.
        for (const QString &dateType : {QString(), QStringLiteral(" "), QStringLiteral("Amount")}) {
            frmAccDisplay *refused = school->open();
            // The title and the grid are noted before the reports run, so that the checks below
            // can show that a refusal changed nothing.
            const QString title = refused->windowTitle();
            const QStringList untouched = gridRows(*refused->msgDetails);
            sr::ClassStudentWiseFeesPayment(*refused, {.from = TermStart, .to = TermEnd}, dateType);
            sr::CourseStudentWiseFeesPayment(*refused, {.from = TermStart, .to = TermEnd}, dateType);
            sr::FeeHeadWiseFeesPayment(*refused, {.from = TermStart, .to = TermEnd}, dateType);
            // One message for each of the three calls. Taking the texts also clears them, so the
            // next round starts from none and the check for no messages further down still holds.
            QCOMPARE(school->shell.messages.takeTexts(), QStringList(3, QStringLiteral("Please select a datetype.")));
            QCOMPARE(refused->DisplayType, QString());
            QCOMPARE(refused->windowTitle(), title);
            QCOMPARE(gridRows(*refused->msgDetails), untouched);
        }

        // Receipt 2's fees date lies after the period: the class list still reads the receipt date.
        company().execute(QStringLiteral("UPDATE tblFeesReceipt SET FeesDate = ? WHERE VchID = 2"),
                          {QDate(2021, 10, 1)});
        frmAccDisplay *byClass = school->open();
        // The caption takes the class and the fee head from the two texts passed here, not from
        // the ids in the criteria.
        sr::ClassStudentWiseFeesPayment(*byClass, {.from = TermStart, .to = TermEnd, .classId = BScClass},
                                        QStringLiteral("FeesDate"), QStringLiteral("BSc(21/22)"),
                                        QStringLiteral("ALL"));
        QCOMPARE(school->shell.messages.texts(), QStringList());
        QCOMPARE(byClass->DisplayType, QStringLiteral("ClassStudentWiseFeesPayment"));
        QCOMPARE(byClass->windowTitle(),
                 QStringLiteral("Class Wise Fee Payment Of Class : BSc(21/22), FeesHead : ALL "
                                "From : 01-Jun-2021 To 30-Sep-2021"));
        QVERIFY(byClass->ToolButton(frmAccDisplay::Detail)->isVisible());
        QVERIFY(!byClass->ToolButton(frmAccDisplay::Refresh)->isVisible());
        // Without the summary the fee name is only a 0, so its column is hidden. The cells remain
        // and can be read in the texts below.
        QCOMPARE(byClass->msgDetails->colWidth(7), 0);
        // The heading says FeesDate, yet receipt 2 is listed with its receipt date of 12 July
        // although its fees date is now 1 October. The total is 900 + 900 + 1500 = 3300.
        QCOMPARE(
            gridRows(*byClass->msgDetails),
            (QStringList{"SlNo|AdmissionNo|StudentName|VchNo|FeesDate|Class|Semester|Fees Name|DueDate|Concession|"
                         "Fine|Discount|Amount",
                         "1|101|Arun K Nair|1|10-Jun-2021|BSc(21/22)|SEM 1|0|0|0.00|0.00|0.00|900.00",
                         "2|101|Arun K Nair|2|12-Jul-2021|BSc(21/22)|SEM 1|0|0|0.00|0.00|0.00|900.00",
                         "3|102|Bindu  Menon|3|15-Jun-2021|BSc(21/22)|SEM 1|0|0|0.00|0.00|0.00|1500.00", "||||||||||||",
                         separator(13), "Total : |||||||||0.00|0.00|0.00|3300.00", separator(13), "||||||||||||"}));

        // The class's members read on the fees date: receipt 2 drops out, Deepak stays unpaid.
        frmAccDisplay *members = school->open();
        // The same change to receipt 2 has another effect here, because this list filters on the
        // date type chosen: the total is 900 + 1500 = 2400. Deepak's line has no amount and adds
        // nothing to it.
        sr::FeeHeadWiseFeesPayment(*members, {.from = TermStart, .to = TermEnd, .classId = BScClass},
                                   QStringLiteral("FeesDate"));
        QCOMPARE(members->DisplayType, QString());
        QCOMPARE(members->windowTitle(),
                 QStringLiteral("Course Wise Fee Payment From : 01-Jun-2021 To 30-Sep-2021 MOP: "));
        QVERIFY(members->ToolButton(frmAccDisplay::Detail)->isVisible());
        QCOMPARE(
            gridRows(*members->msgDetails),
            (QStringList{"SlNo|AdmissionNo|StudentName|VchNo|FeesDate|Course|Fees Name|Amount|",
                         "1|101|Arun K Nair|1|10-Jun-2021|BSc(21/22)|0|900.00|",
                         "2|102|Bindu  Menon|3|15-Jun-2021|BSc(21/22)|0|1500.00|", "3|104|Deepak  Rao|||BSc(21/22)|0||",
                         "||||||||", separator(9), "Total : |||||||2400.00|", separator(9), "||||||||"}));

        // The course list ends with SumupCols; with no receipt, its one empty row reads 0.
        frmAccDisplay *byCourse = school->open();
        // BCom has only Chitra's cash receipt in the term, so asking for cheques leaves nothing to
        // list.
        sr::CourseStudentWiseFeesPayment(*byCourse,
                                         {.from = TermStart, .to = TermEnd, .courseId = BCom, .mop = "CHEQUE"},
                                         QStringLiteral("VchDate"));
        QCOMPARE(byCourse->DisplayType, QString());
        QCOMPARE(byCourse->windowTitle(),
                 QStringLiteral("Course Wise Fee Payment From : 01-Jun-2021 To 30-Sep-2021 MOP: CHEQUE"));
        QCOMPARE(gridRows(*byCourse->msgDetails),
                 (QStringList{"SlNo|AdmissionNo|StudentName|VchNo|VchDate|Course|Division|Fees Name|Concession|Fine|"
                              "Discount|Amount|",
                              "||||||||0.00|0.00|0.00|0.00|", separator(13), "Total:||||||||0.00|0.00|0.00|0.00|",
                              separator(13), "||||||||||||"}));

        frmAccDisplay *student = school->open();
        // Only the student's id is given; the name in the caption has to be looked up.
        sr::StudentWiseFeesPayment(*student, {.from = TermStart, .to = TermEnd, .studentId = Arun, .mop = "All"});
        QCOMPARE(student->DisplayType, QStringLiteral("StudentWiseFeesPayment"));
        QCOMPARE(student->windowTitle(),
                 QStringLiteral("Student Wise Fee Payment : Arun K Nair From : 01-Jun-2021 To 30-Sep-2021 MOP: All"));
        QVERIFY(!student->ToolButton(frmAccDisplay::Detail)->isVisible());
        // Both of Arun's receipts count, 900 + 900. Receipt 2 is included although its fees date
        // was moved past the term earlier in this test.
        QCOMPARE(student->msgDetails->textMatrix(student->msgDetails->rows() - 3, 11), QStringLiteral("1800.00"));
    }

    // Course categories by fee heads: a head collected in one category only gets its column;
    // the "Total" column and the totals row add every head.
    void categoryCrossTab()
    {
        // The two courses need categories of their own, since the categories are the rows of this
        // report. COMMERCE has the higher id but comes first below, so the rows follow the name
        // and not the id.
        insert(company(), "tblCourseCategory", {{"CourseCategoryID", 2}, {"CourseCategoryName", "SCIENCE"}});
        insert(company(), "tblCourseCategory", {{"CourseCategoryID", 3}, {"CourseCategoryName", "COMMERCE"}});
        company().execute(QStringLiteral("UPDATE tblCourse SET CourseCategoryID = 2 WHERE CourseID = ?"), {BSc});
        company().execute(QStringLiteral("UPDATE tblCourse SET CourseCategoryID = 3 WHERE CourseID = ?"), {BCom});
        frmAccDisplay *window = school->open();
        sr::CourseCategoryFeeHeadWiseFeesPayment(*window, {.from = TermStart, .to = TermEnd});
        QCOMPARE(school->shell.messages.texts(), QStringList());
        QCOMPARE(window->windowTitle(), QStringLiteral("Fees Report On Section Wise From  01-Jun-2021 To 30-Sep-2021"));
        // SCIENCE has 900 + 900 + 1000 = 2800 of TUITION and 500 of LIBRARY, COMMERCE only 400 of
        // TUITION. COMMERCE still shows 0.00 under LIBRARY, because the column exists as soon as
        // one category collected that head. The totals add up both ways: 3200 + 500 = 3700 and 400
        // + 3300 = 3700.
        QCOMPARE(gridRows(*window->msgDetails),
                 (QStringList{"SlNo|CourseCategory|TUITION|LIBRARY|Total", "1|COMMERCE|400.00|0.00|400.00",
                              "2|SCIENCE|2800.00|500.00|3300.00", separator(5), "Total:||3200.00|500.00|3700.00",
                              separator(5), "||||"}));
        // The head columns are made from the data, so each carries the id of its fee head. They
        // share one width, and the category column is wider.
        QCOMPARE(window->msgDetails->colData(2), Tuition);
        QCOMPARE(window->msgDetails->colData(3), Library);
        QCOMPARE(window->msgDetails->fixedRows(), 1);
        QVERIFY(window->msgDetails->colWidth(2) > 0);
        QCOMPARE(window->msgDetails->colWidth(2), window->msgDetails->colWidth(3));
        QVERIFY(window->msgDetails->colWidth(1) > window->msgDetails->colWidth(2));
        QVERIFY(!window->ToolButton(frmAccDisplay::Refresh)->isVisible());
        QVERIFY(window->ToolButton(frmAccDisplay::Detail)->isVisible());

        // Only ANNEXE: one category, one head.
        frmAccDisplay *annexe = school->open();
        // LIBRARY was not collected in ANNEXE, so its column goes altogether instead of showing
        // zeros.
        sr::CourseCategoryFeeHeadWiseFeesPayment(*annexe, {.from = TermStart, .to = TermEnd, .costCentres = {Annexe}});
        QCOMPARE(gridRows(*annexe->msgDetails),
                 (QStringList{"SlNo|CourseCategory|TUITION|Total", "1|COMMERCE|400.00|400.00", separator(4),
                              "Total:||400.00|400.00", separator(4), "|||"}));

        frmAccDisplay *none = school->open();
        // The nine days after the term have no receipts. With no head columns left, the totals row
        // and the "Total" column still stand, with 0.00.
        sr::CourseCategoryFeeHeadWiseFeesPayment(*none, {.from = TermEnd.addDays(1), .to = TermEnd.addDays(9)});
        QCOMPARE(gridRows(*none->msgDetails),
                 (QStringList{"SlNo|CourseCategory|Total", separator(3), "Total:||0.00", separator(3), "||"}));
    }

    // One student's receipts by fee group: ADMISSION is of no group and comes first without a
    // heading; each group closes with its total; the grand total adds every line. Bindu paid
    // receipt 3 (TUITION 1000, LIBRARY 500) and receipt 6 (LAB 200, ADMISSION 300) in the term,
    // and LIBRARY 50 on 20-May-2021, before her class started.
    void feeGroups()
    {
        // Sets up the three situations the report tells apart: a group with two heads, a group
        // with one, and a head whose group is NULL.
        company().execute(QStringLiteral("UPDATE tblFees SET FeesGroup = 'ACADEMIC' WHERE FeesID IN (?, ?)"),
                          {Tuition, Lab});
        company().execute(QStringLiteral("UPDATE tblFees SET FeesGroup = 'SERVICES' WHERE FeesID = ?"), {Library});
        company().execute(QStringLiteral("UPDATE tblFees SET FeesGroup = NULL WHERE FeesID = ?"), {Admission});
        receipt(company(), 6, QDate(2021, 9, 1), Bindu, BScClass, QStringLiteral("CASH"),
                {{Lab, 200, "Sep/2021"}, {Admission, 300, ""}});
        // Dated before the term, so the first report must leave it out; it is the only receipt the
        // second report, for May, finds.
        receipt(company(), 7, QDate(2021, 5, 20), Bindu, BScClass, QStringLiteral("CASH"), {{Library, 50, ""}});

        frmAccDisplay *window = school->open();
        sr::StudentCategoryWiseFeesReceipt(*window, {.from = TermStart, .to = TermEnd, .studentId = Bindu});
        QCOMPARE(school->shell.messages.texts(), QStringList());
        // The three title lines serve twice: joined by carriage returns they are the caption, and
        // each fills a row of the grid. The same text goes into columns 1 to 3 of its row, so that
        // the merged row shows it once.
        const QString admission = QStringLiteral("Fee Details for Admission No.102");
        const QString period = QStringLiteral("Period of report: Jun/2021 to Sep/2021");
        const QString name = QStringLiteral("Name of Student: Bindu  Menon. Class: BSc(21/22)");
        QCOMPARE(window->windowTitle(), admission + u'\r' + period + u'\r' + name);
        QVERIFY(window->msgDetails->mergeRow(1));
        // The serial number runs on across the groups, from ADMISSION as 1 to LIBRARY as 4.
        // ACADEMIC closes with 200 + 1000 = 1200 and SERVICES with 500. ADMISSION's 300 is in no
        // group total but is in the grand total: 300 + 1200 + 500 = 2000.
        QCOMPARE(gridRows(*window->msgDetails),
                 (QStringList{"SlNo|Fees Name|Amount|",
                              "|" + admission + "|" + admission + "|" + admission,
                              "|" + period + "|" + period + "|" + period,
                              "|" + name + "|" + name + "|" + name,
                              "|||",
                              "1|ADMISSION|300.00|",
                              "|ACADEMIC||",
                              "2|LAB|200.00|",
                              "3|TUITION|1000.00|",
                              "||0.00|",
                              separator(4),
                              "Total:||1200.00|",
                              separator(4),
                              "|SERVICES||",
                              "4|LIBRARY|500.00|",
                              "||0.00|",
                              separator(4),
                              "Total:||500.00|",
                              separator(4),
                              "|||",
                              separator(4),
                              "Total : ||2000.00|",
                              separator(4),
                              "|||"}));
        // Row 6 is the ACADEMIC heading: one heading row, three title rows, an empty row and the
        // ADMISSION line come before it.
        QVERIFY(window->msgDetails->cellFontBold(6, 1));

        // No class starting by the to-date: no title block, the caption names the student.
        frmAccDisplay *early = school->open();
        // The title block is left empty but its rows remain, so the lines start at row 5 in both
        // cases. Only LIBRARY was paid in May, so SERVICES is the single group and its 50 is the
        // grand total too.
        sr::StudentCategoryWiseFeesReceipt(
            *early,
            {.from = QDate(2021, 5, 1), .to = QDate(2021, 5, 31), .studentId = Bindu, .mop = QStringLiteral("All")});
        QCOMPARE(early->windowTitle(),
                 QStringLiteral("Student Category Wise Fee Payment : Bindu  Menon From : 01-May-2021 To 31-May-2021"));
        QCOMPARE(gridRows(*early->msgDetails),
                 (QStringList{"SlNo|Fees Name|Amount|", "|||", "|||", "|||", "|||", "|SERVICES||", "1|LIBRARY|50.00|",
                              "||0.00|", separator(4), "Total:||50.00|", separator(4), "|||", separator(4),
                              "Total : ||50.00|", separator(4), "|||"}));
    }
};

// As the test class is defined in this .cpp, the generated .moc has to follow it, on the line
// below.
TAVRIN_REGISTER_TEST(FeeCollectionTest)
#include "tst_feecollection.moc"
