#include "printing/WindowsPrintOutput.h"

#include "printing/DefaultTemplates.h"
#include "printing/PrintData.h"
#include "printing/PrintSchemeStore.h"
#include "printing/frmWindowsPrint.h"

#include "shell/AppContext.h"
#include "shell/UserAction.h"

#include "platform/sys/Paths.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Messages.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrinter>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStringList>

#include <algorithm>
#include <memory>

namespace tavrin::printing {

namespace {

// What each copy says it is; copies beyond the last keep the last.
const QStringList &copyLabels()
{
    static const QStringList labels{QString(),
                                    QStringLiteral("Duplicate"),
                                    QStringLiteral("Triplicate"),
                                    QStringLiteral("Quadruplicate"),
                                    QStringLiteral("Quintuplicate"),
                                    QStringLiteral("Sextuplicate"),
                                    QStringLiteral("Septuplicate"),
                                    QStringLiteral("Octuplicate"),
                                    QStringLiteral("Nonuplicate"),
                                    QStringLiteral("Decuplicate")};
    return labels;
}

QString copyLabelOf(int copy)
{
    const QStringList &labels = copyLabels();
    return labels.at(qBound(1, copy, int(labels.size())) - 1);
}

// The name a file takes from a window caption: the characters no file name may hold become
// blanks.
QString fileNameFromCaption(const QString &caption)
{
    static const QRegularExpression forbidden(QStringLiteral(R"([\\/:*?"<>|\x00-\x1f])"));
    QString name = caption;
    name.replace(forbidden, QStringLiteral(" "));
    name = name.simplified();
    return name.isEmpty() ? QStringLiteral("Print") : name;
}

// A job that cannot go on is aborted, and the failure that stopped it is the one to tell: what
// the printer says while taking the rest back adds nothing the user can act on.
void abortQuietly(print::PrintJob &job) noexcept
{
    try {
        job.abort();
    } catch (...) {
    }
}

} // namespace

WindowsDocument ReadWindowsDocument(const PrintRequest &request)
{
    WindowsDocument document;
    document.formType = request.formType;
    document.schemeName = request.schemeName;
    document.vchTypeId = request.vchTypeId;
    document.parentVchTypeId = request.parentVchTypeId;
    document.tpl = WindowsTemplate(request.formType);
    document.tpl.settings = TemplateSettings::windowDefaults();
    const std::optional<StoredScheme> row = LoadPrintScheme(shell::CompanyConnection(), request.vchTypeId,
                                                            request.schemeName);
    document.tpl.loadScheme(row, PlaceholderValues::fromGlobals(int(request.vchTypeId)));
    document.newScheme = document.tpl.newTemplate;
    // A stored scheme as empty as its kind's default is the default already kept: the question
    // would restore the same nothing at every print.
    if (row && document.newScheme) {
        TemplateSettings defaults = document.tpl.settings;
        document.newScheme = !fillTemplateStrValue(defaults, document.parentVchTypeId, document.schemeName,
                                                   int(document.vchTypeId))
                                  .trimmed()
                                  .isEmpty();
    }
    return document;
}

void LoadDefaultLayout(WindowsDocument &document)
{
    WindowsTemplate &tpl = document.tpl;
    tpl.load(fillTemplateStrValue(tpl.settings, document.parentVchTypeId, document.schemeName, int(document.vchTypeId)),
             PlaceholderValues::fromGlobals(int(document.vchTypeId)));
}

QString restoreDefaultQuestion()
{
    return QStringLiteral("This will clear all current schemes and default scheme will be loaded");
}

DrawingState drawingStateOf(const WindowsTemplate &tpl, DrawingView view)
{
    DrawingState state;
    state.zoom = view.zoom;
    state.preview = view.preview;
    state.variableItems = tpl.settings.variableItemsLine || leadingNumber(tpl.settings.noOfLines) == 0;
    state.leftMargin = leadingNumber(tpl.settings.leftMargin);
    state.lineThickness = leadingNumber(tpl.settings.lineThickness);
    return state;
}

QString windowsPrintCaption(const QString &schemeName)
{
    return QStringLiteral("WindowsPrint-") + schemeName + QLatin1Char('(') + printData().InvoiceHeader
        + QLatin1Char(')');
}

void DrawWindowsDocument(const WindowsTemplate &tpl, DrawingView view, PageTarget &target, const QString &copyLabel,
                         const FailureSink &failed)
{
    DrawingState state = drawingStateOf(tpl, view);
    const int pages = std::max(1, documentPageCount(tpl, state.variableItems));
    // The tree's first node is the one a footer element is marked blue for.
    const QString firstNodeText = tpl.nodeCount() > 0 ? tpl.tree().nodes.first().text : QString();
    drawDocument({tpl, state, pages, firstNodeText, copyLabel, failed}, target);
}

print::PageSurface &JobPageTarget::pageSurface(int page)
{
    if (m_lastPage >= 1 && page > m_lastPage)
        m_job.newPage();
    m_lastPage = std::max(m_lastPage, page);
    return m_job.surface();
}

bool ChoosePrinter(QPrinter &printer)
{
    try {
        return ui::dialogs().printer(printer);
    } catch (...) {
        // The choice is the user's convenience: a dialog that fails leaves the printer as it was.
        return false;
    }
}

QStringList PrintWindowsCopies(const WindowsPrint &print, QPrinter &printer)
{
    const TemplateSettings &settings = print.tpl.settings;
    // Cancelling the printer choice prints nothing: the user who asked to choose did not
    // choose the printer we would otherwise use.
    if (settings.printSelection && !ChoosePrinter(printer))
        return {};
    // A printer that cannot turn the page prints the way it can.
    printer.setPageOrientation(settings.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);

    const int copies = std::max(1, int(leadingNumber(settings.copies)));
    QStringList printed;
    for (int copy = 1; copy <= copies; ++copy) {
        const QString label = copyLabelOf(copy);
        if (!label.isEmpty() && print.wantsCopy && !print.wantsCopy(label))
            continue;

        const std::unique_ptr<print::PrintJob> job = print::printService().beginJob(printer, print.documentName);
        JobPageTarget target(*job);
        try {
            DrawWindowsDocument(print.tpl, print.view, target, label, print.failed);
        } catch (...) {
            // Only a whole document reaches the printer.
            abortQuietly(*job);
            throw;
        }
        job->end();
        printed.append(label);
    }
    return printed;
}

WindowsPrint frmWindowsPrint::printable()
{
    settingsFromBoxes();
    return {tpl,
            {zoomFactor(), MblnPreview},
            windowTitle().isEmpty() ? ui::applicationTitle() : windowTitle(),
            &frmWindowsPrint::wantsCopy,
            shell::ShowUserError};
}

void frmWindowsPrint::cmdPrint_Click()
{
    // A print already under way is not started again from within it (F6 pressed while a copy's
    // question is open).
    if (m_busy || m_printing)
        return;
    m_printing = true;
    const QPointer<frmWindowsPrint> self(this);
    const auto done = qScopeGuard([self] {
        if (self)
            self->m_printing = false;
    });
    shell::RunUserAction([this] { PrintWindowsCopies(printable(), printer()); });
}
void frmWindowsPrint::cmdAdobe_Click()
{
    const QString folder = sys::documentsFolder();
    const QString proposed = QDir(folder).filePath(fileNameFromCaption(windowTitle()) + QStringLiteral(".pdf"));
    const std::optional<QString> file = ui::dialogs().saveFileName(QStringLiteral("Export to PDF"), proposed,
                                                                   QStringLiteral("PDF Files (*.pdf)"));
    if (!file || file->trimmed().isEmpty())
        return;

    // The PDF goes through the window's printer for this print only: the user's printer,
    // and where it prints, are the same afterwards.
    QPrinter &target = printer();
    const QPrinter::OutputFormat format = target.outputFormat();
    const QString outputFile = target.outputFileName();
    const QString printerName = target.printerName();
    struct Restore
    {
        QPrinter &printer;
        QPrinter::OutputFormat format;
        QString outputFile;
        QString printerName;
        ~Restore()
        {
            // The file name first: naming or clearing it switches the output format itself.
            printer.setOutputFileName(outputFile);
            printer.setOutputFormat(format);
            if (format == QPrinter::NativeFormat && !printerName.isEmpty())
                printer.setPrinterName(printerName);
        }
    } restore{target, format, outputFile, printerName};

    target.setOutputFormat(QPrinter::PdfFormat);
    target.setOutputFileName(*file);
    cmdPrint_Click();
}

} // namespace tavrin::printing
