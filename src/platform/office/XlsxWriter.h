#pragma once

#include <QDate>
#include <QString>

#include <memory>

// A spreadsheet workbook written as an .xlsx file, where the windows once drove the
// spreadsheet application by automation: the file is written here and the desktop opens it.
namespace tavrin::office {

struct CellFormat
{
    bool bold = false;
    double fontSize = 0; // 0 keeps the workbook's default size
    bool centred = false;
    // The spreadsheet's own number format ("#,##0.00", "dd-mmm-yyyy"); empty keeps General.
    QString numberFormat;
};

// One workbook with one sheet. Rows and columns are numbered from 1, as the sheets show them.
// Nothing is on disk until close(); the destructor of a workbook not closed discards it.
class XlsxWriter
{
public:
    // The sheet name is made acceptable first (safeSheetName).
    XlsxWriter(const QString &path, const QString &sheetName);
    ~XlsxWriter();
    XlsxWriter(const XlsxWriter &) = delete;
    XlsxWriter &operator=(const XlsxWriter &) = delete;

    void writeText(int row, int col, const QString &text, const CellFormat &format = {});
    // A number or a date the spreadsheet can add up and sort as such, shown with the
    // format's numberFormat.
    void writeNumber(int row, int col, double number, const CellFormat &format = {});
    void writeDate(int row, int col, const QDate &date, const CellFormat &format);
    // Merges the cells of one row from firstCol to lastCol and writes the text into them;
    // a single cell is simply written.
    void writeMerged(int row, int firstCol, int lastCol, const QString &text, const CellFormat &format = {});

    // Writes the file. Throws std::runtime_error with the library's reason when it fails.
    void close();

    // A sheet name holds at most 31 characters, none of []:*?/\ and no apostrophe at either
    // end: those characters become "-", the name is cut to 31 characters, and an empty name
    // becomes "Sheet1".
    static QString safeSheetName(const QString &name);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace tavrin::office
