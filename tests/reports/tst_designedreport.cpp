#include "ReportGrids.h"
#include "StatementBooks.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "reports/DesignedReport.h"
#include "reports/ReportDrawing.h"
#include "reports/frmAccDisplay.h"

#include "platform/db/Connection.h"
#include "platform/db/Schema.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Messages.h"
#include "shell/frmInitialize.h"
#include "shell/helpers/ScreenHelpers.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <functional>
#include <memory>

using namespace tavrin;
using namespace tavrin::test::reports;
using tavrin::reports::frmAccDisplay;
using tavrin::reports::SubTotalDefinition;

namespace {

constexpr qint64 TuitionFees = 901;
constexpr qint64 HostelFees = 902;

// The fee receipts of five days, by cost centre and fee ledger: the Accounts view shows each
// receipt's debit row with the amount under AmountD.
void writeFeeReceipts(db::Connection &company)
{
    addLedger(company, {.id = TuitionFees, .name = u"TUITION FEES"_qs, .groupId = DirectIncomeGroup});
    addLedger(company, {.id = HostelFees, .name = u"HOSTEL FEES"_qs, .groupId = DirectIncomeGroup});
    post(company, QDate(2026, 4, 5), CashLedger, TuitionFees, 1000, ReceiptVoucherType, 1, MainCentre);
    post(company, QDate(2026, 4, 6), BankLedger, TuitionFees, 400, ReceiptVoucherType, 2, MainCentre);
    post(company, QDate(2026, 4, 7), CashLedger, HostelFees, 50, ReceiptVoucherType, 3, MainCentre);
    post(company, QDate(2026, 4, 8), CashLedger, HostelFees, 250.5, ReceiptVoucherType, 4, Hostel);
    post(company, QDate(2026, 4, 9), BankLedger, HostelFees, 99.5, ReceiptVoucherType, 5, Hostel);
}

// What Show hands the window for a definition viewing three fields of the Accounts view,
// the amount a figure (column 3).
reports::DesignedReport feeReport(const QList<SubTotalDefinition> &subTotals, const QString &where = {})
{
    reports::DesignedReport report;
    report.query.sql = QStringLiteral("SELECT CostCentre AS \"CostCentre\", CreditLedger AS \"Ledger\", "
                                      "AmountD AS \"Amount\" FROM Accounts WHERE AmountD <> 0")
        + where + QStringLiteral(" ORDER BY VchDate");
    report.query.title = u"Fee Receipts :- "_qs;
    report.subTotals = subTotals;
    report.numberColumns = u"3"_qs;
    report.reportName = u"FeeReceipts"_qs;
    return report;
}

const SubTotalDefinition ByCostCentre{{u"COSTCENTRE"_qs}, {u"Amount"_qs}};
const SubTotalDefinition ByLedger{{u"Ledger"_qs}, {u"AMOUNT"_qs}};

const QString Separator = QStringLiteral("----");

// The grid's rows, cells joined by "|", a separator row as "----".
QStringList shownRows(const ui::FlexGrid &grid)
{
    QStringList rows = test::gridRowsText(grid);
    for (QString &row : rows) {
        if (row.startsWith(reports::SeparatorText()))
            row = Separator;
        row.replace(u'\t', u'|');
    }
    return rows;
}

QStringList rowTexts(const ui::GridRows &rows)
{
    QStringList all;
    for (int row = 0; row < rows.count(); ++row) {
        QStringList cells;
        for (int col = 0; col < rows.cols(); ++col)
            cells << rows.text(row, col);
        all << (cells.first() == reports::SeparatorText() ? Separator : cells.join(u'|'));
    }
    return all;
}

// The cells of a row drawn bold and underlined, by column.
QList<int> emphasised(const ui::FlexGrid &grid, int row)
{
    QList<int> cols;
    for (int col = 0; col < grid.cols(); ++col)
        if (grid.cellFontBold(row, col) && grid.cellFontUnderline(row, col))
            cols << col;
    return cols;
}

shell::frmInitialize *visibleProgress()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *progress = qobject_cast<shell::frmInitialize *>(widget); progress && progress->isVisible())
            return progress;
    return nullptr;
}

