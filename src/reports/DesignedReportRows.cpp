#include "DesignedReportRows.h"

#include "ListReport.h"
#include "ReportDrawing.h"

#include "platform/db/Recordset.h"
#include "shell/helpers/FieldValues.h"
#include "shell/helpers/Money.h"

#include <QDate>
#include <QLocale>

#include <cmath>
#include <utility>
#include <vector>

namespace tavrin::reports {

namespace {

bool isNumberType(int type)
{
    switch (type) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool: return true;
    default: return false;
    }
}

// A cell as the passes work on it; turned into the grid's rows once, at the end.
struct Cell
{
    QString text;
    double value = std::nan("");
    bool bold = false;
    bool underline = false;

    bool hasValue() const { return !std::isnan(value); }
    void clear() { *this = Cell(); }
};

struct Row
{
    std::vector<Cell> cells;
    qint64 data = 0;

    explicit Row(int cols) : cells(size_t(cols)) {}
};

// Each pass builds its rows anew: a sub-total row goes in front of the row that starts a new
// group, so that a long report is walked once per definition rather than shifted once per group.
using Rows = std::vector<Row>;

class Builder
{
public:
    Builder(const DesignedReport &report, const QString &amountFormat, const DesignedReportProgress &progress)
        : m_report(report)
        , m_mask(shell::amountMask(amountFormat))
        , m_decimals(shell::amountDecimals(m_mask))
        , m_progress(progress)
    {}

    std::optional<DesignedRows> build(const db::Recordset &records);

private:
    bool loaded(int count, int total) const { return !m_progress.loading || m_progress.loading(count, total); }
    bool formatted() const { return !m_progress.formatting || m_progress.formatting(); }

    // A cell's figure: the number it keeps, else its text's leading number, at the company's
    // decimals.
    double figure(const Cell &cell) const
    {
        return shell::roundAmount(cell.hasValue() ? cell.value : LeadingNumber(cell.text), m_decimals);
    }
    void writeFigure(Cell &cell, double amount) const
    {
        cell.text = shell::formatWithMask(amount, m_mask);
        cell.value = amount;
    }
    double add(double total, double amount) const { return shell::roundAmount(total + amount, m_decimals); }

    // The grid columns (from 1) headed by each display name in turn, compared in upper case.
    QList<int> columnsNamed(const QStringList &names) const;
    QString groupKey(const Row &row, const QList<int> &grouping) const;

    bool subTotalPass(const SubTotalDefinition &definition);
    void cutDates();
    void addGrandTotal();
    DesignedRows finish();

    const DesignedReport &m_report;
    const QString m_mask;
    const int m_decimals;
    const DesignedReportProgress &m_progress;

