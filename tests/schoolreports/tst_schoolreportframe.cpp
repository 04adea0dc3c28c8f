/*
 * Checks the frame shared by the school reports, in two halves. The first turns what a user picks,
 * such as a mode of payment, cost centres or a period, into SQL conditions and looks at which
 * receipts of a small test school remain. The second draws a small report in frmAccDisplay
 * windows, where BeginReport sets up the window before DrawReport fills its grid, and compares the
 * grid as text. setUp builds a new school and tearDown drops it, so rows changed by one test do
 * not reach the next.
 */
#include "FeeReportSchool.h"
#include "TestCase.h"
#include "TestMain.h"
#include "Thrown.h"

#include "schoolreports/SchoolReportFrame.h"

#include "platform/db/Recordset.h"
#include "platform/ui/FlexGrid.h"
#include "shell/helpers/ListHelpers.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QTest>

#include <memory>

using namespace tavrin;
using namespace tavrin::test::feereports;
using reports::frmAccDisplay;
namespace frame = tavrin::schoolreports;

namespace {

// The receipts a condition keeps, by number.
QList<qint64> receiptsKept(db::Connection &company, const frame::Condition &condition)
{
    // The condition is appended after WHERE 1 = 1, so one with no text keeps all the receipts and
    // one with text must begin with its own AND. DISTINCT is needed because the join repeats a
    // receipt for each of its detail lines.
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT DISTINCT tblFeesReceipt.VchNO FROM tblFeesReceipt JOIN tblFeesReceiptDetails "
                       "ON tblFeesReceiptDetails.VchID = tblFeesReceipt.VchID WHERE 1 = 1")
            + condition.sql + QStringLiteral(" ORDER BY tblFeesReceipt.VchNO"),
        condition.binds);
    QList<qint64> numbers;
    for (int i = 0; i < rows.recordCount(); ++i)
        numbers << rows.row(i).value(0).toLongLong();
    return numbers;
}

// The text that fills each cell of the two rule rows around a total.
const QString Line = QString(81, u'_');

frame::ReportSetup smallSetup(const QString &key)
{
    // The value of cols, the headings in format and the entries of widths have to agree on three
    // columns. The period stands in the caption as fixed text, apart from the two dates that set
    // the pickers.
    return {.key = key,
            .caption = QStringLiteral("Small Report From : 01-Jun-2021 To 30-Sep-2021"),
            .from = TermStart,
            .to = TermEnd,
            .hiddenButtons = {frmAccDisplay::DayBook},
            .format = QStringLiteral("<SlNo|<Name|>Amount"),
            .cols = 3,
            .widths = {0.1, 0.5, 0.3}};
}

} // namespace

class SchoolReportFrameTest : public tavrin::test::TestCase
{
    Q_OBJECT

