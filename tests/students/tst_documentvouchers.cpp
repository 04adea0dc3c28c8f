/*
 * Checks document vouchers, which record certificates coming in from and going back to students,
 * against a real company database: saving, editing, numbering, reading, offering lines, printing
 * and deleting. initTestCase fills one company with students, classes and documents that the tests
 * share, while setUp empties tblDocumentHistory, from which the expected ids and numbers count.
 * Tests build vouchers with receipt() and line(), store them through saved(), or put bare history
 * rows in with addHistory(). Results are mostly turned into colon-separated texts and compared
 * whole. The print tests go through the shared print data, which tearDown resets.
 */
#include "ClassSchool.h"
#include "InjectedFailure.h"
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Workstations.h"

#include "students/DocumentVouchers.h"
#include "students/StudentLookup.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "printing/PrintData.h"

#include <QTest>
#include <QThread>

using namespace tavrin;
using namespace tavrin::students::DocumentVouchers;
using namespace tavrin::test::classschool;

namespace {

// These ids have to agree with the students that fill() writes, since the tests expect admission
// number 101 for id 1 and so on up to 105 for id 5.
constexpr qint64 Arun = 1;
constexpr qint64 Bindu = 2;
constexpr qint64 Chitra = 3;
constexpr qint64 Deepak = 4;
constexpr qint64 Esha = 5;
// Admission number "7", in BCom(21/22) SEM 1, with an address of three lines.
constexpr qint64 Farah = 6;
// A class of the next year, which Arun joined without a semester start date.
constexpr qint64 NextYearClass = 3;

// The ids under which initTestCase rewrites tblDocument. Expected row texts spell them out as
// numbers, so 13 in a stored row is the TC.
constexpr qint64 BirthCert = 11;
constexpr qint64 MarkList = 12;
constexpr qint64 Tc = 13;

// The type is what a voucher is numbered under, while the kind (ReceiptKind, DeliveryKind) decides
// how its lines are counted. The two are separate fields, and a test that wants a proper delivery
// has to set both.
constexpr qint64 ReceiptType = 37;
constexpr qint64 DeliveryType = 25;
constexpr qint64 CostCentre = 1;

// The same names go into tblDocument, so a line built here equals one read back from the database.
// An id outside the three, such as the 0 of a line without a document, gives an empty name.
QString documentName(qint64 documentId)
{
    switch (documentId) {
    case BirthCert: return u"BIRTH CERT"_qs;
    case MarkList: return u"MARK LIST"_qs;
    case Tc: return u"TC"_qs;
    default: return QString();
    }
}

DocumentLine line(double slNo, qint64 documentId, const QString &idNo, const QString &remarks = QString())
{
    // The name is derived from the id, so the two cannot disagree in a test's expected lines.
    return {.slNo = slNo,
            .documentId = documentId,
            .documentName = documentName(documentId),
            .idNo = idNo,
            .remarks = remarks};
}

// A receipt of Arun's in BSc(21/22) SEM 1 with the lines given.
DocumentVoucher receipt(QList<DocumentLine> lines)
{
    // vchId is not named here and keeps its default, which makes the save treat the voucher as
    // new; a test that edits sets vchId afterwards. The number 4 is fixed rather than proposed, so
    // two receipts in one test share it unless the test changes vchNo.
    return {.vchNo = 4,
            .vchDate = QDate(2021, 7, 5),
            .vchTypeId = ReceiptType,
            .parentKind = ReceiptKind,
            .vchType = u"DocumentReceipt"_qs,
            .studentId = Arun,
            .classId = BScClass,
            .semesterId = Sem1,
            .narration = u"certificates in"_qs,
            .costCentreId = CostCentre,
            .staffId = Clerk,
            .userName = u"ADMIN"_qs,
            .userId = 1,
            .lines = std::move(lines)};
}

qint64 saved(db::Connection &company, const DocumentVoucher &voucher)
{
    // The save only works inside the caller's transaction, so nothing stays stored until the
    // commit. If the save throws, the commit is never reached and the exception passes on to the
    // test.
    db::Transaction transaction(company);
    const qint64 vchId = SaveDocumentVoucher(transaction, voucher);
    transaction.commit();
    return vchId;
}

// Every column the save writes, a null shown as "-", by voucher and serial.
QStringList historyRows(db::Connection &company)
{
    // Sorting by voucher and serial gives two snapshots the same order even when an edit has
    // deleted and rewritten the rows, so they can be compared as plain lists.
    return test::rowTexts(company,
                          u"SELECT VchID, VchNo, VchDate, StudentID, SlNo, DocumentID, IDNO, Received, Delivered,"
                          " Vchtype, Remarks, ClassID, SemesterID, Narration, CCID, VchtypeID, StaffID, UserName,"
                          " UserID FROM tblDocumentHistory ORDER BY VchID, SlNo"_qs);
}

// A row written straight into the history, as earlier vouchers and admissions left them.
struct HistoryRow
{
    qint64 studentId;
    qint64 documentId;
    // Number and remark are variants so that a row can hold either a null or an empty text; the
    // filler has to treat the two alike.
    QVariant idNo;
    QVariant remarks;
    int received;
    int delivered;
};

void addHistory(db::Connection &company, const QList<HistoryRow> &rows)
{
    // The id is raised before use and a braced list is evaluated left to right, so the first row
    // gets 101 as both VchID and VchNo. Each row becomes a voucher of its own with serial 1.
    // Received is looked at first for the type: a row with both counts set is stored as a receipt,
    // type 37, and one with neither as type 0.
    qint64 vchId = 100;
    for (const HistoryRow &row : rows)
        insert(company, "tblDocumentHistory",
               {{"VchID", ++vchId},
                {"VchNo", vchId},
                {"VchDate", QDate(2021, 6, 1)},
                {"StudentID", row.studentId},
                {"SlNo", 1},
                {"DocumentID", row.documentId},
                {"IDNO", row.idNo},
                {"Received", row.received},
                {"Delivered", row.delivered},
                {"Remarks", row.remarks},
                {"VchtypeID",
                 row.received        ? ReceiptType
                     : row.delivered ? DeliveryType
                                     : 0}});
}

// "serial:document:number:remark" of each line.
QStringList shown(const QList<DocumentLine> &lines)
{
    // Document, number and remark go in with a single arg call, so a percent sign in one of them
    // is not taken for a place to fill. A serial of 1.0 prints as 1, giving texts such as
    // "1:TC:B2:r".
    QStringList all;
    for (const DocumentLine &l : lines)
        all.append(u"%1:%2:%3:%4"_qs.arg(l.slNo).arg(l.documentName, l.idNo, l.remarks));
    return all;
}

void addMember(db::Connection &company, qint64 classId, qint64 semesterId, qint64 studentId, const QVariant &semStart)
{
    // The start date is a variant because one membership, Arun's in the next year's class, needs a
    // null there.
    insert(company, "tblClassStudents",
           {{"ClassID", classId},
            {"SemesterID", semesterId},
            {"StudentID", studentId},
            {"RollNUmber", 1},
            {"SLNo", 1},
            {"SemStartDate", semStart}});
}

} // namespace

