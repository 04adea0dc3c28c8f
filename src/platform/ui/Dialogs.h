#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

class QPrinter;

// The common dialogs behind one interface: tests install a scripted one so that no test ever
// waits on a modal window. Every function returns nothing when the user cancelled.
namespace tavrin::ui {

class DialogService
{
public:
    virtual ~DialogService() = default;
    virtual std::optional<QString> openFileName(const QString &caption, const QString &folder,
                                                const QString &filter) = 0;
    virtual std::optional<QString> saveFileName(const QString &caption, const QString &folder,
                                                const QString &filter) = 0;
    virtual std::optional<QString> existingFolder(const QString &caption, const QString &folder) = 0;
    virtual std::optional<QColor> color(const QColor &initial) = 0;
    virtual std::optional<QFont> font(const QFont &initial) = 0;
    // Lets the user choose and set up the printer; false when cancelled.
    virtual bool printer(QPrinter &printer) = 0;
    // Hands a finished document (an exported workbook) to the program the desktop opens such
    // files with; false when none would take it.
    virtual bool openDocument(const QString &path) = 0;
};

DialogService &dialogs();
void setDialogService(DialogService *service);

class DesktopDialogs : public DialogService
{
public:
    std::optional<QString> openFileName(const QString &caption, const QString &folder, const QString &filter) override;
    std::optional<QString> saveFileName(const QString &caption, const QString &folder, const QString &filter) override;
    std::optional<QString> existingFolder(const QString &caption, const QString &folder) override;
    std::optional<QColor> color(const QColor &initial) override;
    std::optional<QFont> font(const QFont &initial) override;
    bool printer(QPrinter &printer) override;
    bool openDocument(const QString &path) override;
};

} // namespace tavrin::ui
