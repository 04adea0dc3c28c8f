#pragma once

#include "platform/db/Recordset.h"
#include "platform/print/PageSurface.h"

#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <stdexcept>

class QPrinter;
class QWidget;

// Fixed report layouts: a report made of bands (report header, page header, detail, page
// footer, report footer), each holding named controls placed in twips from the band's top
// left. The detail band repeats once for every row of the data the report is bound to; the
// page header and footer repeat on every page. Layouts are built in code by the reports that
// need them; the engine lays them out on pages and draws them on the page surfaces, so the
// same pages go to the preview, a printer, a PDF file or a recording in tests.
namespace tavrin::print {

// How a text box or function field shows its value.
struct DataFormat
{
    // General shows the value as it is; Custom applies `format` (a number mask such as
    // "#0.00", or a date format) through the layout's value formatter.
    enum class Type { General = 0, Custom = 1 };
    Type type = Type::General;
    QString format;

    bool operator==(const DataFormat &) const = default;
};

// The numbers the layouts were designed with: 0 left, 1 right, 2 centre.
enum class TextAlignment { Left = 0, Right = 1, Center = 2 };

enum class ControlKind {
    Label,         // fixed caption; "%p", "%P", "%d", "%i" and "%%" stand for the page number,
                   // the number of pages, today's date, the report's title and a percent sign
    Image,         // a picture
    TextBox,       // the value of a field of the current row
    FunctionField, // a figure computed over every row of a field
    Line,          // a rule across its rectangle's top, or down its left when narrower than high
};

enum class ReportFunction { Sum, Count, Minimum, Maximum, Average };

// How an image fills its rectangle: clipped at its own size, stretched, or scaled to fit
// keeping its proportions.
enum class PictureSizeMode { Clip = 0, Stretch = 1, Zoom = 2 };

struct ReportControl
{
    QString name;
    ControlKind kind = ControlKind::Label;
    QRectF rect; // twips, from the band's top left
    bool visible = true;
    QString caption;   // Label
    QString dataField; // TextBox, FunctionField
    DataFormat format; // TextBox, FunctionField
    ReportFunction function = ReportFunction::Sum;
    TextAlignment alignment = TextAlignment::Left;
    SurfaceFont font;
    QImage picture; // Image
    PictureSizeMode sizeMode = PictureSizeMode::Clip;
};

enum class SectionKind { ReportHeader, PageHeader, Detail, PageFooter, ReportFooter };

struct ReportSection
{
    QString name;
    SectionKind kind = SectionKind::Detail;
    double height = 0; // twips
    bool visible = true;
    QList<ReportControl> controls;

    // nullptr when the band has no control of that name (compared without regard to case).
    ReportControl *control(const QString &name);
    const ReportControl *control(const QString &name) const;
};

// One way a report can be written to a file. Every format the layouts are given writes the
// report's plain text.
struct ExportFormat
{
    QString key;
    int type = 2; // plain text
    QString fileFormatText;
    QString filter; // "*.xls": the extension the written file takes
};

class ExportFormatExists : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A value as a text box or function field shows it under its format.
using ValueFormatter = std::function<QString(const QVariant &value, const DataFormat &format)>;

// Dates as dd-MMM-yyyy, anything else as its text; the format is not read.
QString plainValueText(const QVariant &value, const DataFormat &format);

class ReportLayout
{
public:
    // Bands in this order: report header, page header, detail, page footer, report footer.
    // The heights are the designer's; the report's name is its caption in the preview.
    explicit ReportLayout(QString name);

    const QString &name() const { return m_name; }
    QString title;
    QString tag;

    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    // A4 unless set, in twips as seen in portrait.
    double paperWidth = 11906;
    double paperHeight = 16838;
    double leftMargin = 720;
    double topMargin = 720;
    double rightMargin = 720;
    double bottomMargin = 720;
    // The page's size in its orientation.
    double pageWidth() const;
    double pageHeight() const;

    QList<ReportSection> sections;
    // nullptr past the last band. The first is the report header.
    ReportSection *section(int index);
    const ReportSection *section(int index) const;
    ReportSection &section(SectionKind kind);
    const ReportSection &section(SectionKind kind) const;
    // The first control of that name in any band, or nullptr.
    ReportControl *control(const QString &name);
    const ReportControl *control(const QString &name) const;

    // The rows the detail band repeats for (a copy; the layout reads it from the first row).
    void setData(const db::Recordset &data) { m_data = data; }
    const db::Recordset &data() const { return m_data; }

    void setValueFormatter(ValueFormatter formatter) { m_formatter = std::move(formatter); }
    // The text a text box or function field shows for the row (ignored by function fields).
    QString valueText(const ReportControl &control, int row) const;

    // Throws ExportFormatExists for a key the layout has (compared without regard to case).
    void addExportFormat(const ExportFormat &format);
    const QList<ExportFormat> &exportFormats() const { return m_exportFormats; }

private:
    QString m_name;
    db::Recordset m_data;
    ValueFormatter m_formatter = plainValueText;
    QList<ExportFormat> m_exportFormats;
};

// One item placed on a page, in twips from the paper's top left.
struct PlacedItem
{
    enum Kind { Text, Picture, Line };
    Kind kind = Text;
    QRectF rect;
    QString text;
    SurfaceFont font;
    TextAlignment alignment = TextAlignment::Left;
    QImage picture;
    PictureSizeMode sizeMode = PictureSizeMode::Clip;
    QString controlName;
};

using ReportPage = QList<PlacedItem>;

// The report laid out on pages: the report header on the first, the page header and footer on
// every one, as many detail bands as fit between them, then the report footer (on a new page
// when it does not fit). Always at least one page.
QList<ReportPage> layoutPages(const ReportLayout &layout);

// Draws one laid-out page; texts are single lines clipped to their rectangles, aligned in them.
void drawPage(const ReportPage &page, PageSurface &surface);

// Prints every page through the print service on that printer (or its PDF file), in the
// layout's orientation. Throws PrintError when the job cannot go on; the job is then aborted.
void printReport(const ReportLayout &layout, QPrinter &printer);

// The report's plain text: each line of each page, its texts from left to right parted by a
// tab, pages parted by a form feed.
QString reportText(const ReportLayout &layout);

// Writes the report's plain text under the export format of that key (compared without
// regard to case) to the path, which takes the format's extension when it has another one.
// Returns the path written. Throws std::runtime_error for a key the layout does not have or a
// file that cannot be written.
QString exportReport(const ReportLayout &layout, const QString &formatKey, const QString &path);

// Asks through the dialogs service for the file to export to, among the layout's formats; the
// format is the one whose extension the chosen name has, the first one when it has none of
// theirs. A failure is shown. Returns the path written, or an empty text when the user
// cancelled or the file could not be written.
QString exportReportAsChosen(const ReportLayout &layout);

// Shows the report in a print preview window over the parent, from which the user prints it or
// exports it (exportReportAsChosen).
// Tests put a handler in its place (nullptr puts the preview window back).
using ReportPreviewer = std::function<void(const ReportLayout &layout, QWidget *parent)>;
void previewReport(const ReportLayout &layout, QWidget *parent = nullptr);
void setReportPreviewer(ReportPreviewer previewer);

} // namespace tavrin::print
