#include "TimeTable.h"

#include "platform/db/Connection.h"
#include "platform/db/NextId.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>

namespace tavrin::academics::TimeTable {

namespace {

const QString TimeTableTable = QStringLiteral("tblTimeTable");

// Names are ordered here rather than by the engine: SQLite and PostgreSQL collate text
// differently, and the classes and teachers must come in one order whichever engine is used.
bool nameBefore(const QString &a, qint64 idA, const QString &b, qint64 idB)
{
    if (const int byName = a.compare(b, Qt::CaseInsensitive); byName != 0)
        return byName < 0;
    if (const int exact = a.compare(b); exact != 0)
        return exact < 0;
    return idA < idB;
}

using Cells = QList<QList<Cell>>;

Cells emptyCells(int periodsPerDay, int daysPerWeek)
{
    if (periodsPerDay <= 0 || daysPerWeek <= 0)
        return {};
    return Cells(periodsPerDay, QList<Cell>(daysPerWeek));
}

// The first free cell of a class: every day's period 1 before any period 2, so a subject is
// spread over the week before a day gets a second period of anything.
bool nextFreePeriod(const Cells &cells, int &period, int &day)
{
    for (int p = 0; p < cells.size(); ++p)
        for (int d = 0; d < cells[p].size(); ++d)
            if (cells[p][d].isEmpty()) {
                period = p;
                day = d;
                return true;
            }
    return false;
}

bool teacherAvailable(const QList<Grid> &classGrids, qint64 teacherId, int period, int day)
{
    for (const Grid &grid : classGrids)
        if (grid.cells[period][day].teacherId == teacherId)
            return false;
    return true;
}

QString joinedIds(const QList<qint64> &ids)
{
    QStringList texts;
    texts.reserve(ids.size());
    for (const qint64 id : ids)
        texts.append(QString::number(id));
    // A timetable of no class is stored as "0", which names no class when it is read back.
    return texts.isEmpty() ? QStringLiteral("0") : texts.join(u',');
}

QList<qint64> splitIds(const QString &text)
{
    QList<qint64> ids;
    for (const QString &part : text.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 id = part.trimmed().toLongLong(&ok);
        if (ok && id > 0)
            ids.append(id);
    }
    return ids;
}

} // namespace

QList<shell::PickEntry> ClassList(db::Connection &company)
{
    QList<shell::PickEntry> classes = shell::PickEntries(
        company.query(QStringLiteral("SELECT ClassID, ClassName FROM tblClassMaster ORDER BY ClassName, ClassID")));
    std::stable_sort(classes.begin(), classes.end(), [](const shell::PickEntry &a, const shell::PickEntry &b) {
        return nameBefore(a.text, a.id, b.text, b.id);
    });
    return classes;
}

QList<ClassSubject> ReadClassSubjects(db::Connection &company, const QList<qint64> &classIds)
{
    if (classIds.isEmpty())
        return {};
    QVariantList params;
    params.reserve(classIds.size());
    for (const qint64 id : classIds)
        params.append(id);
    // The inner join on the staff table leaves out a subject whose teacher is no staff member:
    // such a row could never be placed against a teacher's other classes.
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT cs.blnClassTeacher, cm.ClassTeacherID, cs.ClassID, s.SubjectID, cm.ClassName, "
                       "cs.TeacherID, s.SubjectName, e.EmpCode, cs.PeriodsInAweek, s.SubjectPriority, "
                       "cs.SemesterID "
                       "FROM tblClassSubject cs "
                       "INNER JOIN tblClassMaster cm ON cm.ClassID = cs.ClassID "
                       "INNER JOIN tblSubject s ON s.SubjectID = cs.SubjectID "
                       "INNER JOIN tblEmployee e ON e.EmpID = cs.TeacherID "
                       "WHERE cs.ClassID IN (")
            + db::placeholders(params.size()) + QStringLiteral(")"),
        params);

    struct Row
    {
        ClassSubject subject;
        bool classTeachers = false;
        bool hasPriority = false;
        qint64 priority = 0;
        qint64 semesterId = 0;
    };
    QList<Row> read;
    read.reserve(rows.recordCount());
    for (int r = 0; r < rows.recordCount(); ++r) {
        const auto value = [&](const char *column) { return rows.value(r, QString::fromLatin1(column)); };
        Row row;
        row.classTeachers = value("blnClassTeacher").toLongLong() != 0;
        row.subject.classId = value("ClassID").toLongLong();
        row.subject.className = value("ClassName").toString();
        row.subject.teacherId = value("TeacherID").toLongLong();
        row.subject.teacherCode = value("EmpCode").toString();
        row.subject.subjectId = value("SubjectID").toLongLong();
        row.subject.subjectName = value("SubjectName").toString();
        row.subject.periodsInAWeek = int(value("PeriodsInAweek").toLongLong());
        row.subject.classTeacherId = row.classTeachers ? value("ClassTeacherID").toLongLong() : 0;
        row.hasPriority = !value("SubjectPriority").isNull();
        row.priority = value("SubjectPriority").toLongLong();
        row.semesterId = value("SemesterID").toLongLong();
        read.append(row);
    }
    // By class, the class teacher's subject first, then by priority (a subject without one
    // first, as an ascending order puts NULL first); the subject, semester and teacher settle
    // what is left, so both engines give one order.
    std::sort(read.begin(), read.end(), [](const Row &a, const Row &b) {
        if (a.subject.classId != b.subject.classId)
            return nameBefore(a.subject.className, a.subject.classId, b.subject.className, b.subject.classId);
        if (a.classTeachers != b.classTeachers)
            return a.classTeachers;
        if (a.hasPriority != b.hasPriority)
            return !a.hasPriority;
        if (a.priority != b.priority)
            return a.priority < b.priority;
        if (a.subject.subjectId != b.subject.subjectId)
            return a.subject.subjectId < b.subject.subjectId;
        if (a.semesterId != b.semesterId)
            return a.semesterId < b.semesterId;
        return a.subject.teacherId < b.subject.teacherId;
    });
    QList<ClassSubject> subjects;
    subjects.reserve(read.size());
    for (const Row &row : read)
        subjects.append(row.subject);
    return subjects;
}

