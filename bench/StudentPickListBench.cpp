// The student pick list filled for all classes and semesters over a school of 20,000 students
// in 400 class semesters: read through the pick list's module into the grid's rows and handed
// to the list in one move, beside the same SELECT read on the bare Qt driver into plain vectors
// of the same texts.

#include "BenchDatabase.h"
#include "Comparisons.h"
#include "Interleaved.h"
#include "StudentsFixture.h"

#include "students/StudentPickList.h"

#include "platform/db/DbError.h"
#include "platform/ui/FlexGrid.h"

#include <QCryptographicHash>
#include <QSqlError>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

namespace tavrin::bench {

namespace {

using namespace students::StudentPickList;

// Reports a failed statement and a failed comparison through the same exception type, so the one
// catch in studentPickList turns either into a skipped benchmark. Being noreturn, it can end a
// branch without a return after it.
[[noreturn]] void wrong(const QString &what)
{
    throw db::DbError(db::ErrorKind::Unknown, what);
}

constexpr int FirstRow = 1; // below the heading

// The row list is a temporary, so the grid can take it over instead of copying it. Row 0, the
// heading, stays untouched.
void throughTheModule(db::Connection &cn, ui::FlexGrid &list)
{
    list.setRowsFrom(FirstRow, StudentPickRows(cn, {.classId = 0, .semesterId = 0, .order = PickListOrder::ByName}));
}

using Cells = std::array<QString, PickListColumnCount>;

// Two parallel vectors: the ID at index i belongs to the row at index i. In the grid the same ID
// sits in the row's data and not in a cell, hence its separate place here.
struct RawList
{
    std::vector<Cells> rows;
    std::vector<qint64> studentIds;
};

struct RawRead
{
    // Prepares the statement once, and read() executes it again each time. The tables must exist
    // by now, or the prepare fails. The four sort columns fix the order completely, which the
    // fingerprints rely on, and all of them are in the select list, as PostgreSQL demands with
    // DISTINCT.
    explicit RawRead(db::Connection &cn) : query(cn.database())
    {
        query.setForwardOnly(true);
        if (!query.prepare(QStringLiteral(
                "SELECT DISTINCT tblStudent.StudentID, tblStudent.AdmissionNo, tblStudent.StudentName, "
                "tblStudent.MiddleName, tblStudent.LastName, tblStudent.AddressPemanent, tblStudent.NameOfFather, "
                "tblClassMaster.ClassName, tblClassMaster.ClassID, tblClassStudents.SemesterID, tblSemester.Semester "
                "FROM tblClassMaster, tblClassStudents, tblSemester, tblStudent "
                "WHERE tblClassStudents.SemesterID = tblSemester.SemesterID "
                "AND tblStudent.StudentID = tblClassStudents.StudentID "
                "AND tblClassMaster.ClassID = tblClassStudents.ClassID "
                "AND COALESCE(tblStudent.StudentTransferred, 0) = 0 AND COALESCE(tblStudent.Deactive, 0) = 0 "
                "ORDER BY tblStudent.StudentName, tblStudent.StudentID, tblClassMaster.ClassID, "
                "tblClassStudents.SemesterID")))
            wrong(query.lastError().text());
    }

    // Appends to out without clearing it, so the caller has to pass an empty list; a second read
    // into the same one would double the rows.
    void read(RawList &out)
    {
        if (!query.exec())
            wrong(query.lastError().text());
        // Both blanks are set even when the middle name is null: student 3 becomes "Shahana
        // Chacko" with two blanks. The fingerprint compares exact text, so the module's rows must
        // be joined in the same way.
        const QChar blank = u' ';
        while (query.next()) {
            out.studentIds.push_back(query.value(0).toLongLong());
            Cells &row = out.rows.emplace_back();
            row[ColAdmissionNo] = query.value(1).toString();
            row[ColStudentName] = query.value(2).toString() + blank + query.value(3).toString() + blank
                + query.value(4).toString();
            row[ColAddress] = query.value(5).toString();
            row[ColParentName] = query.value(6).toString();
            row[ColClassName] = query.value(7).toString();
            // The select list has ClassID, SemesterID, Semester at 8, 9 and 10, while the
            // semester's name is stored before its ID here. Both IDs become text, as the grid's
            // cells are text.
            row[ColClassId] = QString::number(query.value(8).toLongLong());
            row[ColSemester] = query.value(10).toString();
            row[ColSemesterId] = QString::number(query.value(9).toLongLong());
        }
        // Releases the result set but keeps the statement prepared, ready for the next exec.
        query.finish();
    }

