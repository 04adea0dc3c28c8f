#include "FeeReportSchool.h"
#include "TestCase.h"
#include "TestMain.h"

#include "schoolreports/AdmissionReports.h"

#include "platform/ui/FlexGrid.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QTest>

#include <memory>

using namespace tavrin;
using namespace tavrin::test::feereports;
using reports::frmAccDisplay;
namespace sr = tavrin::schoolreports;

Q_DECLARE_METATYPE(tavrin::schoolreports::AdmissionCriteria)
Q_DECLARE_METATYPE(tavrin::schoolreports::DocumentStockCriteria)
Q_DECLARE_METATYPE(tavrin::schoolreports::StudentDocumentCriteria)

namespace {

// Esha (5) is deactivated. Two more students: Fathima (6), admitted to a course that is no
// longer there, and aarav (7), whose name in small letters sorts first only when names are
// compared without regard to case, and whose transferred and deactivated flags were never
// written.
constexpr qint64 Esha = 5;
constexpr qint64 Fathima = 6;
constexpr qint64 Aarav = 7;
constexpr qint64 MissingCourse = 9;

// Kinds of document.
constexpr qint64 Sslc = 1;
constexpr qint64 Tc = 2;
constexpr qint64 Birth = 3;
constexpr qint64 Passport = 4;

const QDate Admitted(2021, 5, 20);
const QDate MayStart(2021, 5, 1);
const QDate MayEnd(2021, 5, 31);

// Neither transferred nor deactivated; flags never written read as neither.
void student(db::Connection &c, qint64 id, const char *admissionNo, const char *name, qint64 course,
             const QVariant &flags = 0)
{
    insert(c, "tblStudent",
           {{"StudentID", id},
            {"AdmissionNo", admissionNo},
            {"AdmissionDate", Admitted},
            {"StudentName", name},
            {"CourseID", course},
            {"StudentTransferred", flags},
            {"Deactive", flags}});
}

int historyLines = 0;

// A line of a document voucher: what the office received from the student or gave back.
void document(db::Connection &c, qint64 studentId, qint64 documentId, const QVariant &idNo, const QVariant &remarks,
              int received, int delivered, qint64 ccId = Main)
{
    ++historyLines;
    insert(c, "tblDocumentHistory",
           {{"VchID", historyLines},
            {"VchNo", historyLines},
            {"VchDate", QDate(2021, 6, 1)},
            {"Vchtype", received > 0 ? "DocumentReceipt" : "DocumentDelivery"},
            {"StudentID", studentId},
            {"ClassID", BScClass},
            {"SlNo", 1},
            {"IDNO", idNo},
            {"Received", received},
            {"Delivered", delivered},
            {"Remarks", remarks},
            {"CCID", ccId},
            {"DocumentID", documentId}});
}

QStringList rowTexts(const ui::GridRows &rows)
{
    QStringList texts;
    for (int row = 0; row < rows.count(); ++row) {
        QStringList cells;
        for (int col = 0; col < rows.cols(); ++col)
            cells << rows.text(row, col);
        texts << cells.join(u'|');
    }
    return texts;
}

QList<qint64> rowData(const ui::FlexGrid &grid, int first, int last)
{
    QList<qint64> data;
    for (int row = first; row <= last; ++row)
        data << grid.rowData(row);
    return data;
}

QString line(int cols)
{
    return QStringList(cols, QString(81, u'_')).join(u'|');
}

// A student's line of the admission list, numbered.
QString admitted(int number, const QString &cells)
{
    return QString::number(number) + u'|' + cells;
}

const QString ArunAdmitted = QStringLiteral(
    "101|Mr Arun K Nair|05-Apr-2003|Krishnan|Lata|9847000001|Ravi|BSc|A|Hindu|Nair|Indian|Kochi");
const QString BinduAdmitted = QStringLiteral("102| Bindu  Menon||||||BSc|||||");
const QString ChitraAdmitted = QStringLiteral("103| Chitra  Das||||||BCom|||||");
const QString AaravAdmitted = QStringLiteral("107| aarav  ||||||BSc|||||");
const QString EmptyAdmission = QString(sr::AdmissionColumn::Count - 1, u'|');

} // namespace

class AdmissionReportsTest : public tavrin::test::TestCase
{
    Q_OBJECT