// Lets lists of HistoryRow travel in a test data column. The macro specialises a Qt template, so
// it has to stand outside the unnamed namespace and before the first use in the class.
Q_DECLARE_METATYPE(HistoryRow)

class DocumentVouchersTest : public tavrin::test::TestCase
{
    Q_OBJECT

protected:
    // Needs m_company, which initTestCase sets. Without the delete, rows of an earlier test would
    // shift the ids and proposed numbers, and would count towards the stock the filler works out.
    void setUp() override { m_company->execute(u"DELETE FROM tblDocumentHistory"_qs); }
    // The print data is shared by the whole program, so what one test filled in would otherwise
    // still be there for the next.
    void tearDown() override { printing::resetPrintData(); }

private Q_SLOTS:
    void initTestCase()
    {
        m_company = &m_shared.open(u"DOCUMENTVOUCHERS"_qs);
        db::Connection &company = *m_company;
        fill(company);
        // Begun after fill(), so the changes below are committed together on top of the school it
        // wrote.
        db::Transaction transaction(company);
        // Replaces whatever documents are there, so that the names and ids are exactly the three
        // the expected texts use.
        company.execute(u"DELETE FROM tblDocument"_qs);
        for (const qint64 id : {BirthCert, MarkList, Tc})
            insert(company, "tblDocument", {{"DocumentID", id}, {"Document", documentName(id)}});
        // The address uses the three forms of line break, CR LF, LF and CR. The search test
        // expects "12 Hill Road,Kochi,Kerala,India", so CR LF has to become one comma and not two.
        insert(company, "tblStudent",
               {{"StudentID", Farah},
                {"AdmissionNo", "7"},
                {"StudentName", "Farah"},
                {"CourseID", BCom},
                {"Address", "12 Hill Road\r\nKochi\nKerala\rIndia"}});
        insert(company, "tblClassMaster",
               {{"ClassID", NextYearClass},
                {"ClassName", "BSc(22/23)"},
                {"CourseID", BSc},
                {"StartDate", QDate(2022, 6, 1)},
                {"Division", "A"}});
        company.execute(u"UPDATE tblStudent SET Address = ?, PhoneNo = ? WHERE StudentID = ?"_qs,
                        {u"1 Park Lane"_qs, u"98470"_qs, Arun});
        company.execute(u"UPDATE tblStudent SET Address = ?, PhoneNo = ? WHERE StudentID = ?"_qs,
                        {QVariant(), QVariant(), Bindu});
        // The spaces around the 0 matter: the print test expects this address to come out blank,
        // while the phone number 4840 is still printed.
        company.execute(u"UPDATE tblStudent SET Address = ?, PhoneNo = ? WHERE StudentID = ?"_qs,
                        {u" 0 "_qs, u"4840"_qs, Chitra});
        // Arun: BSc(21/22) in both semesters, then the next year's class, whose semester has no
        // start date. Bindu: both semesters of BSc(21/22). Deepak (transferred) and Esha
        // (deactivated): SEM 1.
        addMember(company, BScClass, Sem1, Arun, QDate(2021, 6, 1));
        addMember(company, BScClass, Sem2, Arun, QDate(2021, 12, 1));
        addMember(company, NextYearClass, Sem1, Arun, QVariant());
        addMember(company, BScClass, Sem1, Bindu, QDate(2021, 6, 1));
        addMember(company, BScClass, Sem2, Bindu, QDate(2021, 12, 1));
        addMember(company, BScClass, Sem1, Deepak, QDate(2021, 6, 1));
        addMember(company, BScClass, Sem1, Esha, QDate(2021, 6, 1));
        addMember(company, BComClass, Sem1, Farah, QDate(2021, 6, 1));
        transaction.commit();
    }
    void cleanupTestCase() { m_shared.close(); }

