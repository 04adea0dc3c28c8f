#pragma once

#include <QString>
#include <QStringList>

namespace tavrin::db {
class Connection;
class Recordset;
} // namespace tavrin::db

// What is stored of a money document edited in place, read the same way when a window loads it
// and again when its edit is saved or removed under the books' locks: every value of its rows as
// text. Another workstation's save of the document (an amount, a head, a date, the narration)
// changes it; the same rows read twice on one engine give the same text.
namespace tavrin::fees::StoredDocumentRows {

// The current row's values in column order, each as text (NULL as \N), after what is there.
void AppendRowText(const db::Recordset &rows, QStringList &into);

// The documents read so, each by its table.
enum class Document { Joining, ExtraFees, Opening, Transfer };

// Every row of the document stored under the VchID, one text each, sorted (the tables have no
// order of their own; a line's place, where it has one, is among its values). Empty when none.
QStringList ReadStoredRows(db::Connection &company, Document document, qint64 vchId);

// Throws FeeDocumentChanged with the text when the document was loaded (its rows not empty) and
// what is stored under the VchID differs from them now. Called under the save's locks.
void RefuseChangedRows(db::Connection &company, Document document, qint64 vchId, const QStringList &loadedRows,
                       const char *changedText);

} // namespace tavrin::fees::StoredDocumentRows
