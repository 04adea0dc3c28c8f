#pragma once

#include "shell/RecordWindow.h"

#include <QHash>
#include <QString>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace tavrin::academics {

// "Employee": a member of the staff with his official, pay and personal details on six tabs.
// After a new member the window stays open for the next one, keeping the boxes a clerk
// entering several staff of one scheme types once (basic pay, the two account numbers,
// "SalesMan" ...); after an edit, or once it has handed the member to the list that asked for
// him, it closes. Opening a member for editing empties every box before it loads his columns,
// so nothing of a member shown before can be saved onto him.
class frmEmployee : public shell::RecordWindow
{
    Q_OBJECT

public:
    explicit frmEmployee(QWidget *parent = nullptr);

    QTabWidget *tabEmployee;

    // General
    QLineEdit *txtFirstName;
    QLineEdit *txtMiddleName;
    QLineEdit *txtLastName;
    QLineEdit *txtEmpCode;
    QComboBox *cboCategory;
    QLineEdit *txtDesignation;
    QPlainTextEdit *txtAddress;
    QLineEdit *txtCity;
    QLineEdit *txtState;
    QLineEdit *txtPostalCode;
    QLineEdit *txtSTDCode;
    QLineEdit *txtLandLine;
    QLineEdit *txtMobile;
    QLineEdit *txtEmail;
    QLineEdit *txtFaxPhone;
    QLineEdit *txtReligion;
    QLineEdit *txtCaste;
    QComboBox *cboSex;
    QCheckBox *chkblnSalesStaff;
    QCheckBox *chkCreateLedger;
    QLineEdit *txtMemberID;
    QComboBox *cboSMSScheme;

    // Official
    QComboBox *cboAppType;
    QComboBox *cboProgramme;
    QComboBox *cboCourse;
    QDateEdit *dtpDOB;
    QDateEdit *dtpDOJ;
    QDateEdit *dtpDOI;
    QDateEdit *dtpPromotion;
    QDateEdit *dtpRetirement;
    QLineEdit *txtLICPolicyNo;
    QLineEdit *txtLICMonthlyPremium;
    QLineEdit *txtInsCompany;
    QDateEdit *dtpLICDateofMaturity;
    QLineEdit *txtGISaccNo;
    QLineEdit *txtGSLIAccNo;
    QLineEdit *txtGPFAccNo;
    QLineEdit *txtPensionAccNo;
    QLineEdit *txtPANNo;
    QLineEdit *txtBankName;
    QLineEdit *txtBBranchName;
    QLineEdit *txtBankAccNo;
    QLineEdit *txtIFSCCode;

    // Pay Terms
    QLineEdit *txtDA;
    QComboBox *cboAppFTPT;
    QComboBox *cboFacultyType;
    QComboBox *cboSalaryMode;
    QLineEdit *txtBasicPay;
    QLineEdit *txtHRAinRs;
    QLineEdit *txtGrosspay;
    QComboBox *cboPayScale;
    QComboBox *cboMode;
    QLineEdit *txtCommission;
    QLineEdit *txtCommissionAmt;
    QLineEdit *txtOtherAllowance;

    // Personal I
    QLineEdit *txtBloodGroup;
    QLineEdit *txtNameOfFather;
    QLineEdit *txtMotherName;
    QComboBox *cboMaritialStatus;
    QLineEdit *txtSpouse;
    QCheckBox *chkSpouseEmployed;
    QLineEdit *txtNoOfFamilyMembers;
    QLineEdit *txtNameOFNominee;
    QCheckBox *chkOwnerOfResidence;
    QComboBox *cboUGDegree;
    QComboBox *cboPGDegree;
    QComboBox *cboOtherQualifications;
    QComboBox *cboSpecialization;
    QLineEdit *txtTeachingExp;
    QLineEdit *txtResearchExp;
    QLineEdit *txttotexp;
    QLineEdit *txtNationalPublishs;
    QLineEdit *txtInternationalPubli;
    QLineEdit *txtBooksPublish;
    QLineEdit *txtPatents;
    QLineEdit *txtPGProjects;
    QCheckBox *chkFYT;
    QCheckBox *chkDoctrateDgr;

    // Personal II
    QLineEdit *txtFYCS;
    QLineEdit *txtFYCST;
    QLineEdit *txtDocProjectGuided;
    QCheckBox *chkMinority;
    QCheckBox *chkPhysicallyHandi;
    QCheckBox *chkExpertMember;
    QCheckBox *chkAICTEgrants;
    QLineEdit *txtDrvLicNo;
    // The two expiry dates are kept as their text "dd/MMM/yyyy".
    QLineEdit *txtDrvLicExpiry;
    QLineEdit *txtPassportNo;
    QLineEdit *txtPassportExpiry;
    QLabel *photo;
    // The full path of the picture chosen or loaded; empty for none.
    QLabel *lblphotopath;
    QPushButton *cmdbrowse;

    // Subjects: shown for reference, not stored.
    QListWidget *lstMainSubjects;
    QListWidget *lstAuxiliary;

    QCheckBox *chkDeactivate;
    // Opens the users window for a login named after the member.
    QLabel *lblUserAccount;
    QPushButton *cmdSave;
    QPushButton *cmdClose;

    // The picture chosen through the file dialog, shown; it is copied only by the save.
    void cmdbrowse_Click();
    void lblUserAccount_Click();

protected:
    void clearEntry() override;
    bool loadEntry(qint64 refID) override;
    bool validate() override;
    void saveEntry(db::Transaction &transaction) override;
    QWidget *keyField() const override;
    void afterSave(bool wasNew) override;
    void showSaveError(const std::exception &error) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void fillLists();
    void emptyEveryBox();
    void showPhoto(const QString &path);
    bool licenceExpiryIsValid();
    void chooseDefaults();

    // Every column the save writes, by its name in lower case, and the box that holds it.
    QHash<QString, QWidget *> m_boxOfColumn;
    // Where Enter on the last field of a tab goes: the first field of the next tab.
    QHash<QObject *, QWidget *> m_nextTabField;
    QString m_photoError;
};

// Makes the staff window reachable by its class name (WindowEmployee), one at a time.
void registerEmployeeWindow();

} // namespace tavrin::academics
