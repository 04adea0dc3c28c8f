/*
 * Runs a 301-row report grid through the print engine twice in one session, each time to its own
 * PDF, then reads the PDFs back and checks their text and page counts. A timer plays the user:
 * printGRID is expected to show its window and wait, and the timer's callback records the engine's
 * state and clicks the buttons from inside that wait. The helper returns one record per run, which
 * the test slot compares with the finished files.
 */
#include "ScriptedServices.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "printing/GridPrint.h"
#include "printing/frmprintManager.h"

#include "platform/print/PrinterPage.h"
#include "platform/ui/FlexGrid.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"

#include <QCheckBox>
#include <QPdfDocument>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace tavrin;
using namespace tavrin::printing;

// A report grid printed whole, as the report windows print theirs, to a PDF file read back.
class GridPrintRunTest : public test::TestCase
{
    Q_OBJECT

    std::unique_ptr<test::TestInstall> install;
    std::unique_ptr<test::ScriptedMessages> messages;

    // The report windows' print button: a fresh window, their properties and choices, then
    // PrintGRID with 1631 and once more with 2127. The user presses "Print" each time the
    // window shows; each run writes its own file.
    struct Run
    {
        // Pages wide times pages high, taken while the window is open; the PDF must later have
        // exactly this many pages.
        int sheetsCounted = 0;
        int titlePages = 0;
        int setEffects = 0;
        int pageNumbering = 0;
        QString file;
        // Stays false if the window never appeared, which the test checks before it opens the
        // file.
        bool windowShown = false;
    };

    QList<Run> printLikeAReportWindow(ui::FlexGrid &grid)
    {
        GridPrinter engine;
        frmprintManager window(engine);
        // Engine and window are set up once, outside the loop, so the second run starts from
        // whatever state the first one left behind.
        engine.props.titlePages = 5120;
        engine.setTitleFontSize(14);
        // Reads the company name that setUp stored, so setUp must have run first.
        engine.setReportTitle(shell::globalSettings().CompanyName);
        engine.setTopMargin(0.5);
        engine.setBottomMargin(0.5);
        engine.setLeftMargin(0.1);
        engine.setRightMargin(0.1);
        window.optJustify[1]->setChecked(true);
        window.optNumberAfterFirst->setChecked(true);
        window.chkGridLines->setChecked(true);
        window.chkTextColours->setChecked(false);
        engine.setSubHeadings(QStringLiteral("Fee Collection Report"));

        FlexGridPrintable printable(grid);
        QList<Run> runs;
        for (int defSettings : {1631, 2127}) {
            Run run;
            run.file = install->folder() + QStringLiteral("/run%1.pdf").arg(defSettings);
            engine.printer().setOutputFile(run.file);
            // Declared inside the loop so that the timer, and the callback holding references to
            // this run, are gone before the next run begins.
            QTimer poll;
            poll.setInterval(5);
            connect(&poll, &QTimer::timeout, this, [&] {
                if (run.windowShown || !window.isVisible())
                    return;
                run.windowShown = true;
                // Stopped before the click, so a nested event loop started by printing cannot fire
                // the callback again.
                poll.stop();
                run.sheetsCounted = engine.pagesWide * engine.pagesHigh;
                run.titlePages = engine.props.titlePages;
                run.setEffects = engine.props.setEffects;
                run.pageNumbering = engine.props.pageNumbering;
                // click() runs the connected slots before it returns, so the visibility test that
                // follows shows whether Print closed the window. If it is still open, Cancel
                // closes it, since the stopped timer will not come back to do so.
                window.cmdPrint->click();
                if (window.isVisible())
                    window.cmdCancel->click();
            });
            poll.start();
            engine.printGRID(printable, 1, QStringLiteral("Fee Collection"), defSettings);
            // The record is copied here, after printGRID returns, so the callback must have filled
            // it by then.
            runs << run;
        }
        return runs;
    }

protected:
    void setUp() override
    {
        install = std::make_unique<test::TestInstall>();
        shell::globalSettings().CompanyName = QStringLiteral("Tavrin School");
        shell::globalSettings().SettingsAppName = QStringLiteral("TESTCO");
        messages = std::make_unique<test::ScriptedMessages>();
    }
    void tearDown() override
    {
        // Released in the reverse of the order in which setUp created them.
        messages.reset();
        install.reset();
    }

private Q_SLOTS:
    void reportGridPrintsEverySheetWithTitleAndNumbers()
    {
        ui::FlexGrid grid;
        grid.setCols(14);
        grid.setRows(301);
        for (int col = 0; col < 14; ++col) {
            grid.setColWidth(col, 50);
            grid.setTextMatrix(0, col, QStringLiteral("Col%1").arg(col));
            // Column 0 gets zero-padded labels, R001 to R300, so searching for one cannot match
            // part of another, as R30 would inside R300. Other cells hold row * 10 + col, for
            // example 34 at row 3, column 4.
            for (int row = 1; row <= 300; ++row)
                grid.setTextMatrix(row, col,
                                   col == 0 ? QStringLiteral("R%1").arg(row, 3, 10, QLatin1Char('0'))
                                            : QString::number(row * 10 + col));
        }
        grid.setRowHeight(-1, 20);

        const QList<Run> runs = printLikeAReportWindow(grid);
        QCOMPARE(runs.size(), 2);
        // Matched by position to the settings in the helper's loop: 99 belongs to 1631 and 33 to
        // 2127.
        const int effects[2] = {99, 33};
        for (int i = 0; i < 2; ++i) {
            const Run &run = runs[i];
            QVERIFY(run.windowShown);
            QCOMPARE(run.titlePages, 3077);
            QCOMPARE(run.setEffects, effects[i]);
            QCOMPARE(run.pageNumbering, 19);
            // At least three sheets, so the first, second and last pages read below are different
            // pages.
            QVERIFY(run.sheetsCounted > 2);

            QPdfDocument pdf;
            QCOMPARE(pdf.load(run.file), QPdfDocument::Error::None);
            QCOMPARE(pdf.pageCount(), run.sheetsCounted);
            // Page indexes start at 0, so index 1 is the sheet expected to read "Page: 2".
            const QString first = pdf.getAllText(0).text();
            const QString second = pdf.getAllText(1).text();
            QVERIFY2(first.contains(QStringLiteral("Tavrin School")), qPrintable(first));
            QVERIFY2(first.contains(QStringLiteral("Fee Collection Report")), qPrintable(first));
            QVERIFY2(!second.contains(QStringLiteral("Fee Collection Report")), qPrintable(second));
            QVERIFY2(!first.contains(QStringLiteral("Page:")), qPrintable(first));
            QVERIFY2(first.contains(QStringLiteral("R001")), qPrintable(first));
            QVERIFY2(!second.contains(QStringLiteral("Tavrin School")), qPrintable(second));
            // Every row reaches the paper: the last one on the last sheet.
            const QString last = pdf.getAllText(pdf.pageCount() - 1).text();
            // R300 is in column 0, so this also needs the last sheet to carry that column.
            QVERIFY2(last.contains(QStringLiteral("R300")), qPrintable(last));
            // Later sheets keep the page number's band clear of their first row.
            QVERIFY2(second.contains(QStringLiteral("Page: 2")), qPrintable(second));
        }
    }
};

TAVRIN_REGISTER_TEST(GridPrintRunTest)

#include "tst_gridprintrun.moc"
