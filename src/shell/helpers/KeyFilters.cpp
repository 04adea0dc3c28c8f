#include "KeyFilters.h"

#include "ControlKinds.h"
#include "FieldFocus.h"
#include "ListHelpers.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

namespace tavrin::shell {

using namespace forms;

namespace {

// ---- Numeric boxes and combo type-ahead --------------------------------------------------

constexpr char ReplaceOnTypeProperty[] = "tavrinReplaceOnType";

// The number a text starts with, 0 when it starts with none.
double leadingNumber(const QString &text)
{
    static const QRegularExpression number(QStringLiteral(R"(^\s*[+-]?([0-9]+(\.[0-9]*)?|\.[0-9]+))"));
    const QRegularExpressionMatch match = number.match(text);
    return match.hasMatch() ? match.captured(0).trimmed().toDouble() : 0.0;
}

bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

// The typed character of a key press, as a key filter sees it: none for Ctrl and Alt
// shortcuts, navigation keys and control characters (Enter, Escape, Tab ...).
QChar typedCharacter(const QKeyEvent &event)
{
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return {};
    const QString text = event.text();
    if (text.size() != 1 || text.at(0) < QLatin1Char(' ') || text.at(0) == QChar(0x7f))
        return {};
    return text.at(0);
}

class NumericFilter : public QObject
{
    Q_OBJECT

public:
    NumericFilter(QLineEdit *box, bool integersOnly) : QObject(box), integersOnly(integersOnly)
    {
        setObjectName(QStringLiteral("tavrinNumericFilter"));
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *box = qobject_cast<QLineEdit *>(watched);
        if (!box || event->type() != QEvent::KeyPress)
            return false;
        const QChar typed = typedCharacter(*static_cast<QKeyEvent *>(event));
        return !typed.isNull() && FilterNumericKey(typed, box, integersOnly).isNull();
    }

    bool integersOnly;
};

class TypeAheadFilter : public QObject
{
    Q_OBJECT

public:
    explicit TypeAheadFilter(QComboBox *combo) : QObject(combo)
    {
        setObjectName(QStringLiteral("tavrinTypeAheadFilter"));
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *combo = qobject_cast<QComboBox *>(watched);
        return combo && event->type() == QEvent::KeyPress && ComboTypeAhead(combo, *static_cast<QKeyEvent *>(event));
    }
};

int firstItemBeginningWith(const QComboBox *combo, const QString &text)
{
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i).startsWith(text, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

// The combo shows the text; its selected item is the one of exactly that text, if any.
void setComboText(QComboBox *combo, const QString &text)
{
    const int index = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (combo->currentIndex() != index)
        combo->setCurrentIndex(index);
    combo->setEditText(text);
    combo->lineEdit()->end(false);
}

QString withoutSelection(const QLineEdit *edit)
{
    const QString text = edit->text();
    if (!edit->hasSelectedText())
        return text.left(text.size() - 1);
    return text.left(edit->selectionStart()) + text.mid(edit->selectionStart() + edit->selectedText().size());
}

// The lines the box shows: its paragraphs, each as many lines as it wraps to.
int shownLineCount(const QTextDocument *document)
{
    int lines = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        lines += layout && layout->lineCount() > 0 ? layout->lineCount() : 1;
    }
    return lines;
}

void moveCaretToEnd(QWidget *box)
{
    if (auto *plain = qobject_cast<QPlainTextEdit *>(box))
        plain->moveCursor(QTextCursor::End);
    else if (auto *rich = qobject_cast<QTextEdit *>(box))
        rich->moveCursor(QTextCursor::End);
}

bool isModifierOrTabKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta
        || key == Qt::Key_AltGr || key == Qt::Key_Tab || key == Qt::Key_Backtab;
}

} // namespace

QChar FilterNumericKey(QChar key, QLineEdit *box, bool integersOnly)
{
    const QString text = box ? box->text() : QString();
    if (isAsciiLetter(key)) {
        if (box && (text.isEmpty() || leadingNumber(text) == 0))
            box->setText(QStringLiteral("1"));
        return {};
    }
    const bool kept = (key >= QLatin1Char('0') && key <= QLatin1Char('9'))
        || (key == QLatin1Char('-') && !text.contains(QLatin1Char('-')))
        || (key == QLatin1Char('.') && !integersOnly && !text.contains(QLatin1Char('.'))) || key == QLatin1Char('\b');
    return kept ? key : QChar();
}