    QStringList m_headings;
    QList<bool> m_numeric;
    int m_cols = 0;
    Rows m_rows;
    QList<qint64> m_marks;
    QList<int> m_separators;
};

QList<int> Builder::columnsNamed(const QStringList &names) const
{
    QList<int> cols;
    for (const QString &name : names) {
        const QString wanted = name.toUpper();
        for (int col = 1; col < m_cols; ++col) {
            if (m_headings.at(col - 1).toUpper() == wanted)
                cols.append(col);
        }
    }
    return cols;
}

QString Builder::groupKey(const Row &row, const QList<int> &grouping) const
{
    QString key;
    for (const int col : grouping)
        key += row.cells[size_t(col)].text;
    return key.toUpper();
}

// One sub-total definition over the rows as the passes before it left them. A row whose group
// differs from the one before gets the group's sub-total row in front of it; the later rows
// of a group lose their serial number and grouping cells, so that a group reads as a block.
// Sub-total rows of earlier passes are passed over and add nothing. The blank last row closes
// the last group as any change of group does.
bool Builder::subTotalPass(const SubTotalDefinition &definition)
{
    if (!formatted())
        return false;
    struct Running
    {
        int col;
        double total;
    };
    QList<Running> totals;
    for (const int col : columnsNamed(definition.totals))
        totals.append({col, figure(m_rows[1].cells[size_t(col)])});
    const QList<int> grouping = columnsNamed(definition.grouping);
    QString current = groupKey(m_rows[1], grouping);

    Rows passed;
    passed.reserve(m_rows.size() + m_rows.size() / 8);
    passed.push_back(std::move(m_rows[0]));
    passed.push_back(std::move(m_rows[1]));
    for (size_t index = 2; index < m_rows.size(); ++index) {
        if (!formatted())
            return false;
        Row &row = m_rows[index];
        if (row.data == SubTotalRowMark) {
            passed.push_back(std::move(row));
            continue;
        }
        const QString key = groupKey(row, grouping);
        if (key != current) {
            current = key;
            Row subTotal(m_cols);
            subTotal.data = SubTotalRowMark;
            for (Running &running : totals) {
                Cell &cell = subTotal.cells[size_t(running.col)];
                writeFigure(cell, running.total);
                cell.bold = true;
                cell.underline = true;
            }
            for (Running &running : totals)
                running.total = 0;
            passed.push_back(std::move(subTotal));
        } else {
            row.cells[0].clear();
            for (const int col : grouping) {
                row.cells[size_t(col)].clear();
                m_marks[col] = GroupingColumnMark;
            }
        }
        for (Running &running : totals) {
            running.total = add(running.total, figure(row.cells[size_t(running.col)]));
            m_marks[running.col] = TotalledColumnMark;
        }
        passed.push_back(std::move(row));
    }
    m_rows = std::move(passed);
    return true;
}

// A date with its time of day keeps the date: the records show a date and time as
// "dd-MMM-yyyy HH:mm:ss".
void Builder::cutDates()
{
    if (m_report.dateColumns.trimmed().isEmpty())
        return;
    QList<int> cols;
    for (const QString &entry : m_report.dateColumns.split(u','))
        cols.append(int(LeadingNumber(entry)));
    for (const int col : cols) {
        if (col < 0 || col >= m_cols)
            throw DrawingError(QStringLiteral("FormatDateinGrid: column %1 is not in the grid msgDetails of %2 columns.")
                                   .arg(col)
                                   .arg(m_cols),
                               ui::MsgInformation);
    }
    const QLocale english = QLocale::c();
    for (const int col : cols) {
        for (size_t index = 1; index < m_rows.size(); ++index) {
            Cell &cell = m_rows[index].cells[size_t(col)];
            const qsizetype blank = cell.text.indexOf(u' ');
            if (blank < 0)
                continue;
            const QDate date = english.toDate(cell.text.left(blank), QStringLiteral("dd-MMM-yyyy"));
            if (date.isValid())
                cell.text = shell::DateText(date);
        }
    }
}

// The grand total: only a figure column that a sub-total pass totalled, and that groups none,
// is totalled; its figures are written in the amount format on the way.
void Builder::addGrandTotal()
{
    const size_t lastFigureRow = m_rows.size() - 1;
    const auto separator = [this] {
        Row line(m_cols);
        for (Cell &cell : line.cells)
            cell.text = SeparatorText();
        m_separators.append(int(m_rows.size()));
        m_rows.push_back(std::move(line));
    };
    separator();
    Row totalRow(m_cols);
    totalRow.cells[0].text = TotalCaption;
    m_rows.push_back(std::move(totalRow));
    Row &totals = m_rows.back();

    for (const QString &entry : m_report.numberColumns.split(u',')) {
        const int col = int(LeadingNumber(entry));
        if (col <= 0 || col >= m_cols || m_marks[col] == GroupingColumnMark || m_marks[col] != TotalledColumnMark)
            continue;
        double total = 0;
        for (size_t index = 1; index <= lastFigureRow; ++index) {
            Row &row = m_rows[index];
            if (row.data == SubTotalRowMark)
                continue;
            Cell &cell = row.cells[size_t(col)];
            const double amount = figure(cell);
            if (shell::isZeroAmount(amount, m_decimals))
                continue;
            writeFigure(cell, amount);
            total = add(total, amount);
        }
        Cell &cell = totals.cells[size_t(col)];
        writeFigure(cell, total);
        cell.bold = true;
        cell.underline = true;
    }
    separator();
    m_rows.emplace_back(m_cols);
}

DesignedRows Builder::finish()
{
    DesignedRows result;
    result.headings = m_headings;
    result.numeric = m_numeric;
    result.columnMarks = m_marks;
    result.separatorRows = m_separators;
    result.rows = ui::GridRows(m_cols);
    result.rows.reserve(int(m_rows.size()));
    for (const Row &row : m_rows) {
        const int at = result.rows.append();
        if (row.data != 0)
            result.rows.setRowData(at, row.data);
        if (row.data == SubTotalRowMark)
            result.subTotalRows.append(at);
        for (int col = 0; col < m_cols; ++col) {
            const Cell &cell = row.cells[size_t(col)];
            if (!cell.text.isEmpty())
                result.rows.setText(at, col, cell.text);
            if (cell.hasValue())
                result.rows.setValue(at, col, cell.value);
            if (cell.bold)
                result.rows.setBold(at, col, true);
            if (cell.underline)
                result.rows.setUnderline(at, col, true);
        }
    }
    return result;
}

std::optional<DesignedRows> Builder::build(const db::Recordset &records)
{
    const int fields = records.fieldCount();
    m_cols = fields + 1;
    m_headings = records.fieldNames();
    for (int field = 0; field < fields; ++field)
        m_numeric.append(IsFigureColumn(records, field));
    m_marks = QList<qint64>(m_cols, 0);

    Row headings(m_cols);
    headings.cells[0].text = QStringLiteral("SlNo");
    for (int field = 0; field < fields; ++field)
        headings.cells[size_t(field) + 1].text = m_headings.at(field);
    m_rows.push_back(std::move(headings));

    const int total = records.recordCount();
    if (!loaded(0, total))
        return std::nullopt;
    // No record: the headings alone, nothing to number, group or total.
    if (total == 0)
        return finish();

    m_rows.reserve(size_t(total) + 2);
    for (int record = 0; record < total; ++record) {
        const db::Recordset::Row &values = records.row(record);
        Row row(m_cols);
        row.cells[0].text = QString::number(record + 1);
        row.cells[0].value = record + 1;
        for (int field = 0; field < fields; ++field) {
            const QVariant &value = values.at(field);
            if (value.isNull())
                continue;
            Cell &cell = row.cells[size_t(field) + 1];
            cell.text = ListCellText(value);
            if (isNumberType(value.typeId()) && value.typeId() != QMetaType::Bool)
                cell.value = value.toDouble();
        }
        m_rows.push_back(std::move(row));
        if (!loaded(record + 1, total))
            return std::nullopt;
    }
    // The blank row that ends the rows while they are grouped.
    m_rows.emplace_back(m_cols);

    if (!formatted())
        return std::nullopt;
    for (int index = 0; index < m_report.subTotals.size() && index < MostSubTotalDefinitions; ++index) {
        const SubTotalDefinition &definition = m_report.subTotals.at(index);
        if (definition.totals.isEmpty())
            break;
        if (!subTotalPass(definition))
            return std::nullopt;
    }
    if (m_rows.size() > 2)
        m_rows.pop_back();
    cutDates();
    if (!m_report.numberColumns.isEmpty())
        addGrandTotal();
    return finish();
}

} // namespace

bool IsFigureColumn(const db::Recordset &records, int field)
{
    const QString name = records.fieldNames().value(field);
    if (name.contains(QLatin1String("InvNo"), Qt::CaseInsensitive)
        || name.contains(QLatin1String("VchNo"), Qt::CaseInsensitive))
        return false;
    const int type = records.fieldType(field);
    if (isNumberType(type))
        return true;
    if (type != QMetaType::UnknownType)
        return false;
    // An expression the embedded engine declares no type for: its first value tells.
    for (int record = 0; record < records.recordCount(); ++record) {
        const QVariant &value = records.row(record).at(field);
        if (!value.isNull())
            return isNumberType(value.typeId());
    }
    return false;
}

std::optional<DesignedRows> DesignedRowsOf(const db::Recordset &records, const DesignedReport &report,
                                           const QString &amountFormat, const DesignedReportProgress &progress)
{
    return Builder(report, amountFormat, progress).build(records);
}

} // namespace tavrin::reports
