/*
 * Checks the day book from the posted vouchers up to the drawn window. Small sets of books are
 * posted, DayBookRows turns them into rows, and these are compared as text with rows built by hand
 * from figures, closing and ending. DayBookOpening and SummariseDuplicateLedgers are tested by
 * themselves, and the window tests then use the rows so produced as the grid they expect. Where a
 * day book is long enough to ask about summarising, the answer must be queued in the scripted
 * messages before the step that draws it. The school owns the connection and the messages, so
 * tearDown closes the windows before releasing it.
 */
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "TrialBalanceBooks.h"

#include "reports/DayBook.h"
#include "reports/LedgerStatement.h"
#include "reports/ReportDrawing.h"
#include "reports/ReportWindows.h"
#include "reports/VoucherRows.h"
#include "reports/frmAccDisplay.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/FlexGrid.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/RecentList.h"
#include "shell/Registry.h"
#include "shell/UserAction.h"
#include "shell/helpers/Money.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QToolBar>

#include <functional>
#include <memory>

using namespace tavrin;
using namespace tavrin::test::reports;
using tavrin::reports::frmAccDisplay;
namespace col = reports::DayBookColumn;

namespace {

// The id shown in the last cell of a journal's rows; receipts show 7 there and payments 8.
constexpr qint64 JournalVoucherType = 10;
constexpr qint64 RaviKumar = CustomerLedger; // "RAVI KUMAR"
constexpr qint64 Tuition = TuitionLedger;    // "TUITION FEES"
constexpr qint64 Electricity = ElectricityLedger;

// Consecutive days inside the school year that starts on 1 April, so the cash before them is made
// up of that year's lines as well as the openings.
const QDate May9(2026, 5, 9);
const QDate May10(2026, 5, 10);
const QDate May11(2026, 5, 11);
const QDate May12(2026, 5, 12);

// The rows as text, their ten cells joined by "|"; a separator row as "SEPARATOR".
QString rowText(const ui::GridRows &rows, int row)
{
    // The separator is known by its first cell alone and is shortened to one word, so that
    // expected lists need not repeat its text.
    if (rows.text(row, 0) == reports::SeparatorText())
        return QStringLiteral("SEPARATOR");
    // The cells are, in order: date, particulars, voucher type, voucher number, narration, voucher
    // id, debit, credit, balance and voucher type id. The last cell is therefore 7 for a receipt,
    // not an amount.
    QStringList cells;
    for (int column = 0; column < rows.cols(); ++column)
        cells << rows.text(row, column);
    return cells.join(u'|');
}

QStringList rowTexts(const ui::GridRows &rows)
{
    QStringList all;
    for (int row = 0; row < rows.count(); ++row)
        all << rowText(rows, row);
    return all;
}

QString figures(const QString &debit, const QString &credit)
{
    // Six bars come before the debit, which puts the two values in the seventh and eighth cells,
    // Debit and Credit. The two bars after them leave the balance and the type id empty. Rules,
    // totals and nets share this shape, so the constants below are all built with it.
    return QStringLiteral("||||||%1|%2||").arg(debit, credit);
}
const QString Blank = figures({}, {});
const QString Dashes = figures(reports::DayBookDashes, reports::DayBookDashes);
const QString TotalsRule = figures(reports::DayBookTotalsRule, reports::DayBookTotalsRule);
const QString DayRule = figures(reports::DayBookDayRule, reports::DayBookDayRule);
const QString Separator = QStringLiteral("SEPARATOR");

// A day's closing: its totals and its net (a debit under Debit, else under Credit).
QStringList closing(const QString &debit, const QString &credit, const QString &net, bool netDebit)
{
    // Five rows. The net is given without Dr or Cr, as its column tells the side. A net of 0.00
    // counts as no debit and goes under Credit, so cases closing on nothing pass false for
    // netDebit.
    return {Dashes, figures(debit, credit), Dashes, netDebit ? figures(net, {}) : figures({}, net), DayRule};
}
// The period's end: the last day's closing, the separator and a blank row.
QStringList ending(const QString &debit, const QString &credit, const QString &net, bool netDebit)
{
    // Seven rows, which is also the whole day book when a period has neither lines nor cash.
    return closing(debit, credit, net, netDebit) << Separator << Blank;
}

void schoolLedgers(db::Connection &company)
{
    // Ledgers without a posting, in the one-argument form that Case::books calls. By itself it
    // serves as the case of an empty period.
    addSchoolLedgers(company);
}

// A posting whose voucher number and document id differ.
void postNumbered(db::Connection &company, const QDate &date, qint64 dr, qint64 cr, double amount, qint64 type,
                  const QString &number, qint64 document, const QString &narration = {})
{
    // The voucher number travels in the posting's narration field and the text typed by the user
    // in userNarration. The day book shows the first under the number and the second under the
    // narration, so swapping the two lines would move both to the wrong column.
    vouchertypes::mdlAccounts::VoucherPosting posting = postingOf(date, dr, cr, amount, type, document);
    posting.narration = number;
    posting.userNarration = narration;
    post(company, posting);
}

// One row of the edgeCases table: books posts the vouchers, the next fields make up the query, and
// rows is the complete day book expected from it. An empty vchTypes means no restriction by
// voucher type. The entries are filled by position, so a new field in the middle would shift the
// values after it.
struct Case
{
    const char *name;
    std::function<void(db::Connection &)> books;
    QDate from;
    QDate to;
    bool detail = true;
    bool toBy = false;
    QList<qint64> vchTypes;
    QStringList rows;
};

// 500 in and 200 out on one day, so the running cash goes 500.00 Dr, then 300.00 Dr. The day book
// has nine rows, two lines and the seven of the ending, which is too short for the summarising
// question.
void receiptAndPayment(db::Connection &company)
{
    schoolLedgers(company);
    post(company, May10, CashLedger, RaviKumar, 500, ReceiptVoucherType, 1);
    post(company, May10, Electricity, CashLedger, 200, PaymentVoucherType, 2);
}

// Two receipts from the same ledger give the condensed form something to join: 100 + 150 become
// one row of 250. In that form the payment is listed first, so the running cash is 200.00 Cr and
// then 50.00 Dr, although the day closes on the same 50 as in the detailed form.
void twoReceiptsAndAPayment(db::Connection &company)
{
    schoolLedgers(company);
    post(company, May10, CashLedger, RaviKumar, 100, ReceiptVoucherType, 1);
    post(company, May10, CashLedger, RaviKumar, 150, ReceiptVoucherType, 2);
    post(company, May10, Electricity, CashLedger, 200, PaymentVoucherType, 3);
}

// The opening is dated on the year's first day, before the periods asked for, so it reaches the
// day book as cash brought forward. Its block gives 1,000 with totals of its own, and the day's
// totals count it again: 1,000 + 500 = 1,500. When the first line falls on a later day than the
// period's start, that day gets an opening row of its own too.
void openingAndAReceipt(db::Connection &company)
{
    schoolLedgers(company);
    postOpening(company, CashLedger, 1000, SchoolYearStart);
    post(company, May10, CashLedger, Tuition, 500, ReceiptVoucherType, 1);
}

const QList<Case> &cases()
{
    // Built once, at the first call, and kept for the whole run, so the references edgeCases takes
    // into it stay valid. A line against cash appears as one row for the other ledger, on the side
    // cash was posted to: money received under Debit, money paid under Credit. The balance in the
    // ninth cell is the cash after that row.
    static const QList<Case> all{
        {"a period without lines and no cash: the end block alone",
         schoolLedgers,
         May10,
         May12,
         true,
         false,
         {},
         ending(QStringLiteral("0.00"), QStringLiteral("0.00"), QStringLiteral("0.00"), false)},
        {"an opening and a first line on the first day",
         openingAndAReceipt,
         May10,
         May10,
         true,
         false,
         {},
         QStringList{QStringLiteral("10-May-2026|Opening Balance||||0|1000.00||Dr 1000.00|"), Dashes,
                     figures(QStringLiteral("1000.00"), QStringLiteral("0.00")), TotalsRule, Blank,
                     QStringLiteral("10-May-2026|TUITION FEES|Receipt|1||1|500.00|0.00|1500.00 Dr|7")}
             + ending(QStringLiteral("1500.00"), QStringLiteral("0.00"), QStringLiteral("1500.00"), true)},
        {"an opening and a first line on a later day",
         openingAndAReceipt,
         May9,
         May10,
         true,
         false,
         {},
         QStringList{QStringLiteral("09-May-2026|Opening Balance||||0|1000.00||Dr 1000.00|"), Dashes,
                     figures(QStringLiteral("1000.00"), QStringLiteral("0.00")), TotalsRule, Blank,
                     QStringLiteral("10-May-2026|Opening Balance|||||1000.00|0.00||"),
                     QStringLiteral("10-May-2026|TUITION FEES|Receipt|1||1|500.00|0.00|1500.00 Dr|7")}
             + ending(QStringLiteral("1500.00"), QStringLiteral("0.00"), QStringLiteral("1500.00"), true)},
        {"a day closing on 0 opens the next without an opening; a day's cash opens the next",
         [](db::Connection &company) {
             // 10 May takes in 500 and pays out 500, so it closes on 0.00 and 11 May starts
             // straight with its first line. 11 May closes on 200, which gives 12 May an opening
             // row of 200.00; after the payment of 50 that day has totals of 200 and 50 and a net
             // of 150.
             schoolLedgers(company);
             post(company, May10, CashLedger, Tuition, 500, ReceiptVoucherType, 1);
             post(company, May10, Electricity, CashLedger, 500, PaymentVoucherType, 2);
             post(company, May11, CashLedger, Tuition, 200, ReceiptVoucherType, 3);
             post(company, May12, Electricity, CashLedger, 50, PaymentVoucherType, 4);
         },
         May10,
         May12,
         true,
         false,
         {},
         QStringList{QStringLiteral("10-May-2026|TUITION FEES|Receipt|1||1|500.00|0.00|500.00 Dr|7"),
                     QStringLiteral("10-May-2026|ELECTRICITY CHARGES|Payment|2||2|0.00|500.00|0.00 Dr|8")}
             + closing(QStringLiteral("500.00"), QStringLiteral("500.00"), QStringLiteral("0.00"), false)
             + QStringList{QStringLiteral("11-May-2026|TUITION FEES|Receipt|3||3|200.00|0.00|200.00 Dr|7")}
             + closing(QStringLiteral("200.00"), QStringLiteral("0.00"), QStringLiteral("200.00"), true)
             + QStringList{QStringLiteral("12-May-2026|Opening Balance|||||200.00|||"),
                           QStringLiteral("12-May-2026|ELECTRICITY CHARGES|Payment|4||4|0.00|50.00|150.00 Dr|8")}
             + ending(QStringLiteral("200.00"), QStringLiteral("50.00"), QStringLiteral("150.00"), true)},
        {"a journal between two ledgers outside cash leaves the cash as it was",
         [](db::Connection &company) {
             // The journal has no cash side, so both its ledgers are listed, each on the side
             // opposite to its posting: RAVI KUMAR is debited and shows 300 under Credit, TUITION
             // FEES is credited and shows 300 under Debit. The balance stays at 500.00 Dr. The
             // totals become 800 and 300, and the net is still 500.
             schoolLedgers(company);
             post(company, May10, CashLedger, Tuition, 500, ReceiptVoucherType, 1);
             post(company, May10, RaviKumar, Tuition, 300, JournalVoucherType, 2);
         },
         May10,
         May10,
         true,
         false,
         {},
         QStringList{QStringLiteral("10-May-2026|TUITION FEES|Receipt|1||1|500.00|0.00|500.00 Dr|7"),
                     QStringLiteral("10-May-2026|RAVI KUMAR|Journal|2||2|0.00|300.00|500.00 Dr|10"),
                     QStringLiteral("10-May-2026|TUITION FEES|Journal|2||2|300.00|0.00|500.00 Dr|10")}
             + ending(QStringLiteral("800.00"), QStringLiteral("300.00"), QStringLiteral("500.00"), true)},
        {"a cash receipt and a payment with To and By",
         receiptAndPayment,
         May10,
         May10,
         true,
         true,
         {},
         QStringList{QStringLiteral("10-May-2026|To RAVI KUMAR|Receipt|1||1|500.00|0.00|500.00 Dr|7"),
                     QStringLiteral("10-May-2026|By ELECTRICITY CHARGES|Payment|2||2|0.00|200.00|300.00 Dr|8")}
             + ending(QStringLiteral("500.00"), QStringLiteral("200.00"), QStringLiteral("300.00"), true)},
        {"a cash receipt and a payment without To and By",
         receiptAndPayment,
         May10,
         May10,
         true,
         false,
         {},
         QStringList{QStringLiteral("10-May-2026|RAVI KUMAR|Receipt|1||1|500.00|0.00|500.00 Dr|7"),
                     QStringLiteral("10-May-2026|ELECTRICITY CHARGES|Payment|2||2|0.00|200.00|300.00 Dr|8")}
             + ending(QStringLiteral("500.00"), QStringLiteral("200.00"), QStringLiteral("300.00"), true)},
        {"the condensed form: one row per ledger and voucher type, without number or narration",
         twoReceiptsAndAPayment,
         May10,
         May10,
         false,
         false,
         {},
         QStringList{QStringLiteral("10-May-2026|ELECTRICITY CHARGES|Payment||||0.00|200.00|200.00 Cr|8"),
                     QStringLiteral("10-May-2026|RAVI KUMAR|Receipt||||250.00|0.00|50.00 Dr|7")}
             + ending(QStringLiteral("250.00"), QStringLiteral("200.00"), QStringLiteral("50.00"), true)},
        {"the chosen voucher types alone",
         twoReceiptsAndAPayment,
         May10,
         May10,
         true,
         false,
         {ReceiptVoucherType},
         QStringList{QStringLiteral("10-May-2026|RAVI KUMAR|Receipt|1||1|100.00|0.00|100.00 Dr|7"),
                     QStringLiteral("10-May-2026|RAVI KUMAR|Receipt|2||2|150.00|0.00|250.00 Dr|7")}
             + ending(QStringLiteral("250.00"), QStringLiteral("0.00"), QStringLiteral("250.00"), true)},
        {"receipts first in a day, by voucher number as text, then alike lines as posted",
         [](db::Connection &company) {
             // Posted out of order on purpose. The payment comes first here and last in the day
             // book. Number 10 stands before 9 because numbers are compared as text, and the two
             // receipts numbered 9 keep the order of documents 9 and 11. The running cash follows
             // the listed order: 40, 140, 147, then 117 after the payment.
             schoolLedgers(company);
             postNumbered(company, May10, Electricity, CashLedger, 30, PaymentVoucherType, QStringLiteral("1"), 1);
             postNumbered(company, May10, CashLedger, RaviKumar, 100, ReceiptVoucherType, QStringLiteral("9"), 9);
             postNumbered(company, May10, CashLedger, RaviKumar, 40, ReceiptVoucherType, QStringLiteral("10"), 10);
             postNumbered(company, May10, CashLedger, RaviKumar, 7, ReceiptVoucherType, QStringLiteral("9"), 11);
         },
         May10,
         May10,
         true,
         false,
         {},
         QStringList{QStringLiteral("10-May-2026|RAVI KUMAR|Receipt|10||10|40.00|0.00|40.00 Dr|7"),
                     QStringLiteral("10-May-2026|RAVI KUMAR|Receipt|9||9|100.00|0.00|140.00 Dr|7"),
                     QStringLiteral("10-May-2026|RAVI KUMAR|Receipt|9||11|7.00|0.00|147.00 Dr|7"),
                     QStringLiteral("10-May-2026|ELECTRICITY CHARGES|Payment|1||1|0.00|30.00|117.00 Dr|8")}
             + ending(QStringLiteral("147.00"), QStringLiteral("30.00"), QStringLiteral("117.00"), true)},
    };
    return all;
}

// Every day's rows add up to its totals: the line rows (and the row of the cash it opens with)
// between one closing and the next, against the totals row under the day's first dashes.
void checkDaysAddUp(const ui::GridRows &rows)
{
    // Sums of the day being read. They start again from zero at each totals row, because the cash
    // a day opens with has a row of its own and is added from there.
    double debit = 0;
    double credit = 0;
    int days = 0;
    for (int row = 0; row < rows.count(); ++row) {
        // A row of dashes stands above the totals and another below them. The checks that follow
        // let through the one with a totals row under it: no particulars and a plain figure under
        // Debit.
        if (rows.text(row, col::Debit) == reports::DayBookDashes) {
            if (rows.text(row - 1, col::Debit) == reports::DayBookDashes || row + 1 >= rows.count())
                continue;
            if (!rows.text(row + 1, col::Particulars).isEmpty() || rows.text(row + 1, col::Debit).contains(u'-'))
                continue;
            // Amounts are compared with compareAmount and not with ==, since the sums are built up
            // in doubles. A check that fails leaves this function alone; the calling test is
            // marked as failed but goes on.
            QVERIFY2(shell::compareAmount(debit, rows.value(row + 1, col::Debit)) == 0,
                     qPrintable(QStringLiteral("debits of the day before row %1").arg(row)));
            QVERIFY2(shell::compareAmount(credit, rows.value(row + 1, col::Credit)) == 0,
                     qPrintable(QStringLiteral("credits of the day before row %1").arg(row)));
            // Cleared before moving to the next day, or the amounts of this day would be counted
            // in that one as well.
            debit = credit = 0;
            ++days;
            // On to the day's closing line.
            while (row < rows.count() && !rows.text(row, col::Credit).contains(u'='))
                ++row;
            continue;
        }
        // Blank rows, rules and the separator have no amounts to add. The row of an opening
        // balance has particulars and is therefore counted, as the day's totals include it.
        if (rows.text(row, col::Particulars).trimmed().isEmpty() || rows.text(row, 0) == reports::SeparatorText())
            continue;
        debit += rows.value(row, col::Debit);
        credit += rows.value(row, col::Credit);
    }
    // Without a single totals row the loop would have compared nothing, and the check would pass
    // on an empty day book.
    QVERIFY(days > 0);
}

// The rows of the named ledger as "debit|credit".
QStringList ledgerRows(const ui::GridRows &rows, const QString &ledger)
{
    // The name must match in full, so rows with To or By in front are not found. The query helper
    // leaves those prefixes off. Rows come in day book order, which shows whether two of them
    // stayed apart.
    QStringList found;
    for (int row = 0; row < rows.count(); ++row)
        if (rows.text(row, col::Particulars) == ledger)
            found << rows.text(row, col::Debit) + u'|' + rows.text(row, col::Credit);
    return found;
}

void click(frmAccDisplay &window, frmAccDisplay::Button button)
{
    // The button is pressed with a mouse click on the widget the toolbar made for the action, so
    // the test takes the user's path. widgetForAction gives null for an action that is not on the
    // toolbar, which the next check reports before the click.
    QWidget *widget = window.tlbMain->widgetForAction(window.ToolButton(button));
    QVERIFY(widget);
    QTest::mouseClick(widget, Qt::LeftButton);
}

QStringList gridRowTexts(const ui::FlexGrid &grid)
{
    QStringList all;
    // Starts at 1 to pass over the column headings. The rest has the same form as rowTexts,
    // separator included, so a grid can be compared directly with rows read from the books.
    for (int row = 1; row < grid.rows(); ++row) {
        if (grid.textMatrix(row, 0) == reports::SeparatorText()) {
            all << Separator;
            continue;
        }
        QStringList cells;
        for (int column = 0; column < grid.cols(); ++column)
            cells << grid.textMatrix(row, column);
        all << cells.join(u'|');
    }
    return all;
}

// Column widths in pixels as the computer's settings keep them: in twips, by the screen's
// density.
QString storedWidths(const QList<int> &pixels)
{
    // An inch is 1,440 twips. At 96 dots per inch 70 pixels are 70 * 1440 / 96 = 1050 and 200 are
    // 3000, stored as ":1050:3000" with a colon before each width. The density is read from the
    // screen because the same pixels give other twips on another display.
    const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchX();
    QString text;
    for (const int width : pixels)
        text += u':' + QString::number(qRound(width * 1440.0 / dpi));
    return text;
}

} // namespace

