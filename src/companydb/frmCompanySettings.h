#pragma once

#include "shell/Registry.h"

#include <QWidget>

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace tavrin::companydb {

class DeleteCompanyTab;
class ManageDbFileTab;

// The company window: creates a company as a copy of the model company or of another company
// (tab "Create Company"), deletes one ("DeleteCompany") and looks after the open company's
// database ("Manage DB File"). The dispatcher asks for the tabs each opening needs.
class frmCompanySettings : public QWidget, public shell::NavigationTarget
{
    Q_OBJECT

public:
    explicit frmCompanySettings(QWidget *parent = nullptr);

    // Set for the opening that edits the open company: the save then asks the update right.
    bool mblnEditMode = false;

    QTabWidget *tabCompany;
    QComboBox *cboExistingCompanies;
    QLineEdit *txtCompCode;
    QLineEdit *txtbackupPath;
    QPushButton *cmdbrowse;
    QPushButton *cmdSubmit;
    QPushButton *cmdClose;
    QProgressBar *ProgressBar1;
    DeleteCompanyTab *deleteTab;
    ManageDbFileTab *manageTab;

    void PrepareFor(Purpose purpose) override;

    // Creates the company the first tab describes; true when it was created.
    bool cmdSubmit_Click();
    void cmdbrowse_Click();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *createTab();
    void fillExistingCompanies();
    void refreshTab(int index);
    void keepCodeAsTyped(const QString &text);
    void endSave(bool focusCode);
    void askToLoginAgain();
    void showDataPlace();

    QLabel *m_pathLabel = nullptr;
    // False on a server that keeps its databases itself: there is no folder to name.
    bool m_namesFolder = true;
};

// Puts the window under its name for the dispatcher.
void registerCompanyWindow();

} // namespace tavrin::companydb
