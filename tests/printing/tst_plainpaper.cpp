#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Workstations.h"

#include "printing/PlainPaper.h"
#include "printing/ReportSettings.h"
#include "printing/frmPlainPaperPreview.h"

#include "shell/AppContext.h"
#include "shell/frmInitialize.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/print/ReportLayout.h"
#include "platform/ui/FlexGrid.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <latch>
#include <memory>
#include <optional>

using namespace tavrin;
using namespace tavrin::printing;

namespace {

// The grid a report window hands over: five leading columns that never print, then the
// printed ones, each given as its width in pixels (0 hides it). Every cell of the leading
// columns reads "skip", so a copy that starts too early shows.
struct GridSpec
{
    QList<int> widths;       // of the columns from the sixth on
    QList<QStringList> rows; // texts of those columns; the first is the heading row
    QList<int> totalRows;    // rows whose row data marks them as a total
};

std::unique_ptr<ui::FlexGrid> makeGrid(const GridSpec &spec)
{
    auto grid = std::make_unique<ui::FlexGrid>();
    grid->setCols(FirstPrintedColumn + int(spec.widths.size()));
    grid->setRows(int(spec.rows.size()));
    for (int c = 0; c < FirstPrintedColumn; ++c)
        grid->setColWidth(c, 40);
    for (int i = 0; i < spec.widths.size(); ++i)
        grid->setColWidth(FirstPrintedColumn + i, spec.widths.at(i));
    for (int r = 0; r < spec.rows.size(); ++r) {
        for (int c = 0; c < FirstPrintedColumn; ++c)
            grid->setTextMatrix(r, c, QStringLiteral("skip"));
        for (int i = 0; i < spec.rows.at(r).size(); ++i)
            grid->setTextMatrix(r, FirstPrintedColumn + i, spec.rows.at(r).at(i));
    }
    for (int r : spec.totalRows)
        grid->setRowData(r, TotalRowData);
    return grid;
}

// A row of n texts: prefix1, prefix2, ...
QStringList numbered(const QString &prefix, int n)
{
    QStringList texts;
    for (int i = 1; i <= n; ++i)
        texts.append(prefix + QString::number(i));
    return texts;
}

QStringList column(const db::Recordset &rows, const QString &field)
{
    QStringList values;
    for (int r = 0; r < rows.recordCount(); ++r)
        values.append(rows.value(r, field).toString());
    return values;
}

} // namespace

class PlainPaperTest : public tavrin::test::TestCase
{
    Q_OBJECT

    std::unique_ptr<test::ShellFixture> fixture;
    QList<print::ReportLayout> previewed;

    // The grid through the preview as the report window calls it; the layout it showed.
    std::optional<print::ReportLayout> preview(const GridSpec &spec, const QString &title = QStringLiteral("Day Book"),
                                               const QString &caption = QStringLiteral("01-Apr-2026 to 31-Mar-2027"))
    {
        const auto grid = makeGrid(spec);
        const qsizetype before = previewed.size();
        PreviewGridPlainPaper(*grid, title, caption);
        if (previewed.size() != before + 1)
            return std::nullopt;
        return previewed.last();
    }

protected:
    void setUp() override
    {
        fixture = std::make_unique<test::ShellFixture>();
        shell::globalSettings().AmountFormat = QStringLiteral("#0.000");
        print::setReportPreviewer([this](const print::ReportLayout &layout, QWidget *) { previewed.append(layout); });
    }
    void tearDown() override
    {
        print::setReportPreviewer(nullptr);
        previewed.clear();
        fixture.reset();
    }

private Q_SLOTS:
    void workTableName_data()
    {
        QTest::addColumn<QString>("computer");
        QTest::addColumn<QString>("table");
        QTest::newRow("first four kept") << "TESTPC"
                                         << "tblDatareportTempTEST";
        QTest::newRow("short name") << "PC1"
                                    << "tblDatareportTempPC1";
        QTest::newRow("signs dropped") << "A-B'C"
                                       << "tblDatareportTempAB";
        QTest::newRow("quote and bracket") << "]';x1"
                                           << "tblDatareportTempx";
        QTest::newRow("no name") << ""
                                 << "tblDatareportTemp";
    }
    // The Part's name, with nothing but letters and digits from the computer's name.
    void workTableName()
    {
        QFETCH(QString, computer);
        QFETCH(QString, table);
        QCOMPARE(WorkTableName(computer), table);
    }

