/*
 * Exercises the print options window together with the grid printing engine, using a recording
 * printer, scripted message boxes and scripted dialogs in place of the real ones. A typical test
 * fills a grid, then calls printWith, which starts the engine's blocking print call and runs the
 * test's lambda from a timer while that call waits on the open window. The lambda clicks and types
 * as a user would, checking widgets and engine fields as it goes; what was printed, saved or
 * cancelled is checked once the call has returned. Message and dialog answers have to be queued
 * before the click that needs them, because the box is answered inside that click.
 */
#include "RecordingPrinter.h"
#include "ScriptedServices.h"
#include "StubLp.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "printing/GridPrint.h"
#include "printing/frmprintManager.h"

#include "platform/print/PrinterPage.h"
#include "platform/print/RawPrint.h"
#include "platform/sys/UserSettings.h"
#include "platform/ui/FlexGrid.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

using namespace tavrin;
using namespace tavrin::printing;
using tavrin::test::StubLp;

namespace {

// Columns of colPixels each (600 pixels, 9,000 twips, is more than half of any paper's width,
// so every such column takes a sheet of its own) under a heading row, rows of rowPixels.
void fillGrid(ui::FlexGrid &grid, int cols, int colPixels, int rows, int rowPixels)
{
    // Row 0 holds the headings, so the grid needs one row more than the body rows asked for: 25
    // rows make a grid of 26.
    grid.setCols(cols);
    grid.setRows(rows + 1);
    for (int col = 0; col < cols; ++col) {
        grid.setColWidth(col, colPixels);
        grid.setColData(col, 8);
        grid.setTextMatrix(0, col, QStringLiteral("Head%1").arg(col));
        // The row number is padded to three digits, so row 11 in column 0 reads "R011C0". The text
        // print test searches a whole job for such strings to tell which rows landed on a page.
        for (int row = 1; row <= rows; ++row)
            grid.setTextMatrix(row, col, QStringLiteral("R%1C%2").arg(row, 3, 10, QLatin1Char('0')).arg(col));
    }
    // Set after setRows, so that the rows exist by the time they get their height. The heading row
    // counts towards the sheets down as well.
    grid.setRowHeight(-1, rowPixels);
}

} // namespace

// Holds the whole print setup as owned members, built in setUp and released in tearDown in
// dependency order. The window is built on the engine and the printable on the grid, so neither
// may outlive the object it was given.
class FrmPrintManagerTest : public test::TestCase
{
    Q_OBJECT

    std::unique_ptr<test::TestInstall> install;
    // Keeps the jobs the engine starts, with their pages and texts, so that tests can inspect them
    // after the print call has ended.
    std::unique_ptr<test::RecordingPrintService> printers;
    std::unique_ptr<test::ScriptedMessages> messages;
    std::unique_ptr<test::ScriptedDialogs> dialogs;
    // Declared before the window, which is constructed with a reference to it. Besides doing the
    // printing it carries the state the tests read back: sheet counts, margins, page list and the
    // cancelled flag.
    std::unique_ptr<GridPrinter> engine;
    std::unique_ptr<frmprintManager> window;
    std::unique_ptr<ui::FlexGrid> grid;
    std::unique_ptr<FlexGridPrintable> printable;

    // Also called in the middle of a test, to get a second window that starts from whatever the
    // first one saved.
    void makeEngine()
    {
        // The old window has to go first: the next line destroys the engine it was built on.
        window.reset();
        engine = std::make_unique<GridPrinter>();
        window = std::make_unique<frmprintManager>(*engine);
    }

    // Runs the report windows' print with the window open; whileOpen acts as the user once it
    // shows, and has to end with the window hidden or closed. A check failing inside it
    // cancels, so that the run never waits on a window nobody will close.
    bool printWith(const std::function<void()> &whileOpen, int defSettings = 1631)
    {
        // Tells the caller that the window did open. It stays false if printGRID returns without
        // showing one, which is why the tests wrap the call in QVERIFY.
        bool ran = false;
        // A local timer, so it is gone before the variables its lambda captures by reference. It
        // can only fire while printGRID processes events, as nothing else here runs an event loop.
        QTimer poll;
        poll.setInterval(5);
        connect(&poll, &QTimer::timeout, this, [&] {
            // Ticks that come before the window is up are ignored, and the timer tries again 5 ms
            // later.
            if (ran || !window->isVisible())
                return;
            // Set before whileOpen runs, because the wait below and many of the actions process
            // events themselves; a further tick would otherwise start the actions a second time.
            ran = true;
            poll.stop();
            QVERIFY(QTest::qWaitForWindowExposed(window.get()));
            whileOpen();
            // A failing QVERIFY or QCOMPARE only returns from the lambda it stands in, so control
            // comes back here with the window still open. Clicking Cancel lets printGRID return
            // and the test end with its failure.
            if (window->isVisible() && QTest::currentTestFailed())
                window->cmdCancel->click();
        });
        poll.start();
        // Blocks until the window is hidden or closed, so everything whileOpen does happens inside
        // this call.
        engine->printGRID(*printable, 1, QStringLiteral("Not printed"), defSettings);
        return ran;
    }