Generation Generate(const QList<ChosenClass> &classes, const QList<ClassSubject> &subjects, int periodsPerDay,
                    int daysPerWeek)
{
    Generation result;
    const int periods = std::max(periodsPerDay, 0);
    const int days = std::max(daysPerWeek, 0);

    // A class chosen twice is drawn into the last of its grids, as the window finds a grid by
    // its class.
    QHash<qint64, qsizetype> gridOfClass;
    for (const ChosenClass &chosen : classes) {
        gridOfClass.insert(chosen.classId, result.classGrids.size());
        result.classGrids.append(Grid{chosen.classId, chosen.className, emptyCells(periods, days)});
    }
    const bool hasCells = periods > 0 && days > 0;

    result.balances.reserve(subjects.size());
    for (const ClassSubject &subject : subjects) {
        result.balances.append(subject.periodsInAWeek);
        result.periodsPerWeek += subject.periodsInAWeek;
    }

    // Which rows the passes place: every row but a class's first class-teacher subject. A second
    // one in the same class is an ordinary subject to them, so none of its periods is lost under
    // the first one's cells.
    QList<bool> byPasses(subjects.size(), false);
    QSet<qint64> classesWithTheirTeacher;
    for (qsizetype row = 0; row < subjects.size(); ++row) {
        const ClassSubject &subject = subjects[row];
        const auto grid = gridOfClass.constFind(subject.classId);
        // A row of no chosen class, or of no teacher, has nowhere to go: its balance stays.
        if (grid == gridOfClass.cend() || subject.teacherId == 0 || !hasCells)
            continue;
        if (subject.classTeacherId <= 0 || classesWithTheirTeacher.contains(subject.classId)) {
            byPasses[row] = true;
            continue;
        }
        classesWithTheirTeacher.insert(subject.classId);
        // The class teacher opens every day with his class.
        QList<Cell> &first = result.classGrids[*grid].cells[0];
        const QString text = CellText(subject.teacherCode, subject.subjectName);
        for (int day = 0; day < days && result.balances[row] > 0; ++day) {
            first[day] = Cell{subject.teacherId, text};
            --result.balances[row];
        }
    }

    // Each pass gives every subject at most one period, in the first free cell of its class and
    // only where its teacher is in no other class; a subject whose teacher is busy there waits
    // for the next pass, and passes go on for as long as they place anything.
    const auto sumOfBalances = [&] {
        qint64 sum = 0;
        for (const int balance : result.balances)
            sum += std::max(balance, 0);
        return sum;
    };
    qint64 before = 0;
    for (;;) {
        for (qsizetype row = 0; row < subjects.size(); ++row) {
            if (!byPasses[row] || result.balances[row] <= 0)
                continue;
            const ClassSubject &subject = subjects[row];
            Cells &cells = result.classGrids[gridOfClass.value(subject.classId)].cells;
            int period = 0;
            int day = 0;
            if (!nextFreePeriod(cells, period, day))
                continue;
            if (!teacherAvailable(result.classGrids, subject.teacherId, period, day))
                continue;
            cells[period][day] = Cell{subject.teacherId, CellText(subject.teacherCode, subject.subjectName)};
            --result.balances[row];
        }
        const qint64 after = sumOfBalances();
        if (after <= 0 || after == before)
            break;
        before = after;
    }

    // The teachers of the subjects, by code, with their weekly load against the week's periods.
    QHash<qint64, qsizetype> loadOfTeacher;
    for (const ClassSubject &subject : subjects) {
        auto found = loadOfTeacher.constFind(subject.teacherId);
        if (found == loadOfTeacher.cend()) {
            found = loadOfTeacher.insert(subject.teacherId, result.teachers.size());
            result.teachers.append(TeacherLoad{subject.teacherId, subject.teacherCode, 0, periods * days, 0});
        }
        result.teachers[*found].periods += subject.periodsInAWeek;
    }
    std::sort(result.teachers.begin(), result.teachers.end(), [](const TeacherLoad &a, const TeacherLoad &b) {
        return nameBefore(a.teacherCode, a.teacherId, b.teacherCode, b.teacherId);
    });
    for (TeacherLoad &load : result.teachers)
        load.leisure = load.maximum - load.periods;
    result.teacherPeriods = int(result.teachers.size()) * (periods - 1) * periods;

    // Each teacher's week as his classes' grids give it.
    result.teacherGrids.reserve(result.teachers.size());
    QHash<qint64, qsizetype> gridOfTeacher;
    for (const TeacherLoad &load : result.teachers) {
        gridOfTeacher.insert(load.teacherId, result.teacherGrids.size());
        result.teacherGrids.append(Grid{load.teacherId, load.teacherCode, emptyCells(periods, days)});
    }
    for (const Grid &classGrid : result.classGrids)
        for (int period = 0; period < classGrid.cells.size(); ++period)
            for (int day = 0; day < classGrid.cells[period].size(); ++day) {
                const Cell &cell = classGrid.cells[period][day];
                const auto teacher = gridOfTeacher.constFind(cell.teacherId);
                if (cell.isEmpty() || teacher == gridOfTeacher.cend())
                    continue;
                result.teacherGrids[*teacher].cells[period][day] = Cell{cell.teacherId, classGrid.caption + cell.text};
            }
    return result;
}

