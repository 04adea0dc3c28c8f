#include "ReportWindow.h"

#include "HotKeys.h"
#include "RecentList.h"
#include "Rights.h"
#include "UserAction.h"
#include "helpers/ScreenHelpers.h"

#include "platform/ui/Messages.h"

#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>

namespace tavrin::shell {

ReportWindow::ReportWindow(Options options, QWidget *parent) : QWidget(parent), m_options(std::move(options)) {}

void ReportWindow::LoadOnce()
{
    if (m_loaded)
        return;
    m_loaded = true;
    if (!m_options.recentCaption.isEmpty())
        AddRecentWindow(0, m_options.recentCaption);
    RunUserAction([this] { loadReport(); });
}

void ReportWindow::setRecentCaption(const QString &caption)
{
    m_options.recentCaption = caption;
    if (m_loaded && !caption.isEmpty())
        AddRecentWindow(0, caption);
}

void ReportWindow::setExportButton(QPushButton *button)
{
    connect(button, &QPushButton::clicked, this, [this] { cmdExport_Click(); });
}

void ReportWindow::cmdExport_Click()
{
    RunUserAction([this] { exportReport(); });
}

bool ReportWindow::ExportConfirmed()
{
    return ui::MsgBox(QStringLiteral("Do you want to export the displayed data to 'Excel'."),
                      ui::MsgYesNo | ui::MsgQuestion)
        == ui::MsgResult::Yes;
}

void ReportWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Some roads ask the right before they show the window and some do not: every road passes
    // here, so it is asked here each time.
    if (!m_options.rightsKey.isEmpty() && !CheckRight(RightView, m_options.rightsKey)) {
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    LoadOnce();
    place();
}

void ReportWindow::place()
{
    if (m_placed)
        return;
    switch (m_options.area) {
    case Area::AsLaidOut: m_placed = true; return;
    case Area::Designed:
        m_placed = true;
        // The main window frames and places a window after showing it: the size is set once
        // it has.
        QTimer::singleShot(
            0, this, [this] { FillClientArea(this, m_options.designedWidthTwips, m_options.designedHeightTwips); });
        return;
    case Area::Whole: {
        // The window's work is its lists: it comes up over the whole area, not at its layout's
        // smallest size with the lists cut. Shown outside the main window, it waits to be framed.
        auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget());
        if (!frame || !frame->mdiArea())
            return;
        m_placed = true;
        frame->setGeometry(QRect(QPoint(0, 0), frame->mdiArea()->viewport()->size()));
        return;
    }
    }
}

void ReportWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->modifiers() == Qt::NoModifier) {
        // An open cell editor takes its own Esc; one that reaches the window closes it.
        if (event->key() == Qt::Key_Escape && m_options.escCloses) {
            close();
            return;
        }
        if (event->key() == Qt::Key_F9 && m_reportList) {
            m_reportList->setFocus();
            return;
        }
    }
    QWidget::keyPressEvent(event);
    if (m_options.passesHotKeys)
        VchTypeShortKey(event->key(), event->modifiers());
}

} // namespace tavrin::shell
