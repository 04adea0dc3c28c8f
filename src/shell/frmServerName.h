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
    QRadioButton *optDbType_1;
    QRadioButton *optDbType_2;
    QLineEdit *txtClientID;
    QComboBox *cboTimeZones;
    // Where the database login is configured, in place of password boxes.
    QLabel *lblLoginHelp;
    QLabel *lblListAvailableServers;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

    // OK ends the program with the restart message instead of closing the window.
    bool blnShowREstartMessageonok = false;

    // Fills the window from the Resources files; showing the window does it when nobody has.
    void LoadWindow();
    void optDbType_Click(int index);
    // True when the window closed with the choice written.
    bool cmdOK_Click();
    void cmdCancel_Click();

    // Whether Network.ini makes this a server install as this window reads it: exactly
    // "SERVER", or no readable file.
    static bool ReadsAsServerInstall();

    void done(int result) override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void loadServerNames();
    void loadTimeZone();
    int activeIndex() const;
    QComboBox *serverBox(int index) const;
    void writeWorkstationFiles();
    void restartProgram();
    void storeTimeZone();
    void listAvailableServers();

    bool m_loaded = false;
};

} // namespace tavrin::shell
