#include "Staff.h"

#include "vouchertypes/Ledgers.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/NextId.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Paths.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>

#include <exception>
#include <stdexcept>

namespace tavrin::academics::Staff {

namespace {

const QString Table = QStringLiteral("tblEmployee");
const QString IdColumn = QStringLiteral("EmpID");
const QString NameColumn = QStringLiteral("Name");
const QString FirstNameColumn = QStringLiteral("FirstName");
const QString PhotoColumn = QStringLiteral("PhotoPath");
const QString GradeColumn = QStringLiteral("GradeID");

// The expiry dates other programs read from these columns are kept as "dd/MMM/yyyy" with the
// English month names, whatever the computer's language.
const QString DayTextFormat = QStringLiteral("dd/MMM/yyyy");

// The ledger a new member may get: the accounts group of the staff, debit side.
const QString LedgerGroupName = QStringLiteral("EMPLOYEE");
constexpr qint64 LedgerAccountGroup = 20;
const QString LedgerType = QStringLiteral("DR");
const QString LedgerArea = QStringLiteral("NONE");
constexpr qint64 LedgerAreaId = 1;

// The number columns that hold whole numbers (ids and a count): bound and read as integers,
// the others as real numbers.
bool isWholeNumber(const QString &column)
{
    static const QSet<QString> whole{QStringLiteral("categoryid"), QStringLiteral("courseid"),
                                     QStringLiteral("nooffamilymembers"), QStringLiteral("gradeid")};
    return whole.contains(column.toLower());
}

// The number at the start of a text ("12.5 kg" is 12.5), 0 where there is none.
double leadingNumber(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*([-+]?(\\d+\\.?\\d*|\\.\\d+))"));
    const QRegularExpressionMatch match = number.match(text);
    return match.hasMatch() ? match.captured(1).toDouble() : 0.0;
}

double numberOf(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return 0.0;
    if (value.typeId() == QMetaType::QString)
        return leadingNumber(value.toString());
    return value.toDouble();
}

QString dayText(const QDate &date)
{
    return QLocale::c().toString(date, DayTextFormat);
}

// The value a column is written with, in its kind: never a NULL for a text, a number or a flag.
QVariant boundValue(const Column &column, const QVariant &value)
{
    switch (column.kind) {
    case Kind::Text: return value.isNull() ? QString() : value.toString();
    case Kind::Number: {
        const double number = numberOf(value);
        if (isWholeNumber(column.name))
            return qint64(number);
        return number;
    }
    case Kind::Flag:
        if (value.typeId() == QMetaType::QString)
            return leadingNumber(value.toString()) != 0 ? 1 : 0;
        return value.toBool() ? 1 : 0;
    case Kind::Date: return db::dateOrNull(value.toDate());
    case Kind::DayText:
        if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime) {
            const QDate date = value.toDate();
            return date.isValid() ? dayText(date) : QString();
        }
        return value.isNull() ? QString() : value.toString();
    }
    return value;
}

// The value as the window takes it: NULL stays a null QVariant, a date a QDate, a whole number
// an integer, any other number a real one, a flag 0 or 1.
QVariant readValue(const Column &column, const db::Recordset &rows)
{
    const QVariant value = rows.value(0, column.name);
    if (value.isNull())
        return {};
    switch (column.kind) {
    case Kind::Text:
    case Kind::DayText: return value.toString();
    case Kind::Number:
        if (isWholeNumber(column.name))
            return value.toLongLong();
        return value.toDouble();
    case Kind::Flag: return value.toBool() || value.toInt() != 0 ? 1 : 0;
    case Kind::Date: return rows.date(column.name);
    }
    return value;
}

// The record's value of a column, its key compared without case as the schema compares names.
QVariant recordValue(const QVariantMap &values, const QString &column)
{
    const auto exact = values.constFind(column);
    if (exact != values.constEnd())
        return *exact;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        if (it.key().compare(column, Qt::CaseInsensitive) == 0)
            return it.value();
    }
    return {};
}

QString trimmedFirstName(const StaffRecord &record)
{
    return recordValue(record.values, FirstNameColumn).toString().trimmed();
}

