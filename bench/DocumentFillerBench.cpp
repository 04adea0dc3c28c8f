// The document filler of the receipt and delivery vouchers for one student, in a document
// history of 200,000 rows: 40,000 students, each with two documents listed at admission, both
// received under a number and one of them delivered again, his rows spread over the table as
// the years wrote them. Beside it, the filler's grouped query for both kinds on the bare Qt
// driver.

#include "BenchDatabase.h"
#include "BulkInsert.h"
#include "Comparisons.h"
#include "Interleaved.h"

#include "companydb/CompanySchema.h"
#include "students/DocumentVouchers.h"

#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Transaction.h"

#include <QSqlError>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

namespace tavrin::bench {

namespace {

using namespace students::DocumentVouchers;

// 40,000 students with five rows each make the 200,000 rows that ensureHistory() counts. A sixth
// row per student would need its own case in the switch there, since the default case takes every
// later pass.
constexpr int Students = 40000;
constexpr int RowsPerStudent = 5;
constexpr int Documents = 8;
constexpr qint64 Student = 20001;

// The modulo keeps the result between 1 and 8, the ids ensureHistory() gives the documents:
// student 20001 leaves 1 and gets document 2.
qint64 firstDocument(qint64 student)
{
    return student % Documents + 1;
}
// Shifted by three, which is no multiple of eight, so a student's two documents always differ:
// student 20001 gets 20004 % 8 + 1 = 5.
qint64 secondDocument(qint64 student)
{
    return (student + 3) % Documents + 1;
}

bool filled = false;

void ensureHistory(BenchDatabase &database)
{
    db::Connection &cn = database.connection();
    // The flag tells that this process has built the tables, the count that the history still
    // holds all its rows; if either fails, both tables are built anew.
    if (filled && cn.scalar(u"SELECT COUNT(*) FROM tblDocumentHistory"_qs).toLongLong() == Students * RowsPerStudent)
        return;
    for (const char *name : {"tblDocument", "tblDocumentHistory"}) {
        const db::TableDef *table = companydb::findCompanyTable(QString::fromLatin1(name));
        if (!table)
            throw db::DbError(db::ErrorKind::MissingTable, QStringLiteral("the company schema has no %1").arg(name));
        database.recreate(*table);
    }
    db::Transaction transaction(cn);
    BulkInsert documents(cn, u"tblDocument"_qs, {u"DocumentID"_qs, u"Document"_qs});
    // The names run against the ids, document 1 being DOCUMENT 8, so an order by name cannot pass
    // for an order by id.
    for (int d = 1; d <= Documents; ++d)
        documents.add({d, u"DOCUMENT %1"_qs.arg(Documents + 1 - d)});
    documents.flush();

    BulkInsert rows(cn, u"tblDocumentHistory"_qs,
                    {u"VchID"_qs, u"VchNo"_qs, u"VchDate"_qs, u"Vchtype"_qs, u"StudentID"_qs, u"ClassID"_qs, u"SlNo"_qs,
                     u"DocumentID"_qs, u"IDNO"_qs, u"Received"_qs, u"Delivered"_qs, u"Remarks"_qs, u"CCID"_qs,
                     u"VchtypeID"_qs, u"SemesterID"_qs, u"StaffID"_qs});
    // One pass per kind of row, so that each student's rows lie far apart.
    qint64 vchId = 0;
    const QDate day(2025, 6, 1);
    // The voucher id grows by one per row, so student 20001 owns rows 20001, 60001, 100001, 140001
    // and 180001.
    for (int pass = 0; pass < RowsPerStudent; ++pass) {
        for (qint64 s = 1; s <= Students; ++s) {
            const qint64 first = firstDocument(s);
            const qint64 second = secondDocument(s);
            const QString number = u"N-%1"_qs.arg(s);
            ++vchId;
            switch (pass) {
            // Neither received nor delivered, these rows add nothing to the stock, but having no
            // number they form groups of their own in groupedSql().
            case 0:
            case 1:
                rows.add({vchId, vchId, day, u"Admission"_qs, s, 1, pass + 1, pass == 0 ? first : second, QString(), 0,
                          0, QString(), 1, 0, QVariant(), QVariant()});
                break;
            case 2:
                rows.add({vchId, vchId, day.addDays(30), u"DocumentReceipt"_qs, s, 1, 1, first, number, 1, 0, QString(),
                          1, ReceiptKind, 1, 1});
                break;
            case 3:
                rows.add({vchId, vchId, day.addDays(30), u"DocumentReceipt"_qs, s, 1, 2, second, u"M-%1"_qs.arg(s), 1,
                          0, u"original"_qs, 1, ReceiptKind, 1, 1});
                break;
            // Repeats the document, number and remarks of pass 2, so that groupedSql() puts both
            // rows in one group, where 1 received less 1 delivered leaves a stock of 0.
            default:
                rows.add({vchId, vchId, day.addDays(300), u"DocumentDelivery"_qs, s, 1, 1, first, number, 0, 1,
                          QString(), 1, DeliveryKind, 1, 1});
                break;
            }
        }
    }
    rows.flush();
    transaction.commit();
    // Comes after the commit because PostgreSQL refuses VACUUM inside a transaction block. The
    // statistics show the planner how few rows one student has.
    for (const char *name : {"tblDocument", "tblDocumentHistory"})
        cn.execute((database.onPostgres() ? u"VACUUM ANALYZE "_qs : u"ANALYZE "_qs) + QString::fromLatin1(name));
    // Set last: an exception on the way leaves it false, and the next call starts over.
    filled = true;
}

// The filler's statement, as the module sends it.
QString groupedSql(const db::Dialect &dialect)
{
    // The same expression must stand in the select list and in the GROUP BY, which is why each
    // placeholder occurs twice in the text; arg() fills every occurrence.
    const QString idNo = dialect.caseless(QStringLiteral("COALESCE(h.IDNO, '')"));
    const QString remarks = dialect.caseless(QStringLiteral("COALESCE(h.Remarks, '')"));
    return QStringLiteral("SELECT h.DocumentID, d.Document, %1 AS IdNo, %2 AS Remarks, "
                          "SUM(COALESCE(h.Received, 0) - COALESCE(h.Delivered, 0)) AS DocStock "
                          "FROM tblDocumentHistory h INNER JOIN tblDocument d ON d.DocumentID = h.DocumentID "
                          "WHERE h.StudentID = ? GROUP BY h.DocumentID, d.Document, %1, %2")
        .arg(idNo, remarks);
}

// A count of -1 means that its side has not run since the last prepare.
struct Results
{
    int receiptLines = -1;
    int deliveryLines = -1;
    int rawRows = -1;
};

void fillerOfOneStudent(benchmark::State &state)
{
    BenchDatabase &database = BenchDatabase::current();
    db::Connection &cn = database.connection();
    try {
        ensureHistory(database);
        // Prepared once, as the layer keeps its statements.
        QSqlQuery raw(cn.database());
        raw.setForwardOnly(true);
        if (!raw.prepare(groupedSql(cn.dialect())))
            throw db::DbError(db::ErrorKind::Unknown, raw.lastError().text());
        Results results;
        runInterleaved(state,
                       {.prepare = [&] { results = {}; },
                        .layer =
                            [&] {
                                results.receiptLines = int(StudentDocuments(cn, Student, ReceiptKind).size());
                                results.deliveryLines = int(StudentDocuments(cn, Student, DeliveryKind).size());
                            },
                        .raw =
                            [&] {
                                int rows = 0;
                                // The statement does not depend on the kind. It runs twice because
                                // the layer's side asks for receipt and delivery lines in turn.
                                for (int kind = 0; kind < 2; ++kind) {
                                    raw.bindValue(0, Student);
                                    if (!raw.exec())
                                        throw db::DbError(db::ErrorKind::Unknown, raw.lastError().text());
                                    while (raw.next()) {
                                        // Fetches every column, so the bare side pays for reading
                                        // the values and not just for stepping over the rows.
                                        for (int f = 0; f < 5; ++f)
                                            raw.value(f);
                                        ++rows;
                                    }
                                }
                                results.rawRows = rows;
                            },
                        .check =
                            [&] {
                                // The layer: the first document's number back in the office's
                                // hands, the second held; the raw side: four groups per query.
                                const bool layerRight = results.receiptLines == 1 && results.deliveryLines == 1;
                                // Student 20001 has document 2 without a number and under N-20001,
                                // and document 5 without a number and under M-20001: four groups,
                                // read twice.
                                const bool rawRight = results.rawRows == 8;
                                // The side that had no turn still stands at -1 and counts as not
                                // right, so one false flag is normal and only two are an error.
                                if (!layerRight && !rawRight)
                                    throw db::DbError(
                                        db::ErrorKind::Unknown,
                                        QStringLiteral("the filler gave %1 and %2 lines, the query %3 rows")
                                            .arg(results.receiptLines)
                                            .arg(results.deliveryLines)
                                            .arg(results.rawRows));
                            }});
    } catch (const db::DbError &error) {
        state.SkipWithError(qPrintable(error.message()));
        return;
    }
    state.SetItemsProcessed(state.iterations() * 2);
}

// The initialiser runs before main(), which is what registers the benchmark. With no targets
// given, both stay at 0 and the ratio has no limit to meet.
const bool Registered = [] {
    registerComparison({"document filler of one student, history of 200000 rows", "DocumentFiller"}, 1000,
                       fillerOfOneStudent);
    return true;
}();

} // namespace

} // namespace tavrin::bench
