/*
 * Draws and measures page content in twips on a painter, an image or a recording, and runs print
 * jobs on a QPrinter. A drawing call reads the state held in the PageSurface base at that moment,
 * so font, colours and position are set before it. ImageSurface passes its drawing on to an inner
 * PainterSurface, and a print job lends one out after opening its painter on demand. Jobs come
 * from the service that printService() returns, either one set from outside or the built-in
 * desktop one.
 */
#include "platform/print/PageSurface.h"

#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <cmath>

namespace tavrin::print {

namespace {

// Lines as a printer object parts them; a lone CR is dropped rather than drawn as a glyph.
QStringList textLines(const QString &text)
{
    // An empty text still gives one empty line, and a trailing LF gives one more. "a\r\nb\rc"
    // becomes the two lines "a" and "bc".
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.remove(QLatin1Char('\r'));
    return lines.split(QLatin1Char('\n'));
}

// Boxes and rules are black whatever the fore colour, unless a line colour is set; their width is counted in pixels of the
// screen on every device, so a rule looks the same on paper as in the preview.
QPen linePen(int penWidth, const std::optional<QColor> &color = std::nullopt)
{
    // The width is in twips: 2 becomes 30, which a 600 dpi printer renders as 12.5 dots.
    QPen pen(color.value_or(QColor(Qt::black)), penWidth * TwipsPerPixel);
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

// Not owned: whoever sets a service keeps it alive until another one or nullptr replaces it.
PrintService *installed = nullptr;

} // namespace

QColor windowsColor(qint64 number)
{
    // Only the low 24 bits count, so -1 gives white. 255 is pure red and 0xFF0000 pure blue.
    const auto value = quint32(number & 0xFFFFFF);
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

qint64 windowsColorNumber(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return qint64(rgb.red()) | (qint64(rgb.green()) << 8) | (qint64(rgb.blue()) << 16);
}

void installFontSubstitutes()
{
    // The initialiser of a local static runs once, so repeated calls add nothing to Qt's
    // substitution lists. This flag hides the service pointer of the same name.
    static const bool installed = [] {
        QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
        QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
        QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
        QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"));
        QFont::insertSubstitution(QStringLiteral("Trebuchet MS"), QStringLiteral("DejaVu Sans"));
        return true;
    }();
    Q_UNUSED(installed);
}

QFont PageSurface::measuringFont(const SurfaceFont &font)
{
    installFontSubstitutes();
    QFont qfont(font.name);
    // One pixel of this font stands for one twip: 8 points become 160 pixels, which the painter's
    // scale brings down to device size. Sizes round to a twentieth of a point, and the floor of 1
    // is there because Qt refuses a pixel size of 0 or less.
    qfont.setPixelSize(std::max(1, int(std::lround(font.size * TwipsPerPoint))));
    qfont.setHintingPreference(QFont::PreferNoHinting);
    qfont.setBold(font.bold);
    qfont.setItalic(font.italic);
    qfont.setUnderline(font.underline);
    qfont.setStrikeOut(font.strikeOut);
    return qfont;
}

// Keeps the metrics of the last font measured and rebuilds them when any field of the font
// differs. The rebuild replaces the object referred to, so a caller must not hold the reference
// across a font change and a new measurement.
const QFontMetricsF &PageSurface::metrics() const
{
    if (!m_metrics || m_metrics->first != m_font)
        m_metrics.emplace(m_font, QFontMetricsF(measuringFont(m_font)));
    return m_metrics->second;
}

double PageSurface::textWidth(const QString &text) const
{
    const QFontMetricsF &fm = metrics();
    double width = 0;
    for (const QString &line : textLines(text))
        width = std::max(width, fm.horizontalAdvance(line));
    return width;
}

// The line height is ascent plus descent without leading, the same step printText() takes between
// lines, so measured and drawn blocks agree.
double PageSurface::textHeight(const QString &text) const
{
    return metrics().height() * double(textLines(text).size());
}

// --- PainterSurface

PainterSurface::PainterSurface(QPainter &painter, double dotsPerInch) : m_painter(painter)
{
    installFontSubstitutes();
    const double scale = dotsPerInch / TwipsPerInch;
    m_painter.scale(scale, scale);
}

void PainterSurface::printText(const QString &text)
{
    const QFontMetricsF &fm = metrics();
    m_painter.save();
    m_painter.setFont(measuringFont(font()));
    m_painter.setPen(foreColor());
    double top = currentY();
    for (const QString &line : textLines(text)) {
        if (backColor())
            m_painter.fillRect(QRectF(currentX(), top, fm.horizontalAdvance(line), fm.height()), *backColor());
        // Qt places text by its baseline, so the ascent is added to put the top of the line at the
        // current position.
        m_painter.drawText(QPointF(currentX(), top + fm.ascent()), line);
        top += fm.height();
    }
    m_painter.restore();
}

void PainterSurface::drawRect(const QRectF &twips)
{
    // A pen of no width would be Qt's hairline; nothing is what was asked for.
    if (penWidth() <= 0 && !fillColor())
        return;
    m_painter.save();
    // When only a fill is wanted the pen must be switched off, as the painter's current pen would
    // otherwise still outline the box.
    if (penWidth() > 0)
        m_painter.setPen(linePen(penWidth(), lineColor()));
    else
        m_painter.setPen(Qt::NoPen);
    if (fillColor())
        m_painter.setBrush(*fillColor());
    else
        m_painter.setBrush(Qt::NoBrush);
    m_painter.drawRect(twips);
    m_painter.restore();
}

void PainterSurface::drawLine(const QPointF &fromTwips, const QPointF &toTwips)
{
    if (penWidth() <= 0)
        return;
    m_painter.save();
    m_painter.setPen(linePen(penWidth(), lineColor()));
    m_painter.drawLine(fromTwips, toTwips);
    m_painter.restore();
}

void PainterSurface::drawPicture(const QImage &picture, const QRectF &twips)
{
    if (picture.isNull())
        return;
    m_painter.save();
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform);
    m_painter.drawImage(twips, picture);
    m_painter.restore();
}

// --- ImageSurface

ImageSurface::ImageSurface(double widthTwips, double heightTwips, const QColor &background)
    : m_image(std::max(1, int(std::ceil(widthTwips / TwipsPerPixel))),
              std::max(1, int(std::ceil(heightTwips / TwipsPerPixel))), QImage::Format_RGB32)
{
    installFontSubstitutes();
    // The size was rounded up to whole pixels, at least 1 each way so that a painter can open on
    // it: 11900 twips give 793.3, so 794 pixels. A new QImage holds undefined pixels until it is
    // filled.
    m_image.fill(background);
}

ImageSurface::~ImageSurface()
{
    endPainting();
}

void ImageSurface::clear(const QColor &background)
{
    endPainting();
    m_image.fill(background);
}

// Releases in order of dependence: the surface refers to the painter, and the painter paints on
// the image. Does nothing when no drawing has begun.
void ImageSurface::endPainting()
{
    m_surface.reset();
    if (m_painter)
        m_painter->end();
    m_painter.reset();
}

// Opens the painter at the first drawing call and keeps it, so the scale is applied just once. The
// inner surface has a state of its own, so every setting is copied on each call; a new setting in
// PageSurface must be added here to reach the page.
PainterSurface &ImageSurface::painterSurface()
{
    if (!m_surface) {
        m_painter = std::make_unique<QPainter>(&m_image);
        m_surface = std::make_unique<PainterSurface>(*m_painter, TwipsPerInch / TwipsPerPixel);
    }
    m_surface->setFont(font());
    m_surface->setForeColor(foreColor());
    m_surface->setBackColor(backColor());
    m_surface->setPenWidth(penWidth());
    m_surface->setFillColor(fillColor());
    m_surface->setLineColor(lineColor());
    m_surface->setCurrentX(currentX());
    m_surface->setCurrentY(currentY());
    return *m_surface;
}

void ImageSurface::printText(const QString &text)
{
    painterSurface().printText(text);
}

void ImageSurface::drawRect(const QRectF &twips)
{
    painterSurface().drawRect(twips);
}

void ImageSurface::drawLine(const QPointF &fromTwips, const QPointF &toTwips)
{
    painterSurface().drawLine(fromTwips, toTwips);
}

void ImageSurface::drawPicture(const QImage &picture, const QRectF &twips)
{
    painterSurface().drawPicture(picture, twips);
}

// --- RecordingSurface

void RecordingSurface::printText(const QString &text)
{
    Call call;
    call.kind = Call::Text;
    call.text = text;
    call.rect = QRectF(currentX(), currentY(), textWidth(text), textHeight(text));
    call.font = font();
    call.color = foreColor();
    call.back = backColor();
    call.penWidth = penWidth();
    m_calls.append(call);
}

void RecordingSurface::drawRect(const QRectF &twips)
{
    Call call;
    call.kind = Call::Rect;
    call.rect = twips;
    call.color = lineColor().value_or(foreColor());
    call.fill = fillColor();
    call.penWidth = penWidth();
    m_calls.append(call);
}

void RecordingSurface::drawLine(const QPointF &fromTwips, const QPointF &toTwips)
{
    Call call;
    call.kind = Call::Line;
    call.from = fromTwips;
    call.to = toTwips;
    call.color = lineColor().value_or(foreColor());
    call.penWidth = penWidth();
    m_calls.append(call);
}

void RecordingSurface::drawPicture(const QImage &picture, const QRectF &twips)
{
    Call call;
    call.kind = Call::Picture;
    call.rect = twips;
    call.pictureSize = picture.size();
    call.penWidth = penWidth();
    m_calls.append(call);
}

QList<RecordingSurface::Call> RecordingSurface::calls(Call::Kind kind) const
{
    QList<Call> matching;
    for (const Call &call : m_calls) {
        if (call.kind == kind)
            matching.append(call);
    }
    return matching;
}

QStringList RecordingSurface::texts() const
{
    QStringList texts;
    for (const Call &call : m_calls) {
        if (call.kind == Call::Text)
            texts.append(call.text);
    }
    return texts;
}

// --- Printing

namespace {

// Passes from not begun to begun, while m_surface is set, and then to done. begin() takes the
// first step on demand, end() or abort() the last, and a done job cannot start again. The QPrinter
// is only referred to and must outlive the job.
class DesktopPrintJob : public PrintJob
{
public:
    DesktopPrintJob(QPrinter &printer, const QString &documentName) : m_printer(printer)
    {
        m_printer.setDocName(documentName);
    }

