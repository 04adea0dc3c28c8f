/*
 * Checks that five list functions return the rows of their tables as pairs of id and text, ordered
 * by the text. A single data-driven test does the work: each case brings its INSERT statement, the
 * table to empty, the function to call and the expected list. All cases use one company
 * connection, opened before the first and closed after the last, so rows stay in a table until a
 * case deletes them.
 */
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "students/AcademicMasters.h"
#include "students/DocumentTypes.h"
#include "students/Semesters.h"

#include "platform/db/Connection.h"

#include <QTest>

#include <functional>

using namespace tavrin;
using namespace tavrin::students;

namespace {

using Reader = std::function<QList<shell::PickEntry>(db::Connection &)>;

} // namespace

// Lets QTest keep a std::function in a data column. The macro specializes a Qt template, so it has
// to stand at global scope, after the unnamed namespace is closed.
Q_DECLARE_METATYPE(Reader)

// The lists the course window and the masters offer: what they show, in what order, and the
// id each entry carries back.
class AcademicListsTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    // m_company only points at the connection obtained from m_shared, so it must not be used after
    // cleanupTestCase.
    void initTestCase() { m_company = &m_shared.open(QStringLiteral("ACADLISTS")); }
    void cleanupTestCase() { m_shared.close(); }

    // In each case the row with the lower id and earlier insertion comes last by text, so a list
    // in id or insertion order fails. The subjects also tell code from name: by name Algebra (1)
    // would come first, by code BIO1 (2) does.
    void eachListShowsItsTextInOrderWithItsId_data()
    {
        QTest::addColumn<QString>("insert");
        QTest::addColumn<QString>("table");
        QTest::addColumn<Reader>("reader");
        QTest::addColumn<QList<shell::PickEntry>>("expected");
        QTest::newRow("course categories by name")
            << QStringLiteral("INSERT INTO tblCourseCategory (CourseCategoryID, CourseCategoryName) VALUES "
                              "(7, 'Science'), (8, 'Arts')")
            << QStringLiteral("tblCourseCategory") << Reader(&AcademicMasters::CourseCategoryList)
            << QList<shell::PickEntry>{{8, QStringLiteral("Arts")}, {7, QStringLiteral("Science")}};
        // The code editor offers codes, not names.
        QTest::newRow("subjects by code")
            << QStringLiteral("INSERT INTO tblSubject (SubjectID, SubjectName, SubjectCode) VALUES "
                              "(1, 'Algebra', 'MAT1'), (2, 'Botany', 'BIO1')")
            << QStringLiteral("tblSubject") << Reader(&AcademicMasters::SubjectCodeList)
            << QList<shell::PickEntry>{{2, QStringLiteral("BIO1")}, {1, QStringLiteral("MAT1")}};
        QTest::newRow("universities by name")
            << QStringLiteral("INSERT INTO tblUniversity (UniversityID, UniversityName, Active) VALUES "
                              "(21, 'State Board', 1), (22, 'Central Board', 1)")
            << QStringLiteral("tblUniversity") << Reader(&AcademicMasters::UniversityList)
            << QList<shell::PickEntry>{{22, QStringLiteral("Central Board")}, {21, QStringLiteral("State Board")}};
        QTest::newRow("semesters by name")
            << QStringLiteral("INSERT INTO tblSemester (SemesterID, Semester) VALUES (1, 'Term 2'), (2, 'Term 1')")
            << QStringLiteral("tblSemester") << Reader(&Semesters::SemesterList)
            << QList<shell::PickEntry>{{2, QStringLiteral("Term 1")}, {1, QStringLiteral("Term 2")}};
        QTest::newRow("document types by name")
            << QStringLiteral("INSERT INTO tblDocument (DocumentID, Document, UniversityID) VALUES "
                              "(1, 'Transfer Certificate', 1), (2, 'Mark Sheet', 1)")
            << QStringLiteral("tblDocument") << Reader(&DocumentTypes::DocumentTypeList)
            << QList<shell::PickEntry>{{2, QStringLiteral("Mark Sheet")}, {1, QStringLiteral("Transfer Certificate")}};
    }
    void eachListShowsItsTextInOrderWithItsId()
    {
        QFETCH(QString, insert);
        QFETCH(QString, table);
        QFETCH(Reader, reader);
        QFETCH(QList<shell::PickEntry>, expected);
        // The model company's own rows (the default university and category) stay out of the way.
        m_company->execute(QStringLiteral("DELETE FROM ") + table);
        // Must follow the delete, since the fixed ids in the statement could otherwise collide
        // with rows already there.
        m_company->execute(insert);
        // Compares whole lists, so a wrong order, a wrong id or an extra row each fail.
        QCOMPARE(reader(*m_company), expected);
    }

private:
    test::SharedCompany m_shared;
    db::Connection *m_company = nullptr;
};

TAVRIN_REGISTER_TEST(AcademicListsTest)
#include "tst_academiclists.moc"
