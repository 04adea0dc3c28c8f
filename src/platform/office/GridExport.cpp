#include "GridExport.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Messages.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <tuple>
#include <vector>

namespace tavrin::office {

namespace {

// The grid measures in screen pixels, the workbook's callers in twips (1/1440 inch; a pixel
// of 1/96 inch is 15 of them).
constexpr int TwipsPerPixel = 15;
constexpr int NarrowestCopiedTwips = 10;
constexpr double TwipsPerSheetWidth = 150.0;
constexpr lxw_col_t HeadingLastCol = 17; // R
constexpr lxw_row_t FirstGridRow = 4;    // sheet row 5
constexpr lxw_row_t FirstSpillRow = 5;   // sheet row 6 of the sheets after the first

struct CopiedColumn
{
    int gridCol = 0;
    int twips = 0;
    bool wasDefault = false;
};

struct CellLook
{
    QString fontName;
    double fontSize = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QString numberFormat;

    auto key() const { return std::make_tuple(fontName, fontSize, bold, italic, underline, numberFormat); }
};

class BusyCursor
{
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

// A text is taken as a number only when nothing is lost by it: no leading zeros (codes such
// as "007"), no signs the grid put there for show, and no more digits than a double holds
// exactly (account and phone numbers). An amount grouped in thousands ("1,250.50") or in
// lakhs ("12,34,567.50") is a number too, shown grouped as the spreadsheet groups, with its
// decimals: the workbook then adds it up like the grid's figures it is.
bool isPlainNumber(const QString &text, double &value, QString &numberFormat)
{
    static const QRegularExpression plain(QStringLiteral("^-?(0|[1-9][0-9]*)(\\.([0-9]+))?$"));
    static const QRegularExpression thousands(QStringLiteral("^-?[1-9][0-9]{0,2}(,[0-9]{3})+(\\.([0-9]+))?$"));
    static const QRegularExpression lakhs(QStringLiteral("^-?[1-9][0-9]?(,[0-9]{2})*,[0-9]{3}(\\.([0-9]+))?$"));
    QRegularExpressionMatch match = plain.match(text);
    const bool grouped = !match.hasMatch();
    if (grouped) {
        match = thousands.match(text);
        if (!match.hasMatch())
            match = lakhs.match(text);
        if (!match.hasMatch())
            return false;
    }
    qsizetype digits = 0;
    for (const QChar c : text)
        digits += c.isDigit() ? 1 : 0;
    if (digits > 15)
        return false;
    bool ok = false;
    value = QString(text).remove(u',').toDouble(&ok);
    if (!ok)
        return false;
    const qsizetype decimals = match.captured(3).size();
    numberFormat = grouped ? QStringLiteral("#,##0") : (decimals > 0 ? QStringLiteral("0") : QString());
    if (decimals > 0)
        numberFormat += u'.' + QString(decimals, u'0');
    return true;
}

// A date as the grids show it (day, English month abbreviation, year) goes in as a date the
// spreadsheet sorts and counts with, shown the same way. The spreadsheet's dates start in 1900.
bool isShownDate(const QString &text, QDate &date, QString &numberFormat)
{
    static const QStringList formats{QStringLiteral("dd-MMM-yyyy"), QStringLiteral("d-MMM-yyyy"),
                                     QStringLiteral("dd/MMM/yyyy")};
    for (const QString &format : formats) {
        date = QLocale::c().toDate(text, format);
        if (date.isValid() && date.year() >= 1900) {
            numberFormat = format.toLower();
            return true;
        }
    }
    return false;
}

double pointSize(const QFont &font)
{
    if (font.pointSizeF() > 0)
        return font.pointSizeF();
    return font.pixelSize() > 0 ? font.pixelSize() * 72.0 / 96.0 : 0;
}

class GridWorkbook
{
public:
    explicit GridWorkbook(const QString &path)
    {
        const QByteArray file = QFile::encodeName(path);
        // One row in memory at a time: a grid may hold a great many rows, and each sheet is
        // written from its top down.
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        m_book = workbook_new_opt(file.constData(), &options);
        if (!m_book)
            throw std::runtime_error("the workbook could not be started");
    }

    ~GridWorkbook()
    {
        if (m_book)
            workbook_close(m_book);
    }

    GridWorkbook(const GridWorkbook &) = delete;
    GridWorkbook &operator=(const GridWorkbook &) = delete;

