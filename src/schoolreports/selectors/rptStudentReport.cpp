/*
 * Lays out a list of fee receipts by student, fills it with rows and shows it in the print
 * preview. ShowStudentReport runs the caller's query and passes the rows to StudentReportOf, which
 * has rptStudentReport build the empty layout and then adds the rows and the heading. The column
 * names in StudentReportField tie the steps together: the detail fields and the total are bound to
 * them, so the query has to return columns of those names.
 */
#include "rptStudentReport.h"

#include "printing/ReportSettings.h"

#include "platform/db/Connection.h"
#include "shell/GlobalSettings.h"

namespace tavrin::schoolreports {

namespace {

using print::ControlKind;
using print::ReportControl;
using print::SectionKind;
using print::TextAlignment;

// The width of the rules, which the bands' controls lie within.
constexpr double RuleLength = 11520;

print::SurfaceFont tahoma(bool bold)
{
    return {.name = QStringLiteral("Tahoma"), .size = 9.75, .bold = bold};
}

// An empty font argument leaves the label with a default SurfaceFont, as the two report header
// labels have it.
ReportControl label(const QString &name, const QString &caption, const QRectF &rect, const print::SurfaceFont &font,
                    TextAlignment alignment = TextAlignment::Left)
{
    ReportControl c;
    c.name = name;
    c.kind = ControlKind::Label;
    c.caption = caption;
    c.rect = rect;
    c.font = font;
    c.alignment = alignment;
    return c;
}

// The control is named after its column, so the name follows the StudentReportField constant:
// "Feesgroup" becomes txtFeesgroup.
ReportControl field(const QString &dataField, const QRectF &rect, TextAlignment alignment = TextAlignment::Left)
{
    ReportControl c;
    c.name = QStringLiteral("txt") + dataField;
    c.kind = ControlKind::TextBox;
    c.dataField = dataField;
    c.rect = rect;
    c.font = tahoma(false);
    c.alignment = alignment;
    return c;
}

ReportControl rule(const QString &name, double top)
{
    ReportControl c;
    c.name = name;
    c.kind = ControlKind::Line;
    c.rect = QRectF(0, top, RuleLength, 0);
    return c;
}

// Replaces whatever controls the band held, so each band is handed over in one call with its full
// list. The list comes by value: a temporary is moved in, while a named list such as pageHeader
// stays usable by the caller.
void setBand(print::ReportLayout &report, SectionKind kind, double height, QList<ReportControl> controls)
{
    print::ReportSection &section = report.section(kind);
    section.height = height;
    section.controls = std::move(controls);
}

} // namespace

print::ReportLayout rptStudentReport(db::Connection &company, const shell::GlobalSettings &settings)
{
    namespace F = StudentReportField;
    print::ReportLayout report(QStringLiteral("rptStudentReport"));
    // The rules run 11520 twips: the side margins leave them room on A4.
    report.leftMargin = report.rightMargin = (report.paperWidth - RuleLength) / 2;

    setBand(report, SectionKind::ReportHeader, 1155,
            {label(QStringLiteral("lblCompanyName"), QStringLiteral("********"), QRectF(144, 144, 11205, 285), {},
                   TextAlignment::Center),
             label(QStringLiteral("lblAddress"), QStringLiteral("ADDRESS"), QRectF(144, 576, 11190, 285), {},
                   TextAlignment::Center)});

    // StudentReportOf finds this label by its name to put the caller's heading in, so the name
    // must be the same in both places.
    QList<ReportControl> pageHeader{label(QStringLiteral("lblHeading"), QStringLiteral("Price List"),
                                          QRectF(144, 144, 10905, 270), tahoma(true), TextAlignment::Center)};
    const struct
    {
        const char *caption;
        double left;
        double width;
    } captions[] = {{"StudentName:", 0, 1440},   {"AdmissionNo:", 2356, 1388}, {"Feesgroup:", 3700, 1052},
                    {"Period:", 5000, 760},      {"DueDate:", 5800, 1112},     {"VchDate:", 7056, 1020},
                    {"TotalAmount:", 8352, 1440}};
    // Each caption also gives its label's name, less the colon: "DueDate:" becomes lblDueDate.
    // Height and alignment are chosen by comparing the caption text, so rewording "VchDate:" or
    // "TotalAmount:" in the table means changing the comparison too.
    for (const auto &caption : captions) {
        const QString text = QString::fromLatin1(caption.caption);
        const bool amount = text == QLatin1String("TotalAmount:");
        const double height = text == QLatin1String("VchDate:") ? 300 : 240;
        pageHeader << label(QStringLiteral("lbl") + text.chopped(1), text,
                            QRectF(caption.left, 576, caption.width, height), tahoma(true),
                            amount ? TextAlignment::Right : TextAlignment::Left);
    }
    // The page number begins at 9792, just where the TotalAmount caption ends (8352 + 1440), so it
    // shares the caption line without overlapping. The rules at 576 and 864 enclose that line.
    pageHeader << label(QStringLiteral("lblPageNumber"), QStringLiteral("%p of %P"), QRectF(9792, 576, 1440, 240),
                        {.name = QStringLiteral("Arial Narrow"), .size = 8.25}, TextAlignment::Right)
               << rule(QStringLiteral("linHeadingTop"), 576) << rule(QStringLiteral("linHeadingBottom"), 864);
    setBand(report, SectionKind::PageHeader, 876, pageHeader);

    // The right edge, 8496 + 1290 = 9786, lies close to the 9792 at which both the caption and the
    // total end, so the right-aligned figures stand under each other.
    ReportControl amount = field(F::TotalAmount, QRectF(8496, 0, 1290, 240), TextAlignment::Right);
    amount.format = {print::DataFormat::Type::Custom, StudentReportAmountFormat};
    // A receipt date reads as every date of the program does, whichever engine gave it.
    ReportControl date = field(F::VchDate, QRectF(7056, 0, 864, 285));
    date.format = {print::DataFormat::Type::Custom, QStringLiteral("dd-MMM-yyyy")};
    // The fields follow the order of the captions above, with left edges close to theirs; moving a
    // column means changing both places.
    setBand(report, SectionKind::Detail, 435,
            {field(F::StudentName, QRectF(0, 0, 2016, 240)), field(F::AdmissionNo, QRectF(2304, 0, 1005, 240)),
             field(F::FeesGroup, QRectF(3744, 0, 1005, 240)), field(F::Period, QRectF(4896, 0, 720, 240)),
             field(F::DueDate, QRectF(5760, 0, 1008, 240)), date, amount});

    setBand(report, SectionKind::PageFooter, 165, {});

    // Built by hand because field makes only text boxes. It sums the column that the detail's
    // amount shows and uses the same format constant, so the rows and their total read alike.
    ReportControl total;
    total.name = QStringLiteral("fnTotalAmount");
    total.kind = ControlKind::FunctionField;
    total.function = print::ReportFunction::Sum;
    total.dataField = F::TotalAmount;
    total.format = {print::DataFormat::Type::Custom, StudentReportAmountFormat};
    total.rect = QRectF(8352, 0, 1440, 285);
    total.font = tahoma(false);
    total.alignment = TextAlignment::Right;
    setBand(report, SectionKind::ReportFooter, 705,
            {label(QStringLiteral("lblTotal"), QStringLiteral("Total:"), QRectF(7920, 0, 720, 285), tahoma(true)),
             total, rule(QStringLiteral("linTotal"), 288)});

    // Runs after the bands have been filled, so the settings meet the finished set of controls.
    printing::ApplyReportSettings(report, company, settings);
    return report;
}

// The layout is built afresh on each call, so rows and heading set here do not reach another
// report.
print::ReportLayout StudentReportOf(db::Connection &company, const shell::GlobalSettings &settings,
                                    const db::Recordset &rows, const QString &heading)
{
    print::ReportLayout report = rptStudentReport(company, settings);
    report.setData(rows);
    // The heading is set after rptStudentReport has applied the settings, so the caller's text is
    // the last one written to this label here.
    report.control(QStringLiteral("lblHeading"))->caption = heading;
    return report;
}

void ShowStudentReport(db::Connection &company, const shell::GlobalSettings &settings, const QString &sql,
                       const QVariantList &binds, const QString &heading, QWidget *parent)
{
    // The query is an argument of the call, so its rows are read before the layout is begun. The
    // values travel in binds, apart from the SQL text.
    const print::ReportLayout report = StudentReportOf(company, settings, company.query(sql, binds), heading);
    print::previewReport(report, parent);
}

} // namespace tavrin::schoolreports