// The day book on both engines: its rows from the books (the opening, the day blocks, the
// running cash, the forms), the opening cash, the summarising pass, and the window driven as
// the user drives it.
class DayBookTest : public test::TestCase
{
    Q_OBJECT

    std::unique_ptr<ReportSchool> school;
    db::Connection &company() { return school->company(); }
    test::ScriptedMessages &messages() { return school->fixture.messages; }

    reports::DayBookQuery query(const QDate &from, const QDate &to, bool detail = true,
                                const QList<qint64> &costCentres = {}, const QList<qint64> &vchTypes = {})
    {
        // An empty list of cost centres or voucher types puts no restriction on the rows. The
        // voucher classes are read from the books at each call, so the school must exist by then.
        // A test that wants To and By changes the returned query.
        return {.from = from,
                .to = to,
                .costCentres = {.selected = costCentres, .barred = {}},
                .vchTypeIds = vchTypes,
                .detail = detail,
                .toByPrefixes = false,
                .finYearStart = SchoolYearStart,
                .classes = reports::ReadVoucherClasses(company())};
    }

    // A day book on a new report window, as the selector and the explorer open it.
    frmAccDisplay *openDayBook(const reports::DayBookRequest &request)
    {
        // The window is returned so the test can go on using it, and closeReportWindows in
        // tearDown clears it away. If the day book is long enough for the summarising question, it
        // is asked during this call.
        return reports::ShowOnNewWindow([&](frmAccDisplay &window) { reports::FillDayBook(window, request); });
    }

protected:
    void setUp() override
    {
        school = std::make_unique<ReportSchool>();
        reports::registerWindows();
    }
    void tearDown() override
    {
        closeReportWindows();
        school.reset();
    }

private Q_SLOTS:
    void edgeCases_data()
    {
        QTest::addColumn<int>("index");
        // A test row carries just the position in cases(); edgeCases looks up the rest there. The
        // case's description becomes the name printed when it fails.
        for (int i = 0; i < cases().size(); ++i)
            QTest::newRow(cases().at(i).name) << i;
    }

