/*
 * Checks the filling of certificate templates against a small company database: tags in a text
 * document go in, and the text, formats, pictures, reported messages and chosen class record are
 * compared. The fixture is written once and shared by the tests, with nothing resetting it between
 * them, so a test that changed its rows would disturb those after it. Most tests build a request
 * for one student, vary a few of its members and let FillCertificate edit the document in place.
 * Two go below that level and call the class record and membership lookups directly, because the
 * dates decide which semester the tags are filled from.
 */
#include "ClassSchool.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "students/CertificateFill.h"
#include "shell/helpers/FieldValues.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QBuffer>
#include <QImage>
#include <QLocale>
#include <QPixmap>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>

using namespace tavrin;
using namespace tavrin::students::CertificateFill;
using namespace tavrin::test::classschool;

namespace {

// The row ID, distinct from the admission number 101 that tests type, so a mix-up of the two shows
// in the comparisons.
constexpr qint64 Arun = 1;
constexpr qint64 Deepak = 4; // transferred
constexpr qint64 NextYearClass = 3;
constexpr qint64 TemplateId = 3;
constexpr qint64 OtherTemplateId = 9;
// Falls inside Arun's SEM 2 (1 December 2021 to 31 May 2022), so a request with the default date
// takes its class fields from that semester. Moving it changes the expected text of the class
// tags.
const QDate IssueDate(2022, 1, 15);
// Differs from the issue date so that the two date tags cannot be swapped unnoticed.
const QDate ApplyDate(2022, 1, 10);

// Encodes a plain picture in memory. The sizes matter more than the colour: the fixture gives Seal
// 3 x 2 and Crest 4 x 4, so the size alone tells which picture was put in a document.
QByteArray pngOf(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // A new QImage has uninitialised pixels, so it is filled before being saved.
    image.fill(Qt::darkBlue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Puts a student in one semester of a class. Each semester is a row of its own with its own dates,
// which is what lets an issue date select one; the roll number stays 0 unless a test needs to read
// it back.
void member(db::Connection &company, qint64 student, qint64 classId, qint64 semester, const QDate &from,
            const QDate &to, int rollNumber = 0)
{
    insert(company, "tblClassStudents",
           {{"StudentID", student},
            {"ClassID", classId},
            {"SemesterID", semester},
            {"SemStartDate", from},
            {"SemEndDate", to},
            {"RollNUmber", rollNumber}});
}

// Arun ("101"): BSc(21/22) SEM 1 June to November 2021 and SEM 2 (roll number 7) December 2021
// to May 2022, then BSc(22/23) SEM 1 from June 2022; born 5 March 2010 (a Friday), a family
// income of 25,000, in the hostel, fees of 1,250.50, ledger 40, no father's name, notes that
// mention their own tag. Deepak ("104", transferred): BSc(21/22) SEM 1.
// Pictures of the template: Seal (3 x 2) and Broken (no image); Crest belongs to another one.
void fillFixture(db::Connection &company)
{
    // Has to run first: the update of Arun's row further down changes a student that this function
    // does not insert itself.
    fill(company);
    db::Transaction transaction(company);
    insert(company, "tblClassMaster",
           {{"ClassID", NextYearClass},
            {"ClassName", "BSc(22/23)"},
            {"CourseID", BSc},
            {"StartDate", QDate(2022, 6, 1)},
            {"EndDate", QDate(2023, 5, 31)}});
    // The two semesters meet without a gap, 30 November then 1 December, so the boundary day
    // belongs to exactly one of them.
    member(company, Arun, BScClass, Sem1, QDate(2021, 6, 1), QDate(2021, 11, 30));
    member(company, Arun, BScClass, Sem2, QDate(2021, 12, 1), QDate(2022, 5, 31), 7);
    // A second class for the same student. It makes the lookup by admission number choose between
    // classes, while a lookup given the first class must ignore it.
    member(company, Arun, NextYearClass, Sem1, QDate(2022, 6, 1), QDate(2022, 11, 30));
    member(company, Deepak, BScClass, Sem1, QDate(2021, 6, 1), QDate(2021, 11, 30));
    // Values picked for how they print: 1 and 0 become True and False, 25000.0 loses its decimals,
    // 1250.5 keeps one digit, and the notes contain a tag that must survive as text.
    db::updateRow(company, QStringLiteral("tblStudent"),
                  {{"DOB", QDate(2010, 3, 5)},
                   {"AnnualIncome", 25000.0},
                   {"Hostel", 1},
                   {"PH", 0},
                   {"Fees", 1250.5},
                   {"LedgerID", 40},
                   {"Notes", "see <Notes>"}},
                  db::Where().eq(QStringLiteral("StudentID"), Arun));
    const struct
    {
        qint64 templateId;
        const char *name;
        QByteArray picture;
    } pictures[] = {{TemplateId, "Seal", pngOf(3, 2)},
                    {TemplateId, "Broken", QByteArray("not a picture")},
                    {OtherTemplateId, "Crest", pngOf(4, 4)}};
    // A picture is identified by window, template and name together. Crest is stored under
    // template 9, so a request for template 3 must not find it although the name exists.
    for (const auto &picture : pictures)
        insert(company, "tblImageData",
               {{"SourceWindow", "frmCertificateTemplate"},
                {"TemplateID", picture.templateId},
                {"ImageName", picture.name},
                {"Picture", picture.picture}});
    transaction.commit();
}

// The certificate number is fixed at 7 and the application date at 10 January 2022; only the issue
// date varies between tests, since it is the one that selects the semester.
CertificateValues certificate(const QDate &issueDate = IssueDate)
{
    return {QStringLiteral("7"), issueDate, ApplyDate};
}

// Arun's student template, his admission number typed, on the issue date.
FillRequest arunsCertificate()
{
    FillRequest request;
    request.studentId = Arun;
    request.admissionNo = QStringLiteral("101");
    request.templateId = TemplateId;
    request.studentTemplate = true;
    request.certificate = certificate();
    return request;
}

constexpr QChar Picture = QChar::ObjectReplacementCharacter;

} // namespace

// Qt Test pairs a slot with the one of the same name ending in _data: the data slot fills the
// table, then the test slot runs once per row. Renaming one of a pair without the other breaks the
// link.
class CertificateFillTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The pointer refers to the connection kept by m_shared, so it must not be used once
        // cleanupTestCase has closed that.
        m_company = &m_shared.open(QStringLiteral("CERTIFICATEFILL"));
        fillFixture(*m_company);
    }
    void cleanupTestCase() { m_shared.close(); }

