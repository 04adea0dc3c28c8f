// A report's grid handed to the spreadsheet: 200,000 rows of eight columns (a date, a name, a
// code, an amount, an adjustment, a blank, a count, a narration; a bold total row every 50),
// filled into the grid from rows built apart and exported, and exported from a grid already
// filled. Beside each, a bare libxlsxwriter program writing the identical workbook from plain
// vectors of the same texts, the cells' kinds known to it column by column.

#include "BenchDatabase.h"
#include "Comparisons.h"
#include "Interleaved.h"

#include "platform/db/DbError.h"
#include "platform/office/GridExport.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/GridRows.h"

#include <QDate>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tavrin::bench {

namespace {

constexpr int DetailRows = 200000; // grid rows under the heading, the total rows among them
constexpr int Columns = 8;
constexpr int TotalEvery = 50;
// The export's own layout, written again by the bare program.
constexpr int RowsPerSheet = office::GridRowsPerSheet;
// Sheet rows count from zero. The three merged titles take rows 0 to 2 and row 3 stays empty, so
// the grid's heading lands on row 4.
constexpr lxw_row_t FirstGridRow = 4;
// Where the rows go on after a sheet is full: row 4 there holds the repeated heading.
constexpr lxw_row_t FirstSpillRow = 5;
constexpr lxw_col_t HeadingLastCol = 17;

const char *const Title = "St. Mary's School";
const char *const Caption = "Fees Ledger 01-Apr-2025 to 31-Mar-2026";
const char *const Extra = "Cash Book";
// Joined with '|' to make the grid's format string, so a heading must not contain that character.
const char *const Headings[Columns] = {"Date", "Name", "Code", "Amount", "Adjustment", "Remark", "Count", "Narration"};

enum class Kind { Date, Text, Amount, Count };
// Kinds for the detail and total rows; heading rows are written as text instead. The sixth column,
// Remark, is empty in all generated rows and so comes out as formatted blanks.
constexpr Kind ColumnKinds[Columns] = {Kind::Date,   Kind::Text, Kind::Text,  Kind::Amount,
                                       Kind::Amount, Kind::Text, Kind::Count, Kind::Text};

// Row 0, the heading, also passes this test, so a caller that counts from the heading has to
// exclude it first. Of the 200,000 rows, 4,000 are totals.
bool isTotal(int row)
{
    return row % TotalEvery == 0;
}

// The texts of grid row r (from 1), as a report's module would put them.
std::array<QString, Columns> rowTexts(int r)
{
    static const QString names[] = {QStringLiteral("Asha Menon"),   QStringLiteral("Bala Krishnan"),
                                    QStringLiteral("Chitra Nair"),  QStringLiteral("Dev Anand Rao"),
                                    QStringLiteral("Farida Begum"), QStringLiteral("Gopal Iyer"),
                                    QStringLiteral("Hema Pillai"),  QStringLiteral("Imran Khan")};
    // Groups by thousands: row 1 gives 79.19 and row 13 gives 1,029.47. Small amounts therefore
    // carry no comma, and both number formats for amounts get used.
    static const QLocale grouping(QLocale::English, QLocale::UnitedStates);
    if (isTotal(r))
        return {
            QString(), QStringLiteral("Total"), QString(), QStringLiteral("12,34,567.50"), QStringLiteral("-600.00"),
            QString(), QStringLiteral("50"),    QString()};
    // The remainder runs from 0 to 364, which keeps dates between 1 April 2025 and 31 March 2026,
    // the caption's period. Row 1 gives 2 April and row 365 falls back to 1 April.
    const QDate date = QDate(2025, 4, 1).addDays(r % 365);
    // The C locale keeps month names in English whatever the machine's settings; rawDate finds the
    // month by its three English letters at a fixed place.
    return {QLocale::c().toString(date, QStringLiteral("dd-MMM-yyyy")),
            names[size_t(r) % std::size(names)] + QStringLiteral(" %1").arg(r % 97),
            QStringLiteral("%1").arg(r % 1000, 4, 10, QLatin1Char('0')),
            grouping.toString(double((qint64(r) * 7919) % 5000000) / 100.0, 'f', 2),
            QString::number(-double(r % 100 + 1), 'f', 2),
            QString(),
            QString::number(r % 40 + 1),
            QStringLiteral("Fees for ") + QLocale::c().monthName(date.month())};
}

// Both sides' input, made once: the cells as a report's module forms them, and the same texts as
// plain strings for the bare program.
struct Report
{
    std::vector<std::array<QString, Columns>> cells;     // the detail rows, from grid row 1
    std::vector<std::array<std::string, Columns>> texts; // row 0 the heading
    QByteArray fontName;
    double fontSize = 0;
};

// Built on the first call and shared by both comparisons from then on. exportGrid calls it before
// its timed loop, so the cost of making the texts stays out of the measurements.
const Report &report()
{
    static const Report made = [] {
        Report r;
        r.cells.reserve(DetailRows);
        r.texts.reserve(DetailRows + 1);
        std::array<std::string, Columns> heading;
        std::copy(std::begin(Headings), std::end(Headings), heading.begin());
        // With the heading at index 0, an index into texts equals the grid row number, while cells
        // runs one behind: cells[0] and texts[1] are the same row.
        r.texts.push_back(heading);
        for (int row = 1; row <= DetailRows; ++row) {
            const std::array<QString, Columns> cells = rowTexts(row);
            std::array<std::string, Columns> plain;
            for (int c = 0; c < Columns; ++c)
                plain[size_t(c)] = cells[size_t(c)].toStdString();
            r.cells.push_back(cells);
            r.texts.push_back(std::move(plain));
        }
        // The bare program writes in the font the grid shows.
        const ui::FlexGrid grid;
        const QFont font = grid.font();
        r.fontName = font.family().toUtf8();
        // A font sized in pixels reports a point size of -1. Its pixels are then turned into
        // points at 96 to the inch: 16 pixels become 12 points.
        r.fontSize = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 72.0 / 96.0;
        return r;
    }();
    return made;
}

// What a report does with its cells: the rows built apart from the grid, then handed over.
void fillGrid(ui::FlexGrid &grid, const Report &input)
{
    ui::GridRows rows(Columns);
    rows.reserve(int(input.cells.size()));
    for (size_t r = 0; r < input.cells.size(); ++r) {
        const int at = rows.append();
        // The cells start at grid row 1, hence the added one: cells[49] is row 50, the first
        // total. Empty cells of a total row are made bold too, matching the bold blanks of the
        // bare program.
        const bool total = isTotal(int(r) + 1);
        for (int c = 0; c < Columns; ++c) {
            rows.setText(at, c, input.cells[r][size_t(c)]);
            if (total)
                rows.setBold(at, c, true);
        }
    }
    // Row 0 keeps the heading set by emptyGrid. The built rows are moved from here and must not be
    // used afterwards.
    grid.setRowsFrom(1, std::move(rows));
}

std::unique_ptr<ui::FlexGrid> emptyGrid()
{
    auto grid = std::make_unique<ui::FlexGrid>();
    QStringList headings;
    for (const char *heading : Headings)
        headings.append(QString::fromLatin1(heading));
    grid->setFormatString(headings.join(u'|'));
    return grid;
}

// --- the bare program ---

struct RawFormats
{
    // The workbook owns these formats and frees them in workbook_close, so the pointers must not
    // outlive it.
    lxw_format *general = nullptr;
    lxw_format *date = nullptr;
    lxw_format *decimals = nullptr;
    lxw_format *grouped = nullptr;
};

// Called once for plain rows and once for bold ones. The styles part is compared as well as the
// cells, so a change to font, border or number format here has to agree with what the export
// writes.
RawFormats rawFormats(lxw_workbook *book, const Report &input, bool bold)
{
    auto make = [&](const char *numberFormat) {
        lxw_format *format = workbook_add_format(book);
        format_set_font_name(format, input.fontName.constData());
        format_set_font_size(format, input.fontSize);
        if (bold)
            format_set_bold(format);
        // Null leaves the format on General, used for texts, counts and blanks.
        if (numberFormat)
            format_set_num_format(format, numberFormat);
        format_set_border(format, LXW_BORDER_THIN);
        return format;
    };
    // The order must follow the fields of RawFormats: general, date, decimals, grouped.
    return {make(nullptr), make("dd-mmm-yyyy"), make("0.00"), make("#,##0.00")};
}

// Expects dd-MMM-yyyy with an English month, reading the day at offset 0, the month at 3 and the
// year at 7. For 02-Apr-2025 the loop stops at 3, and the added one gives month 4.
lxw_datetime rawDate(const std::string &text)
{
    static const char months[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
    int month = 0;
    while (month < 12 && std::memcmp(months + 3 * month, text.c_str() + 3, 3) != 0)
        ++month;
    return {std::atoi(text.c_str() + 7), month + 1, (text[0] - '0') * 10 + (text[1] - '0'), 0, 0, 0};
}

double rawAmount(const std::string &text)
{
    char digits[32];
    size_t used = 0;
    for (const char c : text) {
        if (c != ',')
            digits[used++] = c;
    }
    digits[used] = '\0';
    return std::strtod(digits, nullptr);
}

// Writes one row and widens the entries of fitted to suit its texts. The vector gathers the widest
// value per column across the rows of a sheet, until finishSheet applies it.
void writeRawRow(lxw_worksheet *sheet, lxw_row_t sheetRow, const std::array<std::string, Columns> &cells, bool heading,
                 const RawFormats &formats, std::vector<double> &fitted, double scale)
{
    for (int c = 0; c < Columns; ++c) {
        const std::string &text = cells[size_t(c)];
        const lxw_col_t col = lxw_col_t(c);
        if (text.empty()) {
            // A blank written with a format still produces a cell, which keeps the border around
            // empty places. Skipping ahead leaves the column's width alone, so Remark is as wide
            // as its heading needs.
            worksheet_write_blank(sheet, sheetRow, col, formats.general);
            continue;
        }
        // Heading words such as Date or Amount stand over typed columns and must not be parsed as
        // dates or numbers.
        switch (heading ? Kind::Text : ColumnKinds[c]) {
        case Kind::Date: {
            lxw_datetime when = rawDate(text);
            worksheet_write_datetime(sheet, sheetRow, col, &when, formats.date);
            break;
        }
        case Kind::Text: worksheet_write_string(sheet, sheetRow, col, text.c_str(), formats.general); break;
        case Kind::Amount:
            // The comma in the text picks the format: 1,029.47 is shown grouped, while 79.19 and
            // -600.00 get plain decimals.
            worksheet_write_number(sheet, sheetRow, col, rawAmount(text),
                                   text.find(',') != std::string::npos ? formats.grouped : formats.decimals);
            break;
        case Kind::Count:
            worksheet_write_number(sheet, sheetRow, col, std::strtod(text.c_str(), nullptr), formats.general);
            break;
        }
        // One width unit per character, scaled by font size, plus one for margin: 02-Apr-2025 has
        // 11 characters and needs 12 at 11 points. The size is in bytes, which equals characters
        // for these ASCII texts.
        fitted[size_t(c)] = std::max(fitted[size_t(c)], double(text.size()) * scale + 1.0);
    }
}

void writeRaw(const Report &input, const QString &path)
{
    lxw_workbook_options options{};
    // In this mode the library keeps just the current row in memory and writes strings into the
    // sheet itself, so rows must be written from top to bottom.
    options.constant_memory = LXW_TRUE;
    lxw_workbook *book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (!book)
        throw db::DbError(db::ErrorKind::Unknown, QStringLiteral("the bare workbook could not be started"));
    lxw_format *title = workbook_add_format(book);
    format_set_bold(title);
    format_set_font_size(title, 15);
    format_set_align(title, LXW_ALIGN_CENTER);
    lxw_format *subtitle = workbook_add_format(book);
    format_set_bold(subtitle);
    format_set_font_size(subtitle, 11);
    format_set_align(subtitle, LXW_ALIGN_CENTER);
    const RawFormats plain = rawFormats(book, input, false);
    const RawFormats bold = rawFormats(book, input, true);
    const double scale = input.fontSize / 11.0;

    int sheetNumber = 0;
    lxw_worksheet *sheet = nullptr;
    std::vector<double> fitted;
    // Widths are known once a sheet's last row is written, so this must run before newSheet clears
    // them, and again for the final sheet. Setting them late works because the library assembles
    // the sheet when the workbook closes.
    auto finishSheet = [&] {
        for (int c = 0; c < Columns; ++c)
            worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), fitted[size_t(c)], nullptr);
    };
    auto newSheet = [&] {
        const std::string name = "sheet" + std::to_string(++sheetNumber);
        sheet = workbook_add_worksheet(book, name.c_str());
        fitted.assign(Columns, 0.0);
    };
    newSheet();
    // The titles go on the first sheet alone, merged over 18 columns. Extra stands above the
    // caption.
    worksheet_merge_range(sheet, 0, 0, 0, HeadingLastCol, Title, title);
    worksheet_merge_range(sheet, 1, 0, 1, HeadingLastCol, Extra, subtitle);
    worksheet_merge_range(sheet, 2, 0, 2, HeadingLastCol, Caption, subtitle);
    lxw_row_t sheetRow = FirstGridRow;
    // Rows on the current sheet, its heading included.
    int count = 0;
    for (size_t r = 0; r < input.texts.size(); ++r) {
        // Tested before a row is written, so a new sheet is begun when there is a row to put on it
        // and an exact fit leaves no empty sheet behind.
        if (count == RowsPerSheet) {
            finishSheet();
            newSheet();
            writeRawRow(sheet, FirstGridRow, input.texts[0], true, plain, fitted, scale);
            sheetRow = FirstSpillRow;
            // The repeated heading counts towards the limit, so a later sheet holds one data row
            // fewer than RowsPerSheet.
            count = 1;
        }
        // The test r > 0 keeps the heading plain, since isTotal(0) is true.
        writeRawRow(sheet, sheetRow, input.texts[r], r == 0, r > 0 && isTotal(int(r)) ? bold : plain, fitted, scale);
        ++sheetRow;
        ++count;
    }
    finishSheet();
    // The file is put together here, so this is where a failed write shows. The call also frees
    // the book with its sheets and formats.
    if (workbook_close(book) != LXW_NO_ERROR)
        throw db::DbError(db::ErrorKind::Unknown, QStringLiteral("the bare workbook could not be written"));
}

