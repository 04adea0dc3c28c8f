#include "frmSplash.h"

#include "Startup.h"
#include "helpers/WindowFrames.h"
#include "helpers/ScreenHelpers.h"

#include "platform/sys/Paths.h"
#include "platform/ui/Messages.h"

#include <QFileInfo>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace tavrin::shell {

namespace {

// Two blanks after "of", as the question has always read.
const QString SecondInstanceQuestion = QStringLiteral(
    "An instance of  Tavrin is already running. Are you sure to continue anyway");
const QString OlderVersionQuestion = QStringLiteral(
    "The file you are executing is older than previous. Are you sure you want to use an old version");
const QString DpiWrongText = QStringLiteral("DPI settings is wrong. Please Change DPI to default settings");

constexpr double SplashWidthTwips = 11265;
constexpr double SplashHeightTwips = 5610;
constexpr int CloseAfterMs = 5000;

} // namespace

double ScreenTwipsPerPixel(const QScreen *screen)
{
    if (!screen)
        return 0;
    // Qt keeps its logical dots per inch at the standard and scales by the pixel ratio, so a
    // pixel of the screen is the product of both.
    const double dotsPerInch = screen->logicalDotsPerInchY() * screen->devicePixelRatio();
    return dotsPerInch > 0 ? 1440.0 / dotsPerInch : 0;
}

frmSplash::frmSplash(QWidget *parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
    , lblRevision(new QLabel(this))
    , tmrClose(new QTimer(this))
{
    setObjectName(QStringLiteral("frmSplash"));
    lblRevision->setObjectName(QStringLiteral("lblRevision"));
    tmrClose->setObjectName(QStringLiteral("tmrClose"));

    auto *title = new QLabel(ProductName(), this);
    QFont titleFont = title->font();
    titleFont.setPointSize(titleFont.pointSize() * 2);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);
    lblRevision->setText(RunningVersion().text());
    lblRevision->setAlignment(Qt::AlignRight | Qt::AlignBottom);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title, 1);
    layout->addWidget(lblRevision);

    // The same 751 by 374 pixels whatever the screen's scaling: Qt's pixels already are.
    setFixedSize(TwipsToPixels(SplashWidthTwips), TwipsToPixels(SplashHeightTwips));

    tmrClose->setInterval(CloseAfterMs);
    tmrClose->setSingleShot(true);
    connect(tmrClose, &QTimer::timeout, this, &QDialog::accept);
}

bool frmSplash::RunGuards()
{
    SetTopMost(this, true);
    if (!TakeInstanceLock() && !askSecondInstance())
        return false;
    findHelpFile();
    if (!CheckVersion(RunningVersion()))
        return false;
    if (const double twips = ScreenTwipsPerPixel(screen()); twips > 0)
        CheckScreenMetrics(twips);
    SetTopMost(this, true);
    return true;
}

bool frmSplash::askSecondInstance()
{
    return ui::MsgBox(SecondInstanceQuestion, ui::MsgYesNo | ui::MsgQuestion) == ui::MsgResult::Yes;
}

void frmSplash::findHelpFile()
{
    const QString path = sys::programFolder() + QStringLiteral("/Help/TavrinERP.chm");
    m_helpFile = QFileInfo(path).isFile() ? path : QString();
}

bool frmSplash::CheckVersion(const ProgramVersion &running)
{
    lblRevision->setText(running.text());
    if (!IsOlderVersion(running, StoredVersion())) {
        StoreVersion(running);
        return true;
    }
    // A refused older start leaves the record of the newer version as it is.
    if (ui::MsgBox(OlderVersionQuestion, ui::MsgYesNo | ui::MsgQuestion) != ui::MsgResult::Yes)
        return false;
    StoreVersion(running);
    ui::MsgBox(QStringLiteral("Version ") + lblRevision->text() + QStringLiteral(" Downgraded"), ui::MsgInformation);
    return true;
}

void frmSplash::CheckScreenMetrics(double twipsPerPixel)
{
    if (!qFuzzyCompare(twipsPerPixel, TwipsPerPixel))
        ui::MsgBox(DpiWrongText, ui::MsgCritical);
}

void frmSplash::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!tmrClose->isActive())
        tmrClose->start();
}

void frmSplash::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void frmSplash::mouseReleaseEvent(QMouseEvent *event)
{
    // A click closes the splash; disabled first, so a second click cannot reach it.
    event->accept();
    setEnabled(false);
    accept();
}

void frmSplash::keyPressEvent(QKeyEvent *event)
{
    // A key closes the splash as a click does; the start-up is not run a second time.
    event->accept();
    accept();
}

} // namespace tavrin::shell