// The window's columns in their kinds, the first name in both name columns and the photo copy
// in PhotoPath.
QVariantMap windowRow(const StaffRecord &record, const QString &firstName, const QString &photoPath)
{
    QVariantMap row;
    for (const Column &column : WindowColumns()) {
        if (column.name == NameColumn || column.name == FirstNameColumn)
            row.insert(column.name, firstName);
        else if (column.name == PhotoColumn)
            row.insert(column.name, photoPath);
        else
            row.insert(column.name, boundValue(column, recordValue(record.values, column.name)));
    }
    return row;
}

// Where the photo's copy goes: the id, a point and the last three characters of its name;
// empty when there is nothing to copy.
QString photoTarget(const QString &photo, qint64 empId, const QString &imagesFolder)
{
    if (photo.trimmed().isEmpty() || !QFileInfo(photo).isFile())
        return {};
    return QDir(imagesFolder).absoluteFilePath(QString::number(empId) + u'.' + photo.right(3)).trimmed();
}

} // namespace

const QList<Column> &WindowColumns()
{
    using enum Kind;
    static const QList<Column> columns{
        {QStringLiteral("Name"), Text},
        {QStringLiteral("FirstName"), Text},
        {QStringLiteral("EmpCode"), Text},
        {QStringLiteral("address"), Text},
        {QStringLiteral("nameoffather"), Text},
        {QStringLiteral("maritialstatus"), Text},
        {QStringLiteral("NoOfFamilyMembers"), Number},
        {QStringLiteral("nameofnominee"), Text},
        {QStringLiteral("spouse"), Text},
        {QStringLiteral("spouseemployed"), Flag},
        {QStringLiteral("ownerofresidence"), Flag},
        {QStringLiteral("PANNo"), Text},
        {QStringLiteral("bloodgroup"), Text},
        {QStringLiteral("designation"), Text},
        {QStringLiteral("qualification"), Text},
        {QStringLiteral("sex"), Text},
        {QStringLiteral("dob"), Date},
        {QStringLiteral("doj"), Date},
        {QStringLiteral("doi"), Date},
        {QStringLiteral("pensionaccno"), Text},
        {QStringLiteral("gpfaccno"), Text},
        {QStringLiteral("gsliaccno"), Text},
        {QStringLiteral("licpolicyno"), Text},
        {QStringLiteral("licmonthlypremium"), Number},
        {QStringLiteral("licdateofmaturity"), Date},
        {QStringLiteral("categoryid"), Number},
        {QStringLiteral("dateofpromotion"), Date},
        {QStringLiteral("dateofretirement"), Date},
        {QStringLiteral("GISAccNo"), Text},
        {QStringLiteral("BankAccNo"), Text},
        {QStringLiteral("DrivingLicenseNo"), Text},
        {QStringLiteral("DrivingLicenseExpiry"), DayText},
        {QStringLiteral("PassportNo"), Text},
        {QStringLiteral("PassportExpiry"), DayText},
        {QStringLiteral("PhotoPath"), Text},
        {QStringLiteral("InsCompany"), Text},
        {QStringLiteral("MIddleName"), Text},
        {QStringLiteral("LastName"), Text},
        {QStringLiteral("MotherName"), Text},
        {QStringLiteral("City"), Text},
        {QStringLiteral("State"), Text},
        {QStringLiteral("Pincode"), Text},
        {QStringLiteral("STDCode"), Text},
        {QStringLiteral("LandLine"), Text},
        {QStringLiteral("Mobile"), Text},
        {QStringLiteral("Email"), Text},
        {QStringLiteral("Religion"), Text},
        {QStringLiteral("Caste"), Text},
        {QStringLiteral("FaxPhone"), Text},
        {QStringLiteral("AppointmentType"), Text},
        {QStringLiteral("Programme"), Text},
        {QStringLiteral("CourseID"), Number},
        {QStringLiteral("DA"), Number},
        {QStringLiteral("AppointmentFTPT"), Text},
        {QStringLiteral("FacultyType"), Text},
        {QStringLiteral("SalaryMode"), Text},
        {QStringLiteral("Basic"), Number},
        {QStringLiteral("HRA"), Number},
        {QStringLiteral("GrossPay"), Number},
        {QStringLiteral("OtherAllowance"), Number},
        {QStringLiteral("DoctrateDegree"), Flag},
        {QStringLiteral("PGDegree"), Text},
        {QStringLiteral("UGDegree"), Text},
        {QStringLiteral("Specialization"), Text},
        {QStringLiteral("TeachingExpYrs"), Text},
        {QStringLiteral("ResearchExpYrs"), Text},
        {QStringLiteral("BankName"), Text},
        {QStringLiteral("BankBranch"), Text},
        {QStringLiteral("IFSCCode"), Text},
        {QStringLiteral("NationalPublis"), Text},
        {QStringLiteral("Patents"), Text},
        {QStringLiteral("NoPGProjects"), Text},
        {QStringLiteral("NoDoctorateStud"), Text},
        {QStringLiteral("InternationalPublis"), Text},
        {QStringLiteral("NoBooksPublis"), Text},
        {QStringLiteral("IsPH"), Flag},
        {QStringLiteral("FYCommSubTeacher"), Text},
        {QStringLiteral("FYCommSub"), Text},
        {QStringLiteral("ExpertMember"), Flag},
        {QStringLiteral("AICTEgrants"), Flag},
        {QStringLiteral("PayScale"), Text},
        {QStringLiteral("Minority"), Flag},
        {QStringLiteral("FYTeacher"), Flag},
        {QStringLiteral("TotExp"), Text},
        {QStringLiteral("Active"), Flag},
        {QStringLiteral("blnSalesstaff"), Flag},
    };
    return columns;
}

