// A report's rows into the windows' grid: 200,000 rows of 8 texts as a ledger shows them (a
// date, a voucher number, a name, a narration, three amounts, Dr or Cr), built apart from the
// grid and handed to it in one move, beside the same texts built into plain C++ vectors.
// Also tells what the process holds once the grid is filled.

#include "Comparisons.h"
#include "Interleaved.h"

#include "platform/db/DbError.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/GridRows.h"

#include <QDate>
#include <QFile>

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <memory>
#include <vector>

namespace tavrin::bench {

namespace {

constexpr int Rows = 200000;
constexpr int Cols = 8;
constexpr double Megabyte = 1024.0 * 1024.0;

// The texts a ledger report makes of its rows; both sides make every one afresh, as a report
// does from the values it reads.
QString textOf(int row, int col)
{
    static const QString firstNames[] = {u"Anitha"_qs, u"Rahul"_qs, u"Joseph"_qs, u"Fathima"_qs,
                                         u"Vishnu"_qs, u"Meera"_qs, u"Arjun"_qs};
    static const QString lastNames[] = {u"Nair"_qs,     u"Menon"_qs,    u"Thomas"_qs, u"Pillai"_qs,
                                        u"Varghese"_qs, u"Krishnan"_qs, u"Kurian"_qs, u"Rao"_qs,
                                        u"Iyer"_qs,     u"George"_qs,   u"Das"_qs};
    const double amount = (row % 977) * 13.25 + 100;
    switch (col) {
    case 0: return QDate(2025, 4, 1).addDays(row % 365).toString(u"dd-MMM-yyyy"_qs);
    case 1: return QString::number(100000 + row);
    case 2: return firstNames[row % 7] + u' ' + lastNames[row % 11];
    case 3: return QStringLiteral("Tuition fee, term %1, class %2").arg(row % 3 + 1).arg(row % 12 + 1);
    case 4: return row % 2 == 0 ? QString::number(amount, 'f', 2) : QString();
    case 5: return row % 2 == 1 ? QString::number(amount, 'f', 2) : QString();
    case 6: return QString::number(amount * 37 + row, 'f', 2);
    default: return row % 3 == 0 ? u"Cr"_qs : u"Dr"_qs;
    }
}

ui::GridRows builtRows()
{
    ui::GridRows rows(Cols);
    rows.reserve(Rows);
    for (int r = 0; r < Rows; ++r) {
        rows.append();
        for (int c = 0; c < Cols; ++c)
            rows.setText(r, c, textOf(r, c));
    }
    return rows;
}

using PlainRows = std::vector<std::vector<QString>>;

PlainRows builtPlainRows()
{
    PlainRows rows;
    rows.reserve(Rows);
    for (int r = 0; r < Rows; ++r) {
        std::vector<QString> cells;
        cells.reserve(Cols);
        for (int c = 0; c < Cols; ++c)
            cells.push_back(textOf(r, c));
        rows.push_back(std::move(cells));
    }
    return rows;
}

std::unique_ptr<ui::FlexGrid> reportGrid()
{
    auto grid = std::make_unique<ui::FlexGrid>();
    grid->setFormatString(u"<Date|<Vch No|<Particulars|<Narration|>Debit|>Credit|>Balance|<"_qs);
    grid->setRows(1);
    return grid;
}

double residentMegabytes()
{
    QFile statm(u"/proc/self/statm"_qs);
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / Megabyte : 0;
}

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) * 1024.0 / Megabyte; // kilobytes on Linux
}

void check(bool held, const char *what)
{
    if (!held)
        throw db::DbError(db::ErrorKind::Unknown, QString::fromLatin1(what));
}

void fillGrid(benchmark::State &state)
{
    // What the fill holds, measured first, before the plain side has made anything.
    double textBytes = 0;
    for (int r = 0; r < Rows; ++r) {
        for (int c = 0; c < Cols; ++c)
            textBytes += double(textOf(r, c).size()) * sizeof(char16_t);
    }
    const double residentBefore = residentMegabytes();
    auto grid = reportGrid();
    grid->setRowsFrom(1, builtRows());
    state.counters["peak_MB"] = peakMegabytes();
    state.counters["grid_MB"] = residentMegabytes() - residentBefore;
    state.counters["text_MB"] = textBytes / Megabyte;

    PlainRows plain;
    runInterleaved(
        state,
        {.prepare =
             [&] {
                 // Each side starts from an empty grid and no rows, as a report does.
                 grid->setRows(1);
                 plain = PlainRows();
             },
         .layer = [&] { grid->setRowsFrom(1, builtRows()); },
         .raw = [&] { plain = builtPlainRows(); },
         .check =
             [&] {
                 const bool gridSide = grid->rows() > 1;
                 if (gridSide) {
                     check(grid->rows() == Rows + 1, "the grid does not hold the rows");
                     for (const int r : {0, 1, Rows / 2, Rows - 1}) {
                         for (int c = 0; c < Cols; ++c)
                             check(grid->textMatrix(r + 1, c) == textOf(r, c), "a cell of the grid is wrong");
                     }
                 } else {
                     check(int(plain.size()) == Rows, "the vectors do not hold the rows");
                     for (const int r : {0, 1, Rows / 2, Rows - 1}) {
                         for (int c = 0; c < Cols; ++c)
                             check(plain[size_t(r)][size_t(c)] == textOf(r, c), "a cell of the vectors is wrong");
                     }
                 }
             }});
    state.SetItemsProcessed(state.iterations() * Rows * Cols * 2);
}

// Registered with the others before main runs them; the grid is made only then.
const bool Registered = [] {
    registerComparison({"fill 200000 rows x 8 columns into the grid", "GridFill200000x8", 1.5, 1.5}, 6, fillGrid);
    return true;
}();

} // namespace

} // namespace tavrin::bench