    lxw_worksheet *addSheet(int number)
    {
        const QByteArray name = QStringLiteral("sheet%1").arg(number).toUtf8();
        lxw_worksheet *sheet = workbook_add_worksheet(m_book, name.constData());
        if (!sheet)
            throw std::runtime_error("the workbook could not take another sheet");
        return sheet;
    }

    lxw_format *heading(double size)
    {
        lxw_format *&format = m_headings[size];
        if (!format) {
            format = workbook_add_format(m_book);
            format_set_bold(format);
            format_set_font_size(format, size);
            format_set_align(format, LXW_ALIGN_CENTER);
        }
        return format;
    }

    lxw_format *cell(const CellLook &look)
    {
        lxw_format *&format = m_cells[look.key()];
        if (!format) {
            format = workbook_add_format(m_book);
            if (!look.fontName.isEmpty())
                format_set_font_name(format, look.fontName.toUtf8().constData());
            if (look.fontSize > 0)
                format_set_font_size(format, look.fontSize);
            if (look.bold)
                format_set_bold(format);
            if (look.italic)
                format_set_italic(format);
            if (look.underline)
                format_set_underline(format, LXW_UNDERLINE_SINGLE);
            if (!look.numberFormat.isEmpty())
                format_set_num_format(format, look.numberFormat.toUtf8().constData());
            format_set_border(format, LXW_BORDER_THIN);
        }
        return format;
    }

    // The library keeps a failed cell to itself; the first failure fails the export.
    void check(lxw_error error)
    {
        if (error != LXW_NO_ERROR && m_firstError.isEmpty())
            m_firstError = QString::fromUtf8(lxw_strerror(error));
    }