    std::unique_ptr<FeeReportSchool> school;

protected:
    void setUp() override { school = std::make_unique<FeeReportSchool>(); }
    void tearDown() override { school.reset(); }
    db::Connection &company() { return school->company(); }

private Q_SLOTS:
    // The date type names one of two columns; anything else stops the report before the grid.
    void dateType_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("column");
        QTest::newRow("receipt date") << QStringLiteral("VchDate") << QStringLiteral("VchDate");
        QTest::newRow("fees date, spaced, other case") << QStringLiteral(" feesdate ") << QStringLiteral("FeesDate");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("another column") << QStringLiteral("Amount") << QString();
        // The column name for a query comes from DateColumnName and not from this text, and a text
        // that is neither of the two names is refused whole.
        QTest::newRow("SQL") << QStringLiteral("VchDate; DROP TABLE tblFeesReceipt") << QString();
    }
    void dateType()
    {
        QFETCH(QString, text);
        QFETCH(QString, column);
        if (column.isEmpty()) {
            const auto refused = test::thrown<frame::NoDateType>([&] { frame::ParseDateType(text); });
            QVERIFY(refused);
            QCOMPARE(refused->text, QStringLiteral("Please select a datetype."));
        } else {
            QCOMPARE(frame::DateColumnName(frame::ParseDateType(text)), column);
        }
    }

    // The mode of payment and the cost centres as the selectors pass them.
    void conditions_data()
    {
        QTest::addColumn<QString>("mop");
        QTest::addColumn<QString>("costCentres");
        QTest::addColumn<QList<qint64>>("kept");
        const QList<qint64> all{1, 2, 3, 4, 5};
        QTest::newRow("All") << QStringLiteral("All") << QString() << all;
        QTest::newRow(" All ") << QStringLiteral(" All ") << QString() << all;
        QTest::newRow("blank") << QStringLiteral("  ") << QStringLiteral(" ") << all;
        QTest::newRow("CASH") << QStringLiteral("CASH") << QString() << QList<qint64>{1, 3, 4, 5};
        // Bound as a value, the quote cannot end the SQL text early; no receipt has this mode, so
        // the list is empty and no error arises.
        QTest::newRow("typed with a quote") << QStringLiteral("O'Neil") << QString() << QList<qint64>{};
        QTest::newRow("ANNEXE") << QString() << QStringLiteral("2") << QList<qint64>{5};
        // The blank before 2 does no harm and x is left out, which leaves centres 1 and 2;
        // together they cover the five receipts.
        QTest::newRow("both, one not a number") << QString() << QStringLiteral("1, 2,x") << all;
    }
    void conditions()
    {
        QFETCH(QString, mop);
        QFETCH(QString, costCentres);
        QFETCH(QList<qint64>, kept);
        // Adding the conditions has to keep the binds in the order of the placeholders in the
        // joined text, the mode of payment first.
        frame::Condition condition = frame::MopCondition(mop, QStringLiteral("tblFeesReceipt.MOP"));
        condition += frame::CostCentreCondition(frame::CostCentreIds(costCentres),
                                                QStringLiteral("tblFeesReceiptDetails.CCID"));
        QCOMPARE(receiptsKept(company(), condition), kept);
    }

    // A due month is read in both forms the fee windows write, in C++ and in SQL alike; a line
    // without one is chosen by its fees date.
    void dueMonths_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("month");
        QTest::newRow("short") << QStringLiteral("Apr/2021") << QDate(2021, 4, 1);
        QTest::newRow("long") << QStringLiteral("April/2021") << QDate(2021, 4, 1);
        QTest::newRow("other case, blanks") << QStringLiteral(" september/2021 ") << QDate(2021, 9, 1);
        QTest::newRow("empty") << QString() << QDate();
        QTest::newRow("word") << QStringLiteral("Opening") << QDate();
        QTest::newRow("no month") << QStringLiteral("Xyz/2021") << QDate();
        QTest::newRow("no year") << QStringLiteral("Apr/21") << QDate();
    }
    void dueMonths()
    {
        QFETCH(QString, text);
        QFETCH(QDate, month);
        QCOMPARE(students::DueMonth::parse(text).firstDay(), month);
        // Writes the same text to all lines of receipt 1, so the value read back below is this
        // text whichever line comes first.
        company().execute(QStringLiteral("UPDATE tblFeesReceiptDetails SET DueDate = ? WHERE VchID = 1"), {text});
        const QVariant key = company().scalar(QStringLiteral("SELECT ")
                                              + students::DueMonthExpression(QStringLiteral("DueDate"))
                                              + QStringLiteral(" FROM tblFeesReceiptDetails WHERE VchID = 1"));
        // The SQL side gives year times 100 plus month, 202104 for Apr/2021, and null where there
        // is no month. Turning a missing month into 0 on both sides lets one comparison hold C++
        // and SQL to the same answer.
        QCOMPARE(key.isNull() ? 0 : key.toInt(), month.isValid() ? month.year() * 100 + month.month() : 0);
    }

    void dueMonthPeriods_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QList<qint64>>("kept");
        // Receipt 1 is for June/2021, 2 for July/2021, 3 for June/2021 and a line of no month
        // dated 15-Jun, 4 (cancelled) for July/2021, 5 for June/2021.
        QTest::newRow("June") << QDate(2021, 6, 1) << QDate(2021, 6, 30) << QList<qint64>{1, 3, 5};
        QTest::newRow("July, both forms") << QDate(2021, 7, 1) << QDate(2021, 7, 31) << QList<qint64>{2, 4};
        // A due month counts by its first day. June as 1-Jun lies before the period and drops 1
        // and 5, July as 1-Jul falls on its last day and keeps 2 and 4, and receipt 3 stays
        // through its 15-Jun line.
        QTest::newRow("from the second of June") << QDate(2021, 6, 2) << QDate(2021, 7, 1) << QList<qint64>{2, 3, 4};
        QTest::newRow("the fees date alone") << QDate(2021, 6, 15) << QDate(2021, 6, 15) << QList<qint64>{3};
    }
    void dueMonthPeriods()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QList<qint64>, kept);
        // The save dates a line by its due, and the yearly due of receipt 3's line of no month
        // falls on 1-Jun with June itself; an older version dated it by the receipt (15-Jun),
        // which parts the fees date from the months.
        company().execute(
            QStringLiteral("UPDATE tblFeesReceiptDetails SET FeesDate = ? WHERE VchID = ? AND FeesID = ?"),
            {QDate(2021, 6, 15), 3, Library});
        QCOMPARE(receiptsKept(company(), frame::DueMonthCondition(QStringLiteral("tblFeesReceiptDetails.DueDate"),
                                                                  QStringLiteral("tblFeesReceiptDetails.FeesDate"),
                                                                  from, to)),
                 kept);
    }

    // A report drawn through the frame: its key, Refresh hidden, the period, the caption; the
    // rows and the "Total : " trailer; with no rows, the heading, one empty row and the trailer.
    void drawing()
    {
        frmAccDisplay *window = school->open();
        frame::BeginReport(*window, smallSetup(QStringLiteral("SmallReport")));
        QCOMPARE(window->DisplayType, QStringLiteral("SmallReport"));
        QVERIFY(!window->ToolButton(frmAccDisplay::Refresh)->isVisible());
        QVERIFY(!window->ToolButton(frmAccDisplay::DayBook)->isVisible());
        QVERIFY(!window->ToolButton(frmAccDisplay::Detail)->isVisible());
        QCOMPARE(window->dtpFrom->date(), TermStart);
        QCOMPARE(window->dtpTo->date(), TermEnd);
        QVERIFY(window->dtpFrom->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Small Report From : 01-Jun-2021 To 30-Sep-2021"));
        // BeginReport by itself leaves the heading and one empty row, which is also what remains
        // when a report fails before it draws.
        QCOMPARE(gridRows(*window->msgDetails), (QStringList{"SlNo|Name|Amount", "||"}));

        ui::GridRows rows(3);
        for (const auto &[name, amount] : {std::pair{"Arun", 900.0}, std::pair{"Bindu", 1000.5}}) {
            const int row = rows.append();
            rows.setText(row, 0, QString::number(row + 1));
            rows.setText(row, 1, QString::fromLatin1(name));
            frame::WriteAmount(rows, row, 2, amount);
        }
        rows.append();
        // Column 2 is Amount, counted from 0: 900.00 and 1000.50 make the 1900.50 of the trailer.
        // The rows are moved in, so the local variable is not to be read after this.
        frame::DrawReport(*window, {.rows = std::move(rows), .trailer = frame::Trailer::Totals, .totalColumns = {2}});
        QCOMPARE(gridRows(*window->msgDetails),
                 (QStringList{"SlNo|Name|Amount", "1|Arun|900.00", "2|Bindu|1000.50", "||", Line + u'|' + Line + u'|' + Line,
                              "Total : ||1900.50", Line + u'|' + Line + u'|' + Line, "||"}));

        frmAccDisplay *empty = school->open();
        frame::BeginReport(*empty, smallSetup(QString()));
        // With no rows the frame puts in an empty one whose total column reads 0.00, and the Sumup
        // label is Total: without the blanks that Totals writes.
        frame::DrawReport(*empty, {.rows = ui::GridRows(3), .trailer = frame::Trailer::Sumup, .totalColumns = {2}});
        QCOMPARE(gridRows(*empty->msgDetails),
                 (QStringList{"SlNo|Name|Amount", "||0.00", Line + u'|' + Line + u'|' + Line, "Total:||0.00",
                              Line + u'|' + Line + u'|' + Line, "||"}));
    }

    // A report without a period hides the pickers and their labels.
    void noPeriod()
    {
        frmAccDisplay *window = school->open();
        frame::ReportSetup setup = smallSetup(QString());
        setup.from.reset();
        setup.to.reset();
        frame::BeginReport(*window, setup);
        QVERIFY(!window->dtpFrom->isVisible());
        QVERIFY(!window->dtpTo->isVisible());
        QVERIFY(!window->lblFrom->isVisible());
    }

    // A double-click on any row of a school report, the totals row too, opens nothing and says
    // nothing; a failure inside a report is told and leaves what was drawn.
    void doubleClickAndFailure()
    {
        frmAccDisplay *window = school->open();
        frame::BeginReport(*window, smallSetup(QStringLiteral("SmallReport")));
        ui::GridRows rows(3);
        rows.setText(rows.append(), 1, QStringLiteral("Arun"));
        frame::DrawReport(*window, {.rows = std::move(rows), .trailer = frame::Trailer::Totals, .totalColumns = {2}});
        const int windows = QApplication::topLevelWidgets().size();
        // Row 0 of the grid is the heading and is not in the model, so grid row 1 is model row 0.
        // The loop therefore goes through the data rows and the trailer alike.
        for (int row = 1; row < window->msgDetails->rows(); ++row) {
            const QRect cell = window->msgDetails->visualRect(window->msgDetails->model()->index(row - 1, 1));
            QTest::mouseDClick(window->msgDetails->viewport(), Qt::LeftButton, {}, cell.center());
        }
        QCOMPARE(school->shell.messages.texts(), QStringList());
        QCOMPARE(QApplication::topLevelWidgets().size(), windows);

        // RunReport has to catch the failure: an exception that left it would end the test here,
        // before the message could be checked.
        frame::RunReport([&] {
            frame::BeginReport(*window, smallSetup(QStringLiteral("Broken")));
            // The column does not exist, so the query fails after BeginReport has already redrawn
            // the window and before any rows are drawn.
            company().query(QStringLiteral("SELECT NoSuchColumn FROM tblFeesReceipt"));
        });
        QCOMPARE(school->shell.messages.shown().size(), 1);
        QCOMPARE(school->shell.messages.shown().first().icon(), int(ui::MsgInformation));
        school->shell.messages.takeTexts();
        QCOMPARE(gridRows(*window->msgDetails), (QStringList{"SlNo|Name|Amount", "||"}));
    }

    // Reports that keep no key share the widths saved under the empty key.
    void keylessReportsShareWidths()
    {
        frmAccDisplay *first = school->open();
        frame::BeginReport(*first, smallSetup(QString()));
        frame::DrawReport(*first, {});
        first->msgDetails->setColWidth(1, 333);
        // The width has to outlive this window, for the second one is new and can read only what
        // was saved.
        first->close();
        frmAccDisplay *second = school->open();
        frame::BeginReport(*second, smallSetup(QString()));
        frame::DrawReport(*second, {});
        // Nothing in the second setup mentions 333, so the value can come only from the widths the
        // first window left under the shared empty key.
        second->RestoreColumnWidths();
        QCOMPARE(second->msgDetails->colWidth(1), 333);
    }
};

TAVRIN_REGISTER_TEST(SchoolReportFrameTest)
#include "tst_schoolreportframe.moc"
