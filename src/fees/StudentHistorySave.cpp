#include "StudentHistorySave.h"

#include "students/Admissions.h"
#include "students/BusJoinings.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <array>
#include <utility>

namespace tavrin::fees::StudentHistorySave {

namespace {

const QString StudentTable = QStringLiteral("tblStudent");

// The grid's fields and the tblStudent columns they show.
const std::array<std::pair<DetailField, const char *>, 7> DetailColumns{{
    {DetailField::AdmissionNo, "AdmissionNo"},
    {DetailField::StudentName, "StudentName"},
    {DetailField::Address, "Address"},
    {DetailField::PhoneNo, "PhoneNo"},
    {DetailField::PhoneNo1, "PhoneNo1"},
    {DetailField::PhoneNo2, "PhoneNo2"},
    {DetailField::Email, "Email"},
}};

db::Where ofStudent(qint64 studentId)
{
    return db::Where().eq(QStringLiteral("StudentID"), studentId);
}

} // namespace

std::optional<DetailField> FieldNamed(const QString &column)
{
    for (const auto &[field, name] : DetailColumns)
        if (column == QLatin1String(name))
            return field;
    return std::nullopt;
}

QString ColumnOf(DetailField field)
{
    for (const auto &[known, name] : DetailColumns)
        if (known == field)
            return QString::fromLatin1(name);
    return {};
}

bool UpdateDetail(db::Transaction &transaction, qint64 studentId, DetailField field, const QString &value)
{
    return db::updateRow(transaction.connection(), StudentTable, {{ColumnOf(field), value}}, ofStudent(studentId)) == 1;
}

bool UpdatePhoto(db::Transaction &transaction, qint64 studentId, const QString &admissionNo, const QString &photoPath,
                 const QByteArray &picture)
{
    if (db::updateRow(transaction.connection(), StudentTable, {{QStringLiteral("PhotoPath"), photoPath}},
                      ofStudent(studentId))
        != 1)
        return false;
    if (!picture.isEmpty())
        students::Admissions::StoreStudentPhoto(transaction, studentId, admissionNo, picture);
    return true;
}

qint64 BusFeesCostCentre(db::Connection &company)
{
    return students::BusJoinings::BusFeesCostCentre(company);
}

} // namespace tavrin::fees::StudentHistorySave
