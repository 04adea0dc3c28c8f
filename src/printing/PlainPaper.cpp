/*
 * Copies a report grid's printed columns into a temporary work table and binds a fixed portrait or
 * landscape layout to it. PlainPaperPreview runs the copy and then the layout, on a grid already
 * read by ReadPlainPaperGrid. Each row's value type links the two halves: detail rows become the
 * report's data, while the caption and total rows are read back to fill labels. One connection
 * must serve throughout, because a temporary table belongs to its connection. Column widths bypass
 * the table and reach the layout as percentages.
 */
#include "PlainPaper.h"

#include "ReportSettings.h"
#include "WindowsTemplate.h"

#include "shell/GlobalSettings.h"
#include "shell/helpers/Money.h"

#include "platform/db/Connection.h"
#include "platform/db/Schema.h"
#include "platform/db/Transaction.h"
#include "platform/ui/FlexGrid.h"

#include <QScopeGuard>

namespace tavrin::printing {

namespace {

// These three texts are written to ValueType by the copy and matched by the later queries, so both
// sides must use the same constants.
const QString Caption = QStringLiteral("Caption");
const QString DetailRows = QStringLiteral("DetailRows");
const QString Total = QStringLiteral("TOTAL");
constexpr int FieldLength = 50;
// One more than the work table keeps, so a grid with more than 20 printed columns still shows it
// in the count and the width sum.
constexpr int CountedColumns = 21;

QString fieldName(int number)
{
    return QStringLiteral("Field%1").arg(number);
}

// What tells the two layouts apart when their columns are set up.
struct LayoutShape
{
    double width;      // the twips the columns share
    int placedColumns; // the columns sized and placed
    int filledColumns; // the columns given a caption and a total
    double warnPast;   // past this running width an empty message stops the placing; 0 never
};

// In both shapes the last column gets its caption and total but keeps the place and width the
// layout gave it.
constexpr LayoutShape HorizontalShape{16500, HorizontalPrintColumns - 1, HorizontalPrintColumns, 0};
constexpr LayoutShape VerticalShape{10000, VerticalPrintColumns - 1, VerticalPrintColumns, 11000};
constexpr double PlacingLimit = 16500;

// Applies one change to a column's heading, detail field and total label together, so the three
// stay aligned; a control the layout lacks is skipped.
void forColumn(print::ReportLayout &report, int number, const std::function<void(print::ReportControl &)> &change)
{
    const QString n = QString::number(number);
    for (const QString &name :
         {QStringLiteral("Label") + n, QStringLiteral("txtField") + n, QStringLiteral("LabelSum") + n}) {
        if (print::ReportControl *control = report.control(name))
            change(*control);
    }
}

// False when the portrait layout's columns ran past its warning width and were placed no further.
bool placeColumns(print::ReportLayout &report, const LayoutShape &shape, const ColumnShares &shares)
{
    const print::ReportControl *first = report.control(QStringLiteral("Label1"));
    double running = first ? first->rect.left() : 0;
    const int columns = std::min<int>(shape.placedColumns, int(shares.percent.size()));
    for (int n = 1; n <= columns; ++n) {
        // A share of 25 percent is 2500 twips in the portrait layout and 4125 in the landscape
        // one.
        const double width = shares.percent.at(n - 1) * shape.width / 100;
        forColumn(report, n, [&](print::ReportControl &control) { control.rect.setWidth(width); });
        running += width;
        // The column that crosses the limit has already been sized; those after it keep the
        // layout's own positions and widths.
        if (shape.warnPast > 0 && running > shape.warnPast)
            return false;
        // Portrait has already stopped at 11000, so only landscape ends here, and without a
        // warning.
        if (running > PlacingLimit)
            return true;
        // The next column is moved even when it has no share of its own; it then keeps its width.
        if (n + 1 <= shape.placedColumns)
            forColumn(report, n + 1, [&](print::ReportControl &control) { control.rect.moveLeft(running); });
    }
    return true;
}

void setCaption(print::ReportLayout &report, const QString &name, const QString &caption)
{
    if (print::ReportControl *control = report.control(name))
        control->caption = caption;
}

// Without a caption row the layout's own labels stay. With one, labels beyond the grid's printed
// columns are blanked, because their fields were stored empty.
void fillCaptions(print::ReportLayout &report, const LayoutShape &shape, const QStringList &captionRow)
{
    if (captionRow.isEmpty())
        return;
    for (int n = 1; n <= shape.filledColumns; ++n)
        setCaption(report, QStringLiteral("Label%1").arg(n), captionRow.value(n - 1));
}

void fillTotals(print::ReportLayout &report, const LayoutShape &shape, const QStringList &totalRow,
                const QString &amountFormat)
{
    if (totalRow.isEmpty())
        return;
    for (int n = 1; n <= shape.filledColumns; ++n) {
        const QString total = totalRow.value(n - 1);
        setCaption(report, QStringLiteral("LabelSum%1").arg(n), total);
        // A text is no total, and neither is 0: such a column keeps the layout's own format.
        if (!(leadingNumber(total) > 0))
            continue;
        if (print::ReportControl *field = report.control(QStringLiteral("txtField%1").arg(n)))
            field->format = {print::DataFormat::Type::Custom, amountFormat};
        forColumn(report, n, [](print::ReportControl &control) { control.alignment = print::TextAlignment::Right; });
    }
}

QString valueTypeOf(const ui::FlexGrid &grid, int row)
{
    // Tested before the row number, so a row 0 that carries the total mark counts as a total, not
    // as the caption.
    if (grid.rowData(row) == TotalRowData)
        return Total;
    return row == 0 ? Caption : DetailRows;
}

} // namespace

PlainPaperGrid ReadPlainPaperGrid(const ui::FlexGrid &grid)
{
    PlainPaperGrid read;
    QList<int> printed;
    for (int c = FirstPrintedColumn; c < grid.cols(); ++c) {
        const int width = grid.colWidth(c);
        // Columns narrower than 1 leave no gap: with columns 5, 6 and 7 at widths 0, 1200 and 800,
        // Field1 comes from column 6.
        if (width >= 1) {
            printed.append(c);
            read.widths.append(width);
        }
    }
    read.rows.reserve(size_t(grid.rows()));
    for (int r = 0; r < grid.rows(); ++r) {
        WorkRow row{r, valueTypeOf(grid, r), {}};
        for (int i = 0; i < printed.size() && i < WorkTableFields; ++i)
            row.fields.append(grid.textMatrix(r, printed.at(i)));
        read.rows.push_back(std::move(row));
    }
    return read;
}

QString WorkTableName(const QString &computerName)
{
    QString part;
    // The cut comes before the filter, so PC-01 becomes PC-0 and then PC0.
    for (const QChar c : computerName.left(4)) {
        const char16_t u = c.unicode();
        if ((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9'))
            part.append(c);
    }
    return QStringLiteral("tblDatareportTemp") + part;
}

void PrepareWorkTable(db::Connection &connection, const QString &table)
{
    // A table name cannot be bound as a value and goes into the SQL as text, so it is checked
    // before the first statement.
    if (!db::Connection::isPlainIdentifier(table))
        throw db::DbError(db::ErrorKind::InvalidIdentifier,
                          QStringLiteral("'%1' is not a valid table name.").arg(table));
    // Only this connection's own table is dropped, and only when it has one: a missing table
    // is no error to decide on.
    connection.execute(QStringLiteral("DROP TABLE IF EXISTS ") + connection.dialect().temporaryTable(table));
    const db::Engine engine = connection.engine();
    QStringList columns{db::columnSql({QStringLiteral("SortNo"), db::ColumnType::Integer}, engine),
                        db::columnSql({QStringLiteral("ValueType"), db::ColumnType::Text}, engine)};
    for (int n = 1; n <= WorkTableFields; ++n)
        columns.append(db::columnSql({fieldName(n), db::ColumnType::Text}, engine));
    connection.execute(QStringLiteral("CREATE TEMPORARY TABLE %1 (%2)").arg(table, columns.join(QStringLiteral(", "))));
}

int CopyToWorkTable(db::Connection &connection, const QString &table, const PlainPaperGrid &grid,
                    const std::function<void(int done)> &progress)
{
    QStringList names{QStringLiteral("SortNo"), QStringLiteral("ValueType")};
    for (int n = 1; n <= WorkTableFields; ++n)
        names.append(fieldName(n));
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (?%3)")
                            .arg(table, names.join(QStringLiteral(", ")),
                                 QStringLiteral(", ?").repeated(names.size() - 1));

    int copied = 0;
    int done = 0;
    db::Transaction transaction(connection);
    for (const WorkRow &row : grid.rows) {
        // A first text of 49 characters is copied and one of 50 is not, so the cut below can
        // shorten only the later fields. Caption and total rows are held to the same test.
        if (row.fields.value(0).size() <= LongestFirstText) {
            QVariantList values{row.sortNo, row.valueType};
            for (int i = 0; i < WorkTableFields; ++i)
                values.append(row.fields.value(i).left(FieldLength));
            connection.execute(sql, values);
            ++copied;
        }
        // Skipped rows count too, so the progress still reaches the grid's number of rows.
        if (progress)
            progress(++done);
    }
    transaction.commit();
    return copied;
}

db::Recordset WorkTableDetailRows(db::Connection &connection, const QString &table)
{
    return connection.query(QStringLiteral("SELECT * FROM %1 WHERE ValueType = ? AND RTRIM(LTRIM(Field1)) <> '' "
                                           "ORDER BY SortNo")
                                .arg(table),
                            {DetailRows});
}

QStringList WorkTableRow(db::Connection &connection, const QString &table, const QString &valueType)
{
    QStringList fields;
    for (int n = 1; n <= WorkTableFields; ++n)
        fields.append(fieldName(n));
    const db::Recordset rs = connection.query(QStringLiteral("SELECT %1 FROM %2 WHERE ValueType = ? ORDER BY SortNo")
                                                      .arg(fields.join(QStringLiteral(", ")), table)
                                                  + connection.dialect().limit(1),
                                              {valueType});
    QStringList values;
    // An empty list means there is no such row. A row that was found gives 20 entries even when
    // all are blank, and the callers rely on that difference.
    if (rs.recordCount() == 0)
        return values;
    for (int n = 1; n <= WorkTableFields; ++n)
        values.append(rs.value(0, fieldName(n)).toString());
    return values;
}

// Divides by the summed width of up to 21 columns but gives shares to at most 20, each rounded
// down. Three equal columns get 33 each; 25 equal columns get 4 each, from 100 / 21.
ColumnShares ShareColumns(const QList<int> &widths)
{
    ColumnShares shares;
    qint64 sum = 0;
    for (int i = 0; i < widths.size() && i < CountedColumns; ++i) {
        ++shares.printedColumns;
        sum += widths.at(i);
    }
    // The 64-bit product cannot overflow for int widths, and a zero sum gives shares of 0 instead
    // of a division by zero.
    for (int i = 0; i < widths.size() && i < WorkTableFields; ++i)
        shares.percent.append(sum > 0 ? int(100 * qint64(widths.at(i)) / sum) : 0);
    return shares;
}

PlainPaperLayout ChooseLayout(int printedColumns)
{
    return printedColumns > 10 ? PlainPaperLayout::Horizontal : PlainPaperLayout::Vertical;
}

PlainPaperReportLayout PlainPaperReport(db::Connection &company, const shell::GlobalSettings &settings,
                                        const QString &table, const ColumnShares &shares, const QString &title,
                                        const QString &caption)
{
    const bool horizontal = ChooseLayout(shares.printedColumns) == PlainPaperLayout::Horizontal;
    const LayoutShape &shape = horizontal ? HorizontalShape : VerticalShape;
    PlainPaperReportLayout layout{horizontal ? rptHorizontalprint(company, settings)
                                             : rptVerticalprint(company, settings)};
    print::ReportLayout &report = layout.report;
    // The detail rows are queried here, so the work table must be filled by now.
    report.setData(WorkTableDetailRows(company, table));
    layout.columnsCut = !placeColumns(report, shape, shares);
    fillCaptions(report, shape, WorkTableRow(company, table, Caption));
    fillTotals(report, shape, WorkTableRow(company, table, Total), shell::amountMask(settings.AmountFormat));
    if (horizontal)
        report.orientation = QPageLayout::Landscape;
    report.tag = title;
    report.title = title;
    setCaption(report, QStringLiteral("lblHeading"), caption);
    setCaption(report, QStringLiteral("lblReportName"), title);
    return layout;
}

PlainPaperReportLayout PlainPaperPreview(db::Connection &company, const shell::GlobalSettings &settings,
                                         const PlainPaperGrid &grid, const QString &title, const QString &caption,
                                         CopyProgressSink &progress)
{
    const QString table = WorkTableName(settings.ComputerName);
    progress.begin(int(grid.rows.size()));
    {
        // The guard's block closes before the report is built, so the progress ends first, and it
        // also ends when making or filling the table throws.
        const auto ended = qScopeGuard([&] { progress.end(); });
        PrepareWorkTable(company, table);
        CopyToWorkTable(company, table, grid, [&](int done) { progress.step(done); });
    }
    return PlainPaperReport(company, settings, table, ShareColumns(grid.widths), title, caption);
}

} // namespace tavrin::printing