    // Leaves a box as a user does, by moving into another one.
    void leave(QLineEdit *box, QWidget *next)
    {
        window->activateWindow();
        box->setFocus();
        next->setFocus();
        QCoreApplication::processEvents();
    }
    // Replaces the text of a box with real key events and then moves the focus on. Key events pass
    // through the box's own filtering, which setText would skip, and it is leaving the box that
    // makes the window read the value.
    void type(QLineEdit *box, const QString &text, QWidget *next)
    {
        // Focus changes are only delivered within the active window, so it is activated before the
        // focus is moved.
        window->activateWindow();
        box->setFocus();
        // With the old text selected, the first key replaces it: typing "2,4" over "1-6" leaves
        // "2,4" and not a mixture.
        box->selectAll();
        QTest::keyClicks(box, text);
        next->setFocus();
        // Lets anything queued by the focus change run before the caller checks the result.
        QCoreApplication::processEvents();
    }

    // A margin as its box shows it in the locale's unit.
    QString marginBox(double twips) const
    {
        // There are 1440 twips to the inch and about 56.7 to the millimetre. Inches are shown to
        // two places and millimetres whole, so 600 twips read "0.42" or "11".
        if (engine->paperInfo.measureSystem == 1)
            return QString::number(twips / 1440, 'f', 2);
        return QString::number(qRound(twips / 56.7));
    }
    // Twips per unit of the margin boxes, used to turn a wanted margin into box text: 620 twips
    // become 0.4306 inches or 10.9347 millimetres.
    double boxUnit() const { return engine->paperInfo.measureSystem == 1 ? 1440 : 56.7; }

    // Counts only jobs that were brought to their end, so a job that was begun and then dropped
    // does not make this true.
    bool anyWindowsPrint() const
    {
        for (const auto &job : printers->jobs())
            if (job->ended)
                return true;
        return false;
    }

protected:
    // The order matters. The settings names and the scripted services have to be in place before
    // makeEngine, because the window fills its boxes from the saved settings while it is being
    // constructed.
    void setUp() override
    {
        install = std::make_unique<test::TestInstall>();
        shell::globalSettings().CompanyName = QStringLiteral("ABCD");
        // Saved values are filed under this name, and the settings tests look them up with the
        // same "TESTCO".
        shell::globalSettings().SettingsAppName = QStringLiteral("TESTCO");
        printers = std::make_unique<test::RecordingPrintService>();
        messages = std::make_unique<test::ScriptedMessages>();
        dialogs = std::make_unique<test::ScriptedDialogs>();
        grid = std::make_unique<ui::FlexGrid>();
        // Refers to the grid and does not own it, so a test can fill the grid later and the
        // printable presents that content.
        printable = std::make_unique<FlexGridPrintable>(*grid);
        makeEngine();
    }
    // Releases in the reverse direction of use: the window before its engine, the printable before
    // its grid, and the services after everything that could still call them.
    void tearDown() override
    {
        window.reset();
        engine.reset();
        printable.reset();
        grid.reset();
        // An answer that was queued but never asked for fails the test, so an expected question
        // that did not appear is noticed. It has to be checked while messages still exists.
        QVERIFY(messages->allAnswersUsed());
        dialogs.reset();
        messages.reset();
        printers.reset();
        install.reset();
    }

private Q_SLOTS:
    void parsePageList_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("pages"); // empty: nothing read

