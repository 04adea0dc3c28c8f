#include "DocumentTypes.h"

#include "platform/db/Connection.h"

namespace tavrin::students::DocumentTypes {

QList<shell::PickEntry> DocumentTypeList(db::Connection &company)
{
    return shell::PickEntries(
        company.query(QStringLiteral("SELECT DocumentID, Document FROM tblDocument ORDER BY Document, DocumentID")));
}

} // namespace tavrin::students::DocumentTypes
