#include "printing/frmWindowsPrint.h"

#include "platform/ui/FlexGrid.h"
#include "platform/ui/Messages.h"

#include "shell/UserAction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include <cmath>
#include <exception>
#include <initializer_list>

namespace tavrin::printing {

namespace {

// The right edge can be taken within this many twips, the bottom edge within these.
constexpr double RightEdgeZone = 90;
constexpr double BottomEdgeZone = 42;
// The colour of the selection box, focused or not.
constexpr qint64 SelectionBoxColour = 15516324;

// The grid keeps the widths it was filled with, in the template's thousandths of an inch:
// a column the user did not touch gives its own width back, not the pixels it was shown at.
const char *const GridWidthsProperty = "tavrinItemColumnWidths";
const char *const DesignEventsProperty = "tavrinDesignEventsConnected";

int gridPixels(double thousandths)
{
    return std::max(0, int(std::lround(thousandths / print::TwipsPerPixel)));
}

// Where a length in inches falls on a page picture.
int pixelsOf(double inches)
{
    return int(std::lround(inches * print::TwipsPerInch / print::TwipsPerPixel));
}

QString inchesText(double twips)
{
    return QString::number(twips / print::TwipsPerInch, 'f', 2);
}

// The selection box on its page, in twips.
QRectF boxTwips(frmWindowsPrint &w)
{
    const QRect r = w.objResize->geometry();
    return {r.x() * print::TwipsPerPixel, r.y() * print::TwipsPerPixel, r.width() * print::TwipsPerPixel,
            r.height() * print::TwipsPerPixel};
}

void setBoxTwips(frmWindowsPrint &w, const QRectF &twips)
{
    w.objResize->setGeometry(int(std::lround(twips.x() / print::TwipsPerPixel)),
                             int(std::lround(twips.y() / print::TwipsPerPixel)),
                             std::max(1, int(std::lround(twips.width() / print::TwipsPerPixel))),
                             std::max(1, int(std::lround(twips.height() / print::TwipsPerPixel))));
}

// A point on a page as the box's parent has it, in twips.
QPointF onBoxParent(frmWindowsPrint &w, PagePicture &page, QPointF twips)
{
    QWidget *parent = w.objResize->parentWidget();
    if (!parent || parent == &page)
        return twips;
    const QPoint offset = page.mapTo(&w, QPoint()) - parent->mapTo(&w, QPoint());
    return twips + QPointF(offset) * print::TwipsPerPixel;
}

// The width or height following the mouse while its edge is held; the record follows.
void sizeTo(frmWindowsPrint &w, QPointF twips, bool width, bool height)
{
    const QRectF box = boxTwips(w);
    QRectF sized = box;
    bool changed = false;
    if (width && twips.x() > box.left()) {
        sized.setWidth(twips.x() - box.left());
        changed = true;
    }
    if (height && twips.y() > box.top()) {
        sized.setHeight(twips.y() - box.top());
        changed = true;
    }
    if (changed) {
        setBoxTwips(w, sized);
        w.SaveInTreTagFromObjResize();
    }
}

// The drop: the box goes where the point it was taken by now lies.
void dropAt(frmWindowsPrint &w, QPointF twips, QPointF offset)
{
    QRectF box = boxTwips(w);
    box.moveTopLeft(twips - offset);
    setBoxTwips(w, box);
    w.SaveInTreTagFromObjResize();
}

// The selected node is an item column (or the item section) whose box shows the item area.
bool boxShowsItemArea(frmWindowsPrint &w)
{
    const int node = w.selectedNode();
    if (node < 0 || node >= w.tpl.nodeCount() || w.tpl.tree().nodes[node].section != TreeSection::ItemDetails)
        return false;
    return recordFields(w.tpl.record(QStringLiteral("ItemDetails"))).size() >= 2;
}

void styleSelectionBox(QLineEdit &box)
{
    // A flat single line round it, not the sunken frame of a text box.
    box.setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid black; background: %1; }")
                          .arg(print::windowsColor(SelectionBoxColour).name()));
    QPalette palette = box.palette();
    palette.setColor(QPalette::Base, print::windowsColor(SelectionBoxColour));
    box.setPalette(palette);
    box.setAutoFillBackground(true);
}

