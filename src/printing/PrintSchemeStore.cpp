/*
 * Stores, lists, loads, deletes, exports and imports print schemes, with the template text cut
 * into three columns on the way in and joined again on the way out. Saves and imports cut the text
 * first, then open a transaction, call WriteSchemeRow and commit, so a text that is too long is
 * refused before the database is touched. An export goes through SavePrintTemplate before it opens
 * its file. Nothing is remembered between calls; the rows are the only state.
 */
#include "PrintSchemeStore.h"

#include "shell/ErrorText.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "platform/text/Windows1252.h"

#include <QFile>
#include <QSaveFile>

namespace tavrin::printing {

namespace {

const QString Table = QStringLiteral("tblPrintScheme");

int bit(bool value)
{
    return value ? 1 : 0;
}

} // namespace

// Update first, insert when no row changed: the scheme is its voucher type and name, whatever
// row already has them. The table is locked first, so a second workstation saving the same new
// name waits for this one and then finds its row instead of inserting a second.
void WriteSchemeRow(db::Transaction &transaction, qint64 vchTypeId, const QString &name, const SettingsPieces &pieces,
                    const SchemeColumns &columns, int blnDoS, const QString &vchType)
{
    transaction.lock(Table);
    db::Connection &cn = transaction.connection();
    // The values bind by position, so their order must follow the question marks. BlnDoS,
    // BlnDefault and VchType are left out of the update: an existing row keeps its kind and its
    // default flag whatever the caller passes in blnDoS.
    const int changed = cn.execute(
        QStringLiteral("UPDATE tblPrintScheme SET CharWidthSerialNo = ?, BlnShowSerialNo = ?, BlnShowDescription = ?, "
                       "SettingsStr = ?, SettingsStr1 = ?, SettingsStr2 = ? WHERE VchTypeID = ? AND SchemeName = ?"),
        {columns.charWidthSerialNo, bit(columns.showSerialNo), bit(columns.showDescription), pieces.piece1,
         pieces.piece2, pieces.piece3, vchTypeId, name});
    if (changed > 0)
        return;
    // A new row starts with BlnDefault 0, which leaves it open to DeletePrintScheme.
    cn.execute(QStringLiteral("INSERT INTO tblPrintScheme (SchemeName, BlnDoS, BlnDefault, VchTypeID, SettingsStr, "
                              "SettingsStr1, SettingsStr2, BlnShowSerialNo, BlnShowDescription, VchType, "
                              "CharWidthSerialNo) VALUES (?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {name, blnDoS, vchTypeId, pieces.piece1, pieces.piece2, pieces.piece3, bit(columns.showSerialNo),
                bit(columns.showDescription), vchType, columns.charWidthSerialNo});
}

SchemeTooLarge::SchemeTooLarge() : UserError(settingsTooLargeText(), ui::MsgCritical) {}

// Callers pass only the reason; the cancel notice is added here on a line of its own.
SchemeFileCancelled::SchemeFileCancelled(const QString &why)
    : UserError(why + QLatin1Char('\n') + actionCancelledText(), ui::MsgInformation)
{}

QString settingsTooLargeText()
{
    return QStringLiteral("The print settings data is too large to accomadate");
}

QString duplicateSchemeText()
{
    return QStringLiteral(
        " An Invoice Scheme with the same Name already exists. Please choose a different one to continue.");
}

QString blankSchemeNameText()
{
    return QStringLiteral("Please enter Schemename");
}

QString actionCancelledText()
{
    return QStringLiteral("The action was cancelled");
}

std::optional<SettingsPieces> SplitSettingsStr(const QString &text)
{
    // The length is in UTF-16 units: 14997 (3 x 4999) still fits, 14998 is refused.
    if (text.size() > SettingsMaxLength)
        return std::nullopt;
    // A start past the end gives an empty piece, so a text of 6000 fills piece1 with 4999, piece2
    // with 1001 and leaves piece3 empty. WriteSchemeRow writes all three each time, which clears
    // what a longer earlier template left behind.
    SettingsPieces pieces;
    pieces.piece1 = text.mid(0, SettingsPieceLength);
    pieces.piece2 = text.mid(SettingsPieceLength, SettingsPieceLength);
    pieces.piece3 = text.mid(2 * SettingsPieceLength, SettingsPieceLength);
    return pieces;
}

namespace {

// Turns the missing value into SchemeTooLarge for the two saves. ImportPrintScheme calls
// SplitSettingsStr itself because it reports the same case as a cancelled import.
SettingsPieces piecesToStore(const QString &text)
{
    const std::optional<SettingsPieces> pieces = SplitSettingsStr(text);
    if (!pieces)
        throw SchemeTooLarge();
    return *pieces;
}

} // namespace

void SavePrintTemplate(db::Connection &company, qint64 vchTypeId, const QString &schemeName, const QString &text,
                       const SchemeColumns &columns, int blnDoS)
{
    const SettingsPieces pieces = piecesToStore(text);
    db::Transaction transaction(company);
    WriteSchemeRow(transaction, vchTypeId, schemeName, pieces, columns, blnDoS, QString::number(vchTypeId));
    transaction.commit();
}

void SavePrintTemplateAs(db::Connection &company, qint64 vchTypeId, const QString &currentName, const QString &newName,
                         const QString &text, const SchemeColumns &columns, int blnDoS)
{
    // Only the new name is trimmed and checked for blank; currentName is used as it stands to find
    // its row.
    const QString name = newName.trimmed();
    if (name.isEmpty())
        throw SchemeNameRefused(blankSchemeNameText());
    const SettingsPieces pieces = piecesToStore(text);
    try {
        // Declared inside the try, so the transaction has ended before the handler below turns the
        // error into a refusal.
        db::Transaction transaction(company);
        const QString vchType = QString::number(vchTypeId);
        // Two writes under one commit: if the second fails, the first is not kept either. When
        // both names are the same, the second call finds the row the first one wrote and updates
        // it again.
        WriteSchemeRow(transaction, vchTypeId, currentName, pieces, columns, blnDoS, vchType);
        WriteSchemeRow(transaction, vchTypeId, name, pieces, columns, blnDoS, vchType);
        transaction.commit();
    } catch (const db::DbError &error) {
        // Told by its kind: the user picks another name, which a database message would not say.
        if (error.kind() == db::ErrorKind::UniqueViolation)
            throw SchemeNameRefused(duplicateSchemeText());
        throw;
    }
}

DeleteOutcome DeletePrintScheme(db::Connection &company, qint64 vchTypeId, const QString &schemeName)
{
    // The default check sits in the DELETE itself, so there is no separate read that could go
    // stale before the removal. A default row and a missing row both give a count of 0, hence the
    // same Kept.
    const int removed = company.execute(
        QStringLiteral("DELETE FROM tblPrintScheme WHERE BlnDefault = 0 AND VchTypeID = ? AND SchemeName = ?"),
        {vchTypeId, schemeName});
    return removed > 0 ? DeleteOutcome::Removed : DeleteOutcome::Kept;
}

QList<SchemeListEntry> PrintSchemeList(db::Connection &company, qint64 vchTypeId)
{
    // DISTINCT runs over both columns: repeated rows of one kind come out once, while a name
    // stored under both kinds gives two entries.
    const db::Recordset rows = company.query(
        QStringLiteral(
            "SELECT DISTINCT BlnDoS, SchemeName FROM tblPrintScheme WHERE VchTypeID = ? ORDER BY SchemeName"),
        {vchTypeId});
    QList<SchemeListEntry> list;
    for (int row = 0; row < rows.recordCount(); ++row)
        list.append({rows.value(row, QStringLiteral("SchemeName")).toString(),
                     rows.value(row, QStringLiteral("BlnDoS")).toInt()});
    return list;
}

std::optional<StoredScheme> LoadPrintScheme(db::Connection &company, qint64 vchTypeId, const QString &schemeName)
{
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT SettingsStr, SettingsStr1, SettingsStr2, BlnShowSerialNo, BlnShowDescription, "
                       "CharWidthSerialNo, BlnDoS FROM tblPrintScheme WHERE VchTypeID = ? AND SchemeName = ?"),
        {vchTypeId, schemeName});
    if (rows.isEmpty())
        return std::nullopt;
    StoredScheme scheme;
    // The pieces must be joined in the order SplitSettingsStr cut them, with nothing between: 4999
    // and 1001 units give back the 6000.
    scheme.text = rows.value(0, QStringLiteral("SettingsStr")).toString()
        + rows.value(0, QStringLiteral("SettingsStr1")).toString()
        + rows.value(0, QStringLiteral("SettingsStr2")).toString();
    scheme.columns.showSerialNo = rows.value(0, QStringLiteral("BlnShowSerialNo")).toInt() == 1;
    scheme.columns.showDescription = rows.value(0, QStringLiteral("BlnShowDescription")).toInt() == 1;
    // A row with no stored width gets 43, the same default as in SchemeColumns; a stored 0 stays
    // 0.
    const QVariant width = rows.value(0, QStringLiteral("CharWidthSerialNo"));
    scheme.columns.charWidthSerialNo = width.isNull() ? 43 : width.toInt();
    scheme.blnDoS = rows.value(0, QStringLiteral("BlnDoS")).toInt() != 0;
    return scheme;
}

