#pragma once

#include <QString>

#include <optional>

class QWidget;

// Every message the program shows goes through one service, so tests can answer questions
// from a script and read every text a user would have seen.
namespace tavrin::ui {

// Buttons, icon and default button, added together as every window writes them
// (MsgYesNo + MsgQuestion).
enum MsgStyle : int {
    MsgOkOnly = 0,
    MsgOkCancel = 1,
    MsgAbortRetryIgnore = 2,
    MsgYesNoCancel = 3,
    MsgYesNo = 4,
    MsgRetryCancel = 5,
    MsgCritical = 16,
    MsgQuestion = 32,
    MsgExclamation = 48,
    MsgInformation = 64,
    MsgDefaultButton2 = 256,
    MsgDefaultButton3 = 512,
};

enum class MsgResult { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

inline int msgButtons(int style)
{
    return style & 0x0f;
}
inline int msgIcon(int style)
{
    return style & 0x70;
}

// The program's name, the title of a message that names none.
QString applicationTitle();

class MessageService
{
public:
    virtual ~MessageService() = default;
    virtual MsgResult msgBox(const QString &text, int style, const QString &title) = 0;
    // No value when the user cancelled.
    virtual std::optional<QString> inputBox(const QString &prompt, const QString &title,
                                            const QString &defaultText) = 0;
};

// The service in use; the desktop one until another is installed. Not owned.
MessageService &messages();
void setMessageService(MessageService *service);

MsgResult MsgBox(const QString &text, int style = MsgOkOnly, const QString &title = {});
std::optional<QString> InputBox(const QString &prompt, const QString &title = {}, const QString &defaultText = {});

class DesktopMessages : public MessageService
{
public:
    MsgResult msgBox(const QString &text, int style, const QString &title) override;
    std::optional<QString> inputBox(const QString &prompt, const QString &title, const QString &defaultText) override;
};

} // namespace tavrin::ui