// --- the check ---

quint32 little(const QByteArray &bytes, qsizetype at, int size)
{
    quint32 value = 0;
    // Starts from the highest byte, which comes last: bytes 34 12 give 0x1234. The quint8 cast
    // stops bytes from 0x80 up being sign-extended. Sizes up to 4 fit the result.
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | quint8(bytes[at + i]);
    return value;
}

// The sheets' and the styles' parts of a workbook as its zip directory records them (name,
// CRC-32 and length of the part unpacked): equal records are equal cells and formats.
QStringList partsOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw db::DbError(db::ErrorKind::Unknown, QStringLiteral("%1 was not written").arg(path));
    const QByteArray bytes = file.readAll();
    // The record that ends a zip file, searched for from the back because it follows all the
    // packed data. The entry count lies 10 bytes into it and the directory's offset 16 bytes in.
    const qsizetype end = bytes.lastIndexOf(QByteArrayLiteral("PK\x05\x06"));
    if (end < 0)
        throw db::DbError(db::ErrorKind::Unknown, QStringLiteral("%1 is no workbook").arg(path));
    const quint32 entries = little(bytes, end + 10, 2);
    qsizetype at = little(bytes, end + 16, 4);
    QStringList parts;
    for (quint32 e = 0; e < entries; ++e) {
        const quint32 nameLength = little(bytes, at + 28, 2);
        const QString name = QString::fromLatin1(bytes.mid(at + 46, nameLength));
        // Other parts are left out because they may differ between equal workbooks: the document
        // properties, for one, hold a creation time.
        if (name.startsWith(QLatin1String("xl/worksheets/sheet")) || name == QLatin1String("xl/styles.xml"))
            parts.append(QStringLiteral("%1 %2 %3")
                             .arg(name)
                             .arg(little(bytes, at + 16, 4), 8, 16, QLatin1Char('0'))
                             .arg(little(bytes, at + 24, 4)));
        // A directory entry is 46 fixed bytes followed by name, extra field and comment, each of
        // its own length.
        at += 46 + nameLength + little(bytes, at + 30, 2) + little(bytes, at + 32, 2);
    }
    // Sorting makes the comparison independent of the order in which the parts were packed.
    parts.sort();
    return parts;
}

