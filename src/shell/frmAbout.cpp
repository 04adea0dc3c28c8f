#include "frmAbout.h"

namespace tavrin::shell {

// Placeholder: being written.
frmAbout::frmAbout(QWidget *parent) : QDialog(parent), lblVersion(nullptr), cmdOK(nullptr), cmdSysInfo(nullptr) {}
void frmAbout::cmdSysInfo_Click() {}
void ShowSystemInfo() {}

} // namespace tavrin::shell
