#pragma once

#include "platform/ui/Dialogs.h"
#include "platform/ui/Messages.h"

#include <QList>
#include <QStringList>
#include <QVariant>

#include <deque>
#include <optional>

namespace tavrin::test {

struct ShownMessage
{
    QString text;
    int style = 0;
    QString title;

    int icon() const { return ui::msgIcon(style); }
    int buttons() const { return ui::msgButtons(style); }
    // An error or a warning: what a test may not let pass unread.
    bool isAlarm() const { return icon() == ui::MsgCritical || icon() == ui::MsgExclamation; }
};

// Answers questions from a queue and records every message shown. A question with no
// answer queued fails the running test: a test must say what the user would answer.
// An error or warning that the test never read (through texts() or shown()) fails it too,
// when the service goes or its messages are cleared, so a swallowed error cannot pass unseen.
// Installs itself for its lifetime.
class ScriptedMessages : public ui::MessageService
{
public:
    ScriptedMessages();
    ~ScriptedMessages() override;

    void answer(ui::MsgResult result) { m_answers.push_back(result); }
    void answerInput(std::optional<QString> text) { m_inputs.push_back(std::move(text)); }

    const QList<ShownMessage> &shown() const;
    QStringList texts() const;
    void clear();
    // The texts shown since the last take or clear, forgotten as they are read: each step of
    // a test sees only what that step said.
    QStringList takeTexts();
    // Fails the running test for every error or warning shown since the last read.
    void checkAllRead();
    bool allAnswersUsed() const { return m_answers.empty() && m_inputs.empty(); }

    ui::MsgResult msgBox(const QString &text, int style, const QString &title) override;
    std::optional<QString> inputBox(const QString &prompt, const QString &title, const QString &defaultText) override;

private:
    std::deque<ui::MsgResult> m_answers;
    std::deque<std::optional<QString>> m_inputs;
    QList<ShownMessage> m_shown;
    // Messages before this index have been read by the test.
    mutable qsizetype m_read = 0;
};

// Answers the common dialogs from a queue; an unexpected dialog fails the test and is cancelled.
class ScriptedDialogs : public ui::DialogService
{
public:
    ScriptedDialogs();
    ~ScriptedDialogs() override;

    // A file or folder name, a QColor or a QFont; a null QVariant cancels.
    void answer(const QVariant &value) { m_answers.push_back(value); }
    bool allAnswersUsed() const { return m_answers.empty(); }
    const QStringList &captions() const { return m_captions; }

    std::optional<QString> openFileName(const QString &caption, const QString &folder, const QString &filter) override;
    std::optional<QString> saveFileName(const QString &caption, const QString &folder, const QString &filter) override;
    std::optional<QString> existingFolder(const QString &caption, const QString &folder) override;
    std::optional<QColor> color(const QColor &initial) override;
    std::optional<QFont> font(const QFont &initial) override;
    bool printer(QPrinter &printer) override;
    // Records the document and opens nothing; says it was opened unless the desktop was
    // made to have no program for documents.
    bool openDocument(const QString &path) override;
    const QStringList &openedDocuments() const { return m_opened; }
    // A desktop with no program for any document: openDocument records it and says so.
    void setNoProgramOpensDocuments(bool none = true) { m_noProgram = none; }

private:
    std::optional<QVariant> next(const QString &caption);
    QStringList m_opened;
    bool m_noProgram = false;
    std::deque<QVariant> m_answers;
    QStringList m_captions;
};

} // namespace tavrin::test
