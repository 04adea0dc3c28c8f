/*
 * Checks the generation of class and teacher grids from subjects with weekly periods, the reading
 * of class subjects, and the saving, editing, deletion and numbering of timetables. The generation
 * tests pass values built from short text lines to Generate, while the reading and storing tests
 * work on the company filled in setUp. Grids, subjects and stored rows are turned back into text
 * lines, so a whole result is compared at once. Saves and deletions go through save and remove, a
 * transaction each; the workstation test opens its own over further connections.
 */
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "TimeTableSchool.h"
#include "Workstations.h"

#include "academics/timetable/TimeTable.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QMutex>
#include <QTest>

#include <memory>
#include <set>

using namespace tavrin;
using namespace tavrin::test::timetableschool;
namespace TimeTable = tavrin::academics::TimeTable;

namespace {

// A second timetable type of the same kind, copied from the model's.
constexpr qint64 OtherTimeTableType = 131;

// Reads the type's row and writes it back with another id and name, so columns not named here are
// filled as well. The row of TimeTableType has to exist, since its first row is read. A test that
// saves under OtherTimeTableType calls this first.
void addTimeTableType(db::Connection &company)
{
    const db::Recordset base = company.query(QStringLiteral("SELECT * FROM tblVchType WHERE VchTypeID = ?"),
                                             {TimeTableType});
    QVariantMap type;
    for (const QString &column : base.fieldNames()) {
        if (column.compare(QStringLiteral("VchTypeID"), Qt::CaseInsensitive) == 0)
            type.insert(column, OtherTimeTableType);
        else if (column.compare(QStringLiteral("VchType"), Qt::CaseInsensitive) == 0)
            type.insert(column, QStringLiteral("Exam Time Table"));
        else
            type.insert(column, base.value(0, column));
    }
    db::insertRow(company, QStringLiteral("tblVchType"), type);
}

// Subjects written "class:teacher:subject:periods", with ":ct" for the class teacher's subject.
// Classes A, B, C are ids 1, 2, 3; teacher Tn is id n.
QList<TimeTable::ClassSubject> subjectsOf(const QStringList &lines)
{
    // As the first line, "A:T1:Phy:3:ct" gives class A with id 1, teacher T1 with id 1, subject
    // Phy with id 1, 3 periods and classTeacherId 1.
    QList<TimeTable::ClassSubject> subjects;
    for (const QString &line : lines) {
        const QStringList parts = line.split(u':');
        TimeTable::ClassSubject subject;
        subject.className = parts[0];
        // For B this is 66 - 65 + 1 = 2. Only the first letter counts, and classesOf numbers the
        // same way, which ties a subject to its chosen class.
        subject.classId = parts[0].at(0).unicode() - 'A' + 1;
        subject.teacherCode = parts[1];
        subject.teacherId = parts[1].mid(1).toLongLong();
        subject.subjectName = parts[2];
        subject.subjectId = subjects.size() + 1;
        subject.periodsInAWeek = parts[3].toInt();
        // A fifth part marks the subject whatever it says; without one classTeacherId keeps its
        // default.
        if (parts.size() > 4)
            subject.classTeacherId = subject.teacherId;
        subjects.append(subject);
    }
    return subjects;
}

QList<TimeTable::ChosenClass> classesOf(const QStringList &names)
{
    QList<TimeTable::ChosenClass> classes;
    for (const QString &name : names)
        classes.append({name.at(0).unicode() - 'A' + 1, name});
    return classes;
}

// A grid as lines "caption/period: cell cell ...", "." for an empty cell.
QStringList shown(const QList<TimeTable::Grid> &grids)
{
    // The cells are indexed by period first and day second, so a line is one period across the
    // week, counted from 1. A grid without periods gives no line.
    QStringList lines;
    for (const TimeTable::Grid &grid : grids)
        for (int period = 0; period < grid.cells.size(); ++period) {
            QStringList cells;
            for (const TimeTable::Cell &cell : grid.cells[period])
                cells << (cell.isEmpty() ? QStringLiteral(".") : cell.text);
            lines << QStringLiteral("%1/%2: %3").arg(grid.caption).arg(period + 1).arg(cells.join(u' '));
        }
    return lines;
}

// The last two numbers are classTeacherId and teacherId: in "BCom(21/22):T3:Chemistry:1:2:4"
// teacher 4 gives one period a week in the class of class teacher 2.
QStringList shown(const QList<TimeTable::ClassSubject> &subjects)
{
    QStringList lines;
    for (const TimeTable::ClassSubject &s : subjects)
        lines << QStringLiteral("%1:%2:%3:%4:%5:%6")
                     .arg(s.className, s.teacherCode, s.subjectName)
                     .arg(s.periodsInAWeek)
                     .arg(s.classTeacherId)
                     .arg(s.teacherId);
    return lines;
}

// "vchtype:id:ClassIDs:periods:days" of every stored timetable.
QStringList storedRows(db::Connection &company)
{
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT VchtypeID, TimeTableID, ClassIDs, PeriodsPerDay, DaysPerWeek "
                       "FROM tblTimeTable ORDER BY VchtypeID, TimeTableID"));
    QStringList texts;
    for (int r = 0; r < rows.recordCount(); ++r)
        texts << QStringLiteral("%1:%2:%3:%4:%5")
                     .arg(rows.value(r, QStringLiteral("VchtypeID")).toLongLong())
                     .arg(rows.value(r, QStringLiteral("TimeTableID")).toLongLong())
                     .arg(rows.value(r, QStringLiteral("ClassIDs")).toString())
                     .arg(rows.value(r, QStringLiteral("PeriodsPerDay")).toLongLong())
                     .arg(rows.value(r, QStringLiteral("DaysPerWeek")).toLongLong());
    return texts;
}

} // namespace

