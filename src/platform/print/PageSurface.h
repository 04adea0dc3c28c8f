#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

class QPainter;
class QPrinter;

// Printed pages are laid out in twips, as the templates were designed: 1440 to the inch, 20
// to the point. A surface keeps, like the printer object the templates were made for, a
// current position, a current font, a fore colour, an optional back colour and a pen width,
// and draws in twips whatever device lies behind it: a page picture of the preview, a
// printer or PDF file, or a recording kept for tests. Every surface measures text the same
// way (the font at a pixel size in twips, unhinted), so a layout computed on one holds on
// the others.
namespace tavrin::print {

inline constexpr double TwipsPerInch = 1440;
inline constexpr double TwipsPerPoint = 20;
// The screen's 96 dots to the inch: one pixel of a page picture is 15 twips.
inline constexpr double TwipsPerPixel = 15;

// A Windows colour number (blue, green and red bytes, red lowest) and back.
QColor windowsColor(qint64 number);
qint64 windowsColorNumber(const QColor &color);

// The font names templates store are kept as they are and drawn with installed faces of the
// same metrics: Times New Roman, Arial and Courier New with the Liberation faces, Tahoma and
// Trebuchet MS with DejaVu Sans. Safe to call more than once; every surface calls it.
void installFontSubstitutes();

struct SurfaceFont
{
    QString name = QStringLiteral("Arial");
    double size = 8; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;

    bool operator==(const SurfaceFont &) const = default;
};

// Raised by a surface or a printer job that cannot go on (the printer refused to start, a
// page could not be begun). The page drawing shows its text.
class PrintError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class PageSurface
{
public:
    virtual ~PageSurface() = default;

    const SurfaceFont &font() const { return m_font; }
    void setFont(const SurfaceFont &font) { m_font = font; }
    void setFontName(const QString &name) { m_font.name = name; }
    void setFontSize(double points) { m_font.size = points; }
    void setFontBold(bool bold) { m_font.bold = bold; }

    QColor foreColor() const { return m_foreColor; }
    void setForeColor(const QColor &color) { m_foreColor = color; }
    // Filled behind text; none draws text transparent.
    std::optional<QColor> backColor() const { return m_backColor; }
    void setBackColor(const std::optional<QColor> &color) { m_backColor = color; }

    // Width of the lines of boxes and rules, in pixels of the screen (1 is the thinnest line).
    int penWidth() const { return m_penWidth; }
    void setPenWidth(int width) { m_penWidth = width; }

    // Boxes are filled with the fill colour when there is one (a pen width below 1 then fills
    // without an outline), and boxes and rules take the line colour when there is one instead
    // of black: a printed grid colours its cells and lines as the screen does.
    std::optional<QColor> fillColor() const { return m_fillColor; }
    void setFillColor(const std::optional<QColor> &color) { m_fillColor = color; }
    std::optional<QColor> lineColor() const { return m_lineColor; }
    void setLineColor(const std::optional<QColor> &color) { m_lineColor = color; }

    double currentX() const { return m_x; }
    double currentY() const { return m_y; }
    void setCurrentX(double twips) { m_x = twips; }
    void setCurrentY(double twips) { m_y = twips; }

    // Of the current font, in twips. Lines are parted by CR LF or LF: a text is as wide as its
    // widest line and as high as one line times its lines. A lone CR parts nothing and takes
    // no room.
    double textWidth(const QString &text) const;
    double textHeight(const QString &text = QStringLiteral("X")) const;

    // The text with its top left at the current position, in the fore colour (over the back
    // colour when there is one), each further line one line height lower. The position does
    // not move.
    virtual void printText(const QString &text) = 0;
    // An outline in the fore colour of lines (black) and the pen width. A pen width below 1
    // draws nothing (the recording still keeps the call).
    virtual void drawRect(const QRectF &twips) = 0;
    virtual void drawLine(const QPointF &fromTwips, const QPointF &toTwips) = 0;
    // The picture stretched to the rectangle.
    virtual void drawPicture(const QImage &picture, const QRectF &twips) = 0;