    std::unique_ptr<FeeReportSchool> school;

protected:
    // Documents: Arun handed in his SSLC book S1 and took it back; he handed in his TC T9 with
    // the remark "original" at the annexe and was given it back under the remark "returned".
    // Bindu handed in her birth certificate B2 twice, once with no remark written and once with
    // an empty one, and her SSLC book S2 at the annexe. Deepak (transferred) and Esha
    // (deactivated) each handed in a TC, Esha's line with no delivered count. The passport kind
    // has no line.
    void setUp() override
    {
        historyLines = 0;
        school = std::make_unique<FeeReportSchool>();
        db::Connection &c = company();
        c.execute(QStringLiteral("UPDATE tblStudent SET title = ?, DOB = ?, NameOfFather = ?, MotherName = ?, "
                                 "PhoneNo = ?, LocalGuardian = ?, Occupation = ?, Division = ?, Religion = ?, %1 = ?, "
                                 "Nationality = ?, Location = ? WHERE StudentID = ?")
                      .arg(db::Connection::sqlName(QStringLiteral("Cast"))),
                  {"Mr", QDate(2003, 4, 5), "Krishnan", "Lata", "9847000001", "Ravi", "Farmer", "A", "Hindu", "Nair",
                   "Indian", "Kochi", Arun});
        c.execute(QStringLiteral("UPDATE tblStudent SET CourseID = ?, AdmissionDate = ? WHERE StudentID = ?"),
                  {BCom, QDate(2021, 5, 31), Chitra});
        student(c, Fathima, "106", "Fathima", MissingCourse);
        student(c, Aarav, "107", "aarav", BSc, QVariant());

        insert(c, "tblDocument", {{"DocumentID", Sslc}, {"Document", "SSLC Book"}});
        insert(c, "tblDocument", {{"DocumentID", Tc}, {"Document", "TC"}});
        insert(c, "tblDocument", {{"DocumentID", Birth}, {"Document", "Birth Certificate"}});
        insert(c, "tblDocument", {{"DocumentID", Passport}, {"Document", "Passport"}});
        document(c, Arun, Sslc, "S1", "", 1, 0);
        document(c, Arun, Sslc, "S1", "", 0, 1);
        document(c, Arun, Tc, "T9", "original", 1, 0, Annexe);
        document(c, Arun, Tc, "T9", "returned", 0, 1);
        document(c, Bindu, Birth, "B2", QVariant(), 1, 0);
        document(c, Bindu, Birth, "B2", "", 1, 0);
        document(c, Bindu, Sslc, "S2", "", 1, 0, Annexe);
        document(c, Deepak, Tc, "T4", "", 1, 0);
        document(c, Esha, Tc, "T5", "", 1, 0);
        // A count never written is none: the line still has its stock.
        c.execute(QStringLiteral("UPDATE tblDocumentHistory SET Delivered = NULL WHERE StudentID = ?"), {Esha});
    }
    void tearDown() override { school.reset(); }
    db::Connection &company() { return school->company(); }

private Q_SLOTS:
    // The active students admitted in the period (both days included) to a course that exists,
    // by first name without regard to case: not Deepak (transferred), Esha (deactivated) nor
    // Fathima (her course is gone).
    void admissionRows_data()
    {
        QTest::addColumn<sr::AdmissionCriteria>("criteria");
        QTest::addColumn<QStringList>("rows");
        const QStringList everyone{admitted(1, AaravAdmitted), admitted(2, ArunAdmitted), admitted(3, BinduAdmitted),
                                   admitted(4, ChitraAdmitted)};
        QTest::newRow("every course") << sr::AdmissionCriteria{MayStart, MayEnd, 0} << everyone;
        QTest::newRow("below 1 is every course") << sr::AdmissionCriteria{MayStart, MayEnd, -1} << everyone;
        QTest::newRow("one course") << sr::AdmissionCriteria{MayStart, MayEnd, BCom}
                                    << QStringList{admitted(1, ChitraAdmitted)};
        QTest::newRow("a single day") << sr::AdmissionCriteria{Admitted, Admitted, 0}
                                      << QStringList{admitted(1, AaravAdmitted), admitted(2, ArunAdmitted),
                                                     admitted(3, BinduAdmitted)};
        QTest::newRow("the period's first day")
            << sr::AdmissionCriteria{MayEnd, QDate(2021, 6, 30), 0} << QStringList{admitted(1, ChitraAdmitted)};
        QTest::newRow("before any admission")
            << sr::AdmissionCriteria{QDate(2021, 4, 1), QDate(2021, 5, 19), 0} << QStringList{};
    }
    void admissionRows()
    {
        QFETCH(sr::AdmissionCriteria, criteria);
        QFETCH(QStringList, rows);
        rows << EmptyAdmission;
        QCOMPARE(rowTexts(sr::AdmissionSummaryRows(company(), criteria)), rows);
    }

