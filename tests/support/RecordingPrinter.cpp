/*
 * Runs print jobs into memory instead of onto paper. Creating the service puts it in place of the
 * program's print service, and beginJob() then keeps a shared record of each job and hands back a
 * job that writes to it, so the record can still be read after the job object is gone. Pages are
 * made on demand by surface() and newPage(), and the record's ended and aborted flags decide
 * whether the job still accepts work. The job refers to the caller's QPrinter without owning it,
 * so the printer must outlive the drawing.
 */
#include "RecordingPrinter.h"

#include <QPrinter>

namespace tavrin::test {

namespace {

class RecordingJob : public print::PrintJob
{
public:
    RecordingJob(std::shared_ptr<RecordedJob> record, QPrinter &printer, int failAtPage)
        : m_record(std::move(record))
        , m_printer(printer)
        , m_failAtPage(failAtPage)
    {}

    ~RecordingJob() override
    {
        // A job already ended or aborted keeps its outcome; only one still open counts as
        // abandoned.
        if (m_record->open()) {
            m_record->aborted = true;
            m_record->abandoned = true;
        }
    }

    print::PageSurface &surface() override
    {
        // As the desktop job: nothing is drawn on a job once it is over.
        if (!m_record->open())
            throw print::PrintError("The print job has already ended");
        if (m_record->pages.isEmpty())
            startPage();
        const int page = int(m_record->pages.size());
        // m_asked holds the highest page asked for so far, which makes the scripted failure strike
        // once: with 2 set, the first surface() on page 2 throws and the next one returns that
        // page. Pages count from 1 here, so 0 never matches.
        if (page > m_asked) {
            m_asked = page;
            if (page == m_failAtPage)
                throw print::PrintError("Paper jam");
        }
        return *m_record->pages.last();
    }

    void newPage() override
    {
        if (!m_record->open())
            throw print::PrintError("The print job has already ended");
        // Asking for a new page before drawing anything leaves a blank first page: from no pages,
        // the two calls make pages 1 and 2.
        if (m_record->pages.isEmpty())
            startPage();
        startPage();
    }

    void end() override
    {
        if (m_record->open())
            m_record->ended = true;
    }

    void abort() override
    {
        if (m_record->open())
            m_record->aborted = true;
    }

private:
    void startPage()
    {
        if (m_record->pages.isEmpty()) {
            m_record->printerName = m_printer.printerName();
            m_record->outputFileName = m_printer.outputFileName();
            m_record->orientation = m_printer.pageLayout().orientation();
        }
        auto page = std::make_shared<print::RecordingSurface>();
        // The state carries over from page to page, as on a printer.
        if (!m_record->pages.isEmpty()) {
            // Read before the new page is appended, while the last page is still the one whose
            // state carries over.
            const print::RecordingSurface &last = *m_record->pages.last();
            page->setFont(last.font());
            page->setForeColor(last.foreColor());
            page->setBackColor(last.backColor());
            page->setPenWidth(last.penWidth());
        }
        m_record->pages.append(page);
    }

    std::shared_ptr<RecordedJob> m_record;
    QPrinter &m_printer;
    int m_failAtPage;
    int m_asked = 0;
};

} // namespace

QStringList RecordedJob::texts(int page) const
{
    // Page 1 is index 0; a page outside the job gives an empty list rather than an index out of
    // range.
    if (page < 1 || page > pages.size())
        return {};
    return pages.at(page - 1)->texts();
}

// The previous service is taken before this one is installed; afterwards the lookup would find
// this object itself.
RecordingPrintService::RecordingPrintService() : m_previous(&print::printService())
{
    print::setPrintService(this);
}

RecordingPrintService::~RecordingPrintService()
{
    print::setPrintService(m_previous);
}

int RecordingPrintService::openJobs() const
{
    int open = 0;
    for (const auto &job : m_jobs)
        open += job->open() ? 1 : 0;
    return open;
}

std::unique_ptr<print::PrintJob> RecordingPrintService::beginJob(QPrinter &printer, const QString &documentName)
{
    auto record = std::make_shared<RecordedJob>();
    record->documentName = documentName;
    record->printerName = printer.printerName();
    record->outputFileName = printer.outputFileName();
    record->orientation = printer.pageLayout().orientation();
    m_jobs.append(record);
    return std::make_unique<RecordingJob>(record, printer, m_failAtPage);
}

QString RecordingPrintService::defaultPrinterName()
{
    // A default that was set wins even when it is not among the names; with neither, the result is
    // empty.
    if (!m_default.isEmpty() || m_names.isEmpty())
        return m_default;
    return m_names.first();
}

} // namespace tavrin::test
