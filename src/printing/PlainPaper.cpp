#include "PlainPaper.h"

#include "platform/db/Connection.h"
#include "platform/db/Schema.h"
#include "platform/db/Transaction.h"
#include "platform/ui/FlexGrid.h"

namespace tavrin::printing {

namespace {

const QString Caption = QStringLiteral("Caption");
const QString DetailRows = QStringLiteral("DetailRows");
const QString Total = QStringLiteral("TOTAL");
constexpr int FieldLength = 50;
constexpr int CountedColumns = 21;

QString fieldName(int number)
{
    return QStringLiteral("Field%1").arg(number);
}

QString valueTypeOf(const ui::FlexGrid &grid, int row)
{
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
    for (const QChar c : computerName.left(4)) {
        const char16_t u = c.unicode();
        if ((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9'))
            part.append(c);
    }
    return QStringLiteral("tblDatareportTemp") + part;
}

void PrepareWorkTable(db::Connection &connection, const QString &table)
{
    if (!db::Connection::isPlainIdentifier(table))
        throw db::DbError(db::ErrorKind::InvalidIdentifier, QStringLiteral("'%1' is not a valid table name.").arg(table));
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
                            .arg(table, names.join(QStringLiteral(", ")), QStringLiteral(", ?").repeated(names.size() - 1));

    int copied = 0;
    int done = 0;
    db::Transaction transaction(connection);
    for (const WorkRow &row : grid.rows) {
        if (row.fields.value(0).size() <= LongestFirstText) {
            QVariantList values{row.sortNo, row.valueType};
            for (int i = 0; i < WorkTableFields; ++i)
                values.append(row.fields.value(i).left(FieldLength));
            connection.execute(sql, values);
            ++copied;
        }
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
    if (rs.recordCount() == 0)
        return values;
    for (int n = 1; n <= WorkTableFields; ++n)
        values.append(rs.value(0, fieldName(n)).toString());
    return values;
}

ColumnShares ShareColumns(const QList<int> &widths)
{
    ColumnShares shares;
    qint64 sum = 0;
    for (int i = 0; i < widths.size() && i < CountedColumns; ++i) {
        ++shares.printedColumns;
        sum += widths.at(i);
    }
    for (int i = 0; i < widths.size() && i < WorkTableFields; ++i)
        shares.percent.append(sum > 0 ? int(100 * qint64(widths.at(i)) / sum) : 0);
    return shares;
}

PlainPaperLayout ChooseLayout(int printedColumns)
{
    return printedColumns > 10 ? PlainPaperLayout::Horizontal : PlainPaperLayout::Vertical;
}

void PreviewGridPlainPaper(const ui::FlexGrid &grid, const QString &title, const QString &caption)
{
    Q_UNUSED(grid);
    Q_UNUSED(title);
    Q_UNUSED(caption);
}

} // namespace tavrin::printing