// Looks at the progress window each time the run lets events through (it does after every
// step it reports) and hands it to the watcher, which may press its close button.
class ProgressWatch
{
public:
    explicit ProgressWatch(std::function<void(shell::frmInitialize &)> watcher) : m_watcher(std::move(watcher))
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (shell::frmInitialize *progress = visibleProgress())
                m_watcher(*progress);
        });
        m_timer.start();
    }

private:
    std::function<void(shell::frmInitialize &)> m_watcher;
    QTimer m_timer;
};

// Notes, for each message, whether the progress window was still on screen, and hands the
// message on to the scripted service.
class ProgressAtMessage : public ui::MessageService
{
public:
    explicit ProgressAtMessage(ui::MessageService &next) : m_next(next) { ui::setMessageService(this); }
    ~ProgressAtMessage() override { ui::setMessageService(&m_next); }

    ui::MsgResult msgBox(const QString &text, int style, const QString &title) override
    {
        progressShown << (visibleProgress() != nullptr);
        return m_next.msgBox(text, style, title);
    }
    std::optional<QString> inputBox(const QString &prompt, const QString &title, const QString &defaultText) override
    {
        return m_next.inputBox(prompt, title, defaultText);
    }

    QList<bool> progressShown;

private:
    ui::MessageService &m_next;
};

// The toolbar's place of a picker or label, which a report hides with it.
bool shownInToolbar(const frmAccDisplay &window, QWidget *widget)
{
    for (QAction *action : window.tlbMain->actions())
        if (window.tlbMain->widgetForAction(action) == widget)
            return action->isVisible();
    return widget->isVisible();
}

} // namespace

// A designed report in the report window, both engines: its rows numbered, grouped and
// sub-totalled in memory and drawn in one move, the grand total, the dates, the progress window
// and its close button, and a query that would change data.
class DesignedReportTest : public test::TestCase
{
    Q_OBJECT

    std::unique_ptr<ReportSchool> school;
    db::Connection &company() { return school->company(); }

    // The shared report window, shown with an earlier report, as the designer finds it.
    frmAccDisplay *reportWindow()
    {
        frmAccDisplay *window = frmAccDisplay::Shared();
        window->resize(900, 600);
        // The grid takes the heights the drawing asks for, below the style's least.
        window->msgDetails->verticalHeader()->setMinimumSectionSize(0);
        window->show();
        window->DisplayType = u"Earlier"_qs;
        ui::FlexGrid &grid = *window->msgDetails;
        grid.setRows(2);
        grid.setCols(2);
        grid.setFormatString(u"<Particulars|>Amount"_qs);
        grid.setTextMatrix(1, 0, u"Cash"_qs);
        grid.setTextMatrix(1, 1, u"100.00"_qs);
        return window;
    }

protected:
    void setUp() override
    {
        school = std::make_unique<ReportSchool>();
        reports::registerSharedDisplayWindow();
        writeFeeReceipts(company());
    }
    void tearDown() override
    {
        closeReportWindows();
        school.reset();
    }

private Q_SLOTS:
    // Without sub-totals the rows come as the query gives them, their serial numbers in the
    // hidden column 0, and the "Total:" block has no figure: only sub-totalled columns are
    // totalled. The window is set up as a designed report: its title, its key, no Refresh, no
    // period.
    void withoutSubTotalsTheTotalStaysEmpty()
    {
        frmAccDisplay *window = reportWindow();

        reports::FillQueryReport(*window, feeReport({}));

        const ui::FlexGrid &grid = *window->msgDetails;
        QCOMPARE(shownRows(grid), (QStringList{u"SlNo|CostCentre|Ledger|Amount"_qs,
                                               u"1|<main>|TUITION FEES|1000"_qs,
                                               u"2|<main>|TUITION FEES|400"_qs,
                                               u"3|<main>|HOSTEL FEES|50"_qs,
                                               u"4|HOSTEL|HOSTEL FEES|250.5"_qs,
                                               u"5|HOSTEL|HOSTEL FEES|99.5"_qs,
                                               Separator,
                                               u"Total:|||"_qs,
                                               Separator,
                                               u"|||"_qs}));
        QCOMPARE(grid.fixedRows(), 1);
        QCOMPARE(grid.colWidth(0), 0);
        // No widths kept for the report: each column takes what its texts need.
        QVERIFY(grid.colWidth(2) >= grid.fontMetrics().horizontalAdvance(u"TUITION FEES"_qs));
        QVERIFY(grid.colWidth(3) > 0);
        QCOMPARE(grid.rowHeight(6), shell::TwipsToPixels(reports::SeparatorRowTwips));
        QVERIFY(emphasised(grid, 7).isEmpty());
        QCOMPARE(window->windowTitle(), u"Fee Receipts :- "_qs);
        QCOMPARE(window->DisplayType, u"FeeReceipts"_qs);
        QVERIFY(window->isVisible());
        QVERIFY(!window->ToolButton(frmAccDisplay::Refresh)->isVisible());
        QVERIFY(window->ToolButton(frmAccDisplay::Excel)->isVisible());
        for (QWidget *picker : std::initializer_list<QWidget *>{window->lblFrom, window->dtpFrom, window->lblTo,
                                                                 window->dtpTo})
            QVERIFY2(!shownInToolbar(*window, picker), qPrintable(picker->objectName()));
        QVERIFY(!visibleProgress());
        QVERIFY(school->fixture.messages.texts().isEmpty());
    }

