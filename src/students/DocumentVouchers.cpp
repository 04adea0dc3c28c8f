/*
 * Stores document receipts and deliveries as rows of tblDocumentHistory and works out from those
 * rows what the office holds for a student. The stock is summed anew on each request, so saving or
 * deleting a voucher changes the next offer with no other table to keep in step. StudentDocuments
 * groups the sums and passes them to the receipt or the delivery builder, whose lines have the
 * same form that SaveDocumentVoucher takes. Printing fills the shared print-data record from the
 * caller's header and lines and reads just the address and phone from the database.
 */
#include "DocumentVouchers.h"

#include "StudentNames.h"

#include "platform/db/Connection.h"
#include "platform/db/NextId.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "printing/PrintData.h"

#include <QHash>
#include <QLocale>
#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace tavrin::students::DocumentVouchers {

namespace {

const QString HistoryTable = QStringLiteral("tblDocumentHistory");

QString textOf(const db::Recordset &rows, int row, const QString &column)
{
    const QVariant value = rows.value(row, column);
    return value.isNull() ? QString() : value.toString();
}

qint64 idOf(const db::Recordset &rows, int row, const QString &column)
{
    return rows.value(row, column).toLongLong();
}

// Accepts a date, a date-time or a text and drops the time of day. A NULL and a text that is no
// date both give an invalid QDate.
QDate dateOf(const db::Recordset &rows, int row, const QString &column)
{
    const QVariant value = rows.value(row, column);
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    // The first ten characters hold the ISO date: "2026-12-16 00:00:00" is cut to "2026-12-16".
    return QDate::fromString(value.toString().left(10), Qt::ISODate);
}

// Text ordered as the text columns order it on both engines: by the lower-case form, so the
// order never depends on the server's collation; the exact text breaks a tie.
int compareText(const QString &a, const QString &b)
{
    // "abc" and "ABC" fold to the same text, so the exact comparison decides and puts "ABC" first.
    // The result is 0 for identical texts alone, which lets the sorts below go on to their next
    // key.
    const int folded = QString::compare(a.toLower(), b.toLower());
    return folded != 0 ? folded : QString::compare(a, b);
}

// One (document, number, remark) group of a student's rows with what the office holds of it.
struct DocumentGroup
{
    qint64 documentId = 0;
    QString documentName;
    QString idNo;
    QString remarks;
    // Received less Delivered over the rows of the group: 1 after one receipt, 0 once it is
    // delivered, below 0 when more was delivered than received.
    double stock = 0;
};

// Numbers and remarks that differ only in case, or a null and an empty one, are one group, as
// the office means them to be; the sums read a missing count as 0.
QList<DocumentGroup> documentGroups(db::Connection &company, qint64 studentId)
{
    // The same two expressions serve the SELECT and the GROUP BY, as a grouped query requires;
    // change them here and both places follow.
    const db::Dialect &dialect = company.dialect();
    const QString idNo = dialect.caseless(QStringLiteral("COALESCE(h.IDNO, '')"));
    const QString remarks = dialect.caseless(QStringLiteral("COALESCE(h.Remarks, '')"));
    // COALESCE works on each count before the subtraction: 1 less NULL would be NULL, and SUM
    // would skip the row. The inner join drops rows whose document type has gone. No order is
    // asked for, because each builder sorts in its own way.
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT h.DocumentID, d.Document, %1 AS IdNo, %2 AS Remarks, "
                       "SUM(COALESCE(h.Received, 0) - COALESCE(h.Delivered, 0)) AS DocStock "
                       "FROM tblDocumentHistory h INNER JOIN tblDocument d ON d.DocumentID = h.DocumentID "
                       "WHERE h.StudentID = ? GROUP BY h.DocumentID, d.Document, %1, %2")
            .arg(idNo, remarks),
        {studentId});
    QList<DocumentGroup> groups;
    groups.reserve(rows.recordCount());
    for (int row = 0; row < rows.recordCount(); ++row) {
        groups.append({.documentId = idOf(rows, row, QStringLiteral("DocumentID")),
                       .documentName = textOf(rows, row, QStringLiteral("Document")),
                       .idNo = textOf(rows, row, QStringLiteral("IdNo")),
                       .remarks = textOf(rows, row, QStringLiteral("Remarks")),
                       .stock = rows.value(row, QStringLiteral("DocStock")).toDouble()});
    }
    return groups;
}

// The id separates two document types of the same name. Without it their groups could mix in the
// sort, and receiptLines needs the groups of one document side by side.
bool byDocument(const DocumentGroup &a, const DocumentGroup &b)
{
    if (const int c = compareText(a.documentName, b.documentName))
        return c < 0;
    return a.documentId < b.documentId;
}

