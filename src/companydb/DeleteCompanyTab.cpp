/*
 * Lists the companies of this client and drops the chosen one once the right, the password and a
 * final question have all let it through. The Delete button runs deleteSelected, which on its
 * first pass only opens the password frame and stops. A matching password sets m_passwordConfirmed
 * and runs deleteSelected again from the top, and that second pass takes the flag and goes on to
 * the question and the deletion. The flag is the only state carried between the two passes. The
 * list is filled by refresh, which the constructor does not call.
 */
#include "DeleteCompanyTab.h"

#include "CompanyFiles.h"
#include "SystemDatabase.h"

#include "shell/AppContext.h"
#include "shell/InstallSettings.h"
#include "shell/Passwords.h"
#include "shell/Rights.h"
#include "shell/UserAction.h"
#include "shell/helpers/FormControls.h"
#include "shell/helpers/ScreenHelpers.h"
#include "shell/helpers/WaitCursor.h"

#include "platform/db/Connection.h"
#include "platform/db/DatabaseServer.h"
#include "platform/ui/Messages.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <utility>

namespace tavrin::companydb {

namespace {

// Builds a server object from the settings and login of the moment, so each action follows what
// they hold when it starts.
db::DatabaseServer loggedInServer()
{
    return db::DatabaseServer(db::ServerAddress::parse(shell::globalSettings().ServerName), shell::DatabaseLogin());
}

} // namespace

QString DeleteCompanyQuestion(const QString &code, const QString &name)
{
    // A name that is blank or only repeats the code adds nothing. Code C01 with the name " C01 "
    // gives C01, while the name "North School" gives C01 (North School). The comparison with the
    // code respects letter case.
    const QString named = name.trimmed().isEmpty() || name.trimmed() == code
        ? code
        : QStringLiteral("%1 (%2)").arg(code, name.trimmed());
    return QStringLiteral("You choosed to delete the database of the company %1. you may not be able to recover it "
                          "anymore. Are you sure to proceed")
        .arg(named);
}

DeleteCompanyTab::DeleteCompanyTab(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DeleteCompany"));
    lvwCompanyList = shell::Named(new QTreeWidget(this), "lvwCompanyList");
    lvwCompanyList->setColumnCount(2);
    lvwCompanyList->setHeaderLabels({QStringLiteral("Company Code"), QStringLiteral("Company Name")});
    lvwCompanyList->setColumnWidth(0, shell::TwipsToPixels(4000));
    lvwCompanyList->setColumnWidth(1, shell::TwipsToPixels(3000));
    lvwCompanyList->setRootIsDecorated(false);
    lvwCompanyList->setSelectionMode(QAbstractItemView::SingleSelection);
    cmdDelete = shell::NamedButton(this, "cmdDelete", QStringLiteral("&Delete"));
    cmdCancel = shell::NamedButton(this, "cmdCancel", QStringLiteral("&Close"));
    Frame1 = shell::Named(new QGroupBox(QStringLiteral("Admin Password"), this), "Frame1");
    txtPassword = shell::NewPasswordBox(Frame1, "txtPassword");
    cmdPassOK = shell::NamedButton(Frame1, "cmdPassOK", QStringLiteral("&OK"));

    auto *frameLayout = new QHBoxLayout(Frame1);
    frameLayout->addWidget(txtPassword, 1);
    frameLayout->addWidget(cmdPassOK);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Frame1, 1);
    buttons->addStretch();
    buttons->addWidget(cmdDelete);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Select Company:"), this));
    layout->addWidget(lvwCompanyList, 1);
    layout->addLayout(buttons);
    // Starts hidden; deleteSelected shows it when a password is needed, and keyPressEvent relies
    // on its visibility to decide who gets Esc.
    Frame1->hide();

    connect(cmdDelete, &QPushButton::clicked, this, &DeleteCompanyTab::deleteSelected);
    connect(cmdPassOK, &QPushButton::clicked, this, &DeleteCompanyTab::confirmPassword);
    // Enter in the password box confirms, as in every password box of the program.
    connect(txtPassword, &QLineEdit::returnPressed, this, &DeleteCompanyTab::confirmPassword);
    connect(cmdCancel, &QPushButton::clicked, this, &DeleteCompanyTab::closeRequested);
}

