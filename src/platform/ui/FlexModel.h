#pragma once

#include "FlexRows.h"
#include "GridRows.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>

#include <optional>
#include <vector>

namespace tavrin::ui {

// The cells of a FlexGrid. It counts grid rows, as the grid does; the first grid row is the
// table's header when headerRows() is 1, so the table's rows (what the view sees) start below.
// Texts are kept packed a row at a time (detail::RowStore); looks are shared in a small table
// and each cell holds its number in it; rare roles are kept only for the cells that have them.
class FlexModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // How a cell is drawn beyond its text; the default is the grid's own look.
    struct Look
    {
        QFont font;
        bool hasFont = false;
        QColor fore; // invalid for none
        QColor back;
        int alignment = -1; // -1 for none: the column's

        bool operator==(const Look &other) const = default;
    };

    explicit FlexModel(QObject *parent = nullptr);

    int gridRows() const { return m_store.size(); }
    int cols() const { return m_cols; }
    int headerRows() const { return m_headerRows; }
    // New rows are empty; rows dropped take everything of theirs with them.
    void setGridRows(int count);
    void setCols(int count);
    // 1 shows the first grid row as the header (there must be one), 0 as table row 0.
    void setHeaderRows(int count);

    // Every cell function takes a cell inside the grid.
    QStringView textView(int row, int col) const { return m_store.text(row, col); }
    QString text(int row, int col) const { return textView(row, col).toString(); }
    // Tells cellTextChanged when the text differs from the cell's.
    void setText(int row, int col, const QString &text);

    const Look &look(int row, int col) const { return m_looks[size_t(m_store.row(row).look(col))]; }
    void setLook(int row, int col, const Look &look);
    // The back colour of every listed column of every listed row (all inside the grid), told
    // as one change.
    void setBackColors(const QList<int> &rows, const QList<int> &cols, const QColor &color);
    // Rare roles; an invalid value removes the role from the cell.
    QVariant role(int row, int col, int role) const;
    void setRole(int row, int col, int role, const QVariant &value);
    // Every role of a cell as a view asks for it.
    QVariant cellValue(int row, int col, int role) const;
    void setCellValue(int row, int col, int role, const QVariant &value);
    // A number shared by every cell whose own font is the same; 0 for a cell without one.
    int fontNumber(int row, int col) const;
    // The font of a number fontNumber gave; font for 0 and numbers never given.
    QFont fontOfNumber(int number, const QFont &font) const;

    // The number a cell keeps beside its text; none once its text changes.
    std::optional<double> number(int row, int col) const { return m_store.row(row).numbers.number(col); }
    void setNumber(int row, int col, double value) { m_store.row(row).numbers.set(col, value, m_cols); }

    qint64 rowData(int row) const { return m_store.row(row).data; }
    void setRowData(int row, qint64 value) { m_store.row(row).data = value; }
    bool mergeRow(int row) const { return m_store.row(row).merge; }
    void setMergeRow(int row, bool merge) { m_store.row(row).merge = merge; }

    // Rows go in and out below the header only.
    void insertGridRows(int at, int count);
    void removeGridRows(int at, int count);
    // The rows from firstRow on (below the header) become the given ones, which move in as
    // they are; their bold and underline become looks on font. Cells past the columns are
    // dropped.
    void replaceRowsFrom(int firstRow, GridRows &&rows, const QFont &font);
    // Empties every cell and drops its look, number and rare roles; row data and merge flags
    // stay.
    void clearCells();
    // Sorts the rows from firstRow on by a column's texts, keeping equal rows in their order:
    // numbers as numbers, other text without regard to case, empty cells last.
    void sortRows(int firstRow, int col, Qt::SortOrder order);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

Q_SIGNALS:
    // One cell's text changed through setText or setData; not for rows changed as a whole.
    void cellTextChanged(int row, int col);

private:
    bool isCell(int row, int col) const { return row >= 0 && row < gridRows() && col >= 0 && col < m_cols; }
    void cellChanged(int row, int col, const QList<int> &roles);
    int lookNumber(const Look &look);
    void compactLooks();

    detail::RowStore m_store;
    int m_cols = 0;
    int m_headerRows = 0;
    std::vector<Look> m_looks{Look()}; // a cell's look is its number here; 0 is the plain look
    QHash<Look, int> m_lookNumbers;
    mutable QList<QFont> m_fonts;          // font number n is m_fonts[n - 1]
    mutable std::vector<int> m_fontOfLook; // per look, its font number once asked; -1 before
};

size_t qHash(const FlexModel::Look &look, size_t seed = 0);

} // namespace tavrin::ui
