#pragma once

#include "printing/PlainPaper.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

namespace tavrin::shell {
class frmInitialize;
}
namespace tavrin::ui {
class FlexGrid;
}

// The report windows' side of the plain-paper preview: the progress window that counts the
// grid's rows into the work table, and the preview as a report window's button asks for it.
namespace tavrin::printing {

// "Generating Preview.. Please wait..", then "n/m" as the rows go in. It takes no keyboard from
// the window the user works in, and gives it back when it closes.
class PlainPaperProgressWindow : public CopyProgressSink
{
public:
    PlainPaperProgressWindow();
    ~PlainPaperProgressWindow() override;
    PlainPaperProgressWindow(const PlainPaperProgressWindow &) = delete;
    PlainPaperProgressWindow &operator=(const PlainPaperProgressWindow &) = delete;

    void begin(int rows) override;
    void step(int done) override;
    void end() override;

private:
    QPointer<QWidget> m_previous;
    std::unique_ptr<shell::frmInitialize> m_window;
};

// Copies the grid into this workstation's work table on the company connection, with the
// progress window counting the rows, and shows it in the layout its columns need. An error is
// told once, in a plain box, and ends the preview: a table that could not be filled would
// show nothing or another grid's rows.
void PreviewGridPlainPaper(const ui::FlexGrid &grid, const QString &title, const QString &caption);

} // namespace tavrin::printing
