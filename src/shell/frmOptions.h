#pragma once

#include "CompanyProfile.h"
#include "ReportWindow.h"

#include <exception>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTreeWidget;

namespace tavrin::shell {

// "Application Settings": the company profile and the company-wide options, one page at a
// time. Apply stores the profile and every option together, then the company list, reloads
// the settings record and rebuilds the explorer. One window at a time: a second request
// brings back the one already open.
class frmOptions : public ReportWindow
{
    Q_OBJECT

public:
    explicit frmOptions(QWidget *parent = nullptr);

    QTreeWidget *tvwOptions;
    QStackedWidget *pages;

    // Company Profile
    QLineEdit *txtCompanyName;
    QLineEdit *txtAddress;
    QLineEdit *txtCity;
    QComboBox *CboState;
    QLineEdit *txtPin;
    QLineEdit *txtCountry;
    QLineEdit *txtPhone;
    QLineEdit *txtFax;
    QLineEdit *txtEmail;
    QLineEdit *txtCst;
    QLineEdit *txtKgst;
    QDateEdit *dtpFystart;
    QDateEdit *dtpFyEnd;

    // General
    QCheckBox *chkAvoidNegativeBalance;
    QCheckBox *chkShowAllClassOnShifting;
    QCheckBox *chkCostCentre;
    QCheckBox *chkShowExistingStudents;
    QCheckBox *chkBus;
    QCheckBox *chkCertificate;
    QCheckBox *chkSelectedClassFees;
    QCheckBox *chkAttendance;
    QCheckBox *chkSubjectWiseAttendance;
    QCheckBox *chkDocument;
    QCheckBox *chkQuestion;
    QCheckBox *chkExams;
    QCheckBox *chkSubwindowOrder;
    QCheckBox *chkOpenFeesReceiptOnAdmission;

    // Currency
    QLabel *lblCurrencyDecimals;
    QComboBox *txtCurrencyFormat;
    QComboBox *cboCurrencyFormat;
    QLineEdit *txtMajorCurrency;
    QLineEdit *txtMinorCurrency;
    QLineEdit *txtMajorSymbol;
    QLineEdit *txtMinorSymbol;
    QCheckBox *chkMultiCurrency;

    // Accounts
    QCheckBox *chkSMS;
    QCheckBox *chkUseToByInDayBook;
    QCheckBox *chkVerticalStatements;

    // Report
    QComboBox *cboPeriod;
    QCheckBox *chkUserWiseVchtypesInreports;
    QLineEdit *txtLeft;
    QLineEdit *txtRight;
    QLineEdit *txtTop;
    QLineEdit *txtBottom;
    QCheckBox *chkShowCompanyName;
    QCheckBox *chkShowCompanyAddress;
    QLineEdit *txtLogoPath;
    QPushButton *cmdPath;

    // Aesthetics: a swatch keeps its colour number in the property "colorNumber".
    QLineEdit *txtFont;
    QPushButton *cmdFont;
    QLineEdit *txtSize;
    QCheckBox *chkBold;
    QPushButton *shpFocusColor;
    QPushButton *shpFocusTextColor;
    QPushButton *shpFontColor;
    QPushButton *shpWindowColor;
    QPushButton *shpgridColor;

    // AutoBackup (server installs only)
    QComboBox *cboBackupInterval;
    QLineEdit *txtbackupPath;
    QLineEdit *txtbackupPath2;
    QLineEdit *txtbackupPath3;
    QLineEdit *txtbackupPath4;
    QPushButton *Command3;
    QPushButton *Command1;
    QPushButton *Command2;
    QPushButton *Command4;
    QCheckBox *chkAutobackup;
    QPushButton *cmdPurgebackups;

    QPushButton *cmdApply;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

    // Shows the page of the entry with this key ("CompanyProfile", "General", ...).
    void ShowPage(const QString &key);
    // Locks the decimals while the company has fee receipts: amounts already stored keep
    // their meaning.
    void DisableAndEnableOnetimeSettings();
    void ShowBrowseFolder(QLineEdit *txtbox);

    // True when the profile and the options were stored. Nothing is stored when the window
    // could not read them as it loaded: its boxes hold defaults, not the company's settings.
    bool cmdApply_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    // Deletes this company's backup files in backup folder 1 after an administrator re-types
    // the password; returns the number of files deleted, -1 when refused or failed.
    int cmdPurgebackups_Click();

    static QString SwatchNumber(const QPushButton *swatch);
    static void SetSwatch(QPushButton *swatch, const QString &number);

protected:
    void loadReport() override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void readFailed(const QString &what, const std::exception &error);
    void setDefaults();
    void applyOption(const QString &key, const QString &value);
    CompanyProfileRecord profileFromBoxes() const;
    OptionValues optionsFromControls(const QString &decimals) const;
    bool backupFoldersValid();
    QString decimalsToStore();
    void chooseColor(QPushButton *swatch);
    void chooseFont();
    void chooseLogo();
    void setBusy(bool busy);

    // A read of the profile or the options failed as the window loaded.
    bool m_readFailed = false;
};

} // namespace tavrin::shell

namespace tavrin::shell {
// Registers the options window under its name (Wiring calls it at start-up).
void registerOptionsWindow();
}
