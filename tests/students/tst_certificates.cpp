/*
 * Runs certificate saving, numbering, reading and removal against one company database that stays
 * open for the whole class. Rows committed by one test would reach the next, so the tests count on
 * empty certificate tables and unmarked students at their start. Most write through a helper that
 * commits, then look at two places: the rows of tblTC and the transfer columns of tblStudent,
 * which have to change together. The failure test opens its own transactions to break them before
 * the commit, and the last test gives each worker a connection of its own.
 */
#include "ClassSchool.h"
#include "InjectedFailure.h"
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Workstations.h"

#include "students/Certificates.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QTest>
#include <QThread>

#include <memory>

using namespace tavrin;
using namespace tavrin::students::Certificates;
using namespace tavrin::test::classschool;

namespace {

// setUp resets the marks of students 1 and 2 by literal id, so a test that marks a further student
// has to extend that list.
constexpr qint64 Arun = 1;
constexpr qint64 Bindu = 2;
// Two voucher types of the certificate kind, numbered apart.
constexpr qint64 TransferCertificates = 36;
constexpr qint64 ConductCertificates = 136;

// The expected marks and the VchDate check spell this date out as 2022-04-08; change them
// together.
const QDate IssueDate(2022, 4, 8);

// The voucher id is left unset, which makes a save insert a new certificate. A test turns the
// record into an edit by filling in vchId.
CertificateRecord transferOf(qint64 student, qint64 number = 1)
{
    CertificateRecord record;
    record.vchNo = number;
    record.numberText = QString::number(number);
    record.issueDate = IssueDate;
    // Three days earlier, 2022-04-05, so that a mix-up of the two date columns would show in the
    // comparison.
    record.applyDate = IssueDate.addDays(-3);
    record.vchTypeId = TransferCertificates;
    record.studentId = student;
    record.classId = BScClass;
    record.semesterId = Sem2;
    record.templateId = 7;
    record.staffId = Anil;
    record.forStudent = true;
    record.transfer = true;
    // The apostrophe and the markup are there to show that the text is stored unchanged; the
    // template text below differs from it, so swapped columns would show too.
    record.certificateHtml = QStringLiteral("<p>Certified that <b>O'Brien</b> left.</p>");
    record.templateHtml = QStringLiteral("<p>Certified that <b>&lt;StudentName&gt;</b> left.</p>");
    return record;
}

// Serves new certificates and edits alike: an edit gets back the id it came with. If
// SaveCertificate throws, the commit is never reached.
qint64 save(db::Connection &company, const CertificateRecord &record)
{
    db::Transaction transaction(company);
    const qint64 id = SaveCertificate(transaction, record);
    transaction.commit();
    return id;
}

// "transferred:number:date:course" of a student.
QString transferMark(db::Connection &company, qint64 student)
{
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT StudentTransferred, TransferNo, TransferDate, TransferCourseID FROM tblStudent "
                       "WHERE StudentID = ?"),
        {student});
    // A NULL TransferDate reads as an invalid date and is shown as "-", which keeps an unmarked
    // student apart from one with a date.
    const QDate date = rows.date(QStringLiteral("TransferDate"));
    return QStringLiteral("%1:%2:%3:%4")
        .arg(rows.integer(QStringLiteral("StudentTransferred")))
        .arg(rows.text(QStringLiteral("TransferNo")), date.isValid() ? date.toString(Qt::ISODate) : QStringLiteral("-"))
        .arg(rows.integer(QStringLiteral("TransferCourseID")));
}

// The four values setUp writes: not transferred, empty number, no date, course 0. A mark taken
// back must return to exactly this.
const QString NoMark = QStringLiteral("0::-:0");
// Number 1 and the date come from transferOf. The record carries no course, so the closing 1 is
// found through its class.
const QString ArunsMark = QStringLiteral("1:1:2022-04-08:1");

} // namespace