// The resize grid's widths as the template reads them.
QVector<double> gridWidths(frmWindowsPrint &w)
{
    const QList<double> filled = w.msgResize->property(GridWidthsProperty).value<QList<double>>();
    QVector<double> widths;
    for (int col = 0; col < w.msgResize->cols(); ++col) {
        const int pixels = w.msgResize->colWidth(col);
        const double kept = filled.value(col, -1);
        widths.append(kept >= 0 && gridPixels(kept) == pixels ? kept : pixels * print::TwipsPerPixel);
    }
    return widths;
}

// Lays the item columns out with the grid's widths and shows the records that gives.
void takeGridWidths(frmWindowsPrint &w)
{
    if (!w.chkResize->isChecked())
        return;
    const QVector<double> widths = gridWidths(w);
    w.tpl.applyItemColumnWidths(widths);
    QList<double> kept;
    const QVector<int> &range = w.tpl.tree().itemRange;
    for (int col = 0; col < range.size() && col < w.msgResize->cols(); ++col) {
        w.msgResize->setTextMatrix(1, col, w.tpl.record(range[col]));
        kept.append(widths.value(col));
    }
    w.msgResize->setProperty(GridWidthsProperty, QVariant::fromValue(kept));

    const int node = w.selectedNode();
    if (node >= 0 && range.contains(node)) {
        const QStringList fields = recordFields(w.tpl.record(node));
        if (fields.size() >= 8) {
            const double left = leadingNumber(fields[6]);
            const double width = leadingNumber(fields[7]);
            w.txtLeft->setText(decimalText(left));
            w.txtWidth->setText(decimalText(width));
            QRectF box = boxTwips(w);
            box.setLeft(left * print::TwipsPerInch);
            box.setWidth(width * print::TwipsPerInch);
            setBoxTwips(w, box);
        }
    }
}

// Focus leaving the grid and every mouse move over it take its widths; a double click
// closes it.
class ResizeGridEvents : public QObject
{
public:
    ResizeGridEvents(frmWindowsPrint &window, QObject *parent) : QObject(parent), m_window(window) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::FocusOut:
            if (watched == m_window.msgResize)
                takeGridWidths(m_window);
            break;
        case QEvent::MouseMove: takeGridWidths(m_window); break;
        case QEvent::MouseButtonDblClick: m_window.chkResize->setChecked(false); return true;
        default: break;
        }
        return false;
    }

private:
    frmWindowsPrint &m_window;
};

void connectDesignEvents(frmWindowsPrint &w)
{
    if (w.property(DesignEventsProperty).toBool())
        return;
    w.setProperty(DesignEventsProperty, true);

    // Bold headings and heavy lines, as the grid of the item columns has always looked.
    QFont bold = w.msgResize->font();
    bold.setBold(true);
    w.msgResize->setFont(bold);
    w.msgResize->horizontalHeader()->setFont(bold);
    w.msgResize->setStyleSheet(QStringLiteral("QTableView { gridline-color: black; }"
                                              "QHeaderView::section { border: 2px outset; font-weight: bold; }"));

    auto *filter = new ResizeGridEvents(w, w.msgResize);
    const std::initializer_list<QWidget *> targets = {w.msgResize, w.msgResize->viewport(),
                                                      w.msgResize->horizontalHeader(),
                                                      w.msgResize->horizontalHeader()->viewport()};
    for (QWidget *target : targets) {
        target->setMouseTracking(true);
        target->installEventFilter(filter);
    }
    QObject::connect(w.chkResize, &QCheckBox::toggled, &w, [&w] { w.FillResizeGrid(); });
    QObject::connect(w.tabPane, &QTabWidget::currentChanged, &w, [&w](int index) {
        if (index == 1)
            w.chkResize->setChecked(false);
    });
    QObject::connect(w.objResize, &QLineEdit::textEdited, &w, [&w] { w.SaveInTreTagFromObjResize(); });
}

} // namespace

// --- PagePicture ---

PagePicture::PagePicture(frmWindowsPrint &window, int index, QWidget *parent)
    : QWidget(parent)
    , m_window(window)
    , m_index(index)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    resetPage(12240, 18000, Qt::white);
}

void PagePicture::resetPage(double widthTwips, double heightTwips, const QColor &background)
{
    m_surface = std::make_unique<print::ImageSurface>(widthTwips, heightTwips, background);
    setFixedSize(int(std::lround(widthTwips / print::TwipsPerPixel)),
                 int(std::lround(heightTwips / print::TwipsPerPixel)));
    update();
}