void InstallNumericFilter(QLineEdit *box, bool integersOnly)
{
    if (!box)
        return;
    if (auto *filter = box->findChild<NumericFilter *>(QStringLiteral("tavrinNumericFilter"),
                                                       Qt::FindDirectChildrenOnly)) {
        filter->integersOnly = integersOnly;
        return;
    }
    box->installEventFilter(new NumericFilter(box, integersOnly));
}

bool MultiLineEnter(QWidget *box, const QKeyEvent &event, int lineLimit)
{
    QTextDocument *document = documentOf(box);
    if (!document || isModifierOrTabKey(event.key()))
        return false;
    const int limit = lineLimit == 0 ? 3 : lineLimit;
    const bool enter = isEnterKey(event.key());
    // A box that already shows too many lines lets the user type nothing more into it.
    if (shownLineCount(document) > limit) {
        SendTab(box);
        return enter;
    }
    if (!enter)
        return false;
    if (shiftState(event) == Qt::ShiftModifier) {
        // Back to the previous field, without leaving a line break behind in this one.
        SendTab(box, true);
        return true;
    }
    if (shiftState(event) != Qt::NoModifier)
        return false;
    const QString text = document->toPlainText();
    if (text.count(QLatin1Char('\n')) >= limit) {
        SendTab(box);
        return true;
    }
    moveCaretToEnd(box);
    if (text.trimmed().isEmpty()) {
        document->setPlainText(QString());
        SendTab(box);
        return true;
    }
    if (!text.contains(QLatin1Char('\n')))
        return false;
    // Enter on an empty last line (pressed twice) moves on.
    if (text.endsWith(QLatin1Char('\n'))) {
        SendTab(box);
        return true;
    }
    return false;
}

void MarkComboTextForReplacing(QComboBox &combo)
{
    if (!combo.isEditable() || !combo.lineEdit())
        return;
    combo.lineEdit()->selectAll();
    combo.setProperty(ReplaceOnTypeProperty, true);
}

bool ComboTypeAhead(QComboBox *combo, const QKeyEvent &event)
{
    if (!combo || !combo->isEditable() || !combo->lineEdit())
        return false;
    QLineEdit *edit = combo->lineEdit();
    // Only the first key after the box gained the focus may replace all of its text; any key
    // but Shift, Ctrl, Alt or Tab alone uses that up.
    if (isModifierOrTabKey(event.key()))
        return false;
    const bool replace = combo->property(ReplaceOnTypeProperty).toBool();
    combo->setProperty(ReplaceOnTypeProperty, false);
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    if (isEnterKey(event.key())) {
        edit->end(false);
        return false;
    }
    if (event.key() == Qt::Key_Backspace) {
        setComboText(combo, withoutSelection(edit));
        return true;
    }
    const QChar key = typedCharacter(event);
    if (key.isNull())
        return false;
    const QString kept = replace  ? QString()
        : edit->hasSelectedText() ? edit->text().left(edit->selectionStart())
                                  : edit->text();
    const QString typed = kept + key;
    DropDownCombo(*combo);
    const int found = firstItemBeginningWith(combo, typed);
    if (found < 0) {
        setComboText(combo, typed);
        HighlightChosenItem(*combo);
        return true;
    }
    combo->setCurrentIndex(found);
    HighlightChosenItem(*combo);
    const QString item = combo->itemText(found);
    edit->setText(item);
    // Selected from the end back to the typed part, so the caret stands after what was typed.
    edit->setSelection(int(item.size()), -int(item.size() - typed.size()));
    return true;
}

void InstallComboTypeAhead(QComboBox *combo)
{
    if (!combo
        || combo->findChild<TypeAheadFilter *>(QStringLiteral("tavrinTypeAheadFilter"), Qt::FindDirectChildrenOnly))
        return;
    // Our own completion replaces Qt's, and typing never adds an item.
    combo->setInsertPolicy(QComboBox::NoInsert);
    if (combo->isEditable())
        combo->setCompleter(nullptr);
    combo->installEventFilter(new TypeAheadFilter(combo));
}

} // namespace tavrin::shell

#include "KeyFilters.moc"
