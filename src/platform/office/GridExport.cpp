#include "GridExport.h"

#include "Outputs.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Messages.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLocale>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <charconv>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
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

class BusyCursor
{
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

// A cell's number format as a small number, so that a cell finds its workbook format by
// indexing: General (texts, blanks, whole numbers), the three shown date forms, plain numbers
// with 1 to 14 decimals, then grouped ones with 0 to 14. A number of at most 15 digits keeps
// one of them before the point.
constexpr int MaxNumberDigits = 15;
constexpr int MaxDecimals = MaxNumberDigits - 1;
constexpr int GeneralFormat = 0;
constexpr int FirstDateFormat = 1;
constexpr int FirstPlainFormat = FirstDateFormat + 3; // one decimal
constexpr int FirstGroupedFormat = FirstPlainFormat + MaxDecimals;
constexpr int FormatKinds = FirstGroupedFormat + MaxDecimals + 1;

struct DateForm
{
    const char *parsed; // as the parser reads it
    const char *shown;  // as the spreadsheet shows it
};
// In the order they are tried.
constexpr DateForm DateForms[] = {
    {"dd-MMM-yyyy", "dd-mmm-yyyy"}, {"d-MMM-yyyy", "d-mmm-yyyy"}, {"dd/MMM/yyyy", "dd/mmm/yyyy"}};
constexpr int DayMonthYearDashes = FirstDateFormat;
constexpr int ShortDayMonthYearDashes = FirstDateFormat + 1;
constexpr int DayMonthYearSlashes = FirstDateFormat + 2;

int numberFormat(bool grouped, int decimals)
{
    if (grouped)
        return FirstGroupedFormat + decimals;
    return decimals == 0 ? GeneralFormat : FirstPlainFormat + decimals - 1;
}

std::string numberFormatText(int kind)
{
    if (kind >= FirstDateFormat && kind < FirstPlainFormat)
        return DateForms[kind - FirstDateFormat].shown;
    if (kind >= FirstGroupedFormat) {
        const int decimals = kind - FirstGroupedFormat;
        return decimals > 0 ? "#,##0." + std::string(size_t(decimals), '0') : std::string("#,##0");
    }
    if (kind >= FirstPlainFormat)
        return "0." + std::string(size_t(kind - FirstPlainFormat + 1), '0');
    return {};
}

// What a cell's text goes into the workbook as.
struct CellValue
{
    enum class Kind { Text, Number, Date };
    Kind kind = Kind::Text;
    int format = GeneralFormat;
    double number = 0;
    lxw_datetime date{};
};

bool isAsciiDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// A text is taken as a number only when nothing is lost by it: no leading zeros (codes such
// as "007"), no signs the grid put there for show, and no more digits than a double holds
// exactly (account and phone numbers). An amount grouped in thousands ("1,250.50") or in
// lakhs ("12,34,567.50") is a number too, shown grouped as the spreadsheet groups, with its
// decimals: the workbook then adds it up like the grid's figures it is.
// Read by hand in one pass, "-?(0|[1-9][0-9]*)(\.[0-9]+)?" with the whole part perhaps
// grouped: every cell of a large grid comes here, and most of them are no number at all.
bool readNumber(QStringView text, CellValue &value)
{
    const qsizetype size = text.size();
    qsizetype i = 0;
    // The sign, digits and point, without the group commas.
    char plain[MaxNumberDigits + 2];
    int used = 0;
    if (i < size && text[i] == u'-') {
        plain[used++] = '-';
        ++i;
    }
    const qsizetype first = i;
    int digits = 0;
    int groups = 1;
    int groupDigits = 0;
    int firstGroupDigits = 0;
    bool middleGroupsOfTwo = true;
    bool middleGroupsOfThree = true;
    for (; i < size; ++i) {
        const QChar c = text[i];
        if (isAsciiDigit(c)) {
            if (++digits > MaxNumberDigits)
                return false;
            plain[used++] = char(c.unicode());
            ++groupDigits;
        } else if (c == u',') {
            if (groups == 1) {
                firstGroupDigits = groupDigits;
            } else {
                middleGroupsOfTwo = middleGroupsOfTwo && groupDigits == 2;
                middleGroupsOfThree = middleGroupsOfThree && groupDigits == 3;
            }
            ++groups;
            groupDigits = 0;
        } else {
            break;
        }
    }
    if (digits == 0)
        return false;
    const bool grouped = groups > 1;
    if (!grouped) {
        if (text[first] == u'0' && digits > 1)
            return false;
    } else {
        // Thousands: one to three digits, then threes. Lakhs: one or two, then twos, then three.
        const bool thousands = firstGroupDigits <= 3 && middleGroupsOfThree;
        const bool lakhs = firstGroupDigits <= 2 && middleGroupsOfTwo;
        if (firstGroupDigits == 0 || text[first] == u'0' || groupDigits != 3 || !(thousands || lakhs))
            return false;
    }
    int decimals = 0;
    if (i < size && text[i] == u'.') {
        plain[used++] = '.';
        for (++i; i < size; ++i) {
            const QChar c = text[i];
            if (!isAsciiDigit(c) || ++digits > MaxNumberDigits)
                return false;
            plain[used++] = char(c.unicode());
            ++decimals;
        }
        if (decimals == 0)
            return false;
    }
    if (i != size || std::from_chars(plain, plain + used, value.number).ec != std::errc())
        return false;
    value.kind = CellValue::Kind::Number;
    value.format = numberFormat(grouped, decimals);
    return true;
}

bool takeDate(int year, int month, int day, int format, CellValue &value)
{
    if (year < 1900 || !QDate::isValid(year, month, day))
        return false;
    value.kind = CellValue::Kind::Date;
    value.format = format;
    value.date = lxw_datetime{year, month, day, 0, 0, 0};
    return true;
}

// The grids' own shapes, "05-Apr-2026", "5-Apr-2026" and "05/Apr/2026", read by hand with the
// parser's answers; decided is left false for a text of any other shape, which the parser reads.
bool readGridDate(QStringView text, bool &decided, CellValue &value)
{
    static const char16_t months[12][4] = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                           u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
    decided = false;
    const qsizetype dayDigits = text.size() - 9;
    if (dayDigits < 1 || dayDigits > 2 || !std::all_of(text.begin(), text.begin() + dayDigits, isAsciiDigit)
        || !std::all_of(text.end() - 4, text.end(), isAsciiDigit))
        return false;
    const QChar separator = text[dayDigits];
    if ((separator != u'-' && separator != u'/') || text[dayDigits + 4] != separator)
        return false;
    const QStringView month = text.mid(dayDigits + 1, 3);
    const auto found = std::find_if(std::begin(months), std::end(months),
                                    [month](const char16_t *name) { return month == QStringView(name); });
    if (found == std::end(months))
        return false;
    decided = true;
    const int day = int(text.left(dayDigits).toInt());
    const int year = int(text.right(4).toInt());
    const int monthNumber = int(found - std::begin(months)) + 1;
    // The parser takes a slashed date only with a two-digit day.
    if (separator == u'/')
        return dayDigits == 2 && takeDate(year, monthNumber, day, DayMonthYearSlashes, value);
    return takeDate(year, monthNumber, day, dayDigits == 2 ? DayMonthYearDashes : ShortDayMonthYearDashes, value);
}

// A date as the grids show it (day, English month abbreviation, year) goes in as a date the
// spreadsheet sorts and counts with, shown the same way. The spreadsheet's dates start in 1900.
// The parser is costly for a cell: a text that cannot be a date (one starts with its day and
// holds its month's letters) never reaches it, nor do the grids' own shapes.
bool readDate(QStringView text, CellValue &value)
{
    if (text.isEmpty() || !text.front().isDigit()
        || std::none_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); }))
        return false;
    bool decided = false;
    if (readGridDate(text, decided, value) || decided)
        return value.kind == CellValue::Kind::Date;
    const QString whole = text.toString();
    for (int form = 0; form < int(std::size(DateForms)); ++form) {
        const QDate date = QLocale::c().toDate(whole, QString::fromLatin1(DateForms[form].parsed));
        if (date.isValid() && takeDate(date.year(), date.month(), date.day(), FirstDateFormat + form, value))
            return true;
    }
    return false;
}

