/*
 * Lists, reads and writes the rows of tblSemester. A window takes a record from the read, changes
 * it and hands it to the save, where the id chooses between update and insert. The save works on
 * the connection of the caller's transaction, so its row becomes lasting only when the caller
 * commits.
 */
#include "Semesters.h"

#include "platform/db/Connection.h"
#include "platform/db/NextId.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

namespace tavrin::students::Semesters {

namespace {

const QString Table = QStringLiteral("tblSemester");
const QString IdColumn = QStringLiteral("SemesterID");

} // namespace

QList<shell::PickEntry> SemesterList(db::Connection &company)
{
    return shell::PickEntries(
        company.query(QStringLiteral("SELECT SemesterID, Semester FROM tblSemester ORDER BY Semester, SemesterID")));
}

std::optional<SemesterRecord> ReadSemester(db::Connection &company, qint64 id)
{
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT SemesterID, Semester, Remarks FROM tblSemester WHERE SemesterID = ?"), {id});
    if (rows.isEmpty())
        return std::nullopt;
    return SemesterRecord{rows.value(0, IdColumn).toLongLong(), rows.value(0, QStringLiteral("Semester")).toString(),
                          rows.value(0, QStringLiteral("Remarks")).toString()};
}

qint64 SaveSemester(db::Transaction &transaction, const SemesterRecord &record)
{
    db::Connection &company = transaction.connection();
    QVariantMap row{{QStringLiteral("Semester"), record.name}, {QStringLiteral("Remarks"), record.remarks}};
    // Id 0 skips the update. A known id ends here when the update reports a row, and goes on to
    // the insert when it reports none.
    if (record.id != 0 && db::updateRow(company, Table, row, db::Where().eq(IdColumn, record.id)) > 0)
        return record.id;
    // An edited semester that another workstation deleted meanwhile comes back under its id:
    // course plans and classes may still refer to it.
    const qint64 id = record.id != 0 ? record.id : db::NextId(transaction, Table, IdColumn);
    // The key joins the row only for the insert, so the update above never sets it.
    row.insert(IdColumn, id);
    db::insertRow(company, Table, row);
    return id;
}

} // namespace tavrin::students::Semesters
