#include "ValuationProgressWindow.h"

#include "shell/frmInitialize.h"

#include <QProgressBar>

namespace tavrin::accounting {

ValuationProgressWindow::ValuationProgressWindow() = default;

ValuationProgressWindow::~ValuationProgressWindow() = default;

void ValuationProgressWindow::start(int holdings)
{
    m_count = holdings;
    if (holdings == 0)
        return;
    m_window = std::make_unique<shell::frmInitialize>();
    // Half a valuation is worth nothing: the window cannot stop it.
    m_window->blnNoClose = true;
    m_window->setAttribute(Qt::WA_ShowWithoutActivating);
    m_window->prg->setRange(0, holdings);
    m_window->show();
    m_window->ShowProgress(caption(0), 0);
    m_sincePainted.start();
}

// Painted a few times a second however often it is told: painting each of thousands of items
// would take longer than valuing them. The last one is always painted.
void ValuationProgressWindow::advance(int done)
{
    if (!m_window || (done < m_count && m_sincePainted.elapsed() < 50))
        return;
    m_sincePainted.restart();
    m_window->ShowProgress(caption(done), done);
}

QString ValuationProgressWindow::caption(int done) const
{
    return QStringLiteral("Stock Valuation in progress %1 / %2").arg(done).arg(m_count);
}

} // namespace tavrin::accounting