    // Stock by student, document, number and remarks: a document taken back under the same
    // remarks leaves 0, under other remarks two lines of 1 and -1; a remark never written and an
    // empty one are one line. Only active students.
    void documentStockRows_data()
    {
        QTest::addColumn<sr::DocumentStockCriteria>("criteria");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("rows");
        const QString arunSslc = QStringLiteral("101|Arun K Nair|SSLC Book|S1||0.00");
        const QString arunTcIn = QStringLiteral("101|Arun K Nair|TC|T9|original|1.00");
        const QString arunTcOut = QStringLiteral("101|Arun K Nair|TC|T9|returned|-1.00");
        const QString binduBirth = QStringLiteral("102|Bindu  Menon|Birth Certificate|B2||2.00");
        const QString binduSslc = QStringLiteral("102|Bindu  Menon|SSLC Book|S2||1.00");
        const auto numbered = [](const QStringList &lines) {
            QStringList rows;
            for (int i = 0; i < lines.size(); ++i)
                rows << QString::number(i + 1) + u'|' + lines.at(i);
            return rows;
        };
        QTest::newRow("every document") << sr::DocumentStockCriteria{0, "All", {}} << QString()
                                        << numbered({arunSslc, arunTcIn, arunTcOut, binduBirth, binduSslc});
        QTest::newRow("one document") << sr::DocumentStockCriteria{Tc, "TC", {}} << QString()
                                      << numbered({arunTcIn, arunTcOut});
        QTest::newRow("a cost centre") << sr::DocumentStockCriteria{0, "All", {Annexe}} << QString()
                                       << numbered({arunTcIn, binduSslc});
        QTest::newRow("two cost centres") << sr::DocumentStockCriteria{Sslc, "SSLC Book", {Main, Annexe}} << QString()
                                          << numbered({arunSslc, binduSslc});
        // Two kinds that happen to share a name stay two documents.
        QTest::newRow("two kinds of one name")
            << sr::DocumentStockCriteria{0, "All", {}}
            << QStringLiteral("UPDATE tblDocument SET Document = 'TC' WHERE DocumentID = 3; "
                              "INSERT INTO tblDocumentHistory (VchID, StudentID, DocumentID, IDNO, Remarks, Received, "
                              "Delivered, CCID) VALUES (99, 1, 3, 'T9', 'original', 1, 0, 1)")
            << numbered({arunSslc, arunTcIn, arunTcOut, arunTcIn, binduSslc,
                         QStringLiteral("102|Bindu  Menon|TC|B2||2.00")});
        QTest::newRow("a document nobody handed in")
            << sr::DocumentStockCriteria{Passport, "Passport", {}} << QString() << QStringList{};
    }
    void documentStockRows()
    {
        QFETCH(sr::DocumentStockCriteria, criteria);
        QFETCH(QString, change);
        QFETCH(QStringList, rows);
        for (const QString &statement : change.split(QStringLiteral("; "), Qt::SkipEmptyParts))
            company().execute(statement);
        QCOMPARE(rowTexts(sr::DocumentStockRows(company(), criteria)), rows);
    }

    // One student's stock by number, whether the student is still on the rolls or not.
    void studentStockRows_data()
    {
        QTest::addColumn<sr::StudentDocumentCriteria>("criteria");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("every line") << sr::StudentDocumentCriteria{
            Arun, {}} << QStringList{"1|SSLC Book|S1||0.00", "2|TC|T9|original|1.00", "3|TC|T9|returned|-1.00"};
        QTest::newRow("a cost centre") << sr::StudentDocumentCriteria{Arun, {Annexe}}
                                       << QStringList{"1|TC|T9|original|1.00"};
        QTest::newRow("transferred") << sr::StudentDocumentCriteria{Deepak, {}} << QStringList{"1|TC|T4||1.00"};
        QTest::newRow("deactivated") << sr::StudentDocumentCriteria{Esha, {}} << QStringList{"1|TC|T5||1.00"};
        QTest::newRow("no student") << sr::StudentDocumentCriteria{0, {}} << QStringList{};
    }
    void studentStockRows()
    {
        QFETCH(sr::StudentDocumentCriteria, criteria);
        QFETCH(QStringList, rows);
        QCOMPARE(rowTexts(sr::StudentDocumentStockRows(company(), criteria)), rows);
    }

    // The admission list in its window: the heading passed in starts the caption unchanged, the
    // period in the pickers, Refresh hidden, Detail shown, no key and no totals.
    void admissionWindow()
    {
        frmAccDisplay *window = school->open();
        sr::AdmissionSummary(*window, {.from = MayStart, .to = MayEnd, .courseId = BCom},
                             QStringLiteral("Admissions (BCom) :"));
        QCOMPARE(school->shell.messages.texts(), QStringList());
        QCOMPARE(window->windowTitle(), QStringLiteral("Admissions (BCom) : 01-May-2021 - 31-May-2021"));
        QCOMPARE(window->DisplayType, QString());
        QCOMPARE(window->dtpFrom->date(), MayStart);
        QCOMPARE(window->dtpTo->date(), MayEnd);
        QVERIFY(window->dtpFrom->isVisible());
        QVERIFY(!window->ToolButton(frmAccDisplay::Refresh)->isVisible());
        QVERIFY(window->ToolButton(frmAccDisplay::Detail)->isVisible());
        QCOMPARE(gridRows(*window->msgDetails),
                 (QStringList{"SlNo|Admission No|Student Name|DOB|Father Name|Mother Name|Phone|Local Guardian|Course|"
                              "Division|Religion|Cast|Nationality|Location",
                              admitted(1, ChitraAdmitted), EmptyAdmission}));
        QCOMPARE(window->msgDetails->cols(), sr::AdmissionColumn::Count);
    }