QString CellText(const QString &teacherCode, const QString &subjectName)
{
    return teacherCode.left(5) + u'-' + subjectName.left(5);
}

std::optional<Stored> ReadTimeTable(db::Connection &company, qint64 vchtypeId, qint64 timeTableId)
{
    const db::Recordset rows =
        company.query(QStringLiteral("SELECT ClassIDs, PeriodsPerDay, DaysPerWeek FROM tblTimeTable "
                                     "WHERE VchtypeID = ? AND TimeTableID = ?"),
                      {vchtypeId, timeTableId});
    if (rows.isEmpty())
        return std::nullopt;
    return Stored{vchtypeId, timeTableId, splitIds(rows.text(QStringLiteral("ClassIDs"))),
                  int(rows.integer(QStringLiteral("PeriodsPerDay"))), int(rows.integer(QStringLiteral("DaysPerWeek")))};
}

qint64 SaveTimeTable(db::Transaction &transaction, const Stored &timeTable)
{
    db::Connection &company = transaction.connection();
    qint64 id = timeTable.timeTableId;
    if (id > 0) {
        // Numbers count within a type, so another type's timetable of the same number is not
        // this one; and no other save may slip between the delete and the insert.
        transaction.lock(TimeTableTable);
        company.execute(QStringLiteral("DELETE FROM tblTimeTable WHERE VchtypeID = ? AND TimeTableID = ?"),
                        {timeTable.vchtypeId, id});
    } else {
        id = db::NextId(transaction, TimeTableTable, QStringLiteral("TimeTableID"),
                        db::Where().eq(QStringLiteral("VchtypeID"), timeTable.vchtypeId));
    }
    db::insertRow(company, TimeTableTable,
                  {{QStringLiteral("TimeTableID"), id},
                   {QStringLiteral("ClassIDs"), joinedIds(timeTable.classIds)},
                   {QStringLiteral("PeriodsPerDay"), timeTable.periodsPerDay},
                   {QStringLiteral("DaysPerWeek"), timeTable.daysPerWeek},
                   {QStringLiteral("VchtypeID"), timeTable.vchtypeId}});
    return id;
}

void DeleteTimeTable(db::Transaction &transaction, qint64 vchtypeId, qint64 timeTableId)
{
    transaction.lock(TimeTableTable);
    transaction.connection().execute(QStringLiteral("DELETE FROM tblTimeTable WHERE VchtypeID = ? AND TimeTableID = ?"),
                                     {vchtypeId, timeTableId});
}

} // namespace tavrin::academics::TimeTable