    ~DesktopPrintJob() override
    {
        // A job dropped half way (an exception between pages) must not stay open on the
        // printer nor leave half a file.
        if (m_painter && m_painter->isActive())
            abort();
    }

    PageSurface &surface() override
    {
        begin();
        return *m_surface;
    }

    void newPage() override
    {
        // Starting the document already puts the painter on sheet one, so newPage() on a fresh job
        // moves on to sheet two.
        begin();
        if (!m_printer.newPage())
            throw PrintError(
                QStringLiteral("The printer %1 could not begin a new page").arg(printerLabel()).toStdString());
    }

    void end() override
    {
        // Set before the painter is ended, so the job counts as done even when that fails. A job
        // never begun ends without printing.
        m_done = true;
        if (m_painter && m_painter->isActive()) {
            m_surface.reset();
            if (!m_painter->end()) {
                removeOutputFile();
                throw PrintError(
                    QStringLiteral("The printer %1 could not finish the document").arg(printerLabel()).toStdString());
            }
        }
    }

    void abort() override
    {
        // Read before the painter is ended, as isActive() is false from then on. It is also false
        // after a successful end(), so a late abort() leaves the finished file in place.
        const bool begun = m_painter && m_painter->isActive();
        if (begun) {
            m_surface.reset();
            // The printer is told to abort while the painter is still active; ending the painter
            // first would complete the document.
            m_printer.abort();
            m_painter->end();
        }
        m_done = true;
        // A file the job never began writing is left alone, whatever was there before.
        if (begun)
            removeOutputFile();
    }

private:
    // A file written by a job that did not end well is half a document.
    void removeOutputFile()
    {
        if (m_printer.outputFormat() == QPrinter::PdfFormat && !m_printer.outputFileName().isEmpty())
            QFile::remove(m_printer.outputFileName());
    }

