#include "UpgradeStep.h"

#include "companydb/CompanySchema.h"
#include "companydb/ReportViews.h"
#include "companydb/StoredDates.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/db/ReportReader.h"
#include "platform/db/Schema.h"

namespace tavrin::companydb::upgrade {

namespace {

const QString FeesJoining = QStringLiteral("tblFeesJoining");

const db::TableDef &described(const QString &table)
{
    const db::TableDef *def = findCompanyTable(table);
    if (!def)
        throw db::DbError(db::ErrorKind::InvalidArgument, QStringLiteral("No description of table %1.").arg(table));
    return *def;
}

void dropIndexIfExists(db::Connection &cn, const QString &index)
{
    if (!db::Connection::isPlainIdentifier(index))
        throw db::DbError(db::ErrorKind::InvalidIdentifier, index);
    if (db::hasIndex(cn, index))
        cn.execute(QStringLiteral("DROP INDEX ") + index);
}

// Every index the description gives the table, made where missing.
void describedIndexes(db::Connection &cn, const QString &table)
{
    for (const db::IndexDef &index : described(table).indexes)
        db::createIndexIfMissing(cn, cn.checkedTable(table), index);
}

// Every index the description gives the table, made where missing.
Action indexesAsDescribed(const QString &table)
{
    return [table](Context &context) {
        if (context.company.hasTable(table))
            describedIndexes(context.company, table);
    };
}

// The table's described indexes made where missing, then an older index one of them takes the
// place of dropped, so the table is never without either.
Action indexReplaces(const QString &table, const QString &older)
{
    return [table, older](Context &context) {
        db::Connection &cn = context.company;
        if (!cn.hasTable(table))
            return;
        describedIndexes(cn, table);
        db::dropIndexOfTable(cn, table, older);
    };
}

// The table's key becomes the one the description gives (a row id of its own, or none), with
// every row and value kept. Nothing happens once the key is as described.
Action keyAsDescribed(const QString &table)
{
    return [table](Context &context) {
        db::Connection &cn = context.company;
        if (!cn.hasTable(table))
            return;
        const QStringList oldKey = db::primaryKeyColumns(cn, table);
        QStringList wanted = described(table).primaryKey;
        QStringList current = oldKey;
        for (QString &c : wanted)
            c = c.toLower();
        for (QString &c : current)
            c = c.toLower();
        if (current == wanted)
            return;
        db::rekeyAsDescribed(cn, described(table), oldKey);
        describedIndexes(cn, table);
    };
}

// A unique key that no window relies on and that a window's own save can break goes; an
// index of the same columns keeps the lookups fast.
Action uniqueKeyBecomesIndex(const QString &table, const QString &uniqueName, const QString &indexName,
                             const QStringList &columns)
{
    return [=](Context &context) {
        db::Connection &cn = context.company;
        if (!present(cn, {{table, columns}}))
            return;
        dropIndexIfExists(cn, uniqueName);
        db::createIndexIfMissing(cn, cn.checkedTable(table), {indexName, columns, false});
    };
}

// A unique key under the name the windows' duplicate messages look for.
Action renameUniqueKey(const QString &table, const QString &oldName, const QString &name, const QStringList &columns)
{
    return [=](Context &context) {
        db::Connection &cn = context.company;
        if (!present(cn, {{table, columns}}))
            return;
        dropIndexIfExists(cn, oldName);
        db::ensureUniqueIndex(cn, table, {name, columns, true});
    };
}

struct NamedKey
{
    const char *table;
    const char *oldName;
    const char *name;
    QStringList columns;
};

Action namedKeys()
{
    static const QList<NamedKey> keys{
        {"tblFees", "UX_tblFees_FeesName", "IX_tblFees", {QStringLiteral("FeesName")}},
        {"tblBusStop", "UX_tblBusStop_StopName", "IX_tblBusStop", {QStringLiteral("StopName")}},
        {"tblSubject", "UX_tblSubject_SubjectName", "IX_tblSubject", {QStringLiteral("SubjectName")}},
        {"tblUniversity", "UX_tblUniversity_UniversityName", "IX_tblUniversity", {QStringLiteral("UniversityName")}},
        {"tblClassification",
         "UX_tblClassification_ClassificationName",
         "IX_tblClassification",
         {QStringLiteral("ClassificationName")}},
        {"tblReservationClass",
         "UX_tblReservationClass_ReservationClass",
         "IX_tblReservationClass",
         {QStringLiteral("ReservationClass")}},
        {"tblSendSMS",
         "UX_tblSendSMS_StudentID_VchNo",
         "IX_tblSendSMS",
         {QStringLiteral("StudentID"), QStringLiteral("VchNo")}},
        // The category window's message names this key; the second key on the same column goes.
        {"tblStudentCategory", "UX_tblStudentCategory_Category", "IX_tblStudentCategory", {QStringLiteral("Category")}},
    };
    std::vector<Action> actions;
    for (const NamedKey &key : keys)
        actions.push_back(renameUniqueKey(QString::fromLatin1(key.table), QString::fromLatin1(key.oldName),
                                          QString::fromLatin1(key.name), key.columns));
    return steps(std::move(actions));
}

// The windows, the report designer and the stock history read these views; every company
// gets them on its next upgrade, made after every table change above so they read the
// tables in their final form.
Action reportViews()
{
    return [](Context &context) { remakeReportViews(context.company, context.batchCodeEnabled); };
}

// Older companies keyed print schemes by voucher type, name and kind together, so a Windows
// and a text-mode scheme could share a name. The print windows find a scheme by voucher type
// and name alone; before that pair becomes unique, each second row of a pair (the Windows row
// is kept as it is) takes the name with " (2)", " (3)" ... after it, so no template is lost.
Action printSchemeNamesUnique()
{
    return [](Context &context) {
        db::Connection &cn = context.company;
        const QString table = QStringLiteral("tblPrintScheme");
        const QStringList key{QStringLiteral("VchTypeID"), QStringLiteral("SchemeName")};
        if (!present(cn, {{table, key + QStringList{QStringLiteral("BlnDoS")}}}))
            return;
        db::Recordset twins = cn.query(QStringLiteral(
            "SELECT t.VchTypeID, t.SchemeName, t.BlnDoS FROM tblPrintScheme t WHERE EXISTS (SELECT 1 FROM "
            "tblPrintScheme o WHERE o.VchTypeID = t.VchTypeID AND o.SchemeName = t.SchemeName AND o.BlnDoS < "
            "t.BlnDoS) ORDER BY t.VchTypeID, t.SchemeName, t.BlnDoS"));
        for (; !twins.eof(); twins.moveNext()) {
            const QVariant vchTypeId = twins.value(0);
            const QString name = twins.value(1).toString();
            QString free;
            for (int n = 2; free.isEmpty(); ++n) {
                const QString tried = QStringLiteral("%1 (%2)").arg(name).arg(n);
                if (cn.scalar(QStringLiteral("SELECT COUNT(*) FROM tblPrintScheme WHERE VchTypeID = ? AND "
                                             "SchemeName = ?"),
                              {vchTypeId, tried})
                        .toInt()
                    == 0)
                    free = tried;
            }
            cn.execute(QStringLiteral("UPDATE tblPrintScheme SET SchemeName = ? WHERE VchTypeID = ? AND SchemeName "
                                      "= ? AND BlnDoS = ?"),
                       {free, vchTypeId, name, twins.value(2)});
        }
        for (const db::IndexDef &index : described(table).indexes)
            db::ensureUniqueIndex(cn, table, index);
    };
}

// Dates kept as the text of the grid cell they were typed in. Each becomes the date it names,
// in the engine's own form, and a text that names no date becomes NULL, as the program always
// read it; on PostgreSQL the column then becomes a date column. Once every value is a date, a
// second run rewrites nothing.
Action textDatesAsDates(const QString &table, const QString &column)
{
    return [table, column](Context &context) {
        db::Connection &cn = context.company;
        if (!cn.hasTable(table) || !cn.hasColumn(table, column))
            return;
        const QString t = cn.checkedTable(table);
        const QString c = cn.checkedColumn(table, column);
        const db::Recordset stored =
            cn.query(QStringLiteral("SELECT DISTINCT %2 FROM %1 WHERE %2 IS NOT NULL").arg(t, c));
        QList<QPair<QString, QVariant>> rewrites;
        for (int r = 0; r < stored.recordCount(); ++r) {
            const QVariant value = stored.value(r, column);
            if (value.typeId() == QMetaType::QDate)
                continue;
            const QString text = value.toString();
            const QDate date = DateOfStoredValue(text);
            if (!date.isValid())
                rewrites.append({text, QVariant()});
            else if (date.toString(Qt::ISODate) != text)
                rewrites.append({text, date.toString(Qt::ISODate)});
        }
        if (!rewrites.isEmpty()) {
            // One pass over the rows, however many forms older books used.
            const QString map = QStringLiteral("tavrin_text_dates");
            cn.execute(QStringLiteral("CREATE TEMPORARY TABLE %1 (Stored TEXT PRIMARY KEY, Written TEXT)").arg(map));
            for (const auto &[text, written] : rewrites)
                cn.execute(QStringLiteral("INSERT INTO %1 (Stored, Written) VALUES (?, ?)").arg(map), {text, written});
            cn.execute(QStringLiteral("UPDATE %2 SET %3 = (SELECT m.Written FROM %1 m WHERE m.Stored = %2.%3) "
                                      "WHERE %3 IN (SELECT Stored FROM %1)")
                           .arg(map, t, c));
            cn.execute(QStringLiteral("DROP TABLE %1").arg(map));
        }
        db::changeColumnType(cn, table, companyColumn(table, column));
    };
}

} // namespace

std::vector<Step> stepsKeysAndViews()
{
    const QStringList membership{QStringLiteral("ClassID"), QStringLiteral("SemesterID"), QStringLiteral("StudentID")};
    return {
        // A fees joining writes one row per fee head under one FeesJID: FeesJID becomes a plain
        // column and the table gets a row id of its own.
        {432, keyAsDescribed(FeesJoining)},
        // Class members: nothing prevents two rows for one class semester and student, and
        // class shifting and joining insert them without looking.
        {433,
         uniqueKeyBecomesIndex(QStringLiteral("tblClassStudents"),
                               QStringLiteral("UX_tblClassStudents_ClassID_SemesterID_StudentID"),
                               QStringLiteral("IX_tblClassStudents_ClassID_SemesterID_StudentID"), membership)},
        {434, namedKeys()},
        // A template may list a subject twice, and its mark lists and promotions then write
        // two rows for one student and subject.
        {435,
         uniqueKeyBecomesIndex(QStringLiteral("tblMarkListDetails"),
                               QStringLiteral("UX_tblMarkListDetails_VchID_StudentID_SubjectID"),
                               QStringLiteral("IX_tblMarkListDetails_VchID_StudentID_SubjectID"),
                               {QStringLiteral("VchID"), QStringLiteral("StudentID"), QStringLiteral("SubjectID")})},
        {436,
         uniqueKeyBecomesIndex(QStringLiteral("tblPromotionDetails"),
                               QStringLiteral("UX_tblPromotionDetails_VchID_MarklistID_StudentID_SubjectID"),
                               QStringLiteral("IX_tblPromotionDetails_VchID_MarklistID_StudentID_SubjectID"),
                               {QStringLiteral("VchID"), QStringLiteral("MarklistID"), QStringLiteral("StudentID"),
                                QStringLiteral("SubjectID")})},
        // A deleted course leaves its document rows, and a new course may take its id again.
        {437, keyAsDescribed(QStringLiteral("tblCourseDocuments"))},
        {438, reportViews()},
        // Companies made before posting and balances had their own indexes get them.
        {439, indexesAsDescribed(QStringLiteral("tblVoucher"))},
        {440, printSchemeNamesUnique()},
        // A batch code names one holding in a cost centre, whichever item it was first given to:
        // the stock posting refuses or renumbers a code another item holds, and this key backs it.
        {441,
         uniqueKey(QStringLiteral("tblStock"), QStringLiteral("IX_tblStock"),
                   {QStringLiteral("BatchCode"), QStringLiteral("CCID")})},
        {442, textDatesAsDates(QStringLiteral("tblVoucher"), QStringLiteral("ReconcileDate"))},
        // Opening a voucher in the voucher window read every voucher's bank name and could scan
        // a type's vouchers for its neighbour: older companies get the indexes that spare both.
        {443, indexesAsDescribed(QStringLiteral("tblNotes"))},
        // A class semester save numbered each member's joining by reading every joining's
        // number: older companies get the index that makes it one seek.
        {444, indexesAsDescribed(FeesJoining)},
        // The statements of a period read every ledger's sums with the openings told by their
        // voucher type and the lines by cost centre: the balance index grows those two columns,
        // which spares a read of the table for each of a year's lines.
        {445, indexReplaces(QStringLiteral("tblVoucher"), QStringLiteral("IX_tblVoucher_DrLID_TrDate_Amounts"))},
        // An exam template's subject dates were kept as the text of the grid cell; the mark
        // lists and exam reports compare and order them as dates.
        {446, textDatesAsDates(QStringLiteral("tblExamTemplate"), QStringLiteral("ExamDate"))},
        // A new attendance register is offered its type's largest number plus one, which read
        // every register row of the type: older companies get the index that makes it one seek,
        // in place of the one on the type alone.
        {447, indexReplaces(QStringLiteral("tblAttendance"), QStringLiteral("IX_tblAttendance_VchtypeID"))},
        // Each time-table voucher type numbers its own time tables from 1, so the number alone
        // names no time table: the key is the type and the number.
        {448, keyAsDescribed(QStringLiteral("tblTimeTable"))},
        // The passport's expiry is kept as the text "dd/MMM/yyyy", as the licence's is.
        {449, changeColumn(QStringLiteral("tblEmployee"), QStringLiteral("PassportExpiry"))},
        // A designed report on a PostgreSQL server reads as a role that may read the company's
        // tables and nothing else: not the server's files nor the other workstations' sessions,
        // which the shared login reaches. The role, and its reading of every table and view made
        // now or later, come with the company.
        {450, [](Context &context) { db::grantReportReader(context.company); }},
    };
}

} // namespace tavrin::companydb::upgrade