void ExportPrintScheme(db::Connection &company, qint64 vchTypeId, const QString &schemeName, const QString &text,
                       const SchemeColumns &columns, const QString &path)
{
    // Checked first because the save below commits: a character refused any later would leave the
    // row changed and no file.
    const text::Windows1252Encoding encoded = text::toWindows1252(text);
    if (!encoded.ok())
        throw SchemeFileCancelled(QStringLiteral("The template holds %1, which a template file cannot carry.")
                                      .arg(text::describeCharacter(encoded.missing)));
    // Stored as a Windows template when the row is new, and committed here, so a file that cannot
    // be written afterwards still leaves the scheme saved.
    SavePrintTemplate(company, vchTypeId, schemeName, text, columns);
    QSaveFile file(path);
    // The tests run left to right: commit is reached only after a full write, and until then
    // QSaveFile leaves a file already at the path untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(encoded.bytes) != encoded.bytes.size() || !file.commit())
        throw SchemeFileCancelled(file.errorString());
}

QString ImportPrintScheme(db::Connection &company, qint64 vchTypeId, const QString &schemeName,
                          const SchemeColumns &columns, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw SchemeFileCancelled(file.errorString());
    const QByteArray bytes = file.readAll();
    // readAll gives back whatever it got before an error, so the error is asked for separately;
    // without this a partial read would be stored as the template.
    if (file.error() != QFileDevice::NoError)
        throw SchemeFileCancelled(file.errorString());
    // An empty file would empty the stored template as surely as an unreadable one.
    if (bytes.isEmpty())
        throw SchemeFileCancelled(QStringLiteral("The file %1 holds no template.").arg(path));
    const QString text = text::fromWindows1252(bytes);
    const std::optional<SettingsPieces> pieces = SplitSettingsStr(text);
    if (!pieces)
        throw SchemeFileCancelled(settingsTooLargeText());
    try {
        db::Transaction transaction(company);
        WriteSchemeRow(transaction, vchTypeId, schemeName.trimmed(), *pieces, columns, 0, QString());
        transaction.commit();
    } catch (const db::DbError &error) {
        // An import that could not be stored is cancelled like one that could not be read.
        throw SchemeFileCancelled(shell::ErrorText(error));
    }
    return text;
}

} // namespace tavrin::printing
