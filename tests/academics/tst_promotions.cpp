/*
 * Checks how promotion results are judged, compiled from mark lists, saved, edited, read back and
 * deleted, against a small school filled into a database before the tests. Builders turn short
 * arguments into mark lists and promotion records, and formatters flatten blocks and table rows
 * into strings, so that one comparison covers a whole block or table. Most tests write through a
 * transaction, commit it, and then read the tables directly or through the promotion functions.
 * The literal ids they expect need a company that holds no promotions when a test begins.
 */
#include "ExamSchool.h"
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Users.h"
#include "Workstations.h"

#include "academics/exams/MarkLists.h"
#include "academics/exams/Promotions.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QMutex>
#include <QTest>

#include <map>
#include <memory>

using namespace tavrin;
using namespace tavrin::test::examschool;
using namespace tavrin::academics::Promotions;

namespace {

constexpr qint64 Deepak = 4; // admitted to BSc, no member of its class

// "mark/pass" per subject, "-" for a blank; e.g. "40/18 -/18 0/0".
struct Case
{
    // The two lists run in step: marks.at(i) belongs to columns.at(i), and a blank keeps its place
    // as an empty optional.
    QList<SubjectColumn> columns;
    Marks marks;
};

// Subjects are numbered from 1 in cell order, and each gets a maximum of 50 whatever its mark, so
// "70/35" is a mark above its maximum. Skipping empty parts makes an empty string give no columns
// at all. Each cell must hold a slash, since the part after it is read without a check.
Case caseOf(const QString &cells)
{
    Case c;
    qint64 subject = 1;
    for (const QString &cell : cells.split(u' ', Qt::SkipEmptyParts)) {
        const QStringList parts = cell.split(u'/');
        c.columns.append({subject++, QString(), 50, parts.at(1).toDouble()});
        // A dash has to become an empty optional and not 0, because the result rule treats the two
        // differently: "-/18" fails no subject, while "0/18" does.
        c.marks.append(parts.at(0) == u'-' ? std::nullopt : std::optional<double>(parts.at(0).toDouble()));
    }
    return c;
}

// QString::number drops trailing zeros, so 40.0 reads "40" and 20.5 stays "20.5"; the expected
// texts rely on that.
QString marksText(const Marks &marks)
{
    QStringList texts;
    for (const std::optional<double> &mark : marks)
        texts << (mark ? QString::number(*mark) : QStringLiteral("-"));
    return texts.join(u' ');
}

// One letter per column in column order, so the text also shows the length of the list: three
// subjects with only the second red give ".R.".
QString redText(const QList<bool> &red)
{
    QString text;
    for (const bool r : red)
        text += r ? u'R' : u'.';
    return text;
}

// "name|marks|result|failed|red|total" of every student of a block.
QStringList linesOf(const Block &block)
{
    // Red totals add "+T" to the red field instead of taking a field of their own. A student with
    // two red marks, a blank and red totals therefore reads "RR.+T".
    QStringList lines;
    for (const StudentLine &line : block.students)
        lines << QStringList{line.name,
                             marksText(line.marks),
                             line.result,
                             QString::number(line.failedCount),
                             redText(line.red) + (line.totalsRed ? QStringLiteral("+T") : QString()),
                             QString::number(line.total)}
                     .join(u'|');
    return lines;
}

// "subject:maximum:pass" of every column of a block.
QStringList columnsOf(const Block &block)
{
    // Maximum and pass mark are part of the text because a subject can have two columns that
    // differ only in them, such as "Physics:50:18" and "Physics:100:40".
    QStringList columns;
    for (const SubjectColumn &column : block.columns)
        columns << QStringLiteral("%1:%2:%3").arg(column.name).arg(column.maximumMark).arg(column.passMark);
    return columns;
}

// The first mark list of SEM 1: Physics and Chemistry out of 50 (pass 18), Maths out of 100
// (pass 35). Arun passes all, Bindu fails Chemistry and has no Maths mark, Chitra passes with
// Physics just at its pass mark; Deepak has marks but is no member of the class.
MarkList termOne()
{
    // Deepak's 49 out of 50 would pass, so only his missing membership can keep him out of the
    // compiled block. The fields not set here keep their defaults, and the tests count on those
    // placing the list in the BSc class.
    return {.vchId = 1,
            .vchNo = 7,
            .templateId = 1,
            .marks = termOneMarks() << Mark{Deepak, Physics, 49, 50, 18}};
}

// A vchId of 0 makes the save a new result with an id of its own; a test that wants an edit sets
// vchId to an existing id afterwards. The markLists argument fills only the header, while each
// detail carries its own mark list id.
PromotionRecord promotionOf(qint64 vchNo, QList<Detail> details, QList<qint64> markLists = {1})
{
    return {.vchId = 0,
            .vchNo = vchNo,
            .vchDate = QDate(2022, 4, 30),
            .classId = BScClass,
            .semesterId = Sem1,
            .fromDate = QDate(2021, 6, 1),
            .toDate = QDate(2022, 5, 31),
            .ccId = Main,
            .vchTypeId = PromotionType,
            .markListIds = markLists,
            .details = details};
}

// The default maximum and pass mark fit Physics and Chemistry. A Maths detail has to pass 100 and
// 35 itself, after naming the mark list, because the arguments are positional.
Detail detailOf(qint64 student, qint64 subject, std::optional<double> mark, const QString &result,
                qint64 markList = 1, double maximum = 50, double pass = 18)
{
    return {.studentId = student,
            .subjectId = subject,
            .mark = mark,
            .maximumMark = maximum,
            .passMark = pass,
            .passOrFail = result,
            .markListId = markList};
}

} // namespace

