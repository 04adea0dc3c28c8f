#pragma once

#include "shell/PickLists.h"

#include <QList>
#include <QStringList>

namespace tavrin::db {
class Connection;
}

// The lists the admission window offers beside the student's own record: the courses with
// their semesters and required documents, the optional subjects, the SMS schemes, and the
// values earlier admissions typed into the free-text boxes.
namespace tavrin::students::AdmissionLists {

// The semesters of a course's plan, once each, by name.
QList<shell::PickEntry> CourseSemesters(db::Connection &company, qint64 courseId);
// One entry per course that requires a document, by the document's name: a document two
// courses ask for stands twice.
QList<shell::PickEntry> RequiredDocuments(db::Connection &company);
// The documents one course requires.
QList<qint64> CourseDocumentIds(db::Connection &company, qint64 courseId);
// The subjects a student may take as optional ones.
QList<shell::PickEntry> OptionalSubjects(db::Connection &company);
// The universities still offered.
QList<shell::PickEntry> ActiveUniversities(db::Connection &company);
// The SMS schemes, once per scheme id.
QList<shell::PickEntry> SmsSchemes(db::Connection &company);

// The free-text boxes that offer what earlier admissions typed.
enum class UsedValues {
    Religion,
    Caste,
    Nationality,
    MotherTongue,
    FirstLanguage,
    SecondLanguage,
    Qualification,
    Medium,
    Location,
};
// The distinct stored values of that box's column, sorted; blanks are left out, as there is
// nothing to choose in them.
QStringList ValuesUsedBefore(db::Connection &company, UsedValues column);

} // namespace tavrin::students::AdmissionLists
