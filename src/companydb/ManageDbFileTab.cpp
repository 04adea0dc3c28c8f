#include "ManageDbFileTab.h"

#include "platform/ui/FlexGrid.h"

#include <QPushButton>

namespace tavrin::companydb {

ManageDbFileTab::ManageDbFileTab(QWidget *parent)
    : QWidget(parent)
{
    msgDB = new ui::FlexGrid(this);
    cmdShrink = new QPushButton(tr("Shrink SQL Data File"), this);
    cmdChangeToUnlimited = new QPushButton(tr("AllocateMaxSpace"), this);
    Command2 = new QPushButton(tr("Repaid (DBCC)"), this);
    cmdClose = new QPushButton(tr("&Close"), this);
    connect(cmdClose, &QPushButton::clicked, this, &ManageDbFileTab::closeRequested);
}

void ManageDbFileTab::refresh() {}
void ManageDbFileTab::shrink() {}
void ManageDbFileTab::allocateMaxSpace() {}
void ManageDbFileTab::repair() {}

} // namespace tavrin::companydb
