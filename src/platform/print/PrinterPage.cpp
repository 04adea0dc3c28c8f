/*
 * Keeps the page setup on a QPrinter, derives the page geometry in twips from it, and runs one
 * document at a time. Callers draw on a ScaledSurface, which turns page units into paper twips and
 * passes each call to the surface of the current print job. That job is made by the print service
 * when first needed and dropped by endDoc() or killDoc(). Offsets, sizes and scale factors are
 * computed from the printer's layout at each call, so a change of paper or orientation takes
 * effect at once.
 */
#include "platform/print/PrinterPage.h"

#include <QLocale>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

namespace tavrin::print {

namespace {

// Must stay equal to TwipsPerPoint in PageSurface.h, because these sizes are mixed with surface
// coordinates.
constexpr double TwipsPerPoint_ = 20;

double millimetres(double points)
{
    return points * 25.4 / 72.0;
}

// A page layout gives its strips in its own unit, which differs between printers and PDF.
double pointsPer(QPageLayout::Unit unit)
{
    switch (unit) {
    case QPageLayout::Millimeter:
        return 72.0 / 25.4;
    case QPageLayout::Inch:
        return 72.0;
    case QPageLayout::Pica:
        return 12.0;
    case QPageLayout::Didot:
        return 1.07;
    case QPageLayout::Cicero:
        return 12.84;
    case QPageLayout::Point:
    default:
        return 1.0;
    }
}

QMarginsF strips(const QPageLayout &layout)
{
    // Goes from the layout's unit to points and then to twips: a strip of 5 mm is 5 * 72 / 25.4 *
    // 20, about 283 twips.
    const double factor = pointsPer(layout.units()) * TwipsPerPoint_;
    const QMarginsF margins = layout.minimumMargins();
    return QMarginsF(margins.left() * factor, margins.top() * factor, margins.right() * factor,
                     margins.bottom() * factor);
}

} // namespace

QString windowsPaperName(int code)
{
    switch (code) {
    case 1:
    case 2:
        return QStringLiteral("Letter");
    case 3:
        return QStringLiteral("Tabloid");
    case 4:
        return QStringLiteral("Ledger");
    case 5:
        return QStringLiteral("Legal");
    case 6:
        return QStringLiteral("Statmnt");
    case 7:
        return QStringLiteral("Exec");
    case 8:
        return QStringLiteral("A3");
    case 9:
    case 10:
        return QStringLiteral("A4");
    case 11:
        return QStringLiteral("A5");
    case 12:
        return QStringLiteral("B4");
    case 13:
        return QStringLiteral("B5");
    case 14:
        return QStringLiteral("Folio");
    case 15:
        return QStringLiteral("Quarto");
    case 16:
        return QStringLiteral("10x14");
    case 17:
        return QStringLiteral("11x17");
    case 18:
        return QStringLiteral("Note");
    case 39:
        return QStringLiteral("US Fan");
    case 40:
        return QStringLiteral("GS Fan");
    case 41:
        return QStringLiteral("GL Fan");
    case 256:
        return QStringLiteral("Custom");
    default:
        break;
    }
    // Codes 24 to 26 fall between the two envelope ranges and get the empty name, as do 0,
    // negative codes and those from 42 up other than 256.
    if ((code >= 19 && code <= 23) || (code >= 27 && code <= 38))
        return QStringLiteral("Envelope");
    return {};
}

int localeMeasureSystem()
{
    // The imperial system of the United Kingdom is a separate value in Qt and counts as 0 here.
    return QLocale().measurementSystem() == QLocale::ImperialUSSystem ? 1 : 0;
}

static PaperEntry paperEntry(const QPageSize &size)
{
    PaperEntry entry;
    entry.size = size;
    entry.name = size.name();
    entry.code = size.id() == QPageSize::Custom ? 256 : size.windowsId();
    if (entry.code <= 0)
        entry.code = -1;
    const QSizeF points = size.definitionSize().isEmpty() ? QSizeF() : size.size(QPageSize::Point);
    // The shorter side is taken as the width, so a paper defined in landscape is listed upright
    // too. A4 at 595 by 842 points gives about 209.9 by 297.0 mm.
    entry.widthMm = millimetres(std::min(points.width(), points.height()));
    entry.heightMm = millimetres(std::max(points.width(), points.height()));
    return entry;
}

QList<PaperEntry> printerPapers(const QString &printerName)
{
    QList<PaperEntry> papers;
    const QPrinterInfo info = QPrinterInfo::printerInfo(printerName);
    // A name that matches no printer gives a null info, and the list then stays empty and takes
    // the fallback below.
    if (!info.isNull()) {
        for (const QPageSize &size : info.supportedPageSizes())
            papers.append(paperEntry(size));
    }
    if (papers.isEmpty()) {
        for (auto id : {QPageSize::Letter, QPageSize::Legal, QPageSize::Executive, QPageSize::A3, QPageSize::A4,
                        QPageSize::A5, QPageSize::B5})
            papers.append(paperEntry(QPageSize(id)));
    }
    return papers;
}

// The page drawn in the current scale: positions and sizes turned into twips of the paper
// from the corner of the printable area, fonts made smaller in step with the page.
class PrinterPage::ScaledSurface : public PageSurface
{
public:
    explicit ScaledSurface(PrinterPage &page) : m_page(page) {}