// Builds the offer for a receipt. Whether a document is offered depends on its total over all
// groups; which of its numbers appear depends on each group's own stock.
QList<DocumentLine> receiptLines(QList<DocumentGroup> groups)
{
    // The totals must be complete before any group is judged. With number 12 at stock 1 and number
    // 15 at 0 the total is 1, so the document counts as held and 15 is not offered either.
    QHash<qint64, double> totals;
    for (const DocumentGroup &group : groups)
        totals[group.documentId] += group.stock;

    // Documents by name; within one, numbers and then remarks from the last down, so a
    // number-less group comes after every numbered one of its document.
    std::stable_sort(groups.begin(), groups.end(), [](const DocumentGroup &a, const DocumentGroup &b) {
        if (a.documentId != b.documentId)
            return byDocument(a, b);
        // Numbers compare as text, so going from the last down "9" comes before "12".
        if (const int c = compareText(a.idNo, b.idNo))
            return c > 0;
        return compareText(a.remarks, b.remarks) > 0;
    });

    QList<DocumentLine> lines;
    // Each pass handles one document, the groups from first up to but not including end. The inner
    // loop takes in at least the group at first, so the outer loop moves on each time.
    for (qsizetype first = 0; first < groups.size();) {
        qsizetype end = first;
        while (end < groups.size() && groups[end].documentId == groups[first].documentId)
            ++end;
        const DocumentGroup &document = groups[first];
        if (totals.value(document.documentId) <= 0) {
            bool written = false;
            bool anyNotHeld = false;
            for (qsizetype i = first; i < end; ++i) {
                const DocumentGroup &group = groups[i];
                // A group can be held while the document's total is not above 0: number 12 at 1
                // and a number-less group at -1 add up to 0. Then 12 is skipped and the
                // number-less group is offered.
                if (group.stock > 0)
                    continue;
                anyNotHeld = true;
                // The sort puts number-less groups last, so by now the numbered lines are written.
                // Number 12 at 0 and a number-less group at 0 give the line for 12 alone. A number
                // made of blanks counts as none.
                if (group.idNo.trimmed().isEmpty() && written)
                    continue;
                lines.append({.documentId = group.documentId,
                              .documentName = group.documentName,
                              .idNo = group.idNo,
                              .remarks = group.remarks});
                written = true;
            }
            if (!anyNotHeld)
                lines.append({.documentId = document.documentId, .documentName = document.documentName});
        }
        first = end;
    }
    return lines;
}

// Builds the offer for a delivery. Here each group is judged by its own stock and not by the
// document's total: number 12 at 1 is offered even if number 15 of the same document stands at -1.
QList<DocumentLine> deliveryLines(QList<DocumentGroup> groups)
{
    // Filtering before the sort leaves exactly the groups that become lines, so the reserve below
    // fits.
    groups.removeIf([](const DocumentGroup &group) { return group.stock <= 0; });
    std::stable_sort(groups.begin(), groups.end(), [](const DocumentGroup &a, const DocumentGroup &b) {
        // The number is the leading key and runs upward, so number-less lines come first and the
        // documents are ordered within one number.
        if (const int c = compareText(a.idNo, b.idNo))
            return c < 0;
        if (a.documentId != b.documentId)
            return byDocument(a, b);
        return compareText(a.remarks, b.remarks) < 0;
    });
    QList<DocumentLine> lines;
    lines.reserve(groups.size());
    for (const DocumentGroup &group : groups)
        lines.append({.documentId = group.documentId,
                      .documentName = group.documentName,
                      .idNo = group.idNo,
                      .remarks = group.remarks});
    return lines;
}

// The C locale keeps the month names in English on any workstation: 16 December 2026 prints as
// 16/Dec/26. An invalid date prints as an empty text.
QString printedDate(const QDate &date)
{
    return date.isValid() ? QLocale::c().toString(date, QStringLiteral("dd/MMM/yy")) : QString();
}

} // namespace