    void columnShares_data()
    {
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<int>("counted");
        QTest::addColumn<QList<int>>("percent");
        QTest::newRow("whole percent, rounded down") << QList<int>{100, 200, 300} << 3 << QList<int>{16, 33, 50};
        QTest::newRow("one column") << QList<int>{75} << 1 << QList<int>{100};
        QTest::newRow("none") << QList<int>{} << 0 << QList<int>{};
        // The 21st column counts and takes part in the sum, the 22nd does neither; shares go
        // to the first 20 alone.
        QTest::newRow("22 columns") << QList<int>(22, 10) << 21 << QList<int>(20, 4);
    }
    void columnShares()
    {
        QFETCH(QList<int>, widths);
        QFETCH(int, counted);
        QFETCH(QList<int>, percent);
        const ColumnShares shares = ShareColumns(widths);
        QCOMPARE(shares.printedColumns, counted);
        QCOMPARE(shares.percent, percent);
    }

    void layoutByPrintedColumns_data()
    {
        QTest::addColumn<int>("shown");
        QTest::addColumn<QList<int>>("hidden"); // printed-column positions given width 0
        QTest::addColumn<QString>("layout");
        QTest::addColumn<bool>("landscape");
        QTest::newRow("10 columns") << 10 << QList<int>{} << "rptVerticalprint" << false;
        QTest::newRow("11 columns") << 11 << QList<int>{} << "rptHorizontalprint" << true;
        QTest::newRow("10 shown, 2 hidden") << 10 << QList<int>{0, 4} << "rptVerticalprint" << false;
        QTest::newRow("11 shown, 1 hidden") << 11 << QList<int>{3} << "rptHorizontalprint" << true;
    }
    // More than 10 printed columns take the landscape layout; a hidden column is neither
    // counted nor copied, so the shown texts move up into its place.
    void layoutByPrintedColumns()
    {
        QFETCH(int, shown);
        QFETCH(QList<int>, hidden);
        QFETCH(QString, layout);
        QFETCH(bool, landscape);

        GridSpec spec;
        QStringList heading, detail;
        QStringList expected;
        for (int i = 0, n = 0; n < shown; ++i) {
            const bool hide = hidden.contains(i);
            spec.widths.append(hide ? 0 : 60);
            heading.append(QStringLiteral("Head %1").arg(i));
            detail.append(hide ? QStringLiteral("hidden %1").arg(i) : QStringLiteral("cell %1").arg(i));
            if (!hide) {
                expected.append(detail.last());
                ++n;
            }
        }
        spec.rows = {heading, detail};
        const auto report = preview(spec);
        QVERIFY(report);
        QCOMPARE(report->name(), layout);
        QCOMPARE(report->orientation == QPageLayout::Landscape, landscape);
        QCOMPARE(report->data().recordCount(), 1);
        QStringList copied;
        for (int n = 1; n <= WorkTableFields; ++n) {
            const QString text = report->data().value(0, QStringLiteral("Field%1").arg(n)).toString();
            if (!text.isEmpty())
                copied.append(text);
        }
        QCOMPARE(copied, expected);
        QVERIFY(fixture->messages.shown().isEmpty());
    }