class TimeTableTest : public tavrin::test::TestCase
{
    Q_OBJECT

    test::SharedCompany m_company;

protected:
    void setUp() override
    {
        m_company.open(QStringLiteral("TIMETABLE"));
        test::timetableschool::fill(company());
    }
    void tearDown() override { m_company.close(); }
    db::Connection &company() { return *m_company; }

    // A timeTableId of 0 asks for a new number, which is returned; the number of a stored
    // timetable edits it and comes back unchanged.
    qint64 save(const TimeTable::Stored &timeTable)
    {
        db::Transaction transaction(company());
        const qint64 id = TimeTable::SaveTimeTable(transaction, timeTable);
        transaction.commit();
        return id;
    }
    void remove(qint64 vchtypeId, qint64 timeTableId)
    {
        db::Transaction transaction(company());
        TimeTable::DeleteTimeTable(transaction, vchtypeId, timeTableId);
        transaction.commit();
    }

private Q_SLOTS:
    // The generation over cases of one or more classes. Whatever the case, no teacher is in two
    // classes in one cell, and every period of a subject is either in its class's grid or in its
    // balance: none is lost under another.
    void theGeneration_data()
    {
        // The expected grids are in the form shown gives, a line per class and period. The
        // balances are the periods not placed, one number per subject in the order of the
        // subjects.
        QTest::addColumn<QStringList>("classes");
        QTest::addColumn<QStringList>("subjects");
        QTest::addColumn<int>("periods");
        QTest::addColumn<int>("days");
        QTest::addColumn<QStringList>("grids");
        QTest::addColumn<QList<int>>("balances");

        // The class teacher's Phy takes period 1 of days 1 to 3. Che and Mat then take turns, one
        // period a pass, along period 1 and on into period 2: Che, Mat, Che, Mat, and Che twice
        // more once Mat has none left.
        QTest::newRow("the class teacher opens every day; the others fill across the week")
            << QStringList{"A"} << QStringList{"A:T1:Phy:3:ct", "A:T2:Che:4", "A:T3:Mat:2"} << 2 << 5
            << QStringList{"A/1: T1-Phy T1-Phy T1-Phy T2-Che T3-Mat", "A/2: T2-Che T3-Mat T2-Che T2-Che ."}
            << QList<int>{0, 0, 0};
        // Phy gets period 1 of each of the five days, and 7 - 5 = 2 stay as its balance although 8
        // of the 15 cells are empty.
        QTest::newRow("a class teacher's subject of more periods than days keeps the rest")
            << QStringList{"A"} << QStringList{"A:T1:Phy:7:ct", "A:T2:Che:2"} << 3 << 5
            << QStringList{"A/1: T1-Phy T1-Phy T1-Phy T1-Phy T1-Phy", "A/2: T2-Che T2-Che . . .", "A/3: . . . . ."}
            << QList<int>{2, 0};
        // Two periods by three days make 6 cells for 9 weekly periods. Two passes fill them, which
        // leaves 3 - 2 = 1, 4 - 2 = 2 and 2 - 2 = 0.
        QTest::newRow("weekly periods beyond the week's cells stay as balances")
            << QStringList{"A"} << QStringList{"A:T1:Phy:3", "A:T2:Che:4", "A:T3:Mat:2"} << 2 << 3
            << QStringList{"A/1: T1-Phy T2-Che T3-Mat", "A/2: T1-Phy T2-Che T3-Mat"} << QList<int>{1, 2, 0};
        // In the first pass T1 already has day 1 in A when Mat looks at B's first free cell, so
        // Bio takes it. In the next pass that cell is day 2, where T1 is free.
        QTest::newRow("a teacher busy in another class waits for a later pass")
            << QStringList{"A", "B"} << QStringList{"A:T1:Phy:1", "A:T2:Che:1", "B:T1:Mat:1", "B:T3:Bio:1"} << 1 << 2
            << QStringList{"A/1: T1-Phy T2-Che", "B/1: T3-Bio T1-Mat"} << QList<int>{0, 0, 0, 0};
        // Phy takes day 1 and then day 2 in A. Nothing else fills B's day 1, so Mat meets the same
        // busy cell in each pass and keeps both periods.
        QTest::newRow("a teacher never free at his class's first free cell is not placed")
            << QStringList{"A", "B"} << QStringList{"A:T1:Phy:2", "B:T1:Mat:2"} << 1 << 2
            << QStringList{"A/1: T1-Phy T1-Phy", "B/1: . ."} << QList<int>{0, 2};
        // B's first free cell is period 1 of day 1, where T1 is in A. B has no other subject to
        // put there, so Mat stays at 2 with three more free cells behind it.
        QTest::newRow("only the first free cell is tried, though a later one is free")
            << QStringList{"A", "B"} << QStringList{"A:T1:Phy:1:ct", "A:T2:Che:1", "B:T1:Mat:2"} << 2 << 2
            << QStringList{"A/1: T1-Phy T2-Che", "A/2: . .", "B/1: . .", "B/2: . ."} << QList<int>{0, 0, 2};
        // Phy holds T1 in period 1 of all three days. Che moves B's first free cell on by one each
        // pass while Mat waits; once period 1 is full, Mat goes to days 1 and 2 of period 2.
        QTest::newRow("another class's class teacher is busy in his first periods")
            << QStringList{"A", "B"} << QStringList{"A:T1:Phy:3:ct", "B:T1:Mat:2", "B:T2:Che:3"} << 2 << 3
            << QStringList{"A/1: T1-Phy T1-Phy T1-Phy", "A/2: . . .", "B/1: T2-Che T2-Che T2-Che",
                           "B/2: T1-Mat T1-Mat ."}
            << QList<int>{0, 0, 0};
        // Phy alone gets the opening periods; Che, though marked too, takes turns with Mat from
        // period 2 on.
        QTest::newRow("a second class-teacher subject is placed as any other")
            << QStringList{"A"} << QStringList{"A:T1:Phy:5:ct", "A:T2:Che:3:ct", "A:T3:Mat:1"} << 2 << 5
            << QStringList{"A/1: T1-Phy T1-Phy T1-Phy T1-Phy T1-Phy", "A/2: T2-Che T3-Mat T2-Che T2-Che ."}
            << QList<int>{0, 0, 0};
        QTest::newRow("a subject of a class not chosen keeps its periods")
            << QStringList{"A"} << QStringList{"A:T1:Phy:1", "B:T2:Che:2"} << 1 << 2 << QStringList{"A/1: T1-Phy ."}
            << QList<int>{0, 2};
        QTest::newRow("no period a day") << QStringList{"A"} << QStringList{"A:T1:Phy:2:ct", "A:T2:Che:1"} << 0 << 5
                                         << QStringList() << QList<int>{2, 1};
        // With no days the grid has no period rows either, even for seven periods, so no line is
        // shown. The class still has its grid, as the size check in theGeneration requires.
        QTest::newRow("no day a week") << QStringList{"A"} << QStringList{"A:T1:Phy:2:ct", "A:T2:Che:1"} << 7 << 0
                                       << QStringList() << QList<int>{2, 1};
        QTest::newRow("no class") << QStringList() << QStringList() << 7 << 5 << QStringList() << QList<int>();
    }
    void theGeneration()
    {
        QFETCH(QStringList, classes);
        QFETCH(QStringList, subjects);
        QFETCH(int, periods);
        QFETCH(int, days);
        QFETCH(QStringList, grids);
        QFETCH(QList<int>, balances);

        const QList<TimeTable::ClassSubject> given = subjectsOf(subjects);
        const TimeTable::Generation made = TimeTable::Generate(classesOf(classes), given, periods, days);
        QCOMPARE(shown(made.classGrids), grids);
        QCOMPARE(made.balances, balances);
        QCOMPARE(made.classGrids.size(), classes.size());
        // The grids follow the order of the chosen classes. The id g + 1 fits because the data
        // rows name their classes from A on without a gap.
        for (int g = 0; g < made.classGrids.size(); ++g) {
            QCOMPARE(made.classGrids[g].caption, classes[g]);
            QCOMPARE(made.classGrids[g].id, qint64(g + 1));
        }

        for (int period = 0; period < periods; ++period)
            for (int day = 0; day < days && !made.classGrids.isEmpty(); ++day) {
                // Collects the teachers of one period and day over all classes; insert gives false
                // for an id already there, which is a teacher in two places at once. Cells with
                // teacherId 0 are passed over, as several classes may be empty at the same time.
                std::set<qint64> teachers;
                for (const TimeTable::Grid &grid : made.classGrids) {
                    const qint64 teacher = grid.cells[period][day].teacherId;
                    if (teacher != 0)
                        QVERIFY2(teachers.insert(teacher).second,
                                 qPrintable(QStringLiteral("teacher %1 twice in period %2, day %3")
                                                .arg(teacher)
                                                .arg(period + 1)
                                                .arg(day + 1)));
                }
            }
        // Adds a subject's balance to its cells in its own class: Phy with 7 periods over 5 days
        // gives 5 + 2 = 7. A class not chosen has no grid, so the balance alone has to make up the
        // number.
        for (int row = 0; row < given.size(); ++row) {
            const TimeTable::ClassSubject &subject = given[row];
            int placed = 0;
            // Cells are matched by teacher and shortened text, so a data row must not give one
            // teacher two subjects in a class whose names share their first five letters: each
            // would count the other's cells.
            for (const TimeTable::Grid &grid : made.classGrids)
                if (grid.id == subject.classId)
                    for (const QList<TimeTable::Cell> &cells : grid.cells)
                        for (const TimeTable::Cell &cell : cells)
                            placed += cell.teacherId == subject.teacherId
                                && cell.text == TimeTable::CellText(subject.teacherCode, subject.subjectName);
            QCOMPARE(placed + made.balances[row], subject.periodsInAWeek);
        }
    }