    void close()
    {
        lxw_workbook *book = m_book;
        m_book = nullptr;
        const lxw_error error = workbook_close(book);
        if (error != LXW_NO_ERROR)
            throw std::runtime_error(lxw_strerror(error));
        if (!m_firstError.isEmpty())
            throw std::runtime_error(m_firstError.toStdString());
    }

private:
    lxw_workbook *m_book = nullptr;
    std::map<double, lxw_format *> m_headings;
    std::map<decltype(CellLook().key()), lxw_format *> m_cells;
    QString m_firstError;
};

struct SheetInFill
{
    lxw_worksheet *sheet = nullptr;
    // Per copied column: the width its longest text asks for, 0 while it has none.
    std::vector<double> fitted;
};

// The width a text needs in the sheet's units (characters of the default 11-point font),
// where the spreadsheet would fit its columns to their contents.
double fittedWidth(const QString &text, double fontSize)
{
    const double scale = (fontSize > 0 ? fontSize : 11.0) / 11.0;
    return text.size() * scale + 1.0;
}

void writeHeadings(GridWorkbook &book, lxw_worksheet *sheet, const QString &title, const QString &caption,
                   const QVariant &extra)
{
    const QString texts[] = {title, extra.isValid() ? extra.toString() : QString(), caption};
    const double sizes[] = {15, 11, 11};
    for (lxw_row_t row = 0; row < 3; ++row) {
        const QByteArray utf8 = texts[row].toUtf8();
        book.check(
            worksheet_merge_range(sheet, row, 0, row, HeadingLastCol, utf8.constData(), book.heading(sizes[row])));
    }
}

void finishSheet(const SheetInFill &fill, const std::vector<CopiedColumn> &columns)
{
    for (size_t i = 0; i < columns.size(); ++i) {
        const double width = fill.fitted[i] > 0 ? fill.fitted[i] : columns[i].twips / TwipsPerSheetWidth;
        worksheet_set_column(fill.sheet, lxw_col_t(i), lxw_col_t(i), width, nullptr);
    }
}

void writeGridRow(GridWorkbook &book, SheetInFill &fill, lxw_row_t sheetRow, const ui::FlexGrid &grid, int r,
                  const std::vector<CopiedColumn> &columns)
{
    for (size_t i = 0; i < columns.size(); ++i) {
        const int c = columns[i].gridCol;
        const QString text = grid.textMatrix(r, c).trimmed();
        const QFont font = grid.lookFont(grid.cellLook(r, c));
        CellLook look{font.family(), pointSize(font), font.bold(), font.italic(), font.underline(), {}};
        const lxw_col_t col = lxw_col_t(i);
        double number = 0;
        if (text.isEmpty()) {
            book.check(worksheet_write_blank(fill.sheet, sheetRow, col, book.cell(look)));
            continue;
        }
        QDate date;
        if (isPlainNumber(text, number, look.numberFormat)) {
            book.check(worksheet_write_number(fill.sheet, sheetRow, col, number, book.cell(look)));
        } else if (isShownDate(text, date, look.numberFormat)) {
            lxw_datetime when{date.year(), date.month(), date.day(), 0, 0, 0};
            book.check(worksheet_write_datetime(fill.sheet, sheetRow, col, &when, book.cell(look)));
        } else {
            const QByteArray utf8 = text.toUtf8();
            book.check(worksheet_write_string(fill.sheet, sheetRow, col, utf8.constData(), book.cell(look)));
        }
        fill.fitted[i] = std::max(fill.fitted[i], fittedWidth(text, look.fontSize));
    }
}

void writeWorkbook(const ui::FlexGrid &grid, const std::vector<CopiedColumn> &columns, const QString &title,
                   const QString &caption, const QVariant &extra, const QString &path)
{
    GridWorkbook book(path);
    int sheetNumber = 1;
    SheetInFill fill{book.addSheet(sheetNumber), std::vector<double>(columns.size(), 0.0)};
    writeHeadings(book, fill.sheet, title, caption, extra);
    // A sheet read on its own still names its columns: the grid's heading row stands above
    // the rows of every later sheet too.
    const bool headingRow = grid.fixedRows() > 0 && grid.rows() > 0;

    lxw_row_t sheetRow = FirstGridRow;
    int count = 0;
    for (int r = 0; r < grid.rows(); ++r) {
        if (count == GridRowsPerSheet) {
            finishSheet(fill, columns);
            fill = SheetInFill{book.addSheet(++sheetNumber), std::vector<double>(columns.size(), 0.0)};
            if (headingRow)
                writeGridRow(book, fill, FirstGridRow, grid, 0, columns);
            sheetRow = FirstSpillRow;
            count = 1;
        }
        writeGridRow(book, fill, sheetRow, grid, r, columns);
        ++sheetRow;
        ++count;
    }
    finishSheet(fill, columns);
    book.close();
}

// A file of our own, made before anything else so that a place that cannot be written is
// known before the grid is touched.
QString claimFile(const QString &path)
{
    if (path.isEmpty()) {
        QTemporaryFile file(QDir::tempPath() + QStringLiteral("/TavrinGrid-XXXXXX.xlsx"));
        file.setAutoRemove(false);
        if (!file.open())
            throw std::runtime_error(QStringLiteral("No file could be made in %1: %2")
                                         .arg(QDir::tempPath(), file.errorString())
                                         .toStdString());
        return file.fileName();
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error(
            QStringLiteral("%1 could not be written: %2").arg(path, file.errorString()).toStdString());
    return path;
}

} // namespace

QString ExportGridToExcel(ui::FlexGrid &grid, const QString &title, const QString &caption, const QVariant &extra,
                          const QString &path)
{
    const BusyCursor busy;
    const int defaultPixels = grid.horizontalHeader()->defaultSectionSize();
    std::vector<CopiedColumn> columns;
    for (int c = 0; c < grid.cols(); ++c) {
        const int pixels = grid.colWidth(c);
        const bool wasDefault = pixels > 0 && pixels == defaultPixels;
        const int twips = wasDefault ? GridExportDefaultColumnTwips : pixels * TwipsPerPixel;
        if (twips > NarrowestCopiedTwips)
            columns.push_back({c, twips, wasDefault});
    }

    QString file;
    try {
        file = claimFile(path);
        writeWorkbook(grid, columns, title, caption, extra, file);
    } catch (const std::exception &error) {
        if (!file.isEmpty())
            QFile::remove(file);
        ui::MsgBox(
            QStringLiteral("The grid could not be exported to a workbook.\n%1").arg(QString::fromUtf8(error.what())),
            ui::MsgCritical);
        return QString();
    }

    // The grid takes its new widths only once the workbook stands, so a failed export
    // leaves it as it was.
    for (const CopiedColumn &column : columns) {
        if (column.wasDefault)
            grid.setColWidth(column.gridCol, GridExportDefaultColumnTwips / TwipsPerPixel);
    }
    // With no program to open it the workbook would lie unseen in a temporary folder: the
    // clerk is told where it is.
    if (!ui::dialogs().openDocument(file))
        ui::MsgBox(QStringLiteral("No program on this computer opens the workbook. It was saved as:\n%1")
                       .arg(QDir::toNativeSeparators(file)),
                   ui::MsgInformation);
    return file;
}

} // namespace tavrin::office
