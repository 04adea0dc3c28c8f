#include "frmLogin.h"

namespace tavrin::shell {

// Placeholder: being written.
frmLogin::frmLogin(QWidget *parent) : QDialog(parent) {}
frmLogin::~frmLogin() = default;
bool frmLogin::LoadWindow() { return true; }
bool frmLogin::LogCheck() { return false; }
bool frmLogin::cmdOK_Click() { return false; }
void frmLogin::cmdCancel_Click() {}
void frmLogin::Image1_Click() {}
void frmLogin::SelectCompanyId(qint64) {}
void frmLogin::ReloadAllCompanies() {}
void frmLogin::lblforgotPwd_Click() {}
void frmLogin::cboUserNames_Choose() {}
bool frmLogin::cmdShowPwd_Click() { return false; }
void frmLogin::keyPressEvent(QKeyEvent *event) { QDialog::keyPressEvent(event); }
void frmLogin::mousePressEvent(QMouseEvent *event) { QDialog::mousePressEvent(event); }
void frmLogin::mouseMoveEvent(QMouseEvent *event) { QDialog::mouseMoveEvent(event); }

} // namespace tavrin::shell
