/*
 * Builds the About box in code: name and version on the left, two buttons on the right, centred on
 * the screen's width and a little below the middle of the client area's height. OK closes it,
 * while the system button writes a line to the user log and then shows the machine's details in a
 * message box. Keys that reach the dialog also go to the voucher hot keys.
 */
#include "frmAbout.h"

#include "AuditLog.h"
#include "HotKeys.h"
#include "Version.h"
#include "helpers/FormControls.h"
#include "helpers/ScreenHelpers.h"

#include "platform/ui/Messages.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSysInfo>
#include <QVBoxLayout>

namespace tavrin::shell {

namespace {

// How far below the vertical centre of the main window's client area the window stands.
constexpr double BelowCentreTwips = 800;

} // namespace

frmAbout::frmAbout(QWidget *parent)
    : QDialog(parent)
    , lblVersion(Named(new QLabel(this), "lblVersion"))
    // Not NamedButton: with no boxes to move between, Enter on a button with the focus presses it.
    , cmdOK(Named(new QPushButton(QStringLiteral("OK"), this), "cmdOK"))
    , cmdSysInfo(Named(new QPushButton(QStringLiteral("&System Info..."), this), "cmdSysInfo"))
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About ") + ui::applicationTitle());

    auto *title = new QLabel(ProductName(), this);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSize(titleFont.pointSize() + 4);
    title->setFont(titleFont);
    lblVersion->setText(QStringLiteral("Version ") + RunningVersion().text());

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdSysInfo);
    buttons->addStretch();
    auto *texts = new QVBoxLayout;
    texts->addWidget(title);
    texts->addWidget(lblVersion);
    texts->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(texts, 1);
    layout->addLayout(buttons);
    resize(TwipsToPixels(5700), TwipsToPixels(2700));
    cmdOK->setDefault(true);

    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::cmdSysInfo_Click);

    // The size must be set by now, as width() and height() go into these sums, which run in twips
    // until move() needs pixels. On a screen 28800 twips wide, a window of 5700 gets left = (28800
    // - 5700) / 2 = 11550.
    const double left = (ScreenWidthTwips() - PixelsToTwips(width())) / 2;
    const double top = (AvailableClientHeight() - PixelsToTwips(height())) / 2 + BelowCentreTwips;
    move(TwipsToPixels(left), TwipsToPixels(top));
}

void frmAbout::cmdSysInfo_Click()
{
    WriteUserLog(UserLogNew, QStringLiteral("System information checked"));
    ShowSystemInfo();
}

// One arg call fills the five places in a single pass, so a percent sign in a computer name is not
// taken for a further place.
void ShowSystemInfo()
{
    // No system-information program to start here: the computer's own details, as Qt knows them.
    const QString text = QStringLiteral("Operating system: %1\nKernel: %2 %3\nProcessor: %4\nComputer name: %5")
                             .arg(QSysInfo::prettyProductName(), QSysInfo::kernelType(), QSysInfo::kernelVersion(),
                                  QSysInfo::currentCpuArchitecture(), QSysInfo::machineHostName());
    ui::MsgBox(text, ui::MsgInformation, QStringLiteral("System Information"));
}

void frmAbout::keyPressEvent(QKeyEvent *event)
{
    // The key goes on to the hot keys even when QDialog has already used it.
    QDialog::keyPressEvent(event);
    VchTypeShortKey(event->key(), event->modifiers());
}

} // namespace tavrin::shell