const QVariantMap &FixedOnInsert()
{
    static const QVariantMap fixed{
        {QStringLiteral("phno"), QString()},
        {QStringLiteral("EmpFname"), QString()},
        {QStringLiteral("MainSubjectids"), QString()},
        {QStringLiteral("AuxilliarySubjectids"), QString()},
        {QStringLiteral("Deactive"), 0},
        {QStringLiteral("Increment"), 0.0},
        {QStringLiteral("GradeID"), qint64(0)},
        {QStringLiteral("ESINo"), QString()},
        {QStringLiteral("Code"), QString()},
    };
    return fixed;
}

std::optional<StaffRecord> ReadStaff(db::Connection &company, qint64 empId)
{
    QStringList names;
    for (const Column &column : WindowColumns())
        names << db::Connection::sqlName(column.name);
    names << GradeColumn;
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT %1 FROM tblEmployee WHERE EmpID = ?").arg(names.join(QStringLiteral(", "))), {empId});
    if (rows.isEmpty())
        return std::nullopt;

    // Every column on its own: a NULL is a null of that column only, never a reason to skip
    // another, so nothing of a record shown before can stay in its place.
    StaffRecord record;
    record.empId = empId;
    for (const Column &column : WindowColumns())
        record.values.insert(column.name, readValue(column, rows));
    record.values.insert(GradeColumn, readValue({GradeColumn, Kind::Number}, rows));
    return record;
}

Saved SaveStaff(db::Transaction &transaction, const SaveRequest &request)
{
    db::Connection &company = transaction.connection();
    const StaffRecord &record = request.record;
    const QString firstName = trimmedFirstName(record);
    const bool isNew = record.empId == 0;

    Saved saved;
    saved.empId = isNew ? db::NextId(transaction, Table, IdColumn) : record.empId;

    // The copy is named by the id, so it waits for it, and is made once everything else of the
    // save is written: a save refused on the way leaves the member's former copy as it was. A
    // copy that fails then costs the member his photo, not his record.
    saved.photoPath = photoTarget(request.photo, saved.empId, request.imagesFolder);

    QVariantMap row = windowRow(record, firstName, saved.photoPath);
    if (isNew) {
        for (auto it = FixedOnInsert().constBegin(); it != FixedOnInsert().constEnd(); ++it)
            row.insert(it.key(), it.value());
        row.insert(IdColumn, saved.empId);
        db::insertRow(company, Table, row);
    } else {
        db::updateRow(company, Table, row, db::Where().eq(IdColumn, saved.empId));
    }

    if (isNew && request.createLedger) {
        vouchertypes::Ledgers::LedgerRecord ledger;
        ledger.name = firstName;
        ledger.alias = firstName;
        ledger.groupName = LedgerGroupName;
        ledger.accountGroupId = LedgerAccountGroup;
        ledger.type = LedgerType;
        ledger.area = LedgerArea;
        ledger.areaId = LedgerAreaId;
        ledger.active = true;
        saved.ledgerId = vouchertypes::Ledgers::SaveLedger(transaction, ledger, sys::today());
    }

    if (!saved.photoPath.isEmpty()) {
        try {
            CopyPhoto(request.photo, saved.empId, request.imagesFolder);
        } catch (const std::exception &error) {
            saved.photoError = QString::fromUtf8(error.what());
            saved.photoPath.clear();
            db::updateRow(company, Table, {{PhotoColumn, QString()}}, db::Where().eq(IdColumn, saved.empId));
        }
    }
    return saved;
}