// Each test works on the shared company between setUp and tearDown and reaches it through
// company(), which is valid only while the company is open.
class PromotionsTest : public tavrin::test::TestCase
{
    Q_OBJECT

    test::SharedCompany m_company;

protected:
    void setUp() override
    {
        // The company has to be open before fill, because company() dereferences it.
        m_company.open(QStringLiteral("PROMOTIONS"));
        test::logInAsAdmin();
        test::examschool::fill(company());
    }
    void tearDown() override { m_company.close(); }
    db::Connection &company() { return *m_company; }

    // Saves in a transaction of its own and returns the id that SavePromotion reports: a fresh one
    // for a new record, the same one for an edit. If the save throws, the commit is not reached.
    qint64 save(const PromotionRecord &record)
    {
        db::Transaction transaction(company());
        const qint64 id = SavePromotion(transaction, record);
        transaction.commit();
        return id;
    }

    // Reads the table itself instead of going through ReadPromotion, so the stored form shows,
    // such as -999 for a blank. The ordering makes the result independent of the order in which
    // rows were inserted.
    QStringList detailsOf(qint64 vchId)
    {
        return test::rowTexts(company(),
                              QStringLiteral("SELECT StudentID, SubjectID, Marks, MaximumMark, PassMark, PassOrFail, "
                                             "MarklistID FROM tblPromotionDetails WHERE VchID = ? "
                                             "ORDER BY MarklistID, StudentID, SubjectID"),
                              {vchId});
    }

private Q_SLOTS:
    // The result rule on one student's marks: what fails a subject, and when a student with no
    // failed subject still fails.
    void theResultFollowsTheMarks_data()
    {
        // Qt Test runs this slot first and then calls the test of the same name once per row. The
        // column names and types must match the QFETCH lines there.
        QTest::addColumn<QString>("cells");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("failed");
        QTest::addColumn<QString>("red");
        QTest::newRow("every mark at or above its pass mark") << "40/18 30/18 70/35"
                                                              << "Pass" << 0 << "...";
        QTest::newRow("a mark equal to the pass mark passes") << "18/18 35/35"
                                                              << "Pass" << 0 << "..";
        // Seventeen digits keep the noise in the text, giving "0.30000000000000004/0.3"; the
        // default six digits would print 0.3 and the case would be lost.
        QTest::newRow("equal but for the binary noise of a sum") << QString::number(0.1 + 0.2, 'g', 17) + "/0.3"
                                                                 << "Pass" << 0 << ".";
        QTest::newRow("one failed subject first") << "10/18 30/18 70/35"
                                                  << "Fail" << 1 << "R..";
        // A shortfall of 0.01 is enough to fail, so a mark must not be rounded to a whole number
        // before it is compared: 34.99 would become 35 and pass.
        QTest::newRow("one failed subject last") << "40/18 30/18 34.99/35"
                                                 << "Fail" << 1 << "..R";
        QTest::newRow("a blank never fails a subject") << "40/18 -/18"
                                                       << "Pass" << 0 << "..";
        QTest::newRow("a mark of 0 below its pass mark fails") << "0/18 40/18"
                                                               << "Fail" << 1 << "R.";
        // A 0 against a pass mark of 0 is not below it, so no subject fails and the count stays 0.
        // The result is still "Fail", because no mark is above zero.
        QTest::newRow("only zeros and blanks") << "0/0 -/18 0/0"
                                               << "Fail" << 0 << "...";
        QTest::newRow("only blanks") << "-/18 -/35"
                                     << "Fail" << 0 << "..";
        // With no columns there is nothing to fail, yet the result is "Fail" here too, and the red
        // list comes back empty.
        QTest::newRow("no subjects") << ""
                                     << "Fail" << 0 << "";
    }
    void theResultFollowsTheMarks()
    {
        QFETCH(QString, cells);
        QFETCH(QString, result);
        QFETCH(int, failed);
        QFETCH(QString, red);
        const Case c = caseOf(cells);
        const Judgement judgement = Judge(c.columns, c.marks);
        QCOMPARE(judgement.result, result);
        QCOMPARE(judgement.failedCount, failed);
        // Comparing the whole text also checks that Judge returns one flag per column, blanks
        // included.
        QCOMPARE(redText(judgement.failed), red);
    }