// Whichever side wrote first sets what the other must write; 200,000 rows fill four sheets.
class SameWorkbook
{
public:
    void operator()(const QString &path)
    {
        const QStringList parts = partsOf(path);
        if (m_expected.isEmpty()) {
            // Checking the first file's count keeps a workbook with missing sheets from becoming
            // the standard for the rest.
            if (parts.size() != 5)
                throw db::DbError(db::ErrorKind::Unknown,
                                  QStringLiteral("four sheets and the styles expected: %1").arg(parts.join(u';')));
            m_expected = parts;
        } else if (parts != m_expected) {
            throw db::DbError(
                db::ErrorKind::Unknown,
                QStringLiteral("the workbooks differ: %1 against %2").arg(parts.join(u';'), m_expected.join(u';')));
        }
    }

private:
    // Empty until the first check. Each exportGrid call has its own object, so nothing carries
    // over between comparisons.
    QStringList m_expected;
};

void exportThroughLayer(const ui::FlexGrid &grid, const QString &path)
{
    try {
        office::WriteGridWorkbook(grid, QString::fromUtf8(Title), QString::fromUtf8(Caption), QString::fromUtf8(Extra),
                                  path);
    } catch (const std::exception &error) {
        // Rethrown as DbError so that a failed export reports itself in the same type as a failure
        // of the bare program.
        throw db::DbError(db::ErrorKind::Unknown, QString::fromUtf8(error.what()));
    }
}