    // The stock of every student, drawn before its window is shown: no period, the caption
    // names the document, each line keeps its student, and SumupCols totals the stock.
    void documentStockWindow()
    {
        auto window = std::make_unique<frmAccDisplay>();
        window->resize(1000, 600);
        sr::DocumentWiseStock(*window, {.documentId = Tc, .document = QStringLiteral("TC"), .costCentres = {}});
        window->show();
        QCOMPARE(school->shell.messages.texts(), QStringList());
        QCOMPARE(window->windowTitle(), QStringLiteral("Document Stock of : TC"));
        QCOMPARE(window->DisplayType, QString());
        QVERIFY(!window->dtpFrom->isVisible());
        QVERIFY(!window->dtpTo->isVisible());
        QVERIFY(!window->lblFrom->isVisible());
        QVERIFY(!window->ToolButton(frmAccDisplay::Refresh)->isVisible());
        QCOMPARE(
            gridRows(*window->msgDetails),
            (QStringList{"SlNo|AdmNo|StudentName|Document|IDNO|Remarks|Stock", "1|101|Arun K Nair|TC|T9|original|1.00",
                         "2|101|Arun K Nair|TC|T9|returned|-1.00", line(7), "Total:||||||0.00", line(7), "||||||"}));
        QCOMPARE(rowData(*window->msgDetails, 1, 2), (QList<qint64>{Arun, Arun}));
    }

    // One student's stock: the caption reads the student's name; each line keeps its document.
    // A student without lines keeps one empty row with a stock of 0 and a total of 0.
    void studentStockWindow()
    {
        auto window = std::make_unique<frmAccDisplay>();
        window->resize(1000, 600);
        sr::StudentWiseCertificateStock(*window, {.studentId = Arun, .costCentres = {}});
        window->show();
        QCOMPARE(school->shell.messages.texts(), QStringList());
        QCOMPARE(window->windowTitle(), QStringLiteral("Student Wise Certificate Stock Student : Arun K Nair"));
        QVERIFY(!window->dtpFrom->isVisible());
        QVERIFY(!window->ToolButton(frmAccDisplay::Refresh)->isVisible());
        QCOMPARE(gridRows(*window->msgDetails),
                 (QStringList{"SlNo|Document|IDNO|Remarks|Stock", "1|SSLC Book|S1||0.00", "2|TC|T9|original|1.00",
                              "3|TC|T9|returned|-1.00", line(5), "Total:||||0.00", line(5), "||||"}));
        QCOMPARE(rowData(*window->msgDetails, 1, 3), (QList<qint64>{Sslc, Tc, Tc}));

        auto empty = std::make_unique<frmAccDisplay>();
        empty->resize(1000, 600);
        sr::StudentWiseCertificateStock(*empty, {.studentId = Chitra, .costCentres = {}});
        empty->show();
        QCOMPARE(school->shell.messages.texts(), QStringList());
        QCOMPARE(empty->windowTitle(), QStringLiteral("Student Wise Certificate Stock Student : Chitra  Das"));
        QCOMPARE(
            gridRows(*empty->msgDetails),
            (QStringList{"SlNo|Document|IDNO|Remarks|Stock", "||||0.00", line(5), "Total:||||0.00", line(5), "||||"}));
    }

    // A failure is told with the information icon, and the heading drawn stays.
    void failureIsTold()
    {
        company().execute(QStringLiteral("ALTER TABLE tblDocumentHistory RENAME TO tblDocumentHistoryGone"));
        frmAccDisplay *window = school->open();
        sr::DocumentWiseStock(*window, {.documentId = 0, .document = QStringLiteral("All"), .costCentres = {}});
        QCOMPARE(school->shell.messages.shown().size(), 1);
        QCOMPARE(school->shell.messages.shown().first().icon(), int(ui::MsgInformation));
        school->shell.messages.takeTexts();
        QCOMPARE(window->windowTitle(), QStringLiteral("Document Stock of : All"));
        QCOMPARE(gridRows(*window->msgDetails),
                 (QStringList{"SlNo|AdmNo|StudentName|Document|IDNO|Remarks|Stock", "||||||"}));
    }
};

TAVRIN_REGISTER_TEST(AdmissionReportsTest)
#include "tst_admissionreports.moc"