class CertificatesTest : public tavrin::test::TestCase
{
    Q_OBJECT

protected:
    void setUp() override
    {
        db::Connection &company = *m_company;
        company.execute(QStringLiteral("DELETE FROM tblTC"));
        company.execute(QStringLiteral("DELETE FROM tblTCDetails"));
        // Deleting the certificates by plain SQL does not take their marks back, so the student
        // columns are reset separately.
        company.execute(QStringLiteral("UPDATE tblStudent SET StudentTransferred = 0, TransferNo = '', "
                                       "TransferDate = NULL, TransferCourseID = 0 WHERE StudentID IN (1, 2)"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_company = &m_shared.open(QStringLiteral("CERTIFICATES"));
        fill(*m_company);
    }
    void cleanupTestCase() { m_shared.close(); }

    // A certificate is written whole, its texts as they are, and numbered within its voucher type.
    void aCertificateIsWrittenAndNumberedWithinItsVoucherType()
    {
        db::Connection &company = *m_company;
        QCOMPARE(ProposedCertificateNumber(company, TransferCertificates), qint64(1));

        // It keeps number 1, the same as the transfer certificate: equal numbers are allowed in
        // different voucher types, while the ids must still differ.
        CertificateRecord conduct = transferOf(Bindu);
        conduct.vchTypeId = ConductCertificates;
        conduct.transfer = false;
        const qint64 first = save(company, transferOf(Arun));
        const qint64 second = save(company, conduct);
        QVERIFY(first != second);
        // Two certificates are stored, one in each type, and each type proposes 2. Counting over
        // the whole table would propose 3.
        QCOMPARE(ProposedCertificateNumber(company, TransferCertificates), qint64(2));
        QCOMPARE(ProposedCertificateNumber(company, ConductCertificates), qint64(2));

        const std::optional<StoredCertificate> stored = ReadCertificate(company, first);
        QVERIFY(stored);
        const CertificateRecord expected = transferOf(Arun);
        QCOMPARE(stored->record.vchId, first);
        QCOMPARE(stored->record.vchNo, qint64(1));
        QCOMPARE(stored->record.issueDate, expected.issueDate);
        QCOMPARE(stored->record.applyDate, expected.applyDate);
        QCOMPARE(stored->record.classId, BScClass);
        QCOMPARE(stored->record.semesterId, Sem2);
        QCOMPARE(stored->record.templateId, qint64(7));
        QCOMPARE(stored->record.staffId, Anil);
        QVERIFY(stored->record.forStudent && stored->record.transfer);
        QVERIFY(!stored->record.forStaff && !stored->record.checksFees);
        QCOMPARE(stored->record.certificateHtml, expected.certificateHtml);
        QCOMPARE(stored->record.templateHtml, expected.templateHtml);
        // Admission number and name were not in the saved record; the read takes them from the
        // student.
        QCOMPARE(stored->admissionNo, QStringLiteral("101"));
        QCOMPARE(stored->studentName, QStringLiteral("Arun K Nair"));
        // Only the ten characters of the date are compared, so a time part in the returned text
        // does not matter.
        QCOMPARE(
            company.scalar(QStringLiteral("SELECT VchDate FROM tblTC WHERE VchID = ?"), {first}).toString().left(10),
            QStringLiteral("2022-04-08"));
        QVERIFY(!ReadCertificate(company, 999));
    }

    // The transfer mark follows the certificate: set by its save, kept by an edit of the same
    // student, moved by an edit to another one, and taken back by its removal.
    void theTransferMarkFollowsTheCertificate()
    {
        db::Connection &company = *m_company;
        const qint64 id = save(company, transferOf(Arun));
        QCOMPARE(transferMark(company, Arun), ArunsMark);

        CertificateRecord edited = transferOf(Arun);
        // With the id set the save rewrites the row, which the row count of 1 below confirms.
        edited.vchId = id;
        QCOMPARE(save(company, edited), id);
        QCOMPARE(transferMark(company, Arun), ArunsMark);
        QCOMPARE(test::rowCount(company, QStringLiteral("tblTC")), qint64(1));

        // The record now names only Bindu, so clearing Arun's mark depends on the save finding out
        // whom the stored certificate named before.
        edited.studentId = Bindu;
        save(company, edited);
        QCOMPARE(transferMark(company, Arun), NoMark);
        QCOMPARE(transferMark(company, Bindu), QStringLiteral("1:1:2022-04-08:1"));

        db::Transaction transaction(company);
        QVERIFY(DeleteCertificate(transaction, id));
        // The second removal runs in the same transaction and already sees the row gone, so it
        // reports false instead of throwing.
        QVERIFY(!DeleteCertificate(transaction, id));
        transaction.commit();
        QCOMPARE(transferMark(company, Bindu), NoMark);
        QCOMPARE(test::rowCount(company, QStringLiteral("tblTC")), qint64(0));
    }

    // A certificate that is no transfer marks nobody, and its removal leaves a mark another
    // certificate set alone.
    void otherCertificatesLeaveTheMarkAlone()
    {
        db::Connection &company = *m_company;
        save(company, transferOf(Arun));
        CertificateRecord conduct = transferOf(Arun, 2);
        conduct.transfer = false;
        // Class 0 is accepted here because only a transfer needs a course.
        conduct.classId = 0;
        const qint64 id = save(company, conduct);
        db::Transaction transaction(company);
        QVERIFY(DeleteCertificate(transaction, id));
        transaction.commit();
        // The removed certificate named Arun too, so the student alone must not decide whether a
        // mark is cleared; the transfer flag does.
        QCOMPARE(transferMark(company, Arun), ArunsMark);
    }

    // A transfer names the course the student leaves: without a class there is none, and
    // nothing is written.
    void aTransferWithoutAClassIsRefused()
    {
        db::Connection &company = *m_company;
        CertificateRecord record = transferOf(Arun);
        record.classId = 0;
        db::Transaction transaction(company);
        QVERIFY_THROWS_EXCEPTION(NoCourseForTransfer, SaveCertificate(transaction, record));
        transaction.rollback();
        QCOMPARE(test::rowCount(company, QStringLiteral("tblTC")), qint64(0));
        QCOMPARE(transferMark(company, Arun), NoMark);
    }

    // The window writes its audit row after the certificate in the same transaction: a failure
    // there leaves neither the certificate nor the mark, and one after a removal leaves both.
    void aFailedSaveOrRemovalChangesNothing()
    {
        db::Connection &company = *m_company;
        // Stands in for the window's audit insert and uses the same connection, so it falls inside
        // whichever transaction is open.
        const auto auditRow = [&] {
            company.execute(QStringLiteral("INSERT INTO tbluserlog (LoginName, Action) VALUES ('ADMIN', 'x')"));
        };
        {
            // Declared in a block of its own so that it is gone before the ordinary save further
            // down and the second failure.
            auto failure = test::InjectedFailure::atInsert(company, QStringLiteral("tbluserlog"), 1);
            // The audit insert throws before the commit, and the transaction is destroyed while
            // still uncommitted. The certificate and the mark written just before must vanish with
            // it.
            const auto failingSave = [&] {
                db::Transaction transaction(company);
                SaveCertificate(transaction, transferOf(Arun));
                auditRow();
                transaction.commit();
            };
            QVERIFY_THROWS_EXCEPTION(db::DbError, failingSave());
        }
        QCOMPARE(test::rowCount(company, QStringLiteral("tblTC")), qint64(0));
        QCOMPARE(transferMark(company, Arun), NoMark);

        // Committed on its own, so the failing removal has a certificate and a mark to bring back.
        const qint64 id = save(company, transferOf(Arun));
        {
            auto failure = test::InjectedFailure::atInsert(company, QStringLiteral("tbluserlog"), 1);
            const auto failingDelete = [&] {
                db::Transaction transaction(company);
                DeleteCertificate(transaction, id);
                auditRow();
                transaction.commit();
            };
            QVERIFY_THROWS_EXCEPTION(db::DbError, failingDelete());
        }
        QCOMPARE(test::rowCount(company, QStringLiteral("tblTC")), qint64(1));
        QCOMPARE(transferMark(company, Arun), ArunsMark);
    }

    // Workstations issuing certificates at once never share a VchID.
    void workstationsSavingAtOnceGetTheirOwnIds()
    {
        const QStringList errors = test::RunAtOnce(3, [&](int number) {
            // A transaction belongs to its connection, so sharing m_company would not imitate
            // separate workstations.
            std::unique_ptr<db::Connection> own = m_shared.connectAgain();
            CertificateRecord record = transferOf(Arun, number);
            // Without the flag no save marks Arun's student row, which leaves the VchID as the
            // matter under test.
            record.transfer = false;
            db::Transaction transaction(*own);
            SaveCertificate(transaction, record);
            // Holds the transaction open for 100 microseconds after the save, giving the other
            // workers a chance to ask for an id while this one is uncommitted.
            QThread::usleep(100);
            transaction.commit();
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u"; ")));
        // Two workers sharing an id would bring the distinct count down to 2.
        QCOMPARE(test::countOf(*m_company, QStringLiteral("SELECT COUNT(DISTINCT VchID) FROM tblTC")), qint64(3));
    }

private:
    test::SharedCompany m_shared;
    // Points into m_shared, which owns the connection; not to be used after cleanupTestCase closes
    // it.
    db::Connection *m_company = nullptr;
};

TAVRIN_REGISTER_TEST(CertificatesTest)
#include "tst_certificates.moc"
