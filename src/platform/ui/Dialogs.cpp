/*
 * Opens Qt's common dialogs over the active window and turns Qt's differing signs of a cancelled
 * dialog (an empty path, an invalid colour, a false flag) into one empty result, reached through a
 * replaceable service.
 */
#include "Dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFontDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QUrl>

namespace tavrin::ui {

namespace {

DialogService *installedDialogs = nullptr;

std::optional<QString> chosen(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

} // namespace

DialogService &dialogs()
{
    // Built on the first call, even when another service is installed, and kept until the program
    // ends.
    static DesktopDialogs desktop;
    return installedDialogs ? *installedDialogs : desktop;
}

void setDialogService(DialogService *service)
{
    // Only the pointer is kept: the service stays the caller's and must outlive its use here. A
    // null pointer brings the desktop's dialogs back.
    installedDialogs = service;
}

std::optional<QString> DesktopDialogs::openFileName(const QString &caption, const QString &folder,
                                                    const QString &filter)
{
    return chosen(QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, folder, filter));
}

std::optional<QString> DesktopDialogs::saveFileName(const QString &caption, const QString &folder,
                                                    const QString &filter)
{
    return chosen(QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, folder, filter));
}

std::optional<QString> DesktopDialogs::existingFolder(const QString &caption, const QString &folder)
{
    return chosen(QFileDialog::getExistingDirectory(QApplication::activeWindow(), caption, folder));
}

std::optional<QColor> DesktopDialogs::color(const QColor &initial)
{
    const QColor color = QColorDialog::getColor(initial, QApplication::activeWindow());
    if (!color.isValid())
        return std::nullopt;
    return color;
}

std::optional<QFont> DesktopDialogs::font(const QFont &initial)
{
    // On cancel QFontDialog hands back the initial font, so the flag alone tells a choice from a
    // cancel.
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, initial, QApplication::activeWindow());
    if (!ok)
        return std::nullopt;
    return font;
}

bool DesktopDialogs::printer(QPrinter &printer)
{
    // The dialog works on the caller's printer itself, not on a copy.
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
}

bool DesktopDialogs::openDocument(const QString &path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace tavrin::ui
