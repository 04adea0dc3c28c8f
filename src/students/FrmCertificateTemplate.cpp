/*
 * Edits a rich-text certificate template and stores it as HTML with a name and four flags. Toolbar
 * and combos change the text through TextDoc, whose signals bring the caret's format back to the
 * buttons and combos, so the document is the one source of formatting state. The field tree drops
 * placeholders of the form <key> into the text. For a save, saveEntry must run before auditSave,
 * which logs the m_savedName it sets against the m_oldData that loadEntry kept. The toolbar must
 * exist before the signals are connected, as their handlers look its actions up by key.
 */
#include "FrmCertificateTemplate.h"

#include "CertificateTemplates.h"

#include "shell/AppContext.h"
#include "shell/AuditLog.h"
#include "shell/Registry.h"
#include "shell/Rights.h"
#include "shell/WindowNames.h"
#include "shell/helpers/FormControls.h"
#include "shell/helpers/FormStyle.h"
#include "shell/helpers/ScreenHelpers.h"

#include "platform/db/Transaction.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Messages.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHash>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tavrin::students {

namespace {

// Serves as the rights key and the list kind given to the base, and again in maySave, so the
// rights asked for there are those the window was opened with.
const QString RightsKeyName = QStringLiteral("Certificate Template");
// Put before both the old and the new name, so that the two values of one audit line read alike.
const QString AuditPrefix = QStringLiteral("Template Name : ");

const QString StartFontName = QStringLiteral("Times New Roman");
constexpr int StartFontSize = 8;
// Both bounds are in the list, so 4 to 72 gives 69 entries. They limit what is offered, not what
// may be typed into the editable combo.
constexpr int SmallestFontSize = 4;
constexpr int LargestFontSize = 72;

// What ends a sentence and what ends a word, for the Ctrl+S and Ctrl+W selections.
const QString SentenceEnds = QStringLiteral(".?!");
// Holds every sentence end as well, so a word search also stops at the end of a sentence. Only the
// blank counts as white space here.
const QString WordEnds = QStringLiteral(" ,;:.?!");

// The key ties four places together: the caption in buttonText, the action's object name, the
// lookup in toolbarAction and the branch in FormatToolBar_ButtonClick. Renaming one means changing
// all of them.
struct ToolbarButton
{
    const char *key;
    const char *toolTip;
    // Set for the buttons that show the state of the text at the caret; the others just carry out
    // a command.
    bool checkable;
};

// By key, as the window and its tests name them.
constexpr ToolbarButton ToolbarButtons[] = {
    {"Bold", "Bold", true},
    {"Italic", "Italic", true},
    {"UnderLine", "Underline", true},
    {"LeftAlignment", "Align Left", true},
    {"MiddleAlignment", "Align Middle", true},
    {"RightAlignment", "Align Right", true},
    {"Font", "Format Text", false},
    {"BackColor", "Change the Background Color.", false},
    {"FontColor", "Font Color", false},
    {"Uppercase", "Change Text to Upper Case", false},
    {"Lowercase", "Change the Text to lower case", false},
    {"Delete", "Delete the Selected Text", false},
};

// The text a button shows: the key's own initial or a sign, as the toolbar has no pictures.
QString buttonText(const QString &key)
{
    static const QHash<QString, QString> texts{
        {QStringLiteral("Bold"), QStringLiteral("B")},
        {QStringLiteral("Italic"), QStringLiteral("I")},
        {QStringLiteral("UnderLine"), QStringLiteral("U")},
        {QStringLiteral("LeftAlignment"), QStringLiteral("Left")},
        {QStringLiteral("MiddleAlignment"), QStringLiteral("Centre")},
        {QStringLiteral("RightAlignment"), QStringLiteral("Right")},
        {QStringLiteral("Font"), QStringLiteral("Font")},
        {QStringLiteral("BackColor"), QStringLiteral("Back")},
        {QStringLiteral("FontColor"), QStringLiteral("Colour")},
        {QStringLiteral("Uppercase"), QStringLiteral("AB")},
        {QStringLiteral("Lowercase"), QStringLiteral("ab")},
        {QStringLiteral("Delete"), QStringLiteral("Del")},
    };
    // A key without an entry shows itself, so a button added to the table alone still gets a
    // caption.
    return texts.value(key, key);
}

// At most four significant digits and no trailing zeros: 12.0 gives "12", which reads like the
// list's own entry, and 10.5 stays "10.5".
QString sizeText(double points)
{
    return QString::number(points, 'g', 4);
}

// The modifiers must match exactly, so Ctrl+Shift+S does not also count as Ctrl+S. The keypad flag
// is masked out first, as it says only where the key sits.
bool isSelectionKey(const QKeyEvent &event, Qt::KeyboardModifiers modifiers)
{
    return (event.modifiers() & ~Qt::KeypadModifier) == modifiers
        && (event.key() == Qt::Key_S || event.key() == Qt::Key_W);
}

} // namespace

