/*
 * Fills combo boxes, list boxes, tree-widget lists and flex grids from database rows, and sorts,
 * exports, copies or restores what they show. FillControl reads everything through readListing
 * before it empties the control, so a failed read leaves the old rows standing. For a list view,
 * setListColumns stores a key on each header, the column number followed by its sort kind, and the
 * cell formatting, the sorting and the workbook export choose their path by looking for a kind
 * name in that key. Sorting and export work from the shown text, not the database values, so
 * display formats and parsers must agree. DropDownCombo puts the DroppedListKeys filter in place
 * before it opens a list.
 */
#include "ListHelpers.h"

#include "FieldValues.h"
#include "WaitCursor.h"
#include "shell/frmInitialize.h"

#include <QProgressBar>

#include "Money.h"
#include "shell/AppContext.h"
#include "shell/ErrorText.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/office/Outputs.h"
#include "platform/office/XlsxWriter.h"
#include "platform/sys/UserSettings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Messages.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSet>
#include <QTemporaryFile>
#include <QTextEdit>
#include <QTreeWidget>

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>

namespace tavrin::shell {

namespace {

// Column widths the windows were laid out with, in twips, at 15 twips to the pixel.
constexpr int ListColumnWidth = 2000 / 15;
// The grid's own border and scroll bar take about 400 twips of its width.
constexpr int GridFitMargin = 27;

// Each list carries its own sort state as dynamic properties. The stored column counts from 0,
// while the sort functions take an index counting from 1.
const char SortKeyProperty[] = "tavrinSortKey";
const char SortAscendingProperty[] = "tavrinSortAscending";

// ---- sort kinds and formatting --------------------------------------------------------

QString shownDate(const QVariant &value)
{
    // A value that is no date is shown as its plain text. The C locale keeps month names in
    // English on every system, and itemDate reads them back in the same locale; a DateFormat that
    // none of ListDateFormats can read sorts and exports as mere text.
    const QDate date = db::toDate(value);
    if (!date.isValid())
        return value.toString();
    const QString format = globalSettings().DateFormat.isEmpty() ? QStringLiteral("dd-MMM-yyyy")
                                                                 : globalSettings().DateFormat;
    return QLocale::c().toString(date, format);
}

QString shownAmount(const QVariant &value)
{
    // Nulls do not come this far from listCellText, which shows them blank; a value that cannot be
    // converted to a number is formatted as 0.
    return formatWithMask(value.toDouble(), amountMask(globalSettings().AmountFormat));
}

// ---- typed sort ------------------------------------------------------------------------

int sortKey(const QTreeWidget &list)
{
    // A list that was never sorted counts as sorted by column 0, ascending.
    return list.property(SortKeyProperty).isValid() ? list.property(SortKeyProperty).toInt() : 0;
}

bool sortAscending(const QTreeWidget &list)
{
    return list.property(SortAscendingProperty).isValid() ? list.property(SortAscendingProperty).toBool() : true;
}

void setSortState(QTreeWidget &list, int key, bool ascending)
{
    // Callers switch the widget's own sorting off first: with it on, moving the header's indicator
    // would make the tree sort itself by plain text.
    list.setProperty(SortKeyProperty, key);
    list.setProperty(SortAscendingProperty, ascending);
    list.header()->setSortIndicator(key, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

QString sortText(const QTreeWidgetItem *item, int column)
{
    // The text is cut to 32 characters before it is trimmed, so leading blanks count towards the
    // 32. Numbers and dates are parsed from this; the text sort compares the whole cell instead.
    return item->text(column).left(32).trimmed();
}

// Amounts may be shown with group separators or the "(-)" sign; text that is no number
// counts as 0, like a blank, so that every row has a place in the order.
double itemNumber(const QTreeWidgetItem *item, int column)
{
    // For example "1,23,456.50" loses its commas and gives 123456.5, and "(-)250.00" becomes
    // "-250.00" and gives -250.
    QString text = sortText(item, column);
    text.remove(u',');
    text.replace(QLatin1String("(-)"), QLatin1String("-"));
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
    return ok ? value : 0.0;
}

// The ways a list shows its dates.
const QStringList ListDateFormats = {
    QStringLiteral("dd-MMM-yyyy"), QStringLiteral("d-MMM-yyyy"), QStringLiteral("dd/MMM/yyyy"),
    QStringLiteral("dd/MM/yyyy"),  QStringLiteral("d/M/yyyy"),   QStringLiteral("dd-MM-yyyy"),
    QStringLiteral("yyyy-MM-dd"),  QStringLiteral("dd-MMM-yy"),  QStringLiteral("dd/MM/yy"),
};

QDate itemDate(const QTreeWidgetItem *item, int column)
{
    // Blank cells get a date before the usual ones and unreadable texts one far after, so
    // ascending order runs blanks, real dates, unreadable texts.
    const QString text = sortText(item, column);
    if (text.isEmpty())
        return QDate(1899, 12, 30);
    // The first pattern that reads the text wins, so the order of ListDateFormats matters wherever
    // two patterns could read the same text.
    for (const QString &format : ListDateFormats) {
        const QDate date = QLocale::c().toDate(text, format);
        if (date.isValid())
            return date;
    }
    return QDate(4501, 1, 1);
}

// Sorts the rows in place, keeping the selection and the current row.
template <typename Less>
void sortRows(QTreeWidget &list, Less less)
{
    // Taking the rows out of the tree loses the selection and the current row, so both are noted
    // first. The item pointers stay valid, because takeTopLevelItem hands the item over without
    // deleting it.
    QTreeWidgetItem *current = list.currentItem();
    const QList<QTreeWidgetItem *> selected = list.selectedItems();
    QList<QTreeWidgetItem *> items;
    while (list.topLevelItemCount() > 0)
        items.append(list.takeTopLevelItem(0));
    // The stable sort leaves equal rows in their earlier order, so sorting by one column and then
    // by another keeps the first as the order within equal values.
    std::stable_sort(items.begin(), items.end(), less);
    list.addTopLevelItems(items);
    for (QTreeWidgetItem *item : selected)
        item->setSelected(true);
    // NoUpdate moves only the current row; the default would also change the selection just
    // restored.
    if (current)
        list.setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
}

// A click on the column already sorted flips the order; another column starts ascending.
void advanceSortState(QTreeWidget &list, int index)
{
    // This must come before setSortState, which moves the header's indicator. The index counts
    // from 1: with column 2 stored, index 3 is the same column and flips the order, while index 5
    // stores column 4 ascending.
    list.setSortingEnabled(false);
    if (index == sortKey(list) + 1)
        setSortState(list, index - 1, !sortAscending(list));
    else
        setSortState(list, index - 1, true);
}

template <typename Value>
void sortByValue(QTreeWidget &list, Value value)
{
    // Column and direction come from the stored state, so the state must be advanced before this
    // is called.
    const int column = sortKey(list);
    const bool ascending = sortAscending(list);
    // Descending order swaps the operands rather than negating the result: a negated "less" would
    // be true for equal values, which std::stable_sort does not allow.
    sortRows(list, [&](const QTreeWidgetItem *a, const QTreeWidgetItem *b) {
        return ascending ? value(a, column) < value(b, column) : value(b, column) < value(a, column);
    });
}

void sortText(QTreeWidget &list, int index)
{
    // Unlike advanceSortState, the direction flips on each call, whichever column was sorted
    // before. Case is ignored and cells are compared as whole texts.
    list.setSortingEnabled(false);
    const bool ascending = !sortAscending(list);
    setSortState(list, index - 1, ascending);
    const int column = index - 1;
    sortRows(list, [&](const QTreeWidgetItem *a, const QTreeWidgetItem *b) {
        const int order = QString::compare(a->text(column), b->text(column), Qt::CaseInsensitive);
        return ascending ? order < 0 : order > 0;
    });
}

// ---- FillControl -------------------------------------------------------------------------

bool isTextBox(const QWidget *control)
{
    // FillControl turns these away, since they hold a single value and have no rows to fill.
    return qobject_cast<const QLineEdit *>(control) || qobject_cast<const QTextEdit *>(control)
        || qobject_cast<const QPlainTextEdit *>(control) || qobject_cast<const QAbstractSpinBox *>(control);
}

bool isConnectionFailure(const db::DbError &error)
{
    return error.kind() == db::ErrorKind::ConnectionLost || error.kind() == db::ErrorKind::ConnectionFailed;
}

// A lost connection is opened again once and the read repeated; any other failure is shown.
// Inside a transaction neither: the failure is the save's own, which rolls back and says why
// once, and reopening the connection would drop the save's other work unseen.
template <typename Read>
auto readListing(QWidget *control, db::Connection &connection, const Read &read)
    -> std::optional<decltype(read(connection))>
{
    // Inside a transaction an exception passes straight through FillControl to its caller.
    if (connection.inTransaction())
        return read(connection);
    // The outer try also covers the inner handler, so a failure while reopening or in the second
    // read is reported below instead of starting another attempt. The read can therefore run twice
    // and must be repeatable.
    try {
        try {
            return read(connection);
        } catch (const db::DbError &error) {
            if (!isConnectionFailure(error))
                throw;
            connection.close();
            connection.open();
            ui::MsgBox(QStringLiteral("Connection Restablished"), ui::MsgInformation);
            return read(connection);
        }
    } catch (const db::DbError &error) {
        // The control is shown even if it was hidden, and the empty result tells FillControl to
        // return 0 without touching its content.
        control->setVisible(true);
        ui::MsgBox(ErrorText(error), ui::MsgCritical);
        return std::nullopt;
    }
}

void emptyControl(QWidget *control)
{
    // Items go but columns stay: a tree keeps its header, and a grid keeps its fixed rows plus one
    // blank row, which is where fillGrid writes its first record.
    if (auto *combo = qobject_cast<QComboBox *>(control)) {
        combo->clear();
    } else if (auto *box = qobject_cast<QListWidget *>(control)) {
        box->clear();
    } else if (auto *view = qobject_cast<QTreeWidget *>(control)) {
        view->clear();
    } else if (auto *grid = qobject_cast<ui::FlexGrid *>(control)) {
        grid->setRows(grid->fixedRows() + 1);
        for (int c = 0; c < grid->cols(); ++c)
            grid->setTextMatrix(grid->rows() - 1, c, QString());
    }
}

// The progress window for one fill, tied to its scope: the constructor shows it, step moves it on
// by one and the destructor removes it. When nothing is to be shown m_window stays null and both
// do nothing more.
class Progress
{
public:
    Progress(bool show, int count)
    {
        if (!show)
            return;
        m_caption = QStringLiteral("Loading %1 Items. Please wait....").arg(count);
        // The active window is noted before the progress window exists, as afterwards the answer
        // could be the progress window itself. The QPointer turns null if that window is destroyed
        // meanwhile.
        m_previous = QApplication::activeWindow();
        m_window = std::make_unique<frmInitialize>(m_previous);
        // Only a sign of progress: the window the user works in keeps the keyboard.
        m_window->setAttribute(Qt::WA_ShowWithoutActivating);
        m_window->prg->setRange(0, count);
        m_window->show();
        m_window->ShowProgress(m_caption, 0);
    }
    ~Progress()
    {
        // The window has to be gone before activeWindow is asked below, or it could still be the
        // one reported.
        m_window.reset();
        // Where a desktop made the progress window active anyway, the window the user was in
        // takes the keyboard back: nothing else would, and the next keys would go nowhere.
        if (m_previous && !QApplication::activeWindow())
            QApplication::setActiveWindow(m_previous);
    }
    Progress(const Progress &) = delete;
    Progress &operator=(const Progress &) = delete;

    void step()
    {
        if (m_window)
            m_window->ShowProgress(m_caption, m_window->prg->value() + 1);
    }

private:
    QString m_caption;
    QPointer<QWidget> m_previous;
    std::unique_ptr<frmInitialize> m_window;
};

// Entries without a text (a row whose name is null) are left out.
void fillItems(QComboBox *combo, QListWidget *box, const QList<PickEntry> &entries, Progress &progress)
{
    // Exactly one of combo and box is set; the callers make sure of that.
    if (combo)
        combo->setCurrentIndex(-1);
    else
        box->setCurrentRow(-1);
    for (const PickEntry &entry : entries) {
        // Counted before the null check, so that the bar reaches its full range even when entries
        // are skipped.
        progress.step();
        if (entry.text.isNull())
            continue;
        if (combo) {
            combo->addItem(entry.text, entry.id);
        } else {
            // Giving the list box as parent both appends the item and makes the box its owner.
            auto *item = new QListWidgetItem(entry.text, box);
            item->setData(Qt::UserRole, entry.id);
        }
    }
    if (combo && combo->count() > 0) {
        // The choice ends on the first item of the whole list, also when the entries were appended
        // behind older ones.
        combo->setCurrentIndex(0);
    } else if (box && box->count() > 0) {
        box->setCurrentRow(0);
        box->item(0)->setSelected(true);
    }
}

void setListColumns(QTreeWidget *view, const db::Recordset &rs)
{
    // Field 0 is the row's id and gets no column, so column c shows field c + 1: a recordset of
    // four fields makes three columns. The lower bound of 0 covers a recordset without fields.
    const int columns = std::max(rs.fieldCount() - 1, 0);
    view->setColumnCount(columns);
    QTreeWidgetItem *header = view->headerItem();
    for (int c = 0; c < columns; ++c) {
        const int field = c + 1;
        // The key is the column number from 1 followed by what ColumnSortKind returns. Everything
        // later searches it for "Date", "Float", "Numeric" or "Text", so those words are the
        // contract between filling, sorting and exporting.
        const QString key = QString::number(c + 1) + ColumnSortKind(rs, field);
        header->setText(c, rs.fieldNames().at(field));
        header->setData(c, Qt::UserRole, key);
        header->setTextAlignment(c,
                                 key.contains(QLatin1String("Float")) ? Qt::AlignRight | Qt::AlignVCenter
                                                                      : Qt::AlignLeft | Qt::AlignVCenter);
        // The view may have been filled before with a hidden SortNumber column in this place, so
        // each column is made visible again first.
        view->setColumnHidden(c, false);
        view->setColumnWidth(c, ListColumnWidth);
        if (rs.fieldNames().at(field).compare(QLatin1String("SortNumber"), Qt::CaseInsensitive) == 0) {
            view->setColumnWidth(c, 0);
            view->setColumnHidden(c, true);
        }
    }
}

QString listCellText(const QString &columnKey, const QVariant &value)
{
    // The kind in the key decides the form: dates and amounts follow the global settings, anything
    // else is the value's own text. An empty key therefore always gives plain text.
    if (value.isNull())
        return QString();
    if (columnKey.contains(QLatin1String("Date")))
        return shownDate(value);
    if (columnKey.contains(QLatin1String("Float")))
        return shownAmount(value);
    return value.toString();
}

void fillListView(QTreeWidget *view, db::Recordset &rs, Progress &progress)
{
    // The columns and their keys must stand before the rows are made, since the loop reads the
    // column count and the keys from the view.
    setListColumns(view, rs);
    view->clear();
    QList<QTreeWidgetItem *> items;
    int position = 0;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        progress.step();
        auto *item = new QTreeWidgetItem;
        ++position;
        // The row's key joins id and position: id 42 in the third row gives "42Key3". The position
        // keeps keys distinct when an id occurs twice.
        item->setData(0, Qt::UserRole, rs.value(0).toString() + QStringLiteral("Key") + QString::number(position));
        for (int c = 0; c < view->columnCount(); ++c) {
            const QString key = view->headerItem()->data(c, Qt::UserRole).toString();
            // The first column is passed an empty key, so it shows its value as plain text
            // whatever its kind.
            item->setText(c, listCellText(c == 0 ? QString() : key, rs.value(c + 1)));
            if (c > 0 && key.contains(QLatin1String("Float")))
                item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        }
        items.append(item);
    }
    // The items belong to no one until this call gives them to the view, which takes them all in
    // one insertion instead of redrawing row by row.
    view->addTopLevelItems(items);
}

void fillGrid(ui::FlexGrid *grid, db::Recordset &rs, Progress &progress)
{
    grid->clear();
    // One column more than there are fields, so a spare column remains on the right.
    grid->setCols(rs.fieldCount() + 1);
    for (int f = 0; f < rs.fieldCount(); ++f)
        grid->setTextMatrix(0, f, rs.fieldNames().at(f).trimmed());
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        progress.step();
        // Each record goes into the last row and then a new blank one is added, so the grid ends
        // with an empty row. Starting from one fixed and one blank row, three records fill rows 1
        // to 3 and leave row 4 blank.
        const int row = grid->rows() - 1;
        for (int f = 0; f < rs.fieldCount(); ++f) {
            const QVariant value = rs.value(f);
            grid->setTextMatrix(row, f, value.isNull() ? QStringLiteral("<NULL>") : value.toString());
        }
        grid->setRows(grid->rows() + 1);
    }
}

// ---- grids and lists --------------------------------------------------------------------

std::optional<double> numberIn(const QString &text)
{
    // Unlike itemNumber, a blank or a text that is no number gives no value rather than 0, so
    // callers can tell the two apart: "1,250.00" gives 1250, "" gives nothing.
    QString plain = text.trimmed();
    plain.remove(u',');
    bool ok = false;
    const double value = QLocale::c().toDouble(plain, &ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

void copyGridRow(const ui::FlexGrid &source, ui::FlexGrid &destination, int row)
{
    // The destination must already have this row and these columns; CopyGrid sizes it first.
    // Column data is written again with each row, which is harmless as it stays the same.
    for (int c = 0; c < source.cols(); ++c) {
        destination.setTextMatrix(row, c, source.textMatrix(row, c));
        destination.setColData(c, source.colData(c));
    }
    destination.setRowData(row, source.rowData(row));
}

void sendKey(QWidget &target, int key, Qt::KeyboardModifiers modifiers)
{
    // sendEvent delivers the key at once, through the target's event filters, and returns after it
    // was handled, so the event may live on the stack.
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(&target, &press);
}

// A list dropped open takes the keys the user types. Those that move in the list stay with
// it; the rest are the box's own: typing and deleting in an editable box (its type-ahead
// among them), and Enter and Tab, which take the highlighted item, close the list and then
// do in the box what they always do (moving on to the next field). Function keys and
// shortcuts close the list and go on to the window (F5 saves, F9 goes to the lines): an open
// list must never swallow them.
class DroppedListKeys : public QObject
{
public:
    DroppedListKeys(QComboBox *combo, QObject *parent) : QObject(parent), m_combo(combo)
    {
        setObjectName(QStringLiteral("tavrinDroppedListKeys"));
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_combo)
            return false;
        // The filter sits on both the box and its list. Events of the box are only watched and
        // passed on, so a key forwarded to the box below does not come back into the forwarding
        // branch.
        if (watched == m_combo) {
            // The list goes with the box: focus leaving for another field closes it.
            if (event->type() == QEvent::FocusOut && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason
                && m_combo->view()->isVisible())
                m_combo->hidePopup();
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        // The highlighted item is taken before the list closes and before the key goes on, so
        // whatever Enter or Tab sets off in the box already sees the new choice.
        if (leavesTheList(key->key())) {
            takeHighlightedItem();
            m_combo->hidePopup();
        } else if (isForTheWindow(*key)) {
            m_combo->hidePopup();
        } else if (!m_combo->isEditable() || !editsTheBox(*key)) {
            // Arrow keys and, in a box that cannot be edited, letters stay with the list, which
            // moves or searches by them itself.
            return false;
        }
        // The copy keeps text, modifiers and repeat state, because the box's type-ahead works from
        // the text and the modifiers of the event.
        QKeyEvent forwarded(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(),
                            ushort(key->count()));
        QCoreApplication::sendEvent(m_combo, &forwarded);
        if (m_combo)
            HighlightChosenItem(*m_combo);
        return true;
    }

private:
    static bool leavesTheList(int key)
    {
        return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Backtab;
    }

    static bool isForTheWindow(const QKeyEvent &key)
    {
        // F4 is left out because it is the key by which a Qt combo box opens and closes its list.
        if (key.key() >= Qt::Key_F1 && key.key() <= Qt::Key_F35 && key.key() != Qt::Key_F4)
            return true;
        // Alt+Up and Alt+Down close the list themselves; Ctrl+Home and the like move in it.
        const bool moves = key.key() == Qt::Key_Up || key.key() == Qt::Key_Down || key.key() == Qt::Key_Home
            || key.key() == Qt::Key_End || key.key() == Qt::Key_PageUp || key.key() == Qt::Key_PageDown;
        return (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && !moves;
    }

    static bool editsTheBox(const QKeyEvent &key)
    {
        // Asked only for an editable box. Beside the deleting and caret keys, whatever produces a
        // printable character counts as typing.
        switch (key.key()) {
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End: return true;
        default: return !key.text().isEmpty() && key.text().at(0).isPrint();
        }
    }

    void takeHighlightedItem()
    {
        // Moving through an open list changes only the view's current index; the combo's own index
        // follows here. Setting it only when it differs avoids a needless change.
        const QModelIndex highlighted = m_combo->view()->currentIndex();
        if (highlighted.isValid() && highlighted.row() != m_combo->currentIndex())
            m_combo->setCurrentIndex(highlighted.row());
    }

    QPointer<QComboBox> m_combo;
};

QString settingsSection(const QString &windowName)
{
    // The parts are joined by a backslash, so a window named "Orders" has the section
    // "Settings\Orders".
    return QStringLiteral("Settings\\") + windowName;
}

QString shortDate(const QDate &date)
{
    return QLocale::c().toString(date, QStringLiteral("dd/MM/yy"));
}

QString newExportFile()
{
    // Auto-removal is off because the file must outlive this object: only its unique name is
    // wanted here, and the workbook is written to that path afterwards. A failure is thrown and
    // shown by ListViewToExcel.
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/TavrinExport-XXXXXX.xlsx"));
    file.setAutoRemove(false);
    if (!file.open())
        throw std::runtime_error("No temporary file could be made for the workbook.");
    return file.fileName();
}

// The spreadsheet's format for a number shown as the text shows it: its decimals, and its
// group separators where it has them (a lakh grouping becomes the spreadsheet's thousands).
QString spreadsheetNumberFormat(const QString &shown)
{
    // For "1,23,456.50" the point is at 8 of 11 characters, which leaves 2 decimals and, with the
    // comma, gives "#,##0.00"; "250" gives "0".
    const qsizetype point = shown.indexOf(u'.');
    const qsizetype decimals = point < 0 ? 0 : shown.size() - point - 1;
    QString format = shown.contains(u',') ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (decimals > 0)
        format += u'.' + QString(decimals, u'0');
    return format;
}

// A list's dates as the spreadsheet writes their format: the same pattern, month letters in
// lower case ("dd-MMM-yyyy" becomes "dd-mmm-yyyy").
std::optional<std::pair<QDate, QString>> shownDateOf(const QString &text)
{
    // Reads with the same patterns as itemDate, but a text that fits none gives no value instead
    // of a far date, so that the cell can be written as text.
    for (const QString &format : ListDateFormats) {
        const QDate date = QLocale::c().toDate(text, format);
        if (date.isValid())
            return std::make_pair(date, format.toLower());
    }
    return std::nullopt;
}

// Amounts, counts and dates go in as numbers and dates, so that the workbook adds them up and
// sorts them, shown as the list showed them; a blank, a text column or a text that is no
// number or date goes in as the text it is.
void writeListCell(office::XlsxWriter &book, int row, int col, const QString &columnKey, const QString &shown)
{
    const QString text = shown.trimmed();
    // Only the column's key makes a cell a number: digits in a text column, such as a code with
    // leading zeros, stay text.
    const bool number = columnKey.contains(QLatin1String("Float")) || columnKey.contains(QLatin1String("Numeric"));
    if (!text.isEmpty() && number) {
        // "(-)250.00" is written as -250, while its format "0.00" is still taken from the shown
        // text.
        if (const std::optional<double> value = numberIn(
                QString(text).replace(QLatin1String("(-)"), QLatin1String("-")))) {
            office::CellFormat look;
            look.numberFormat = spreadsheetNumberFormat(text);
            book.writeNumber(row, col, *value, look);
            return;
        }
    }
    if (!text.isEmpty() && columnKey.contains(QLatin1String("Date"))) {
        // The spreadsheet counts its dates from 1900.
        if (const auto date = shownDateOf(text); date && date->first.year() >= 1900) {
            office::CellFormat look;
            look.numberFormat = date->second;
            book.writeDate(row, col, date->first, look);
            return;
        }
    }
    // Reached by everything not written above, including cells of a number or date column that
    // could not be read; the text goes in untrimmed, as shown.
    book.writeText(row, col, shown);
}

void writeListWorkbook(const QTreeWidget &list, const QString &title, const QDate &fromDate, const QDate &toDate,
                       const QString &path)
{
    office::XlsxWriter book(path, QStringLiteral(" (%1-%2)").arg(shortDate(fromDate), shortDate(toDate)));
    const int columns = list.columnCount();
    // The title spans all columns in row 2, the headings stand in row 4 and the data starts in row
    // 5; the sheet's columns count from 1 and the list's from 0. Rows follow the list's present
    // order, so a sorted list is exported sorted.
    book.writeMerged(2, 1, columns,
                     QStringLiteral("%1 From:%2 To:%3").arg(title, shortDate(fromDate), shortDate(toDate)),
                     {true, 15, true});
    for (int c = 0; c < columns; ++c)
        book.writeText(4, c + 1, list.headerItem()->text(c), {true, 0, false});
    for (int r = 0; r < list.topLevelItemCount(); ++r) {
        const QTreeWidgetItem *item = list.topLevelItem(r);
        for (int c = 0; c < columns; ++c)
            writeListCell(book, 5 + r, c + 1, ListColumnKey(list, c), item->text(c));
    }
    // The workbook is closed here, before ListViewToExcel hands its path on to be opened.
    book.close();
}

} // namespace

QString ListColumnKey(const QTreeWidget &list, int column)
{
    return list.headerItem()->data(column, Qt::UserRole).toString();
}

QString ListItemKey(const QTreeWidget &list, int row)
{
    const QTreeWidgetItem *item = list.topLevelItem(row);
    // A row outside the list gives an empty key instead of failing.
    return item ? item->data(0, Qt::UserRole).toString() : QString();
}

int FillControl(QWidget *control, db::Connection &connection, const QString &sql, const QVariantList &params,
                bool showProgress, bool append)
{
    // A result of 0 can mean an unsuitable control, a failed read or no rows; only the failed read
    // has shown a message.
    if (!control || isTextBox(control))
        return 0;
    std::optional<db::Recordset> listing = readListing(control, connection,
                                                       [&](db::Connection &open) { return open.query(sql, params); });
    if (!listing)
        return 0;
    // Emptied only after the read has succeeded, and even when it found nothing, so that old rows
    // do not stay beside an empty result.
    if (!append)
        emptyControl(control);
    db::Recordset &rs = *listing;
    if (rs.isEmpty())
        return 0;

    const WaitCursor busy;
    Progress progress(showProgress, rs.recordCount());
    auto *combo = qobject_cast<QComboBox *>(control);
    auto *box = qobject_cast<QListWidget *>(control);
    if (combo || box)
        fillItems(combo, box, PickEntries(rs), progress);
    else if (auto *view = qobject_cast<QTreeWidget *>(control))
        fillListView(view, rs, progress);
    else if (auto *grid = qobject_cast<ui::FlexGrid *>(control))
        fillGrid(grid, rs, progress);
    // This counts the rows read; entries with a null text are included although fillItems leaves
    // them out.
    return rs.recordCount();
}

int FillControl(QWidget *control, db::Connection &connection, const PickListReader &read, ListProgress progress)
{
    auto *combo = qobject_cast<QComboBox *>(control);
    auto *box = qobject_cast<QListWidget *>(control);
    if (!combo && !box)
        return 0;
    // The reader may be called a second time after a lost connection, so it must build its list
    // afresh on each call.
    std::optional<QList<PickEntry>> entries = readListing(control, connection, read);
    if (!entries)
        return 0;
    emptyControl(control);
    if (entries->isEmpty())
        return 0;

    const WaitCursor busy;
    Progress shown(progress == ListProgress::Shown, int(entries->size()));
    fillItems(combo, box, *entries, shown);
    return int(entries->size());
}

void SortListViewColumn(QTreeWidget &list, int index)
{
    // The index counts from 1 and the header keys from 0. A column whose key holds none of these
    // kinds is left unsorted.
    const QString key = ListColumnKey(list, index - 1);
    if (key.contains(QLatin1String("Date")))
        SortDateColumn(list, index);
    else if (key.contains(QLatin1String("Numeric")) || key.contains(QLatin1String("Float")))
        SortNumericColumn(list, index);
    else if (key.contains(QLatin1String("Text")))
        sortText(list, index);
}

// Amounts compare by their value: 10.20 comes before 10.40, not level with it.
void SortNumericColumn(QTreeWidget &list, int index)
{
    // The state goes first, since sortByValue takes its column and direction from it.
    advanceSortState(list, index);
    sortByValue(list, itemNumber);
}

void SortDateColumn(QTreeWidget &list, int index)
{
    advanceSortState(list, index);
    sortByValue(list, itemDate);
}

QString ListViewToExcel(const QTreeWidget &list, const QString &title, const QDate &fromDate, const QDate &toDate,
                        const QString &path)
{
    // Without columns no file is made and the empty result says so.
    if (list.columnCount() == 0)
        return QString();
    QString file = path;
    try {
        // The wait cursor lives only inside the try block, so it is gone again before a message or
        // the finished workbook is shown.
        const WaitCursor busy;
        if (file.isEmpty())
            file = newExportFile();
        writeListWorkbook(list, title, fromDate, toDate, file);
    } catch (const std::exception &error) {
        ui::MsgBox(ErrorText(error), ui::MsgInformation);
        return QString();
    }
    // A file made here under a temporary name is marked temporary; one written to the caller's
    // path is not.
    return office::ShowOutput(
        {.file = file, .companions = {}, .name = title, .kind = QStringLiteral("workbook"), .temporary = path.isEmpty()});
}

void FitGridColumns(ui::FlexGrid &grid)
{
    // Widths are scaled by the same factor: columns of 100 and 300 in a grid 827 wide have 800 to
    // share and become 200 and 600. Hidden columns, of width 0, stay hidden, and a grid without
    // visible columns is left alone, which also avoids dividing by zero.
    qint64 total = 0;
    for (int c = 0; c < grid.cols(); ++c)
        total += grid.colWidth(c);
    if (total <= 0)
        return;
    const double room = grid.width() - GridFitMargin;
    for (int c = 0; c < grid.cols(); ++c) {
        const int width = grid.colWidth(c);
        if (width == 0)
            continue;
        const int fitted = qRound(width * room / double(total));
        // A result of 0 would hide the column and a grid narrower than the margin would give
        // negative widths, so in both cases the old width stays.
        if (fitted > 0)
            grid.setColWidth(c, fitted);
    }
}

void CopyGrid(const ui::FlexGrid &source, ui::FlexGrid &destination, int column, int value)
{
    destination.setRows(source.rows());
    destination.setCols(source.cols());
    for (int r = 0; r < source.rows(); ++r) {
        // With a column above 0, a row is copied only if its cell there holds a number other than
        // the given value: for value 0, "5" is copied while "0" and a blank are passed over. Rows
        // keep their source positions, so a skipped row is simply not written. Column 0 or below
        // copies every row.
        if (column > 0) {
            const std::optional<double> number = numberIn(source.textMatrix(r, column));
            if (!number || *number == double(value))
                continue;
        }
        copyGridRow(source, destination, r);
    }
}

QString ListToCsv(QListWidget &list, bool setMode, const QString &ids)
{
    // Reading gives the ids of the selected items in list order, such as "4,9,12"; setting works
    // the other way and returns an empty text.
    if (!setMode) {
        QStringList selected;
        for (int i = 0; i < list.count(); ++i) {
            if (list.item(i)->isSelected())
                selected.append(QString::number(list.item(i)->data(Qt::UserRole).toLongLong()));
        }
        return selected.join(u',');
    }
    if (ids.trimmed().isEmpty()) {
        list.clearSelection();
        return QString();
    }
    // Every listed id is selected wherever it stands, so a list saved in another order, or
    // holding an id the list no longer has, still restores the rest.
    QSet<qint64> wanted;
    // Parts that are no number are passed over: "7, 12,x" asks for 7 and 12. Items not asked for
    // keep the selection they have; only a blank text clears it.
    for (const QString &part : ids.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 id = part.trimmed().toLongLong(&ok);
        if (ok)
            wanted.insert(id);
    }
    for (int i = 0; i < list.count(); ++i) {
        if (wanted.contains(list.item(i)->data(Qt::UserRole).toLongLong()))
            list.item(i)->setSelected(true);
    }
    return QString();
}

void ListSelectionSetting(QListWidget &list, const QString &windowName, const QString &key, bool save, QString &value)
{
    const QString appName = globalSettings().SettingsAppName;
    // Saving stores the text the caller gives and does not look at the list, so the caller fetches
    // it with ListToCsv first. Loading overwrites value with the stored text and selects by it.
    if (save) {
        sys::SaveSetting(appName, settingsSection(windowName), key, value);
        return;
    }
    value = sys::GetSetting(appName, settingsSection(windowName), key);
    ListToCsv(list, true, value);
}

void ApplySelectionToAll(Qt::MouseButton button, QListWidget &list)
{
    if (button != Qt::RightButton)
        return;
    const QListWidgetItem *current = list.currentItem();
    if (!current)
        return;
    // The current item sets the pattern: if it is selected all items become selected, otherwise
    // all are cleared.
    const bool selected = current->isSelected();
    for (int i = 0; i < list.count(); ++i)
        list.item(i)->setSelected(selected);
}

bool isSimpleCombo(const QComboBox &combo)
{
    // The dynamic property marks the kind, and it counts only while the box is editable.
    return combo.isEditable() && combo.property("simpleCombo").toBool();
}

void ListNavKeyDown(QComboBox &combo, int key, Qt::KeyboardModifiers modifiers)
{
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // Enter on the number pad carries the keypad modifier, which would otherwise make a plain
    // Enter look like a shortcut.
    const Qt::KeyboardModifiers shift = modifiers & ~Qt::KeypadModifier;
    if (!enter)
        return;
    if (shift == Qt::NoModifier && isSimpleCombo(combo) && combo.count() > 0 && combo.currentIndex() < 0
        && !combo.currentText().isEmpty()) {
        // A typed beginning that chose no item yet is completed to the first item starting with
        // it, before the Tab below leaves the box. Without a match the typed text stays.
        const int match = combo.findText(combo.currentText(), Qt::MatchStartsWith);
        if (match >= 0)
            combo.setCurrentIndex(match);
    }
    if (shift == Qt::NoModifier)
        sendKey(combo, Qt::Key_Tab, Qt::NoModifier);
    else if (shift == Qt::ShiftModifier)
        sendKey(combo, Qt::Key_Backtab, Qt::ShiftModifier);
}

void HighlightChosenItem(QComboBox &combo)
{
    QAbstractItemView *list = combo.view();
    // Without a chosen item the index is -1 and this model index is invalid, so the list's
    // highlight is cleared. A stale highlight would be taken by DroppedListKeys on the next Enter
    // in place of the typed text.
    const QModelIndex chosen = combo.model()->index(combo.currentIndex(), combo.modelColumn(), combo.rootModelIndex());
    if (list->currentIndex() == chosen)
        return;
    if (chosen.isValid())
        list->setCurrentIndex(chosen);
    else
        list->selectionModel()->clear();
}

void RouteDroppedListKeys(QComboBox &combo)
{
    QAbstractItemView *list = combo.view();
    // DropDownCombo calls this at each opening, so an existing filter is looked for first.
    // DroppedListKeys has no meta-object of its own, so the object name is what identifies it
    // here.
    if (list->findChild<DroppedListKeys *>(QStringLiteral("tavrinDroppedListKeys"), Qt::FindDirectChildrenOnly))
        return;
    // The list owns the filter, so the two are destroyed together.
    auto *keys = new DroppedListKeys(&combo, list);
    list->installEventFilter(keys);
    combo.installEventFilter(keys);
}

void DropDownCombo(QComboBox &combo)
{
    // A simple combo shows its list all the time; an empty, hidden or disabled one has none
    // to show.
    if (isSimpleCombo(combo) || !combo.isEnabled() || !combo.isVisible() || combo.count() == 0
        || combo.view()->isVisible())
        return;
    RouteDroppedListKeys(combo);
    // Asked before the list opens, because showing it can move the focus. The popup reason used to
    // bring it back is the one DroppedListKeys ignores on focus leaving, so these moves do not
    // close the list.
    const bool hadFocus = combo.hasFocus();
    combo.showPopup();
    // The list is only shown: the box keeps the focus, as the window and its user expect.
    if (hadFocus)
        combo.setFocus(Qt::PopupFocusReason);
}

} // namespace tavrin::shell
