#include "TimeTable.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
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
        // The class's place among the classes by name.
        qsizetype classRank = 0;
    };
    const auto column = [&](const char *name) {
        const int index = rows.fieldIndex(QString::fromLatin1(name));
        if (index < 0)
            throw db::DbError(db::ErrorKind::MissingColumn,
                              QStringLiteral("The class subjects have no field %1.").arg(QLatin1String(name)));
        return index;
    };
    const int classTeachersColumn = column("blnClassTeacher");
    const int classTeacherColumn = column("ClassTeacherID");
    const int classColumn = column("ClassID");
    const int classNameColumn = column("ClassName");
    const int teacherColumn = column("TeacherID");
    const int teacherCodeColumn = column("EmpCode");
    const int subjectColumn = column("SubjectID");
    const int subjectNameColumn = column("SubjectName");
    const int periodsColumn = column("PeriodsInAweek");
    const int priorityColumn = column("SubjectPriority");
    const int semesterColumn = column("SemesterID");

    QList<Row> read;
    read.reserve(rows.recordCount());
    QList<shell::PickEntry> classes;
    QHash<qint64, qsizetype> classOfId;
    for (int r = 0; r < rows.recordCount(); ++r) {
        const db::Recordset::Row &values = rows.row(r);
        Row row;
        row.classTeachers = values.at(classTeachersColumn).toLongLong() != 0;
        row.subject.classId = values.at(classColumn).toLongLong();
        row.subject.className = values.at(classNameColumn).toString();
        row.subject.teacherId = values.at(teacherColumn).toLongLong();
        row.subject.teacherCode = values.at(teacherCodeColumn).toString();
        row.subject.subjectId = values.at(subjectColumn).toLongLong();
        row.subject.subjectName = values.at(subjectNameColumn).toString();
        row.subject.periodsInAWeek = int(values.at(periodsColumn).toLongLong());
        row.subject.teacherOfClass = values.at(classTeacherColumn).toLongLong();
        row.subject.classTeacherId = row.classTeachers ? row.subject.teacherOfClass : 0;
        row.hasPriority = !values.at(priorityColumn).isNull();
        row.priority = values.at(priorityColumn).toLongLong();
        row.semesterId = values.at(semesterColumn).toLongLong();
        if (!classOfId.contains(row.subject.classId)) {
            classOfId.insert(row.subject.classId, classes.size());
            classes.append({row.subject.classId, row.subject.className});
        }
        read.append(row);
    }
    // Each class's name is compared once, not at every comparison of two of its subjects.
    std::sort(classes.begin(), classes.end(), [](const shell::PickEntry &a, const shell::PickEntry &b) {
        return nameBefore(a.text, a.id, b.text, b.id);
    });
    for (qsizetype rank = 0; rank < classes.size(); ++rank)
        classOfId[classes[rank].id] = rank;
    for (Row &row : read)
        row.classRank = classOfId.value(row.subject.classId);
    // By class, the class teacher's subject first, then by priority (a subject without one
    // first, as an ascending order puts NULL first); the subject, semester and teacher settle
    // what is left, so both engines give one order.
    std::sort(read.begin(), read.end(), [](const Row &a, const Row &b) {
        if (a.classRank != b.classRank)
            return a.classRank < b.classRank;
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

    // What each row needs at every try, worked out once: its grid, its cell and its teacher's
    // place among the teachers.
    struct Placing
    {
        qsizetype grid = -1;
        Cell cell;
        qsizetype teacher = -1;
        // Placed by the passes rather than into the first period.
        bool byPasses = false;
    };
    QList<Placing> placings(subjects.size());
    QHash<qint64, qsizetype> teacherSlot;
    for (qsizetype row = 0; row < subjects.size(); ++row) {
        const ClassSubject &subject = subjects[row];
        const auto grid = gridOfClass.constFind(subject.classId);
        // A row of no chosen class, or of no teacher, has nowhere to go: its balance stays.
        if (grid == gridOfClass.cend() || subject.teacherId == 0 || !hasCells)
            continue;
        placings[row].grid = *grid;
        placings[row].cell = Cell{subject.teacherId, CellText(subject.teacherCode, subject.subjectName)};
        placings[row].teacher = teacherSlot.value(subject.teacherId, teacherSlot.size());
        teacherSlot.insert(subject.teacherId, placings[row].teacher);
    }
    // Where each teacher already teaches, cell by cell (period * days + day), in any class: the
    // test a subject's teacher must pass, kept as the grids fill rather than searched for.
    std::vector<std::vector<char>> busy(size_t(teacherSlot.size()), std::vector<char>(size_t(periods * days), 0));
    const auto place = [&](qsizetype row, int period, int day) {
        const Placing &placing = placings[row];
        result.classGrids[placing.grid].cells[period][day] = placing.cell;
        busy[size_t(placing.teacher)][size_t(period * days + day)] = 1;
        --result.balances[row];
    };

    // Which rows the passes place: every row but a class's first class-teacher subject. A second
    // one in the same class is an ordinary subject to them, so none of its periods is lost under
    // the first one's cells.
    QSet<qint64> classesWithTheirTeacher;
    for (qsizetype row = 0; row < subjects.size(); ++row) {
        const ClassSubject &subject = subjects[row];
        if (placings[row].grid < 0)
            continue;
        if (subject.classTeacherId <= 0 || classesWithTheirTeacher.contains(subject.classId)) {
            placings[row].byPasses = true;
            continue;
        }
        classesWithTheirTeacher.insert(subject.classId);
        // The class teacher opens every day with his class.
        for (int day = 0; day < days && result.balances[row] > 0; ++day)
            place(row, 0, day);
    }

    // Each pass gives every subject at most one period, in the first free cell of its class and
    // only where its teacher is in no other class; a subject whose teacher is busy there waits
    // for the next pass, and passes go on for as long as they place anything. Cells are only
    // ever filled, so a class's first free cell never moves back: each grid keeps where it is.
    std::vector<int> firstFree(size_t(result.classGrids.size()), 0);
    const auto nextFree = [&](qsizetype grid) {
        int &at = firstFree[size_t(grid)];
        const Cells &cells = result.classGrids[grid].cells;
        while (at < periods * days && !cells[at / days][at % days].isEmpty())
            ++at;
        return at;
    };
    const auto sumOfBalances = [&] {
        qint64 sum = 0;
        for (const int balance : result.balances)
            sum += std::max(balance, 0);
        return sum;
    };
    qint64 before = 0;
    for (;;) {
        for (qsizetype row = 0; row < subjects.size(); ++row) {
            const Placing &placing = placings[row];
            if (!placing.byPasses || result.balances[row] <= 0)
                continue;
            const int free = nextFree(placing.grid);
            if (free >= periods * days)
                continue;
            if (busy[size_t(placing.teacher)][size_t(free)])
                continue;
            place(row, free / days, free % days);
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
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT ClassIDs, PeriodsPerDay, DaysPerWeek FROM tblTimeTable "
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