FrmCertificateTemplate::FrmCertificateTemplate(QWidget *parent)
    : RecordWindow({.rightsKey = RightsKeyName,
                    .escCloses = true,
                    .listKind = RightsKeyName,
                    .duplicateText = QStringLiteral("This Name already exists, enter a new one."),
                    .refusesMissingRecord = true},
                   parent)
    , txtTemplateName(shell::Named(new QLineEdit(this), "txtTemplateName"))
    , TextDoc(shell::Named(new QTextEdit(this), "TextDoc"))
    , trvMain(shell::Named(new QTreeWidget(this), "trvMain"))
    , chkCheckFees(shell::Named(new QCheckBox(QStringLiteral("CheckFees"), this), "chkCheckFees"))
    , chkStudent(shell::Named(new QCheckBox(QStringLiteral("Student"), this), "chkStudent"))
    , chkStaff(shell::Named(new QCheckBox(QStringLiteral("Staff"), this), "chkStaff"))
    , chkTC(shell::Named(new QCheckBox(QStringLiteral("Transfer Certificate"), this), "chkTC"))
    , ComboFontNames(shell::Named(new QComboBox(this), "ComboFontNames"))
    , ComboFontSize(shell::Named(new QComboBox(this), "ComboFontSize"))
    , FormatToolBar(shell::Named(new QToolBar(this), "FormatToolBar"))
    , cmdSave(shell::NamedButton(this, "cmdSave", QStringLiteral("&Save [F5]")))
    , cmdClose(shell::NamedButton(this, "cmdClose", QStringLiteral("&Close")))
{
    buildControls();
    shell::StyleForm(this);
    // The window's look is for its fields; the template keeps a document font of its own.
    TextDoc->setFont(CertificateTemplates::DocumentFont());
    // Enter in the template is a new paragraph, never a move to the next field.
    shell::SetMultiLineLimit(TextDoc, -1);
    // After StyleForm, so that these keys reach the window before the shared field filter.
    TextDoc->installEventFilter(this);
    // Lets eventFilter turn Enter on a tree node into an insertion, the keyboard's counterpart of
    // the double click.
    trvMain->installEventFilter(this);
    // Filling the combos does not emit activated, so fontChosen does not run and the document's
    // font is left as set above.
    fillFontLists();
    fillFieldTree();
    resize(shell::TwipsToPixels(shell::ScreenWidthTwips()), shell::TwipsToPixels(shell::AvailableClientHeight()));
}

// ---- Building ------------------------------------------------------------------------------