    // The tags of a template over Arun's records (and Anil's for a staff template), as the
    // user reads the certificate, and the messages he is shown.
    void tags_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("staff");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("errors");
        // Month and day names depend on the machine, so the expected text is built from its locale
        // at run time instead of being written in English.
        const QLocale workstation = QLocale::system();
        QTest::newRow("a field in any case")
            << "<DOB> <dob> <dOb>" << false << "05-Mar-2010 05-Mar-2010 05-Mar-2010" << QStringList();
        // WEEKDAY counts from Sunday as 1, so a Friday gives 6. The plain tag comes first to show
        // that replacing it leaves the same field nested in the later functions to be evaluated
        // properly.
        QTest::newRow("functions of a date, a plain tag before them")
            << "<DOB> <YEAR(<DOB>)> <MONTH(<DOB>)> <WEEKDAY(<DOB>)> <DAY(<dob>)> <year(<Dob>)>" << false
            << "05-Mar-2010 2010 3 6 5 2010" << QStringList();
        // The two numberings differ: WEEKDAY gives 6 for this Friday, while QLocale counts from
        // Monday as 1 and needs 5 for the same day.
        QTest::newRow("names of a date in the workstation's language")
            << "<MONTHNAME(MONTH(<DOB>))>, <WEEKDAYNAME(WEEKDAY(<DOB>))>" << false
            << workstation.monthName(3, QLocale::LongFormat) + u", "_qs + workstation.dayName(5, QLocale::LongFormat)
            << QStringList();
        // An argument that is a number and not a date passes through unchanged: 101 stays 101 for
        // both functions.
        QTest::newRow("functions of a number")
            << "<YEAR(<AdmissionNo>)> <DAY(<AdmissionNo>)>" << false << "101 101" << QStringList();
        QTest::newRow("an amount in words, the text after it intact")
            << "Income <INWORDS(<AnnualIncome>)> a year." << false << "Income Twenty Five Thousand a year."
            << QStringList();
        // Years before 2000 are read in pairs, 19 and 87, but 2007 is read as a thousand and a
        // rest. A date is reduced to its year first, so 5 March 2010 gives Two Thousand Ten.
        QTest::newRow("years in words, of a date its year")
            << "<INWORDSYEAR(1987)>, <INWORDSYEAR(2007)>, <INWORDSYEAR(<DOB>)>" << false
            << "Nineteen Eighty Seven, Two Thousand Seven, Two Thousand Ten" << QStringList();
        // The edge of both readings: 1900 has no second pair and ends in Hundred, and 2000 is not
        // read as Twenty Hundred.
        QTest::newRow("years of whole hundreds")
            << "<INWORDSYEAR(2000)>, <INWORDSYEAR(1900)>" << false << "Two Thousand, Nineteen Hundred" << QStringList();
        // The tag is removed, not left standing; the brackets make the empty value visible.
        QTest::newRow("a null field") << "[<NameOfFather>]" << false << "[]" << QStringList();
        // A tag that cannot be resolved stays in the text exactly as typed and raises no message,
        // unlike a null field, which vanishes.
        QTest::newRow("an unknown tag and an empty function")
            << "<Nickname> <YEAR()> <MONTH()>" << false << "<Nickname> <YEAR()> <MONTH()>" << QStringList();
        // An empty tag is replaced by nothing, and a function around one goes with it, whereas
        // YEAR() with no argument at all stays as typed.
        QTest::newRow("tags of no field, after a year in words")
            << "<INWORDSYEAR(1987)> a<>b<DAY(<>)>c" << false << "Nineteen Eighty Seven abc" << QStringList();
        QTest::newRow("a field three times")
            << "<AdmissionNo>/<AdmissionNo>/<ADMISSIONNO>" << false << "101/101/101" << QStringList();
        // With the issue date of 15 January 2022 the class fields come from SEM 2, hence its start
        // on 1 December 2021 and its roll number 7.
        QTest::newRow("class and certificate fields")
            << "<ClassName> <Semester> <CourseName> <SemStartDate> <RollNUmber> <VchNO> <IssueDate> <ApplyDate> "
               "<CourseAdmitted> <SemAdmitted>"
            << false << "BSc(21/22) SEM 2 BSc 01-Dec-2021 7 7 15-Jan-2022 10-Jan-2022 BSc SEM 2" << QStringList();
        QTest::newRow("yes/no and numbers") << "<Hostel> <PH> <Fees> <AnnualIncome> <LedgerID>" << false
                                            << "True False 1250.5 25000 40" << QStringList();
        // With a staff template the bare Name tag is no field and stays, while the prefixed tags
        // and the certificate's own dates are filled.
        QTest::newRow("staff fields under their Emp names")
            << "<Name> <EmpName> <EmpEmpCode> <IssueDate>" << true << "<Name> Anil T1 15-Jan-2022" << QStringList();
        // Inserted text is not searched again for the same tag; otherwise this value would be
        // replaced without end.
        QTest::newRow("a value holding its own tag") << "<Notes>" << false << "see <Notes>" << QStringList();
        // The inner field is already replaced when the amount is refused, so the tag stays with
        // the date inside it. The refusal does not keep the year in words from being filled.
        QTest::newRow("an amount in words of a date")
            << "<INWORDS(<DOB>)> <INWORDSYEAR(1987)>" << false << "<INWORDS(05-Mar-2010)> Nineteen Eighty Seven"
            << QStringList{u"05-Mar-2010 is a date, not an amount to write in words."_qs};
        QTest::newRow("an amount in words without its end")
            << "<INWORDSYEAR(2015)> <INWORDS(25 and more" << false << "Two Thousand Fifteen <INWORDS(25 and more"
            << QStringList{u"Incomplete tag <INWORDS("_qs};
        // Words are filled before pictures are looked for: the 5 becomes Five and takes the only
        // closing bracket with it, which leaves the picture tag without an end.
        QTest::newRow("a picture tag without its end")
            << "<Pic:Seal <INWORDS(5)>" << false << "<Pic:Seal Five" << QStringList{u"Incomplete tag <Pic:"_qs};
        // Crest belongs to another template and Nothing is not stored. Both tags stay without a
        // message, and the search goes on to the third, found in lower case.
        QTest::newRow("pictures missing, then one stored")
            << "<Pic:Crest> <Pic:Nothing> <pic:seal>" << false << u"<Pic:Crest> <Pic:Nothing> "_qs + Picture
            << QStringList();
        // Unlike a missing picture, an unreadable one reports a message and ends the picture step,
        // so the good Seal after it stays a tag.
        QTest::newRow("a picture that is no image") << "<Pic:Broken> <Pic:Seal>" << false << "<Pic:Broken> <Pic:Seal>"
                                                    << QStringList{u"The picture Broken could not be loaded."_qs};
    }
    void tags()
    {
        QFETCH(QString, text);
        QFETCH(bool, staff);
        QFETCH(QString, expected);
        QFETCH(QStringList, errors);
        FillRequest request = arunsCertificate();
        request.staffTemplate = staff;
        // Only staff rows name a staff member; the rest of the request is still Arun's.
        request.staffId = staff ? Anil : 0;
        QTextDocument document;
        document.setPlainText(text);
        const FillResult result = FillCertificate(*m_company, document, request);
        QCOMPARE(document.toPlainText(), expected);
        QCOMPARE(result.errors, errors);
    }

    // The value takes the format of its tag's first character; the text on either side keeps
    // its own.
    void formatAroundATagKept()
    {
        QTextDocument document;
        // Only the opening bracket is underlined and the rest of the tag is plain, so an
        // underlined 101 can have taken its format from nowhere but the first character.
        document.setHtml(u"<b>No. </b><u>&lt;</u>AdmissionNo&gt;<i> issued</i>"_qs);
        FillCertificate(*m_company, document, arunsCertificate());
        QStringList runs;
        // Walks the fragments of the first block, each a run of text in one format. A leftover
        // piece of the tag, or a value split over two formats, would appear as an extra entry.
        for (QTextBlock::iterator it = document.begin().begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            runs.append(it.fragment().text() + (format.fontWeight() == QFont::Bold ? u"|b"_qs : QString())
                        + (format.fontItalic() ? u"|i"_qs : QString())
                        + (format.fontUnderline() ? u"|u"_qs : QString()));
        }
        QCOMPARE(runs, (QStringList{u"No. |b"_qs, u"101|u"_qs, u" issued|i"_qs}));
    }

    // A stored picture becomes an image of the document, held by the document itself and kept
    // by its HTML, not read from a file.
    void pictureHeldByTheDocument()
    {
        QTextDocument document;
        document.setPlainText(u"Seal: <PIC:seal>."_qs);
        QCOMPARE(FillCertificate(*m_company, document, arunsCertificate()).errors, QStringList());
        QCOMPARE(document.toPlainText(), u"Seal: "_qs + Picture + u'.');
        QTextCursor cursor(&document);
        // A cursor reports the format of the character before it. "Seal: " fills positions 0 to 5
        // and the picture is at 6, so the cursor has to stand at 7.
        cursor.setPosition(7);
        const QTextImageFormat image = cursor.charFormat().toImageFormat();
        QVERIFY(image.isValid());
        const QImage held = document.resource(QTextDocument::ImageResource, QUrl(image.name())).value<QImage>();
        QCOMPARE(held.size(), QSize(3, 2));

        // The second document shares nothing with the first but the HTML, so finding a 3 x 2
        // picture in it proves that the image data travels inside the HTML.
        QTextDocument reloaded;
        reloaded.setHtml(document.toHtml());
        QTextCursor again(&reloaded);
        again.setPosition(7);
        const QString name = again.charFormat().toImageFormat().name();
        // Here the resource is read as a QPixmap, while the filled document above holds a QImage.
        QCOMPARE(reloaded.resource(QTextDocument::ImageResource, QUrl(name)).value<QPixmap>().size(), QSize(3, 2));
    }

    // The semester of the class record: the one holding the issue date, or else the one that
    // ended last before it; none before he joined.
    void classRecordOfTheIssueDate_data()
    {
        QTest::addColumn<QDate>("issueDate");
        QTest::addColumn<qint64>("semesterId");
        QTest::addColumn<QString>("semStartDate");
        QTest::newRow("in SEM 1") << QDate(2021, 9, 15) << Sem1 << "01-Jun-2021";
        // The end date counts as part of the semester.
        QTest::newRow("on the last day of SEM 1") << QDate(2021, 11, 30) << Sem1 << "01-Jun-2021";
        QTest::newRow("in SEM 2") << QDate(2022, 1, 15) << Sem2 << "01-Dec-2021";
        // On 15 July 2022 Arun is in SEM 1 of his next class, but the lookup is tied to the class
        // it is given, so the answer is the last semester that ended there.
        QTest::newRow("after the class") << QDate(2022, 7, 15) << Sem2 << "01-Dec-2021";
        // A semester of 0 marks a row in which no record is expected.
        QTest::newRow("before the class") << QDate(2021, 5, 15) << qint64(0) << "";
    }
    void classRecordOfTheIssueDate()
    {
        QFETCH(QDate, issueDate);
        QFETCH(qint64, semesterId);
        QFETCH(QString, semStartDate);
        const std::optional<ClassRecord> record = ReadClassRecord(*m_company, Arun, BScClass, certificate(issueDate));
        QCOMPARE(record.has_value(), semesterId != 0);
        // The record is empty for the row before the class, so the fields below must not be read.
        if (!record)
            return;
        QCOMPARE(record->classId, BScClass);
        QCOMPARE(record->semesterId, semesterId);
        QCOMPARE(record->className, u"BSc(21/22)"_qs);
        QCOMPARE(record->semesterName, semesterId == Sem1 ? u"SEM 1"_qs : u"SEM 2"_qs);
        // The field is asked for in lower case on purpose: lookup by name ignores case, as the
        // tags do.
        QCOMPARE(FieldOf(record->fields, u"semstartdate"_qs), std::optional<QString>(semStartDate));
        QCOMPARE(FieldOf(record->fields, u"IssueDate"_qs), std::optional<QString>(shell::DateText(issueDate)));
    }

    // Without the pick list the student is found by his admission number, in the class that
    // began last of those he had begun by the issue date.
    void membershipByAdmissionNumber_data()
    {
        QTest::addColumn<QString>("admissionNo");
        QTest::addColumn<QDate>("issueDate");
        QTest::addColumn<qint64>("studentId");
        QTest::addColumn<qint64>("classId");
        QTest::addColumn<qint64>("semesterId");
        QTest::newRow("in his first year") << "101" << QDate(2022, 1, 15) << Arun << BScClass << Sem2;
        // Both classes have begun by 10 June 2022, and the later start, 1 June 2022, wins. The
        // spaces around the number are ignored.
        QTest::newRow("in his second year") << " 101 " << QDate(2022, 6, 10) << Arun << NextYearClass << Sem1;
        // The student is still found although no class had begun; class and semester come back as
        // 0. Only an unknown number also gives a student of 0.
        QTest::newRow("before any class") << "101" << QDate(2021, 5, 15) << Arun << qint64(0) << qint64(0);
        QTest::newRow("by the number it starts with") << "101ab" << QDate(2022, 1, 15) << Arun << BScClass << Sem2;
        QTest::newRow("no such student") << "999" << QDate(2022, 1, 15) << qint64(0) << qint64(0) << qint64(0);
    }
    void membershipByAdmissionNumber()
    {
        QFETCH(QString, admissionNo);
        QFETCH(QDate, issueDate);
        QFETCH(qint64, studentId);
        QFETCH(qint64, classId);
        QFETCH(qint64, semesterId);
        const Membership found = FindMembership(*m_company, admissionNo, issueDate, Students::CurrentOnly);
        QCOMPARE(found.studentId, studentId);
        QCOMPARE(found.classId, classId);
        QCOMPARE(found.semesterId, semesterId);
    }

    // A transferred student gets no new certificate, whether picked or typed; a certificate of
    // his being edited is filled from his records.
    void transferredStudentOnlyWhenEditing_data()
    {
        QTest::addColumn<bool>("subWindow");
        QTest::addColumn<bool>("editing");
        QTest::newRow("typed, new") << false << false;
        QTest::newRow("typed, edited") << false << true;
        QTest::newRow("picked, new") << true << false;
        QTest::newRow("picked, edited") << true << true;
    }
    void transferredStudentOnlyWhenEditing()
    {
        QFETCH(bool, subWindow);
        QFETCH(bool, editing);
        // The request carries both ways of naming the student, the IDs for a picked one and the
        // number 104 for a typed one; subWindow selects between them.
        FillRequest request = arunsCertificate();
        request.studentId = Deepak;
        request.classId = BScClass;
        request.semesterId = Sem1;
        request.admissionNo = u"104"_qs;
        request.subWindow = subWindow;
        request.editing = editing;
        QTextDocument document;
        document.setPlainText(u"<StudentName> <Semester>"_qs);
        const FillResult result = FillCertificate(*m_company, document, request);
        QCOMPARE(result.errors, QStringList());
        // A refusal is silent: no message is reported, both student and class are cleared, and the
        // document keeps its tags.
        if (!editing) {
            QCOMPARE(result.student, Shown::Cleared);
            QCOMPARE(result.classShown, Shown::Cleared);
            QCOMPARE(document.toPlainText(), u"<StudentName> <Semester>"_qs);
            return;
        }
        QCOMPARE(result.student, Shown::Found);
        QCOMPARE(result.studentId, Deepak);
        // The result carries the full name for display, while the StudentName tag below yields
        // only Deepak.
        QCOMPARE(result.studentName, u"Deepak Rao"_qs);
        QCOMPARE(result.classShown, Shown::Found);
        QCOMPARE(result.classId, BScClass);
        QCOMPARE(result.semesterId, Sem1);
        QCOMPARE(result.className, u"BSc(21/22)"_qs);
        // Deepak's only semester ended on 30 November 2021, before the issue date of 15 January
        // 2022, so SEM 1 is reached as the one that ended last.
        QCOMPARE(result.semesterName, u"SEM 1"_qs);
        QCOMPARE(document.toPlainText(), u"Deepak SEM 1"_qs);
    }

    // When the student's fields cannot be filled: without a student loaded, or for a staff
    // template without staff, nothing is; a student not found is cleared and the words tags
    // are still filled; a student who had not joined the class by the issue date ends the fill.
    void studentFieldsNotFilled_data()
    {
        QTest::addColumn<qint64>("studentId");
        QTest::addColumn<qint64>("classId");
        QTest::addColumn<bool>("staffTemplate");
        QTest::addColumn<QDate>("issueDate");
        QTest::addColumn<int>("studentShown");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("errors");
        // The year needs no student data, so whether it is turned into words tells a fill that
        // stopped early from one that only skipped the student's fields.
        const QString unfilled = u"<AdmissionNo> <INWORDSYEAR(1987)>"_qs;
        // The request still holds admission number 101, but for a picked student it is not used to
        // find him.
        QTest::newRow("no student loaded")
            << qint64(0) << BScClass << false << IssueDate << int(Shown::Cleared) << unfilled << QStringList();
        QTest::newRow("a staff template without staff")
            << Arun << BScClass << true << IssueDate << int(Shown::Unchanged) << unfilled << QStringList();
        QTest::newRow("not a member of the class") << Arun << BComClass << false << IssueDate << int(Shown::Cleared)
                                                   << u"<AdmissionNo> Nineteen Eighty Seven"_qs << QStringList();
        // The student counts as found here, and the message is about the date: 15 May 2021 lies
        // before his first semester, which began on 1 June 2021.
        QTest::newRow("not joined by the issue date")
            << Arun << BScClass << false << QDate(2021, 5, 15) << int(Shown::Found) << unfilled
            << QStringList{u"The student had not joined the class by the issue date."_qs};
    }
    void studentFieldsNotFilled()
    {
        QFETCH(qint64, studentId);
        QFETCH(qint64, classId);
        QFETCH(bool, staffTemplate);
        QFETCH(QDate, issueDate);
        QFETCH(int, studentShown);
        QFETCH(QString, expected);
        QFETCH(QStringList, errors);
        FillRequest request = arunsCertificate();
        request.studentId = studentId;
        request.classId = classId;
        request.semesterId = Sem1;
        // Takes the student and class from the IDs set above, so the rows can pair them in ways a
        // lookup by number would not produce.
        request.subWindow = true;
        request.staffTemplate = staffTemplate;
        request.certificate.issueDate = issueDate;
        QTextDocument document;
        document.setPlainText(u"<AdmissionNo> <INWORDSYEAR(1987)>"_qs);
        const FillResult result = FillCertificate(*m_company, document, request);
        QCOMPARE(int(result.student), studentShown);
        QCOMPARE(result.errors, errors);
        QCOMPARE(document.toPlainText(), expected);
    }

private:
    // Keeps the company open for the whole run; m_company only points to it and is null until
    // initTestCase has run.
    test::SharedCompany m_shared;
    db::Connection *m_company = nullptr;
};

// The moc output is included below because the class with Q_OBJECT is defined in a source file,
// not in a header.
TAVRIN_REGISTER_TEST(CertificateFillTest)
#include "tst_certificatefill.moc"
