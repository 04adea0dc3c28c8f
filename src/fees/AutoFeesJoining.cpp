/*
 * Joins the members of a class semester to the fee structure of their category and reports what
 * happened to each. RunJoining() maps categories to structures, lets a Joiner write each joining
 * inside the caller's transaction, and sorts the outcomes into counts, messages and ids. The two
 * text functions word the result for the user.
 */
#include "AutoFeesJoining.h"

#include "students/CategoryJoining.h"
#include "students/FeeLink.h"

#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"

#include <QHash>

namespace tavrin::fees::AutoFeesJoining {

using students::CategoryJoining::Joiner;
using students::CategoryJoining::Options;
using students::CategoryJoining::Outcome;

// A class whose Deactive is NULL counts as active.
QList<shell::PickEntry> ActiveClasses(db::Connection &company)
{
    return shell::PickEntries(
        company.query(QStringLiteral("SELECT ClassID, ClassName FROM tblClassMaster WHERE COALESCE(Deactive, 0) = 0"
                                     " ORDER BY ClassName, ClassID")));
}

RunResult RunJoining(db::Transaction &transaction, const Run &run)
{
    RunResult result;
    if (!run.categoryFeesJoining) {
        // Each member still gets an entry, so the ids line up with the members even when nothing
        // is joined.
        for (qsizetype i = 0; i < run.members.size(); ++i)
            result.feesJoiningIds.append(0);
        return result;
    }
    if (!students::FeeLink::hasPostFeesHistory())
        throw students::FeesNotAvailable();
    // The joinings' ids are the table's highest plus one: its lock comes before any read.
    transaction.lock(QStringLiteral("tblFeesJoining"));

    // The pointers refer into run.structures, which must stay unchanged during the run. If
    // category 3 is listed with structure 10 and then 12, it keeps 10.
    QHash<qint64, const CategoryStructure *> structureOf;
    for (const CategoryStructure &structure : run.structures)
        if (!structureOf.contains(structure.categoryId))
            structureOf.insert(structure.categoryId, &structure);

    QList<qint64> studentIds;
    for (const Member &member : run.members)
        if (member.studentId > 0)
            studentIds.append(member.studentId);
    Joiner joiner(transaction,
                  {.classId = run.classId,
                   .semesterId = run.semesterId,
                   .semStartDate = run.semStartDate,
                   .semEndDate = run.semEndDate,
                   .userName = run.userName},
                  {.refuseRejoining = true}, studentIds);

    for (const Member &member : run.members) {
        qint64 feesJoiningId = 0;
        // A member without a positive student id is not looked up, but stays in the loop for his
        // entry.
        const CategoryStructure *structure = member.studentId > 0
            ? structureOf.value(joiner.categoryOf(member.studentId), nullptr)
            : nullptr;
        if (structure && structure->fsId >= 1) {
            const students::CategoryJoining::Joining joining = joiner.join(member.studentId, structure->fsId);
            switch (joining.outcome) {
            case Outcome::Joined:
                ++result.joined;
                feesJoiningId = joining.vchId;
                break;
            case Outcome::NoDefaultLine: ++result.failed; break;
            case Outcome::AlreadyJoined:
                result.alreadyJoined.append(AlreadyJoinedText(member.admissionNo, structure->fsName));
                break;
            }
        }
        // Runs for every member, whatever the outcome. A member joined as VchID 41, one without a
        // structure and one already joined give 41, 0, 0.
        result.feesJoiningIds.append(feesJoiningId);
    }
    return result;
}

QString AlreadyJoinedText(const QString &admissionNo, const QString &structureName)
{
    return QStringLiteral("Student ") + admissionNo + QStringLiteral(" is already joined to ") + structureName
        + QStringLiteral(". So Can't be joined to this structure again.");
}

// Members already joined or passed over are in neither number, so the two need not add up to the
// member count.
QString SummaryText(const RunResult &result)
{
    return QStringLiteral("Successfully joined %1 entries and Fees joining failed for %2 entries.")
        .arg(result.joined)
        .arg(result.failed);
}

} // namespace tavrin::fees::AutoFeesJoining
