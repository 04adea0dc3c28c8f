/*
 * Plays the user for message boxes, input boxes and common dialogs. Each service installs itself
 * when made and clears the program's pointer when destroyed; a call is recorded first and then
 * answered from the front of a queue, so answers must be queued in the order the program asks. An
 * empty queue fails the test and answers as a cancel, which lets the program carry on. Messages
 * also keep a read mark, which turns errors and warnings the test never looked at into failures.
 */
#include "ScriptedServices.h"

#include "TestMain.h"

#include <QTest>

namespace tavrin::test {

ScriptedMessages::ScriptedMessages()
{
    ui::setMessageService(this);
}

ScriptedMessages::~ScriptedMessages()
{
    // Uninstalled before the check, so the program no longer points at this object while failures
    // are reported.
    ui::setMessageService(nullptr);
    checkAllRead();
}

void ScriptedMessages::checkAllRead()
{
    for (qsizetype i = m_read; i < m_shown.size(); ++i) {
        if (!m_shown.at(i).isAlarm())
            continue;
        const QString failure = QStringLiteral("An error or warning was shown and never checked: ")
            + m_shown.at(i).text;
        // QTest::qFail needs a running test function; a service that outlives one reports another
        // way.
        if (QTest::currentTestFunction())
            QTest::qFail(qPrintable(failure), __FILE__, __LINE__);
        else
            failOutsideTest(failure);
    }
    // Moving the mark to the end means each alarm is reported once, even if clear() and then the
    // destructor both check.
    m_read = m_shown.size();
}

void ScriptedMessages::clear()
{
    checkAllRead();
    m_shown.clear();
    m_read = 0;
}

const QList<ShownMessage> &ScriptedMessages::shown() const
{
    // Handing out the list counts as reading all of it, so ask for it only where the messages are
    // really examined.
    m_read = m_shown.size();
    return m_shown;
}

QStringList ScriptedMessages::takeTexts()
{
    // texts() must come before clear(): it moves the read mark, so the check inside clear() finds
    // nothing unread.
    const QStringList read = texts();
    clear();
    return read;
}

QStringList ScriptedMessages::texts() const
{
    m_read = m_shown.size();
    QStringList texts;
    for (const ShownMessage &message : m_shown)
        texts.append(message.text);
    return texts;
}

ui::MsgResult ScriptedMessages::msgBox(const QString &text, int style, const QString &title)
{
    m_shown.append({text, style, title});
    // A box with only an OK button leaves no choice, so it uses up no queued answer.
    if (ui::msgButtons(style) == ui::MsgOkOnly)
        return ui::MsgResult::Ok;
    if (m_answers.empty()) {
        QTest::qFail(qPrintable(QStringLiteral("Unexpected question: ") + text), __FILE__, __LINE__);
        // qFail() records the failure and returns, so the program still needs an answer to go on
        // with.
        return ui::MsgResult::Cancel;
    }
    const ui::MsgResult result = m_answers.front();
    m_answers.pop_front();
    return result;
}

std::optional<QString> ScriptedMessages::inputBox(const QString &prompt, const QString &title, const QString &)
{
    m_shown.append({prompt, ui::MsgOkCancel, title});
    if (m_inputs.empty()) {
        QTest::qFail(qPrintable(QStringLiteral("Unexpected input box: ") + prompt), __FILE__, __LINE__);
        return std::nullopt;
    }
    // A queued nullopt is the user cancelling; an empty text is OK pressed with nothing typed.
    std::optional<QString> text = m_inputs.front();
    m_inputs.pop_front();
    return text;
}

ScriptedDialogs::ScriptedDialogs()
{
    ui::setDialogService(this);
}

ScriptedDialogs::~ScriptedDialogs()
{
    ui::setDialogService(nullptr);
}

std::optional<QVariant> ScriptedDialogs::next(const QString &caption)
{
    m_captions.append(caption);
    if (m_answers.empty()) {
        QTest::qFail(qPrintable(QStringLiteral("Unexpected dialog: ") + caption), __FILE__, __LINE__);
        return std::nullopt;
    }
    const QVariant value = m_answers.front();
    m_answers.pop_front();
    // The null answer is taken off the queue like any other, so the next dialog gets the answer
    // after it.
    if (value.isNull())
        return std::nullopt;
    return value;
}

std::optional<QString> ScriptedDialogs::openFileName(const QString &caption, const QString &, const QString &)
{
    const auto value = next(caption);
    return value ? std::optional<QString>(value->toString()) : std::nullopt;
}

std::optional<QString> ScriptedDialogs::saveFileName(const QString &caption, const QString &, const QString &)
{
    const auto value = next(caption);
    return value ? std::optional<QString>(value->toString()) : std::nullopt;
}

std::optional<QString> ScriptedDialogs::existingFolder(const QString &caption, const QString &)
{
    const auto value = next(caption);
    return value ? std::optional<QString>(value->toString()) : std::nullopt;
}

std::optional<QColor> ScriptedDialogs::color(const QColor &)
{
    const auto value = next(QStringLiteral("Color"));
    return value ? std::optional<QColor>(value->value<QColor>()) : std::nullopt;
}

std::optional<QFont> ScriptedDialogs::font(const QFont &)
{
    const auto value = next(QStringLiteral("Font"));
    return value ? std::optional<QFont>(value->value<QFont>()) : std::nullopt;
}

bool ScriptedDialogs::printer(QPrinter &)
{
    // Any answer that is not null accepts the dialog; its value is ignored and the printer is left
    // as it was.
    return next(QStringLiteral("Print")).has_value();
}

bool ScriptedDialogs::openDocument(const QString &path)
{
    m_opened.append(path);
    return !m_noProgram;
}

} // namespace tavrin::test