    // The teachers of the subjects by code, each with his weekly periods against the week's,
    // and his week: the class name before each of his class cells. The counts of the resources
    // frame come with them.
    void theTeachersWeek()
    {
        QList<TimeTable::ClassSubject> subjects = subjectsOf(
            {"B:T3:Maths:2:ct", "B:T1:Physics:1", "A:T1:Physics:2:ct", "A:T2:Chemistry:1"});
        // The codes are replaced after parsing, so the teacher ids stay 3, 1, 1 and 2. The mixed
        // letter case tests the sorting: anil, Beena, ZED is expected, where a comparison by
        // character code would put anil last.
        subjects[0].teacherCode = QStringLiteral("ZED");
        subjects[2].teacherCode = subjects[1].teacherCode = QStringLiteral("anil");
        subjects[3].teacherCode = QStringLiteral("Beena");
        const TimeTable::Generation made = TimeTable::Generate(classesOf({"A", "B"}), subjects, 2, 2);
        // ZED opens both days in B and anil both in A. In period 2 of day 1 anil's remaining
        // Physics goes to B and Beena's Chemistry to A.
        QCOMPARE(shown(made.classGrids),
                 (QStringList{"A/1: anil-Physi anil-Physi", "A/2: Beena-Chemi .", "B/1: ZED-Maths ZED-Maths",
                              "B/2: anil-Physi ."}));

        QStringList loads;
        for (const TimeTable::TeacherLoad &load : made.teachers)
            loads << QStringLiteral("%1:%2:%3:%4:%5")
                         .arg(load.teacherId)
                         .arg(load.teacherCode)
                         .arg(load.periods)
                         .arg(load.maximum)
                         .arg(load.leisure);
        // For anil, 1 + 2 = 3 periods from two classes out of 2 * 2 = 4 leave 1 free; Beena has 4
        // - 1 = 3 and ZED 4 - 2 = 2.
        QCOMPARE(loads, (QStringList{"1:anil:3:4:1", "2:Beena:1:4:3", "3:ZED:2:4:2"}));
        QCOMPARE(shown(made.teacherGrids),
                 (QStringList{"anil/1: Aanil-Physi Aanil-Physi", "anil/2: Banil-Physi .", "Beena/1: . .",
                              "Beena/2: ABeena-Chemi .", "ZED/1: BZED-Maths BZED-Maths", "ZED/2: . ."}));
        // The lists teachers and teacherGrids run in step: one index is the same teacher in both.
        for (int t = 0; t < made.teacherGrids.size(); ++t) {
            QCOMPARE(made.teacherGrids[t].id, made.teachers[t].teacherId);
            for (const QList<TimeTable::Cell> &cells : made.teacherGrids[t].cells)
                for (const TimeTable::Cell &cell : cells)
                    QVERIFY(cell.isEmpty() || cell.teacherId == made.teacherGrids[t].id);
        }
        // The weekly periods of the four subjects: 2 + 1 + 2 + 1.
        QCOMPARE(made.periodsPerWeek, 6);
        // Three teachers, each (2 - 1) * 2.
        QCOMPARE(made.teacherPeriods, 6);
    }

