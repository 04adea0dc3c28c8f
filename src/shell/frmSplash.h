#pragma once

#include <QDialog>

class QLabel;
class QTimer;

namespace tavrin::shell {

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

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace tavrin::shell