    // A compiled block: the subjects by priority with the marks they were given against, the
    // members of the class by name, each judged; a student who left the class is not listed.
    void aMarkListCompilesIntoABlock()
    {
        addMarkList(company(), termOne());
        const Block block = CompileBlock(company(), BScClass, 1, QStringLiteral("title"));
        QCOMPARE(block.title, QStringLiteral("title"));
        QCOMPARE(block.markListId, qint64(1));
        QCOMPARE(columnsOf(block),
                 (QStringList{QStringLiteral("Physics:50:18"), QStringLiteral("Chemistry:50:18"),
                              QStringLiteral("Maths:100:35")}));
        // The totals add up only the marks present: Bindu has 25 + 10 = 35 with Maths blank, and
        // Chitra has 18 + 20.5 + 35 = 73.5. Only Bindu's Chemistry is red, as 10 is below 18,
        // while her blank is neither red nor counted.
        QCOMPARE(linesOf(block), (QStringList{QStringLiteral("Arun K Nair|40 30 70|Pass|0|...|140"),
                                              QStringLiteral("Bindu Menon|25 10 -|Fail|1|.R.|35"),
                                              QStringLiteral("Chitra Das|18 20.5 35|Pass|0|...|73.5")}));
        // The sums run over the columns and not over one student's marks: 50 + 50 + 100 = 200 and
        // 18 + 18 + 35 = 71. Arun's 140 of 200 then gives 70 percent.
        QCOMPARE(block.maximumSum(), 200.0);
        QCOMPARE(block.passSum(), 71.0);
        QCOMPARE(*block.percentage(block.students.at(0)), 70.0);
        // The mark list of another class compiles nothing for this one.
        QVERIFY(CompileBlock(company(), BComClass, 1, QString()).students.isEmpty());
    }

    // One subject marked against two sets of marks makes two columns, each mark in its own;
    // a subject without a priority comes first, and students of one name stay apart.
    void aSubjectMarkedTwoWaysHasTwoColumns()
    {
        company().execute(QStringLiteral("UPDATE tblSubject SET SubjectPriority = NULL WHERE SubjectID = ?"),
                          {Maths});
        // Both students become "Anu Nair", so grouping marks by name would merge them into one
        // line.
        company().execute(QStringLiteral("UPDATE tblStudent SET StudentName = ?, MiddleName = NULL, LastName = ? "
                                         "WHERE StudentID IN (?, ?)"),
                          {QStringLiteral("Anu"), QStringLiteral("Nair"), Arun, Chitra});
        // Chitra's mark is given first although Arun is expected first in the block, so the order
        // of the marks cannot be what sorts the students.
        addMarkList(company(), {.vchId = 2,
                                .vchNo = 8,
                                .marks = {{Chitra, Physics, 20, 50, 18},
                                          {Arun, Physics, 60, 100, 40},
                                          {Arun, Maths, 30, 100, 35}}});
        const Block block = CompileBlock(company(), BScClass, 2, QString());
        QCOMPARE(columnsOf(block), (QStringList{QStringLiteral("Maths:100:35"), QStringLiteral("Physics:50:18"),
                                                QStringLiteral("Physics:100:40")}));
        // Arun's 60 stands in the column out of 100 and leaves the one out of 50 blank. His Maths
        // mark of 30 is below 35, which makes the one red cell, and his total is 30 + 60 = 90.
        QCOMPARE(linesOf(block), (QStringList{QStringLiteral("Anu Nair|30 - 60|Fail|1|R..|90"),
                                              QStringLiteral("Anu Nair|- 20 -|Pass|0|...|20")}));
        // The two names are equal, so the id is what proves whose line comes first.
        QCOMPARE(block.students.at(0).studentId, Arun);
    }

