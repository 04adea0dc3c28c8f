/*
 * Writes a student's history to the database inside a transaction that the caller opens and
 * commits. A grid column name is turned into a field by FieldNamed, and UpdateDetail turns the
 * field back into a column through the same table, so both directions agree. SaveStudentHistory is
 * the larger path: it takes its table locks first, then writes the remarks, then the optional
 * joining, then the bus lines. Nothing here commits or catches, so an exception leaves the whole
 * save to the caller's rollback.
 */
#include "StudentHistorySave.h"

#include "students/Admissions.h"
#include "students/BusJoinings.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <algorithm>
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

// A tab without a joined head makes no joining: it would take a number and hold nothing.
bool isJoined(const FeesJoinings::JoinedHead &head)
{
    // Spaces and case are ignored, so " yes " counts as joined, while "Y" or an empty text does
    // not.
    return head.joined.trimmed().compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0;
}

db::Where ofStudent(qint64 studentId)
{
    return db::Where().eq(QStringLiteral("StudentID"), studentId);
}

} // namespace

// The comparison is exact and case-sensitive: "PhoneNo1" gives a field, "phoneno1" gives nothing.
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
    // Each current field has its row in DetailColumns, so this is reached only by a field added to
    // the enum without one; the empty name would then go into the update.
    return {};
}

bool UpdateDetail(db::Transaction &transaction, qint64 studentId, DetailField field, const QString &value)
{
    // The column name comes from DetailColumns and the typed text travels separately as a value,
    // so what the user types cannot choose the column.
    return db::updateRow(transaction.connection(), StudentTable, {{ColumnOf(field), value}}, ofStudent(studentId)) == 1;
}

bool UpdatePhoto(db::Transaction &transaction, qint64 studentId, const QString &admissionNo, const QString &photoPath,
                 const QByteArray &picture)
{
    // The path goes first because its row count shows whether the student exists; a missing
    // student returns before any picture is stored.
    if (db::updateRow(transaction.connection(), StudentTable, {{QStringLiteral("PhotoPath"), photoPath}},
                      ofStudent(studentId))
        != 1)
        return false;
    if (!picture.isEmpty())
        students::Admissions::StoreStudentPhoto(transaction, studentId, admissionNo, picture);
    return true;
}

void SaveStudentHistory(db::Transaction &transaction, HistorySave &save)
{
    // Decided once, before the locks, so the lock on tblFeesJoining and the write further down
    // follow the same answer. A structure of 5 with one "YES" head joins; a structure of 0 does
    // not, whatever its heads say.
    const bool joins = save.newJoining && save.newJoining->fsId > 0
        && std::any_of(save.newJoining->heads.cbegin(), save.newJoining->heads.cend(), isJoined);
    // The order every writer of these tables takes: memberships, fees joinings, bus joinings.
    transaction.lock(QStringLiteral("tblClassStudents"));
    if (joins)
        transaction.lock(QStringLiteral("tblFeesJoining"));
    if (!save.busLines.isEmpty())
        transaction.lock(QStringLiteral("tblBusJoining"));

    db::updateRow(transaction.connection(), StudentTable,
                  {{QStringLiteral("Awards"), save.awards},
                   {QStringLiteral("TeacherRemark"), save.teacherRemark},
                   {QStringLiteral("ParentRemark"), save.parentRemark}},
                  ofStudent(save.studentId));

    if (joins) {
        // A new joining of the current series, whatever the tab held: it belongs to the
        // student and the chosen class semester.
        FeesJoinings::Joining &joining = *save.newJoining;
        // The identity the tab carried is cleared before SaveJoining, which fills in the new id
        // and number; that is why save is taken by non-const reference.
        joining.vchId = 0;
        joining.vchNo = 0;
        joining.vchTypeId = FeesJoinings::FeesJoiningKind;
        joining.studentId = save.studentId;
        joining.classId = save.classId;
        joining.semesterId = save.semesterId;
        joining.division = save.division;
        joining.userName = save.userName;
        // A valid date chosen in the tab is kept; the working date only fills a gap.
        if (!joining.vchDate.isValid())
            joining.vchDate = save.workingDate;
        FeesJoinings::SaveJoining(transaction, joining, {.alsoOlderColumns = true});
    }

    if (save.busLines.isEmpty())
        return;
    // Fetched once and shared by all the lines, so three added lines hang on one voucher and take
    // its date as their dues date.
    const students::BusJoinings::Voucher voucher = students::BusJoinings::ClassSemesterVoucher(
        transaction, save.classId, save.semesterId, save.workingDate);
    for (const NewBusLine &line : std::as_const(save.busLines))
        students::BusJoinings::WriteBusLine(transaction, voucher,
                                            {.studentId = save.studentId,
                                             .classId = save.classId,
                                             .semesterId = save.semesterId,
                                             .fromDate = line.fromDate,
                                             .toDate = line.toDate,
                                             .routeId = line.routeId,
                                             .busStopId = line.busStopId,
                                             .carrierIdFn = line.carrierIdFn,
                                             .carrierIdAn = line.carrierIdAn,
                                             .fee = line.fees,
                                             .concessionId = save.concessionId,
                                             .duesDate = voucher.vchDate,
                                             .alsoOlderColumns = true});
}

qint64 BusFeesCostCentre(db::Connection &company)
{
    return students::BusJoinings::BusFeesCostCentre(company);
}

} // namespace tavrin::fees::StudentHistorySave