void FrmCertificateTemplate::buildControls()
{
    setObjectName(QString::fromLatin1(shell::WindowCertificateTemplate));
    setWindowTitle(QStringLiteral("Certificate Template"));
    // Comes before the connections below: showSelectionFormat and showAlignment use the toolbar's
    // actions without a null test, and TextDoc may signal as soon as its font or text is set.
    buildToolbar();
    TextDoc->setAcceptRichText(true);
    trvMain->setColumnCount(1);
    trvMain->setHeaderHidden(true);
    trvMain->setRootIsDecorated(true);
    ComboFontNames->setEditable(true);
    ComboFontSize->setEditable(true);

    auto *name = new QFormLayout;
    shell::Named(shell::AddFormRow(name, QStringLiteral("Template Name:"), txtTemplateName), "lblTemplateName");

    auto *format = new QHBoxLayout;
    format->addWidget(shell::Named(new QLabel(QStringLiteral("Font Name:"), this), "Text1"));
    format->addWidget(ComboFontNames, 2);
    format->addWidget(shell::Named(new QLabel(QStringLiteral("Font Size:"), this), "Text2"));
    format->addWidget(ComboFontSize, 1);
    format->addStretch(2);

    auto *flags = new QHBoxLayout;
    for (QCheckBox *flag : {chkStudent, chkCheckFees, chkStaff, chkTC})
        flags->addWidget(flag);
    flags->addStretch();
    flags->addWidget(cmdSave);
    flags->addWidget(cmdClose);

    auto *text = new QVBoxLayout;
    text->addLayout(name);
    text->addLayout(format);
    text->addWidget(FormatToolBar);
    text->addWidget(shell::Named(new QLabel(QStringLiteral("Certificate:"), this), "lblCertificate"));
    text->addWidget(TextDoc, 1);
    text->addLayout(flags);

    auto *fields = new QVBoxLayout;
    fields->addWidget(shell::Named(new QLabel(QStringLiteral("Fields:"), this), "lblFields"));
    fields->addWidget(trvMain, 1);

    auto *layout = new QHBoxLayout(this);
    layout->addLayout(text, 4);
    layout->addLayout(fields, 1);
    shell::SetTabOrder({txtTemplateName, ComboFontNames, ComboFontSize, TextDoc, chkStudent, chkCheckFees, chkStaff,
                        chkTC, cmdSave, cmdClose, trvMain});

    setSaveButton(cmdSave);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    // Reacts to a change of the box, whether by the user or by code. It stays silent when
    // setChecked repeats the present state, so clearEntry and loadEntry call the rule themselves.
    connect(chkStudent, &QCheckBox::toggled, this, [this] { applyStudentRule(); });
    connect(trvMain, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *node) { InsertField(node); });
    // A format change and a caret move are separate signals: the caret can enter a paragraph of
    // another alignment while the character format stays the same, so each display has its own.
    connect(TextDoc, &QTextEdit::currentCharFormatChanged, this, [this] { showSelectionFormat(); });
    connect(TextDoc, &QTextEdit::cursorPositionChanged, this, [this] { showAlignment(); });
    // Picked from the list, or typed whole and taken with Enter.
    for (QComboBox *combo : {ComboFontNames, ComboFontSize})
        connect(combo, &QComboBox::activated, this, [this, combo](int index) { fontChosen(combo, index); });
}

void FrmCertificateTemplate::buildToolbar()
{
    // An action group is exclusive by default, so checking one alignment releases the other two.
    // Bold, Italic and Underline stay outside it, as they can be combined.
    auto *alignments = new QActionGroup(this);
    for (const ToolbarButton &button : ToolbarButtons) {
        const QString key = QString::fromLatin1(button.key);
        QAction *action = FormatToolBar->addAction(buttonText(key));
        action->setObjectName(key);
        action->setToolTip(QString::fromLatin1(button.toolTip));
        action->setCheckable(button.checkable);
        // Membership goes by the end of the key, so a further alignment button joins the group
        // only if its key ends the same way.
        if (key.endsWith(QLatin1String("Alignment")))
            alignments->addAction(action);
        // Connected to triggered, which a user's click emits and setChecked does not. The display
        // methods can therefore set the buttons without starting the command again.
        connect(action, &QAction::triggered, this, [this, key] { FormatToolBar_ButtonClick(key); });
    }
}

void FrmCertificateTemplate::fillFontLists()
{
    ComboFontNames->addItems(QFontDatabase::families());
    for (int size = SmallestFontSize; size <= LargestFontSize; ++size)
        ComboFontSize->addItem(QString::number(size));
}

// Builds two levels: a group node with its name, and under it one leaf per field. The leaf shows
// the field's text but carries its key in the user role, and that key is what InsertField writes.
void FrmCertificateTemplate::fillFieldTree()
{
    for (const CertificateTemplates::TemplateFieldGroup &group : CertificateTemplates::TemplateFieldTree()) {
        auto *node = new QTreeWidgetItem(trvMain, {group.name});
        for (const CertificateTemplates::TemplateField &field : group.fields) {
            auto *leaf = new QTreeWidgetItem(node, {field.text});
            leaf->setData(0, Qt::UserRole, field.key);
        }
    }
    // Only the first group starts open; the test covers a tree without groups.
    if (QTreeWidgetItem *functions = trvMain->topLevelItem(0))
        functions->setExpanded(true);
}

