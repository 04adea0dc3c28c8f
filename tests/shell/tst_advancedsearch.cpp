#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "shell/AdvancedSearch.h"

#include "companydb/CompanySchema.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

#include <QSet>
#include <QTest>

using namespace tavrin;
using namespace tavrin::shell;

namespace {

// The ids a kind's table gives for one search row.
QList<qint64> found(db::Connection &cn, const QString &table, const QString &idColumn, const QString &kind,
                    int parentKind, const QString &field, const QString &value)
{
    std::vector<SearchRow> rows = SearchRows(kind, parentKind, {});
    bool named = false;
    for (SearchRow &row : rows) {
        if (row.field.name == field) {
            row.value = value;
            named = true;
        }
    }
    if (!named)
        throw std::logic_error("no such search field");
    const SearchFilter filter = BuildSearchFilter(rows, cn.dialect());
    const db::Recordset rs = cn.query(
        QStringLiteral("SELECT %1 FROM %2 WHERE 1 = 1%3 ORDER BY %1").arg(idColumn, table, filter.text), filter.params);
    QList<qint64> ids;
    for (int i = 0; i < rs.recordCount(); ++i)
        ids.append(rs.row(i).at(0).toLongLong());
    return ids;
}

const QStringList MasterKinds = {"Admission", "Student Category", "Fees Head", "Fees Structure", "Concession Template",
                                 "Subject", "Accredited University", "Document", "CourseCategory", "Course", "Semester",
                                 "Department", "Bus Stop", "Bus Route", "Carrier", "Question Classification",
                                 "Question", "Certificate Template", "Area", "Category", "Ledger", "Employee",
                                 "EmployeeCategory", "Account Group", "CostCentre", "User Group", "User",
                                 "Activity Monitor"};
const QList<int> VoucherKinds = {7, 8, 9, 10, 23, 24, 25, 26, 27, 29, 30, 32, 33, 34, 35, 36, 37, 38, 40, 50, 51};

} // namespace

class AdvancedSearchTest : public test::TestCase
{
    Q_OBJECT

    test::SharedCompany company;
    db::Connection &cn() { return *company; }

private Q_SLOTS:
    void initTestCase()
    {
        company.open(QStringLiteral("Search"));
        const QList<QVariantList> subjects = {
            {1, "O'Brien 100% a_b", 12},
            {2, "OBrien 1000 aXb", 120},
            {3, "o'brien", 3},
            {4, "back\\slash", 0},
        };
        for (const QVariantList &s : subjects)
            db::insertRow(cn(), QStringLiteral("tblSubject"),
                          {{"SubjectID", s.at(0)}, {"SubjectName", s.at(1)}, {"SubjectCode", QStringLiteral("S%1").arg(s.at(0).toInt())},
                           {"SubjectPriority", s.at(2)}});
        // Dates whose dd-MMM-yyyy texts sort otherwise than the dates do.
        const QList<QVariantList> lists = {
            {1, QDate(2021, 1, 20)}, {2, QDate(2021, 1, 31)}, {3, QDate(2021, 2, 5)}, {4, QDate(2020, 3, 1)},
            {5, QDate(2021, 1, 1)},
        };
        for (const QVariantList &l : lists)
            db::insertRow(cn(), QStringLiteral("tblMarkList"),
                          {{"VchID", l.at(0)}, {"VchNo", l.at(0)}, {"VchDate", l.at(1)}, {"VchtypeID", 34}});
        db::insertRow(cn(), QStringLiteral("tblBusStop"), {{"StopID", 1}, {"StopName", "Gate"}, {"Fees", 12.5}});
        db::insertRow(cn(), QStringLiteral("tblBusStop"), {{"StopID", 2}, {"StopName", "Hill"}, {"Fees", 12.0}});
    }
    void cleanupTestCase() { company.close(); }

