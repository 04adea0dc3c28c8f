#pragma once

#include "shell/UserError.h"

#include <QList>
#include <QString>

#include <optional>

namespace tavrin::db {
class Connection;
class Transaction;
} // namespace tavrin::db

// The print schemes of the company: one row of tblPrintScheme per voucher type and scheme
// name, its template text cut over three columns. Templates are text here: what they mean is
// the template model's business. Every function takes the connection it works on, and the
// ones that write do all their writing in one transaction, so a failure leaves the table as
// it was. Failures are thrown, for the window to tell: the database's own errors as they come,
// the store's refusals as the errors below, each with the message box its users know.
namespace tavrin::printing {

// A template longer than the three stored pieces hold (told as critical).
class SchemeTooLarge : public shell::UserError
{
public:
    SchemeTooLarge();
};

// A name "Save as" cannot take: a blank one, or one the database refuses as a second row of
// the voucher type. The window puts the user back in the name box.
class SchemeNameRefused : public shell::UserError
{
public:
    using UserError::UserError;
};

// A ".wps" export or import that stopped before anything was stored or written: why, then
// "The action was cancelled" (told as information).
class SchemeFileCancelled : public shell::UserError
{
public:
    explicit SchemeFileCancelled(const QString &why);
};

// The three stored columns of the scheme window's boxes that live beside the template text.
struct SchemeColumns
{
    bool showSerialNo = false;    // "Show Serial No Under Item Name"
    bool showDescription = false; // "Show Description Under Item Name"
    int charWidthSerialNo = 43;   // "Char Width of Serial No and Description:"
};

inline constexpr qsizetype SettingsPieceLength = 4999;
inline constexpr qsizetype SettingsMaxLength = 3 * SettingsPieceLength;

struct SettingsPieces
{
    QString piece1;
    QString piece2;
    QString piece3;
};

// Cuts a template into the three stored pieces of 4999 characters each; no value (and no
// message) for a text longer than the three can hold: a cut template is never stored.
std::optional<SettingsPieces> SplitSettingsStr(const QString &text);
QString settingsTooLargeText();

// Writes one scheme's row inside the caller's transaction: the row of that voucher type and
// name is updated, whatever kind of scheme it is, or made as a scheme of that kind (blnDoS 0 a
// Windows template, 1 a text-mode one) with that VchType text. The table is locked first, so a
// second workstation saving the same new name waits and then finds the row. Throws what the
// database throws.
void WriteSchemeRow(db::Transaction &transaction, qint64 vchTypeId, const QString &name, const SettingsPieces &pieces,
                    const SchemeColumns &columns, int blnDoS, const QString &vchType);

// Stores the text under the scheme: the row of that voucher type and name is updated, or
// made, of that kind (blnDoS 0 a Windows template, 1 a text-mode one), when there is none.
// Throws SchemeTooLarge, or what the database throws, with nothing stored.
void SavePrintTemplate(db::Connection &company, qint64 vchTypeId, const QString &schemeName, const QString &text,
                       const SchemeColumns &columns, int blnDoS = 0);

// "Save as": the current scheme is saved under its own name and under the new (trimmed) one,
// both or neither. A name the voucher type already has is overwritten. A blank name or a row
// the database refuses as a duplicate throws SchemeNameRefused, a template too long
// SchemeTooLarge, any other failure what the database throws; nothing is stored then.
void SavePrintTemplateAs(db::Connection &company, qint64 vchTypeId, const QString &currentName, const QString &newName,
                         const QString &text, const SchemeColumns &columns, int blnDoS = 0);

enum class DeleteOutcome { Removed, Kept };

// Removes the scheme unless it is a default one (Kept, as when there is no such row).
// Database errors are thrown to the caller.
DeleteOutcome DeletePrintScheme(db::Connection &company, qint64 vchTypeId, const QString &schemeName);

struct SchemeListEntry
{
    QString name;
    int blnDoS = 0; // 0 a Windows template, 1 a text-mode template
};

// The schemes of a voucher type (its cheque schemes under the negated id), by name.
// Database errors are thrown to the caller.
QList<SchemeListEntry> PrintSchemeList(db::Connection &company, qint64 vchTypeId);

struct StoredScheme
{
    QString text; // the three pieces joined; empty columns read as empty
    SchemeColumns columns;
    bool blnDoS = false;
};

// The stored scheme of that voucher type and name; no value when there is no such row.
// Database errors are thrown to the caller.
std::optional<StoredScheme> LoadPrintScheme(db::Connection &company, qint64 vchTypeId, const QString &schemeName);

// ".wps" export: the text is stored under the scheme (as Save does), then written to the
// path in code page 1252, byte for byte, nothing added. A character the code page lacks is
// named and stops the export before anything is stored or written (SchemeFileCancelled); a
// failed save writes no file and throws what the save throws; the file is replaced only once
// it has been written whole, and one that cannot be throws SchemeFileCancelled.
void ExportPrintScheme(db::Connection &company, qint64 vchTypeId, const QString &schemeName, const QString &text,
                       const SchemeColumns &columns, const QString &path);

// ".wps" import: the file's text (code page 1252) is stored under the scheme's trimmed name,
// a new row getting an empty VchType, and given back for the window to load. A file that
// cannot be read, an empty one, one too long to store, or a failed write stores nothing and
// throws SchemeFileCancelled, ending with "The action was cancelled".
QString ImportPrintScheme(db::Connection &company, qint64 vchTypeId, const QString &schemeName,
                          const SchemeColumns &columns, const QString &path);

// The texts of the store's refusals, for the windows and their tests.
QString duplicateSchemeText();
QString blankSchemeNameText();
QString actionCancelledText();

} // namespace tavrin::printing
