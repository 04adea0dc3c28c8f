#include "RecordingPrinter.h"
#include "ReportSchool.h"
#include "ReportWorkbook.h"
#include "ScriptedServices.h"
#include "TestCase.h"
#include "TestMain.h"

#include "reports/ReportOutput.h"

#include "platform/ui/FlexGrid.h"
#include "printing/GridPrint.h"
#include "printing/frmprintManager.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace tavrin;

namespace {

// What the options window showed and held each time it came up.
struct Shown
{
    // Which options window it was (it is gone by the time the test looks).
    const void *window = nullptr;
    int titlePages = 0;
    int setEffects = 0;
    double topMargin = 0;
    double bottomMargin = 0;
    double leftMargin = 0;
    double rightMargin = 0;
    QString subHeadings;
    bool numberedAfterFirst = false;
    bool gridLines = false;
    bool textColours = false;
};

// Stands in for the user at the print manager: each time its options window comes up, what
// it holds is noted and the next of the given actions is taken (true presses Print, false
// Cancel). A step may also run something of its own while the window shows.
class PrintManagerUser : public QObject
{
public:
    QList<bool> presses;
    std::function<void(int)> whileShown;
    QList<Shown> shown;

    PrintManagerUser() { qApp->installEventFilter(this); }
    ~PrintManagerUser() override { qApp->removeEventFilter(this); }

protected:
    // Every show of an options window is answered once its modal loop runs.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            if (auto *window = qobject_cast<printing::frmprintManager *>(watched))
                QTimer::singleShot(0, this, [this, target = QPointer(window)] {
                    if (target && target->isVisible())
                        answer(*target);
                });
        return false;
    }

private:
    void answer(printing::frmprintManager &manager)
    {
        printing::frmprintManager *window = &manager;
        printing::GridPrinter &engine = window->engine();
        Shown seen;
        seen.window = window;
        seen.titlePages = engine.props.titlePages;
        seen.setEffects = engine.props.setEffects;
        seen.topMargin = engine.props.topMargin;
        seen.bottomMargin = engine.props.bottomMargin;
        seen.leftMargin = engine.props.leftMargin;
        seen.rightMargin = engine.props.rightMargin;
        seen.subHeadings = engine.props.subHeadings;
        seen.numberedAfterFirst = window->optNumberAfterFirst->isChecked();
        seen.gridLines = window->chkGridLines->isChecked();
        seen.textColours = window->chkTextColours->isChecked();
        const int index = int(shown.size());
        shown << seen;
        if (whileShown)
            whileShown(index);
        if (!window->isVisible())
            return;
        const bool print = presses.value(index, false);
        (print ? window->cmdPrint : window->cmdCancel)->click();
        if (window->isVisible())
            window->cmdCancel->click();
    }
};

} // namespace

// A report grid handed to the print manager and to a workbook, as the report window's Print
// and Excel buttons hand it.
class ReportOutputTest : public test::TestCase
{
    Q_OBJECT

