#include "ScreenHelpers.h"

#include "platform/ui/Messages.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QScreen>
#include <QStyle>
#include <QTextDocument>
#include <QTextEdit>

#include <memory>

namespace tavrin::shell {

namespace {

QPointer<QWidget> &mainStatusBar()
{
    static QPointer<QWidget> statusBar;
    return statusBar;
}

// The client area a window filling the whole screen would have: the screen less the task
// bar (the available geometry), less the window's caption.
int captionHeight()
{
    return QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
}

int fullScreenClientHeight()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().height() - captionHeight() : 0;
}

void printingFailed()
{
    ui::MsgBox(QStringLiteral("Unexpected Error in printing"));
}

// The rectangle text is drawn into on each page, in device pixels from the printable area's
// corner: the margins are measured from the paper's edges, so the unprintable offsets come off.
QRectF bodyRect(const QPrinter &printer, double left, double top, double right, double bottom)
{
    const double perTwip = printer.resolution() / 1440.0;
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    const QRectF printable = printer.pageRect(QPrinter::DevicePixel);
    const double offsetLeft = printable.left() - paper.left();
    const double offsetTop = printable.top() - paper.top();
    const double x1 = left * perTwip - offsetLeft;
    const double y1 = top * perTwip - offsetTop;
    const double x2 = paper.width() - right * perTwip - offsetLeft;
    const double y2 = paper.height() - bottom * perTwip - offsetTop;
    return QRectF(QPointF(x1, y1), QPointF(x2, y2));
}

bool printPages(QTextDocument &document, QPrinter &printer, const QRectF &body)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const int pages = document.pageCount();
    for (int page = 0; page < pages; ++page) {
        if (page > 0 && !printer.newPage())
            return false;
        const QRectF slice(0, page * body.height(), body.width(), body.height());
        painter.save();
        painter.translate(body.left(), body.top() - slice.top());
        painter.setClipRect(slice);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = slice;
        context.palette.setColor(QPalette::Text, Qt::black);
        document.documentLayout()->draw(&painter, context);
        painter.restore();
    }
    return painter.end();
}

} // namespace

void SetMainStatusBar(QWidget *statusBar)
{
    mainStatusBar() = statusBar;
}

double AvailableClientHeight(int fullScreenClientHeightPixels, int captionHeightPixels, double statusBarTwips)
{
    return PixelsToTwips(fullScreenClientHeightPixels) - PixelsToTwips(captionHeightPixels) - statusBarTwips;
}

double AvailableClientHeight()
{
    const QWidget *statusBar = mainStatusBar();
    const double statusBarTwips = statusBar ? PixelsToTwips(statusBar->height()) : 0.0;
    return AvailableClientHeight(fullScreenClientHeight(), captionHeight(), statusBarTwips);
}

double ScreenWidthTwips()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? PixelsToTwips(screen->availableGeometry().width()) : 0.0;
}

void FillClientArea(QWidget *window, double designedWidthTwips, double designedHeightTwips)
{
    QSize size(TwipsToPixels(designedWidthTwips), TwipsToPixels(designedHeightTwips));
    const double height = AvailableClientHeight();
    const double width = ScreenWidthTwips();
    if (height > 0 && width > 0)
        size = QSize(TwipsToPixels(width), TwipsToPixels(height));
    auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget());
    if (!frame) {
        window->resize(size);
        return;
    }
    if (const QMdiArea *area = frame->mdiArea())
        size = size.boundedTo(area->viewport()->size());
    frame->resize(size);
    frame->move(0, 0);
}

void PrintRichText(const QTextDocument &document, QPrinter &printer, double left, double top, double right,
                   double bottom)
{
    const QRectF body = bodyRect(printer, left, top, right, bottom);
    if (body.width() <= 0 || body.height() <= 0) {
        printingFailed();
        return;
    }
    // Laid out afresh on a copy for the printer's resolution, cut into pages of the body's
    // height; a line never straddles two pages, and a text that exactly fills its last page
    // opens no empty one.
    const std::unique_ptr<QTextDocument> copy(document.clone());
    copy->documentLayout()->setPaintDevice(&printer);
    copy->setDocumentMargin(0);
    copy->setPageSize(body.size());
    if (!printPages(*copy, printer, body))
        printingFailed();
}

void PrintRichText(const QTextEdit *box, QPrinter &printer, double left, double top, double right, double bottom)
{
    if (!box) {
        printingFailed();
        return;
    }
    PrintRichText(*box->document(), printer, left, top, right, bottom);
}

} // namespace tavrin::shell
