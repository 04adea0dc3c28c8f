#include "ClassSemesters.h"

#include <stdexcept>

namespace tavrin::students::ClassSemesters {

std::optional<ClassSemester> ReadClassSemester(db::Connection &, qint64, qint64)
{
    throw std::logic_error("ReadClassSemester: not built yet");
}

QList<PeriodFinding> CheckPeriods(db::Connection &, const ClassSemester &, const PeriodScope &)
{
    throw std::logic_error("CheckPeriods: not built yet");
}

QString OverlapText(const QString &)
{
    return {};
}

QString OtherCourseQuestion(const QString &)
{
    return {};
}

SaveResult SaveClassSemester(db::Transaction &, const ClassSemester &, const SaveContext &)
{
    throw std::logic_error("SaveClassSemester: not built yet");
}

QString ClosingText(const SaveResult &)
{
    return {};
}

QString SemesterDescription(const QString &, const QDate &, const QString &, const QString &, const QDate &,
                            const QDate &)
{
    return {};
}

} // namespace tavrin::students::ClassSemesters