    // One sub-total by cost centre: each change of cost centre is preceded by the previous one's
    // sub-total, bold and underlined; the cost centre and the serial number show on a group's
    // first row only; the last group gets its sub-total; the amounts totalled are written in the
    // amount format and make the grand total.
    void oneSubTotalByCostCentre()
    {
        frmAccDisplay *window = reportWindow();

        reports::FillQueryReport(*window, feeReport({ByCostCentre}));

        const ui::FlexGrid &grid = *window->msgDetails;
        QCOMPARE(shownRows(grid), (QStringList{u"SlNo|CostCentre|Ledger|Amount"_qs,
                                               u"1|<main>|TUITION FEES|1000.00"_qs,
                                               u"||TUITION FEES|400.00"_qs,
                                               u"||HOSTEL FEES|50.00"_qs,
                                               u"|||1450.00"_qs,
                                               u"4|HOSTEL|HOSTEL FEES|250.50"_qs,
                                               u"||HOSTEL FEES|99.50"_qs,
                                               u"|||350.00"_qs,
                                               Separator,
                                               u"Total:|||1800.00"_qs,
                                               Separator,
                                               u"|||"_qs}));
        for (const int row : {4, 7, 9})
            QCOMPARE(emphasised(grid, row), QList<int>{3});
        for (const int row : {1, 2, 5})
            QVERIFY(emphasised(grid, row).isEmpty());
        QCOMPARE(grid.rowData(4), -1);
        QCOMPARE(grid.rowData(7), -1);
        QCOMPARE(grid.rowData(5), 0);
        QCOMPARE(grid.colData(1), -1);
        QCOMPARE(grid.colData(2), 0);
        QCOMPARE(grid.colData(3), -100);
        QCOMPARE(grid.valueMatrix(9, 3), 1800.0);
        // Figures to the right, texts to the left.
        QCOMPARE(grid.colAlignment(3), Qt::AlignRight | Qt::AlignBottom);
        QCOMPARE(grid.colAlignment(1), Qt::AlignLeft | Qt::AlignBottom);
        QVERIFY(school->fixture.messages.texts().isEmpty());
    }

    // Two definitions run one after the other over what the first left: the second groups by
    // ledger, passes the first's sub-total rows by and adds nothing of them, and clears what
    // it finds repeated within its own groups.
    void twoSubTotalsOneAfterTheOther()
    {
        frmAccDisplay *window = reportWindow();

        reports::FillQueryReport(*window, feeReport({ByCostCentre, ByLedger}));

        const ui::FlexGrid &grid = *window->msgDetails;
        QCOMPARE(shownRows(grid), (QStringList{u"SlNo|CostCentre|Ledger|Amount"_qs,
                                               u"1|<main>|TUITION FEES|1000.00"_qs,
                                               u"|||400.00"_qs,
                                               u"|||1400.00"_qs,
                                               u"||HOSTEL FEES|50.00"_qs,
                                               u"|||1450.00"_qs,
                                               u"|HOSTEL||250.50"_qs,
                                               u"|||99.50"_qs,
                                               u"|||350.00"_qs,
                                               u"|||400.00"_qs,
                                               Separator,
                                               u"Total:|||1800.00"_qs,
                                               Separator,
                                               u"|||"_qs}));
        for (const int row : {3, 5, 8, 9})
            QCOMPARE(grid.rowData(row), -1);
        QCOMPARE(grid.colData(1), -1);
        QCOMPARE(grid.colData(2), -1);
    }

