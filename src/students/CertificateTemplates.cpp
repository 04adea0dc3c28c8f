/*
 * Moves certificate templates between tblTemplate and TemplateRecord, and supplies the fixed tree
 * of tags that can be inserted into one. A template's flags are bools in the record and whole
 * numbers in the table, converted on the way in and out. Reading and listing need only a
 * connection, while saving works inside the caller's transaction, which is also what numbers a new
 * row. The field tree is built from literals, without the database.
 */
#include "CertificateTemplates.h"

#include "platform/db/Connection.h"
#include "platform/db/NextId.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

namespace tavrin::students::CertificateTemplates {

QFont DocumentFont()
{
    // The 12 is in points, not pixels.
    QFont font(QStringLiteral("Times New Roman"), 12);
    // Set outright, so that nothing of the window's own font is taken over.
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    return font;
}

namespace {

// Shared by the update, the insert and the numbering. The SELECT texts spell both names out
// themselves, so a rename has to reach them too.
const QString Table = QStringLiteral("tblTemplate");
const QString IdColumn = QStringLiteral("TemplateID");

int bit(bool flag)
{
    return flag ? 1 : 0;
}

// The leaves of a group from their keys, written one after another with blanks between;
// each is shown as its key.
QList<TemplateField> fields(const char *keys)
{
    QList<TemplateField> list;
    // Adjacent literals are joined without a separator, so each continued line of keys must end in
    // a blank or two keys would merge into one. Skipping empty parts keeps a doubled blank from
    // making an empty leaf.
    const QStringList split = QString::fromLatin1(keys).split(u' ', Qt::SkipEmptyParts);
    for (const QString &key : split)
        list.append({key, key});
    return list;
}

// The keys are the names the tags are matched by, so an odd spelling such as AddressPemanent must
// stay: a tag naming no field is left as typed. Only a leaf's text may be changed freely, as for
// LGAddress.
QList<TemplateFieldGroup> makeFieldTree()
{
    QList<TemplateField> student = fields(
        "AdmissionNo StudentName AddressPemanent NameOfFather LocalGuardian LGAddress Occupation "
        "RelationWithGuardian Cast Nationality Religion ReservationClass Location IdentificationMarks DOB "
        "AnnualIncome PassportDetails ExtraCaricularActivities CourseDuration AdmissionDate Sex FatherEduQual "
        "MotherName MotherOccupation MotherEduQual MotherTounge BloodGroup Qualification PhoneNo");
    // The one field whose column name would mean nothing to the user.
    for (TemplateField &field : student)
        if (field.key == QLatin1String("LGAddress"))
            field.text = QStringLiteral("LocalGuardianAddress");
    // The function leaves have empty parentheses for a field tag to go into, as in
    // YEAR(<IssueDate>). Staff keys are "Emp" plus the column name, so the doubled prefix of
    // EmpEmpCode is intended.
    return {
        {QStringLiteral("Functions"),
         fields("MONTHNAME(MONTH()) YEAR() MONTH() WEEKDAYNAME(WEEKDAY()) WEEKDAY() Day()")},
        {QStringLiteral("CertificateDetails"), fields("IssueDate ApplyDate")},
        {QStringLiteral("Class"), fields("ClassName StartDate EndDate Division CourseName")},
        {QStringLiteral("Student"), student},
        {QStringLiteral("Staff"),
         fields("EmpEmpCode EmpName EmpAddress EmpNameOfFather EmpPhNo EmpMaritialStatus EmpNoOfFamilyMembers "
                "EmpNameOFNominee EmpSpouse EmpPANNo EmpBloodGroup EmpDesignation EmpQualification EmpSex EmpDOB "
                "EmpDOJ EmpDOI EmpPensionAccNo EmpGPFAccNo EmpGSLIAccNo EmpLICPolicyNo EmpLICMonthlyPremium "
                "EmpLICDateofMaturity EmpDateofPromotion EmpDateofRetirement EmpGISAccNo EmpBankAccNo EmpEmpFname "
                "EmpDrivingLicenseNo EmpDrivingLicenseExpiry EmpPassportNo EmpPassportExpiry EmpInsCompany")},
    };
}

} // namespace

std::optional<TemplateRecord> ReadTemplate(db::Connection &company, qint64 id)
{
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT TemplateID, TemplateName, TemplateValue, blnCheckFees, blnStudent, blnStaff, blnTC "
                       "FROM tblTemplate WHERE TemplateID = ?"),
        {id});
    if (rows.isEmpty())
        return std::nullopt;
    // Any non-zero number counts as set and a null as not set; a stored -1 reads as true and is
    // written back as 1.
    const auto flag = [&rows](const char *column) { return rows.value(0, QString::fromLatin1(column)).toInt() != 0; };
    return TemplateRecord{.id = rows.value(0, IdColumn).toLongLong(),
                          .name = rows.value(0, QStringLiteral("TemplateName")).toString(),
                          .html = rows.value(0, QStringLiteral("TemplateValue")).toString(),
                          .checkFees = flag("blnCheckFees"),
                          .student = flag("blnStudent"),
                          .staff = flag("blnStaff"),
                          .tc = flag("blnTC")};
}

qint64 SaveTemplate(db::Transaction &transaction, const TemplateRecord &record)
{
    db::Connection &company = transaction.connection();
    // The id is left out here so that the update sets only the other columns; it joins the row
    // just before an insert.
    QVariantMap row{
        {QStringLiteral("TemplateName"), record.name},           {QStringLiteral("TemplateValue"), record.html},
        {QStringLiteral("blnCheckFees"), bit(record.checkFees)}, {QStringLiteral("blnStudent"), bit(record.student)},
        {QStringLiteral("blnStaff"), bit(record.staff)},         {QStringLiteral("blnTC"), bit(record.tc)}};
    // Id 0 skips the update. For an existing id, a count of 0 is taken to mean that the row is
    // gone: with id 7 deleted, the code goes on to insert the record as 7 again.
    if (record.id != 0 && db::updateRow(company, Table, row, db::Where().eq(IdColumn, record.id)) > 0)
        return record.id;
    // An edited template that another workstation deleted meanwhile comes back under its id:
    // the certificates issued from it name it.
    const qint64 id = record.id != 0 ? record.id : db::NextId(transaction, Table, IdColumn);
    row.insert(IdColumn, id);
    db::insertRow(company, Table, row);
    return id;
}

QList<shell::PickEntry> TemplateList(db::Connection &company)
{
    // TemplateID as second key gives names that sort as equal a fixed order.
    return shell::PickEntries(company.query(
        QStringLiteral("SELECT TemplateID, TemplateName FROM tblTemplate ORDER BY TemplateName, TemplateID")));
}

const QList<TemplateFieldGroup> &TemplateFieldTree()
{
    // Built once, on the first call, and kept until the program ends, so callers may hold on to
    // the reference.
    static const QList<TemplateFieldGroup> tree = makeFieldTree();
    return tree;
}

} // namespace tavrin::students::CertificateTemplates