    // The font a surface measures and draws with: pixel size in twips.
    static QFont measuringFont(const SurfaceFont &font);

protected:
    // Of the current font.
    const QFontMetricsF &metrics() const;

private:
    SurfaceFont m_font;
    // Measuring is asked for again and again with one font while a text is fitted to a box.
    mutable std::optional<std::pair<SurfaceFont, QFontMetricsF>> m_metrics;
    QColor m_foreColor = Qt::black;
    std::optional<QColor> m_backColor;
    int m_penWidth = 1;
    std::optional<QColor> m_fillColor;
    std::optional<QColor> m_lineColor;
    double m_x = 0;
    double m_y = 0;
};

// Draws through a painter whose unit has been set to one twip. The painter stays the
// caller's.
class PainterSurface : public PageSurface
{
public:
    // Scales the painter so that one unit is one twip on a device of that many dots per inch.
    // The scale adds to the painter's transform: one surface a painter.
    PainterSurface(QPainter &painter, double dotsPerInch);

    void printText(const QString &text) override;
    void drawRect(const QRectF &twips) override;
    void drawLine(const QPointF &fromTwips, const QPointF &toTwips) override;
    void drawPicture(const QImage &picture, const QRectF &twips) override;

    QPainter &painter() { return m_painter; }

private:
    QPainter &m_painter;
};

// A page picture of the preview: an image of the page at the screen's 96 dots to the inch.
class ImageSurface : public PageSurface
{
public:
    // The page size in twips.
    ImageSurface(double widthTwips, double heightTwips, const QColor &background = Qt::white);
    ~ImageSurface() override;

    // The page as drawn so far. (Qt copies an image deeply while it is being painted, so a
    // copy kept by the caller stays as it was.)
    const QImage &image() const { return m_image; }
    void clear(const QColor &background);

    void printText(const QString &text) override;
    void drawRect(const QRectF &twips) override;
    void drawLine(const QPointF &fromTwips, const QPointF &toTwips) override;
    void drawPicture(const QImage &picture, const QRectF &twips) override;

private:
    PainterSurface &painterSurface();
    void endPainting();

    QImage m_image;
    std::unique_ptr<QPainter> m_painter;
    std::unique_ptr<PainterSurface> m_surface;
};

// Keeps every call with its values in twips and the state it was drawn in; measures text as
// the other surfaces do. For tests of layouts.
class RecordingSurface : public PageSurface
{
public:
    struct Call
    {
        enum Kind { Text, Rect, Line, Picture };
        Kind kind = Text;
        QString text;     // Text
        QRectF rect;      // Rect and Picture; for Text its top left and measured size
        QPointF from, to; // Line
        SurfaceFont font; // Text
        QColor color;     // Text: the fore colour; Rect and Line: the line colour, else the fore colour
        std::optional<QColor> back;
        std::optional<QColor> fill; // Rect
        int penWidth = 1;  // Rect and Line
        QSize pictureSize; // Picture
    };

    void printText(const QString &text) override;
    void drawRect(const QRectF &twips) override;
    void drawLine(const QPointF &fromTwips, const QPointF &toTwips) override;
    void drawPicture(const QImage &picture, const QRectF &twips) override;

    const QList<Call> &calls() const { return m_calls; }
    QList<Call> calls(Call::Kind kind) const;
    QStringList texts() const;
    void clearCalls() { m_calls.clear(); }

private:
    QList<Call> m_calls;
};

// One printer document, begun when the first page is asked for: each page on a new sheet,
// ended as one job, or aborted so that nothing of it stays queued.
class PrintJob
{
public:
    virtual ~PrintJob() = default;
    // The surface of the current page; begins the document on first use. Throws PrintError
    // when the printer will not start.
    virtual PageSurface &surface() = 0;
    virtual void newPage() = 0;
    virtual void end() = 0;
    virtual void abort() = 0;
};

// Printers through one interface, like the dialogs: tests install one that records jobs.
class PrintService
{
public:
    virtual ~PrintService() = default;
    // A job on that printer (its output file when it writes PDF), named for the spooler.
    virtual std::unique_ptr<PrintJob> beginJob(QPrinter &printer, const QString &documentName) = 0;
    virtual QStringList printerNames() = 0;
    virtual QString defaultPrinterName() = 0;
};

PrintService &printService();
// nullptr puts the desktop service back.
void setPrintService(PrintService *service);

// Paints on the QPrinter given (a printer, or PDF output when its output file is set). An
// aborted PDF job removes its file; on a printer Qt cannot always withdraw what it spooled, so
// abort() ends the document there and no job stays open.
class DesktopPrintService : public PrintService
{
public:
    std::unique_ptr<PrintJob> beginJob(QPrinter &printer, const QString &documentName) override;
    QStringList printerNames() override;
    QString defaultPrinterName() override;
};

} // namespace tavrin::print