QString ImagesFolder()
{
    return sys::programFolder() + QStringLiteral("/Images");
}

QString CopyPhoto(const QString &photo, qint64 empId, const QString &imagesFolder)
{
    const QString target = photoTarget(photo, empId, imagesFolder);
    if (target.isEmpty())
        return {};
    const QFileInfo source(photo);

    if (!QDir().mkpath(imagesFolder))
        throw std::runtime_error(QStringLiteral("The folder %1 could not be made.")
                                     .arg(QDir::toNativeSeparators(imagesFolder))
                                     .toStdString());

    // The photo of a member opened again already is his copy: copying it onto itself would
    // first remove the only file.
    const QFileInfo targetInfo(target);
    if (targetInfo.exists() && targetInfo.canonicalFilePath() == source.canonicalFilePath())
        return target;

    if (targetInfo.exists() && !QFile::remove(target))
        throw std::runtime_error(
            QStringLiteral("The photo %1 could not be replaced.").arg(QDir::toNativeSeparators(target)).toStdString());
    QFile file(photo);
    if (!file.copy(target))
        throw std::runtime_error(QStringLiteral("The photo could not be copied to %1: %2")
                                     .arg(QDir::toNativeSeparators(target), file.errorString())
                                     .toStdString());
    return target;
}

QStringList UsedValues(db::Connection &company, UsedList list)
{
    // The column listed and the one it is sorted by (the appointment's full or part time
    // follows the appointment type, as the list always did).
    QString column;
    QString sortedBy;
    switch (list) {
    case UsedList::PayScale: column = QStringLiteral("PayScale"); break;
    case UsedList::AppointmentType: column = QStringLiteral("AppointmentType"); break;
    case UsedList::Programme: column = QStringLiteral("Programme"); break;
    case UsedList::AppointmentFTPT:
        column = QStringLiteral("AppointmentFTPT");
        sortedBy = QStringLiteral("AppointmentType");
        break;
    case UsedList::FacultyType: column = QStringLiteral("FacultyType"); break;
    case UsedList::SalaryMode: column = QStringLiteral("SalaryMode"); break;
    case UsedList::PGDegree: column = QStringLiteral("PGDegree"); break;
    case UsedList::UGDegree: column = QStringLiteral("UGDegree"); break;
    case UsedList::Qualification: column = QStringLiteral("qualification"); break;
    case UsedList::Specialization: column = QStringLiteral("Specialization"); break;
    }
    if (sortedBy.isEmpty())
        sortedBy = column;
    // The engines put NULLs at opposite ends: they come first here, as the empty texts they
    // are shown as, on both.
    const db::Recordset rows = company.query(QStringLiteral("SELECT %1 FROM tblEmployee ORDER BY CASE WHEN %2 IS NULL "
                                                            "THEN 0 ELSE 1 END, %2, EmpID")
                                                 .arg(column, sortedBy));
    QStringList values;
    values.reserve(rows.recordCount());
    for (int row = 0; row < rows.recordCount(); ++row) {
        const QVariant value = rows.value(row, column);
        values << (value.isNull() ? QString() : value.toString());
    }
    return values;
}

QList<shell::PickEntry> SubjectList(db::Connection &company)
{
    return shell::PickEntries(
        company.query(QStringLiteral("SELECT SubjectID, SubjectName FROM tblSubject ORDER BY SubjectName, SubjectID")));
}

qint64 UserNamed(db::Connection &company, const QString &name)
{
    const QVariant id = company.scalar(
        QStringLiteral("SELECT UserID FROM tblUserMaster WHERE UserName = ? ORDER BY UserID"), {name});
    return id.isNull() ? 0 : id.toLongLong();
}

} // namespace tavrin::academics::Staff
