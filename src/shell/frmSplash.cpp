#include "frmSplash.h"

namespace tavrin::shell {

// Placeholder: being written.
frmSplash::frmSplash(QWidget *parent) : QDialog(parent), lblRevision(nullptr), tmrClose(nullptr) {}
bool frmSplash::RunGuards() { return true; }
void frmSplash::mousePressEvent(QMouseEvent *event) { QDialog::mousePressEvent(event); }
void frmSplash::keyPressEvent(QKeyEvent *event) { QDialog::keyPressEvent(event); }

} // namespace tavrin::shell