// ---- Steps of the record window ------------------------------------------------------------

void FrmCertificateTemplate::clearEntry()
{
    txtTemplateName->clear();
    TextDoc->clear();
    // This is the font selectionFont falls back on where the text sets none, so an emptied
    // template shows and takes the document font again.
    TextDoc->document()->setDefaultFont(CertificateTemplates::DocumentFont());
    for (QCheckBox *flag : {chkCheckFees, chkStudent, chkStaff, chkTC})
        flag->setChecked(false);
    // Needed even though the boxes were just cleared: if chkStudent was already off, no signal
    // came, and in a newly built window chkCheckFees would stay enabled.
    applyStudentRule();
    m_oldData.clear();
    txtTemplateName->setFocus();
}

// Returns false before touching a control when no such template is stored, so the entry is not
// left half filled.
bool FrmCertificateTemplate::loadEntry(qint64 refID)
{
    const std::optional<CertificateTemplates::TemplateRecord> stored = CertificateTemplates::ReadTemplate(
        shell::CompanyConnection(), refID);
    if (!stored)
        return false;
    txtTemplateName->setText(stored->name);
    TextDoc->setHtml(stored->html);
    chkStudent->setChecked(stored->student);
    // Called outright because a template with the same student flag as the one shown causes no
    // signal. It runs before the next line, since with the flag off it clears chkCheckFees.
    applyStudentRule();
    // Both flags are needed: a record stored with checkFees but without student must not show a
    // tick in a disabled box the user cannot clear.
    chkCheckFees->setChecked(stored->student && stored->checkFees);
    chkStaff->setChecked(stored->staff);
    chkTC->setChecked(stored->tc);
    // The name as stored, taken before the user can change it; auditSave logs it as the old value
    // after an edit.
    m_oldData = AuditPrefix + stored->name;
    return true;
}

void FrmCertificateTemplate::loaded()
{
    // The combos start on these whatever the text holds, until the caret moves.
    ComboFontNames->setCurrentText(StartFontName);
    // Setting the text of an editable combo does not emit activated, so this changes the display
    // only and formats nothing.
    ComboFontSize->setCurrentText(QString::number(StartFontSize));
    txtTemplateName->setFocus();
}

bool FrmCertificateTemplate::maySave()
{
    // Editing asks the right to edit even where the template was not found and is written anew.
    return shell::CheckRight(EditMode() ? shell::RightUpdate : shell::RightCreate, RightsKeyName);
}

// Checks the name first and then the text, stopping at the first that fails with the focus on it.
// Blanks alone count as empty in both, but the trimming is for the test only: saveEntry takes the
// name as typed.
bool FrmCertificateTemplate::validate()
{
    if (txtTemplateName->text().trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("Enter Certificate Template Name"), ui::MsgInformation);
        txtTemplateName->setFocus();
        return false;
    }
    // The plain text is tested because toHtml gives a whole HTML page even for an empty document
    // and so would never look empty.
    if (TextDoc->toPlainText().trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("Enter Template Values"), ui::MsgInformation);
        TextDoc->setFocus();
        return false;
    }
    return true;
}

void FrmCertificateTemplate::saveEntry(db::Transaction &transaction)
{
    const CertificateTemplates::TemplateRecord record{.id = RecordId(),
                                                      .name = txtTemplateName->text(),
                                                      .html = TextDoc->toHtml(),
                                                      .checkFees = chkCheckFees->isChecked(),
                                                      .student = chkStudent->isChecked(),
                                                      .staff = chkStaff->isChecked(),
                                                      .tc = chkTC->isChecked()};
    const qint64 id = CertificateTemplates::SaveTemplate(transaction, record);
    // Kept for auditSave, which receives the transaction but not the record.
    m_savedName = record.name;
    // Passes on the id that SaveTemplate returned, not the RecordId() put into the record, so the
    // base learns the id the template was really stored under.
    setSavedRecord({id, record.name});
}

QWidget *FrmCertificateTemplate::keyField() const
{
    return txtTemplateName;
}

