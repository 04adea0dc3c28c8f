/*
 * Reads, proposes and stores staff categories, one row of tblPayCategories each. A save runs on
 * the connection of the caller's transaction, and an id of 0 in the record chooses the insert,
 * while another id chooses the update of that row. On the insert path the steps depend on each
 * other: the id is taken first, then the name is tested, then the row is written. The readers take
 * a connection and change nothing.
 */
#include "StaffCategories.h"

#include "platform/db/Connection.h"
#include "platform/db/NextId.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

namespace tavrin::academics::StaffCategories {

namespace {

const QString Table = QStringLiteral("tblPayCategories");
const QString IdColumn = QStringLiteral("CategoryID");
const QString NameColumn = QStringLiteral("Category");
const QString RemarksColumn = QStringLiteral("Remarks");
const QString TeachingColumn = QStringLiteral("blnTeachingStaff");

// A name is stored as typed, so a stored one may carry blanks the new one was trimmed of:
// "Teachers " and "Teachers" would read alike in every list.
bool nameTaken(db::Connection &company, const QString &trimmedName)
{
    return !company
                .query(QStringLiteral("SELECT CategoryID FROM tblPayCategories WHERE TRIM(Category) = ?"),
                       {trimmedName})
                .isEmpty();
}

} // namespace

NameTaken::NameTaken(const QString &trimmedName)
    : shell::UserError(QStringLiteral("A Category with the same name ") + trimmedName
                           + QStringLiteral(" already exists,Choose another one to continue."),
                       ui::MsgInformation)
{}

std::optional<CategoryRecord> ReadCategory(db::Connection &company, qint64 id)
{
    const db::Recordset row = company.query(
        QStringLiteral("SELECT CategoryID, Category, Remarks, blnTeachingStaff FROM tblPayCategories "
                       "WHERE CategoryID = ?"),
        {id});
    if (row.isEmpty())
        return std::nullopt;
    // A NULL name or remark turns into an empty text here, and a NULL teaching flag into 0, hence
    // false.
    return CategoryRecord{.id = row.value(0, IdColumn).toLongLong(),
                          .name = row.value(0, NameColumn).toString(),
                          .remarks = row.value(0, RemarksColumn).toString(),
                          .teachingStaff = row.value(0, TeachingColumn).toInt() != 0};
}

qint64 ProposedId(db::Connection &company)
{
    const QVariant largest = company.scalar(QStringLiteral("SELECT MAX(CategoryID) FROM tblPayCategories"));
    // MAX over an empty table still gives one row, holding NULL, so the first category gets 1.
    // With ids 1, 2 and 7 stored the answer is 8; gaps are not filled.
    return largest.isNull() ? 1 : largest.toLongLong() + 1;
}

QList<shell::PickEntry> CategoryNames(db::Connection &company)
{
    return shell::PickEntries(company.query(
        QStringLiteral("SELECT CategoryID, Category FROM tblPayCategories ORDER BY Category, CategoryID")));
}

qint64 SaveCategory(db::Transaction &transaction, const CategoryRecord &category)
{
    db::Connection &company = transaction.connection();
    const int teaching = category.teachingStaff ? 1 : 0;
    if (category.id != 0) {
        // The name is not tested here, so an edit can give a category the name another one has.
        db::updateRow(company, Table,
                      {{NameColumn, category.name.trimmed()},
                       {RemarksColumn, category.remarks.trimmed()},
                       {TeachingColumn, teaching}},
                      db::Where().eq(IdColumn, category.id));
        return category.id;
    }
    // The id first: it takes the table's lock, so no other workstation can store the same
    // name between the test and the insert.
    const qint64 id = db::NextId(transaction, Table, IdColumn);
    const QString trimmed = category.name.trimmed();
    if (nameTaken(company, trimmed))
        throw NameTaken(trimmed);
    // The name goes in untrimmed although the test used the trimmed one, which is why nameTaken
    // trims the stored side of its comparison.
    db::insertRow(
        company, Table,
        {{IdColumn, id}, {NameColumn, category.name}, {RemarksColumn, category.remarks}, {TeachingColumn, teaching}});
    return id;
}

QString AuditText(const CategoryRecord &category)
{
    // The texts are taken from the record as passed, so blanks that an edit trims on saving still
    // appear here.
    return QStringLiteral("Category : ") + category.name + QStringLiteral(" ; Remarks : ") + category.remarks
        + QStringLiteral(" ; Teaching Staff : ")
        + (category.teachingStaff ? QStringLiteral("yes") : QStringLiteral("no"));
}

} // namespace tavrin::academics::StaffCategories
