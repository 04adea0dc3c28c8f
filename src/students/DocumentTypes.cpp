/*
 * Lists, reads and saves the document types. A save tries an update for a record that has an id
 * and falls back on an insert, all inside the caller's transaction, which the caller must commit.
 */
#include "DocumentTypes.h"

#include "platform/db/Connection.h"
#include "platform/db/NextId.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

namespace tavrin::students::DocumentTypes {

namespace {

const QString Table = QStringLiteral("tblDocument");
const QString IdColumn = QStringLiteral("DocumentID");

} // namespace

QList<shell::PickEntry> DocumentTypeList(db::Connection &company)
{
    // DocumentID settles the order of types that share a name.
    return shell::PickEntries(
        company.query(QStringLiteral("SELECT DocumentID, Document FROM tblDocument ORDER BY Document, DocumentID")));
}

std::optional<DocumentTypeRecord> ReadDocumentType(db::Connection &company, qint64 id)
{
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT DocumentID, Document, UniversityID FROM tblDocument WHERE DocumentID = ?"), {id});
    if (rows.isEmpty())
        return std::nullopt;
    // A NULL name reads as an empty text and a NULL university as 0.
    return DocumentTypeRecord{rows.value(0, IdColumn).toLongLong(),
                              rows.value(0, QStringLiteral("Document")).toString(),
                              rows.value(0, QStringLiteral("UniversityID")).toLongLong()};
}

qint64 SaveDocumentType(db::Transaction &transaction, const DocumentTypeRecord &record)
{
    db::Connection &company = transaction.connection();
    QVariantMap row{{QStringLiteral("Document"), record.name}, {QStringLiteral("UniversityID"), record.universityId}};
    // Id 0 skips the update. For record 7 the update returns at once if a row matched; if none
    // did, the insert below writes it as 7.
    if (record.id != 0 && db::updateRow(company, Table, row, db::Where().eq(IdColumn, record.id)) > 0)
        return record.id;
    // An edited type that another workstation deleted meanwhile comes back under its id: the
    // documents received from students are counted by it.
    const qint64 id = record.id != 0 ? record.id : db::NextId(transaction, Table, IdColumn);
    // The id joins the map just for the insert, since the update finds its row by it.
    row.insert(IdColumn, id);
    db::insertRow(company, Table, row);
    return id;
}

} // namespace tavrin::students::DocumentTypes