// Writes on the save's own transaction, so the audit line and the template are committed or rolled
// back together. For a new template m_oldData is empty, as clearEntry left it.
void FrmCertificateTemplate::auditSave(db::Transaction &transaction, bool)
{
    if (EditMode())
        shell::InsertUserLog(transaction.connection(), shell::UserLogUpdate,
                             QStringLiteral("Certificate Template Edited"), m_oldData, AuditPrefix + m_savedName);
    else
        shell::InsertUserLog(transaction.connection(), shell::UserLogNew,
                             QStringLiteral("Certificate Template Created"), m_oldData, AuditPrefix + m_savedName);
}

void FrmCertificateTemplate::afterSave(bool)
{
    // An edit closes, also when its template had gone and was written anew.
    RecordWindow::afterSave(!EditMode());
}

// ---- The flags, the field tree ---------------------------------------------------------------

void FrmCertificateTemplate::applyStudentRule()
{
    const bool student = chkStudent->isChecked();
    chkCheckFees->setEnabled(student);
    if (!student)
        chkCheckFees->setChecked(false);
}

void FrmCertificateTemplate::InsertField(QTreeWidgetItem *node)
{
    // A node with children is a group, not a field. A group without fields passes this test but
    // has no key, so the next one stops it.
    if (!node || node->childCount() > 0)
        return;
    const QString key = node->data(0, Qt::UserRole).toString();
    if (key.isEmpty())
        return;
    QTextCursor cursor = TextDoc->textCursor();
    // Goes in as plain text, so the angle brackets are characters of the template and not markup;
    // toHtml writes them escaped. A selection is replaced by the field.
    cursor.insertText(u'<' + key + u'>');
    // textCursor() gave a copy, so the caret must be set back to stand after the field, ready for
    // further typing.
    TextDoc->setTextCursor(cursor);
}

// ---- Formatting ----------------------------------------------------------------------------

QAction *FrmCertificateTemplate::toolbarAction(const QString &key) const
{
    return FormatToolBar->findChild<QAction *>(key, Qt::FindDirectChildrenOnly);
}

QFont FrmCertificateTemplate::selectionFont() const
{
    // What the format leaves unsaid the document's own font says.
    return TextDoc->currentCharFormat().font().resolve(TextDoc->document()->defaultFont());
}

void FrmCertificateTemplate::mergeFormat(const QTextCharFormat &format)
{
    // With nothing selected the format is what the next typed text takes.
    TextDoc->mergeCurrentCharFormat(format);
}

void FrmCertificateTemplate::fontChosen(QComboBox *combo, int index)
{
    if (index < 0)
        return;
    // Carries only the one property chosen. Merged into a selection of mixed text, a new size
    // leaves each part its family, weight and colour.
    QTextCharFormat chosen;
    if (combo == ComboFontNames)
        chosen.setFontFamilies({ComboFontNames->itemText(index)});
    else
        chosen.setFontPointSize(ComboFontSize->itemText(index).toDouble());
    mergeFormat(chosen);
}

// The three styles toggle by the font at the caret, not by the button, whose check mark has
// already flipped when the click arrives. Alignment applies to whole paragraphs, the styles to the
// selection.
void FrmCertificateTemplate::FormatToolBar_ButtonClick(const QString &key)
{
    QTextCharFormat format;
    if (key == QLatin1String("Bold")) {
        format.setFontWeight(selectionFont().bold() ? QFont::Normal : QFont::Bold);
        mergeFormat(format);
    } else if (key == QLatin1String("Italic")) {
        format.setFontItalic(!selectionFont().italic());
        mergeFormat(format);
    } else if (key == QLatin1String("UnderLine")) {
        format.setFontUnderline(!selectionFont().underline());
        mergeFormat(format);
    } else if (key == QLatin1String("LeftAlignment")) {
        TextDoc->setAlignment(Qt::AlignLeft);
    } else if (key == QLatin1String("MiddleAlignment")) {
        TextDoc->setAlignment(Qt::AlignHCenter);
    } else if (key == QLatin1String("RightAlignment")) {
        TextDoc->setAlignment(Qt::AlignRight);
    } else if (key == QLatin1String("Font")) {
        chooseFont();
    } else if (key == QLatin1String("BackColor")) {
        chooseBackColor();
    } else if (key == QLatin1String("FontColor")) {
        chooseFontColor();
    } else if (key == QLatin1String("Uppercase") || key == QLatin1String("Lowercase")) {
        changeCase(key == QLatin1String("Uppercase"));
    } else if (key == QLatin1String("Delete")) {
        TextDoc->textCursor().removeSelectedText();
    }
    // Redrawn after every command, since a click flips a checkable button whatever came of it; the
    // document then decides what the buttons show.
    showSelectionFormat();
    showAlignment();
}