    // The check list: mark lists of the class dated on or before the promotion date, by number,
    // shown as number, class and date; the semesters of members admitted by that date.
    void theListsFollowThePromotionDate()
    {
        // Ids and numbers run in different orders, so sorting by id would show. List 1 is dated on
        // the cut-off day and stays, list 3 is one day later and drops out, and list 4 would come
        // first by its number if the class were ignored.
        addMarkList(company(), {.vchId = 1, .vchNo = 9, .date = QDate(2022, 3, 31)});
        addMarkList(company(), {.vchId = 2, .vchNo = 3, .date = QDate(2021, 11, 1)});
        addMarkList(company(), {.vchId = 3, .vchNo = 4, .date = QDate(2022, 4, 1)});
        addMarkList(company(), {.vchId = 4, .vchNo = 1, .classId = BComClass});
        const auto texts = [](const QList<shell::PickEntry> &entries) {
            QStringList all;
            for (const shell::PickEntry &entry : entries)
                all << QString::number(entry.id) + u'=' + entry.text;
            return all;
        };
        QCOMPARE(texts(MarkLists(company(), BScClass, QDate(2022, 3, 31))),
                 (QStringList{QStringLiteral("2=3 - BSc(21/22) - 01 Nov 2021"),
                              QStringLiteral("1=9 - BSc(21/22) - 31 Mar 2022")}));
        QCOMPARE(MarkListTitle(company(), 3), QStringLiteral("4 - BSc(21/22) - 01 Apr 2022"));
        // An unknown id gives an empty title and not an error.
        QCOMPARE(MarkListTitle(company(), 99), QString());

        // The two calls stand on either side of the admission date: 20 May 2021 finds both
        // semesters, and the day before finds none.
        QCOMPARE(texts(academics::MarkLists::SemesterList(company(), BScClass, QDate(2021, 5, 20))),
                 (QStringList{QStringLiteral("1=SEM 1"), QStringLiteral("2=SEM 2")}));
        QCOMPARE(texts(academics::MarkLists::SemesterList(company(), BScClass, QDate(2021, 5, 19))), QStringList());

        // Deactivating BCom removes it from the active list only. The full list is in name order,
        // which puts id 2 before id 1.
        company().execute(QStringLiteral("UPDATE tblClassMaster SET Deactive = 1 WHERE ClassID = ?"), {BComClass});
        QCOMPARE(texts(ClassList(company(), Classes::Active)), QStringList{QStringLiteral("1=BSc(21/22)")});
        QCOMPARE(texts(ClassList(company(), Classes::All)),
                 (QStringList{QStringLiteral("2=BCom(21/22)"), QStringLiteral("1=BSc(21/22)")}));
        const std::optional<ClassDates> dates = ReadClassDates(company(), BScClass);
        QVERIFY(dates);
        QCOMPARE(dates->startDate, QDate(2021, 6, 1));
        QCOMPARE(dates->endDate, QDate(2022, 5, 31));
    }

    // The header and one row per student, subject and mark list, every value as given: a blank
    // as -999, the result as typed, the mark lists joined in their order, the class's dates.
    void aResultIsSavedAsGiven()
    {
        // The mark lists are given as 3, 1 and must be stored as "3,1", so sorting them would fail
        // the test. The typed result holds an apostrophe, which must reach the table unchanged.
        const qint64 first = save(promotionOf(
            5, {detailOf(Arun, Physics, 40, QStringLiteral("Pass")), detailOf(Arun, Chemistry, std::nullopt,
                                                                               QStringLiteral("Pass")),
                detailOf(Bindu, Physics, 10, QStringLiteral("Didn't sit"), 3)},
            {3, 1}));
        QCOMPARE(first, qint64(1));
        QCOMPARE(test::rowTexts(company(),
                                QStringLiteral("SELECT VchID, VchNo, VchDate, ClassID, SemesterID, FromDate, ToDate, "
                                               "PromotionClassID, CCID, VchtypeID, MarklistIDs FROM tblPromotion")),
                 QStringList{QStringLiteral("1:5:2022-04-30:1:1:2021-06-01:2022-05-31:0:1:35:3,1")});
        QCOMPARE(detailsOf(first), (QStringList{QStringLiteral("1:5:40:50:18:Pass:1"),
                                                QStringLiteral("1:51:-999:50:18:Pass:1"),
                                                QStringLiteral("2:5:10:50:18:Didn't sit:3")}));
        // A result without details is still saved and takes the next id. Its number 6 then makes 7
        // the next proposal, while a voucher type without results starts at 1.
        QCOMPARE(save(promotionOf(6, {})), qint64(2));
        QCOMPARE(ProposedNumber(company(), PromotionType), qint64(7));
        QCOMPARE(ProposedNumber(company(), 135), qint64(1));
    }