CellValue valueOf(QStringView text)
{
    CellValue value;
    if (!readNumber(text, value))
        readDate(text, value);
    return value;
}

double pointSize(const QFont &font)
{
    if (font.pointSizeF() > 0)
        return font.pointSizeF();
    return font.pixelSize() > 0 ? font.pixelSize() * 72.0 / 96.0 : 0;
}

struct CellFont
{
    QByteArray name;
    double size = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    bool operator==(const CellFont &) const = default;
};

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

    // The font's number among the cells' fonts; a font met for the first time is added.
    int font(const CellFont &font)
    {
        const auto known = std::find(m_fonts.begin(), m_fonts.end(), font);
        if (known != m_fonts.end())
            return int(known - m_fonts.begin());
        m_fonts.push_back(font);
        m_cells.resize(m_fonts.size() * FormatKinds, nullptr);
        return int(m_fonts.size()) - 1;
    }

    const CellFont &cellFont(int font) const { return m_fonts[size_t(font)]; }

    lxw_format *cell(int font, int numberFormat)
    {
        lxw_format *&format = m_cells[size_t(font) * FormatKinds + size_t(numberFormat)];
        if (!format) {
            const CellFont &look = m_fonts[size_t(font)];
            format = workbook_add_format(m_book);
            if (!look.name.isEmpty())
                format_set_font_name(format, look.name.constData());
            if (look.size > 0)
                format_set_font_size(format, look.size);
            if (look.bold)
                format_set_bold(format);
            if (look.italic)
                format_set_italic(format);
            if (look.underline)
                format_set_underline(format, LXW_UNDERLINE_SINGLE);
            if (numberFormat != GeneralFormat)
                format_set_num_format(format, numberFormatText(numberFormat).c_str());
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
    std::vector<CellFont> m_fonts;
    // Per font, a format for each number format, made at its first cell.
    std::vector<lxw_format *> m_cells;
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
double fittedWidth(qsizetype length, double fontSize)
{
    const double scale = (fontSize > 0 ? fontSize : 11.0) / 11.0;
    return double(length) * scale + 1.0;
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

// Grid rows into sheet rows, with nothing done per cell that can be done once an export.
class GridRowWriter
{
public:
    GridRowWriter(GridWorkbook &book, const ui::FlexGrid &grid, const std::vector<CopiedColumn> &columns)
        : m_book(book)
        , m_grid(grid)
        , m_columns(columns)
    {}

    void write(SheetInFill &fill, lxw_row_t sheetRow, int r)
    {
        for (size_t i = 0; i < m_columns.size(); ++i) {
            const int c = m_columns[i].gridCol;
            const QString cellText = m_grid.textMatrix(r, c);
            const QStringView text = QStringView(cellText).trimmed();
            const int font = fontOfLook(m_grid.cellLook(r, c));
            const lxw_col_t col = lxw_col_t(i);
            if (text.isEmpty()) {
                m_book.check(worksheet_write_blank(fill.sheet, sheetRow, col, m_book.cell(font, GeneralFormat)));
                continue;
            }
            CellValue value = valueOf(text);
            lxw_format *format = m_book.cell(font, value.format);
            switch (value.kind) {
            case CellValue::Kind::Number:
                m_book.check(worksheet_write_number(fill.sheet, sheetRow, col, value.number, format));
                break;
            case CellValue::Kind::Date:
                m_book.check(worksheet_write_datetime(fill.sheet, sheetRow, col, &value.date, format));
                break;
            case CellValue::Kind::Text:
                m_book.check(worksheet_write_string(fill.sheet, sheetRow, col, utf8(text), format));
                break;
            }
            fill.fitted[i] = std::max(fill.fitted[i], fittedWidth(text.size(), m_book.cellFont(font).size));
        }
    }

private:
    // A look's font is read from the grid at the look's first cell, not at every cell.
    int fontOfLook(int look)
    {
        const size_t index = size_t(std::max(look, 0));
        if (index >= m_lookFonts.size())
            m_lookFonts.resize(index + 1, -1);
        if (m_lookFonts[index] < 0) {
            const QFont shown = m_grid.lookFont(look);
            m_lookFonts[index] = m_book.font(
                {shown.family().toUtf8(), pointSize(shown), shown.bold(), shown.italic(), shown.underline()});
        }
        return m_lookFonts[index];
    }

    // Most cells hold plain ASCII, copied straight into one buffer kept for the export.
    const char *utf8(QStringView text)
    {
        m_utf8.clear();
        for (const QChar c : text) {
            if (c.unicode() >= 0x80) {
                const QByteArray encoded = text.toUtf8();
                m_utf8.assign(encoded.constData(), size_t(encoded.size()));
                break;
            }
            m_utf8.push_back(char(c.unicode()));
        }
        return m_utf8.c_str();
    }

    GridWorkbook &m_book;
    const ui::FlexGrid &m_grid;
    const std::vector<CopiedColumn> &m_columns;
    std::vector<int> m_lookFonts; // per look of the grid: its font in the workbook, -1 until met
    std::string m_utf8;
};

// Every grid column wider than a sliver, hidden ones left out.
std::vector<CopiedColumn> copiedColumns(const ui::FlexGrid &grid)
{
    const int defaultPixels = grid.horizontalHeader()->defaultSectionSize();
    std::vector<CopiedColumn> columns;
    for (int c = 0; c < grid.cols(); ++c) {
        const int pixels = grid.colWidth(c);
        const bool wasDefault = pixels > 0 && pixels == defaultPixels;
        const int twips = wasDefault ? GridExportDefaultColumnTwips : pixels * TwipsPerPixel;
        if (twips > NarrowestCopiedTwips)
            columns.push_back({c, twips, wasDefault});
    }
    return columns;
}

void writeWorkbook(const ui::FlexGrid &grid, const std::vector<CopiedColumn> &columns, const QString &title,
                   const QString &caption, const QVariant &extra, const QString &path)
{
    GridWorkbook book(path);
    GridRowWriter rows(book, grid, columns);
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
                rows.write(fill, FirstGridRow, 0);
            sheetRow = FirstSpillRow;
            count = 1;
        }
        rows.write(fill, sheetRow, r);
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

void WriteGridWorkbook(const ui::FlexGrid &grid, const QString &title, const QString &caption, const QVariant &extra,
                       const QString &path)
{
    writeWorkbook(grid, copiedColumns(grid), title, caption, extra, path);
}

QString ExportGridToExcel(ui::FlexGrid &grid, const QString &title, const QString &caption, const QVariant &extra,
                          const QString &path)
{
    const BusyCursor busy;
    const std::vector<CopiedColumn> columns = copiedColumns(grid);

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
    // Named after the report the grid shows: its caption, else the first line of the extra
    // (a report window's caption goes there), else the title.
    QString name = caption.trimmed();
    if (name.isEmpty())
        name = extra.toString().section(u'\n', 0, 0).trimmed();
    if (name.isEmpty())
        name = title;
    return ShowOutput({.file = file,
                       .companions = {},
                       .name = name,
                       .kind = QStringLiteral("workbook"),
                       .temporary = path.isEmpty()});
}

} // namespace tavrin::office