void FrmCertificateTemplate::chooseFont()
{
    // The dialog starts from the font at the caret; when it is cancelled nothing is merged.
    const std::optional<QFont> chosen = ui::dialogs().font(selectionFont());
    if (!chosen)
        return;
    // Of the three styles only the first whose button is pressed is taken from the dialog;
    // the rest of the dialog always applies.
    QTextCharFormat format;
    if (toolbarAction(QStringLiteral("Bold"))->isChecked())
        format.setFontWeight(chosen->bold() ? QFont::Bold : QFont::Normal);
    else if (toolbarAction(QStringLiteral("Italic"))->isChecked())
        format.setFontItalic(chosen->italic());
    else if (toolbarAction(QStringLiteral("UnderLine"))->isChecked())
        format.setFontUnderline(chosen->underline());
    format.setFontStrikeOut(chosen->strikeOut());
    format.setFontFamilies({chosen->family()});
    format.setFontPointSize(chosen->pointSizeF());
    mergeFormat(format);
}

void FrmCertificateTemplate::chooseFontColor()
{
    const QTextCharFormat current = TextDoc->currentCharFormat();
    // An unset foreground would read as black, so without one the dialog starts from the palette's
    // text colour, which is what the user sees.
    const QColor initial = current.hasProperty(QTextFormat::ForegroundBrush) ? current.foreground().color()
                                                                             : TextDoc->palette().color(QPalette::Text);
    const std::optional<QColor> chosen = ui::dialogs().color(initial);
    if (!chosen)
        return;
    QTextCharFormat format;
    format.setForeground(*chosen);
    mergeFormat(format);
}

void FrmCertificateTemplate::chooseBackColor()
{
    // The whole template's background, kept by the document itself so that the box's focus
    // colouring does not undo it and the saved text carries it.
    QTextFrame *root = TextDoc->document()->rootFrame();
    // A copy of the frame's format, changed and set back whole, so that its margins and other
    // properties stay as they were.
    QTextFrameFormat format = root->frameFormat();
    const QColor initial = format.hasProperty(QTextFormat::BackgroundBrush) ? format.background().color()
                                                                            : TextDoc->palette().color(QPalette::Base);
    const std::optional<QColor> chosen = ui::dialogs().color(initial);
    if (!chosen)
        return;
    format.setBackground(*chosen);
    root->setFrameFormat(format);
}

// Works in two passes: first it collects the changed pieces without editing, as an edit would
// upset the walk through the fragments, then it replaces them. Without a selection it does
// nothing.
void FrmCertificateTemplate::changeCase(bool upper)
{
    QTextCursor selection = TextDoc->textCursor();
    if (!selection.hasSelection())
        return;
    const int start = selection.selectionStart();
    const int end = selection.selectionEnd();
    // Piece by piece, each in its own format, so that the formatting inside the selection stays.
    struct Piece
    {
        int position;
        int length;
        QString text;
        QTextCharFormat format;
    };
    QList<Piece> pieces;
    QTextDocument *document = TextDoc->document();
    for (QTextBlock block = document->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Cuts the fragment to the selection. With a selection from 5 to 12 and a fragment
            // from 3 to 7, from is 5 and to is 7, so mid(2, 2) takes its last two characters.
            const int from = qMax(start, fragment.position());
            const int to = qMin(end, fragment.position() + fragment.length());
            if (from >= to)
                continue;
            const QString text = fragment.text().mid(from - fragment.position(), to - from);
            const QString changed = upper ? text.toUpper() : text.toLower();
            // Digits, blanks and text already in the wanted case are left alone, so they cause no
            // edit.
            if (changed != text)
                pieces.append({from, to - from, changed, fragment.charFormat()});
        }
    }
    // Changing case can change the length: upper-casing "straße" gives "STRASSE", 7 characters for
    // 6. A selection from 10 to 16 must then end at 17.
    int growth = 0;
    // The block covers the whole document, so the edits made below through other cursors become
    // one undo step.
    selection.beginEditBlock();
    // From the end backwards: a piece whose length changes moves none still to be replaced.
    for (auto piece = pieces.crbegin(); piece != pieces.crend(); ++piece) {
        QTextCursor cursor(document);
        cursor.setPosition(piece->position);
        cursor.setPosition(piece->position + piece->length, QTextCursor::KeepAnchor);
        cursor.insertText(piece->text, piece->format);
        growth += int(piece->text.size()) - piece->length;
    }
    selection.endEditBlock();
    // Selects the changed text again from its old start to its corrected end, so the user can
    // switch the case back at once.
    selection.setPosition(start);
    selection.setPosition(end + growth, QTextCursor::KeepAnchor);
    TextDoc->setTextCursor(selection);
}

