#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tavrin::shell {

// "Select Database Server": the primary and secondary server names, which is active, the
// client id and the time zone of this workstation.
class frmServerName : public QDialog
{
    Q_OBJECT

public:
    explicit frmServerName(QWidget *parent = nullptr);

    QComboBox *txtServer_0;
    QComboBox *txtServer_1;
    QRadioButton *optActive_0;
    QRadioButton *optActive_1;
    QLineEdit *txtSaPwd_0;
    QLineEdit *txtSaPwd_1;
    QRadioButton *optDbType_1;
    QRadioButton *optDbType_2;
    QLineEdit *txtClientID;
    QComboBox *cboTimeZones;
    QLabel *lblListAvailableServers;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

    // OK ends the program with the restart message instead of closing the window.
    bool blnShowREstartMessageonok = false;

    void LoadWindow();
    void optDbType_Click(int index);
    // True when the window closed with the choice written.
    bool cmdOK_Click();
    void cmdCancel_Click();

protected:
    void closeEvent(QCloseEvent *event) override;
};

} // namespace tavrin::shell
