#include "ClassSchool.h"
#include "InjectedFailure.h"
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Thrown.h"

#include "fees/StudentHistorySave.h"
#include "students/Admissions.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QTest>

using namespace tavrin;
using namespace tavrin::fees::StudentHistorySave;
using namespace tavrin::test::classschool;

namespace {

constexpr qint64 Arun = 1;
constexpr qint64 Bindu = 2;
constexpr qint64 NoSuchStudent = 99;

QByteArray storedPicture(db::Connection &company, qint64 studentId)
{
    return students::Admissions::ReadStudentPhoto(company, studentId);
}

QString photoPathOf(db::Connection &company, qint64 studentId)
{
    return company.scalar(u"SELECT PhotoPath FROM tblStudent WHERE StudentID = ?"_qs, {studentId}).toString();
}

} // namespace

// What the student history window writes: one field of the details at a time, the photo, and
// its Save with the new joining, the bus lines and their dues.
class StudentHistorySaveTest : public tavrin::test::TestCase
{
    Q_OBJECT

protected:
    void setUp() override
    {
        m_company->execute(u"DELETE FROM tblImageData"_qs);
        m_company->execute(u"UPDATE tblStudent SET PhotoPath = NULL, Address = NULL, PhoneNo = NULL, PhoneNo1 = NULL,"
                           " PhoneNo2 = NULL, Email = NULL"_qs);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_company = &m_shared.open(u"HISTORYSAVE"_qs);
        fill(*m_company);
    }
    void cleanupTestCase() { m_shared.close(); }