// What our side's time takes in: filling a fresh grid and exporting it, or only exporting a
// grid filled once before any timing.
enum class Timed { FillAndExport, ExportOnly };

void exportGrid(benchmark::State &state, Timed timed)
{
    const Report &input = report();
    // The folder and both workbooks are deleted when this goes out of scope. The two sides write
    // to separate names, so neither replaces the other's file.
    QTemporaryDir folder(BenchDatabase::current().scratchFolder() + QStringLiteral("/grid-XXXXXX"));
    const QString layerPath = folder.filePath(QStringLiteral("layer.xlsx"));
    const QString rawPath = folder.filePath(QStringLiteral("raw.xlsx"));
    std::unique_ptr<ui::FlexGrid> grid = emptyGrid();
    if (timed == Timed::ExportOnly)
        fillGrid(*grid, input);
    // Path of the workbook written last. Both sides set it, which lets one check serve either.
    QString written;
    SameWorkbook same;
    runInterleaved(state,
                   {.prepare =
                        [&] {
                            if (timed == Timed::FillAndExport) {
                                grid.reset(); // the old rows gone before the new grid is made
                                grid = emptyGrid();
                            }
                            written.clear();
                        },
                    .layer =
                        [&] {
                            // Filling belongs to the timed work here; in the other mode the grid
                            // was filled before the loop and is exported again unchanged.
                            if (timed == Timed::FillAndExport)
                                fillGrid(*grid, input);
                            exportThroughLayer(*grid, layerPath);
                            written = layerPath;
                        },
                    .raw =
                        [&] {
                            writeRaw(input, rawPath);
                            written = rawPath;
                        },
                    .check = [&] { same(written); }});
    // Counts cells, doubled because both sides write them: 200,000 x 8 x 2 makes 3,200,000 an
    // iteration. Headings are not counted.
    state.SetItemsProcessed(state.iterations() * DetailRows * Columns * 2);
}

// Initialising this constant is what runs the lambda, so both comparisons are registered during
// static initialisation; the value itself carries no information.
const bool Registered = [] {
    registerComparison({"fill 200000 rows x 8 columns into the grid and export it", "GridFillExport200000x8", 1.5, 1.5},
                       3, [](benchmark::State &state) { exportGrid(state, Timed::FillAndExport); });
    registerComparison({"export 200000 rows x 8 columns of a filled grid", "GridExport200000x8"}, 5,
                       [](benchmark::State &state) { exportGrid(state, Timed::ExportOnly); });
    return true;
}();

} // namespace

} // namespace tavrin::bench
