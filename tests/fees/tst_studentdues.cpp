#include "ClassSchoolJoining.h"
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "fees/FeeLinkRegistration.h"
#include "students/FeeLink.h"

#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"

#include <QTest>

using namespace tavrin;
using namespace tavrin::students::ClassJoining;
using namespace tavrin::test::classschool;

// The student windows post through the fee library once the program is wired: a student
// joined to a class owes, in the fee history, what his structure and his bus say.
class StudentDuesTest : public tavrin::test::TestCase
{
    Q_OBJECT

protected:
    void setUp() override { fees::registerFeeLink(); }

private Q_SLOTS:
    void initTestCase()
    {
        m_company = &m_shared.open(QStringLiteral("STUDENTDUES"));
        fill(*m_company);
    }
    void cleanupTestCase() { m_shared.close(); }

    void aJoinedStudentOwesHisStructureAndHisBus()
    {
        db::Connection &company = *m_company;
        db::Transaction transaction(company);
        const JoinResult result = JoinStudent(transaction, withBus(arunJoins()));
        transaction.commit();

        // Tuition every month of the year, the first-time and yearly heads once, the bus every
        // month from June to March; the lab is no default head of the structure.
        QCOMPARE(test::rowTexts(company,
                                u"SELECT FeesID, Period, COUNT(*), SUM(Amountd) FROM tblFeesHistory"
                                " WHERE StudentID = ? GROUP BY FeesID, Period ORDER BY FeesID"_qs,
                                {Arun}),
                 (QStringList{u"1:Monthly:10:6000"_qs, u"2:Monthly:12:12000"_qs, u"3:FirstTime:1:5000"_qs,
                              u"4:Yearly:1:500"_qs}));
        // Each due names the joining that made it, and the month it is due in as written.
        QCOMPARE(test::countOf(company,
                               u"SELECT COUNT(*) FROM tblFeesHistory WHERE FeesID = 2 AND RefNO = ? AND FJID = ?"
                               " AND FSID = ? AND ClassID = ? AND SemesterID = ? AND CCID = 1"_qs,
                               {result.feesJoiningId, result.feesJoiningId, GeneralStructure, BScClass, Sem1}),
                 qint64(12));
        QCOMPARE(test::rowTexts(company, u"SELECT DueDate FROM tblFeesHistory WHERE FeesID = 2 ORDER BY FeesDate"_qs)
                     .mid(0, 2),
                 (QStringList{u"June/2021"_qs, u"July/2021"_qs}));
    }

private:
    test::SharedCompany m_shared;
    db::Connection *m_company = nullptr;
};

TAVRIN_REGISTER_TEST(StudentDuesTest)
#include "tst_studentdues.moc"
