#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QPushButton;

namespace tavrin::shell {

// The base of the windows that show what the user asks for rather than edit one record: the
// report windows, the edit window, the options and the maintenance windows. It owns what
// each of them wrote by hand: the right to open asked on every show, loading once, the
// recent-list entry, the place it takes in the main window's area, Esc, F9 to the report's
// list, the export button and passing keys on to the voucher-type hot keys. Which window of
// its kind a request gets is the kind's registered rule (registerWindow, Registry.h).
//
// A window loads on its first permitted show. One whose callers fill or read it before it is
// shown calls LoadOnce at the end of its constructor instead.
class ReportWindow : public QWidget
{
    Q_OBJECT

public:
    // Where the window goes in the main window's area.
    enum class Area {
        // Where the main window puts it, at the size of its layout.
        AsLaidOut,
        // Its designed size, then the screen's client area, never more than the main window's
        // area, at that area's top left; done once it has been shown and framed.
        Designed,
        // The whole of the main window's area, the first time it is shown framed in it.
        Whole,
    };

    struct Options
    {
        // Asked with View every time the window is shown, whichever road showed it: a refusal
        // (told by the check) closes the window. Empty asks nothing.
        QString rightsKey;
        // Recorded in the recent list as the window loads; empty records nothing.
        QString recentCaption;
        bool escCloses = false;
        // Every key the window does not take itself goes on to the voucher-type hot keys.
        bool passesHotKeys = false;
        Area area = Area::AsLaidOut;
        // Area::Designed: the size the window was designed at, in twips.
        double designedWidthTwips = 0;
        double designedHeightTwips = 0;
    };

    // Loads the window unless it already is. A failure is told, and the window stays as far as
    // it got.
    void LoadOnce();
    bool IsLoaded() const { return m_loaded; }

    // The export button's action: writes what the report shows into a workbook.
    void cmdExport_Click();

protected:
    explicit ReportWindow(Options options, QWidget *parent = nullptr);

    // Fills the window the first time it loads. May throw.
    virtual void loadReport() {}
    // Writes what the report shows into a workbook; nothing by default.
    virtual void exportReport() {}

    // The list F9 sends the focus to.
    void setReportList(QWidget *list) { m_reportList = list; }
    // A click exports.
    void setExportButton(QPushButton *button);
    // For a window whose entry in the recent list depends on a mode chosen after it loaded:
    // records it now when already loaded, else as it loads.
    void setRecentCaption(const QString &caption);
    // "Do you want to export the displayed data to 'Excel'.", answered Yes.
    static bool ExportConfirmed();

    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void place();

    Options m_options;
    QPointer<QWidget> m_reportList;
    bool m_loaded = false;
    bool m_placed = false;
};

} // namespace tavrin::shell
