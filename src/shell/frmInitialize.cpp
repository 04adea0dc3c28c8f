#include "frmInitialize.h"

#include "HotKeys.h"
#include "helpers/FormControls.h"
#include "helpers/ScreenHelpers.h"
#include "helpers/WindowFrames.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrin::shell {

frmInitialize::frmInitialize(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , lblCAption(Named(new QLabel(QStringLiteral("****"), this), "lblCAption"))
    , prg(Named(new QProgressBar(this), "prg"))
    , cmdClose(NamedButton(this, "cmdClose", QStringLiteral("X")))
{
    setObjectName(QStringLiteral("frmInitialize"));
    setWindowTitle(QStringLiteral("Vosk Progress"));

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

void frmInitialize::keyPressEvent(QKeyEvent *event)
{
    QWidget::keyPressEvent(event);
    VchTypeShortKey(event->key(), event->modifiers());
}

} // namespace tavrin::shell
