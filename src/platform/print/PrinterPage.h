#pragma once

#include "platform/print/PageSurface.h"

#include <QList>
#include <QPageSize>
#include <QString>

#include <memory>

class QPrinter;

// The printer as the grid print sees it: one page in twips, measured in full-page mode from
// the paper's corner, with the strips the printer cannot reach, its papers by their Windows
// paper codes, its orientation and copies, one document of pages, and an optional user scale
// under which the whole page is drawn proportionally smaller.
namespace tavrin::print {

// The name a Windows paper code goes by in the print options ("Letter", "A4", "Envelope",
// "Custom" for 256 ...); empty for a code the table does not name.
QString windowsPaperName(int code);

// 1 for the U.S. measurement system of the user's locale, 0 for metric.
int localeMeasureSystem();

struct PaperEntry
{
    QString name;
    // The Windows paper code; -1 when the size has none.
    int code = -1;
    // Portrait, in millimetres.
    double widthMm = 0;
    double heightMm = 0;
    QPageSize size;
};

// The papers a printer offers, in the order it gives them. A printer that lists none offers
// the usual office sizes, so that a PDF or a missing printer still has a choice.
QList<PaperEntry> printerPapers(const QString &printerName);

class PrinterPage
{
public:
    // On the default printer of the print service.
    PrinterPage();
    ~PrinterPage();
    PrinterPage(const PrinterPage &) = delete;
    PrinterPage &operator=(const PrinterPage &) = delete;

    QPrinter &printer() { return *m_printer; }

    QString deviceName() const;
    // Empty keeps the default printer. Papers and strips are those of the printer chosen.
    void setDeviceName(const QString &name);
    // PDF output to that file instead of a printer; empty goes back to the printer.
    void setOutputFile(const QString &fileName);

    // 1 portrait, 2 landscape.
    int orientation() const;
    void setOrientation(int orientation);
    int copies() const;
    void setCopies(int copies);
    // The Windows code of the paper in use (256 for a size of the caller's own).
    int paperCode() const;
    // False when the printer has no paper of that code.
    bool setPaperCode(int code);
    void setPaperSize(const QPageSize &size);
    QPageSize paperSize() const;
    QList<PaperEntry> papers() const;

    // The page in twips, in the current orientation. Offsets are the strips the printer
    // cannot reach at the left and top; the printable area lies inside all four strips.
    double offsetLeft() const;
    double offsetTop() const;
    double offsetRight() const;
    double offsetBottom() const;
    double fullWidth() const;
    double fullHeight() const;
    double printableWidth() const;
    double printableHeight() const;

    // The user scale: the printable area counted as width by height units instead of
    // twips. Both must be above 0. Drawing and measuring on the surface are then in those
    // units, and fonts shrink with the page.
    void setUserScale(double width, double height);
    void setTwipsScale();
    bool isTwipsScale() const { return !m_scaled; }
    double scaleWidth() const;
    double scaleHeight() const;
    // Page units to twips of the paper, across and down (1 in twips).
    double scaleFactorX() const;
    double scaleFactorY() const;

    // The page, its origin at the top left of the printable area, in the current scale: its
    // font, colours and position, measuring, and drawing on the current sheet. The first
    // drawing begins the document (throwing PrintError when the printer will not start). The
    // state stays from one sheet and document to the next.
    PageSurface &surface();
    void beginDoc();
    bool documentStarted() const { return m_job != nullptr; }
    // Begins the document when it has not begun.
    void newPage();
    void endDoc();
    void killDoc();
    QString documentName() const { return m_documentName; }
    void setDocumentName(const QString &name) { m_documentName = name; }

private:
    class ScaledSurface;
    PrintJob &job();

    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<PrintJob> m_job;
    std::unique_ptr<ScaledSurface> m_surface;
    QString m_documentName = QStringLiteral("Grid print");
    bool m_scaled = false;
    double m_scaleWidth = 0;
    double m_scaleHeight = 0;
};

} // namespace tavrin::print
