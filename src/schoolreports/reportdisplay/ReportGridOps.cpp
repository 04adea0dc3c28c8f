#include "ReportGridOps.h"

#include "reports/ReportDrawing.h"

#include "platform/ui/FlexGrid.h"
#include "shell/GlobalSettings.h"
#include "shell/AppContext.h"
#include "shell/helpers/DataHelpers.h"
#include "shell/helpers/Money.h"
#include "shell/helpers/ScreenHelpers.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <optional>

namespace tavrin::schoolreports {

namespace {

// The totals row of SumupCols carries this row data, so that the window and the print know it.
constexpr qint64 TotalsRowData = 100;
// "Total:" goes into the first column wider than this.
constexpr double NarrowestLabelTwips = 100;

// Holds the grid's painting while many cells change, so a long report is drawn once.
class HeldUpdates
{
public:
    explicit HeldUpdates(ui::FlexGrid &grid)
        : m_grid(grid)
        , m_was(grid.updatesEnabled())
    {
        m_grid.setUpdatesEnabled(false);
    }
    ~HeldUpdates() { m_grid.setUpdatesEnabled(m_was); }
    HeldUpdates(const HeldUpdates &) = delete;
    HeldUpdates &operator=(const HeldUpdates &) = delete;

private:
    ui::FlexGrid &m_grid;
    bool m_was;
};

// The number a cell that reads as a whole number stands for: the one it keeps, else its text
// read whole (digit grouping included, so "1,250.50" is 1250.5 and not the 1 before its comma).
// Nothing for a blank cell or text that is not a number as a whole ("12abc").
std::optional<double> wholeNumber(const ui::FlexGrid &grid, int row, int col)
{
    if (grid.hasValue(row, col))
        return grid.valueMatrix(row, col);
    const QString text = grid.textMatrix(row, col).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double plain = QLocale::c().toDouble(text, &ok);
    if (ok)
        return std::isfinite(plain) ? std::optional<double>(plain) : std::nullopt;
    static const QRegularExpression grouped(QStringLiteral("^[+-]?\\d{1,3}(,\\d{2,3})+(\\.\\d*)?$"));
    if (grouped.match(text).hasMatch()) {
        const double value = QLocale::c().toDouble(QString(text).remove(u','), &ok);
        if (ok)
            return value;
    }
    return std::nullopt;
}

// An amount as the company shows it: its decimals and its digit grouping.
QString amountText(double value, const QString &amountFormat)
{
    const QString mask = shell::amountMask(amountFormat);
    const double rounded = shell::roundAmount(value, shell::amountDecimals(mask));
    return shell::FormatAmount(QString::number(rounded, 'f', shell::amountDecimals(mask)), amountFormat,
                               shell::globalSettings().AmountGroupingMode, amountFormat);
}

void appendLineRow(ui::FlexGrid &grid)
{
    grid.setRows(grid.rows() + 1);
    reports::DrawLineOnGrid(grid, grid.rows() - 1, 0);
}

void appendClosingRows(ui::FlexGrid &grid)
{
    appendLineRow(grid);
    grid.setRows(grid.rows() + 1);
}

QList<int> columnsOf(const QString &strCols)
{
    QList<int> cols;
    for (const QString &entry : strCols.split(u','))
        cols.append(int(reports::LeadingNumber(entry)));
    return cols;
}

} // namespace

void DrawLineOnGrid(ui::FlexGrid &msg, int rowToLine, int startCol)
{
    // A start past the last column writes nothing, the row's height included.
    if (startCol >= msg.cols() && rowToLine >= 0 && rowToLine < msg.rows())
        return;
    reports::DrawLineOnGrid(msg, rowToLine, startCol);
}

void SumupCols(ui::FlexGrid &msgDetails, int startRow, const QList<int> &colNo, const QString &amountFormat)
{
    const HeldUpdates held(msgDetails);
    appendLineRow(msgDetails);
    const int lineRow = msgDetails.rows() - 1;
    msgDetails.setRows(msgDetails.rows() + 1);
    const int totalRow = msgDetails.rows() - 1;

    for (int col = 0; col < msgDetails.cols(); ++col) {
        if (msgDetails.colWidth(col) > 0 && shell::PixelsToTwips(msgDetails.colWidth(col)) > NarrowestLabelTwips) {
            msgDetails.setTextMatrix(totalRow, col, reports::TotalCaption);
            break;
        }
    }

    for (const int col : colNo) {
        // A column the grid has not got adds up nothing and gets no total; the others still do.
        if (col < 0 || col >= msgDetails.cols())
            continue;
        double total = 0;
        for (int row = qMax(0, startRow); row < lineRow; ++row) {
            const std::optional<double> number = wholeNumber(msgDetails, row, col);
            if (!number) {
                // Text that does not read as a number counts its leading figure and stays as typed.
                total += reports::LeadingNumber(msgDetails.textMatrix(row, col));
                continue;
            }
            const QString text = amountText(*number, amountFormat);
            const double shown = shell::roundAmount(*number, shell::amountDecimals(shell::amountMask(amountFormat)));
            msgDetails.setTextMatrix(row, col, text);
            msgDetails.setValueMatrix(row, col, shown);
            total += shown;
        }
        msgDetails.setTextMatrix(totalRow, col, amountText(total, amountFormat));
        msgDetails.setValueMatrix(totalRow, col, total);
        msgDetails.setRowData(totalRow, TotalsRowData);
        msgDetails.setCellFontBold(totalRow, col, true);
        msgDetails.setColAlignment(col, Qt::AlignRight | Qt::AlignVCenter);
    }
    appendClosingRows(msgDetails);
}

void SumupColsStr(ui::FlexGrid &msgDetails, int startRow, const QString &strCols, const QString &amountFormat)
{
    const HeldUpdates held(msgDetails);
    appendLineRow(msgDetails);
    const int lineRow = msgDetails.rows() - 1;
    msgDetails.setRows(msgDetails.rows() + 1);
    const int totalRow = msgDetails.rows() - 1;
    msgDetails.setTextMatrix(totalRow, 0, reports::TotalCaption);
    if (strCols.isEmpty())
        return;

    // Plain: the company's decimals without digit grouping.
    const QString mask = shell::amountMask(amountFormat);
    const int decimals = shell::amountDecimals(mask);
    for (const int col : columnsOf(strCols)) {
        if (col == 0)
            continue;
        if (col < 0 || col >= msgDetails.cols())
            throw shell::UserError(QStringLiteral("SumupColsStr: column %1 is not in the grid %2 of %3 columns.")
                                       .arg(col)
                                       .arg(msgDetails.objectName())
                                       .arg(msgDetails.cols()),
                                   ui::MsgInformation);
        double total = 0;
        for (int row = qMax(0, startRow); row < lineRow; ++row) {
            const double figure = shell::roundAmount(reports::CellNumber(msgDetails, row, col), decimals);
            msgDetails.setTextMatrix(row, col, shell::formatWithMask(figure, mask));
            msgDetails.setValueMatrix(row, col, figure);
            total += figure;
        }
        total = shell::roundAmount(total, decimals);
        msgDetails.setTextMatrix(totalRow, col, shell::formatWithMask(total, mask));
        msgDetails.setValueMatrix(totalRow, col, total);
    }
    appendClosingRows(msgDetails);
}

void FormatDateinGrid(ui::FlexGrid &msg, int startRow, const QString &strCols)
{
    const HeldUpdates held(msg);
    reports::FormatDateinGrid(msg, startRow, strCols);
}

void RemoveDuplicates(ui::FlexGrid &msgDetails, int remDupCol, const QList<int> &removeColIds)
{
    if (remDupCol < 0 || remDupCol >= msgDetails.cols())
        throw shell::UserError(QStringLiteral("RemoveDuplicates: column %1 is not in the grid %2 of %3 columns.")
                                   .arg(remDupCol)
                                   .arg(msgDetails.objectName())
                                   .arg(msgDetails.cols()),
                               ui::MsgExclamation);
    // Every key is read before any is blanked: a row repeats the row above as it was.
    QList<int> repeated;
    QString previous = msgDetails.textMatrix(1, remDupCol).trimmed().toUpper();
    for (int row = 2; row < msgDetails.rows(); ++row) {
        const QString key = msgDetails.textMatrix(row, remDupCol).trimmed().toUpper();
        if (key == previous)
            repeated.append(row);
        previous = key;
    }
    const HeldUpdates held(msgDetails);
    for (const int row : repeated) {
        msgDetails.setTextMatrix(row, remDupCol, QString());
        for (const int col : removeColIds) {
            if (col >= 0 && col < msgDetails.cols())
                msgDetails.setTextMatrix(row, col, QString());
        }
    }
}

} // namespace tavrin::schoolreports
