#include "frmMDIMain.h"

#include "frmLogin.h"

namespace tavrin::shell {

// Placeholder: being written.
frmMDIMain::frmMDIMain(QWidget *parent) : QMainWindow(parent), MDIArea(nullptr), tmrRecent(nullptr) {}
frmMDIMain::~frmMDIMain() = default;
QLabel *frmMDIMain::Panel(int) const { return nullptr; }
void frmMDIMain::SetPanelText(int, const QString &) {}
QString frmMDIMain::PanelText(int) const { return {}; }
void frmMDIMain::ShowStatus(const QString &) {}
QString frmMDIMain::AligntextWidth(const QString &, int, int) const { return {}; }
QMdiSubWindow *frmMDIMain::AddChild(QWidget *) { return nullptr; }
QList<QWidget *> frmMDIMain::ChildWindows() const { return {}; }
void frmMDIMain::ShowLoginWindow() {}
frmLogin *frmMDIMain::LoginWindow() const { return m_login; }
bool frmMDIMain::CloseAllWindows() { return true; }
void frmMDIMain::mnuCacade_Click() {}
void frmMDIMain::mnuCloseallZ_Click() {}
void frmMDIMain::mnuEmployee_Click() {}
void frmMDIMain::mnuDayBookMaster_Click() {}
void frmMDIMain::mnuUserGroups_Click() {}
void frmMDIMain::mnuUser_Click() {}
void frmMDIMain::mnu_chngpasswd_Click() {}
void frmMDIMain::mnulogout_Click() {}
void frmMDIMain::mnuMyappZ_Click() {}
void frmMDIMain::mnuScreensaver_Click() {}
void frmMDIMain::mnurunbackupZ_Click() {}
void frmMDIMain::mnucompactZ_Click() {}
void frmMDIMain::mnuaddprinter_Click() {}
void frmMDIMain::mnucalculator_Click() {}
void frmMDIMain::GraphicalReports() {}
void frmMDIMain::FillRecent() {}
void frmMDIMain::SetHelpFile(const QString &) {}
QAction *frmMDIMain::MenuItem(const QString &) const { return nullptr; }
void frmMDIMain::closeEvent(QCloseEvent *event) { QMainWindow::closeEvent(event); }
void frmMDIMain::resizeEvent(QResizeEvent *event) { QMainWindow::resizeEvent(event); }
bool frmMDIMain::eventFilter(QObject *watched, QEvent *event) { return QMainWindow::eventFilter(watched, event); }
frmMDIMain *MainWindow() { return nullptr; }

} // namespace tavrin::shell