    // The kind decides Received and Delivered; every header value reaches every row; a line
    // with no document is left out and the others keep the serial they were shown with; a
    // blank number or remark is stored empty, not null.
    void aSaveWritesOneRowPerDocumentLine_data()
    {
        // Each row changes only the kind. The expected counts are the Received and Delivered
        // columns joined by a colon, set into the middle of the row text.
        QTest::addColumn<qint64>("parentKind");
        QTest::addColumn<QString>("counts");
        QTest::newRow("receipt") << ReceiptKind << u"1:0"_qs;
        QTest::newRow("delivery") << DeliveryKind << u"0:1"_qs;
        QTest::newRow("any other kind") << qint64(30) << u"0:0"_qs;
    }
    void aSaveWritesOneRowPerDocumentLine()
    {
        QFETCH(qint64, parentKind);
        QFETCH(QString, counts);
        db::Connection &company = *m_company;
        // An older row, stored under id 101, shows that a new voucher takes the next id after the
        // highest one in the table: 101 + 1 = 102.
        addHistory(company, {{Bindu, Tc, u"OLD"_qs, QString(), 1, 0}});
        DocumentVoucher voucher = receipt(
            {line(1, Tc, u"TC-77"_qs, u"original"_qs), line(2, 0, QString()), line(3, MarkList, u"M-5"_qs)});
        // vchTypeId stays 37 and the type text stays DocumentReceipt in all three cases, so a
        // change in the counts can come only from the kind.
        voucher.parentKind = parentKind;

        const qint64 vchId = saved(company, voucher);

        QCOMPARE(vchId, qint64(102));
        const QString header = u"102:4:2021-07-05:1:"_qs;
        // The place left open is the remark. The second row fills it with an empty text; a null in
        // the table would show as "-" and fail the comparison. That row also starts with serial 3,
        // since the line without a document at serial 2 is dropped and not closed up.
        const QString tail = u":DocumentReceipt:%1:1:1:certificates in:1:37:3:ADMIN:1"_qs;
        QCOMPARE(test::rowTexts(
                     company,
                     u"SELECT VchID, VchNo, VchDate, StudentID, SlNo, DocumentID, IDNO, Received, Delivered,"
                     " Vchtype, Remarks, ClassID, SemesterID, Narration, CCID, VchtypeID, StaffID, UserName, UserID"
                     " FROM tblDocumentHistory WHERE VchID = ? ORDER BY SlNo"_qs,
                     {vchId}),
                 (QStringList{header + u"1:13:TC-77:"_qs + counts + tail.arg(u"original"_qs),
                              header + u"3:12:M-5:"_qs + counts + tail.arg(QString())}));
    }

    // An edit rewrites the voucher's rows under its own id and number: saved unchanged it
    // leaves the table as it was; saved after the voucher was deleted meanwhile it writes it
    // again.
    void anEditRewritesTheVoucherUnderItsId()
    {
        db::Connection &company = *m_company;
        const qint64 vchId = saved(company, receipt({line(1, Tc, u"TC-77"_qs), line(2, MarkList, u"M-5"_qs)}));
        // With a later voucher in the table, the edited one no longer has the highest id, so an
        // edit that wrongly took a new id or touched another voucher's rows would show.
        saved(company, receipt({line(1, BirthCert, u"B-1"_qs)}));
        const QStringList before = historyRows(company);

        DocumentVoucher edited = receipt({line(1, Tc, u"TC-77"_qs), line(2, MarkList, u"M-5"_qs)});
        // A vchId that is set marks the save as an edit: it returns the same id instead of taking
        // a new one.
        edited.vchId = vchId;
        QCOMPARE(saved(company, edited), vchId);
        QCOMPARE(historyRows(company), before);

        {
            db::Transaction transaction(company);
            // The delete returns the number of rows removed, here the voucher's two lines.
            QCOMPARE(DeleteDocumentVoucher(transaction, vchId), 2);
            transaction.commit();
        }
        // The id now has no rows left, yet the save keeps to it, so a user's open edit is not lost
        // or moved to another id.
        QCOMPARE(saved(company, edited), vchId);
        QCOMPARE(historyRows(company), before);
    }

