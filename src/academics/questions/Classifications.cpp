/*
 * Reads, lists and saves question classifications, and renders one as text for the audit log. The
 * id carried by a record decides what a save does: a record that was read updates its own row, and
 * one with id 0 is inserted under a fresh id. The limit on the description is looked up from the
 * column, and both the check before a save and the message of a refusal use that lookup. The audit
 * text is built from the record alone, so a caller that wants the old state must read it before
 * saving.
 */
#include "Classifications.h"

#include "shell/ColumnLimits.h"

#include "platform/db/Connection.h"
#include "platform/db/NextId.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QLocale>

namespace tavrin::academics::Classifications {

namespace {

const QString Table = QStringLiteral("tblClassification");
const QString IdColumn = QStringLiteral("ClassificationID");
const QString NameColumn = QStringLiteral("ClassificationName");
const QString DescriptionColumn = QStringLiteral("Description");
const QString MarkColumn = QStringLiteral("Mark");
const QString NegativeMarkColumn = QStringLiteral("NegativeMark");

// The C locale keeps the decimal point a point whatever the user's settings, and the shortest form
// gives just the digits that identify the value: 2.0 becomes "2" and 0.1 stays "0.1".
QString plainNumber(double value)
{
    return QLocale::c().toString(value, 'f', QLocale::FloatingPointShortest);
}

// Takes its text by value because replace works in place. Only AuditText uses it; the save hands
// the texts over undoubled.
QString quoted(QString text)
{
    return text.replace(u'\'', QStringLiteral("''"));
}

} // namespace

DescriptionTooLong::DescriptionTooLong()
    : shell::UserError(QStringLiteral("The Description can hold at most %1 characters.").arg(DescriptionLength()),
                       ui::MsgInformation)
{}

int DescriptionLength()
{
    return shell::ColumnLength(Table, DescriptionColumn);
}

std::optional<ClassificationRecord> ReadClassification(db::Connection &company, qint64 id)
{
    const db::Recordset row = company.query(
        QStringLiteral("SELECT ClassificationID, ClassificationName, Description, Mark, NegativeMark "
                       "FROM tblClassification WHERE ClassificationID = ?"),
        {id});
    if (row.isEmpty())
        return std::nullopt;
    return ClassificationRecord{.id = row.value(0, IdColumn).toLongLong(),
                                .name = row.value(0, NameColumn).toString(),
                                .description = row.value(0, DescriptionColumn).toString(),
                                .mark = row.value(0, MarkColumn).toDouble(),
                                .negativeMark = row.value(0, NegativeMarkColumn).toDouble()};
}

QList<shell::PickEntry> ClassificationNames(db::Connection &company)
{
    // The id as second sort key settles the order of names that sort as equal.
    return shell::PickEntries(company.query(QStringLiteral(
        "SELECT ClassificationID, ClassificationName FROM tblClassification ORDER BY ClassificationName, "
        "ClassificationID")));
}

qint64 SaveClassification(db::Transaction &transaction, const ClassificationRecord &classification)
{
    // The text columns have no size of their own here; the description keeps the size it has
    // always had, so that it prints in the space a paper gives it.
    const int longest = DescriptionLength();
    // A limit of 0 or less switches the check off. A text exactly as long as the limit passes. The
    // size counts UTF-16 units, so a character outside the basic plane counts as two.
    if (longest > 0 && classification.description.size() > longest)
        throw DescriptionTooLong();
    db::Connection &company = transaction.connection();
    QVariantMap values{{NameColumn, classification.name},
                       {DescriptionColumn, classification.description},
                       {MarkColumn, classification.mark},
                       {NegativeMarkColumn, classification.negativeMark}};
    if (classification.id != 0) {
        db::updateRow(company, Table, values, db::Where().eq(IdColumn, classification.id));
        return classification.id;
    }
    // The id joins the values only on this path, so the update above never writes the key column.
    const qint64 id = db::NextId(transaction, Table, IdColumn);
    values.insert(IdColumn, id);
    db::insertRow(company, Table, values);
    return id;
}

QString AuditText(const ClassificationRecord &classification)
{
    // The closing space belongs to the format. The name O'Level with no description and the marks
    // 2 and 0.5 gives ClassificationName='O''Level',Description='',Mark=2,NegativeMark=0.5 and
    // then the space.
    return QStringLiteral("ClassificationName='") + quoted(classification.name) + QStringLiteral("',Description='")
        + quoted(classification.description) + QStringLiteral("',Mark=") + plainNumber(classification.mark)
        + QStringLiteral(",NegativeMark=") + plainNumber(classification.negativeMark) + QStringLiteral(" ");
}

} // namespace tavrin::academics::Classifications
