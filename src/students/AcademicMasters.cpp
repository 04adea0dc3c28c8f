#include "AcademicMasters.h"

#include "platform/db/Connection.h"

namespace tavrin::students::AcademicMasters {

QList<shell::PickEntry> CourseCategoryList(db::Connection &company)
{
    return shell::PickEntries(company.query(QStringLiteral(
        "SELECT CourseCategoryID, CourseCategoryName FROM tblCourseCategory ORDER BY CourseCategoryName, CourseCategoryID")));
}

QList<shell::PickEntry> SubjectCodeList(db::Connection &company)
{
    return shell::PickEntries(
        company.query(QStringLiteral("SELECT SubjectID, SubjectCode FROM tblSubject ORDER BY SubjectCode, SubjectID")));
}

QList<shell::PickEntry> UniversityList(db::Connection &company)
{
    return shell::PickEntries(company.query(
        QStringLiteral("SELECT UniversityID, UniversityName FROM tblUniversity ORDER BY UniversityName, UniversityID")));
}

} // namespace tavrin::students::AcademicMasters