    // A write refused half way through an edit takes the deletion of the old lines back with it.
    void aFailedEditKeepsTheOldLines()
    {
        db::Connection &company = *m_company;
        const qint64 vchId = saved(company, receipt({line(1, Tc, u"TC-77"_qs), line(2, MarkList, u"M-5"_qs)}));
        const QStringList before = historyRows(company);

        DocumentVoucher edited = receipt({line(1, Tc, u"TC-78"_qs), line(2, MarkList, u"M-6"_qs)});
        // Numbers differ from the stored ones (TC-78 for TC-77), so any new line that survived the
        // failure would be seen in the comparison.
        edited.vchId = vchId;
        {
            // The injected failure lives only in this block, so it is gone before the history is
            // read again.
            test::InjectedFailure failure = test::InjectedFailure::atInsert(company, u"tblDocumentHistory"_qs, 2);
            bool refused = false;
            try {
                // Declared inside the try, so the exception destroys the transaction without a
                // commit before the catch body runs. That is what has to bring the deleted lines
                // back.
                db::Transaction transaction(company);
                SaveDocumentVoucher(transaction, edited);
                transaction.commit();
            } catch (const db::DbError &) {
                refused = true;
            }
            QVERIFY(refused);
        }
        QCOMPARE(historyRows(company), before);
    }

    // New vouchers saved on several workstations at the same moment each get an id of their own.
    void workstationsSavingAtOnceGetDifferentIds()
    {
        constexpr int Workstations = 4;
        const QStringList errors = test::RunAtOnce(Workstations, [&](int number) {
            // Every workstation opens its own connection, so the saves are separate transactions
            // competing for an id and not steps of a single one.
            std::unique_ptr<db::Connection> own = m_shared.connectAgain();
            DocumentVoucher voucher = receipt({line(1, Tc, u"TC-%1"_qs.arg(number)), line(2, MarkList, u"M"_qs)});
            // The workstation's number marks its rows, so lines of two vouchers that ended up
            // under one id can be told apart below.
            voucher.vchNo = number;
            db::Transaction transaction(*own);
            SaveDocumentVoucher(transaction, voucher);
            // Sleeps between save and commit, while the new rows are not yet visible as committed;
            // this is the moment in which two saves could pick the same id.
            QThread::usleep(100); // another workstation's save gets its turn to interleave
            transaction.commit();
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u"; ")));

