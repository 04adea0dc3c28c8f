#include "ReportOutput.h"

#include "platform/office/GridExport.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Messages.h"
#include "printing/GridPrint.h"
#include "printing/frmprintManager.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/UserAction.h"

#include <QApplication>

#include <exception>

namespace tavrin::reports {

namespace {

using printing::GridPrintOption;
using printing::TitlePageOption;

// Both hand-offs show the options window with the title on the first sheet; the first prints
// with the grid's colours and effects, the second plainly.
constexpr printing::GridPrintOptions PrintPlain = GridPrintOption::ShowOptionsWindow | GridPrintOption::OfferEffects
                                                | GridPrintOption::OfferTitleOptions
                                                | GridPrintOption::TitleOnFirstPage;
constexpr printing::GridPrintOptions PrintWithEffects =
    PrintPlain | GridPrintOption::GridLines | GridPrintOption::CellFontStyles;

// Sets the print manager up as the report windows want it. The print's own options then set
// the title, its placement and font, the effects and the numbering again; the margins stay.
void prepare(printing::GridPrinter &engine, const QString &subHeadings)
{
    engine.setTitlePages(TitlePageOption::BoldTitle | TitlePageOption::RepeatRowCaptions);
    engine.setTitleFontSize(14);
    engine.setReportTitle(shell::globalSettings().CompanyName);
    engine.setTopMargin(0.5);
    engine.setBottomMargin(0.5);
    engine.setLeftMargin(0.1);
    engine.setRightMargin(0.1);
    engine.setTitleJustify(printing::TitleJustify::Centre);
    engine.setPageNumbers(printing::PageNumbers::AfterFirst);
    engine.gridLines = true;
    engine.textColours = false;
    engine.setSubHeadings(subHeadings);
}

// A print manager left open by an earlier press is closed, so that this one starts from the
// report's settings rather than from what the user changed there; the press that opened it
// offers no further hand-off.
void withdrawEarlierPrintManagers()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *manager = qobject_cast<printing::frmprintManager *>(window))
            manager->Withdraw();
}

} // namespace

QString CaptionSubHeadings(const QString &caption)
{
    QString text = caption;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    text.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    return text;
}

void PrintReportGrid(ui::FlexGrid &grid, const ReportGridPrint &print, QWidget *parent)
{
    withdrawEarlierPrintManagers();
    printing::GridPrinter engine;
    printing::frmprintManager window(engine, parent);
    prepare(engine, print.subHeadings);
    const QString company = shell::globalSettings().CompanyName;
    printing::FlexGridPrintable printable(grid);
    try {
        engine.printGRID(printable, 1, company, PrintWithEffects);
        if (print.runs == ReportPrintRuns::EffectsOnly || window.Withdrawn())
            return;
        engine.printGRID(printable, 1, print.caption, PrintPlain);
    } catch (const std::exception &error) {
        // The options window tells what fails inside its steps; what reaches here was not told.
        shell::ShowUserError(error, ui::MsgCritical);
    }
}

void PrintReportGrid(ui::FlexGrid &grid, const QString &caption, QWidget *parent)
{
    PrintReportGrid(grid, {.caption = caption, .subHeadings = CaptionSubHeadings(caption)}, parent);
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
