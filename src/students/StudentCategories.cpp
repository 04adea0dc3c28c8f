#include "StudentCategories.h"

#include "platform/db/Connection.h"
#include "platform/db/NextId.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

namespace tavrin::students::StudentCategories {

namespace {

const QString Table = QStringLiteral("tblStudentCategory");
const QString IdColumn = QStringLiteral("CategoryID");

} // namespace

QList<shell::PickEntry> CategoryList(db::Connection &company)
{
    return shell::PickEntries(company.query(
        QStringLiteral("SELECT CategoryID, Category FROM tblStudentCategory ORDER BY Category, CategoryID")));
}

std::optional<CategoryRecord> ReadCategory(db::Connection &company, qint64 id)
{
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT CategoryID, Category, Description FROM tblStudentCategory WHERE CategoryID = ?"), {id});
    if (rows.isEmpty())
        return std::nullopt;
    return CategoryRecord{rows.value(0, IdColumn).toLongLong(), rows.value(0, QStringLiteral("Category")).toString(),
                          rows.value(0, QStringLiteral("Description")).toString()};
}

qint64 SaveCategory(db::Transaction &transaction, const CategoryRecord &record)
{
    db::Connection &company = transaction.connection();
    // The description column takes no null; an empty text is bound as an empty text.
    QVariantMap row{{QStringLiteral("Category"), record.name}, {QStringLiteral("Description"), record.description}};
    if (record.id != 0 && db::updateRow(company, Table, row, db::Where().eq(IdColumn, record.id)) > 0)
        return record.id;
    // An edited category that another workstation deleted meanwhile comes back under its id:
    // students and class fee structures may still refer to it.
    const qint64 id = record.id != 0 ? record.id : db::NextId(transaction, Table, IdColumn);
    row.insert(IdColumn, id);
    db::insertRow(company, Table, row);
    return id;
}

} // namespace tavrin::students::StudentCategories