    void theCellText_data()
    {
        QTest::addColumn<QString>("teacherCode");
        QTest::addColumn<QString>("subjectName");
        QTest::addColumn<QString>("text");
        QTest::newRow("short") << "T1"
                               << "Art"
                               << "T1-Art";
        QTest::newRow("each cut to five") << "TEACHER1"
                                          << "Chemistry"
                                          << "TEACH-Chemi";
        QTest::newRow("exactly five") << "ABCDE"
                                      << "Maths"
                                      << "ABCDE-Maths";
        QTest::newRow("empty") << ""
                               << ""
                               << "-";
    }
    void theCellText()
    {
        QFETCH(QString, teacherCode);
        QFETCH(QString, subjectName);
        QFETCH(QString, text);
        QCOMPARE(TimeTable::CellText(teacherCode, subjectName), text);
    }

    // The subjects of the asked classes of every semester, by class name, the class teacher's
    // subject first whatever its priority, then by priority; a subject whose teacher is no
    // staff member is left out.
    void theClassSubjects_data()
    {
        QTest::addColumn<QList<qint64>>("classIds");
        QTest::addColumn<QStringList>("expected");
        // The first line of each class is the one with a classTeacherId; the others carry 0 there.
        // Code and id differ in this data: T3 has id 4, unlike the teachers of subjectsOf.
        const QStringList bCom{"BCom(21/22):T2:Maths:5:2:2", "BCom(21/22):T1:Physics:4:0:1"};
        const QStringList bSc{"BSc(21/22):T1:Physics:6:1:1", "BSc(21/22):T2:Chemistry:4:0:2",
                              "BSc(21/22):T3:Maths:3:0:4"};
        // BSc is asked for first and has the lower id, yet BCom comes first: the class name
        // decides.
        QTest::newRow("both") << QList<qint64>{BScClass, BComClass} << bCom + bSc;
        QTest::newRow("one") << QList<qint64>{BScClass} << bSc;
        QTest::newRow("none") << QList<qint64>{} << QStringList();
        QTest::newRow("a class of no subject") << QList<qint64>{99} << QStringList();
    }
    void theClassSubjects()
    {
        QFETCH(QList<qint64>, classIds);
        QFETCH(QStringList, expected);
        // No staff member has id 99, so this row must not show up, and the expected lines stay
        // those of the filled data.
        addClassSubject(company(), BScClass, Sem2, Physics, 99, 2);
        QCOMPARE(shown(TimeTable::ReadClassSubjects(company(), classIds)), expected);
    }