        db::Connection &company = *m_company;
        // Four saves of two lines give 8 rows under 4 ids. If two saves shared an id, only 3
        // distinct ids would be counted, and that id would hold four rows with two voucher
        // numbers.
        QCOMPARE(test::countOf(company, u"SELECT COUNT(DISTINCT VchID) FROM tblDocumentHistory"_qs),
                 qint64(Workstations));
        // Each id holds the two lines of one voucher.
        QCOMPARE(test::countOf(company,
                               u"SELECT COUNT(*) FROM (SELECT VchID FROM tblDocumentHistory GROUP BY VchID"
                               " HAVING COUNT(*) = 2 AND COUNT(DISTINCT VchNo) = 1) v"_qs),
                 qint64(Workstations));
    }

    // The number offered follows the largest of the voucher type only; admission rows and the
    // other kind's vouchers do not move it.
    void theProposedNumberCountsOnlyItsVoucherType()
    {
        db::Connection &company = *m_company;
        // With no voucher of the type stored, numbering starts at 1.
        QCOMPARE(ProposedVoucherNumber(company, ReceiptType), qint64(1));
        DocumentVoucher first = receipt({line(1, Tc, u"TC-1"_qs)});
        first.vchNo = 5;
        saved(company, first);
        DocumentVoucher delivery = receipt({line(1, Tc, u"TC-1"_qs)});
        delivery.vchNo = 9;
        delivery.vchTypeId = DeliveryType;
        delivery.parentKind = DeliveryKind;
        saved(company, delivery);
        // The number 20 is the highest in the table but carries type 0. Were it counted, both
        // proposals below would be 21.
        insert(company, "tblDocumentHistory",
               {{"VchID", 50}, {"VchNo", 20}, {"StudentID", Bindu}, {"DocumentID", Tc}, {"VchtypeID", 0}});

        // Largest number of the type plus one: 5 gives 6 for receipts and 9 gives 10 for
        // deliveries, while type 40 has no voucher and starts at 1.
        QCOMPARE(ProposedVoucherNumber(company, ReceiptType), qint64(6));
        QCOMPARE(ProposedVoucherNumber(company, DeliveryType), qint64(10));
        QCOMPARE(ProposedVoucherNumber(company, 40), qint64(1));
    }

    // The voucher as loaded: the header from its rows with the student's full name, the class
    // and semester by name, the lines in serial order whatever order they were written in.
    void aVoucherReadsBackInSerialOrder()
    {
        db::Connection &company = *m_company;
        // Written in the order 3, 1, 2, so reading the rows back as they were inserted would not
        // pass.
        const qint64 vchId = saved(company,
                                   receipt({line(3, Tc, u"TC-77"_qs, u"copy"_qs), line(1, MarkList, u"M-5"_qs),
                                            line(2, BirthCert, u"B-1"_qs)}));

        const std::optional<StoredDocumentVoucher> voucher = ReadDocumentVoucher(company, vchId);
        QVERIFY(voucher);
        QCOMPARE(voucher->vchId, vchId);
        QCOMPARE(voucher->vchNo, qint64(4));
        QCOMPARE(voucher->vchDate, QDate(2021, 7, 5));
        QCOMPARE(voucher->vchTypeId, ReceiptType);
        QCOMPARE(voucher->narration, u"certificates in"_qs);
        QCOMPARE(voucher->studentId, Arun);
        QCOMPARE(voucher->admissionNo, u"101"_qs);
        QCOMPARE(voucher->studentName, u"Arun K Nair"_qs);
        QCOMPARE(voucher->costCentreId, CostCentre);
        QCOMPARE(voucher->staffId, Clerk);
        QCOMPARE(voucher->classId, BScClass);
        QCOMPARE(voucher->className, u"BSc(21/22)"_qs);
        QCOMPARE(voucher->semesterId, Sem1);
        QCOMPARE(voucher->semester, u"SEM 1"_qs);
        // The history stores document ids only, so the names in these lines have to be looked up
        // in tblDocument.
        QCOMPARE(voucher->lines,
                 (QList<DocumentLine>{line(1, MarkList, u"M-5"_qs), line(2, BirthCert, u"B-1"_qs),
                                      line(3, Tc, u"TC-77"_qs, u"copy"_qs)}));

        // Only one voucher is stored, so the next id is free; reading it gives an empty optional
        // and not a blank voucher.
        QVERIFY(!ReadDocumentVoucher(company, vchId + 1));
    }

    // A voucher whose class and semester are gone still opens, with none shown.
    void aVoucherOfAGoneClassReadsWithoutIt()
    {
        db::Connection &company = *m_company;
        DocumentVoucher voucher = receipt({line(1, Tc, u"TC-77"_qs)});
        // The save stores these ids unchecked. On reading, both come back as 0 instead of 77 and
        // 78, and the voucher's line must not be dropped along with the class that cannot be
        // found.
        voucher.classId = 77;
        voucher.semesterId = 78;
        const std::optional<StoredDocumentVoucher> stored = ReadDocumentVoucher(company, saved(company, voucher));
        QVERIFY(stored);
        QCOMPARE(stored->classId, qint64(0));
        QCOMPARE(stored->className, QString());
        QCOMPARE(stored->semesterId, qint64(0));
        QCOMPARE(stored->lines.size(), 1);
    }

    // What the filler offers from a student's history: on a receipt what the office does not
    // hold, on a delivery what it holds, each number and remark once.
    void theFillerOffersByStock_data()
    {
        QTest::addColumn<QList<HistoryRow>>("history");
        QTest::addColumn<qint64>("parentKind");
        QTest::addColumn<QStringList>("expected");
        const QVariant null;
        // Documents noted at admission count neither as received nor as delivered, so their stock
        // is 0: a receipt offers them and a delivery does not. One row has empty texts and the
        // other nulls, and both show as blank.
        const QList<HistoryRow> admitted{{Arun, Tc, u""_qs, u""_qs, 0, 0}, {Arun, MarkList, null, null, 0, 0}};
        QTest::newRow("admission documents: each once, no number")
            << admitted << ReceiptKind << QStringList{u"1:MARK LIST::"_qs, u"2:TC::"_qs};
        QTest::newRow("admission documents: nothing to deliver") << admitted << DeliveryKind << QStringList();

        // Stock is received less delivered for each document, number and remark: A1 comes to 1 - 1
        // = 0 and B2 to 1.
        const QList<HistoryRow> twoInOneOut{{Arun, Tc, u"A1"_qs, u"r"_qs, 1, 0},
                                            {Arun, Tc, u"B2"_qs, u"r"_qs, 1, 0},
                                            {Arun, Tc, u"A1"_qs, u"r"_qs, 0, 1}};
        // A1 is not held, but B2 of the same document is, and one held number is enough to keep
        // the whole document off a receipt.
        QTest::newRow("two numbers in, one out: the receipt skips the document")
            << twoInOneOut << ReceiptKind << QStringList();
        QTest::newRow("two numbers in, one out: the delivery offers the one held")
            << twoInOneOut << DeliveryKind << QStringList{u"1:TC:B2:r"_qs};

        // The blank entry without a remark and the one with "orig" (1 - 1 = 0) are both out of
        // stock, but they are the same document without a number, so one line is offered and the
        // remark is kept.
        QTest::newRow("number-less in and out: offered again once, with its remark")
            << QList<HistoryRow>{{Arun, MarkList, null, null, 0, 0},
                                 {Arun, MarkList, u""_qs, u"orig"_qs, 1, 0},
                                 {Arun, MarkList, null, u"orig"_qs, 0, 1}}
            << ReceiptKind << QStringList{u"1:MARK LIST::orig"_qs};
        // Both entries have stock 0, yet only A1 is offered: once a document has a known number,
        // the blank line would add nothing.
        QTest::newRow("a numbered line hides the number-less one")
            << QList<HistoryRow>{{Arun, Tc, null, null, 0, 0},
                                 {Arun, Tc, u"A1"_qs, u""_qs, 1, 0},
                                 {Arun, Tc, u"A1"_qs, u""_qs, 0, 1}}
            << ReceiptKind << QStringList{u"1:TC:A1:"_qs};
        // Z9 was received and delivered in one row, which again makes 0, so it is offered too.
        // Names run upwards and numbers within a name downwards, so B2 comes before A1.
        QTest::newRow("receipt: documents by name, numbers from the last down")
            << QList<HistoryRow>{{Arun, Tc, u"A1"_qs, null, 0, 0},
                                 {Arun, Tc, u"B2"_qs, null, 0, 0},
                                 {Arun, BirthCert, u"Z9"_qs, null, 1, 1}}
            << ReceiptKind << QStringList{u"1:BIRTH CERT:Z9:"_qs, u"2:TC:B2:"_qs, u"3:TC:A1:"_qs};
        // Here the number comes first: A before the two B lines, which are then sorted by document
        // name.
        QTest::newRow("delivery: by number, then document")
            << QList<HistoryRow>{{Arun, Tc, u"B"_qs, null, 1, 0},
                                 {Arun, MarkList, u"A"_qs, null, 1, 0},
                                 {Arun, BirthCert, u"B"_qs, null, 1, 0}}
            << DeliveryKind << QStringList{u"1:MARK LIST:A:"_qs, u"2:BIRTH CERT:B:"_qs, u"3:TC:B:"_qs};
        // If null and empty remarks were kept apart, A1 would show 1 in stock under the null one
        // and be offered; the same goes for x9 and X9. Taken together both come to 0.
        QTest::newRow("a null and an empty remark, or numbers in other case, are one")
            << QList<HistoryRow>{{Arun, Tc, u"A1"_qs, null, 1, 0},
                                 {Arun, Tc, u"A1"_qs, u""_qs, 0, 1},
                                 {Arun, MarkList, u"x9"_qs, u""_qs, 1, 0},
                                 {Arun, MarkList, u"X9"_qs, u""_qs, 0, 1}}
            << DeliveryKind << QStringList();
        // Bindu's delivery of the same document and number would bring Arun's stock from 1 to 0 if
        // the student were not part of the selection.
        QTest::newRow("another student's rows do not count")
            << QList<HistoryRow>{{Arun, Tc, u"A1"_qs, null, 1, 0}, {Bindu, Tc, u"A1"_qs, null, 0, 1}} << DeliveryKind
            << QStringList{u"1:TC:A1:"_qs};
    }
    void theFillerOffersByStock()
    {
        QFETCH(QList<HistoryRow>, history);
        QFETCH(qint64, parentKind);
        QFETCH(QStringList, expected);
        db::Connection &company = *m_company;
        addHistory(company, history);
        const QList<DocumentLine> lines = StudentDocuments(company, Arun, parentKind);
        QCOMPARE(shown(lines), expected);
        // The texts compared above leave out the document id, so it is checked here against the
        // name.
        for (const DocumentLine &l : lines)
            QCOMPARE(documentName(l.documentId), l.documentName);
    }

    // The student a voucher takes: his latest class membership, current students only unless
    // asked otherwise, found by his typed number's value or by id within his class.
    void theSearchFindsTheLatestMembership_data()
    {
        QTest::addColumn<qint64>("studentId");
        QTest::addColumn<qint64>("classId");
        QTest::addColumn<QString>("admissionNo");
        QTest::addColumn<bool>("currentOnly");
        QTest::addColumn<QString>("expected");
        // The fields are student id, admission number, name, address, class id, class, division,
        // semester id and semester. Arun's semester in class 3 has no start date, while SEM 2 of
        // his older class has one; the class start date decides before the semester is looked at.
        const QString arunNow = u"1:101:Arun K Nair:1 Park Lane:3:BSc(22/23):A:1:SEM 1"_qs;
        QTest::newRow("the class that started last wins over a later semester")
            << qint64(0) << qint64(0) << u"101"_qs << true << arunNow;
        // Both memberships are in one class, so the semester dates decide: 1 December 2021 is
        // later than 1 June 2021, which gives SEM 2. Bindu's null address shows as blank.
        QTest::newRow("the semester that started last within the class")
            << qint64(0) << qint64(0) << u"102"_qs << true << u"2:102:Bindu Menon::1:BSc(21/22)::2:SEM 2"_qs;
        // Giving the class keeps the search inside it, so Arun's newer class 3 is passed over and
        // the latest semester of class 1 is found.
        QTest::newRow("by id, within the class shown for him")
            << Arun << BScClass << u"101"_qs << true << u"1:101:Arun K Nair:1 Park Lane:1:BSc(21/22)::2:SEM 2"_qs;
        QTest::newRow("by id, in a class he never joined") << Bindu << BComClass << u"102"_qs << true << QString();
        // "007" is read as the number 7 and so matches the stored "7".
        QTest::newRow("a typed number by its value, line breaks as commas")
            << qint64(0) << qint64(0) << u"007"_qs << true
            << u"6:7:Farah:12 Hill Road,Kochi,Kerala,India:2:BCom(21/22)::1:SEM 1"_qs;
        QTest::newRow("a typed number by the number it starts with")
            << qint64(0) << qint64(0) << u"101ab"_qs << true << arunNow;
        // Chitra has no membership row, and lifting the limit to current students does not help:
        // without a class there is nothing to return.
        QTest::newRow("a student without a class") << qint64(0) << qint64(0) << u"103"_qs << false << QString();
        QTest::newRow("a transferred student, new voucher") << qint64(0) << qint64(0) << u"104"_qs << true << QString();
        QTest::newRow("a transferred student, edited voucher")
            << qint64(0) << qint64(0) << u"104"_qs << false << u"4:104:Deepak Rao::1:BSc(21/22)::1:SEM 1"_qs;
        QTest::newRow("a deactivated student, new voucher") << qint64(0) << qint64(0) << u"105"_qs << true << QString();
        QTest::newRow("a deactivated student, edited voucher")
            << qint64(0) << qint64(0) << u"105"_qs << false << u"5:105:Esha Paul::1:BSc(21/22)::1:SEM 1"_qs;
        QTest::newRow("a blank box") << qint64(0) << qint64(0) << u"  "_qs << false << QString();
        // The student id and class alone would fit Arun, but a blank number box still finds
        // nobody.
        QTest::newRow("a blank box beside a student") << Arun << BScClass << QString() << false << QString();
        QTest::newRow("an unknown number") << qint64(0) << qint64(0) << u"999"_qs << false << QString();
    }
    void theSearchFindsTheLatestMembership()
    {
        QFETCH(qint64, studentId);
        QFETCH(qint64, classId);
        QFETCH(QString, admissionNo);
        QFETCH(bool, currentOnly);
        QFETCH(QString, expected);
        const std::optional<students::StudentLookup::FoundStudent> found = students::StudentLookup::FindStudent(
            *m_company,
            {.studentId = studentId, .classId = classId, .admissionNo = admissionNo, .currentOnly = currentOnly});
        // Each arg call fills the lowest places still open, so the calls have to follow the order
        // of the fields. Nothing found gives an empty text, which is what the rows expecting no
        // student compare with.
        const QString got = found ? u"%1:%2:%3:%4:%5:%6:%7:%8:%9"_qs.arg(found->studentId)
                                        .arg(found->admissionNo, found->studentName, found->address)
                                        .arg(found->classId)
                                        .arg(found->className, found->division)
                                        .arg(found->semesterId)
                                        .arg(found->semester)
                                  : QString();
        QCOMPARE(got, expected);
    }

    // The print shows the header as the window holds it and only the lines naming a document,
    // numbered afresh.
    void thePrintDataRenumbersTheDocumentLines()
    {
        const DocumentPrintHeader header{.vchNo = u"12"_qs,
                                         .vchDate = QDate(2021, 7, 5),
                                         .printedAt = QTime(21, 5),
                                         .caption = u"Document Receipt"_qs,
                                         .vchType = u"DocumentReceipt"_qs,
                                         .studentId = Arun,
                                         .studentName = u"Arun K Nair"_qs,
                                         .admissionNo = u"101"_qs,
                                         .className = u"BSc(21/22)"_qs,
                                         .semester = u"SEM 1"_qs,
                                         .staff = u"O1-Clerk"_qs,
                                         .narration = u"certificates in"_qs};
        // A value left from an earlier print; the last check of this test expects it to be gone,
        // so filling has to clear the old data first.
        printing::printData().Fees.set(5, u"left over"_qs);
        FillDocumentPrintData(*m_company, header,
                              {line(1, 0, u"typed"_qs), line(2, Tc, u"TC-77"_qs, u"copy"_qs), line(3, 0, QString()),
                               line(4, MarkList, u"M-5"_qs)});

        const printing::PrintData &pd = printing::printData();
        QCOMPARE(pd.VchDate, u"05/Jul/21"_qs);
        QCOMPARE(pd.VchNo, u"12"_qs);
        QCOMPARE(pd.VchTime, u"09:05 PM"_qs);
        QCOMPARE(pd.InvoiceHeader, u"DOCUMENT RECEIPT"_qs);
        QCOMPARE(pd.StudentName, u"Arun K Nair"_qs);
        QCOMPARE(pd.AdmissionNo, u"101"_qs);
        QCOMPARE(pd.Class, u"BSc(21/22)"_qs);
        QCOMPARE(pd.Semester, u"SEM 1"_qs);
        QCOMPARE(pd.SalesMan, u"O1-Clerk"_qs);
        QCOMPARE(pd.CashBill, u"DocumentReceipt"_qs);
        QCOMPARE(pd.Narration, u"certificates in"_qs);
        // Address and phone are not in the header handed over; they are read from the company by
        // the student id.
        QCOMPARE(pd.StudentAddress, u"1 Park Lane"_qs);
        QCOMPARE(pd.StudentPhone, u"98470"_qs);
        QCOMPARE(pd.ItemCount, 2);
        QStringList items;
        // Runs one row past the two items to show that the row after the last is blank. DocumentID
        // on the print holds the document's own number, such as TC-77, and not the id 13.
        for (int row = 1; row <= 3; ++row)
            items.append(pd.SlNo.at(row) + u':' + pd.DocumentName.at(row) + u':' + pd.DocumentID.at(row) + u':'
                         + pd.Remarks.at(row));
        QCOMPARE(items, (QStringList{u"1:TC:TC-77:copy"_qs, u"2:MARK LIST:M-5:"_qs, u":::"_qs}));
        QCOMPARE(pd.Fees.at(5), QString());
    }

    // Nothing of the student printed before reaches the next one's print.
    void thePrintShowsOnlyTheStudentsOwnAddress_data()
    {
        QTest::addColumn<qint64>("studentId");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("phone");
        QTest::newRow("his own") << Arun << u"1 Park Lane"_qs << u"98470"_qs;
        QTest::newRow("none stored") << Bindu << QString() << QString();
        QTest::newRow("\"0\" as address") << Chitra << QString() << u"4840"_qs;
    }
    void thePrintShowsOnlyTheStudentsOwnAddress()
    {
        QFETCH(qint64, studentId);
        QFETCH(QString, address);
        QFETCH(QString, phone);
        // The first fill leaves Arun's address and phone in the shared print data. For Bindu, who
        // has neither stored, the second fill has to blank both and not just skip them.
        FillDocumentPrintData(*m_company, {.studentId = Arun}, {line(1, Tc, u"TC-77"_qs)});
        FillDocumentPrintData(*m_company, {.studentId = studentId}, {line(1, Tc, u"TC-77"_qs)});
        QCOMPARE(printing::printData().StudentAddress, address);
        QCOMPARE(printing::printData().StudentPhone, phone);
    }

    // A delete takes the voucher's rows and nobody else's.
    void aDeleteRemovesOnlyItsVoucher()
    {
        db::Connection &company = *m_company;
        const qint64 first = saved(company, receipt({line(1, Tc, u"TC-77"_qs), line(2, MarkList, u"M-5"_qs)}));
        saved(company, receipt({line(1, BirthCert, u"B-1"_qs)}));
        // Taken before the delete, this holds the single row of the second voucher, so the
        // comparison at the end needs no sort order.
        const QStringList others = test::rowTexts(
            company, u"SELECT VchID, DocumentID FROM tblDocumentHistory WHERE VchID <> ?"_qs, {first});
        {
            db::Transaction transaction(company);
            QCOMPARE(DeleteDocumentVoucher(transaction, first), 2);
            transaction.commit();
        }
        QCOMPARE(test::rowTexts(company, u"SELECT VchID, DocumentID FROM tblDocumentHistory"_qs), others);
    }

private:
    test::SharedCompany m_shared;
    // Points to the connection that m_shared opened in initTestCase; it is borrowed and not
    // deleted here.
    db::Connection *m_company = nullptr;
};

// The class uses Q_OBJECT inside a source file, so its generated moc code has to be included
// below, after the class definition.
TAVRIN_REGISTER_TEST(DocumentVouchersTest)
#include "tst_documentvouchers.moc"
