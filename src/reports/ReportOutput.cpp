#include "ReportOutput.h"

#include "platform/office/GridExport.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Messages.h"
#include "printing/GridPrint.h"
#include "printing/frmprintManager.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"

#include <QCheckBox>
#include <QPointer>
#include <QRadioButton>

#include <exception>

namespace tavrin::reports {

namespace {

// The two option masks of a report's print: the first prints with the grid's colours and
// effects, the second plainly; both show the options window first.
constexpr int PrintWithEffects = 1631;
constexpr int PrintPlain = 2127;

// One press of a report window's Print: its options window, and whether a later press took
// over while it waited for the user.
struct PrintHandOff
{
    QPointer<printing::frmprintManager> window;
    bool superseded = false;
};

PrintHandOff *g_current = nullptr;

// Sets the print manager up as the report windows want it. The options window's controls are
// set before the first print, as a user would tick them, so that what the window writes back
// into the engine is the report's choice.
void prepare(printing::GridPrinter &engine, printing::frmprintManager &window, const QString &caption)
{
    const QString company = shell::globalSettings().CompanyName;
    engine.props.titlePages = 5120;
    engine.setTitleFontSize(14);
    engine.setReportTitle(company);
    engine.setTopMargin(0.5);
    engine.setBottomMargin(0.5);
    engine.setLeftMargin(0.1);
    engine.setRightMargin(0.1);
    window.optJustify[1]->setChecked(true);
    window.optNumberAfterFirst->setChecked(true);
    window.chkGridLines->setChecked(true);
    window.chkTextColours->setChecked(false);
    engine.setSubHeadings(CaptionSubHeadings(caption));
}

} // namespace

QString CaptionSubHeadings(const QString &caption)
{
    QString text = caption;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    text.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    return text;
}

void PrintReportGrid(ui::FlexGrid &grid, const QString &caption, QWidget *parent)
{
    // A print manager left open by an earlier press is closed, so that this one starts from
    // the report's settings rather than from what the user changed there.
    if (g_current) {
        g_current->superseded = true;
        if (g_current->window && g_current->window->isVisible())
            g_current->window->close();
    }

    printing::GridPrinter engine;
    printing::frmprintManager window(engine, parent);
    PrintHandOff handOff{&window};
    g_current = &handOff;
    struct Leave
    {
        PrintHandOff *handOff;
        ~Leave()
        {
            if (g_current == handOff)
                g_current = nullptr;
        }
    } leave{&handOff};

    prepare(engine, window, caption);
    const QString company = shell::globalSettings().CompanyName;
    printing::FlexGridPrintable printable(grid);
    try {
        engine.printGRID(printable, 1, company, PrintWithEffects);
        if (handOff.superseded)
            return;
        engine.printGRID(printable, 1, caption, PrintPlain);
    } catch (const std::exception &error) {
        // The options window tells what fails inside its steps; what reaches here was not told.
        ui::MsgBox(QString::fromUtf8(error.what()), ui::MsgCritical);
    }
}

QString ExportReportGrid(ui::FlexGrid &grid, const QString &caption, const QString &path)
{
    // The caption's lines stay lines in the workbook's cell. The export shows the busy
    // pointer itself while it writes.
    QString lines = caption;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return office::ExportGridToExcel(grid, shell::globalSettings().CompanyName, QString(), lines, path);
}

} // namespace tavrin::reports
