#include "printing/frmWindowsPrint.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/Messages.h"

#include "shell/UserAction.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrinter>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QStringList>

#include <exception>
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

// The printer job of one copy as the page drawing sees it. The drawing ends or aborts the
// job and lets it go, so the print command could not otherwise tell a copy that reached the
// printer from one whose failure the drawing has already shown; the outcome outlives the job.
struct JobOutcome
{
    bool ended = false;
    bool aborted = false;
};

class WatchedJob : public print::PrintJob
{
public:
    WatchedJob(std::unique_ptr<print::PrintJob> job, std::shared_ptr<JobOutcome> outcome)
        : m_job(std::move(job))
        , m_outcome(std::move(outcome))
    {}
    // A job dropped without its end reaches no printer: nothing of it may stay queued.
    ~WatchedJob() override
    {
        if (!m_outcome->ended && !m_outcome->aborted)
            abort();
    }

    print::PageSurface &surface() override { return m_job->surface(); }
    void newPage() override { m_job->newPage(); }
    void end() override
    {
        m_job->end();
        m_outcome->ended = true;
    }
    void abort() override
    {
        m_outcome->aborted = true;
        try {
            m_job->abort();
        } catch (...) {
            // Nothing more can be taken back from a printer that failed already.
        }
    }

private:
    std::unique_ptr<print::PrintJob> m_job;
    std::shared_ptr<JobOutcome> m_outcome;
};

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

} // namespace

void frmWindowsPrint::cmdPrint_Click()
{
    // A print already under way is not started again from within it (F6 pressed while a copy's
    // question is open, or while a copy is drawn).
    static QSet<const frmWindowsPrint *> printing;
    if (m_busy || printJob || printing.contains(this))
        return;
    printing.insert(this);
    const struct Done
    {
        const frmWindowsPrint *window;
        ~Done() { printing.remove(window); }
    } done{this};
    try {
        // Cancelling the printer choice prints nothing: the user who asked to choose did not
        // choose the printer we would otherwise use.
        if (chkSelectPrinter->isChecked() && !ChoosePrinter())
            return;
        // A printer that cannot turn the page prints the way it can.
        printer().setPageOrientation(chkLandScape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait);

        int copies = int(leadingNumber(txtPrintCopies->text()));
        if (copies < 1)
            copies = 1;
        const QString documentName = windowTitle().isEmpty() ? ui::applicationTitle() : windowTitle();

        for (int copy = 1; copy <= copies; ++copy) {
            const QString label = copyLabelOf(copy);
            if (!label.isEmpty() && !wantsCopy(label))
                continue;

            copyLabel = label;
            auto outcome = std::make_shared<JobOutcome>();
            printJob = std::make_unique<WatchedJob>(print::printService().beginJob(printer(), documentName), outcome);
            printingToPrinter = true;
            cmdApply_Click();

            // The drawing hands the job back ended, or aborted after showing why; a job it
            // left behind never reached the printer and goes the way of a failed one.
            const bool leftOpen = printJob != nullptr;
            printJob.reset();
            printingToPrinter = false;
            if (leftOpen || !outcome->ended || outcome->aborted)
                break;
        }
    } catch (const std::exception &error) {
        printJob.reset();
        printingToPrinter = false;
        copyLabel.clear();
        shell::ShowUserError(error);
        return;
    }
    copyLabel.clear();
}

bool frmWindowsPrint::ChoosePrinter()
{
    try {
        return ui::dialogs().printer(printer());
    } catch (...) {
        // The choice is the user's convenience: a dialog that fails leaves the printer as it was.
        return false;
    }
}

void frmWindowsPrint::cmdAdobe_Click()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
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