void PagePicture::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(QPoint(), m_surface->image());
}

void PagePicture::mousePressEvent(QMouseEvent *event)
{
    m_window.pageMouseDown(*this, event->button(), event->position() * print::TwipsPerPixel);
}

void PagePicture::mouseMoveEvent(QMouseEvent *event)
{
    m_window.pageMouseMove(*this, event->buttons(), event->position() * print::TwipsPerPixel);
}

void PagePicture::mouseReleaseEvent(QMouseEvent *event)
{
    m_window.pageMouseUp(*this, event->button(), event->position() * print::TwipsPerPixel);
}

// --- SelectionBox ---

SelectionBox::SelectionBox(frmWindowsPrint &window, QWidget *parent) : QLineEdit(parent), m_window(window)
{
    setObjectName(QStringLiteral("objResize"));
    setMouseTracking(true);
    styleSelectionBox(*this);
    // The grid's and the tick box's events, once the window has made them.
    QTimer::singleShot(0, &window, [&window] { connectDesignEvents(window); });
}

void SelectionBox::mousePressEvent(QMouseEvent *event)
{
    QLineEdit::mousePressEvent(event);
    m_window.boxMouseDown(event->button(), event->position() * print::TwipsPerPixel);
}

void SelectionBox::mouseMoveEvent(QMouseEvent *event)
{
    m_window.boxMouseMove(event->buttons(), event->position() * print::TwipsPerPixel);
}

void SelectionBox::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    m_window.boxMouseUp(event->button(), event->position() * print::TwipsPerPixel);
}

void SelectionBox::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    m_window.boxFocusChanged(true);
}

void SelectionBox::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    m_window.boxFocusChanged(false);
}

// --- The window's side ---

void frmWindowsPrint::SaveInTreTagFromObjResize()
{
    try {
        const QRectF box = boxTwips(*this);
        txtTop->setText(inchesText(box.top()));
        txtLeft->setText(inchesText(box.left()));
        txtHeight->setText(inchesText(box.height()));
        txtWidth->setText(inchesText(box.width()));
        // The box of an item column stands for the item area (the node click placed it at the
        // item top, as high as an item line): moving or sizing it moves or sizes the rows. A
        // value the box did not change keeps its digits, since every row repeats it.
        if (boxShowsItemArea(*this)) {
            const QRect shown = objResize->geometry();
            if (shown.y() != pixelsOf(leadingNumber(txtItemTop->text())))
                txtItemTop->setText(inchesText(box.top()));
            if (shown.height() != std::max(1, pixelsOf(leadingNumber(txtItemHeight->text()))))
                txtItemHeight->setText(inchesText(box.height()));
        }
        txtCaption->setText(objResize->text());

        // The record is written as SaveInTreTag writes it, except that the box stays: it is
        // what is being saved, and hiding it would take the focus from it in mid-drag.
        writePanelIntoRecord();
    } catch (const std::exception &) {
        // The panel keeps what it could take; the record is saved again on the next move.
    }
}

void frmWindowsPrint::FillResizeGrid()
{
    connectDesignEvents(*this);
    if (!chkResize->isChecked()) {
        fraResize->hide();
        return;
    }
    // Over the lower part of the preview, where the item columns it sizes are drawn.
    fraResize->setGeometry(fraPreview->x(), fraPreview->y() + fraPreview->height() * 2 / 3, fraPreview->width(),
                           fraPreview->height() / 3);
    fraResize->show();
    fraResize->raise();

    try {
        const QVector<int> &range = tpl.tree().itemRange;
        const QVector<double> widths = tpl.itemColumnGridWidths();
        msgResize->setFixedRows(1);
        msgResize->setRows(2);
        msgResize->setCols(range.size());
        msgResize->setRowHeight(1, 0);
        QList<double> kept;
        for (int col = 0; col < range.size(); ++col) {
            msgResize->setTextMatrix(0, col, tpl.tree().nodes[range[col]].text);
            msgResize->setTextMatrix(1, col, tpl.record(range[col]));
            msgResize->setColWidth(col, gridPixels(widths[col]));
            kept.append(widths[col]);
        }
        msgResize->setProperty(GridWidthsProperty, QVariant::fromValue(kept));
        takeGridWidths(*this);
    } catch (const std::exception &error) {
        shell::ShowUserError(error, ui::MsgInformation);
    }
}

