/*
 * Creates a company database as a copy of the model or of an existing company, and hosts the tabs
 * for deleting companies and managing database files. The constructor builds the tabs and fills
 * the source list; PrepareFor then sets which tabs are shown and which right a save needs.
 * cmdSubmit_Click checks the input, locks the window and lets CreateCompany do the work, with
 * endSave unlocking it again. After a success the window closes and the user may go on to the
 * login.
 */
#include "frmCompanySettings.h"

#include "CompanyCopy.h"
#include "DeleteCompanyTab.h"
#include "ManageDbFileTab.h"
#include "SystemDatabase.h"

#include "shell/AppContext.h"
#include "shell/ErrorText.h"
#include "shell/HotKeys.h"
#include "shell/InstallSettings.h"
#include "shell/LoginAccounts.h"
#include "shell/PasswordWindowParts.h"
#include "shell/Rights.h"
#include "shell/UserAction.h"
#include "shell/WindowNames.h"
#include "shell/frmMDIMain.h"
#include "shell/helpers/FormControls.h"
#include "shell/helpers/FormStyle.h"
#include "shell/helpers/ListHelpers.h"
#include "shell/helpers/WaitCursor.h"

#include "platform/db/Connection.h"
#include "platform/db/DatabaseServer.h"
#include "platform/db/DbError.h"
#include "platform/sys/Paths.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Messages.h"

#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tavrin::companydb {

namespace {

// Tab positions, which must match the order of the addTab calls in the constructor. PrepareFor,
// refreshTab and the F5 key all pick tabs by these numbers.
constexpr int CreateTab = 0;
constexpr int DeleteTab = 1;
constexpr int ManageTab = 2;

// Display text only. A save knows this entry by its place at index 0 and uses ModelCatalog instead
// of the text, so it must stay first in the list.
const QString DefaultModelItem = QStringLiteral("<DefaultModelCompany>");

// Reads the server name and login anew on each call. An unusable name makes parse throw DbError,
// so callers keep this inside RunUserAction or a try block.
db::DatabaseServer currentServer()
{
    return db::DatabaseServer(db::ServerAddress::parse(shell::globalSettings().ServerName), shell::DatabaseLogin());
}

// Both the source list and the request for a new company take the client from here, so they agree.
// An id of blanks only is trimmed to nothing and becomes DEFAULT as well.
QString clientId()
{
    const QString id = shell::globalSettings().ClientID.trimmed();
    return id.isEmpty() ? QStringLiteral("DEFAULT") : id;
}

} // namespace