    // What a user types is matched as typed: a quote, a percent sign, an underscore and the
    // escape character itself stand for themselves, and case does not matter.
    void textIsFoundLiterally_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::newRow("quote") << "o'b" << QList<qint64>{1, 3};
        QTest::newRow("percent") << "100%" << QList<qint64>{1};
        QTest::newRow("underscore") << "a_b" << QList<qint64>{1};
        QTest::newRow("all three") << "O'Brien 100% a_b" << QList<qint64>{1};
        QTest::newRow("escape character") << "k\\s" << QList<qint64>{4};
        QTest::newRow("lone percent") << "%" << QList<qint64>{1};
        QTest::newRow("no match") << "zz" << QList<qint64>{};
    }
    void textIsFoundLiterally()
    {
        QFETCH(QString, value);
        QFETCH(QList<qint64>, ids);
        QCOMPARE(found(cn(), "tblSubject", "SubjectID", "Subject", 0, "SubjectName", value), ids);
    }

    // Dates are compared as dates: a range between two dates, one date as both bounds, "to"
    // in any case; a value that is no date adds no condition.
    void dateRangeFiltersByDate_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::newRow("range") << "01-Jan-2021 To 31-Jan-2021" << QList<qint64>{1, 2, 5};
        QTest::newRow("range, lower case, slashes") << "02/jan/2021 to 05/Feb/2021" << QList<qint64>{1, 2, 3};
        QTest::newRow("across a year") << "01-Mar-2020 TO 01-Jan-2021" << QList<qint64>{4, 5};
        QTest::newRow("single date") << "31-Jan-2021" << QList<qint64>{2};
        QTest::newRow("iso date") << "2021-02-05" << QList<qint64>{3};
        QTest::newRow("reversed range") << "31-Jan-2021 to 01-Jan-2021" << QList<qint64>{};
        QTest::newRow("no date") << "January" << QList<qint64>{1, 2, 3, 4, 5};
        QTest::newRow("one bound missing") << "01-Jan-2021 to soon" << QList<qint64>{1, 2, 3, 4, 5};
        QTest::newRow("impossible date") << "31-Feb-2021" << QList<qint64>{1, 2, 3, 4, 5};
    }
    void dateRangeFiltersByDate()
    {
        QFETCH(QString, value);
        QFETCH(QList<qint64>, ids);
        QCOMPARE(found(cn(), "tblMarkList", "VchID", "Mark List", 34, "VchDate", value), ids);
    }

    // Numbers compare as numbers, read as far as the text is one.
    void numbersCompareAsNumbers_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::newRow("whole") << "tblSubject" << "SubjectID" << "Subject" << "SubjectPriority" << "12" << QList<qint64>{1};
        QTest::newRow("trailing letters") << "tblSubject" << "SubjectID" << "Subject" << "SubjectPriority" << "12abc"
                                          << QList<qint64>{1};
        QTest::newRow("no number is zero") << "tblSubject" << "SubjectID" << "Subject" << "SubjectPriority" << "abc"
                                           << QList<qint64>{4};
        QTest::newRow("fraction against whole numbers") << "tblSubject" << "SubjectID" << "Subject" << "SubjectPriority"
                                                        << "12.5" << QList<qint64>{};
        QTest::newRow("decimal") << "tblBusStop" << "StopID" << "Bus Stop" << "Fees" << "12.5" << QList<qint64>{1};
        QTest::newRow("decimal as whole") << "tblBusStop" << "StopID" << "Bus Stop" << "Fees" << " 12" << QList<qint64>{2};
    }
    void numbersCompareAsNumbers()
    {
        QFETCH(QString, table);
        QFETCH(QString, id);
        QFETCH(QString, kind);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QList<qint64>, ids);
        QCOMPARE(found(cn(), table, id, kind, 0, field, value), ids);
    }
};

TAVRIN_REGISTER_TEST(AdvancedSearchTest)
#include "tst_advancedsearch.moc"