void frmWindowsPrint::pageMouseDown(PagePicture &page, Qt::MouseButton button, QPointF twips)
{
    Q_UNUSED(page);
    Q_UNUSED(twips);
    if (button != Qt::LeftButton)
        return;
    m_mouseDown = true;
    m_resizingWidth = m_overRightEdge;
    m_resizingHeight = m_overBottomEdge;
    if (!m_resizingWidth && !m_resizingHeight)
        objResize->hide();
    SaveInTreTagFromObjResize();
}

void frmWindowsPrint::pageMouseMove(PagePicture &page, Qt::MouseButtons buttons, QPointF twips)
{
    // A release the page never saw (the page was laid out anew under the mouse) ends what
    // the press began.
    if (!(buttons & Qt::LeftButton)) {
        m_mouseDown = false;
        m_dragging = false;
        m_resizingWidth = false;
        m_resizingHeight = false;
    }
    const QPointF point = onBoxParent(*this, page, twips);
    if (m_resizingWidth || m_resizingHeight) {
        sizeTo(*this, point, m_resizingWidth, m_resizingHeight);
        return;
    }
    if (m_mouseDown)
        return;
    // The edges are taken from just outside the box, beside it or under it.
    const QRectF box = boxTwips(*this);
    const double right = box.left() + box.width();
    const double bottom = box.top() + box.height();
    const bool shown = objResize->isVisible();
    m_overRightEdge = shown && std::abs(point.x() - right) <= RightEdgeZone && point.y() >= box.top()
        && point.y() <= bottom + BottomEdgeZone;
    m_overBottomEdge = shown && std::abs(point.y() - bottom) <= BottomEdgeZone && point.x() >= box.left()
        && point.x() <= right + RightEdgeZone;
    if (m_overRightEdge && m_overBottomEdge)
        page.setCursor(Qt::SizeFDiagCursor);
    else if (m_overRightEdge)
        page.setCursor(Qt::SizeHorCursor);
    else if (m_overBottomEdge)
        page.setCursor(Qt::SizeVerCursor);
    else
        page.unsetCursor();
}

void frmWindowsPrint::pageMouseUp(PagePicture &page, Qt::MouseButton button, QPointF twips)
{
    if (button != Qt::LeftButton)
        return;
    if (m_dragging) {
        m_dragging = false;
        dropAt(*this, onBoxParent(*this, page, twips), m_dragOffset);
    }
    m_mouseDown = false;
    m_resizingWidth = false;
    m_resizingHeight = false;
}

void frmWindowsPrint::boxMouseDown(Qt::MouseButton button, QPointF twipsInBox)
{
    if (button != Qt::LeftButton)
        return;
    m_mouseDown = true;
    SaveInTreTagFromObjResize();
    m_dragging = true;
    m_dragOffset = twipsInBox;
}

void frmWindowsPrint::boxMouseMove(Qt::MouseButtons buttons, QPointF twipsInBox)
{
    if (!(buttons & Qt::LeftButton) || !m_mouseDown) {
        objResize->unsetCursor();
        return;
    }
    const QPointF onPage = boxTwips(*this).topLeft() + twipsInBox;
    if (m_resizingWidth || m_resizingHeight) {
        sizeTo(*this, onPage, m_resizingWidth, m_resizingHeight);
    } else if (m_dragging) {
        // The box goes along with the mouse, as a dragged control's outline does; it is saved
        // where it is dropped.
        QRectF box = boxTwips(*this);
        box.moveTopLeft(onPage - m_dragOffset);
        setBoxTwips(*this, box);
    }
}

void frmWindowsPrint::boxMouseUp(Qt::MouseButton button, QPointF twipsInBox)
{
    if (button != Qt::LeftButton)
        return;
    if (m_dragging) {
        // Dropped on the box itself: the drop point is where the mouse is on the page.
        m_dragging = false;
        dropAt(*this, boxTwips(*this).topLeft() + twipsInBox, m_dragOffset);
    }
    m_mouseDown = false;
    m_resizingWidth = false;
    m_resizingHeight = false;
}

void frmWindowsPrint::boxFocusChanged(bool focused)
{
    styleSelectionBox(*objResize);
    if (!focused)
        // After the event that took the focus away: a redraw lays the pages out anew, and
        // that event may come from one of them.
        QMetaObject::invokeMethod(
            this, [this] { cmdApply_Click(); }, Qt::QueuedConnection);
}

} // namespace tavrin::printing
