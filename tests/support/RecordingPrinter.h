#pragma once

#include "platform/print/PageSurface.h"

#include <QList>
#include <QPageLayout>
#include <QString>
#include <QStringList>

#include <memory>

namespace tavrin::test {

// One printer job as the code under test ran it.
struct RecordedJob
{
    QString documentName;
    // The QPrinter as it stood when the job began (and again when its first page was asked
    // for, which is when a real printer starts). Qt keeps only the names of installed
    // printers: a QPrinter given any other name reads back a blank one.
    QString printerName;
    QString outputFileName;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    // One surface a page; newPage() starts the next.
    QList<std::shared_ptr<print::RecordingSurface>> pages;
    bool ended = false;
    bool aborted = false;
    // Dropped while still open: the job aborted itself, as the desktop one does.
    bool abandoned = false;

    bool open() const { return !ended && !aborted; }
    qsizetype pageCount() const { return pages.size(); }
    // The texts printed on a page, counted from 1.
    QStringList texts(int page) const;
};

// Stands in for the printers for its lifetime (the previous service comes back when it
// goes) and keeps every job begun on it.
class RecordingPrintService : public print::PrintService
{
public:
    RecordingPrintService();
    ~RecordingPrintService() override;
    RecordingPrintService(const RecordingPrintService &) = delete;
    RecordingPrintService &operator=(const RecordingPrintService &) = delete;

    void setPrinterNames(const QStringList &names) { m_names = names; }
    // The first of the names unless set.
    void setDefaultPrinterName(const QString &name) { m_default = name; }
    // Every later job throws PrintError("Paper jam") the first time the surface of that page
    // (counted from 1) is asked for; 0 turns it off.
    void failAtPage(int page) { m_failAtPage = page; }

    const QList<std::shared_ptr<RecordedJob>> &jobs() const { return m_jobs; }
    // Jobs neither ended nor aborted.
    int openJobs() const;
    void clearJobs() { m_jobs.clear(); }

    std::unique_ptr<print::PrintJob> beginJob(QPrinter &printer, const QString &documentName) override;
    QStringList printerNames() override { return m_names; }
    QString defaultPrinterName() override;

private:
    print::PrintService *m_previous = nullptr;
    QStringList m_names{QStringLiteral("Office Laser")};
    QString m_default;
    int m_failAtPage = 0;
    QList<std::shared_ptr<RecordedJob>> m_jobs;
};

} // namespace tavrin::test