    // An edit replaces every row of the result under its own id; the other results stay.
    void anEditRewritesTheResultUnderItsId()
    {
        const qint64 first = save(promotionOf(1, {detailOf(Arun, Physics, 40, QStringLiteral("Pass")),
                                                  detailOf(Bindu, Physics, 10, QStringLiteral("Fail"))}));
        const qint64 second = save(promotionOf(2, {detailOf(Chitra, Physics, 30, QStringLiteral("Pass"))}));
        // The edit leaves Arun out, so his old row must disappear and not merely stay beside the
        // new one. The header now names mark list 2 while the detail keeps 1, which shows that the
        // two are stored separately.
        PromotionRecord edited = promotionOf(11, {detailOf(Bindu, Physics, 10, QStringLiteral("Pass"))}, {2});
        // Setting the id is what turns this record into an edit of the first result; with 0 it
        // would be saved as a third one.
        edited.vchId = first;
        edited.ccId = Annexe;
        QCOMPARE(save(edited), first);
        QCOMPARE(test::rowTexts(company(), QStringLiteral("SELECT VchID, VchNo, CCID, MarklistIDs FROM tblPromotion "
                                                          "ORDER BY VchID")),
                 (QStringList{QStringLiteral("1:11:2:2"), QStringLiteral("2:2:1:1")}));
        QCOMPARE(detailsOf(first), QStringList{QStringLiteral("2:5:10:50:18:Pass:1")});
        QCOMPARE(detailsOf(second), QStringList{QStringLiteral("3:5:30:50:18:Pass:1")});
        const std::optional<PromotionRecord> read = ReadPromotion(company(), first);
        QVERIFY(read);
        QCOMPARE(read->vchNo, qint64(11));
        QCOMPARE(read->markListIds, QList<qint64>{2});
        QCOMPARE(read->fromDate, QDate(2021, 6, 1));

        // Deleting removes the header and its details together. The second result's single row
        // must survive, which shows that the delete is limited to one id.
        db::Transaction transaction(company());
        DeletePromotion(transaction, first);
        transaction.commit();
        QVERIFY(!ReadPromotion(company(), first));
        QCOMPARE(detailsOf(first), QStringList());
        QCOMPARE(detailsOf(second).size(), 1);
    }

    // A saved block comes back as saved: the marks given against, blanks empty and left out of
    // the total, the result as typed; a "Fail" shows every mark it has red and counted failed.
    void aSavedBlockComesBackAsSaved()
    {
        addMarkList(company(), termOne());
        // Arun's 40 and 30 are above their pass marks but his result is typed as "Fail", so a
        // block that judged the marks again would differ from the saved one. Chitra's row belongs
        // to mark list 2 and must stay out of the block read for list 1.
        const qint64 id = save(promotionOf(
            1, {detailOf(Arun, Physics, 40, QStringLiteral("Fail")), detailOf(Arun, Chemistry, 30, QStringLiteral("Fail")),
                detailOf(Arun, Maths, std::nullopt, QStringLiteral("Fail"), 1, 100, 35),
                detailOf(Bindu, Physics, 25, QStringLiteral("pass")),
                detailOf(Bindu, Chemistry, std::nullopt, QStringLiteral("pass")),
                detailOf(Bindu, Maths, std::nullopt, QStringLiteral("pass"), 1, 100, 35),
                detailOf(Chitra, Physics, 30, QStringLiteral("Pass"), 2)}));
        const Block block = ReadSavedBlock(company(), id, 1, QStringLiteral("7 - BSc(21/22) - 01 Nov 2021"));
        QCOMPARE(columnsOf(block), (QStringList{QStringLiteral("Physics:50:18"), QStringLiteral("Chemistry:50:18"),
                                                QStringLiteral("Maths:100:35")}));
        // Arun's "Fail" turns his two marks and the totals red and counts 2, while his blank Maths
        // stays plain. Bindu's lower-case "pass" comes back as typed, with nothing red.
        QCOMPARE(linesOf(block), (QStringList{QStringLiteral("Arun K Nair|40 30 -|Fail|2|RR.+T|70"),
                                              QStringLiteral("Bindu Menon|25 - -|pass|0|...|25")}));
        QCOMPARE(ReadSavedBlock(company(), id, 2, QString()).students.size(), 1);
    }