    void printText(const QString &text) override
    {
        PageSurface &target = prepared();
        // Works on a copy, so the caller's font keeps its size and measuring stays in page units.
        // The smaller factor is used because a font has just one size: with factors 0.5 and 0.8 a
        // 10 point font prints at 5 points and outgrows its box in neither direction.
        SurfaceFont scaled = font();
        scaled.size = font().size * std::min(m_page.scaleFactorX(), m_page.scaleFactorY());
        target.setFont(scaled);
        target.setCurrentX(x(currentX()));
        target.setCurrentY(y(currentY()));
        target.printText(text);
    }
    void drawRect(const QRectF &r) override { prepared().drawRect(rect(r)); }
    void drawLine(const QPointF &from, const QPointF &to) override { prepared().drawLine(point(from), point(to)); }
    void drawPicture(const QImage &picture, const QRectF &r) override { prepared().drawPicture(picture, rect(r)); }

private:
    // Fetches the job's surface afresh for every call, which begins the document if needed, and
    // copies over the state both share. The pen width is passed on unscaled, so rules keep their
    // thickness on a shrunken page. Font and position are left out because printText() has to
    // convert them first.
    PageSurface &prepared()
    {
        PageSurface &target = m_page.job().surface();
        target.setForeColor(foreColor());
        target.setBackColor(backColor());
        target.setPenWidth(penWidth());
        target.setFillColor(fillColor());
        target.setLineColor(lineColor());
        return target;
    }
    // The job's surface counts from the paper's corner, hence the offset. With a strip of 240
    // twips and a factor of 0.5, x = 2000 lands at 240 + 1000 = 1240.
    double x(double value) const { return m_page.offsetLeft() + value * m_page.scaleFactorX(); }
    double y(double value) const { return m_page.offsetTop() + value * m_page.scaleFactorY(); }
    QPointF point(const QPointF &p) const { return {x(p.x()), y(p.y())}; }
    // The offset applies to the corner alone; width and height are lengths and are just scaled.
    QRectF rect(const QRectF &r) const
    {
        return QRectF(point(r.topLeft()),
                      QSizeF(r.width() * m_page.scaleFactorX(), r.height() * m_page.scaleFactorY()));
    }

    PrinterPage &m_page;
};

PrinterPage::PrinterPage() : m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    // Measured from the paper's corner, as the printer strips are given.
    m_printer->setFullPage(true);
    m_surface = std::make_unique<ScaledSurface>(*this);
    const QString name = printService().defaultPrinterName();
    if (!name.isEmpty())
        m_printer->setPrinterName(name);
}

// A document still open is aborted rather than ended, while the QPrinter that the job refers to
// still exists.
PrinterPage::~PrinterPage()
{
    if (m_job)
        killDoc();
}

QString PrinterPage::deviceName() const
{
    return m_printer->printerName();
}

void PrinterPage::setDeviceName(const QString &name)
{
    m_printer->setPrinterName(name);
    m_printer->setFullPage(true);
}

void PrinterPage::setOutputFile(const QString &fileName)
{
    if (fileName.isEmpty()) {
        m_printer->setOutputFileName({});
        m_printer->setOutputFormat(QPrinter::NativeFormat);
    } else {
        // The format is set explicitly, so a file name without a .pdf suffix is written as PDF
        // too.
        m_printer->setOutputFormat(QPrinter::PdfFormat);
        m_printer->setOutputFileName(fileName);
    }
    m_printer->setFullPage(true);
}

int PrinterPage::orientation() const
{
    return m_printer->pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
}

