#include "frmInitialize.h"

#include "helpers/WindowFrames.h"
#include "helpers/ScreenHelpers.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrin::shell {

frmInitialize::frmInitialize(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , lblCAption(new QLabel(QStringLiteral("****"), this))
    , prg(new QProgressBar(this))
    , cmdClose(new QPushButton(QStringLiteral("X"), this))
{
    setObjectName(QStringLiteral("frmInitialize"));
    setWindowTitle(QStringLiteral("Vosk Progress"));
    lblCAption->setObjectName(QStringLiteral("lblCAption"));
    prg->setObjectName(QStringLiteral("prg"));
    cmdClose->setObjectName(QStringLiteral("cmdClose"));

    prg->setRange(0, 100);
    prg->setValue(0);
    prg->setVisible(false);
    cmdClose->setFixedWidth(TwipsToPixels(450));

    auto *top = new QHBoxLayout;
    top->addWidget(lblCAption, 1);
    top->addWidget(cmdClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(prg);
    resize(TwipsToPixels(6500), TwipsToPixels(1100));

    connect(cmdClose, &QPushButton::clicked, this, &frmInitialize::cmdClose_Click);

    placeAboveStatusBar();
    SetTopMost(this, true);
    mblnClosed = false;
}

void frmInitialize::placeAboveStatusBar()
{
    // Centred across the screen, its bottom edge on the top of the main window's status bar.
    const int left = TwipsToPixels((ScreenWidthTwips() - PixelsToTwips(width())) / 2);
    const int top = TwipsToPixels(AvailableClientHeight() - PixelsToTwips(height()));
    move(left, top);
}

void frmInitialize::ShowProgress(const QString &message, int value)
{
    lblCAption->setText(message);
    prg->setVisible(true);
    prg->setValue(qBound(prg->minimum(), value, prg->maximum()));
    // One thread does the work and the painting: let the window paint, and the close button
    // be pressed, before the caller's next step.
    QCoreApplication::processEvents();
}

void frmInitialize::cmdClose_Click()
{
    if (!blnNoClose)
        mblnClosed = true;
    close();
}

void frmInitialize::closeEvent(QCloseEvent *event)
{
    // Closing hides the window anyway, so the flag goes without showing it again.
    setWindowFlag(Qt::WindowStaysOnTopHint, false);
    event->accept();
}

} // namespace tavrin::shell
