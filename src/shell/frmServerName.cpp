#include "frmServerName.h"

namespace tavrin::shell {

// Placeholder: being written.
frmServerName::frmServerName(QWidget *parent) : QDialog(parent) {}
void frmServerName::LoadWindow() {}
void frmServerName::optDbType_Click(int) {}
bool frmServerName::cmdOK_Click() { return false; }
void frmServerName::cmdCancel_Click() {}
void frmServerName::closeEvent(QCloseEvent *event) { QDialog::closeEvent(event); }

} // namespace tavrin::shell
