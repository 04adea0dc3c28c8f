#pragma once

#include "printing/PrintSchemeStore.h"

#include <QString>
#include <QStringList>

namespace tavrin::db {
class Connection;
}

// The text-mode template: a fixed-pitch design of lines with tags where a document's values
// go, the settings of the raw print beside it, kept as a print scheme of a voucher type.
// TextTemplate is the model the text-mode print window holds: its boxes read and write the
// members, and its buttons call the operations here. The operations throw what stops them (a
// format that cannot be read, a database error) for the window to tell, and return what
// happened otherwise; questions, the password, the file dialogs and every message stay with
// the window.
namespace tavrin::printing {

// A template text without its parts: "Failed to get Print formats" (told as critical).
class NoPrintFormats : public shell::UserError
{
public:
    NoPrintFormats();
};

// The settings of a template text that cannot be applied: a text with one "¢", a printer type
// the list does not have (told as a warning). The design is taken and the items before the
// failing one are applied; the later ones are not.
class TemplateSettingsUnreadable : public shell::UserError
{
public:
    using UserError::UserError;
};

// A ".dps" file the export could not write (told as a warning).
class TemplateFileError : public shell::UserError
{
public:
    using UserError::UserError;
};

// The stored text is three parts: tag list, design, settings, split by "¢" (0xA2 in a file);
// the settings are key=value items joined by "ƒ" (0x83 in a file).
inline constexpr QChar TextPartSeparator(u'\u00A2');
inline constexpr QChar TextSettingSeparator(u'\u0192');
// The designer's visible blank; always stored and printed as a blank.
inline constexpr QChar VisibleBlank(u'\u00BA');

// Positions of the "Printer Type:" list; NoPrinterType while nothing is chosen.
enum TextPrinterType { NoPrinterType = -1, DotMatrixPrinter = 0, ThermalPrinter = 1 };

// The settings boxes as the window holds them: texts as typed, the two choices as values.
// The defaults are those of a freshly opened window.
struct TextTemplateSettings
{
    QString charWidth = QStringLiteral("80");
    bool condensed = false; // "Condensed" chosen; "Normal" otherwise
    QString left = QStringLiteral("0");
    QString itemLines = QStringLiteral("0");
    QString forwardFeed = QStringLiteral("10");
    QString reverseFeed = QStringLiteral("10");
    QString printer;
    QString fontName;
    QString fontSize;
    QString footerLines = QStringLiteral("10");
    int printerType = NoPrinterType;
    QString copies = QStringLiteral("1");
    QString printFolder;

    // The settings list in its written order, items joined by "ƒ". Numbers are written as
    // the numeric value of their box (the number the text starts with, 0 for none).
    QString toText() const;
};

// The number a box's text starts with, 0 when it starts with none ("12 lines" -> 12).
int boxNumber(const QString &text);

class TextTemplate
{
public:
    // The design box's text (visible blanks may be in it).
    QString design = sampleDesign();
    TextTemplateSettings settings;
    // Stored in columns of their own beside the text; printing does not use them.
    SchemeColumns columns;

    // What the window works on: set by a load.
    qint64 vchTypeId = 0;
    int parentVchTypeId = 0;
    QString schemeName;
    // Nodes of the window's tag tree; the tag list of the text holds "><" once per node.
    int tagNodeCount = 0;

    // The retail-invoice sample a freshly opened window shows; it has no "<TABLE>".
    static QString sampleDesign();

    // The template text as a save builds it: tag list, "¢", design with visible blanks made
    // blanks, "¢", settings list. Takes the settings as they are: see prepareForSave.
    QString text() const;
    // What the save does to the boxes first: copies 0 becomes 1, and "Dot Matrix" is chosen
    // when no printer type is.
    void prepareForSave();

    // Loads a scheme of the voucher type: its row (the three columns put back where they are
    // not null), or the file when restoreFile is not blank (Windows-1252 ".dps"; unreadable
    // reads as empty), or, for a blank text, the default of the parent kind. A scheme that
    // cannot be read throws what the database throws, with design and settings unchanged;
    // then as applyText.
    void load(db::Connection &company, const QString &name, int parentKind, const QString &restoreFile, qint64 vchType);
    // The reading of a template text alone: design and settings as loading takes them. A text
    // without "¢" throws NoPrintFormats, design and settings as they were; settings that
    // cannot be applied throw TemplateSettingsUnreadable.
    void applyText(const QString &text);

    // Save: prepares the boxes, stores the text under schemeName (one transaction, a new row
    // a text-mode scheme, not a default) and gives the text back. Throws what the store
    // throws, with nothing stored.
    QString save(db::Connection &company);

    // "Sa&ve as": the loaded scheme and the new (trimmed) name both get the template, in one
    // transaction, so a refused write stores neither. A name the voucher type has is updated
    // in place. A blank or duplicate name throws SchemeNameRefused with the store's texts.
    void saveAs(db::Connection &company, const QString &newName);

    // Deletes the scheme of that name unless it is a default one (Kept: the window says
    // "Nothing Deleted"). The window asks first.
    DeleteOutcome remove(db::Connection &company, const QString &name);

    // The default of the parent kind into the design and settings (the copies and print
    // folder boxes kept; "Dot Matrix" chosen when no type is, even when the settings stop on a
    // bad item). A kind without one throws NoPrintFormats. Nothing is stored. The window asks
    // first (and the password when Restore was pressed).
    void restore();

    // ".dps" export: saved as Save does, then the text written to the path in Windows-1252
    // ("¢" 0xA2, "ƒ" 0x83), nothing added, the file replaced only once written whole. A
    // character the code page lacks stops it before anything is stored or written, and a file
    // that cannot be written stops it after the save (TemplateFileError).
    void exportTo(db::Connection &company, const QString &path);

    // ".dps" import: loads the scheme printSchemeName with the file's text in place of the
    // stored one, keeping the parent kind, so an empty or unreadable file still finds the
    // kind's default. Nothing is stored until the user saves. Throws as load does.
    void importFrom(db::Connection &company, const QString &printSchemeName, const QString &path);
};

// The default template text of a parent kind: the voucher template for receipts, payments,
// contras and journals (7 to 10) and the receipt template for fee receipts (24), whatever the
// name; an empty text for every other kind.
QString FillTemplateStrValue(int parentVchType, const QString &templateName);

// The ".dps" file name the export and import dialogs propose.
QString proposedDpsFileName(const QString &printSchemeName, qint64 vchTypeId);
// "Dos Print Settings Scheme(*.dps)|*.dps|All files(*.*)|*.*"
QString dpsFileFilter();

// The texts the operations' failures and the delete's refusal carry.
QString failedPrintFormatsText();
QString nothingDeletedText();

} // namespace tavrin::printing
