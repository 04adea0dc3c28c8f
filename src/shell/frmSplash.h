#pragma once

#include "Version.h"

#include <QDialog>

class QLabel;
class QScreen;
class QTimer;

namespace tavrin::shell {

// Twips in one pixel of the screen as the desktop draws it: 15 at the standard 96 dots per
// inch, 12 when the desktop scales to 125 %. 0 without a screen.
double ScreenTwipsPerPixel(const QScreen *screen);

// The splash window: asks whether a second instance may run, guards against starting an older
// version than the one last started, and closes after 5 seconds, on a click or on a key.
class frmSplash : public QDialog
{
    Q_OBJECT

public:
    explicit frmSplash(QWidget *parent = nullptr);

    QLabel *lblRevision;
    QTimer *tmrClose;

    // The single-instance question and the version guard; false when the program is to end.
    bool RunGuards();

    // The version guard alone, for the version given as running: false when the user refused
    // to start an older version than the one last started.
    bool CheckVersion(const ProgramVersion &running);
    // Says the screen is set up wrongly when a pixel is not 15 twips; the window keeps its
    // size in pixels either way. The guards pass the screen the window is on.
    void CheckScreenMetrics(double twipsPerPixel);
    // The help file the start-up found (Help/TavrinERP.chm in the program folder), or empty;
    // the main window takes it with SetHelpFile.
    QString HelpFile() const { return m_helpFile; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool askSecondInstance();
    void findHelpFile();

    QString m_helpFile;
};

} // namespace tavrin::shell
