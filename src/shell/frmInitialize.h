#pragma once

#include <QWidget>

class QKeyEvent;
class QLabel;
class QProgressBar;
class QPushButton;

namespace tavrin::shell {

// The progress window every long operation shows: a message line, a bar from 0 to 100 (or a
// maximum the caller sets) and a close button. A caller creates it, shows it without making
// it modal, reports with ShowProgress inside its loop, stops when mblnClosed turns true, and
// closes it at the end. Closing only hides it, so the caller can still read mblnClosed.
class frmInitialize : public QWidget
{
    Q_OBJECT

public:
    explicit frmInitialize(QWidget *parent = nullptr);

    QLabel *lblCAption;
    QProgressBar *prg;
    QPushButton *cmdClose;

    // Set by a caller whose work must not be abandoned: the close button then only hides the
    // window and leaves mblnClosed false.
    bool blnNoClose = false;
    // Set when the user closed the window while blnNoClose was false.
    bool mblnClosed = false;

    // The message and the bar's value, painted at once; user input waiting is handled too,
    // so the close button works while the caller's loop runs.
    void ShowProgress(const QString &message, int value);
    void cmdClose_Click();

protected:
    // After the window's own keys, a voucher type's hot key opens it.
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void placeAboveStatusBar();
};

} // namespace tavrin::shell
