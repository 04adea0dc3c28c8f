#include "PickListSchool.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "students/StudentPickList.h"

#include "platform/db/Connection.h"

#include <QTest>

using namespace tavrin;
using namespace tavrin::students::StudentPickList;
using namespace tavrin::test::pickschool;

namespace {

// Each row as "admission/class name/semester".
QStringList rowKeys(const ui::GridRows &rows)
{
    QStringList keys;
    for (int r = 0; r < rows.count(); ++r)
        keys << rows.text(r, ColAdmissionNo) + u'/' + rows.text(r, ColClassName) + u'/' + rows.text(r, ColSemester);
    return keys;
}

QStringList texts(const QList<shell::PickEntry> &entries)
{
    QStringList list;
    for (const shell::PickEntry &entry : entries)
        list << QString::number(entry.id) + u':' + entry.text;
    return list;
}

} // namespace

// The pick list's rows and filter lists read from a small school, without the window.
class StudentPickListTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_company = &m_shared.open(QStringLiteral("PICKLIST"));
        fill(*m_company);
    }
    void cleanupTestCase() { m_shared.close(); }

    // One row per active student and class semester; transferred and deactivated students
    // never come, a null flag counting as not set, and a student without a class semester has
    // no row. 0 stands for "<ALL>".
    void rowsOfAChoice_data()
    {
        QTest::addColumn<qint64>("classId");
        QTest::addColumn<qint64>("semesterId");
        QTest::addColumn<int>("order");
        QTest::addColumn<QStringList>("expected");
        const int byName = int(PickListOrder::ByName);
        const int byNumber = int(PickListOrder::ByAdmissionNo);
        QTest::newRow("all classes and semesters, by name")
            << qint64(0) << qint64(0) << byName
            << QStringList{"10/CLASS A/SEM 1", "11/CLASS B/SEM 1", "2/CLASS A/SEM 2", "1/CLASS A/SEM 1",
                           "1/CLASS B/SEM 2"};
        // Admission numbers order as texts: "10" and "11" before "2".
        QTest::newRow("all classes and semesters, by admission number")
            << qint64(0) << qint64(0) << byNumber
            << QStringList{"1/CLASS A/SEM 1", "1/CLASS B/SEM 2", "10/CLASS A/SEM 1", "11/CLASS B/SEM 1",
                           "2/CLASS A/SEM 2"};
        QTest::newRow("one class, all its semesters")
            << ClassA << qint64(0) << byName << QStringList{"10/CLASS A/SEM 1", "2/CLASS A/SEM 2", "1/CLASS A/SEM 1"};
        QTest::newRow("one class semester")
            << ClassA << Sem1 << byName << QStringList{"10/CLASS A/SEM 1", "1/CLASS A/SEM 1"};
        QTest::newRow("a class semester whose other member is deactivated")
            << ClassB << Sem2 << byName << QStringList{"1/CLASS B/SEM 2"};
        QTest::newRow("a class without students") << ClassC << qint64(0) << byName << QStringList{};
        QTest::newRow("a semester the class was not taught in") << ClassA << Sem3 << byName << QStringList{};
    }
    void rowsOfAChoice()
    {
        QFETCH(qint64, classId);
        QFETCH(qint64, semesterId);
        QFETCH(int, order);
        QFETCH(QStringList, expected);
        const ui::GridRows rows = StudentPickRows(
            *m_company, {.classId = classId, .semesterId = semesterId, .order = PickListOrder(order)});
        QCOMPARE(rowKeys(rows), expected);
    }

    // What each column of a row holds: a missing name part leaves its blank, a missing address
    // or father's name is empty, the ids are numbers; the row's data is the student id.
    void cellsOfARow_data()
    {
        QTest::addColumn<QString>("admissionNo");
        QTest::addColumn<QString>("semester");
        QTest::addColumn<qint64>("studentId");
        QTest::addColumn<QStringList>("cells");
        QTest::newRow("no middle name") << "1"
                                        << "SEM 2" << qint64(1)
                                        << QStringList{"1",       "Zara  Khan", "12 Hill Road", "Imran Khan",
                                                       "CLASS B", "2",          "SEM 2",        "2"};
        QTest::newRow("no last name") << "2"
                                      << "SEM 2" << qint64(3)
                                      << QStringList{"2",       "Meera S ", "4 Lake View", "Suresh Nair",
                                                     "CLASS A", "1",        "SEM 2",       "2"};
        QTest::newRow("no address, no father")
            << "10"
            << "SEM 1" << qint64(2) << QStringList{"10", "Abdul K Rahman", "", "", "CLASS A", "1", "SEM 1", "1"};
    }
    void cellsOfARow()
    {
        QFETCH(QString, admissionNo);
        QFETCH(QString, semester);
        QFETCH(qint64, studentId);
        QFETCH(QStringList, cells);
        const ui::GridRows rows = StudentPickRows(*m_company, {});
        int found = -1;
        for (int r = 0; r < rows.count() && found < 0; ++r)
            if (rows.text(r, ColAdmissionNo) == admissionNo && rows.text(r, ColSemester) == semester)
                found = r;
        QVERIFY(found >= 0);
        QStringList actual;
        for (int c = 0; c < PickListColumnCount; ++c)
            actual << rows.text(found, c);
        QCOMPARE(actual, cells);
        QCOMPARE(rows.rowData(found), studentId);
    }

    // The per-computer value as the list reads it: the number 0 orders by name, any other
    // number by admission number.
    void orderOfTheSetting_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("order");
        const int byName = int(PickListOrder::ByName);
        const int byNumber = int(PickListOrder::ByAdmissionNo);
        QTest::newRow("0") << "0" << byName;
        QTest::newRow("1") << "1" << byNumber;
        QTest::newRow("-1") << "-1" << byNumber;
        QTest::newRow("2") << "2" << byNumber;
        QTest::newRow("empty") << "" << byName;
        QTest::newRow("not a number") << "yes" << byName;
    }
    void orderOfTheSetting()
    {
        QFETCH(QString, value);
        QFETCH(int, order);
        QCOMPARE(int(OrderOfSetting(value)), order);
    }

    // The class filter lists every class by name; a class's semester filter only the
    // semesters in which the class has members, deactivated ones included.
    void filterLists()
    {
        QCOMPARE(texts(ClassList(*m_company)), (QStringList{"1:CLASS A", "2:CLASS B", "3:CLASS C"}));
        QCOMPARE(texts(ClassSemesterList(*m_company, ClassA)), (QStringList{"1:SEM 1", "2:SEM 2"}));
        QCOMPARE(texts(ClassSemesterList(*m_company, ClassB)), (QStringList{"1:SEM 1", "2:SEM 2"}));
        QCOMPARE(texts(ClassSemesterList(*m_company, ClassC)), QStringList());
    }

private:
    test::SharedCompany m_shared;
    db::Connection *m_company = nullptr;
};

TAVRIN_REGISTER_TEST(StudentPickListTest)
#include "tst_studentpicklist.moc"
