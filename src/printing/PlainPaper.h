#pragma once

#include "platform/db/Recordset.h"
#include "platform/print/ReportLayout.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace tavrin::db {
class Connection;
}
namespace tavrin::shell {
struct GlobalSettings;
}
namespace tavrin::ui {
class FlexGrid;
}

// The plain-paper preview of a report grid: the grid's printed columns copied row by row into
// a work table, shown in one of the two fixed plain-paper layouts.
namespace tavrin::printing {

// The work table keeps the first 20 printed columns; the grid's first five columns never print.
inline constexpr int WorkTableFields = 20;
inline constexpr int FirstPrintedColumn = 5;
// A row whose first printed text is this long or longer is left out of the copy.
inline constexpr int LongestFirstText = 49;
// The row data of a grid's total row.
inline constexpr qint64 TotalRowData = 100;

// One grid row as the work table takes it.
struct WorkRow
{
    int sortNo = 0;
    QString valueType;  // "Caption", "DetailRows" or "TOTAL"
    QStringList fields; // the printed columns' texts in column order, at most 20
};

// What the preview needs of a grid, read on the window's thread so the copy into the database
// touches no widget.
struct PlainPaperGrid
{
    QList<int> widths;         // every printed column's width, in column order
    std::vector<WorkRow> rows; // every grid row, copied or not
};

PlainPaperGrid ReadPlainPaperGrid(const ui::FlexGrid &grid);

// "tblDatareportTemp" and the first four characters of the computer name, of which only
// letters and digits are kept.
QString WorkTableName(const QString &computerName);

// Every workstation has a work table of its own, whatever its computer's name: a temporary
// table of the connection, dropped when the connection has one and made again, empty.
void PrepareWorkTable(db::Connection &connection, const QString &table);

// Copies the rows into the work table in one transaction, each value bound, cut to 50
// characters, missing fields empty; a row whose first text is longer than 49 characters is
// left out. progress(n) runs after the n-th row, copied or not. Gives the rows copied; throws
// DbError with nothing copied.
int CopyToWorkTable(db::Connection &connection, const QString &table, const PlainPaperGrid &grid,
                    const std::function<void(int done)> &progress = {});

// The rows the layout shows: detail rows with a non-blank first text, in grid order.
db::Recordset WorkTableDetailRows(db::Connection &connection, const QString &table);
// The first row of that value type; an empty list when there is none.
QStringList WorkTableRow(db::Connection &connection, const QString &table, const QString &valueType);

// How the layout's columns share its width.
struct ColumnShares
{
    int printedColumns = 0; // counted up to 21
    QList<int> percent;     // of the first 20 printed columns: whole percent of the counted widths
};
ColumnShares ShareColumns(const QList<int> &widths);

enum class PlainPaperLayout { Horizontal, Vertical };
// More than 10 printed columns need the landscape layout.
PlainPaperLayout ChooseLayout(int printedColumns);

struct PlainPaperReportLayout
{
    print::ReportLayout report;
    // The portrait layout's columns ran past its width and were placed no further: its own
    // warning, an empty message box, is due before the preview.
    bool columnsCut = false;
};

// The chosen layout bound to the work table's detail rows and set up for the grid: each of its
// first columns as wide as its share of the layout's width and placed after the one before it;
// the captions and totals from the work table's "Caption" and first "TOTAL" rows, a column whose
// total is above 0 right-aligned with the amount format; the title as the report's tag and
// name, the caption as its heading.
PlainPaperReportLayout PlainPaperReport(db::Connection &company, const shell::GlobalSettings &settings,
                                        const QString &table, const ColumnShares &shares, const QString &title,
                                        const QString &caption);

// How the copy into the work table shows its progress: the window that asked for the preview
// gives one (a progress window counting the rows).
class CopyProgressSink
{
public:
    virtual ~CopyProgressSink() = default;
    // Before the work table is made: rows are the grid's rows, counted from 0 to rows - 1.
    virtual void begin(int rows) = 0;
    // After the done-th row, copied or not.
    virtual void step(int done) = 0;
    // The copy is over, whether it went through or not; the layout is made after it.
    virtual void end() = 0;
};

// Copies the grid into this workstation's work table (named after the settings' computer) on
// the company connection, its progress told to the sink, and gives the layout its columns
// need: captions, totals, the amount format and right alignment for columns whose total is
// above 0, the title and caption. Throws what the copy or the layout throws, once the progress
// has ended: a table that could not be filled is never shown.
PlainPaperReportLayout PlainPaperPreview(db::Connection &company, const shell::GlobalSettings &settings,
                                         const PlainPaperGrid &grid, const QString &title, const QString &caption,
                                         CopyProgressSink &progress);

} // namespace tavrin::printing