    // Each of the grid's seven fields writes its own column of this student only, the text as
    // typed: an apostrophe stays one, a line break stays in the address.
    void eachDetailIsStoredAsTypedInItsColumn_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::newRow("admission number") << u"AdmissionNo"_qs << u"101A"_qs;
        QTest::newRow("name with an apostrophe") << u"StudentName"_qs << u"Arun O'Neil"_qs;
        QTest::newRow("address over two lines") << u"Address"_qs << u"12 Hill Road\nKochi"_qs;
        QTest::newRow("phone") << u"PhoneNo"_qs << u"0484 2345"_qs;
        QTest::newRow("first mobile") << u"PhoneNo1"_qs << u"98470 11111"_qs;
        QTest::newRow("second mobile") << u"PhoneNo2"_qs << u"98470 22222"_qs;
        QTest::newRow("email") << u"Email"_qs << u"o'neil@school.in"_qs;
    }
    void eachDetailIsStoredAsTypedInItsColumn()
    {
        QFETCH(QString, column);
        QFETCH(QString, value);
        db::Connection &company = *m_company;
        const std::optional<DetailField> field = FieldNamed(column);
        QVERIFY(field);
        QCOMPARE(ColumnOf(*field), column);
        const QString select = u"SELECT StudentName, AdmissionNo, Address, PhoneNo, PhoneNo1, PhoneNo2, Email"
                               " FROM tblStudent WHERE StudentID = ?"_qs;
        const QStringList bindusBefore = test::rowTexts(company, select, {Bindu});

        db::Transaction transaction(company);
        QVERIFY(UpdateDetail(transaction, Arun, *field, value));
        transaction.commit();

        const db::Recordset arun = company.query(u"SELECT * FROM tblStudent WHERE StudentID = ?"_qs, {Arun});
        QCOMPARE(arun.value(0, column).toString(), value);
        QCOMPARE(test::rowTexts(company, select, {Bindu}), bindusBefore);
        m_company->execute(u"UPDATE tblStudent SET StudentName = ?, AdmissionNo = ? WHERE StudentID = ?"_qs,
                           {u"Arun"_qs, u"101"_qs, Arun});
    }

    // The column comes from the seven fields only: another column of the student, or a text
    // made to reach further, names no field.
    void onlyTheSevenFieldsAreColumns_data()
    {
        QTest::addColumn<QString>("column");
        QTest::newRow("the photo path") << u"PhotoPath"_qs;
        QTest::newRow("a remark") << u"TeacherRemark"_qs;
        QTest::newRow("a statement") << u"StudentName='x', Deactive"_qs;
        QTest::newRow("nothing") << QString();
    }
    void onlyTheSevenFieldsAreColumns()
    {
        QFETCH(QString, column);
        QVERIFY(!FieldNamed(column));
    }

    // No student of that id: nothing is updated, and the window is told so.
    void aDetailOfNoStudentUpdatesNothing()
    {
        db::Transaction transaction(*m_company);
        QVERIFY(!UpdateDetail(transaction, NoSuchStudent, DetailField::StudentName, u"Nobody"_qs));
    }

    // The photo's path goes on the student and its bytes into his picture row, named by his
    // admission number: made the first time, taken again the next (one row, the new bytes).
    // Without bytes only the path is stored.
    void aPhotoIsStoredWithItsPath()
    {
        db::Connection &company = *m_company;
        for (const QByteArray &picture : {QByteArray("first picture"), QByteArray("second picture")}) {
            db::Transaction transaction(company);
            QVERIFY(UpdatePhoto(transaction, Arun, u"101"_qs, u"C:/photos/arun.jpg"_qs, picture));
            transaction.commit();
            QCOMPARE(storedPicture(company, Arun), picture);
        }
        QCOMPARE(photoPathOf(company, Arun), u"C:/photos/arun.jpg"_qs);
        QCOMPARE(test::rowTexts(company, u"SELECT TemplateID, ImageName, SourceWindow FROM tblImageData"_qs),
                 QStringList{u"1:101:STUDENT"_qs});

        db::Transaction transaction(company);
        QVERIFY(UpdatePhoto(transaction, Arun, u"101"_qs, u"C:/photos/new.jpg"_qs, {}));
        transaction.commit();
        QCOMPARE(photoPathOf(company, Arun), u"C:/photos/new.jpg"_qs);
        QCOMPARE(storedPicture(company, Arun), QByteArray("second picture"));

        db::Transaction none(company);
        QVERIFY(!UpdatePhoto(none, NoSuchStudent, u"999"_qs, u"C:/x.jpg"_qs, QByteArray("bytes")));
        none.commit();
        QCOMPARE(test::rowCount(company, u"tblImageData"_qs), qint64(1));
    }

    // A picture the database refuses, whether the student has a picture row already or not,
    // fails the update as a whole: the path stays, the old picture stays.
    void aFailedPhotoWritesNothing_data()
    {
        QTest::addColumn<bool>("hadPicture");
        QTest::newRow("no picture yet: the new row is refused") << false;
        QTest::newRow("a picture: its update is refused") << true;
    }
    void aFailedPhotoWritesNothing()
    {
        QFETCH(bool, hadPicture);
        db::Connection &company = *m_company;
        company.execute(u"UPDATE tblStudent SET PhotoPath = ? WHERE StudentID = ?"_qs, {u"C:/old.jpg"_qs, Arun});
        if (hadPicture) {
            db::Transaction transaction(company);
            students::Admissions::StoreStudentPhoto(transaction, Arun, u"101"_qs, QByteArray("old picture"));
            transaction.commit();
        }
        const QString refused = u"NEW.SourceWindow = 'STUDENT'"_qs;
        test::InjectedFailure failure = hadPicture
            ? test::InjectedFailure::whenRowUpdated(company, u"tblImageData"_qs, refused)
            : test::InjectedFailure::whenRow(company, u"tblImageData"_qs, refused);

        {
            db::Transaction transaction(company);
            QVERIFY(test::thrown<db::DbError>(
                [&] { UpdatePhoto(transaction, Arun, u"101"_qs, u"C:/new.jpg"_qs, QByteArray("new picture")); }));
        }
        failure.clear();

        QCOMPARE(photoPathOf(company, Arun), u"C:/old.jpg"_qs);
        QCOMPARE(storedPicture(company, Arun), hadPicture ? QByteArray("old picture") : QByteArray());
        QCOMPARE(test::rowCount(company, u"tblImageData"_qs), qint64(hadPicture ? 1 : 0));
    }

private:
    test::SharedCompany m_shared;
    db::Connection *m_company = nullptr;
};

TAVRIN_REGISTER_TEST(StudentHistorySaveTest)
#include "tst_studenthistorysave.moc"