void PrinterPage::setOrientation(int orientation)
{
    // Any value other than 2 means portrait.
    m_printer->setPageOrientation(orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
}

int PrinterPage::copies() const
{
    return m_printer->copyCount();
}

void PrinterPage::setCopies(int copies)
{
    m_printer->setCopyCount(std::max(1, copies));
}

int PrinterPage::paperCode() const
{
    const QPageSize size = m_printer->pageLayout().pageSize();
    if (size.id() == QPageSize::Custom)
        return 256;
    return size.windowsId();
}

bool PrinterPage::setPaperCode(int code)
{
    if (code == 256)
        return false;
    // Qt looks the code up in its own table and answers Custom for one it does not know; the paper
    // then stays as it was.
    const QPageSize::PageSizeId id = QPageSize::id(code);
    if (id == QPageSize::Custom)
        return false;
    m_printer->setPageSize(QPageSize(id));
    return true;
}

void PrinterPage::setPaperSize(const QPageSize &size)
{
    m_printer->setPageSize(size);
}

QPageSize PrinterPage::paperSize() const
{
    return m_printer->pageLayout().pageSize();
}

QList<PaperEntry> PrinterPage::papers() const
{
    return printerPapers(deviceName());
}

double PrinterPage::offsetLeft() const
{
    return strips(m_printer->pageLayout()).left();
}

double PrinterPage::offsetTop() const
{
    return strips(m_printer->pageLayout()).top();
}

double PrinterPage::offsetRight() const
{
    return strips(m_printer->pageLayout()).right();
}

double PrinterPage::offsetBottom() const
{
    return strips(m_printer->pageLayout()).bottom();
}

double PrinterPage::fullWidth() const
{
    // The full rectangle follows the orientation: A4 is 595 * 20 = 11900 twips wide upright and
    // 842 * 20 = 16840 in landscape.
    return m_printer->pageLayout().fullRect(QPageLayout::Point).width() * TwipsPerPoint_;
}

double PrinterPage::fullHeight() const
{
    return m_printer->pageLayout().fullRect(QPageLayout::Point).height() * TwipsPerPoint_;
}

double PrinterPage::printableWidth() const
{
    return fullWidth() - offsetLeft() - offsetRight();
}

double PrinterPage::printableHeight() const
{
    return fullHeight() - offsetTop() - offsetBottom();
}

// A size of 0 or less is ignored and the scale in force stays, which keeps the divisions in
// scaleFactorX() and scaleFactorY() valid. Just the two sizes are stored, so the factors follow
// later changes of paper.
void PrinterPage::setUserScale(double width, double height)
{
    if (width <= 0 || height <= 0)
        return;
    m_scaled = true;
    m_scaleWidth = width;
    m_scaleHeight = height;
}

void PrinterPage::setTwipsScale()
{
    m_scaled = false;
}

double PrinterPage::scaleWidth() const
{
    return m_scaled ? m_scaleWidth : printableWidth();
}

double PrinterPage::scaleHeight() const
{
    return m_scaled ? m_scaleHeight : printableHeight();
}

double PrinterPage::scaleFactorX() const
{
    // A printable width of 11420 twips counted as 22840 units gives 0.5. The factor down the page
    // is worked out separately, so unequal factors change the proportions of boxes and pictures.
    return m_scaled ? printableWidth() / m_scaleWidth : 1.0;
}

double PrinterPage::scaleFactorY() const
{
    return m_scaled ? printableHeight() / m_scaleHeight : 1.0;
}

// Setting the state and measuring text need no job, so a layout can be computed here before any
// document begins.
PageSurface &PrinterPage::surface()
{
    return *m_surface;
}

PrintJob &PrinterPage::job()
{
    // The service and the document name are taken at this moment; a name set later applies to the
    // next document.
    if (!m_job)
        m_job = printService().beginJob(*m_printer, m_documentName);
    return *m_job;
}

void PrinterPage::beginDoc()
{
    // A printer that will not start says so here rather than at the first drawing.
    job().surface();
}

void PrinterPage::newPage()
{
    job().newPage();
}

void PrinterPage::endDoc()
{
    if (!m_job)
        return;
    // The job leaves the member before it is ended, so even if end() throws, documentStarted() is
    // false and the next drawing begins a new document. The local pointer destroys the job on
    // either path.
    auto job = std::move(m_job);
    job->end();
}

void PrinterPage::killDoc()
{
    if (!m_job)
        return;
    auto job = std::move(m_job);
    job->abort();
}

} // namespace tavrin::print