    void detailRows_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<bool>("shown");
        QTest::newRow("49 characters") << QString(49, u'a') << true;
        QTest::newRow("50 characters") << QString(50, u'b') << false;
        QTest::newRow("70 characters") << QString(70, u'c') << false;
        QTest::newRow("blank") << QString() << false;
        QTest::newRow("blanks only") << QStringLiteral("   ") << false;
        QTest::newRow("apostrophes") << QStringLiteral("O'Brien's 'fees'") << true;
        QTest::newRow("quotes and brackets") << QStringLiteral("]); DROP TABLE x; --\"") << true;
    }
    // Between two ordinary rows, a detail row shows with its text intact, or is left out when
    // its first text is 50 characters or longer, or blank.
    void detailRows()
    {
        QFETCH(QString, first);
        QFETCH(bool, shown);
        GridSpec spec{{80, 80},
                      {{QStringLiteral("Name"), QStringLiteral("Amount")},
                       {QStringLiteral("Before"), QStringLiteral("1")},
                       {first, QStringLiteral("it's 2")},
                       {QStringLiteral("After"), QStringLiteral("3")}},
                      {}};
        const auto report = preview(spec);
        QVERIFY(report);
        const QStringList expectedNames = shown ? QStringList{QStringLiteral("Before"), first, QStringLiteral("After")}
                                                : QStringList{QStringLiteral("Before"), QStringLiteral("After")};
        QCOMPARE(column(report->data(), QStringLiteral("Field1")), expectedNames);
        if (shown)
            QCOMPARE(report->data().value(1, QStringLiteral("Field2")).toString(), QStringLiteral("it's 2"));
        QVERIFY(fixture->messages.shown().isEmpty());
    }

    // A text past 50 characters outside the first column is cut to 50; a row missing texts
    // has them empty.
    void longTextsAreCut()
    {
        const QString longText = QString(48, u'x') + QStringLiteral("yz-tail");
        GridSpec spec{
            {80, 80, 80},
            {{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, {QStringLiteral("Row"), longText}}};
        const auto report = preview(spec);
        QVERIFY(report);
        QCOMPARE(report->data().value(0, QStringLiteral("Field2")).toString(), longText.left(50));
        QCOMPARE(report->data().value(0, QStringLiteral("Field3")).toString(), QString());
        QCOMPARE(report->data().value(0, QStringLiteral("Field20")).toString(), QString());
    }

    void totals_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<QString>("total");
        QTest::addColumn<bool>("numeric");
        for (int columns : {3, 11}) {
            const char *layout = columns > 10 ? "horizontal" : "vertical";
            QTest::addRow("%s: positive", layout) << columns << "1500.50" << true;
            QTest::addRow("%s: small positive", layout) << columns << "0.01" << true;
            QTest::addRow("%s: number then text", layout) << columns << "12 Nos" << true;
            QTest::addRow("%s: zero", layout) << columns << "0.00" << false;
            QTest::addRow("%s: negative", layout) << columns << "-40" << false;
            QTest::addRow("%s: text", layout) << columns << "Total" << false;
            QTest::addRow("%s: empty", layout) << columns << "" << false;
        }
    }
    // The total row fills the totals; the second column's total decides whether its field, caption
    // and total go right-aligned with the company's amount format, or keep the design. The
    // first column's total is text and keeps it in every case.
    void totals()
    {
        QFETCH(int, columns);
        QFETCH(QString, total);
        QFETCH(bool, numeric);
        GridSpec spec;
        spec.widths = QList<int>(columns, 50);
        QStringList detail = numbered(QStringLiteral("v"), columns);
        detail[1] = QStringLiteral("1234.5");
        spec.rows = {numbered(QStringLiteral("Caption "), columns), detail,
                     QStringList{QStringLiteral("Grand Total"), total}};
        spec.totalRows = {2};
        const auto report = preview(spec);
        QVERIFY(report);
        // The total row is no detail row.
        QCOMPARE(column(report->data(), QStringLiteral("Field1")), QStringList{QStringLiteral("v1")});
        QCOMPARE(report->control(QStringLiteral("LabelSum1"))->caption, QStringLiteral("Grand Total"));
        QCOMPARE(report->control(QStringLiteral("LabelSum2"))->caption, total);
        QCOMPARE(report->control(QStringLiteral("Label2"))->caption, QStringLiteral("Caption 2"));

        const auto alignment = numeric ? print::TextAlignment::Right : print::TextAlignment::Left;
        for (const char *name : {"Label2", "txtField2", "LabelSum2"})
            QCOMPARE(report->control(QString::fromLatin1(name))->alignment, alignment);
        const print::DataFormat amount{print::DataFormat::Type::Custom, QStringLiteral("#0.000")};
        QCOMPARE(report->control(QStringLiteral("txtField2"))->format == amount, numeric);
        for (const char *name : {"Label1", "txtField1", "LabelSum1"})
            QCOMPARE(report->control(QString::fromLatin1(name))->alignment, print::TextAlignment::Left);
        QCOMPARE(report->control(QStringLiteral("txtField1"))->format, print::DataFormat{});
        QCOMPARE(report->valueText(*report->control(QStringLiteral("txtField2")), 0),
                 numeric ? QStringLiteral("1234.500") : QStringLiteral("1234.5"));
    }

    // Each column is as wide as its share of the layout's width and starts where the one before
    // it ends, the first in its designed place; the title and the caption head the report.
    void columnsSharedByWidth()
    {
        GridSpec spec;
        spec.widths = {100, 0, 300, 100};
        spec.rows = {{QStringLiteral("Roll"), QStringLiteral("x"), QStringLiteral("Name"), QStringLiteral("Fee")},
                     {QStringLiteral("1"), QStringLiteral("x"), QStringLiteral("Asha"), QStringLiteral("10")}};
        const print::ReportLayout designed = rptVerticalprint(fixture->company(), shell::globalSettings());
        const auto report = preview(spec, QStringLiteral("Fee List"), QStringLiteral("Class V"));
        QVERIFY(report);
        const double firstLeft = designed.control(QStringLiteral("Label1"))->rect.left();
        const QList<double> widths{2000, 6000, 2000}; // 20, 60 and 20 percent of 10000 twips
        double left = firstLeft;
        for (int n = 1; n <= 3; ++n) {
            for (const QString &name :
                 {QStringLiteral("Label%1"), QStringLiteral("txtField%1"), QStringLiteral("LabelSum%1")}) {
                const QRectF rect = report->control(name.arg(n))->rect;
                QCOMPARE(rect.left(), left);
                QCOMPARE(rect.width(), widths.at(n - 1));
            }
            left += widths.at(n - 1);
        }
        // The column after the last printed one is placed after it and keeps its designed width.
        QCOMPARE(report->control(QStringLiteral("Label4"))->rect.left(), left);
        QCOMPARE(report->control(QStringLiteral("Label4"))->rect.width(),
                 designed.control(QStringLiteral("Label4"))->rect.width());
        QCOMPARE(report->control(QStringLiteral("Label3"))->caption, QStringLiteral("Fee"));
        QCOMPARE(report->tag, QStringLiteral("Fee List"));
        QCOMPARE(report->control(QStringLiteral("lblReportName"))->caption, QStringLiteral("Fee List"));
        QCOMPARE(report->control(QStringLiteral("lblHeading"))->caption, QStringLiteral("Class V"));
    }

    // The first preview on a computer makes its work table without a word; the next one starts
    // from an empty table and shows only its own grid.
    void aSecondPreviewStartsAfresh()
    {
        const GridSpec first{{80}, {{QStringLiteral("Name")}, {QStringLiteral("First grid")}}};
        const GridSpec second{{80}, {{QStringLiteral("Name")}, {QStringLiteral("Second grid")}}};
        QVERIFY(preview(first));
        QVERIFY(fixture->messages.shown().isEmpty());
        const auto report = preview(second);
        QVERIFY(report);
        QCOMPARE(column(report->data(), QStringLiteral("Field1")), QStringList{QStringLiteral("Second grid")});
        QVERIFY(fixture->messages.shown().isEmpty());
    }

    // A lasting table that happens to bear the work table's name is neither dropped nor filled.
    void aLastingTableOfTheNameIsLeftAlone()
    {
        db::Connection &company = fixture->company();
        const QString table = WorkTableName(shell::globalSettings().ComputerName);
        company.execute(QStringLiteral("CREATE TABLE %1 (Field1 VARCHAR(50))").arg(table));
        company.execute(QStringLiteral("INSERT INTO %1 (Field1) VALUES (?)").arg(table), {QStringLiteral("kept")});
        QVERIFY(preview({{80}, {{QStringLiteral("Name")}, {QStringLiteral("Asha")}}}));
        QVERIFY(preview({{80}, {{QStringLiteral("Name")}, {QStringLiteral("Ravi")}}}));
        QVERIFY(fixture->messages.shown().isEmpty());
        fixture->company().close();
        fixture->company().open();
        QStringList kept;
        try {
            kept = column(company.query(QStringLiteral("SELECT Field1 FROM %1").arg(table)), QStringLiteral("Field1"));
        } catch (const db::DbError &error) {
            QFAIL(qPrintable(error.message()));
        }
        QCOMPARE(kept, QStringList{QStringLiteral("kept")});
    }

    // The progress window counts the rows while they go in, painted as it goes, and is gone
    // when the layout shows.
    void progressCountsTheRows()
    {
        GridSpec spec{{80}, {{QStringLiteral("Name")}}};
        for (int i = 1; i <= 4; ++i)
            spec.rows.append({QStringLiteral("Pupil %1").arg(i)});
        QStringList captions;
        QTimer watch;
        watch.setInterval(0);
        connect(&watch, &QTimer::timeout, this, [&] {
            for (QWidget *window : QApplication::topLevelWidgets()) {
                auto *progress = qobject_cast<shell::frmInitialize *>(window);
                if (progress && progress->isVisible() && !captions.contains(progress->lblCAption->text()))
                    captions.append(progress->lblCAption->text());
            }
        });
        watch.start();
        QVERIFY(preview(spec));
        watch.stop();
        QCOMPARE(captions,
                 (QStringList{QStringLiteral("Generating Preview.. Please wait.."),
                              QStringLiteral("Generating Preview.. 1/4"), QStringLiteral("Generating Preview.. 2/4"),
                              QStringLiteral("Generating Preview.. 3/4"), QStringLiteral("Generating Preview.. 4/4")}));
        for (QWidget *window : QApplication::topLevelWidgets())
            QVERIFY(!(qobject_cast<shell::frmInitialize *>(window) && window->isVisible()));
    }

    // A copy that cannot be made is said once, in a plain box, and no preview shows an empty
    // or stale table.
    void aFailedCopyIsShownOnce()
    {
        QVERIFY(preview({{80}, {{QStringLiteral("Name")}, {QStringLiteral("Asha")}}}));
        fixture->company().close();
        QVERIFY(!preview({{80}, {{QStringLiteral("Name")}, {QStringLiteral("Ravi")}}}));
        QCOMPARE(fixture->messages.shown().size(), 1);
        QVERIFY(!fixture->messages.texts().first().isEmpty());
        QCOMPARE(fixture->messages.shown().first().style, int(ui::MsgOkOnly));
    }

    // The module tells its progress to the sink it is given, rows counted as they go in, and
    // ends it before a failure is thrown on to the window.
    void theCopyTellsItsProgressAndEndsItOnFailure()
    {
        struct Recording : CopyProgressSink
        {
            QStringList calls;
            void begin(int rows) override { calls.append(QStringLiteral("begin %1").arg(rows)); }
            void step(int done) override { calls.append(QString::number(done)); }
            void end() override { calls.append(QStringLiteral("end")); }
        };
        const PlainPaperGrid read = ReadPlainPaperGrid(
            *makeGrid({{80}, {{QStringLiteral("Name")}, {QStringLiteral("Asha")}, {QStringLiteral("Ravi")}}}));
        db::Connection &company = fixture->company();
        Recording progress;

        const PlainPaperReportLayout layout = PlainPaperPreview(company, shell::globalSettings(), read,
                                                                QStringLiteral("Pupils"), QString(), progress);

        QCOMPARE(progress.calls, (QStringList{"begin 3", "1", "2", "3", "end"}));
        QCOMPARE(layout.report.data().recordCount(), 2);
        QVERIFY(!layout.columnsCut);

        progress.calls.clear();
        company.close();
        QVERIFY_THROWS_EXCEPTION(
            db::DbError,
            PlainPaperPreview(company, shell::globalSettings(), read, QStringLiteral("Pupils"), QString(), progress));
        QCOMPARE(progress.calls, (QStringList{"begin 3", "end"}));
        QVERIFY(fixture->messages.texts().isEmpty());
    }

    // Two workstations whose computer names begin alike copy their grids at the same moment
    // and each reads back only its own rows, though both copies are in before either reads.
    void twoWorkstationsKeepTheirOwnRows()
    {
        const db::ServerAddress address = fixture->install.address();
        const db::Credentials login = fixture->install.credentials();
        const QString catalog = fixture->company().catalog();
        const QStringList computers{QStringLiteral("OFFICE-1"), QStringLiteral("OFFICE-2")};
        QCOMPARE(WorkTableName(computers.at(0)), WorkTableName(computers.at(1)));

        QList<PlainPaperGrid> grids;
        QList<QStringList> expected;
        for (int w = 0; w < 2; ++w) {
            GridSpec spec{{80, 80}, {{QStringLiteral("Name"), QStringLiteral("Desk")}}};
            QStringList names;
            for (int i = 1; i <= 30 + 10 * w; ++i) {
                names.append(QStringLiteral("%1 pupil %2").arg(computers.at(w)).arg(i));
                spec.rows.append({names.last(), computers.at(w)});
            }
            grids.append(ReadPlainPaperGrid(*makeGrid(spec)));
            expected.append(names);
        }

        std::latch bothCopied(2);
        QList<QStringList> read(2);
        const QStringList errors = test::RunAtOnce(2, [&](int number) {
            db::Connection own(address, catalog, login);
            own.open();
            const QString table = WorkTableName(computers.at(number - 1));
            try {
                PrepareWorkTable(own, table);
                CopyToWorkTable(own, table, grids.at(number - 1));
            } catch (...) {
                bothCopied.count_down();
                throw;
            }
            bothCopied.arrive_and_wait();
            read[number - 1] = column(WorkTableDetailRows(own, table), QStringLiteral("Field1"));
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        QCOMPARE(read.at(0), expected.at(0));
        QCOMPARE(read.at(1), expected.at(1));
    }
};

TAVRIN_REGISTER_TEST(PlainPaperTest)
#include "tst_plainpaper.moc"
