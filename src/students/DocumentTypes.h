#pragma once

#include "shell/PickLists.h"

#include <QList>
#include <QString>

#include <optional>

namespace tavrin::db {
class Connection;
class Transaction;
} // namespace tavrin::db

// Document types (tblDocument): the kinds of document students hand in and get back.
namespace tavrin::students::DocumentTypes {

// Document types by name: id DocumentID, text Document. Throws DbError.
QList<shell::PickEntry> DocumentTypeList(db::Connection &company);

// A document type and the university it belongs to. The name is stored as typed.
struct DocumentTypeRecord
{
    qint64 id = 0; // 0 for a new type: the save numbers it
    QString name;
    qint64 universityId = 0;
};

// The document type of that id, or nothing when there is none. Throws DbError.
std::optional<DocumentTypeRecord> ReadDocumentType(db::Connection &company, qint64 id);

// Inserts a new document type (the highest id plus one) or updates record.id, in the caller's
// transaction, and returns its id. A type deleted from another workstation while it was being
// edited is written again under its id. Throws DbError.
qint64 SaveDocumentType(db::Transaction &transaction, const DocumentTypeRecord &record);

} // namespace tavrin::students::DocumentTypes
