#include "DeleteCompanyTab.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace tavrin::companydb {

DeleteCompanyTab::DeleteCompanyTab(QWidget *parent)
    : QWidget(parent)
{
    lvwCompanyList = new QTreeWidget(this);
    cmdDelete = new QPushButton(tr("&Delete"), this);
    cmdCancel = new QPushButton(tr("&Close"), this);
    Frame1 = new QGroupBox(tr("Admin Password"), this);
    txtPassword = new QLineEdit(Frame1);
    cmdPassOK = new QPushButton(tr("&OK"), Frame1);
    Frame1->hide();
    connect(cmdCancel, &QPushButton::clicked, this, &DeleteCompanyTab::closeRequested);
}

void DeleteCompanyTab::refresh() {}
void DeleteCompanyTab::keyPressEvent(QKeyEvent *event) { QWidget::keyPressEvent(event); }
void DeleteCompanyTab::deleteSelected() {}
void DeleteCompanyTab::confirmPassword() {}

} // namespace tavrin::companydb