void DeleteCompanyTab::refresh()
{
    // Cleared before the read, so a failed read leaves an empty list instead of companies from an
    // earlier one.
    lvwCompanyList->clear();
    shell::RunUserAction([this] {
        db::DatabaseServer server = loggedInServer();
        auto system = server.open(QString::fromLatin1(SystemCatalog));
        for (const ListedCompany &company : ClientCompanies(*system, shell::globalSettings().ClientID)) {
            auto *item = new QTreeWidgetItem(lvwCompanyList, {company.code, company.name});
            item->setData(0, Qt::UserRole, company.id);
        }
    });
}

void DeleteCompanyTab::keyPressEvent(QKeyEvent *event)
{
    // Esc takes the password frame away first; without it the window has the key.
    if (event->key() == Qt::Key_Escape && Frame1->isVisible()) {
        Frame1->hide();
        txtPassword->clear();
        lvwCompanyList->setFocus();
        // Accepting the event keeps it from going on to the parent widget, so one press of Esc
        // closes the frame and nothing more.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void DeleteCompanyTab::deleteSelected()
{
    // A confirmation serves the one deletion it was typed for, whatever stops it.
    const bool confirmed = std::exchange(m_passwordConfirmed, false);
    if (!shell::CheckRight(shell::RightView, QStringLiteral("Delete Company")))
        return;
    // The tree can keep a current item that is no longer selected. Such a row does not look chosen
    // to the user, so it counts as no choice.
    QTreeWidgetItem *item = lvwCompanyList->currentItem();
    if (item && !item->isSelected())
        item = nullptr;
    const QString code = item ? item->text(0) : QString();
    // Runs on both passes, before the password is asked for, so a company that may not be deleted
    // is refused without anyone typing a password. With no row chosen the code passed is empty.
    if (const shell::Outcome<> deletable = DeletableCompany(code, shell::app().CompanyCatalog); !deletable) {
        deletable.refusal().show();
        lvwCompanyList->setFocus();
        return;
    }
    // First pass: show an empty password box and stop. The work resumes from confirmPassword, not
    // from here.
    if (!confirmed) {
        Frame1->show();
        txtPassword->clear();
        txtPassword->setFocus();
        return;
    }
    Frame1->hide();

    if (lvwCompanyList->topLevelItemCount() == 0)
        return;
    // The question names the company, so nothing is asked until one is chosen.
    if (!item) {
        ui::MsgBox(QStringLiteral("Select a company to delete."), ui::MsgInformation);
        lvwCompanyList->setFocus();
        return;
    }
    // Any answer but Yes ends the attempt. The confirmation was already taken at the top, so
    // trying again needs the password again.
    if (ui::MsgBox(DeleteCompanyQuestion(code, item->text(1)), ui::MsgYesNo | ui::MsgQuestion) != ui::MsgResult::Yes) {
        lvwCompanyList->setFocus();
        return;
    }

    // Both buttons stay off while the deletion runs, so it can be neither started twice nor closed
    // from this tab.
    cmdDelete->setEnabled(false);
    cmdCancel->setEnabled(false);
    {
        const shell::WaitCursor wait;
        shell::RunUserAction(
            [&] {
                db::DatabaseServer server = loggedInServer();
                auto system = server.open(QString::fromLatin1(SystemCatalog));
                // The row goes only when the deletion reports a count above zero; otherwise the
                // company stays listed. Deleting a tree item also takes it out of its tree.
                if (DeleteCompany(server, *system, code) > 0)
                    delete item;
            },
            ui::MsgInformation);
    }
    cmdDelete->setEnabled(true);
    cmdCancel->setEnabled(true);
}

void DeleteCompanyTab::confirmPassword()
{
    // A check the database could not make is told as such, never as a wrong password; the
    // typed password is not kept once it has been checked.
    bool matches = false;
    // Two results are kept apart: checked tells whether the comparison could be made at all,
    // matches what it found.
    const bool checked = shell::RunUserAction(
        [&] { matches = AdminPasswordMatches(shell::CompanyConnection(), txtPassword->text()); });
    txtPassword->clear();
    if (!checked) {
        Frame1->hide();
        return;
    }
    if (matches) {
        // Set just before the call that takes it. The second pass repeats the right and company
        // checks on the row selected now, which may not be the one selected when the frame opened.
        m_passwordConfirmed = true;
        deleteSelected();
        return;
    }
    // A wrong password closes the frame, so the next try starts from the Delete button.
    Frame1->hide();
    ui::MsgBox(QStringLiteral("Please verify admin password"), ui::MsgCritical);
}

} // namespace tavrin::companydb
