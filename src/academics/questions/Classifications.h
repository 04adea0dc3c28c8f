#pragma once

#include "shell/PickLists.h"
#include "shell/UserError.h"

#include <QList>
#include <QString>

#include <optional>

namespace tavrin::db {
class Connection;
class Transaction;
} // namespace tavrin::db

// The question classifications (tblClassification): the kinds of question a bank files its
// questions under and a paper draws its sections from. The paper prints the name as a section
// heading and the description under it; the marks are kept and shown only.
namespace tavrin::academics::Classifications {

struct ClassificationRecord
{
    // 0 for a new classification.
    qint64 id = 0;
    QString name;
    QString description;
    double mark = 0;
    double negativeMark = 0;
};

// A description longer than its column: refused before anything is written, on every engine.
class DescriptionTooLong : public shell::UserError
{
public:
    DescriptionTooLong();
};

// The most characters a description may hold.
int DescriptionLength();

// The stored classification; nothing when there is no such id. NULL texts come back empty,
// NULL marks as 0. Throws DbError.
std::optional<ClassificationRecord> ReadClassification(db::Connection &company, qint64 id);

// Every classification, by name: id ClassificationID, text ClassificationName. What the question
// and paper windows fill their classification boxes with. Throws DbError.
QList<shell::PickEntry> ClassificationNames(db::Connection &company);

// Writes the classification in the caller's transaction and returns its id: a new one (id 0)
// takes the next id under the table's lock. Name and description are stored as typed. A name
// another classification has already, in any letter case, is refused by the unique key
// IX_tblClassification (a DbError of kind UniqueViolation).
// Throws DescriptionTooLong, DbError.
qint64 SaveClassification(db::Transaction &transaction, const ClassificationRecord &classification);

// What the audit log keeps of a classification:
// "ClassificationName='<name>',Description='<description>',Mark=<mark>,NegativeMark=<mark> ",
// apostrophes of the texts doubled, the marks in plain decimal form (-1.5, never -1.5e+00).
QString AuditText(const ClassificationRecord &classification);

} // namespace tavrin::academics::Classifications
