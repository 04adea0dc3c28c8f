#pragma once

#include <QDialog>

class QKeyEvent;
class QLabel;
class QPushButton;

namespace tavrin::shell {

// "About": the program's name and version; "System" shows what this computer is.
class frmAbout : public QDialog
{
    Q_OBJECT

public:
    explicit frmAbout(QWidget *parent = nullptr);

    QLabel *lblVersion;
    QPushButton *cmdOK;
    QPushButton *cmdSysInfo;

    void cmdSysInfo_Click();

protected:
    // After the window's own keys, a voucher type's hot key opens it.
    void keyPressEvent(QKeyEvent *event) override;
};

// Shows the system information of this computer.
void ShowSystemInfo();

} // namespace tavrin::shell