    QString printerLabel() const
    {
        if (m_printer.outputFormat() == QPrinter::PdfFormat && !m_printer.outputFileName().isEmpty())
            return m_printer.outputFileName();
        return m_printer.printerName();
    }

    void begin()
    {
        // A set surface marks a running document. end() and abort() clear it, so a later call gets
        // past this test and meets the check of m_done.
        if (m_surface)
            return;
        if (m_done)
            throw PrintError("The print job has already ended");
        m_painter = std::make_unique<QPainter>();
        if (!m_painter->begin(&m_printer)) {
            // With the painter dropped and m_done still false, a later call may try to start
            // again.
            m_painter.reset();
            throw PrintError(QStringLiteral("The printer %1 could not be started").arg(printerLabel()).toStdString());
        }
        m_surface = std::make_unique<PainterSurface>(*m_painter, m_printer.resolution());
    }

    QPrinter &m_printer;
    std::unique_ptr<QPainter> m_painter;
    std::unique_ptr<PainterSurface> m_surface;
    bool m_done = false;
};

} // namespace

PrintService &printService()
{
    static DesktopPrintService desktop;
    return installed ? *installed : desktop;
}

// A job already made carries on unchanged; later calls of printService() see the new service.
void setPrintService(PrintService *service)
{
    installed = service;
}

std::unique_ptr<PrintJob> DesktopPrintService::beginJob(QPrinter &printer, const QString &documentName)
{
    return std::make_unique<DesktopPrintJob>(printer, documentName);
}

QStringList DesktopPrintService::printerNames()
{
    return QPrinterInfo::availablePrinterNames();
}

QString DesktopPrintService::defaultPrinterName()
{
    return QPrinterInfo::defaultPrinterName();
}

} // namespace tavrin::print