    // The definitions end at the first without totals: the ones after it are not applied.
    void definitionsEndAtTheFirstWithoutTotals()
    {
        const auto rows = reports::BuildDesignedReport(
            company(), feeReport({ByCostCentre, SubTotalDefinition{{u"Ledger"_qs}, {}}, ByLedger}), u"#0.00"_qs);
        const auto onePass = reports::BuildDesignedReport(company(), feeReport({ByCostCentre}), u"#0.00"_qs);

        QVERIFY(rows && onePass);
        QCOMPARE(rowTexts(rows->rows), rowTexts(onePass->rows));
        QCOMPARE(rows->subTotalRows, (QList<int>{4, 7}));
    }

    // A column is right-aligned as a figure by the kind of its values, an expression's too;
    // a number named like an invoice or voucher number reads as text.
    void figureColumns_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("alias");
        QTest::addColumn<bool>("figure");
        QTest::newRow("a number") << u"VchTypeID"_qs << u"TypeNo"_qs << true;
        QTest::newRow("an amount worked out") << u"AmountD * 2"_qs << u"Twice"_qs << true;
        QTest::newRow("a number named InvNo") << u"VchTypeID"_qs << u"InvNo"_qs << false;
        QTest::newRow("a number named vchno, any case") << u"VchTypeID"_qs << u"Last vchno"_qs << false;
        QTest::newRow("a text") << u"CreditLedger"_qs << u"Ledger"_qs << false;
        QTest::newRow("a date") << u"VchDate"_qs << u"Date"_qs << false;
    }

    void figureColumns()
    {
        QFETCH(QString, expression);
        QFETCH(QString, alias);
        QFETCH(bool, figure);
        reports::DesignedReport report;
        report.query.sql = QStringLiteral("SELECT %1 AS \"%2\" FROM Accounts WHERE AmountD <> 0 ORDER BY VchDate")
                               .arg(expression, alias);

        const auto rows = reports::BuildDesignedReport(company(), report, u"#0.00"_qs);

        QVERIFY(rows);
        QCOMPARE(rows->headings, QStringList{alias});
        QCOMPARE(rows->numeric, QList<bool>{figure});
        QCOMPARE(rows->rows.text(0, 1), alias);
    }

    // A date column listed among the dates shows its dates without the time of day; the same
    // values in a column that is not listed keep it.
    void aDateAndTimeColumnShowsDates()
    {
        using db::ColumnType;
        db::createTableIfMissing(company(), {u"tblDesignedStamps"_qs,
                                             {{u"ID"_qs, ColumnType::Id, true}, {u"Stamp"_qs, ColumnType::DateTime}},
                                             {u"ID"_qs},
                                             {}});
        company().execute(u"INSERT INTO tblDesignedStamps (ID, Stamp) VALUES (?, ?), (?, ?)"_qs,
                          {1, QDateTime(QDate(2026, 4, 5), QTime(10, 30)), 2, QDateTime(QDate(2026, 4, 6), QTime())});
        reports::DesignedReport report;
        report.query.sql = u"SELECT Stamp AS \"Stamp\", Stamp AS \"Again\" FROM tblDesignedStamps ORDER BY ID"_qs;
        report.dateColumns = u"1"_qs;

        const auto rows = reports::BuildDesignedReport(company(), report, u"#0.00"_qs);

        QVERIFY(rows);
        QCOMPARE(rowTexts(rows->rows), (QStringList{u"SlNo|Stamp|Again"_qs, u"1|05-Apr-2026|05-Apr-2026 10:30:00"_qs,
                                                    u"2|06-Apr-2026|06-Apr-2026"_qs}));
    }

    // A query that returns nothing shows its headings and no row, and tells nothing.
    void anEmptyResultShowsTheHeadings()
    {
        frmAccDisplay *window = reportWindow();

        reports::FillQueryReport(*window, feeReport({ByCostCentre}, u" AND AmountD < 0"_qs));

        QCOMPARE(shownRows(*window->msgDetails), QStringList{u"SlNo|CostCentre|Ledger|Amount"_qs});
        QCOMPARE(window->windowTitle(), u"Fee Receipts :- "_qs);
        QVERIFY(window->isVisible());
        QVERIFY(!visibleProgress());
        QVERIFY(school->fixture.messages.texts().isEmpty());
    }

    // The progress window tells the load record by record, then the formatting.
    void theProgressWindowTellsTheLoadThenTheFormatting()
    {
        frmAccDisplay *window = reportWindow();
        QStringList states;
        ProgressWatch watch([&](shell::frmInitialize &progress) {
            const QString state = progress.lblCAption->text() + u" | "_qs + QString::number(progress.prg->value())
                + (progress.cmdClose->isEnabled() ? QString() : u" | no close"_qs);
            if (states.isEmpty() || states.last() != state)
                states << state;
        });

        reports::FillQueryReport(*window, feeReport({ByCostCentre}));

        QVERIFY2(states.size() > 8, qPrintable(states.join(u'\n')));
        QCOMPARE(states.mid(0, 8), (QStringList{u"Loading Data... Please wait | 0 | no close"_qs,
                                                 u"Loading 0 of 5 records | 0"_qs,
                                                 u"Loading 1 of 5 records | 1"_qs,
                                                 u"Loading 2 of 5 records | 2"_qs,
                                                 u"Loading 3 of 5 records | 3"_qs,
                                                 u"Loading 4 of 5 records | 4"_qs,
                                                 u"Loading 5 of 5 records | 5"_qs,
                                                 u"Formatting Data... Please wait | 0"_qs}));
        QCOMPARE(states.last().section(u" | "_qs, 0, 0), u"Formatting Data... Please wait"_qs);
        QVERIFY(!visibleProgress());
    }

    // Closing the progress window abandons the report and closes the report window, whether
    // the rows are loading or being formatted.
    void closingTheProgressClosesTheReport_data()
    {
        QTest::addColumn<QString>("whileShowing");
        QTest::newRow("loading") << u"Loading 2 of"_qs;
        QTest::newRow("formatting") << u"Formatting"_qs;
    }

    void closingTheProgressClosesTheReport()
    {
        QFETCH(QString, whileShowing);
        const QPointer<frmAccDisplay> window = reportWindow();
        ProgressWatch closer([&](shell::frmInitialize &progress) {
            if (progress.cmdClose->isEnabled() && progress.lblCAption->text().startsWith(whileShowing))
                QTest::mouseClick(progress.cmdClose, Qt::LeftButton);
        });

        reports::FillQueryReport(*window, feeReport({ByCostCentre}));

        QTRY_VERIFY(window.isNull());
        QVERIFY(!visibleProgress());
        QVERIFY(school->fixture.messages.texts().isEmpty());
    }

    // A query edited so that it changes data is refused before it runs, told with the
    // information icon once the progress window is gone; no row changes and the window keeps
    // the report it showed.
    void aQueryThatWritesIsRefused_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("told");
        // The refusal speaks of reading only.
        QTest::newRow("delete") << u"DELETE FROM tblVoucher"_qs << u"read"_qs;
        QTest::newRow("update") << u"UPDATE tblVoucher SET AmountD = 0"_qs << u"read"_qs;
        QTest::newRow("insert") << u"INSERT INTO tblCostCentre (CCID, CCName) VALUES (9, 'X')"_qs << u"read"_qs;
        QTest::newRow("a select with a delete after it")
            << u"SELECT CCName FROM tblCostCentre; DELETE FROM tblVoucher"_qs << u"Only one statement"_qs;
    }

    void aQueryThatWritesIsRefused()
    {
        QFETCH(QString, sql);
        QFETCH(QString, told);
        const QString books = u"SELECT COUNT(*), SUM(AmountD) FROM tblVoucher"_qs;
        const QVariantList before = company().query(books).row(0);
        const qint64 centres = company().scalar(u"SELECT COUNT(*) FROM tblCostCentre"_qs).toLongLong();
        frmAccDisplay *window = reportWindow();
        const QStringList shown = shownRows(*window->msgDetails);
        reports::DesignedReport report = feeReport({ByCostCentre});
        report.query.sql = sql;
        ProgressAtMessage atMessage(school->fixture.messages);

        reports::FillQueryReport(*window, report);

        const QList<test::ShownMessage> &messages = school->fixture.messages.shown();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().text.contains(told, Qt::CaseInsensitive), qPrintable(messages.first().text));
        QCOMPARE(messages.first().icon(), int(ui::MsgInformation));
        QCOMPARE(atMessage.progressShown, QList<bool>{false});
        QCOMPARE(company().query(books).row(0), before);
        QCOMPARE(company().scalar(u"SELECT COUNT(*) FROM tblCostCentre"_qs).toLongLong(), centres);
        QCOMPARE(shownRows(*window->msgDetails), shown);
        QVERIFY(!visibleProgress());
    }

    // A date column the report does not have (a select text edited to fewer columns) ends the
    // run with the drawing's message; the window keeps the report it showed.
    void aDateColumnTheReportLacksIsTold()
    {
        frmAccDisplay *window = reportWindow();
        const QStringList shown = shownRows(*window->msgDetails);
        reports::DesignedReport report = feeReport({});
        report.dateColumns = u"1,7"_qs;

        reports::FillQueryReport(*window, report);

        const QList<test::ShownMessage> &messages = school->fixture.messages.shown();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().text, u"FormatDateinGrid: column 7 is not in the grid msgDetails of 4 columns."_qs);
        QCOMPARE(messages.first().icon(), int(ui::MsgInformation));
        QCOMPARE(shownRows(*window->msgDetails), shown);
        QVERIFY(!visibleProgress());
    }

    // On a server a designed report reads as the report reader, not as the program's login
    // (which the tests' server makes a superuser, able to do each of these): the server's files,
    // another workstation's session, and the login's role taken back inside the statement to
    // run SQL text of its own, are all refused and told; nothing is drawn and the other
    // workstation goes on working.
    void aReportReadsNothingButTheCompany_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("a server file") << u"SELECT pg_read_file('PG_VERSION') AS \"Version\""_qs;
        QTest::newRow("another workstation's session") << u"SELECT pg_terminate_backend(?) AS \"Ended\""_qs;
        QTest::newRow("the login's role taken back")
            << u"SELECT set_config('role', 'none', true) AS \"Role\", query_to_xml('SELECT "
               "pg_read_file(''PG_VERSION'') AS v', false, false, '') AS \"Version\""_qs;
    }

    void aReportReadsNothingButTheCompany()
    {
        if (!test::onPostgres())
            QSKIP("the embedded engine has no server files or sessions, and its connection confines a report");
        QFETCH(QString, sql);
        test::TestInstall &install = school->fixture.install;
        db::Connection otherWorkstation(install.address(), company().catalog(), install.credentials());
        otherWorkstation.open();
        const QVariant otherSession = otherWorkstation.scalar(u"SELECT pg_backend_pid()"_qs);
        frmAccDisplay *window = reportWindow();
        const QStringList shown = shownRows(*window->msgDetails);
        reports::DesignedReport report = feeReport({});
        report.query.sql = sql;
        if (sql.contains(u'?'))
            report.query.binds = {otherSession};

        reports::FillQueryReport(*window, report);

        const QList<test::ShownMessage> &messages = school->fixture.messages.shown();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().icon(), int(ui::MsgInformation));
        QVERIFY2(!messages.first().text.contains(u"<row>"_qs), qPrintable(messages.first().text));
        QCOMPARE(shownRows(*window->msgDetails), shown);
        QCOMPARE(otherWorkstation.scalar(u"SELECT 1"_qs).toInt(), 1);
    }
};

TAVRIN_REGISTER_TEST(DesignedReportTest)
#include "tst_designedreport.moc"