    void edgeCases()
    {
        QFETCH(int, index);
        const Case &c = cases().at(index);
        c.books(company());
        // query has no parameter for the prefixes, so toBy is put in afterwards.
        reports::DayBookQuery asked = query(c.from, c.to, c.detail, {}, c.vchTypes);
        asked.toByPrefixes = c.toBy;

        const reports::DayBook book = reports::DayBookRows(company(), asked);

        QCOMPARE(rowTexts(book.rows), c.rows);
        // Each line row carries its voucher for the drill-down, the condensed ones without
        // the voucher; the other rows none.
        for (int row = 0; row < book.rows.count(); ++row) {
            // Rows without a voucher have empty text here, which converts to 0, so one comparison
            // serves lines, openings, totals and rules alike.
            const QString typeId = book.rows.text(row, col::VchTypeId);
            QCOMPARE(qint64(book.rows.value(row, reports::VoucherTypeColumn)), typeId.toLongLong());
            // A condensed row may stand for several vouchers, as the 250 made of two receipts
            // does, so it has no single voucher to name and must hold 0.
            QCOMPARE(qint64(book.rows.value(row, reports::VoucherIdColumn)),
                     c.detail ? book.rows.text(row, col::VoucherId).toLongLong() : 0);
        }
    }

    // The cash before the period: the year's opening on its first day, every line before a
    // later day, the chosen cost centres' cash alone, the opening lines counted once before
    // the year's first day, and by voucher type as the types' lines give it.
    void openingCash_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QList<qint64>>("costCentres");
        QTest::addColumn<QList<qint64>>("vchTypes");
        QTest::addColumn<double>("opening");
        const QList<qint64> every;
        const QList<qint64> receipts{ReceiptVoucherType};
        const QDate march20(2026, 3, 20);
        // On the year's first day only the openings count: 1,000 + 5,000 = 6,000. The 200 received
        // on 16 March lies before that day and is still left out.
        QTest::newRow("the year's first day: the openings") << SchoolYearStart << every << every << 6000.0;
        QTest::newRow("the year's first day, <main>: its opening alone")
            << SchoolYearStart << QList<qint64>{MainCentre} << every << 1000.0;
        // On a later day the lines are added up whatever year they are in: 1,000 + 200 + 500 +
        // 5,000 - 100 = 6,600. For ANNEXE alone that is 5,000 - 100 = 4,900.
        QTest::newRow("a later day: every line before it") << May11 << every << every << 6600.0;
        QTest::newRow("a later day, ANNEXE") << May11 << QList<qint64>{Annexe} << every << 4900.0;
        // With a voucher type chosen, a later day counts that type's lines and no openings: 200 +
        // 500 = 700.
        QTest::newRow("a later day, receipts alone") << May11 << every << receipts << 700.0;
        // The opening of 15 March is both an opening and a line before 20 March; counting it under
        // each heading would give 7,200. The openings of 6,000 are taken whole, even the one dated
        // 1 April, and the receipt of 200 is added.
        QTest::newRow("before the year's first day: an earlier opening once") << march20 << every << every << 6200.0;
        QTest::newRow("before the year's first day, <main>") << march20 << QList<qint64>{MainCentre} << every << 1200.0;
        // Unlike on a later day, the openings stay in when a voucher type is chosen. The type
        // narrows the earlier lines alone, and the one such line is a receipt: 6,000 + 200.
        QTest::newRow("before the year's first day, receipts alone") << march20 << every << receipts << 6200.0;
    }

    void openingCash()
    {
        QFETCH(QDate, from);
        QFETCH(QList<qint64>, costCentres);
        QFETCH(QList<qint64>, vchTypes);
        QFETCH(double, opening);
        schoolLedgers(company());
        // <main>: an opening of 1,000 typed in the ledger window dated 15 March, 200 received on
        // 16 March and 500 on 10 May; ANNEXE: an opening of 5,000 on the year's first day and
        // 100 paid on 10 May.
        postOpening(company(), CashLedger, 1000, QDate(2026, 3, 15), MainCentre);
        post(company(), QDate(2026, 3, 16), CashLedger, Tuition, 200, ReceiptVoucherType, 1, MainCentre);
        post(company(), May10, CashLedger, Tuition, 500, ReceiptVoucherType, 2, MainCentre);
        postOpening(company(), CashLedger, 5000, SchoolYearStart, Annexe);
        post(company(), May10, Electricity, CashLedger, 100, PaymentVoucherType, 3, Annexe);

        // The period is a single day, as the opening depends on where the period starts and not on
        // where it ends.
        const double computed = reports::DayBookOpening(company(), query(from, from, true, costCentres, vchTypes));

        QCOMPARE(computed, opening);
    }

    // A merged row takes every amount of the rows merged into it, debits into debits and
    // credits into credits; rows of another day or voucher type, and a debit after a credit,
    // stay apart. Every day's rows still add up to its totals.
    void summarising_data()
    {
        QTest::addColumn<QList<QList<double>>>("lines"); // day offset, debit, credit, voucher type
        QTest::addColumn<QStringList>("ravi");
        const double journal = JournalVoucherType;
        // In this case the day's debits and credits both come to 150, since TUITION FEES has the
        // opposite side of each journal. Merging may change the number of rows but not those sums,
        // which is what checkDaysAddUp looks at.
        QTest::newRow("debit 100, credits 30 and 20: one row of 100 and 50")
            << QList<QList<double>>{{0, 100, 0, journal}, {0, 0, 30, journal}, {0, 0, 20, journal}}
            << QStringList{QStringLiteral("100.00|50.00")};
        QTest::newRow("two debits are added") << QList<QList<double>>{{0, 100, 0, journal}, {0, 50, 0, journal}}
                                              << QStringList{QStringLiteral("150.00|0.00")};
        QTest::newRow("a credit goes beside the debit")
            << QList<QList<double>>{{0, 100, 0, journal}, {0, 0, 30, journal}}
            << QStringList{QStringLiteral("100.00|30.00")};
        QTest::newRow("two credits are added") << QList<QList<double>>{{0, 0, 30, journal}, {0, 0, 20, journal}}
                                               << QStringList{QStringLiteral("0.00|50.00")};
        // Merging depends on order: a credit joins an earlier debit, as in the case above, but a
        // debit does not join an earlier credit.
        QTest::newRow("a debit after a credit stays apart")
            << QList<QList<double>>{{0, 0, 30, journal}, {0, 100, 0, journal}}
            << QStringList{QStringLiteral("0.00|30.00"), QStringLiteral("100.00|0.00")};
        // The second day has a receipt and a journal. Receipts are listed first in a day, so the
        // credit of 20 comes before the debit of 50 although it was posted after it.
        QTest::newRow("another day or voucher type stays apart")
            << QList<QList<double>>{{0, 100, 0, journal}, {1, 50, 0, journal}, {1, 0, 20, double(ReceiptVoucherType)}}
            << QStringList{QStringLiteral("100.00|0.00"), QStringLiteral("0.00|20.00"), QStringLiteral("50.00|0.00")};
    }

    void summarising()
    {
        QFETCH(QList<QList<double>>, lines);
        QFETCH(QStringList, ravi);
        schoolLedgers(company());
        // Counted up for each line, which gives the vouchers different numbers in the order
        // listed. Rows of one day and type then keep that order, and the cases about a debit
        // before or after a credit depend on it.
        qint64 document = 0;
        for (const QList<double> &line : lines) {
            const QDate date = May10.addDays(qint64(line.at(0)));
            // A debit of the ledger's row is a credit of the ledger in the books.
            if (line.at(1) > 0)
                post(company(), date, Tuition, RaviKumar, line.at(1), qint64(line.at(3)), ++document);
            else
                post(company(), date, RaviKumar, Tuition, line.at(2), qint64(line.at(3)), ++document);
        }
        // Two days, because the day offsets in the data are 0 and 1. The detailed form is used so
        // that each posting has its own row before the merge.
        const reports::DayBook book = reports::DayBookRows(company(), query(May10, May11));

        const ui::GridRows summarised = reports::SummariseDuplicateLedgers(book.rows);

        QCOMPARE(ledgerRows(summarised, QStringLiteral("RAVI KUMAR")), ravi);
        checkDaysAddUp(summarised);
    }

    // Through the explorer's entry: a condensed day book of the working date on a new window,
    // with its caption, toolbar, hidden columns, recent entry and the summarising question;
    // No keeps the rows, Yes merges them and hides the balance.
    void fromTheExplorer_data()
    {
        QTest::addColumn<bool>("summarise");
        QTest::newRow("No") << false;
        QTest::newRow("Yes") << true;
    }

    void fromTheExplorer()
    {
        QFETCH(bool, summarise);
        schoolLedgers(company());
        const QDate day = SchoolWorkingDate;
        // RAVI KUMAR pays in cash at two cost centres: two condensed receipt rows.
        post(company(), day, CashLedger, RaviKumar, 100, ReceiptVoucherType, 1, MainCentre);
        // The condensed form joins rows of one ledger and voucher type, but keeps two cost centres
        // apart. That leaves a duplicate for the summarising question to deal with.
        post(company(), day, CashLedger, RaviKumar, 60, ReceiptVoucherType, 2, Annexe);
        post(company(), day, Tuition, RaviKumar, 30, JournalVoucherType, 3);
        post(company(), day, RaviKumar, Tuition, 20, JournalVoucherType, 4);
        post(company(), day, Electricity, CashLedger, 40, PaymentVoucherType, 5);
        // The recent list must be on and filled before the window opens, as opening it records the
        // entry checked below.
        shell::globalSettings().ShowRecent = true;
        shell::FillRecent();
        const reports::DayBook condensed = reports::DayBookRows(company(), query(day, day, false));
        // The expected rows come from the same functions the window relies on, for the form the
        // answer leads to. The receipts are also written out by hand further down, so a mistake
        // shared by both would still show there.
        const QStringList expected = rowTexts(summarise ? reports::SummariseDuplicateLedgers(condensed.rows)
                                                        : reports::CopyRows(condensed.rows));
        // Queued before the window is opened, because the question is asked while the day book is
        // being drawn.
        messages().answer(summarise ? ui::MsgResult::Yes : ui::MsgResult::No);

        QVERIFY(shell::OpenStatement({.statement = QStringLiteral("FillDayBook"), .from = day, .to = day}));

        QCOMPARE(messages().takeTexts(), QStringList{QStringLiteral("Do you want to Summarise Duplicate Ledger")});
        frmAccDisplay *window = shownReportWindow();
        QVERIFY(window);
        QVERIFY(window->isEnabled());
        QCOMPARE(window->DisplayType, QStringLiteral("FillDayBook"));
        QCOMPARE(window->windowTitle(), QStringLiteral(" Day Book from :15/Sep/2026  To   15/Sep/2026 "));
        QVERIFY(test::RecordedRecentWindows().contains(QStringLiteral("\u00ABDayBook")));
        QVERIFY(window->ToolButton(frmAccDisplay::CostCentre)->isVisible());
        QVERIFY(window->ToolButton(frmAccDisplay::Detail)->isVisible());
        QCOMPARE(window->dtpFrom->date(), day);
        QCOMPARE(window->dtpTo->date(), day);
        ui::FlexGrid &grid = *window->msgDetails;
        QCOMPARE(grid.textMatrix(0, col::Particulars), QStringLiteral("Particulars  "));
        // The balance is hidden here for both answers, since the condensed form does not show it.
        for (const int hidden : {col::VoucherId, col::Balance, col::VchTypeId})
            QCOMPARE(grid.colWidth(hidden), 0);
        QVERIFY(grid.colWidth(col::Debit) > 0);
        const QStringList shown = gridRowTexts(grid);
        QCOMPARE(shown, expected);
        const QStringList receipts = shown.filter(QStringLiteral("|RAVI KUMAR|Receipt|"));
        // The payment of 40 is listed first, so the cash is 40.00 Cr, then 60.00 Dr after the 100
        // and 120.00 Dr after the 60. The merged row adds up to 160 but keeps the balance of the
        // first row, 60.00 Dr, which no longer fits the amount; hence a summarised day book hides
        // that column.
        QCOMPARE(receipts,
                 (summarise ? QStringList{QStringLiteral("15-Sep-2026|RAVI KUMAR|Receipt||||160.00|0.00|60.00 Dr|7")}
                            : QStringList{QStringLiteral("15-Sep-2026|RAVI KUMAR|Receipt||||100.00|0.00|60.00 Dr|7"),
                                          QStringLiteral("15-Sep-2026|RAVI KUMAR|Receipt||||60.00|0.00|120.00 Dr|7")}));
        // A condensed row carries its voucher type but no voucher.
        const reports::VoucherRowKey key = reports::VoucherRowOf(grid, int(shown.indexOf(receipts.first())) + 1);
        // The key was read one row lower than the index in the list, because that list leaves out
        // the grid's heading row.
        QCOMPARE(key.vchTypeId, ReceiptVoucherType);
        QCOMPARE(key.vchId, qint64(0));
    }

    // Ten rows or fewer, heading counted: no question.
    void aShortDayBookAsksNothing()
    {
        schoolLedgers(company());
        // Neither ledger is cash, so there is no opening. The journal gives two lines, and with
        // the seven rows of the ending that makes nine, or ten with the grid's heading: the
        // longest day book that is still not asked about.
        post(company(), May10, RaviKumar, Tuition, 300, JournalVoucherType, 1);
        QCOMPARE(reports::DayBookRows(company(), query(May10, May10)).rows.count(), 9);

        frmAccDisplay *window = openDayBook({.from = May10, .to = May10, .detail = true});

        QVERIFY(messages().takeTexts().isEmpty());
        QCOMPARE(window->msgDetails->rows(), 10);
    }

    // The selector's voucher-type-wise day book for one cost centre starts from that cost
    // centre's cash, and lists the chosen types in detail under a caption naming them; Refresh
    // lists every voucher type again, condensed until Detail is pressed, for the same cost
    // centre.
    void voucherTypeWiseThenRefresh()
    {
        schoolLedgers(company());
        postOpening(company(), CashLedger, 1000, SchoolYearStart, MainCentre);
        // ANNEXE's cash and its receipt of 70 are there to be left out. If they were counted, the
        // opening would be 6,000 and the receipts would have a second line.
        postOpening(company(), CashLedger, 5000, SchoolYearStart, Annexe);
        post(company(), May10, CashLedger, RaviKumar, 500, ReceiptVoucherType, 1, MainCentre);
        post(company(), May10, Electricity, CashLedger, 200, PaymentVoucherType, 2, MainCentre);
        post(company(), May10, CashLedger, RaviKumar, 70, ReceiptVoucherType, 3, Annexe);
        // One answer serves one question. Each step below that draws the day book again queues its
        // own first.
        messages().answer(ui::MsgResult::No);

        frmAccDisplay *window = openDayBook({.from = SchoolYearStart,
                                             .to = May10,
                                             .voucherTypeNames = QStringLiteral("Receipt"),
                                             .costCentres = QList<qint64>{MainCentre},
                                             .vchTypeIds = {ReceiptVoucherType},
                                             .costCentreNames = QStringLiteral(" <main>"),
                                             .detail = true});

        QCOMPARE(messages().takeTexts(), QStringList{QStringLiteral("Do you want to Summarise Duplicate Ledger")});
        QCOMPARE(window->windowTitle(),
                 QStringLiteral("Receipt Day Book from :01/Apr/2026  To   10/May/2026 <main> Receipt"));
        // The cost centre has to stay on the window, since Refresh takes it from there and not
        // from the request that opened the day book.
        QCOMPARE(window->costCentreFilter().selected, QList<qint64>{MainCentre});
        ui::FlexGrid &grid = *window->msgDetails;
        // The opening of 1,000 appears although just receipts were asked for, because the period
        // starts on the year's first day. It is followed by its own totals, then by a second
        // opening row on 10 May, the first day with a line. The payment of 200 is missing, so the
        // net is 1,500 and not 1,300.
        const QStringList receiptsOfMain =
            QStringList{QStringLiteral("01-Apr-2026|Opening Balance||||0|1000.00||Dr 1000.00|"),
                        Dashes,
                        figures(QStringLiteral("1000.00"), QStringLiteral("0.00")),
                        TotalsRule,
                        Blank,
                        QStringLiteral("10-May-2026|Opening Balance|||||1000.00|0.00||"),
                        QStringLiteral("10-May-2026|RAVI KUMAR|Receipt|1||1|500.00|0.00|1500.00 Dr|7")}
            + ending(QStringLiteral("1500.00"), QStringLiteral("0.00"), QStringLiteral("1500.00"), true);
        QCOMPARE(gridRowTexts(grid), receiptsOfMain);
        QVERIFY(grid.colWidth(col::Balance) > 0);
        window->resize(900, 600);
        window->activateWindow();
        // Keyboard focus can be asked for only while the window is active, so the test waits for
        // that. Focus is then put in the grid, so that finding it in dtpFrom after Refresh proves
        // that it was moved.
        QVERIFY(QTest::qWaitForWindowActive(window));
        grid.setFocus();

        messages().answer(ui::MsgResult::No);
        click(*window, frmAccDisplay::Refresh);

        QCOMPARE(messages().takeTexts(), QStringList{QStringLiteral("Do you want to Summarise Duplicate Ledger")});
        QCOMPARE(window->windowTitle(), QStringLiteral(" Day Book from :01/Apr/2026  To   10/May/2026 "));
        QVERIFY(window->isEnabled());
        QCOMPARE(QApplication::focusWidget(), window->dtpFrom);
        // The query has no voucher types and asks for the condensed form, but still names the one
        // cost centre. The payment that the first drawing left out must be back, which the next
        // check looks for by its amounts.
        QCOMPARE(gridRowTexts(grid),
                 rowTexts(reports::DayBookRows(company(), query(SchoolYearStart, May10, false, {MainCentre})).rows));
        QCOMPARE(gridRowTexts(grid).filter(QStringLiteral("|ELECTRICITY CHARGES|Payment||||0.00|200.00|")).size(), 1);
        QCOMPARE(grid.colWidth(col::Balance), 0);

        messages().answer(ui::MsgResult::No);
        click(*window, frmAccDisplay::Detail);

        QCOMPARE(messages().takeTexts(), QStringList{QStringLiteral("Do you want to Summarise Duplicate Ledger")});
        // Pressing Detail draws the day book again at once, for the same period and cost centre
        // and with the balance column showing.
        QCOMPARE(gridRowTexts(grid),
                 rowTexts(reports::DayBookRows(company(), query(SchoolYearStart, May10, true, {MainCentre})).rows));
        QVERIFY(grid.colWidth(col::Balance) > 0);
        // The detailed form has a width key of its own, so its saved widths are kept apart from
        // those of the condensed form.
        QCOMPARE(window->WidthKey(), QStringLiteral("FillDayBookDetail"));

        // Summarised, the running balance goes, and stays gone when the window is resized.
        messages().answer(ui::MsgResult::Yes);
        click(*window, frmAccDisplay::Refresh);

        QCOMPARE(messages().takeTexts(), QStringList{QStringLiteral("Do you want to Summarise Duplicate Ledger")});
        // Detail is still pressed from the step before, so the rows expected are the detailed
        // ones, merged.
        QCOMPARE(gridRowTexts(grid),
                 rowTexts(reports::SummariseDuplicateLedgers(
                     reports::DayBookRows(company(), query(SchoolYearStart, May10, true, {MainCentre})).rows)));
        QCOMPARE(grid.colWidth(col::Balance), 0);
        window->resize(1000, 700);
        // Lets the window deal with the resize before the columns are measured. Laying them out
        // again must not bring the hidden balance back.
        QCoreApplication::processEvents();
        QVERIFY(grid.colWidth(col::Debit) > 0);
        QCOMPARE(grid.colWidth(col::Balance), 0);
    }

    // A day book drawn in a window that has just shown a ledger statement takes that
    // statement's cost centres for its opening cash, without an error.
    void afterALedgerStatement()
    {
        schoolLedgers(company());
        postOpening(company(), CashLedger, 1000, SchoolYearStart, MainCentre);
        // Cash that the ledger statement left out. An opening of 6,000 in the day book would mean
        // that the statement's cost centre had been lost.
        postOpening(company(), CashLedger, 5000, SchoolYearStart, Annexe);
        post(company(), May10, CashLedger, RaviKumar, 500, ReceiptVoucherType, 1, MainCentre);
        frmAccDisplay *window = reports::ShowOnNewWindow([](frmAccDisplay &shown) {
            reports::FillLedger(shown,
                                {.ledgerId = CashLedger,
                                 .from = SchoolYearStart,
                                 .to = May10,
                                 .aliasName = QStringLiteral("CASH"),
                                 .costCentres = {MainCentre}});
        });
        // Makes sure that the window really holds a ledger statement before the day book is drawn
        // over it.
        QCOMPARE(window->DisplayType, QStringLiteral("FillLedger"));
        messages().answer(ui::MsgResult::No);

        // The day book is drawn into the window already open, and the request names no cost
        // centre. RunUserAction gives back whether the action went through, so an error inside it
        // fails the test here.
        QVERIFY(
            shell::RunUserAction([&] { reports::FillDayBook(*window, {.from = May10, .to = May10, .detail = true}); }));

        QCOMPARE(messages().takeTexts(), QStringList{QStringLiteral("Do you want to Summarise Duplicate Ledger")});
        QCOMPARE(window->DisplayType, QStringLiteral("FillDayBook"));
        // The first six rows are enough: the opening block of five and the first line, where 1,000
        // + 500 gives the balance of 1,500.00 Dr.
        QCOMPARE(gridRowTexts(*window->msgDetails).mid(0, 6),
                 (QStringList{QStringLiteral("10-May-2026|Opening Balance||||0|1000.00||Dr 1000.00|"), Dashes,
                              figures(QStringLiteral("1000.00"), QStringLiteral("0.00")), TotalsRule, Blank,
                              QStringLiteral("10-May-2026|RAVI KUMAR|Receipt|1||1|500.00|0.00|1500.00 Dr|7")}));
    }

    // The widths saved for the day book come back when it is drawn, the detailed form's while
    // Detail is pressed; a long narration is narrowed in its cell.
    void savedWidthsAndLongNarrations()
    {
        schoolLedgers(company());
        // A single line and the seven rows of the ending stay under the limit for the summarising
        // question, so this test needs no answer for either drawing.
        postNumbered(company(), May10, CashLedger, RaviKumar, 500, ReceiptVoucherType, QStringLiteral("1"), 1,
                     QStringLiteral("Fees for the first term and the annual day"));
        // One width for each of the ten columns, with 0 for the two hidden ids. They differ from
        // the widths the day book takes by itself, or the two comparisons below would tell
        // nothing.
        const QList<int> widths{70, 200, 60, 50, 90, 0, 80, 80, 90, 0};
        // The setting has to be in the books before the day book is drawn. Its name contains the
        // detailed form's width key followed by the grid's name, and it is stored for the test
        // computer.
        db::insertRow(company(), QStringLiteral("tblSettings"),
                      {{QStringLiteral("KeyName"), QStringLiteral("TESTCOFillDayBookDetailmsgDetails")},
                       {QStringLiteral("valueName"), storedWidths(widths)},
                       {QStringLiteral("SystemName"), QString::fromLatin1(test::TestComputer)}});
        frmAccDisplay *window = openDayBook({.from = May10, .to = May10, .detail = true});
        QList<int> shown;
        for (int column = 0; column < col::Count; ++column)
            shown << window->msgDetails->colWidth(column);
        // The day book is detailed because the request says so, but the Detail button is not
        // pressed yet, and it is the button that selects the saved widths.
        QVERIFY(shown != widths);

        click(*window, frmAccDisplay::Detail);

        // Emptied first, as the loop appends; otherwise the list would hold twenty widths.
        shown.clear();
        for (int column = 0; column < col::Count; ++column)
            shown << window->msgDetails->colWidth(column);
        QCOMPARE(shown, widths);
        ui::FlexGrid &grid = *window->msgDetails;
        // The cell keeps the whole text. The narrowing is a matter of its font and leaves the
        // contents alone.
        QCOMPARE(grid.textMatrix(1, col::Narration), QStringLiteral("Fees for the first term and the annual day"));
        QVERIFY(grid.cellFont(1, col::Narration).stretch() < 100);
        QVERIFY(grid.wordWrap());
    }

    // A read that fails is told; the rows drawn stay and the window takes input again.
    void aFailedReadIsTold()
    {
        // These books give nine rows, too few for the summarising question, so the one message
        // counted below can come only from the failed read.
        receiptAndPayment(company());
        frmAccDisplay *window = openDayBook({.from = May10, .to = May10, .detail = true});
        const QStringList before = gridRowTexts(*window->msgDetails);
        // Renames a column the day book reads, which makes the next read fail while the window is
        // already open.
        company().execute(QStringLiteral("ALTER TABLE tblLedger RENAME COLUMN LAliasName TO LAliasNameAway"));

        click(*window, frmAccDisplay::Refresh);

        QCOMPARE(int(messages().takeTexts().size()), 1);
        // A Refresh that worked would have drawn the condensed form, without voucher numbers. Rows
        // equal to the detailed ones from before show that the grid was not touched.
        QCOMPARE(gridRowTexts(*window->msgDetails), before);
        QVERIFY(window->isEnabled());
    }
};

TAVRIN_REGISTER_TEST(DayBookTest)

#include "tst_daybook.moc"