    std::unique_ptr<test::reports::ReportSchool> school;
    std::unique_ptr<test::RecordingPrintService> printers;
    test::ScriptedMessages &messages() { return school->fixture.messages; }

protected:
    void setUp() override
    {
        school = std::make_unique<test::reports::ReportSchool>();
        printers = std::make_unique<test::RecordingPrintService>();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void tearDown() override
    {
        QLocale::setDefault(QLocale::c());
        printers.reset();
        school.reset();
    }

private Q_SLOTS:
    // The print manager comes up set as the reports want it, twice: with the grid's effects,
    // then plainly. The sheet carries the company's name as its title and each line of the
    // caption, however its lines end, as a sub-heading of its own.
    void printShowsTheCompanyAndEachCaptionLine()
    {
        ui::FlexGrid grid;
        test::reports::fillSmallStatement(grid);
        PrintManagerUser user;
        user.presses = {true, true};
        reports::PrintReportGrid(grid, QStringLiteral("Trial Balance\r\nFrom 01-Apr-2026 To 31-Mar-2027\nCondensed"));

        QCOMPARE(user.shown.size(), 2);
        QCOMPARE(user.shown[0].window, user.shown[1].window);
        const int effects[] = {99, 33};
        for (int i = 0; i < 2; ++i) {
            const Shown &seen = user.shown[i];
            QCOMPARE(seen.titlePages, 3077);
            QCOMPARE(seen.setEffects, effects[i]);
            // Inches, the locale's unit here.
            QCOMPARE(seen.topMargin, 720.0);
            QCOMPARE(seen.bottomMargin, 720.0);
            QCOMPARE(seen.leftMargin, 144.0);
            QCOMPARE(seen.rightMargin, 144.0);
            QCOMPARE(seen.subHeadings, QStringLiteral("Trial Balance\rFrom 01-Apr-2026 To 31-Mar-2027\rCondensed"));
            QVERIFY(seen.numberedAfterFirst);
            QCOMPARE(seen.gridLines, i == 0);
            QVERIFY(!seen.textColours);
        }

        QCOMPARE(printers->jobs().size(), 2);
        for (const auto &job : printers->jobs()) {
            QVERIFY(job->ended);
            const QStringList texts = job->texts(1);
            // The title is the company's name, padded with as many blanks.
            QVERIFY2(texts.contains(QStringLiteral("Tavrin Public School").leftJustified(40)),
                     qPrintable(texts.join(u'|')));
            for (const char *line : {"Trial Balance", "From 01-Apr-2026 To 31-Mar-2027", "Condensed"})
                QVERIFY2(texts.contains(QString::fromLatin1(line)), line);
            QVERIFY(texts.contains(QStringLiteral("Tuition Fees")));
            QVERIFY(texts.contains(QStringLiteral("950.50")));
        }
        // The grid is handed back whole.
        QCOMPARE(grid.cols(), 3);
        QVERIFY(messages().shown().isEmpty());
    }

    // A print of one run (the second report window's) shows the options window once, set as
    // for the first of two, and prints the sub-headings it is given as they stand.
    void oneRunPrintsOnceUnderItsSubHeadings()
    {
        ui::FlexGrid grid;
        test::reports::fillSmallStatement(grid);
        PrintManagerUser user;
        user.presses = {true, true};
        reports::PrintReportGrid(grid, {.caption = QStringLiteral("Fee\nList"),
                                        .subHeadings = QStringLiteral("FeeList - Class 5"),
                                        .runs = reports::ReportPrintRuns::EffectsOnly});

        QCOMPARE(user.shown.size(), 1);
        const Shown &seen = user.shown.first();
        QCOMPARE(seen.titlePages, 3077);
        QCOMPARE(seen.setEffects, 99);
        QCOMPARE(seen.topMargin, 720.0);
        QCOMPARE(seen.leftMargin, 144.0);
        QCOMPARE(seen.subHeadings, QStringLiteral("FeeList - Class 5"));
        QVERIFY(seen.numberedAfterFirst);
        QVERIFY(seen.gridLines);
        QVERIFY(!seen.textColours);
        QCOMPARE(printers->jobs().size(), 1);
        const QStringList texts = printers->jobs().first()->texts(1);
        QVERIFY2(texts.contains(QStringLiteral("Tavrin Public School").leftJustified(40)), qPrintable(texts.join(u'|')));
        QVERIFY(texts.contains(QStringLiteral("FeeList - Class 5")));
        QVERIFY(texts.contains(QStringLiteral("Tuition Fees")));
        QVERIFY(messages().shown().isEmpty());
    }

    // Each options window prints or cancels on its own: a cancelled first print still offers
    // the second, and cancelling both prints nothing.
    void eachOptionsWindowPrintsOrCancels_data()
    {
        QTest::addColumn<QList<bool>>("presses");
        QTest::addColumn<int>("jobs");
        QTest::newRow("cancel, then print") << QList<bool>{false, true} << 1;
        QTest::newRow("print, then cancel") << QList<bool>{true, false} << 1;
        QTest::newRow("cancel both") << QList<bool>{false, false} << 0;
    }
    void eachOptionsWindowPrintsOrCancels()
    {
        QFETCH(QList<bool>, presses);
        QFETCH(int, jobs);
        ui::FlexGrid grid;
        test::reports::fillSmallStatement(grid);
        PrintManagerUser user;
        user.presses = presses;
        reports::PrintReportGrid(grid, QStringLiteral("Trial Balance"));
        QCOMPARE(user.shown.size(), 2);
        QCOMPARE(printers->jobs().size(), jobs);
        for (const auto &job : printers->jobs())
            QVERIFY(job->ended);
        QVERIFY(messages().shown().isEmpty());
    }

    // A second report's Print while the first one's options window is still up closes that
    // window: the new print starts from the report's settings, and the earlier one offers no
    // second window of its own.
    void aNewPrintClosesTheOpenOptionsWindow()
    {
        ui::FlexGrid first;
        test::reports::fillSmallStatement(first);
        ui::FlexGrid second;
        test::reports::fillSmallStatement(second);
        second.setTextMatrix(1, 0, QStringLiteral("Bank"));
        PrintManagerUser user;
        user.presses = {false, true, true};
        user.whileShown = [&](int index) {
            if (index == 0)
                reports::PrintReportGrid(second, QStringLiteral("Ledger Statement"));
        };
        reports::PrintReportGrid(first, QStringLiteral("Trial Balance"));

        QCOMPARE(user.shown.size(), 3);
        QVERIFY(user.shown[0].window != user.shown[1].window);
        QCOMPARE(user.shown[1].subHeadings, QStringLiteral("Ledger Statement"));
        QCOMPARE(user.shown[2].subHeadings, QStringLiteral("Ledger Statement"));
        QCOMPARE(printers->jobs().size(), 2);
        for (const auto &job : printers->jobs()) {
            QVERIFY(job->texts(1).contains(QStringLiteral("Bank")));
            QVERIFY(!job->texts(1).contains(QStringLiteral("Trial Balance")));
        }
        QVERIFY(messages().shown().isEmpty());
    }

    // The workbook: the company's name in row 1, the caption's lines in row 2, the grid from
    // row 5 in its own columns; a text that looks like a formula stays text, an amount is a
    // number.
    void exportWritesCompanyCaptionAndGrid()
    {
        ui::FlexGrid grid;
        test::reports::fillSmallStatement(grid);
        const QString path = school->fixture.install.folder() + QStringLiteral("/report.xlsx");
        const QString written = reports::ExportReportGrid(
            grid, QStringLiteral("Trial Balance\r\nFrom 01-Apr-2026 To 31-Mar-2027"), path);
        QCOMPARE(written, path);
        QCOMPARE(school->fixture.dialogs.openedDocuments(), QStringList{path});

        const test::ReportWorkbook book(path);
        QVERIFY(!book.isEmpty());
        QCOMPARE(book.text(QStringLiteral("A1")), QStringLiteral("Tavrin Public School"));
        QCOMPARE(book.text(QStringLiteral("A2")), QStringLiteral("Trial Balance\nFrom 01-Apr-2026 To 31-Mar-2027"));
        QCOMPARE(book.text(QStringLiteral("A3")), QString());
        QCOMPARE(book.text(QStringLiteral("A5")), QStringLiteral("Particulars"));
        QCOMPARE(book.text(QStringLiteral("C5")), QStringLiteral("Credit"));
        QCOMPARE(book.text(QStringLiteral("A6")), QStringLiteral("Cash"));

        const test::ReportWorkbook::Cell formula = book.cell(QStringLiteral("A7"));
        QCOMPARE(formula.text, QStringLiteral("=SUM(B2:B3)"));
        QVERIFY(!formula.isNumber);
        QVERIFY(!book.anyFormula());

        const test::ReportWorkbook::Cell amount = book.cell(QStringLiteral("B6"));
        QVERIFY(amount.isNumber);
        QCOMPARE(amount.text.toDouble(), 1250.5);
        QCOMPARE(book.text(QStringLiteral("C9")).toDouble(), 1250.5);

        // Nothing beyond the grid's three columns, and the grid gained no column.
        for (const QString &ref : book.filled()) {
            const int row = QStringView(ref).mid(1).toInt();
            if (row >= 5)
                QVERIFY2(ref.at(0) <= QLatin1Char('C'), qPrintable(ref));
        }
        QCOMPARE(grid.cols(), 3);
        QVERIFY(messages().shown().isEmpty());
    }
};

TAVRIN_REGISTER_TEST(ReportOutputTest)

#include "tst_reportoutput.moc"