    // A subject marked the class teacher's carries the class's class teacher; subjects of equal
    // priority come in one order on both engines.
    void theClassSubjectsOrderIsSettledToTheEnd()
    {
        // With one priority for all subjects, only the class teacher's mark and the order after it
        // are left to sort by.
        company().execute(QStringLiteral("UPDATE tblSubject SET SubjectPriority = 2"));
        // Deepa has id 4, but the line expected below carries 2 as classTeacherId, the same as
        // Maths: the mark brings in the class's own class teacher, not the teacher of the subject.
        // Both marked subjects come before Physics.
        addClassSubject(company(), BComClass, Sem2, Chemistry, Deepa, 1, true);
        QCOMPARE(shown(TimeTable::ReadClassSubjects(company(), {BComClass})),
                 (QStringList{"BCom(21/22):T3:Chemistry:1:2:4", "BCom(21/22):T2:Maths:5:2:2",
                              "BCom(21/22):T1:Physics:4:0:1"}));
    }

    // A new timetable takes its type's next number; each type numbers its own. Stored are the
    // classes joined by commas ("0" for none), the periods and the days, and they read back.
    void newTimeTablesAreNumberedPerType()
    {
        addTimeTableType(company());
        QCOMPARE(save({TimeTableType, 0, {BScClass, BComClass}, 7, 5}), 1);
        QCOMPARE(save({TimeTableType, 0, {BComClass}, 6, 6}), 2);
        QCOMPARE(save({OtherTimeTableType, 0, {}, 8, 3}), 1);
        QCOMPARE(storedRows(company()), (QStringList{"31:1:1,2:7:5", "31:2:2:6:6", "131:1:0:8:3"}));

        const std::optional<TimeTable::Stored> read = TimeTable::ReadTimeTable(company(), TimeTableType, 1);
        QVERIFY(read);
        QCOMPARE(read->vchtypeId, TimeTableType);
        QCOMPARE(read->timeTableId, 1);
        QCOMPARE(read->classIds, (QList<qint64>{BScClass, BComClass}));
        QCOMPARE(read->periodsPerDay, 7);
        QCOMPARE(read->daysPerWeek, 5);
        const std::optional<TimeTable::Stored> other = TimeTable::ReadTimeTable(company(), OtherTimeTableType, 1);
        QVERIFY(other);
        // The stored "0" reads back as an empty list, not as a class with id 0.
        QCOMPARE(other->classIds, QList<qint64>());
        QCOMPARE(other->periodsPerDay, 8);
        // Number 2 is in use, but under the first type.
        QVERIFY(!TimeTable::ReadTimeTable(company(), OtherTimeTableType, 2));
        QVERIFY(!TimeTable::ReadTimeTable(company(), 30, 1));
    }

