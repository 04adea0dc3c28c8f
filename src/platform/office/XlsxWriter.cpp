/*
 * Builds a workbook in memory through libxlsxwriter, which puts it on disk when it is closed. The
 * constructor opens the workbook and its sheet, the write methods turn 1-based positions into the
 * library's 0-based ones, and close() ends the work. Failures to start or close throw at once,
 * while a cell's error is only noted and thrown by close(). No write may follow close(), since the
 * library frees workbook and sheet there.
 */
#include "XlsxWriter.h"

#include <QFile>

#include <xlsxwriter.h>

#include <map>
#include <stdexcept>
#include <tuple>

namespace tavrin::office {

struct XlsxWriter::Impl
{
    QString path;
    // Null once close() has taken it over, which tells the destructor that nothing is left to
    // discard.
    lxw_workbook *workbook = nullptr;
    lxw_worksheet *sheet = nullptr;
    // libxlsxwriter owns the formats; one per distinct look is enough.
    std::map<std::tuple<bool, double, bool, QString>, lxw_format *> formats;
    // The library keeps errors of single cells to itself; the first one is reported at close.
    QString firstError;

    lxw_format *format(const CellFormat &look)
    {
        // A null format means the library's default look, so plain cells add no format to the
        // workbook.
        if (!look.bold && look.fontSize <= 0 && !look.centred && look.numberFormat.isEmpty())
            return nullptr;
        const auto key = std::make_tuple(look.bold, look.fontSize, look.centred, look.numberFormat);
        auto it = formats.find(key);
        if (it != formats.end())
            return it->second;
        lxw_format *f = workbook_add_format(workbook);
        if (look.bold)
            format_set_bold(f);
        if (look.fontSize > 0)
            format_set_font_size(f, look.fontSize);
        if (look.centred) {
            // Horizontal and vertical alignment are kept apart by the library, so the second call
            // does not undo the first.
            format_set_align(f, LXW_ALIGN_CENTER);
            format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
        }
        if (!look.numberFormat.isEmpty())
            format_set_num_format(f, look.numberFormat.toUtf8().constData());
        formats.emplace(key, f);
        return f;
    }

    void note(lxw_error error)
    {
        if (error != LXW_NO_ERROR && firstError.isEmpty())
            firstError = QString::fromUtf8(lxw_strerror(error));
    }
};

XlsxWriter::XlsxWriter(const QString &path, const QString &sheetName) : d(std::make_unique<Impl>())
{
    d->path = path;
    // The path needs the file system's encoding, whereas the library takes sheet names and cell
    // text as UTF-8.
    const QByteArray file = QFile::encodeName(path);
    d->workbook = workbook_new(file.constData());
    if (!d->workbook)
        throw std::runtime_error(QStringLiteral("The workbook %1 could not be started.").arg(path).toStdString());
    const QByteArray name = safeSheetName(sheetName).toUtf8();
    d->sheet = workbook_add_worksheet(d->workbook, name.constData());
    if (!d->sheet) {
        // With a null name the library picks a default one, so a refused name does not cost the
        // workbook.
        d->sheet = workbook_add_worksheet(d->workbook, nullptr);
        if (!d->sheet)
            throw std::runtime_error("The workbook could not take a sheet.");
    }
}

XlsxWriter::~XlsxWriter()
{
    if (d->workbook) {
        // An unclosed workbook would otherwise leak; closing writes a file we then remove.
        workbook_close(d->workbook);
        QFile::remove(d->path);
    }
}

void XlsxWriter::writeText(int row, int col, const QString &text, const CellFormat &format)
{
    const QByteArray utf8 = text.toUtf8();
    d->note(
        worksheet_write_string(d->sheet, lxw_row_t(row - 1), lxw_col_t(col - 1), utf8.constData(), d->format(format)));
}

void XlsxWriter::writeNumber(int row, int col, double number, const CellFormat &format)
{
    d->note(worksheet_write_number(d->sheet, lxw_row_t(row - 1), lxw_col_t(col - 1), number, d->format(format)));
}

void XlsxWriter::writeDate(int row, int col, const QDate &date, const CellFormat &format)
{
    // Stored as a day count: without a date numberFormat, 1 April 2026 would show as 46113.
    lxw_datetime when{date.year(), date.month(), date.day(), 0, 0, 0};
    d->note(worksheet_write_datetime(d->sheet, lxw_row_t(row - 1), lxw_col_t(col - 1), &when, d->format(format)));
}

void XlsxWriter::writeMerged(int row, int firstCol, int lastCol, const QString &text, const CellFormat &format)
{
    // The library refuses to merge a single cell. A to R arrives as 1 to 18 and is merged as 0 to
    // 17.
    if (lastCol <= firstCol) {
        writeText(row, firstCol, text, format);
        return;
    }
    const QByteArray utf8 = text.toUtf8();
    d->note(worksheet_merge_range(d->sheet, lxw_row_t(row - 1), lxw_col_t(firstCol - 1), lxw_row_t(row - 1),
                                  lxw_col_t(lastCol - 1), utf8.constData(), d->format(format)));
}

void XlsxWriter::close()
{
    lxw_workbook *workbook = d->workbook;
    // Cleared before closing because the library frees the workbook even on failure; the
    // destructor would otherwise close it again after a throw.
    d->workbook = nullptr;
    const lxw_error error = workbook_close(workbook);
    if (error != LXW_NO_ERROR)
        throw std::runtime_error(QString::fromUtf8(lxw_strerror(error)).toStdString());
    if (!d->firstError.isEmpty())
        throw std::runtime_error(d->firstError.toStdString());
}

QString XlsxWriter::safeSheetName(const QString &name)
{
    QString safe = name;
    for (QChar &c : safe) {
        if (QStringLiteral("[]:*?/\\").contains(c))
            c = u'-';
    }
    // Cut before the apostrophe checks, as the cut can leave one at the new end.
    safe = safe.left(31);
    if (safe.startsWith(u'\''))
        safe[0] = u'-';
    if (safe.endsWith(u'\''))
        safe[safe.size() - 1] = u'-';
    if (safe.isEmpty())
        safe = QStringLiteral("Sheet1");
    return safe;
}

} // namespace tavrin::office