    // A subject saved against two sets of marks comes back in two columns, so that saving the
    // result again keeps every mark.
    void aSubjectSavedAgainstTwoSetsOfMarksKeepsBoth()
    {
        // Each student has a row for both sets of marks, one of them blank. Matching columns by
        // subject alone would let one row overwrite the other and could lose the 40 or the 60.
        const qint64 id = save(promotionOf(
            1, {detailOf(Arun, Physics, 40, QStringLiteral("Pass")),
                detailOf(Arun, Physics, std::nullopt, QStringLiteral("Pass"), 1, 100, 40),
                detailOf(Chitra, Physics, std::nullopt, QStringLiteral("Pass")),
                detailOf(Chitra, Physics, 60, QStringLiteral("Pass"), 1, 100, 40)}));
        const Block block = ReadSavedBlock(company(), id, 1, QString());
        QCOMPARE(columnsOf(block), (QStringList{QStringLiteral("Physics:50:18"), QStringLiteral("Physics:100:40")}));
        QCOMPARE(linesOf(block), (QStringList{QStringLiteral("Arun K Nair|40 -|Pass|0|..|40"),
                                              QStringLiteral("Chitra Das|- 60|Pass|0|..|60")}));
    }

    // Workstations saving new results at once, each on its own connection, never share a VchID.
    void workstationsSavingAtOnceGetIdsOfTheirOwn()
    {
        constexpr int Workstations = 6;
        constexpr int SavesEach = 3;
        QMutex mutex;
        std::map<qint64, int> sent;
        // The workers only save and note what they sent. The comparisons wait until RunAtOnce has
        // returned, because a QCOMPARE inside the lambda would leave only the lambda when it
        // fails.
        const QStringList errors = test::RunAtOnce(Workstations, [&](int number) {
            const std::unique_ptr<db::Connection> workstation = m_company.connectAgain();
            for (int s = 0; s < SavesEach; ++s) {
                // The number is unique to one save, as s stays below 100: worker 2 in its second
                // round sends 201. It is also used as the mark, so header and details can be
                // traced to the same save.
                const int vchNo = number * 100 + s;
                db::Transaction transaction(*workstation);
                const qint64 id = SavePromotion(
                    transaction, promotionOf(vchNo, {detailOf(Arun, Physics, vchNo, QStringLiteral("Pass")),
                                                     detailOf(Bindu, Physics, vchNo, QStringLiteral("Pass"))}));
                transaction.commit();
                // The lock is taken after the commit and guards only the map, so the saves
                // themselves can overlap, which is what the test needs.
                const QMutexLocker lock(&mutex);
                sent.emplace(id, vchNo);
            }
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u"; ")));
        // emplace keeps the first entry for a key, so one repeated id would leave fewer than 6 * 3
        // = 18 entries.
        QCOMPARE(int(sent.size()), Workstations * SavesEach);
        // Distinct ids are not enough: each must lead to its own save's number and to exactly its
        // two rows, so details written under another save's id would show here.
        for (const auto &[vchId, vchNo] : sent) {
            QCOMPARE(ReadPromotion(company(), vchId)->vchNo, qint64(vchNo));
            QCOMPARE(test::rowTexts(company(),
                                    QStringLiteral("SELECT StudentID, Marks FROM tblPromotionDetails WHERE VchID = ? "
                                                   "ORDER BY StudentID"),
                                    {vchId}),
                     (QStringList{QStringLiteral("1:%1").arg(vchNo), QStringLiteral("2:%1").arg(vchNo)}));
        }
    }
};

// The moc file is included after this because the Q_OBJECT class is declared in a source file, and
// its meta-object code needs the full class declaration before it.
TAVRIN_REGISTER_TEST(PromotionsTest)
#include "tst_promotions.moc"