    QSqlQuery query;
};

// Digests rows in order, so a swapped pair of rows changes the result as much as a changed cell.
// Cell and ID come through callables, which lets the grid and the plain vectors share one digest.
// Zero rows give the digest of no data.
template <typename CellOf, typename IdOf>
QByteArray fingerprintOf(int rows, CellOf cell, IdOf studentId)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < PickListColumnCount; ++c) {
            const QString text = cell(r, c);
            // The length is in bytes, two for each UTF-16 unit. The local copy of the text keeps
            // the buffer alive while it is hashed.
            hash.addData(QByteArrayView(reinterpret_cast<const char *>(text.utf16()), text.size() * 2));
            // Separates the cells: without it "AB" followed by "C" would digest like "A" followed
            // by "BC".
            hash.addData(QByteArrayView("\x1f", 1));
        }
        const qint64 id = studentId(r);
        // Hashes the ID in the machine's own byte order, which is enough for digests compared
        // within one process.
        hash.addData(QByteArrayView(reinterpret_cast<const char *>(&id), sizeof id));
    }
    return hash.result();
}

QByteArray fingerprintOf(const RawList &raw)
{
    return fingerprintOf(
        int(raw.rows.size()), [&](int r, int c) { return raw.rows[size_t(r)][size_t(c)]; },
        [&](int r) { return raw.studentIds[size_t(r)]; });
}

// Shifts the row index past the heading, so that the grid's row 1 is compared with the first raw
// row.
QByteArray fingerprintOf(const ui::FlexGrid &list)
{
    return fingerprintOf(
        list.rows() - FirstRow, [&](int r, int c) { return list.textMatrix(FirstRow + r, c); },
        [&](int r) { return list.rowData(FirstRow + r); });
}

// The reference: a raw read whose row count is the fixture's own.
const QByteArray &expected(RawRead &raw)
{
    // Made on the first call and shared by later entries into the benchmark. If the count is wrong
    // the lambda throws, the static stays uninitialized and the next call tries again.
    static const QByteArray made = [&] {
        RawList list;
        raw.read(list);
        if (int(list.rows.size()) != studentsfixture::pickListRows())
            wrong(QStringLiteral("the list has %1 rows, the school %2 active memberships")
                      .arg(list.rows.size())
                      .arg(studentsfixture::pickListRows()));
        return fingerprintOf(list);
    }();
    return made;
}

void studentPickList(benchmark::State &state)
{
    BenchDatabase &database = BenchDatabase::current();
    db::Connection &cn = database.connection();
    try {
        // Comes before RawRead, whose constructor prepares a statement on these tables.
        ensureStudentsCompany(database);
        RawRead raw(cn);
        const QByteArray &reference = expected(raw);
        ui::FlexGrid list;
        list.setCols(PickListColumnCount);
        RawList plain;
        bool layerRan = false;
        bool rawRan = false;
        runInterleaved(state,
                       {.prepare =
                            [&] {
                                // Cuts the grid back to its heading, so rows of an earlier round
                                // cannot pass for the result of this one.
                                list.setRows(1);
                                plain = {};
                                // The flags tell the check which sides have run since this reset;
                                // an unfilled list would otherwise be reported as a difference.
                                layerRan = rawRan = false;
                            },
                        .layer =
                            [&] {
                                throughTheModule(cn, list);
                                layerRan = true;
                            },
                        .raw =
                            [&] {
                                raw.read(plain);
                                rawRan = true;
                            },
                        .check =
                            [&] {
                                // Both sides are held against the stored reference and not against
                                // each other, so the message names the side that went wrong.
                                if (layerRan && fingerprintOf(list) != reference)
                                    wrong(QStringLiteral("the pick list differs from the raw read"));
                                if (rawRan && fingerprintOf(plain) != reference)
                                    wrong(QStringLiteral("a raw read differs from the first one"));
                            }});
    } catch (const db::DbError &error) {
        state.SkipWithError(qPrintable(error.message()));
    }
    state.SetItemsProcessed(state.iterations() * studentsfixture::pickListRows() * 2);
}

// The name can recur in the other benchmark files because it sits in an unnamed namespace; merging
// two of these files into one translation unit would make the names clash.
const bool Registered = [] {
    registerComparison(
        {"student pick list of 20000 students in 400 class semesters, all classes", "StudentPickList20000", 1.5, 1.5},
        6, studentPickList);
    return true;
}();

} // namespace

} // namespace tavrin::bench