    // Editing or deleting timetable 1 of one type leaves timetable 1 of another type as it was.
    void aTimeTableIsAddressedByItsTypeAndNumber()
    {
        addTimeTableType(company());
        save({TimeTableType, 0, {BScClass}, 7, 5});
        save({TimeTableType, 0, {BComClass}, 7, 5});
        save({OtherTimeTableType, 0, {BComClass}, 4, 2});

        // Number 1 is given, so that row is rewritten. The classes are stored in the order given,
        // here 2,1, and not sorted.
        QCOMPARE(save({TimeTableType, 1, {BComClass, BScClass}, 6, 6}), 1);
        QCOMPARE(storedRows(company()), (QStringList{"31:1:2,1:6:6", "31:2:2:7:5", "131:1:2:4:2"}));

        remove(TimeTableType, 1);
        QCOMPARE(storedRows(company()), (QStringList{"31:2:2:7:5", "131:1:2:4:2"}));
        remove(OtherTimeTableType, 1);
        QCOMPARE(storedRows(company()), QStringList{"31:2:2:7:5"});
        // The freed number is taken again only as the type's largest plus one.
        QCOMPARE(save({TimeTableType, 0, {BScClass}, 7, 5}), 3);
    }

    // Workstations saving new timetables of one type at once each get a number of their own.
    void workstationsSavingAtOnceGetNumbersOfTheirOwn()
    {
        constexpr int Workstations = 6;
        constexpr int SavesEach = 2;
        QMutex mutex;
        std::set<qint64> numbers;
        const QStringList errors = test::RunAtOnce(Workstations, [&](int) {
            const std::unique_ptr<db::Connection> workstation = m_company.connectAgain();
            for (int s = 0; s < SavesEach; ++s) {
                db::Transaction transaction(*workstation);
                const qint64 id = TimeTable::SaveTimeTable(transaction, {TimeTableType, 0, {BScClass}, 7, 5});
                transaction.commit();
                // Guards only the shared set and is released at the end of each turn of the loop;
                // held around the save, it would keep the workstations from saving at once.
                const QMutexLocker lock(&mutex);
                numbers.insert(id);
            }
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u"; ")));
        // A set drops duplicates, so a size of 6 * 2 = 12 means twelve different numbers; with the
        // largest also 12, numbering from 1 has left no gap.
        QCOMPARE(int(numbers.size()), Workstations * SavesEach);
        QCOMPARE(*numbers.rbegin(), qint64(Workstations * SavesEach));
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblTimeTable")), qint64(Workstations * SavesEach));
    }
};

TAVRIN_REGISTER_TEST(TimeTableTest)

#include "tst_timetable.moc"