// Shows the document's state and changes nothing in it: neither setCurrentText nor setChecked
// emits the signals that would lead to a merge.
void FrmCertificateTemplate::showSelectionFormat()
{
    const QFont font = selectionFont();
    ComboFontNames->setCurrentText(font.family());
    ComboFontSize->setCurrentText(sizeText(font.pointSizeF()));
    toolbarAction(QStringLiteral("Bold"))->setChecked(font.bold());
    toolbarAction(QStringLiteral("Italic"))->setChecked(font.italic());
    toolbarAction(QStringLiteral("UnderLine"))->setChecked(font.underline());
}

void FrmCertificateTemplate::showAlignment()
{
    const Qt::Alignment alignment = TextDoc->alignment();
    // Left is the answer for whatever is neither centred nor right, justified text included, so
    // one button is always pressed.
    const char *key = "LeftAlignment";
    if (alignment & Qt::AlignHCenter)
        key = "MiddleAlignment";
    else if (alignment & Qt::AlignRight)
        key = "RightAlignment";
    toolbarAction(QString::fromLatin1(key))->setChecked(true);
}

// ---- Keys ----------------------------------------------------------------------------------

bool FrmCertificateTemplate::textKey(const QKeyEvent &event)
{
    const bool select = isSelectionKey(event, Qt::ControlModifier);
    const bool move = isSelectionKey(event, Qt::ControlModifier | Qt::ShiftModifier);
    if (!select && !move)
        return false;
    const QString &delimiters = event.key() == Qt::Key_S ? SentenceEnds : WordEnds;
    const QTextDocument *document = TextDoc->document();
    // The paragraph mark that ends every document is no text.
    const int last = document->characterCount() - 1;
    const auto delimiterAt = [&](int position) { return delimiters.contains(document->characterAt(position)); };
    QTextCursor cursor = TextDoc->textCursor();
    int end = cursor.selectionEnd();
    if (select) {
        // Back to the start of the sentence or word, then on over the delimiters that follow
        // the selection.
        int start = cursor.selectionStart();
        // In "Fees due. Paid" with the caret at 8, after "due", Ctrl+W goes back to 5, as a blank
        // stands at 4. The end then passes the full stop and the blank to 10, which selects "due.
        // ".
        while (start > 0 && !delimiterAt(start - 1))
            --start;
        while (end < last && delimiterAt(end))
            ++end;
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
    } else {
        // Up to the next delimiter, or the end of the text when there is none.
        while (end < last && !delimiterAt(end))
            ++end;
        // Without an anchor this drops the selection. A caret already in front of a delimiter
        // stays where it is.
        cursor.setPosition(end);
    }
    TextDoc->setTextCursor(cursor);
    return true;
}

// Returning true ends the key's handling here, so the editor or tree does not act on it as well.
// Everything else goes on to the base's filter.
bool FrmCertificateTemplate::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto &key = *static_cast<QKeyEvent *>(event);
        if (watched == TextDoc && textKey(key))
            return true;
        // Both Enter keys count, and the keypad one's flag is masked out; with Ctrl, Shift or Alt
        // held the key is left to the base.
        if (watched == trvMain && (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)
            && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            InsertField(trvMain->currentItem());
            return true;
        }
    }
    return RecordWindow::eventFilter(watched, event);
}

// Registers a factory under the same name that buildControls sets as the object name. Each call
// makes a new window without a parent, which the caller takes over.
void registerCertificateTemplateWindow()
{
    shell::registerRecordWindow(QString::fromLatin1(shell::WindowCertificateTemplate),
                                [] { return new FrmCertificateTemplate; });
}

} // namespace tavrin::students