        // A range that ends below its start is not walked downwards: both typed numbers are kept,
        // but the 4 between them is not added.
        QTest::newRow("range backwards") << "5-3" << QList<int>{5, 3};
        // The second dash takes 3 as its start, so 3 to 5 is filled in while 1 stays a single
        // page. Page 2 is missing because the first dash's range was given up.
        QTest::newRow("second dash starts at the number before it") << "1-3-5" << QList<int>{1, 3, 4, 5};
        QTest::newRow("range") << "2-4" << QList<int>{2, 3, 4};
        QTest::newRow("commas") << "2,4" << QList<int>{2, 4};
        // The list is neither sorted nor cleared of duplicates, so a page can be asked for twice
        // and in any order.
        QTest::newRow("blanks and repeats as typed") << "4 2  4" << QList<int>{4, 2, 4};
        QTest::newRow("range then single") << "1-2,6" << QList<int>{1, 2, 6};
        // Letters are skipped without spoiling the digits beside them, so "p2a" still gives 2.
        QTest::newRow("other characters passed over") << "p2a,x3" << QList<int>{2, 3};
        // A dash with nothing after it leaves just its start.
        QTest::newRow("open range at the end") << "3-" << QList<int>{3};
        QTest::newRow("only dashes and commas") << "-,--, ," << QList<int>{};
        QTest::newRow("empty") << "" << QList<int>{};
        // One number out of bounds makes the whole text unreadable; the valid 1 is not kept and no
        // huge list is built.
        QTest::newRow("beyond any sheet count") << "1-2000000000" << QList<int>{};
    }
    void parsePageList()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, pages);
        const std::optional<QList<int>> read = ParsePageList(text);
        // An empty expected list stands for "no value", not for an empty result: text without a
        // usable page has to give an empty optional.
        if (pages.isEmpty())
            QVERIFY(!read.has_value());
        else {
            QVERIFY(read.has_value());
            QCOMPARE(*read, pages);
        }
    }

    // A grid three sheets wide opens scaled to one sheet across and the full size's sheets
    // down; "Print" asks about the columns first, No stays in the window, Yes prints every
    // column on the one sheet across.
    void newPrintScalesToOneSheetAcrossAfterTheQuestion()
    {
        // Three columns of 600 pixels need a sheet each, which is what makes the window open in
        // the scaled mode and ask its question.
        fillGrid(*grid, 3, 600, 5, 20);
        const QString question = QStringLiteral(
            "Number of Columns are more. Pexo Automatically changed print mode to 'Scale to fit'. This may affect "
            "your print Quality. Do you want to Proceed anyway");
        QVERIFY(printWith([&] {
            QCOMPARE(window->tabOptions->currentIndex(), 0);
            QVERIFY(window->fraTab[0]->isVisible());
            // Only the frame of the current tab may show, so the other five are checked to be
            // hidden.
            for (int i = 1; i < 6; ++i)
                QVERIFY(!window->fraTab[i]->isVisible());
            // The count is still that of the full size, even though the scaled mode is chosen and
            // its box asks for one sheet across.
            QCOMPARE(engine->pagesWide, 3);
            QVERIFY(window->optScaleToFit->isChecked());
            QCOMPARE(window->txtWide->text(), QStringLiteral("1"));
            QCOMPARE(window->txtHigh->text(), QString::number(engine->pagesHigh));
            QCOMPARE(window->lblSheetsWide->text(), QStringLiteral("3 Sheets Wide"));
            QVERIFY(window->cmdPrint->isEnabled());

            // Queued before the click, since the click does not return until the question has been
            // answered.
            messages->answer(ui::MsgResult::No);
            window->cmdPrint->click();
            QCOMPARE(messages->texts(), QStringList{question});
            QVERIFY(window->isVisible());

            // Forgets the first question, so that the comparison below proves it was asked once
            // more and not merely remembered.
            messages->clear();
            messages->answer(ui::MsgResult::Yes);
            // After Yes the print runs and the window goes away, which lets printWith return
            // without a Cancel.
            window->cmdPrint->click();
            QCOMPARE(messages->texts(), QStringList{question});
        }));
        QVERIFY(!engine->printCancelled);
        QCOMPARE(printers->jobs().size(), 1);
        const auto &job = printers->jobs().first();
        QVERIFY(job->ended);
        // The three sheets across have become one, and the check of the headings below shows that
        // no column was dropped on the way.
        QCOMPARE(job->pageCount(), 1);
        const QStringList texts = job->texts(1);
        for (const QString &heading : {QStringLiteral("Head0"), QStringLiteral("Head1"), QStringLiteral("Head2")})
            QVERIFY2(texts.contains(heading), qPrintable(texts.join(QLatin1Char('|'))));
    }

    // "Scale To Fit" clicked again while chosen stays chosen, and the print still scales
    // every column onto the one sheet across.
    void clickingTheChosenSheetsOptionKeepsIt()
    {
        fillGrid(*grid, 3, 600, 5, 20);
        QVERIFY(printWith([&] {
            QVERIFY(window->optScaleToFit->isChecked());
            // A real mouse press and release on the option that is already chosen. Were it to
            // switch off, neither option would be checked and the box for sheets across could lose
            // its value.
            QTest::mouseClick(window->optScaleToFit, Qt::LeftButton);
            QVERIFY(window->optScaleToFit->isChecked());
            QVERIFY(!window->optFullSize->isChecked());
            QVERIFY(window->txtWide->isEnabled());
            QCOMPARE(window->txtWide->text(), QStringLiteral("1"));
            // Answers the question about the columns, which is asked here too because the grid is
            // still three sheets wide.
            messages->answer(ui::MsgResult::Yes);
            window->cmdPrint->click();
        }));
        QVERIFY(!engine->printCancelled);
        QVERIFY(engine->scaling);
        QCOMPARE(printers->jobs().size(), 1);
        QCOMPARE(printers->jobs().first()->pageCount(), 1);
        const QStringList texts = printers->jobs().first()->texts(1);
        for (const QString &heading : {QStringLiteral("Head0"), QStringLiteral("Head1"), QStringLiteral("Head2")})
            QVERIFY2(texts.contains(heading), qPrintable(texts.join(QLatin1Char('|'))));
    }

    // Two columns of 50 pixels and a few short rows fit on a single sheet, so scaling, progress
    // and a choice of pages have nothing to act on and are disabled or hidden.
    void oneSheetPrintsFullSizeWithoutProgress()
    {
        fillGrid(*grid, 2, 50, 3, 20);
        QVERIFY(printWith([&] {
            // Both counts are at least one, so a product of 1 means one sheet in each direction.
            QCOMPARE(engine->pagesWide * engine->pagesHigh, 1);
            QVERIFY(window->optFullSize->isChecked());
            QVERIFY(!window->optScaleToFit->isEnabled());
            QVERIFY(!window->chkShowProgress->isVisible());
            QVERIFY(!engine->props.showProgress);
            QVERIFY(!window->optPages->isEnabled());
            window->cmdCancel->click();
        }));
        QVERIFY(engine->printCancelled);
        QVERIFY(!anyWindowsPrint());
    }

    // Two sheets across and three down: "Pages" offers all six, a list of two shows "2 of 6", a
    // list without a digit is refused and leaves every sheet chosen.
    void pagesBoxFillsReadsAndRefuses()
    {
        // At 15 twips to the pixel a row is 1,500 twips high, so the 26 rows with the heading take
        // 39,000 twips, which is three sheets down.
        fillGrid(*grid, 2, 600, 25, 100);
        QVERIFY(printWith([&] {
            QCOMPARE(engine->pagesWide, 2);
            QCOMPARE(engine->pagesHigh, 3);
            // Two wide columns open the window scaled to one sheet across. Full size has to be
            // chosen first to get 2 x 3 = 6 sheets to pick from.
            window->optFullSize->click();
            QCOMPARE(window->pnlPages->text(), QStringLiteral("Pages: 6"));
            QVERIFY(window->optPages->isEnabled());
            window->optPages->click();
            QCOMPARE(window->txtPages->text(), QStringLiteral("1-6"));
            QVERIFY(window->txtPages->isEnabled());

            // The list is read when the focus moves to the paper size box, not while the keys are
            // typed.
            type(window->txtPages, QStringLiteral("2,4"), window->cboPaperSize);
            QCOMPARE(engine->pageList, (QList<int>{2, 4}));
            QCOMPARE(window->pnlPages->text(), QStringLiteral("Pages: 2 of 6"));

            type(window->txtPages, QStringLiteral("-,-"), window->cboPaperSize);
            QCOMPARE(messages->texts(), QStringList{QStringLiteral("Selected page range invalid, please try again.")});
            QCOMPARE(messages->shown().first().title, QStringLiteral("Selected Pages"));
            // An empty page list means every sheet, so the refused text also discards the earlier
            // choice of 2 and 4.
            QVERIFY(engine->pageList.isEmpty());
            QCOMPARE(window->pnlPages->text(), QStringLiteral("Pages: 6"));

            // Letters never reach the box: only digits, commas and dashes do.
            type(window->txtPages, QStringLiteral("3x-5"), window->cboPaperSize);
            QCOMPARE(window->txtPages->text(), QStringLiteral("3-5"));
            window->cmdCancel->click();
        }));
    }

    // Each row names a box by its object name, the keys sent to it and the text that should
    // remain.
    void keysReachingTheNumberBoxes_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");

        // The comma is dropped here, unlike in the box for the list of pages, so "1a,2" runs
        // together as 12.
        QTest::newRow("sheets wide: digits only") << "txtWide"
                                                  << "1a,2"
                                                  << "12";
        QTest::newRow("copies: digits only") << "txtCopies"
                                             << "3-."
                                             << "3";
        QTest::newRow("title: anything") << "txtTitle"
                                         << "A-1, b"
                                         << "A-1, b";
    }
    void keysReachingTheNumberBoxes()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        fillGrid(*grid, 2, 50, 3, 20);
        // Looked up by object name, so the window has to give its boxes names equal to those in
        // the table.
        auto *edit = window->findChild<QLineEdit *>(box);
        QVERIFY(edit);
        // Shown directly and not through printGRID: no print is running, and the test goes on
        // without a timer.
        window->show();
        // The box may be disabled when no print has set the window up, and a disabled box takes no
        // keys.
        edit->setEnabled(true);
        edit->clear();
        // Key events are what the filter sees; setText would put the unwanted characters straight
        // in.
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), kept);
        window->hide();
    }

    void fastPageStartsFromSavedValuesAndClosingSavesThem()
    {
        // With nothing saved yet, these are the window's own starting values, present before it
        // has ever been shown.
        QCOMPARE(window->txtLinesPerPage->text(), QStringLiteral("59"));
        QCOMPARE(window->txtDosBottomMargin->text(), QStringLiteral("5"));
        QVERIFY(window->optWindows->isChecked());

        fillGrid(*grid, 2, 50, 3, 20);
        QVERIFY(printWith([&] {
            window->txtLinesPerPage->setText(QStringLiteral("40"));
            window->txtDosBottomMargin->setText(QStringLiteral("3"));
            window->cboDefaultPrinter->setCurrentText(QStringLiteral("Epson LX-300"));
            // Closing the window cancels the print just as the Cancel button does, but it saves
            // the settings first. The next test holds the other half of this rule.
            window->close();
        }));
        QVERIFY(engine->printCancelled);
        QVERIFY(!anyWindowsPrint());
        const QString app = QStringLiteral("TESTCO");
        const QString section = QStringLiteral("Settings");
        QCOMPARE(sys::GetSetting(app, section, QStringLiteral("LinesPerPage")), QStringLiteral("40"));
        QCOMPARE(sys::GetSetting(app, section, QStringLiteral("BottomMargin")), QStringLiteral("3"));
        QCOMPARE(sys::GetSetting(app, section, QStringLiteral("PrinterName")), QStringLiteral("Epson LX-300"));

        // A new window reads them back.
        makeEngine();
        QCOMPARE(window->txtLinesPerPage->text(), QStringLiteral("40"));
        QCOMPARE(window->txtDosBottomMargin->text(), QStringLiteral("3"));
    }

    // The counterpart of closing the window: the same edit followed by Cancel must leave nothing
    // behind.
    void cancelWritesNoSettings()
    {
        fillGrid(*grid, 2, 50, 3, 20);
        QVERIFY(printWith([&] {
            window->txtLinesPerPage->setText(QStringLiteral("40"));
            window->cmdCancel->click();
        }));
        // Looking up a value that was never stored gives an empty string, so empty here means that
        // nothing was written.
        QVERIFY(sys::GetSetting(QStringLiteral("TESTCO"), QStringLiteral("Settings"), QStringLiteral("LinesPerPage"))
                    .isEmpty());
    }

    // "DOS" prints the grid as text, the number at the start of "Pages To Print" as first and
    // last page, and leaves the window open; "Cancel" then ends the run with no Windows print.
    void dosPrintsTextAndKeepsTheWindowOpen()
    {
        // Takes the place of the lp command and keeps the arguments and input of its runs. It has
        // to exist before Print is clicked.
        StubLp lp;
        // Accepts any printer name, so the one typed below counts as installed. The lookup is
        // shared beyond this test, which is why it is put back after the print.
        print::setPrinterLookup([](const QString &) { return true; });
        fillGrid(*grid, 2, 600, 25, 20);
        engine->setSubHeadings(QStringLiteral("Fee List"));
        QVERIFY(printWith([&] {
            window->tabOptions->setCurrentIndex(5);
            QVERIFY(window->fraTab[5]->isVisible());
            QVERIFY(!window->fraTab[0]->isVisible());
            window->optDOS->click();
            window->cboDefaultPrinter->setCurrentText(QStringLiteral("Epson LX-300"));
            // Ten lines a page split the 25 rows into 10, 10 and 5, which gives the three pages
            // named in the footer.
            window->txtLinesPerPage->setText(QStringLiteral("10"));
            window->txtDosBottomMargin->setText(QStringLiteral("2"));
            // The leading blank is passed over and reading stops at the dash, so this is page 2
            // alone and not pages 2 to 3.
            window->txtPagesToPrint->setText(QStringLiteral(" 2-3"));
            window->cmdPrint->click();
            // The text print does not end the run, so the lambda still has to click Cancel to let
            // printGRID return.
            QVERIFY(window->isVisible());
            const QList<StubLp::Run> runs = lp.runs();
            QCOMPARE(runs.size(), 1);
            QVERIFY(runs.first().arguments.contains(QStringLiteral("Epson LX-300")));
            const QByteArray job = runs.first().input;
            QVERIFY2(job.contains("Page No: 2 of 3"), job.constData());
            // Row 11 is the first of page 2, and row 10, the last of page 1, must be absent.
            // Together they pin down where the page starts.
            QVERIFY(job.contains("R011C0"));
            QVERIFY(!job.contains("R010C0"));
            QVERIFY(job.contains("Fee List"));
            window->cmdCancel->click();
        }));
        print::setPrinterLookup({});
        // The run counts as cancelled although text was sent, because this flag concerns the
        // Windows print only.
        QVERIFY(engine->printCancelled);
        QVERIFY(!anyWindowsPrint());
    }

    // Text pages with no lines per page are refused in the window's own warning, not offered
    // as an unexpected error to retry; nothing is sent and the window stays for a correction.
    void dosWithoutLinesPerPageIsRefusedByTheWindow()
    {
        // Present only to prove that it is not used: the refusal has to come before anything is
        // sent.
        StubLp lp;
        fillGrid(*grid, 2, 600, 25, 20);
        QVERIFY(printWith([&] {
            window->tabOptions->setCurrentIndex(5);
            window->optDOS->click();
            window->txtLinesPerPage->setText(QStringLiteral("0"));
            window->cmdPrint->click();
            // The window has to survive the refusal, so that the user can correct the number and
            // try again.
            QVERIFY(window->isVisible());
            QCOMPARE(messages->texts(), QStringList{QStringLiteral("The lines per page must be above 0.")});
            QCOMPARE(messages->shown().constFirst().icon(), int(ui::MsgExclamation));
            QVERIFY(lp.runs().isEmpty());
            window->cmdCancel->click();
        }));
    }

    // A typed margin below the printer's strip is raised to it; a move of 25 twips or less is
    // not counted again, a larger one is; the band choice waits for room for a number.
    void marginsRaiseRecountAndOfferTheBands()
    {
        fillGrid(*grid, 2, 600, 25, 100);
        // Given in the order left, top, right, bottom. At 20 twips to the point the bottom strip
        // of 30 points is 600 twips, the value checked below.
        const QMarginsF strips(10, 20, 10, 30); // points
        QPrinter &printer = engine->printer().printer();
        // Done before the print starts, so that the window opens with these strips. They are
        // passed both as margins and as the smallest margins allowed.
        printer.setPageLayout(
            QPageLayout(printer.pageLayout().pageSize(), QPageLayout::Portrait, strips, QPageLayout::Point, strips));
        QVERIFY(engine->printer().offsetBottom() > 0);
        QVERIFY(printWith([&] {
            const double bottomStrip = engine->printerPage.bottom;
            QCOMPARE(bottomStrip, 600.0);
            window->tabOptions->setCurrentIndex(4);
            QLineEdit *bottom = window->txtMargin[1];
            // Moving the focus to another margin box would bring that box's own handling into
            // play, so a widget of a different kind receives it.
            QWidget *elsewhere = window->cboLocation; // out of the margin boxes
            QCOMPARE(bottom->text(), marginBox(bottomStrip));

            // Below the strip: raised to it.
            type(bottom, QStringLiteral("1"), elsewhere);
            QCOMPARE(engine->pageMargins.bottom, bottomStrip);
            QCOMPARE(bottom->text(), marginBox(bottomStrip));
            QVERIFY(!window->chkBelowBottom->isEnabled());

            // A move within 25 twips leaves the count alone; a larger one counts again.
            window->lblSheetsHigh->setText(QStringLiteral("not counted"));
            window->activateWindow();
            bottom->setFocus();
            // This is 620 twips, a move of 20. Four decimals keep the rounding far below one twip,
            // so the limit of 25 is not crossed by accident.
            bottom->setText(QString::number((bottomStrip + 20) / boxUnit(), 'f', 4));
            elsewhere->setFocus();
            QCoreApplication::processEvents();
            QCOMPARE(window->lblSheetsHigh->text(), QStringLiteral("not counted"));
            QVERIFY(!engine->recountNeeded);

            // Just within the height of "P" over the strip: no band below the margin yet.
            bottom->setFocus();
            // This is 660 twips. Whether measured from 600 or from 620 the move is larger than 25,
            // so the marker has to be replaced by a real count.
            bottom->setText(QString::number((bottomStrip + 60) / boxUnit(), 'f', 4));
            elsewhere->setFocus();
            QCoreApplication::processEvents();
            QCOMPARE(window->lblSheetsHigh->text(), QStringLiteral("%1 Sheets High").arg(engine->pagesHigh));
            QVERIFY(!window->chkBelowBottom->isEnabled());

            // The spinner walks the margin up a step at a time: the band is offered from the
            // first step that leaves more than the height of "P" between strip and margin.
            print::RecordingSurface measure;
            measure.setFont(printable->font());
            const double heightOfP = measure.textHeight(QStringLiteral("P"));
            // Drops the 660 twips set above, so that the walk starts from the default margin.
            window->cmdDefaultMargins->click();
            bool offered = false;
            // The limit of 20 steps ends the loop even if the band is never offered; the check
            // after it then fails.
            for (int step = 0; step < 20 && !offered; ++step) {
                window->spnMargin[1]->upButton->click();
                const double over = engine->pageMargins.bottom - bottomStrip;
                offered = window->chkBelowBottom->isEnabled();
                // Compared at each step, so the test fails if the band is offered one step too
                // early as well as one step too late.
                QCOMPARE(offered, over > heightOfP);
            }
            QVERIFY(offered);
            // The top margin was not moved, so the band above it stays closed; the two are offered
            // independently.
            QVERIFY(!window->chkAboveTop->isEnabled());
            window->chkBelowBottom->click();
            QVERIFY(engine->belowBottomMargin);
            window->cmdCancel->click();
        }));
    }

    // Another paper shows its size, picture and margins, and leaves the count as it was.
    void paperSizeShowsThePaperButDoesNotRecount()
    {
        fillGrid(*grid, 2, 600, 25, 100);
        QVERIFY(printWith([&] {
            const int wide = engine->pagesWide;
            const int high = engine->pagesHigh;
            const QString sheetsHigh = window->lblSheetsHigh->text();
            const QString widthBefore = window->lblPaperWidth->text();
            const QSize pictureBefore = window->picPaper->size();
            int a3 = -1;
            // The entry is found by the paper code kept as its item data, since its position
            // depends on the papers the printer offers.
            for (int i = 0; i < window->cboPaperSize->count(); ++i)
                if (window->cboPaperSize->itemData(i).toInt() == 8)
                    a3 = i;
            QVERIFY(a3 >= 0);
            QVERIFY(window->cboPaperSize->currentIndex() != a3);
            window->cboPaperSize->setCurrentIndex(a3);
            // In Qt activated is sent only when a user picks an entry, not by setCurrentIndex, so
            // it is sent by hand here.
            Q_EMIT window->cboPaperSize->activated(a3);

            QCOMPARE(engine->printer().paperCode(), 8);
            QVERIFY(window->lblPaperWidth->text() != widthBefore);
            QVERIFY(window->lblPaperCaption->text().startsWith(QStringLiteral("A3")));
            QVERIFY(window->picPaper->size() != pictureBefore || engine->paperInfo.name == QStringLiteral("A3"));
            // The counts still belong to the earlier paper; choosing a paper refreshes only what
            // is shown about the paper itself.
            QCOMPARE(engine->pagesWide, wide);
            QCOMPARE(engine->pagesHigh, high);
            QCOMPARE(window->lblSheetsHigh->text(), sheetsHigh);
            window->cmdCancel->click();
        }));
    }

    void copiesSpinnerAndBox()
    {
        fillGrid(*grid, 2, 50, 3, 20);
        QVERIFY(printWith([&] {
            window->tabOptions->setCurrentIndex(2);
            QCOMPARE(window->pnlCopies->text(), QStringLiteral("Copies: 1"));
            // Stepping down from 1 has no effect, as at least one copy is printed.
            window->spnCopies->downButton->click();
            QCOMPARE(window->txtCopies->text(), QStringLiteral("1"));
            window->spnCopies->upButton->click();
            window->spnCopies->upButton->click();
            QCOMPARE(window->txtCopies->text(), QStringLiteral("3"));
            QCOMPARE(engine->props.printCopies, 3);
            QCOMPARE(window->pnlCopies->text(), QStringLiteral("Copies: 3"));
            // An emptied box is treated as holding 1, so one step up gives 2.
            window->txtCopies->clear();
            window->spnCopies->upButton->click();
            QCOMPARE(window->txtCopies->text(), QStringLiteral("2"));
            // Typed values are brought into range when the box is left: 0 becomes 1, in the box
            // and in the engine.
            type(window->txtCopies, QStringLiteral("0"), window->cboPrinter);
            QCOMPARE(window->txtCopies->text(), QStringLiteral("1"));
            QCOMPARE(engine->props.printCopies, 1);
            window->cmdCancel->click();
        }));
    }

    // The sheets spinners stay within the counted sheets; leaving a box brings it back in.
    void sheetsBoxesStayWithinTheCount()
    {
        fillGrid(*grid, 3, 600, 25, 100);
        QVERIFY(printWith([&] {
            const int high = engine->pagesHigh;
            QVERIFY(high > 1);
            // Starting from 1, five steps would reach 6; the spinner stops at the three sheets
            // counted.
            for (int i = 0; i < 5; ++i)
                window->spnWide->upButton->click();
            QCOMPARE(window->txtWide->text(), QStringLiteral("3"));
            QCOMPARE(engine->requestedWide, 3);
            // The box for sheets down starts at the full count, so one step down asks for one
            // sheet fewer.
            window->spnHigh->downButton->click();
            QCOMPARE(engine->requestedHigh, high - 1);
            type(window->txtHigh, QStringLiteral("99"), window->txtWide);
            QCOMPARE(window->txtHigh->text(), QString::number(high));
            type(window->txtWide, QStringLiteral("0"), window->txtHigh);
            QCOMPARE(window->txtWide->text(), QStringLiteral("1"));
            // One sheet across by the full count down. The line for full size below gives three
            // times as many, because the boxes no longer apply.
            QCOMPARE(window->pnlPages->text(), QStringLiteral("Pages: %1").arg(high));
            window->optFullSize->click();
            QVERIFY(!window->txtWide->isEnabled());
            QCOMPARE(window->pnlPages->text(), QStringLiteral("Pages: %1").arg(3 * high));
            window->cmdCancel->click();
        }));
    }

    // Clicking the paper turns it round: the window counts again and names the orientation.
    void clickingThePaperTurnsIt()
    {
        fillGrid(*grid, 2, 600, 25, 100);
        QVERIFY(printWith([&] {
            QVERIFY(window->optPortrait->isChecked());
            QCOMPARE(engine->printer().orientation(), 1);
            const int highBefore = engine->pagesHigh;
            const QSize pictureBefore = window->picPaper->size();
            QTest::mouseClick(window->picPaper, Qt::LeftButton);
            QCOMPARE(engine->printer().orientation(), 2);
            QVERIFY(window->optLandscape->isChecked());
            QVERIFY(window->lblPaperCaption->text().endsWith(QStringLiteral(" Landscape")));
            // Width and height change places exactly, so the picture is turned and not drawn to a
            // new scale.
            QCOMPARE(window->picPaper->size(), pictureBefore.transposed());
            // The sheet is shorter when turned, so fewer of the 1,500 twip rows fit on it and more
            // sheets are needed down.
            QVERIFY(engine->pagesHigh > highBefore);
            QCOMPARE(window->lblSheetsHigh->text(), QStringLiteral("%1 Sheets High").arg(engine->pagesHigh));

            window->optPortrait->click();
            QCOMPARE(engine->printer().orientation(), 1);
            // Turning back gives the first count again, so nothing is carried over from the
            // landscape count.
            QCOMPARE(engine->pagesHigh, highBefore);
            QVERIFY(window->lblPaperCaption->text().endsWith(QStringLiteral(" Portrait")));
            window->cmdCancel->click();
        }));
    }

    // Scaled to too few sheets for a readable font, "Print" says so and stays in the window.
    void tooFewSheetsToReadStayInTheWindow()
    {
        // With the heading this is 401 rows of 1,500 twips, about 601,500 twips of height.
        // Squeezed onto one sheet, the text becomes too small to read.
        fillGrid(*grid, 2, 600, 400, 100);
        QVERIFY(printWith([&] {
            QVERIFY(engine->pagesHigh > 20);
            window->optFullSize->click();
            window->optScaleToFit->click();
            type(window->txtHigh, QStringLiteral("1"), window->cboPaperSize);
            QCOMPARE(engine->requestedHigh, 1);
            messages->answer(ui::MsgResult::Yes); // the columns' question
            window->cmdPrint->click();
            // The question about the columns comes first and the font warning second. Only the
            // question needed a queued answer.
            QCOMPARE(messages->shown().size(), 2);
            const test::ShownMessage box = messages->shown().last();
            QCOMPARE(box.title, QStringLiteral("Text Font Too Small To Read"));
            QCOMPARE(box.text,
                     QStringLiteral("You have elected to scale the print. Unfortunately the\n"
                                    "number of pages you have chosen is too few to allow\n"
                                    "the text to be visible.\n"
                                    "Please adjust the number of pages before proceeding."));
            QVERIFY(window->isVisible());
            window->cmdCancel->click();
        }));
        QVERIFY(!anyWindowsPrint());
    }

    // A margin moved with its spinner while the focus stayed put is counted at "Print", and a
    // changed count is told before the print goes on.
    void printCountsAgainAfterAnUncountedChange()
    {
        // A single column is one sheet wide, so no question about the columns mixes with the
        // message this test looks for.
        fillGrid(*grid, 1, 600, 25, 100);
        QVERIFY(printWith([&] {
            const int before = engine->pagesHigh;
            window->tabOptions->setCurrentIndex(4);
            window->activateWindow();
            window->txtMargin[0]->setFocus();
            QCoreApplication::processEvents();
            // Entering a margin box is enough to mark the count as out of date, before any value
            // has changed.
            QVERIFY(engine->recountNeeded);
            // A click made from code does not move the focus, so the margin box is never left and
            // the count has to wait.
            for (int i = 0; i < 60; ++i)
                window->spnMargin[0]->upButton->click();
            // The margin has grown but the old count still stands; only Print brings the two
            // together.
            QCOMPARE(engine->pagesHigh, before);
            window->cmdPrint->click();
            QCOMPARE(messages->texts(),
                     QStringList{QStringLiteral("Your last action resulted in a change to the\n"
                                                "total number of pages to be printed.\n"
                                                "Please check your settings before printing")});
            QCOMPARE(messages->shown().first().title, QStringLiteral("Page Count Change"));
            QVERIFY(engine->pagesHigh > before);
            // The count is settled before printing starts, so the number of pages in the job can
            // be compared with it below.
            QVERIFY(!engine->recountNeeded);
        }));
        QCOMPARE(printers->jobs().size(), 1);
        QVERIFY(printers->jobs().first()->ended);
        QCOMPARE(printers->jobs().first()->pageCount(), engine->pagesHigh);
    }

    void effectChoicesReachTheEngine()
    {
        fillGrid(*grid, 2, 50, 3, 20);
        QVERIFY(printWith([&] {
            window->tabOptions->setCurrentIndex(3);
            // 1631: grid lines and shaded headings, no colours.
            QVERIFY(window->chkGridLines->isChecked());
            QVERIFY(window->chkGridLineColours->isEnabled());
            // The colour of the lines depends on the lines themselves, so switching them off also
            // disables that choice.
            window->chkGridLines->click();
            QVERIFY(!engine->gridLines);
            QVERIFY(!window->chkGridLineColours->isEnabled());

            // Background colours and shaded headings exclude each other: the second is disabled
            // while the first is on and comes back afterwards.
            window->chkBackColours->click();
            QVERIFY(engine->backgroundColours);
            QVERIFY(!window->chkShadeHeadings->isEnabled());
            window->chkBackColours->click();
            QVERIFY(window->chkShadeHeadings->isEnabled());

            window->chkTextColours->click();
            QVERIFY(engine->textColours);

            // Cleared first, so that finding it set below proves that choosing cell graphics
            // turned it on.
            engine->props.proportionalCompression = false;
            window->chkCellGraphics->click();
            QVERIFY(engine->props.printCellImages);
            QVERIFY(engine->props.proportionalCompression);

            window->tabOptions->setCurrentIndex(4);
            window->optNumberAll->click();
            QCOMPARE(engine->numberingMode, 2);
            // The position in the list is used directly as the engine's value, so the order of the
            // entries matters.
            window->cboLocation->setCurrentIndex(4);
            QCOMPARE(engine->numberPlace, 4);
            window->chkPageOfPages->click();
            QVERIFY(engine->pageOfPages);
            window->cmdCancel->click();
        }));
    }

    void titleFontFromTheDialog()
    {
        fillGrid(*grid, 2, 50, 3, 20);
        QVERIFY(printWith([&] {
            window->tabOptions->setCurrentIndex(1);
            QFont chosen(QStringLiteral("Times New Roman"), 18);
            chosen.setItalic(true);
            chosen.setUnderline(true);
            // The dialog is answered inside the click on the font button, so the font has to be
            // queued beforehand.
            dialogs->answer(chosen);
            window->cmdFont->click();
            QCOMPARE(engine->titleFont.name, QStringLiteral("Times New Roman"));
            QCOMPARE(engine->titleFont.size, 18.0);
            QVERIFY(engine->titleFont.italic);
            QVERIFY(engine->titleFont.underline);
            QVERIFY(!engine->titleFont.bold);

            // An invalid QVariant plays the part of a cancelled dialog, and the 18 points chosen
            // earlier have to remain.
            dialogs->answer(QVariant()); // Cancel changes nothing
            window->cmdFont->click();
            QCOMPARE(engine->titleFont.size, 18.0);
            window->cmdCancel->click();
        }));
        // tearDown checks only the answers for messages, so those for dialogs are checked here.
        QVERIFY(dialogs->allAnswersUsed());
    }

    // With progress shown the window turns into the progress window while the sheets print,
    // and back into the options afterwards.
    void progressLayoutDuringThePrint()
    {
        // One sheet across but several down, as the choice to show progress is offered only for
        // more than one sheet.
        fillGrid(*grid, 1, 600, 25, 100);
        QVERIFY(printWith([&] {
            QVERIFY(window->chkShowProgress->isVisible());
            window->chkShowProgress->click();
            QVERIFY(engine->props.showProgress);
            window->cmdPrint->click();
        }));
        // The progress widgets keep their last values after the print, so the final state can be
        // read once the window is hidden.
        const int sheets = engine->pagesHigh;
        QVERIFY(sheets > 1);
        QCOMPARE(printers->jobs().first()->pageCount(), sheets);
        QCOMPARE(window->prgPrint->maximum(), sheets);
        QCOMPARE(window->prgPrint->value(), sheets);
        // arg replaces both places marked %1, so for three sheets the expected text is "Printing
        // Page 3 of 3".
        QCOMPARE(window->lblProgress->text(), QStringLiteral("Printing Page %1 of %1").arg(sheets));
        QVERIFY(!window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Print Options"));
        // In a hidden window isVisible is false for all its children. isVisibleTo asks instead
        // whether a child would show if the window did, which tells the options layout from the
        // progress layout.
        QVERIFY(!window->fraProgress->isVisibleTo(window.get()));
        QVERIFY(window->cmdPrint->isVisibleTo(window.get()));
    }
};

TAVRIN_REGISTER_TEST(FrmPrintManagerTest)

#include "tst_frmprintmanager.moc"