// Numbers a new voucher or clears the rows of an edited one, then inserts the lines. The delete
// and the inserts belong to one transaction, so a failed insert costs no stored line once the
// caller rolls back.
qint64 SaveDocumentVoucher(db::Transaction &transaction, const DocumentVoucher &voucher)
{
    db::Connection &company = transaction.connection();
    qint64 vchId = voucher.vchId;
    if (vchId == 0)
        vchId = db::NextId(transaction, HistoryTable, QStringLiteral("VchID"));
    else
        company.execute(QStringLiteral("DELETE FROM tblDocumentHistory WHERE VchID = ?"), {vchId});

    // These two counts are what documentGroups sums. A receipt line adds 1 - 0 and a later
    // delivery line of the same document 0 - 1, which brings the stock back to 0. Any other kind
    // writes 0 and 0 and leaves the stock as it was.
    const int received = voucher.parentKind == ReceiptKind ? 1 : 0;
    const int delivered = voucher.parentKind == DeliveryKind ? 1 : 0;
    for (const DocumentLine &line : voucher.lines) {
        // A skipped line leaves a gap in the stored serials, as SlNo comes from the line and is
        // not counted here. If no line names a document, no row is written, though the VchID is
        // still returned.
        if (line.documentId < 1)
            continue;
        // There is no header table, so the voucher's own fields are repeated in each row and have
        // to be equal in all of them. SlNo is rounded to a whole number, halves away from zero:
        // 2.5 is stored as 3.
        db::insertRow(company, HistoryTable,
                      {
                          {QStringLiteral("VchID"), vchId},
                          {QStringLiteral("VchNo"), voucher.vchNo},
                          {QStringLiteral("VchDate"), db::dateOrNull(voucher.vchDate)},
                          {QStringLiteral("StudentID"), voucher.studentId},
                          {QStringLiteral("SlNo"), qint64(std::llround(line.slNo))},
                          {QStringLiteral("DocumentID"), line.documentId},
                          {QStringLiteral("IDNO"), line.idNo},
                          {QStringLiteral("Received"), received},
                          {QStringLiteral("Delivered"), delivered},
                          {QStringLiteral("Vchtype"), voucher.vchType},
                          {QStringLiteral("Remarks"), line.remarks},
                          {QStringLiteral("ClassID"), voucher.classId},
                          {QStringLiteral("SemesterID"), voucher.semesterId},
                          {QStringLiteral("Narration"), voucher.narration},
                          {QStringLiteral("CCID"), voucher.costCentreId},
                          {QStringLiteral("VchtypeID"), voucher.vchTypeId},
                          {QStringLiteral("StaffID"), voucher.staffId},
                          {QStringLiteral("UserName"), voucher.userName},
                          {QStringLiteral("UserID"), voucher.userId},
                      });
    }
    return vchId;
}

// The counts leave the stock sums together with the rows: removing a receipt lowers the stock by 1
// for each of its rows, removing a delivery raises it. An unknown VchID removes nothing and gives
// 0.
int DeleteDocumentVoucher(db::Transaction &transaction, qint64 vchId)
{
    return transaction.connection().execute(QStringLiteral("DELETE FROM tblDocumentHistory WHERE VchID = ?"), {vchId});
}

qint64 ProposedVoucherNumber(db::Connection &company, qint64 vchTypeId)
{
    // MAX over no rows is NULL, which gives 1; a largest number of 14 gives 15. Nothing is
    // reserved, so two windows open at once can be offered the same number.
    const QVariant largest = company.scalar(
        QStringLiteral("SELECT MAX(VchNo) FROM tblDocumentHistory WHERE VchtypeID = ?"), {vchTypeId});
    return largest.isNull() ? 1 : largest.toLongLong() + 1;
}

std::optional<StoredDocumentVoucher> ReadDocumentVoucher(db::Connection &company, qint64 vchId)
{
    // ClassID and SemesterID are selected from the joined masters and not from the history row, so
    // a class that has gone reads as NULL and then 0. The CASE puts lines without a serial last
    // whichever way the engine sorts NULLs, and DocumentID orders equal serials.
    const db::Recordset rows = company.query(
        QStringLiteral(
            "SELECT h.VchID, h.VchNo, h.VchDate, h.VchtypeID, h.Narration, h.StudentID, h.CCID, h.StaffID, "
            "h.SlNo, h.DocumentID, h.IDNO, h.Remarks, s.AdmissionNo, s.StudentName, s.MiddleName, s.LastName, "
            "d.Document, k.ClassID, k.ClassName, t.SemesterID, t.Semester "
            "FROM tblDocumentHistory h INNER JOIN tblStudent s ON s.StudentID = h.StudentID "
            "INNER JOIN tblDocument d ON d.DocumentID = h.DocumentID "
            "LEFT JOIN tblClassMaster k ON k.ClassID = h.ClassID "
            "LEFT JOIN tblSemester t ON t.SemesterID = h.SemesterID "
            "WHERE h.VchID = ? ORDER BY CASE WHEN h.SlNo IS NULL THEN 1 ELSE 0 END, h.SlNo, h.DocumentID"),
        {vchId});
    // The result is also empty when the inner joins drop each line, that is when the student or
    // all the document types have gone.
    if (rows.isEmpty())
        return std::nullopt;

    StoredDocumentVoucher voucher;
    // Row 0 speaks for the whole voucher, since the save writes the same header values into each
    // of its rows.
    voucher.vchId = idOf(rows, 0, QStringLiteral("VchID"));
    voucher.vchNo = idOf(rows, 0, QStringLiteral("VchNo"));
    voucher.vchDate = dateOf(rows, 0, QStringLiteral("VchDate"));
    voucher.vchTypeId = idOf(rows, 0, QStringLiteral("VchtypeID"));
    voucher.narration = textOf(rows, 0, QStringLiteral("Narration"));
    voucher.studentId = idOf(rows, 0, QStringLiteral("StudentID"));
    voucher.admissionNo = textOf(rows, 0, QStringLiteral("AdmissionNo"));
    voucher.studentName = StudentFullName(rows, 0);
    voucher.costCentreId = idOf(rows, 0, QStringLiteral("CCID"));
    voucher.staffId = idOf(rows, 0, QStringLiteral("StaffID"));
    voucher.classId = idOf(rows, 0, QStringLiteral("ClassID"));
    voucher.className = textOf(rows, 0, QStringLiteral("ClassName"));
    voucher.semesterId = idOf(rows, 0, QStringLiteral("SemesterID"));
    voucher.semester = textOf(rows, 0, QStringLiteral("Semester"));
    for (int row = 0; row < rows.recordCount(); ++row) {
        voucher.lines.append({.slNo = rows.value(row, QStringLiteral("SlNo")).toDouble(),
                              .documentId = idOf(rows, row, QStringLiteral("DocumentID")),
                              .documentName = textOf(rows, row, QStringLiteral("Document")),
                              .idNo = textOf(rows, row, QStringLiteral("IDNO")),
                              .remarks = textOf(rows, row, QStringLiteral("Remarks"))});
    }
    return voucher;
}

