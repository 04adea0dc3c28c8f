#pragma once

#include "StockValuation.h"

#include "shell/helpers/WaitCursor.h"

#include <QElapsedTimer>

#include <memory>

namespace tavrin::shell {
class frmInitialize;
} // namespace tavrin::shell

namespace tavrin::accounting {

// How a window shows a stock valuation it starts: the hourglass for as long as this lives, and
// while the layers are rebuilt the progress window counting the holdings. Give it to
// ValueStock or RebuildStockValueView, and let it go when the call returns.
class ValuationProgressWindow final : public mdlStock::ValuationProgress
{
public:
    ValuationProgressWindow();
    ~ValuationProgressWindow() override;

    void start(int holdings) override;
    void advance(int done) override;

private:
    QString caption(int done) const;

    shell::WaitCursor m_hourglass;
    int m_count = 0;
    std::unique_ptr<shell::frmInitialize> m_window;
    QElapsedTimer m_sincePainted;
};

} // namespace tavrin::accounting
