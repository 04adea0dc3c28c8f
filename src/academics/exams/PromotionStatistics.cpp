/*
 * Turns the rows of the promotion grid into class statistics and passes the successful students on
 * to the class window. For the statistics, the member count comes from the database while
 * attendance, results and percentages come from the grid; Count tallies them and ShowCounts writes
 * the figures. SetUpGrid has to prepare the statistics grid beforehand, because ShowCounts fills
 * in numbers but no captions. LoadClass reads the same student rows, keeps those that passed and
 * adds their admission numbers.
 */
#include "PromotionStatistics.h"

#include "PromotionGrid.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/ui/FlexGrid.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/Registry.h"
#include "shell/UserError.h"
#include "shell/WindowNames.h"
#include "shell/WindowOpener.h"
#include "shell/frmMDIMain.h"
#include "shell/helpers/FieldValues.h"
#include "shell/helpers/Money.h"
#include "shell/helpers/ScreenHelpers.h"
#include "students/ClassSemesterFrame.h"
#include "students/Classes.h"
#include "students/frmClass.h"

#include <QCheckBox>
#include <QHash>
#include <QPushButton>
#include <QSet>
#include <QSignalBlocker>
#include <QTreeWidget>

namespace tavrin::academics::PromotionStatistics {

namespace {

// The statistics grid: a fixed first column, then the caption, the number and its percentage.
enum StatisticsColumn { ColCaption = 1, ColNumber = 2, ColPercentage = 3 };
// Row 0 is the heading, so RowCount is 7 and can be used directly as the grid's row count. The
// order must match the captions in SetUpGrid, where 80% stands before 60%.
enum StatisticsRow { RowTotal = 1, RowAttended, RowPassed, RowFailed, RowAbove80, RowAbove60, RowCount };

const QString StatisticsHeading = QStringLiteral("|<Student          |<Number             |>Percentage  ");
const QString PercentMask = QStringLiteral("#0.00");

// A class without members gives no base for a percentage.
const QString NoMembersText = QStringLiteral("The class has no members: no percentage can be worked out.");

QString percentOf(qint64 number, qint64 total, const QString &mask)
{
    // The total must be above 0, which ShowCounts checks first. Converting to double before
    // dividing keeps the fraction: 13 of 40 gives 32.5, where whole-number division would give 0.
    return shell::formatWithMask(double(number) / double(total) * 100, mask);
}

// The admission numbers of the students, read at once.
QHash<qint64, QString> admissionNumbers(db::Connection &company, const QList<qint64> &studentIds)
{
    QHash<qint64, QString> numbers;
    // An empty list has to leave here, because IN () with nothing between the brackets is not
    // valid SQL.
    if (studentIds.isEmpty())
        return numbers;
    // A student may stand in the blocks of several mark lists. Each id is passed once, so the
    // number of placeholders follows the number of different students; the set finds repeats and
    // the list holds the values to bind.
    QVariantList ids;
    QSet<qint64> listed;
    for (qint64 id : studentIds)
        if (!listed.contains(id)) {
            listed.insert(id);
            ids.append(id);
        }
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT StudentID, AdmissionNo FROM tblStudent WHERE StudentID IN (")
            + db::placeholders(ids.size()) + u')',
        ids);
    // A student not found in the table gets no entry, and looking that id up later yields an empty
    // admission number.
    for (int r = 0; r < rows.recordCount(); ++r)
        numbers.insert(rows.value(r, QStringLiteral("StudentID")).toLongLong(),
                       rows.value(r, QStringLiteral("AdmissionNo")).toString());
    return numbers;
}

} // namespace

QList<ResultRow> StudentRows(const ui::FlexGrid &msg)
{
    QList<ResultRow> rows;
    for (int row = PromotionGrid::FirstStudentRow; row < msg.rows(); ++row) {
        const qint64 studentId = msg.rowData(row);
        // Heading rows carry negative row data, from -100 to -500, and student ids start at 1.
        // This one test therefore skips the headings of later blocks as well as rows with no data.
        if (studentId < 1)
            continue;
        // The number held by the cell is preferred; the displayed text is parsed only when the
        // cell holds none.
        const double percentage = msg.hasValue(row, PromotionGrid::ColPercentage)
            ? msg.valueMatrix(row, PromotionGrid::ColPercentage)
            : shell::NumberIn(msg.textMatrix(row, PromotionGrid::ColPercentage));
        rows.append({.studentId = studentId,
                     .name = msg.textMatrix(row, PromotionGrid::ColName),
                     .result = msg.textMatrix(row, PromotionGrid::ColResult),
                     .percentage = percentage});
    }
    return rows;
}

qint64 ClassMemberCount(db::Connection &company, qint64 classId)
{
    return company.scalar(QStringLiteral("SELECT COUNT(StudentID) FROM tblClassStudents WHERE ClassID = ?"), {classId})
        .toLongLong();
}

Counts Count(qint64 total, const QList<ResultRow> &rows)
{
    Counts counts{.total = total};
    for (const ResultRow &row : rows) {
        ++counts.attended;
        // Case is ignored here, while LoadClass compares exactly. A result that is neither text
        // counts as attended only, so passed and failed need not add up to attended.
        if (row.result.compare(QLatin1String(PromotionGrid::PassText), Qt::CaseInsensitive) == 0)
            ++counts.passed;
        else if (row.result.compare(QLatin1String(PromotionGrid::FailText), Qt::CaseInsensitive) == 0)
            ++counts.failed;
        // Both limits are exclusive and the bands overlap: 85 counts in both, 70 only in the
        // first, and exactly 60 in neither.
        if (shell::compareAmount(row.percentage, 60) > 0)
            ++counts.above60;
        if (shell::compareAmount(row.percentage, 80) > 0)
            ++counts.above80;
    }
    return counts;
}

void SetUpGrid(ui::FlexGrid &msgStatistics)
{
    // The grid's signals stay blocked until the function returns, so filling the cells does not
    // set off handlers connected to it.
    const QSignalBlocker quiet(&msgStatistics);
    msgStatistics.setFixedCols(0);
    msgStatistics.setRows(RowCount);
    // The leading bar leaves the fixed first column without a heading, which is why captions start
    // at column 1. The signs < and > align a column left or right.
    msgStatistics.setFormatString(StatisticsHeading);
    msgStatistics.setFixedCols(1);
    const QStringList captions{QStringLiteral("Total"),  QStringLiteral("Attented"), QStringLiteral("Passed"),
                               QStringLiteral("Failed"), QStringLiteral("80%"),      QStringLiteral("60%")};
    // Captions are counted from 0 and rows from RowTotal, so RowAbove80, which is 5, takes the
    // caption at index 4. Clearing the other two cells removes the figures of an earlier class.
    for (int row = RowTotal; row < RowCount; ++row) {
        msgStatistics.setTextMatrix(row, ColCaption, captions.at(row - RowTotal));
        msgStatistics.setTextMatrix(row, ColNumber, QString());
        msgStatistics.setTextMatrix(row, ColPercentage, QString());
    }
    // The total is the base of the other percentages, so its own is fixed at 100 and ShowCounts
    // never writes it.
    msgStatistics.setTextMatrix(RowTotal, ColPercentage, QStringLiteral("100"));
}

// The counts go in first: a class without members still shows them, its percentages left as
// they were.
void ShowCounts(ui::FlexGrid &msgStatistics, const Counts &counts)
{
    const QList<QPair<int, qint64>> numbers{{RowTotal, counts.total},     {RowAttended, counts.attended},
                                            {RowPassed, counts.passed},   {RowFailed, counts.failed},
                                            {RowAbove80, counts.above80}, {RowAbove60, counts.above60}};
    for (const auto &[row, number] : numbers)
        msgStatistics.setTextMatrix(row, ColNumber, QString::number(number));
    // The percentages below divide by the total, so execution must not go past this point when it
    // is 0.
    if (counts.total <= 0)
        throw shell::UserError(NoMembersText);

    // The two percentage bands follow the amount format from the global settings, while the three
    // rows above them use the fixed mask with two decimals.
    const QString amountMask = shell::amountMask(shell::globalSettings().AmountFormat);
    msgStatistics.setTextMatrix(RowAttended, ColPercentage, percentOf(counts.attended, counts.total, PercentMask));
    msgStatistics.setTextMatrix(RowPassed, ColPercentage, percentOf(counts.passed, counts.total, PercentMask));
    msgStatistics.setTextMatrix(RowFailed, ColPercentage, percentOf(counts.failed, counts.total, PercentMask));
    msgStatistics.setTextMatrix(RowAbove80, ColPercentage, percentOf(counts.above80, counts.total, amountMask));
    msgStatistics.setTextMatrix(RowAbove60, ColPercentage, percentOf(counts.above60, counts.total, amountMask));
}

void ShowStatistics(db::Connection &company, qint64 classId, const ui::FlexGrid &msg, ui::FlexGrid &msgStatistics)
{
    // The count is queried and the grid read before ShowCounts starts, so a failing query leaves
    // the figures already shown untouched.
    ShowCounts(msgStatistics, Count(ClassMemberCount(company, classId), StudentRows(msg)));
}

// Only a result of exactly "Pass" goes over. Nothing is written here: the students join the new
// class when the user completes its class semester in the class window and saves it there.
void LoadClass(const ui::FlexGrid &msg)
{
    const QString className = QString::fromLatin1(shell::WindowClass);
    shell::frmMDIMain *main = shell::MainWindow();
    if (!main || !shell::hasRecordWindow(className))
        throw shell::UserError(shell::NothingRegisteredText(className), ui::MsgInformation);
    const shell::RecordWindow::VoucherLoad request{.vchType = QStringLiteral("Class"),
                                                   .editMode = false,
                                                   .vchTypeId = students::Classes::ClassVoucherKind,
                                                   .parentVchTypeId = students::Classes::ClassVoucherKind,
                                                   .classId = 0,
                                                   .semesterId = 0,
                                                   .loadType = shell::RecordWindow::SelectClass};
    if (!shell::OpenRecordWindow(
            *main, {.className = className, .make = shell::recordWindowFactory(className), .voucher = request}))
        return;
    // A window that refused to load has been taken out again.
    auto *window = qobject_cast<students::frmClass *>(shell::SharedWindow(*main, className));
    // The order of the tests matters: startHandOver is called only on a window that exists and is
    // visible, and a refusal from it ends the hand-over before any student is read.
    if (!window || !window->isVisible() || !window->startHandOver())
        return;
    // Student rows begin at index 3, so a grid of fewer than four rows cannot hold one. The class
    // window is already open by now and stays open without receiving anyone.
    if (msg.rows() < 4)
        return;

    QList<ResultRow> passed;
    for (const ResultRow &row : StudentRows(msg))
        if (row.result == QLatin1String(PromotionGrid::PassText))
            passed.append(row);
    QList<qint64> ids;
    for (const ResultRow &row : std::as_const(passed))
        ids.append(row.studentId);
    // The admission numbers are not in the result rows, so they are fetched for all passed
    // students in one query and matched by id below. The students are handed over in grid order.
    const QHash<qint64, QString> admissionNos = admissionNumbers(shell::CompanyConnection(), ids);
    QList<students::frmClass::HandedStudent> handed;
    for (const ResultRow &row : std::as_const(passed))
        handed.append({.studentId = row.studentId, .admissionNo = admissionNos.value(row.studentId), .name = row.name});
    window->handOver(handed);
}

} // namespace tavrin::academics::PromotionStatistics
