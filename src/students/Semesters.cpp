#include "Semesters.h"

#include "platform/db/Connection.h"

namespace tavrin::students::Semesters {

QList<shell::PickEntry> SemesterList(db::Connection &company)
{
    return shell::PickEntries(
        company.query(QStringLiteral("SELECT SemesterID, Semester FROM tblSemester ORDER BY Semester, SemesterID")));
}

} // namespace tavrin::students::Semesters