QList<DocumentLine> StudentDocuments(db::Connection &company, qint64 studentId, qint64 parentKind)
{
    // Any other kind has no offer and returns before a query is run.
    if (parentKind != ReceiptKind && parentKind != DeliveryKind)
        return {};
    QList<DocumentGroup> groups = documentGroups(company, studentId);
    QList<DocumentLine> lines = parentKind == ReceiptKind ? receiptLines(std::move(groups))
                                                          : deliveryLines(std::move(groups));
    // Serials are given after filtering and sorting, so they run 1, 2, 3 without gaps in the order
    // shown.
    for (qsizetype i = 0; i < lines.size(); ++i)
        lines[i].slNo = double(i + 1);
    return lines;
}

void FillDocumentPrintData(db::Connection &company, const DocumentPrintHeader &header, const QList<DocumentLine> &lines)
{
    // The record is shared, so it is cleared before anything is set. If the student row is not
    // found below, the address and phone are not assigned and would otherwise keep what an earlier
    // print left.
    printing::resetPrintData();
    printing::PrintData &pd = printing::printData();

    pd.VchDate = printedDate(header.vchDate);
    pd.VchNo = header.vchNo;
    // The AP mark switches hh to the twelve-hour clock: 14:05 prints as 02:05 PM.
    pd.VchTime = QLocale::c().toString(header.printedAt, QStringLiteral("hh:mm AP"));
    pd.InvoiceHeader = header.caption.toUpper();
    pd.StudentName = header.studentName;
    pd.AdmissionNo = header.admissionNo;
    pd.Class = header.className;
    pd.Semester = header.semester;
    // The staff name goes into SalesMan and the voucher type into CashBill; a print layout has to
    // look for them there.
    pd.SalesMan = header.staff;
    pd.CashBill = header.vchType;
    pd.Narration = header.narration;

    const db::Recordset student = company.query(
        QStringLiteral("SELECT Address, PhoneNo FROM tblStudent WHERE StudentID = ?"), {header.studentId});
    if (!student.isEmpty()) {
        const QString address = textOf(student, 0, QStringLiteral("Address"));
        // A stored address of "0" stands for none and prints blank. The trim serves the comparison
        // alone; any other address is passed on as stored.
        pd.StudentAddress = address.trimmed() == QLatin1String("0") ? QString() : address;
        pd.StudentPhone = textOf(student, 0, QStringLiteral("PhoneNo"));
    }

    // Counts the lines that name a document and numbers them afresh: if the second of three lines
    // names none, the others print as 1 and 2.
    int count = 0;
    for (const DocumentLine &line : lines) {
        if (line.documentId <= 0)
            continue;
        ++count;
        pd.SlNo.set(count, QString::number(count));
        pd.DocumentName.set(count, line.documentName);
        // This print field takes the number typed on the line, not the id of the document type.
        pd.DocumentID.set(count, line.idNo);
        pd.Remarks.set(count, line.remarks);
    }
    // Equals the last slot filled, as the slots run from 1 without gaps; 0 when no line names a
    // document.
    pd.ItemCount = count;
}

} // namespace tavrin::students::DocumentVouchers