frmCompanySettings::frmCompanySettings(QWidget *parent)
    : QWidget(parent)
    , tabCompany(shell::Named(new QTabWidget(this), "tabCompany"))
    , cboExistingCompanies(shell::Named(new QComboBox(this), "cboExistingCompanies"))
    , txtCompCode(shell::Named(new QLineEdit(this), "txtCompCode"))
    , txtbackupPath(shell::Named(new QLineEdit(this), "txtbackupPath"))
    , cmdbrowse(shell::NamedButton(this, "cmdbrowse", QStringLiteral("&Browse")))
    , cmdSubmit(shell::NamedButton(this, "cmdSubmit", QStringLiteral("&Save [F5]")))
    , cmdClose(shell::NamedButton(this, "cmdClose", QStringLiteral("&Close")))
    , ProgressBar1(shell::Named(new QProgressBar(this), "ProgressBar1"))
    , deleteTab(nullptr)
    , manageTab(nullptr)
{
    setObjectName(QString::fromLatin1(shell::WindowCompanySettings));
    setWindowTitle(QStringLiteral("Create Company"));

    tabCompany->addTab(createTab(), QStringLiteral("Create Company"));
    deleteTab = new DeleteCompanyTab(this);
    manageTab = new ManageDbFileTab(this);
    tabCompany->addTab(deleteTab, QStringLiteral("DeleteCompany"));
    tabCompany->addTab(manageTab, QStringLiteral("Manage DB File"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabCompany);

    connect(deleteTab, &DeleteCompanyTab::closeRequested, this, &QWidget::close);
    connect(manageTab, &ManageDbFileTab::closeRequested, this, &QWidget::close);
    // Connected after all tabs are in place, because adding the first tab already changes the
    // current index and refreshTab relies on deleteTab and manageTab being set.
    connect(tabCompany, &QTabWidget::currentChanged, this, &frmCompanySettings::refreshTab);
    connect(cmdSubmit, &QPushButton::clicked, this, &frmCompanySettings::cmdSubmit_Click);
    connect(cmdbrowse, &QPushButton::clicked, this, &frmCompanySettings::cmdbrowse_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(txtCompCode, &QLineEdit::textChanged, this, &frmCompanySettings::keepCodeAsTyped);

    shell::StyleForm(this);
    // Codes, folders and company names are taken exactly as they stand.
    for (QWidget *field : {static_cast<QWidget *>(txtCompCode), static_cast<QWidget *>(cboExistingCompanies),
                           static_cast<QWidget *>(txtbackupPath)})
        shell::SetCasingOnLeave(field, false);
    shell::passwordwindow::CentreOnScreen(this);

    fillExistingCompanies();
    // Needs createTab to have run, since it may rewrite the label made there.
    showDataPlace();
    txtCompCode->setFocus();
}

QWidget *frmCompanySettings::createTab()
{
    auto *page = new QWidget(this);
    auto *form = new QFormLayout;
    shell::AddFormRow(form, QStringLiteral("Create as a copy of existing company:"), cboExistingCompanies);
    shell::AddFormRow(form, QStringLiteral("Company Code/ File Name:"), txtCompCode);
    auto *pathRow = new QHBoxLayout;
    pathRow->addWidget(txtbackupPath);
    pathRow->addWidget(cmdbrowse);
    m_pathLabel = new QLabel(QStringLiteral("DataBasePath:"), page);
    m_pathLabel->setBuddy(txtbackupPath);
    form->addRow(m_pathLabel, pathRow);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSubmit);
    buttons->addWidget(cmdClose);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setVisible(false);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addWidget(ProgressBar1);
    layout->addStretch();
    layout->addLayout(buttons);
    return page;
}

// Where the new company's database goes: the embedded server's data folder, or the PostgreSQL
// server, which keeps its databases itself and leaves no folder to choose. Only the server's
// place is shown, never its login.
void frmCompanySettings::showDataPlace()
{
    db::ServerAddress address;
    try {
        address = db::ServerAddress::parse(shell::globalSettings().ServerName);
    } catch (const db::DbError &) {
        // No usable server name: the box stays empty and the save says so.
        return;
    }
    // A data folder in the address means the embedded server. cmdSubmit_Click reads this flag too
    // and checks the folder only when it is set.
    m_namesFolder = !address.dataFolder.isEmpty();
    if (m_namesFolder) {
        QString folder = address.dataFolder;
        if (folder.endsWith(u'/'))
            folder.chop(1);
        txtbackupPath->setText(QDir::toNativeSeparators(folder));
        return;
    }
    m_pathLabel->setText(QStringLiteral("Database server:"));
    // Keeps what stands before the first question mark: host/base?user=x is shown as host/base,
    // and a name without one is shown whole.
    txtbackupPath->setText(address.name.section(u'?', 0, 0));
    txtbackupPath->setReadOnly(true);
    cmdbrowse->setEnabled(false);
}

// The workstation's own companies of this program, each by its code with its number kept,
// after the model company, which is offered first and chosen.
void frmCompanySettings::fillExistingCompanies()
{
    cboExistingCompanies->clear();
    // If the server cannot be reached, only this step is lost: the model entry is still added
    // below, so there is a source to copy from.
    shell::RunUserAction([this] {
        db::DatabaseServer server = currentServer();
        auto system = server.open(QString::fromLatin1(SystemCatalog));
        shell::FillControl(
            cboExistingCompanies, *system,
            [](db::Connection &open) {
                QList<shell::PickEntry> codes;
                for (const shell::CompanyEntry &company : shell::ListCompaniesOf(open, clientId(), ApplicationNumber))
                    codes.append({company.id, company.code});
                return codes;
            },
            shell::ListProgress::Shown);
    });
    cboExistingCompanies->insertItem(0, DefaultModelItem);
    cboExistingCompanies->setCurrentIndex(0);
}

// Creation and settings set mblnEditMode, which decides the right a save asks for. Deletion leaves
// it alone, because the tab that saves is hidden then.
void frmCompanySettings::PrepareFor(Purpose purpose)
{
    switch (purpose) {
    case Purpose::CreateCompany:
        mblnEditMode = false;
        setWindowTitle(QStringLiteral("Create Company"));
        tabCompany->setTabVisible(CreateTab, true);
        tabCompany->setTabVisible(DeleteTab, false);
        tabCompany->setTabVisible(ManageTab, false);
        tabCompany->setCurrentIndex(CreateTab);
        break;
    case Purpose::DeleteCompany:
        setWindowTitle(QStringLiteral("Delete Company"));
        tabCompany->setTabVisible(DeleteTab, true);
        tabCompany->setTabVisible(ManageTab, true);
        tabCompany->setCurrentIndex(DeleteTab);
        // Hidden last, once the delete tab is current: hiding the current tab would make
        // QTabWidget choose another one by itself.
        tabCompany->setTabVisible(CreateTab, false);
        break;
    case Purpose::CompanySettings:
        mblnEditMode = true;
        setWindowTitle(QStringLiteral("Company Settings"));
        for (int tab : {CreateTab, DeleteTab, ManageTab})
            tabCompany->setTabVisible(tab, true);
        break;
    default: break;
    }
}

// A tab's lists are read when the tab comes up, so they show the companies as they are then.
void frmCompanySettings::refreshTab(int index)
{
    if (index == DeleteTab)
        deleteTab->refresh();
    else if (index == ManageTab)
        manageTab->refresh();
}

// Only letters and digits in upper case; a code that would begin with a digit from 1 to 9 is
// emptied as soon as that digit is typed.
void frmCompanySettings::keepCodeAsTyped(const QString &text)
{
    // Also runs for the change that setText makes below. That second call finds nothing left to
    // filter and returns, which ends the recursion.
    const QString kept = FilterCompanyCode(text);
    if (kept == text)
        return;
    // Moves the cursor back by the number of characters removed. A dash typed after AB in ABC
    // gives AB-C with the cursor at 3; ABC is one shorter, so the cursor goes to 2. Turning ab
    // into AB removes nothing and leaves it in place.
    const int cursor = txtCompCode->cursorPosition() - int(text.size() - kept.size());
    txtCompCode->setText(kept);
    // Set after setText, which moves the cursor to the end. The bounds matter when the code is
    // emptied: 1 typed before AB gives 1 - 3 = -2, which becomes 0.
    txtCompCode->setCursorPosition(qBound(0, cursor, int(kept.size())));
}

void frmCompanySettings::cmdbrowse_Click()
{
    const std::optional<QString> chosen = ui::dialogs().existingFolder(
        QStringLiteral("Select the file location of the company database"),
        sys::driveCPath(txtbackupPath->text().trimmed()));
    if (!chosen)
        return;
    const QString path = QDir::toNativeSeparators(*chosen);
    if (path.trimmed().size() < 4) {
        ui::MsgBox(QStringLiteral("Please choose a folder instead of drive roots."), ui::MsgCritical);
        txtbackupPath->clear();
        return;
    }
    txtbackupPath->setText(path);
    // Advice only: the path is already in the box and stays there.
    if (path.contains(u' '))
        ui::MsgBox(QStringLiteral("Use DOS file/foldernaming conventions (8.3) for better safety"), ui::MsgInformation);
}

void frmCompanySettings::endSave(bool focusCode)
{
    setEnabled(true);
    // The save disables this box separately, so enabling the window alone would not bring it back,
    // and a disabled box could not take the focus below.
    txtCompCode->setEnabled(true);
    ProgressBar1->setValue(0);
    ProgressBar1->setVisible(false);
    if (focusCode)
        txtCompCode->setFocus();
}

bool frmCompanySettings::cmdSubmit_Click()
{
    if (!shell::CheckRight(mblnEditMode ? shell::RightUpdate : shell::RightCreate, QStringLiteral("Create Company")))
        return false;
    // From here on every way out has to pass through endSave, or the code box stays locked.
    txtCompCode->setEnabled(false);
    const QString code = txtCompCode->text().trimmed();
    if (code.isEmpty()) {
        ui::MsgBox(QStringLiteral("Please Enter company code"), ui::MsgExclamation);
        endSave(true);
        return false;
    }
    // The databases live where the server keeps them; the folder named here must still be one
    // that exists, as the office expects of it.
    if (m_namesFolder
        && (!QDir(sys::driveCPath(txtbackupPath->text().trimmed())).exists()
            || txtbackupPath->text().trimmed().isEmpty())) {
        ui::MsgBox(QStringLiteral("Database file location does not exist."), ui::MsgExclamation);
        endSave(true);
        return false;
    }

    // Index 0 is the model entry and -1 means nothing is chosen; both copy ModelCatalog. From
    // index 1 on, the shown code itself is the catalog to copy.
    const NewCompanyRequest request{code,
                                    cboExistingCompanies->currentIndex() <= 0
                                        ? QString::fromLatin1(ModelCatalog)
                                        : cboExistingCompanies->currentText().trimmed(),
                                    clientId()};
    setEnabled(false);
    ProgressBar1->setVisible(true);
    ProgressBar1->setValue(20);
    bool created = false;
    try {
        const shell::WaitCursor wait;
        db::DatabaseServer server = currentServer();
        // A refusal comes back as an empty outcome with its own message, while database failures
        // arrive as exceptions below. Either way the window is unlocked before the user is told.
        const auto outcome = CreateCompany(server, request);
        if (!outcome) {
            endSave(true);
            outcome.refusal().show();
            return false;
        }
        ProgressBar1->setValue(95);
        created = true;
    } catch (const db::DbError &error) {
        // Only a code already taken in the company list sends the focus back to the code box for a
        // new one.
        endSave(error.kind() == db::ErrorKind::UniqueViolation);
        if (error.kind() == db::ErrorKind::DatabaseExists)
            ui::MsgBox(QStringLiteral("The company already exists"), ui::MsgExclamation);
        else if (error.kind() == db::ErrorKind::UniqueViolation)
            ui::MsgBox(QStringLiteral("This company code already exists, enter a new one."), ui::MsgInformation);
        else
            ui::MsgBox(QStringLiteral("Required Fileds are not filled properly") + shell::ErrorText(error)
                           + QStringLiteral("\nThe company was not created."),
                       ui::MsgInformation);
        return false;
    } catch (const std::exception &error) {
        endSave(false);
        shell::ShowUserError(error, ui::MsgCritical);
        return false;
    }
    endSave(false);
    cmdClose->setFocus();
    close();
    if (created)
        askToLoginAgain();
    return created;
}

// The window may be gone by now: only the main window is used.
void frmCompanySettings::askToLoginAgain()
{
    if (ui::MsgBox(QStringLiteral("Company Created Successfully. Do you want to login to new company"),
                   ui::MsgYesNo + ui::MsgQuestion)
        != ui::MsgResult::Yes)
        return;
    // Open windows are closed before the login appears; without a main window the Yes has no
    // effect.
    if (shell::frmMDIMain *main = shell::MainWindow()) {
        main->CloseAllWindows();
        main->ShowLoginWindow();
    }
}

void frmCompanySettings::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier) {
        // F5 is used up on every tab but saves only on the create tab, so it cannot start a
        // creation from the other two.
        if (tabCompany->currentIndex() == CreateTab && tabCompany->isTabVisible(CreateTab))
            cmdSubmit_Click();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        // The first Escape puts away the delete tab's frame and wipes the typed password; the next
        // one closes the window. While another tab is in front the frame does not count as
        // visible, so Escape closes at once.
        if (deleteTab->Frame1->isVisible()) {
            deleteTab->Frame1->hide();
            deleteTab->txtPassword->clear();
        } else {
            close();
        }
        return;
    }
    QWidget::keyPressEvent(event);
    // Plain F5 and Escape have returned above and never reach the voucher types' hot keys; F5 with
    // a modifier does.
    shell::VchTypeShortKey(event->key(), event->modifiers());
}

void registerCompanyWindow()
{
    shell::registerWindow(QString::fromLatin1(shell::WindowCompanySettings), [] { return new frmCompanySettings; });
}

} // namespace tavrin::companydb
