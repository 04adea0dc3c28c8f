#pragma once

#include "FeesJoinings.h"

#include "shell/PickLists.h"

#include <QList>
#include <QString>

#include <optional>

namespace tavrin::db {
class Connection;
}

// What the fees-joining window reads besides the joining itself: its lists, the heads a
// structure offers and the student a stored joining names.
namespace tavrin::fees::FeesJoiningLists {

// The fee structures by name; only those not deactivated for a new joining.
QList<shell::PickEntry> StructureList(db::Connection &company, bool activeOnly);

// The concession templates by name, each once.
QList<shell::PickEntry> TemplateList(db::Connection &company);

struct StructureHead
{
    // Id, name, average amount of its lines, period and cost centre; nothing joined yet.
    FeesJoinings::JoinedHead head;
    // A default fee head is joined unless the user says otherwise.
    bool isDefault = false;
};
// The heads that have lines in the structure, by name. Throws DbError.
QList<StructureHead> StructureHeads(db::Connection &company, qint64 fsId);

// A concession template's line per head: the per cent and amount it gives.
struct TemplateConcession
{
    qint64 feesId = 0;
    double percent = 0;
    double amount = 0;
};
QList<TemplateConcession> TemplateConcessions(db::Connection &company, qint64 concessionId);

// The student of a stored joining in the joining's own class and semester, as the window
// shows him.
struct JoiningStudent
{
    QString admissionNo;
    QString studentName;
    // Line breaks turned into ","; empty when none.
    QString address;
    QString className;
    QString division;
    QString semester;
};
std::optional<JoiningStudent> ReadJoiningStudent(db::Connection &company, const FeesJoinings::Joining &joining);

// A receipt of the student, cancelled or not, has a line that refers to the joining: its
// structure and its student can no longer be changed.
bool HasReceiptLines(db::Connection &company, qint64 vchId, qint64 studentId);

} // namespace tavrin::fees::FeesJoiningLists
