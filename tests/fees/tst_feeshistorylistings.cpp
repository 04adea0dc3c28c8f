#include "FeesHistorySchool.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "fees/FeeLinkRegistration.h"
#include "fees/FeesHistoryListings.h"

#include "platform/db/Connection.h"

#include <QTest>

using namespace tavrin;
using namespace tavrin::fees::FeesHistoryListings;
using namespace tavrin::test::feeshistory;

namespace {

QString iso(const QDate &date)
{
    return date.toString(Qt::ISODate);
}

QStringList openingsOf(const QList<OpeningLine> &lines)
{
    QStringList texts;
    for (const OpeningLine &line : lines)
        texts << QStringLiteral("%1/%2 %3 %4 %5 %6 type %7")
                     .arg(line.vchId)
                     .arg(line.vchNo)
                     .arg(line.className, line.feesName, line.dueDate)
                     .arg(line.amount)
                     .arg(line.vchTypeId);
    return texts;
}

QStringList joiningsOf(const QList<JoinedHead> &heads)
{
    QStringList texts;
    for (const JoinedHead &head : heads)
        texts << QStringLiteral("%1/%2 %3 %4 %5 %6 avg %7 type %8")
                     .arg(head.vchId)
                     .arg(head.vchNo)
                     .arg(head.className, head.feeStructure, head.feesName, iso(head.feeJoinDate))
                     .arg(head.avgFeeAmt)
                     .arg(head.vchTypeId);
    return texts;
}

QStringList busOf(const QList<BusJoining> &joinings)
{
    QStringList texts;
    for (const BusJoining &bus : joinings)
        texts << QStringLiteral("%1/%2 %3 %4 to %5 at %6 type %7")
                     .arg(bus.vchId)
                     .arg(bus.vchNo)
                     .arg(bus.className, iso(bus.fromDate), iso(bus.toDate))
                     .arg(bus.fees)
                     .arg(bus.vchTypeId);
    return texts;
}

QStringList receiptsOf(const QList<FeeReceipt> &receipts)
{
    QStringList texts;
    for (const FeeReceipt &receipt : receipts)
        texts << QStringLiteral("%1/%2 %3 %4 less %5 = %6 %7 type %8")
                     .arg(receipt.vchId)
                     .arg(receipt.vchNo)
                     .arg(iso(receipt.feesDate), iso(receipt.vchDate))
                     .arg(receipt.totDiscount)
                     .arg(receipt.totalAmount)
                     .arg(receipt.narration)
                     .arg(receipt.vchTypeId);
    return texts;
}

} // namespace

// The reads of the fees history window, on one school that no function changes.
class FeesHistoryListingsTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_company = &m_shared.open(QStringLiteral("FEESHISTORY"));
        fees::registerFeeLink();
        fillFeesHistory(*m_company);
    }
    void cleanupTestCase() { m_shared.close(); }

    // The number typed is read as the other fee windows read it, and finds any student, a
    // transferred one too.
    void theStudentOfATypedNumber_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("student");
        QTest::newRow("his number") << "101" << Arun;
        QTest::newRow("padded") << " 0101 " << Arun;
        QTest::newRow("transferred") << "104" << qint64(4);
        QTest::newRow("nobody's") << "999" << qint64(0);
        QTest::newRow("no number") << "abc" << qint64(0);
        QTest::newRow("blank") << "  " << qint64(0);
    }
    void theStudentOfATypedNumber()
    {
        QFETCH(QString, typed);
        QFETCH(qint64, student);
        QCOMPARE(StudentOfAdmissionNo(*m_company, typed), student);
    }

    void theStudentsDetails()
    {
        const std::optional<StudentDetails> arun = ReadStudent(*m_company, Arun);
        QVERIFY(arun);
        QCOMPARE(QStringList({QString::number(arun->studentId), arun->admissionNo, arun->studentName, iso(arun->dob),
                              arun->nameOfFather, arun->location}),
                 (QStringList{"1", "101", "Arun K Nair", "2004-02-29", "Krishnan", "Kochi"}));
        QVERIFY(!ReadStudent(*m_company, 999));
    }

    // A membership whose class teacher is none of the staff lists no class; a class he was in
    // for two semesters is listed once.
    void theClassesOfMembershipsWithAClassTeacher()
    {
        const auto classesOf = [this](qint64 studentId) {
            QStringList texts;
            for (const StudentClass &entry : StudentClasses(*m_company, studentId))
                texts << QString::number(entry.classId) + u' ' + entry.className;
            return texts;
        };
        QCOMPARE(classesOf(Arun), (QStringList{"1 BSc(21/22)", "3 BSc(22/23)"}));
        QCOMPARE(classesOf(Bindu), QStringList());
        {
            db::Transaction transaction(*m_company);
            m_company->execute(QStringLiteral("UPDATE tblClassStudents SET ClassTeacherID = ? WHERE StudentID = ?"),
                               {Anil, Bindu});
            QCOMPARE(classesOf(Bindu), QStringList{"1 BSc(21/22)"});
        }
    }

    // Each line once, though he was a member of three classes; by class name; the amount
    // rounded to the company's decimals. Another student's lines are his own.
    void eachOpeningLineOnce()
    {
        QCOMPARE(openingsOf(Openings(*m_company, Arun)),
                 (QStringList{"2/4 BSc(20/21) TUITION Mar-2021 800 type 38",
                              "2/4 BSc(20/21) LIBRARY Apr-2021 1250.46 type 38",
                              "1/6 BSc(21/22) ADMISSION May-2021 300 type 38"}));
        QCOMPARE(openingsOf(Openings(*m_company, Bindu)),
                 QStringList{"3/5 BSc(21/22) TUITION Mar-2021 400 type 38"});
        QCOMPARE(openingsOf(Openings(*m_company, Chitra)), QStringList());
    }

    // Each head of the joining once, with the average of what its structure asks for that head
    // only: TUITION's twelve months of 1,000 and its fine line of 50, not the structure's other
    // heads.
    void eachJoinedHeadWithItsOwnAverage()
    {
        QCOMPARE(joiningsOf(FeesJoinings(*m_company, Arun)),
                 (QStringList{"1/3 BSc(21/22) GENERAL 2021 ADMISSION 2021-06-01 avg 5000 type 27",
                              "1/3 BSc(21/22) GENERAL 2021 LIBRARY 2021-06-01 avg 500 type 27",
                              "1/3 BSc(21/22) GENERAL 2021 TUITION 2021-06-01 avg 926.92 type 27"}));
        QCOMPARE(joiningsOf(FeesJoinings(*m_company, Bindu)), QStringList());
    }

    // The cancelled receipt is listed with the others.
    void busJoiningsAndEveryReceipt()
    {
        QCOMPARE(busOf(BusJoinings(*m_company, Arun)),
                 QStringList{"1/1 BSc(21/22) 2021-06-01 to 2022-03-31 at 600 type 26"});
        QCOMPARE(receiptsOf(FeeReceipts(*m_company, Arun)),
                 (QStringList{"1/1 2021-07-05 2021-07-05 less 5 = 895 July fees type 24",
                              "2/2 2021-07-06 2021-07-06 less 0 = 5000 Admission type 24"}));
        QCOMPARE(receiptsOf(FeeReceipts(*m_company, Bindu)),
                 QStringList{"3/3 2021-07-07 2021-07-07 less 0 = 400  type 24"});
    }

private:
    test::SharedCompany m_shared;
    db::Connection *m_company = nullptr;
};

TAVRIN_REGISTER_TEST(FeesHistoryListingsTest)
#include "tst_feeshistorylistings.moc"
