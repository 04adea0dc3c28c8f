/*
 * Routes message boxes and text prompts through one replaceable service. MsgBox and InputBox fill
 * in the application title when none is given, then call whatever messages() returns: the
 * installed service, or the desktop one that shows Qt dialogs. The dialogs are modal, so a call
 * returns once the user has answered.
 */
#include "Messages.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace tavrin::ui {

namespace {

MessageService *installed = nullptr;

QWidget *dialogParent()
{
    // Null when none of the application's windows is active; the dialog then opens without a
    // parent.
    return QApplication::activeWindow();
}

} // namespace

QString applicationTitle()
{
    return QStringLiteral("Tavrin Mini ERP");
}

MessageService &messages()
{
    static DesktopMessages desktop;
    return installed ? *installed : desktop;
}

void setMessageService(MessageService *service)
{
    // Only the pointer is kept, so the service must outlive its use here; nullptr brings the
    // desktop dialogs back.
    installed = service;
}

MsgResult MsgBox(const QString &text, int style, const QString &title)
{
    return messages().msgBox(text, style, title.isEmpty() ? applicationTitle() : title);
}

std::optional<QString> InputBox(const QString &prompt, const QString &title, const QString &defaultText)
{
    return messages().inputBox(prompt, title.isEmpty() ? applicationTitle() : title, defaultText);
}

MsgResult DesktopMessages::msgBox(const QString &text, int style, const QString &title)
{
    QMessageBox box(dialogParent());
    box.setWindowTitle(title);
    box.setText(text);
    switch (msgIcon(style)) {
    case MsgCritical: box.setIcon(QMessageBox::Critical); break;
    case MsgQuestion: box.setIcon(QMessageBox::Question); break;
    case MsgExclamation: box.setIcon(QMessageBox::Warning); break;
    case MsgInformation: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }

    struct Choice
    {
        QMessageBox::StandardButton button;
        MsgResult result;
    };
    // One list drives the buttons shown, the default and the result returned. Its order matters:
    // the default index counts along it, and its last entry is the fallback answer.
    QList<Choice> choices;
    switch (msgButtons(style)) {
    case MsgOkCancel: choices = {{QMessageBox::Ok, MsgResult::Ok}, {QMessageBox::Cancel, MsgResult::Cancel}}; break;
    case MsgAbortRetryIgnore:
        choices = {{QMessageBox::Abort, MsgResult::Abort},
                   {QMessageBox::Retry, MsgResult::Retry},
                   {QMessageBox::Ignore, MsgResult::Ignore}};
        break;
    case MsgYesNoCancel:
        choices = {{QMessageBox::Yes, MsgResult::Yes},
                   {QMessageBox::No, MsgResult::No},
                   {QMessageBox::Cancel, MsgResult::Cancel}};
        break;
    case MsgYesNo: choices = {{QMessageBox::Yes, MsgResult::Yes}, {QMessageBox::No, MsgResult::No}}; break;
    case MsgRetryCancel:
        choices = {{QMessageBox::Retry, MsgResult::Retry}, {QMessageBox::Cancel, MsgResult::Cancel}};
        break;
    default: choices = {{QMessageBox::Ok, MsgResult::Ok}}; break;
    }
    QMessageBox::StandardButtons buttons;
    for (const Choice &choice : choices)
        buttons |= choice.button;
    box.setStandardButtons(buttons);
    const int defaultIndex = (style & MsgDefaultButton3) ? 2 : (style & MsgDefaultButton2) ? 1 : 0;
    // An index past the list falls back to the first choice: MsgDefaultButton3 with MsgYesNo asks
    // for index 2 of two entries, so Yes is the default.
    box.setDefaultButton(choices.value(defaultIndex, choices.first()).button);

    // With standard buttons, exec returns the clicked button's StandardButton value, which is why
    // it can be compared with each choice.
    const int pressed = box.exec();
    for (const Choice &choice : choices) {
        if (pressed == choice.button)
            return choice.result;
    }
    // Closing the box with Esc or its close button answers Cancel where there is one.
    return buttons.testFlag(QMessageBox::Cancel) ? MsgResult::Cancel : choices.last().result;
}

std::optional<QString> DesktopMessages::inputBox(const QString &prompt, const QString &title,
                                                 const QString &defaultText)
{
    bool ok = false;
    const QString text = QInputDialog::getText(dialogParent(), title, prompt, QLineEdit::Normal, defaultText, &ok);
    // Cancelling gives nullopt, while accepting an empty field gives an empty string, so callers
    // can tell the two apart.
    if (!ok)
        return std::nullopt;
    return text;
}

} // namespace tavrin::ui
