#include "Admissions.h"

#include <stdexcept>

namespace tavrin::students::Admissions {

TransportSnapshot NewTransportSnapshot(const QDate &workingDate)
{
    TransportSnapshot snapshot;
    snapshot.sFromDate = workingDate;
    snapshot.sToDate = workingDate;
    return snapshot;
}

std::optional<StudentRecord> ReadStudent(db::Connection &, qint64)
{
    throw std::logic_error("not yet");
}

QByteArray ReadStudentPhoto(db::Connection &, qint64)
{
    throw std::logic_error("not yet");
}

qint64 NextAdmissionNumber(db::Connection &)
{
    throw std::logic_error("not yet");
}

qint64 StudentWithAdmissionNo(db::Connection &, const QString &, qint64)
{
    throw std::logic_error("not yet");
}

QList<ExistingStudent> ExistingStudents(db::Connection &, const QString &)
{
    throw std::logic_error("not yet");
}

QString StoredAdmissionNo(const QString &)
{
    throw std::logic_error("not yet");
}

SaveResult SaveAdmission(db::Transaction &, const StudentRecord &)
{
    throw std::logic_error("not yet");
}

QString AuditDescription(const StudentRecord &record, const QString &categoryText, const QString &courseText,
                         const QString &semesterText)
{
    return QStringLiteral("Student Name ") + record.studentName + QStringLiteral(" Middle Name ") + record.middleName +
           QStringLiteral(" Middle Name ") + record.lastName + QStringLiteral(" Category ") + categoryText +
           QStringLiteral(" Course ") + courseText + QStringLiteral(" Semester ") + semesterText;
}

QString AuditAction(const StudentRecord &record, bool isNew)
{
    return (isNew ? QStringLiteral("Created Student ") : QStringLiteral("Edited Student ")) + record.admissionTo;
}

} // namespace tavrin::students::Admissions
