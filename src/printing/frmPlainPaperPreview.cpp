/*
 * Shows a grid as a plain-paper print preview. The grid is read first, the report is laid out from
 * what was read while a small window reports progress, and the finished report then opens in the
 * preview. The progress window exists between begin and end; step and end do nothing without it.
 */
#include "printing/frmPlainPaperPreview.h"

#include "shell/AppContext.h"
#include "shell/UserAction.h"
#include "shell/frmInitialize.h"

#include "platform/print/ReportLayout.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QProgressBar>

#include <algorithm>

namespace tavrin::printing {

namespace {

const QString ProgressCaption = QStringLiteral("Generating Preview.. ");

} // namespace

PlainPaperProgressWindow::PlainPaperProgressWindow() = default;

PlainPaperProgressWindow::~PlainPaperProgressWindow()
{
    end();
}

void PlainPaperProgressWindow::begin(int rows)
{
    m_previous = QApplication::activeWindow();
    m_window = std::make_unique<shell::frmInitialize>(m_previous);
    // Only a sign of progress: the window the user works in keeps the keyboard.
    m_window->setAttribute(Qt::WA_ShowWithoutActivating);
    m_window->prg->setRange(0, std::max(0, rows - 1));
    m_window->show();
    m_window->ShowProgress(ProgressCaption + QStringLiteral("Please wait.."), 0);
}

void PlainPaperProgressWindow::step(int done)
{
    if (!m_window)
        return;
    // The range starts at 0, so for ten rows the maximum is 9 and a count of 10 still shows "9/9".
    const int value = std::min(done, m_window->prg->maximum());
    m_window->ShowProgress(ProgressCaption + QStringLiteral("%1/%2").arg(value).arg(m_window->prg->maximum()), value);
}

void PlainPaperProgressWindow::end()
{
    if (!m_window)
        return;
    m_window.reset();
    // Activation goes back only when closing left no window active, so one that became active
    // meanwhile keeps it.
    if (m_previous && !QApplication::activeWindow())
        QApplication::setActiveWindow(m_previous);
}

void PreviewGridPlainPaper(const ui::FlexGrid &grid, const QString &title, const QString &caption)
{
    const PlainPaperGrid read = ReadPlainPaperGrid(grid);
    // Declared outside the action, so its destructor closes a window that a failed layout left
    // open.
    PlainPaperProgressWindow progress;
    shell::RunUserAction(
        [&] {
            const PlainPaperReportLayout layout = PlainPaperPreview(shell::CompanyConnection(), shell::globalSettings(),
                                                                    read, title, caption, progress);
            // The portrait layout's own warning, an empty box, as its users know it.
            if (layout.columnsCut)
                ui::MsgBox(QString());
            print::previewReport(layout.report, QApplication::activeWindow());
        },
        ui::MsgOkOnly);
}

} // namespace tavrin::printing
