/*
 * Lays out a printed list of fee heads with a count and an amount each, and turns the layout's
 * values into text. Small helpers make single controls, and rptFeesHeadWiseReport places them band
 * by band, applies the report settings and then installs FeeLayoutValueText as the value
 * formatter. That formatter works out only two-part number masks itself and passes all other
 * values on to printing::ReportValueText. No rows are read here, so the returned layout has none
 * until the caller binds them.
 */
#include "rptFeesHeadWiseReport.h"

#include "printing/ReportSettings.h"

#include "shell/GlobalSettings.h"
#include "shell/helpers/Money.h"

#include <QRegularExpression>

namespace tavrin::schoolreports {

using print::ControlKind;
using print::ReportControl;
using print::SectionKind;

namespace {

// label, field and rule all start from this control, so whatever they leave unset keeps the
// default of ReportControl.
ReportControl placed(const QString &name, ControlKind kind, double left, double top, double width, double height)
{
    ReportControl control;
    control.name = name;
    control.kind = kind;
    control.rect = QRectF(left, top, width, height);
    return control;
}

ReportControl label(const QString &name, const QString &caption, double left, double top, double width,
                    double height)
{
    ReportControl control = placed(name, ControlKind::Label, left, top, width, height);
    control.caption = caption;
    return control;
}

// Top 0 and height 240 are the same for each field, which puts the columns of a band on one line.
// With an empty format the control keeps its default one.
ReportControl field(const QString &name, const QString &dataField, double left, double width,
                    const QString &format = {})
{
    ReportControl control = placed(name, ControlKind::TextBox, left, 0, width, 240);
    control.dataField = dataField;
    if (!format.isEmpty())
        control.format = {print::DataFormat::Type::Custom, format};
    return control;
}

// The height of 0 makes the line run level from the left edge.
ReportControl rule(const QString &name, double top, double width)
{
    return placed(name, ControlKind::Line, 0, top, width, 0);
}

} // namespace

QString FeeLayoutValueText(const QVariant &value, const print::DataFormat &format)
{
    // Only the first semicolon divides the mask: "#,##0.00;(#,##0.00)" splits at index 8 into
    // "#,##0.00" and "(#,##0.00)". Null values leave here too, before the conversion to a number.
    const qsizetype split = format.format.indexOf(u';');
    if (format.type != print::DataFormat::Type::Custom || split < 0 || value.isNull())
        return printing::ReportValueText(value, format);
    const QString positive = format.format.left(split);
    const QString negative = format.format.mid(split + 1);
    bool ok = false;
    const double number = value.toString().trimmed().toDouble(&ok);
    if (!ok)
        return printing::ReportValueText(value, {format.type, positive});
    // The first run of these characters in the negative section marks where the number goes; what
    // stands before and after it is copied as it is.
    static const QRegularExpression maskPart(QStringLiteral("[#0,.]+"));
    const QRegularExpressionMatch mask = maskPart.match(negative);
    // An amount that shows as zero is not shown as a negative one.
    const int decimals = shell::amountDecimals(positive);
    // The comparison uses the decimals of the positive section: with two of them, -0.004 counts as
    // zero and takes that section. A negative section without number characters falls back to it
    // as well.
    if (!mask.hasMatch() || shell::compareAmount(number, 0, decimals) >= 0)
        return printing::ReportValueText(value, {format.type, positive});
    // The sign is turned because the text around the number already marks it as negative: -1234.5
    // is formatted as 1234.5 between the parentheses, giving (1,234.50).
    return negative.left(mask.capturedStart()) + shell::formatWithMask(-number, mask.captured())
        + negative.mid(mask.capturedEnd());
}

print::ReportLayout rptFeesHeadWiseReport(db::Connection &company, const shell::GlobalSettings &settings)
{
    print::ReportLayout report(QStringLiteral("rptFeesHeadWiseReport"));

    print::ReportSection &header = report.section(SectionKind::ReportHeader);
    header.height = 870;
    // The company name and the address start empty and invisible, so they take part in the print
    // only if they are made visible later.
    ReportControl companyName = label(QStringLiteral("lblCompanyName"), {}, 0, 0, 9792, 285);
    companyName.visible = false;
    ReportControl address = label(QStringLiteral("lblAddress"), {}, 0, 288, 9792, 582);
    address.visible = false;
    header.controls = {companyName, address};

    print::ReportSection &pageHeader = report.section(SectionKind::PageHeader);
    pageHeader.height = 720;
    pageHeader.controls = {
        label(QStringLiteral("lblHeading"), QStringLiteral("Price List"), 0, 0, 8208, 270),
        // The page of pages in words, as every other fixed layout gives it.
        label(QStringLiteral("Label13"), QStringLiteral("Page %p of %P"), 8352, 0, 1440, 240),
        label(QStringLiteral("Label5"), QStringLiteral("FeesName:"), 144, 432, 5472, 240),
        label(QStringLiteral("Label6"), QStringLiteral("Count"), 6048, 432, 1467, 240),
        label(QStringLiteral("Label3"), QStringLiteral("Amount:"), 8928, 432, 855, 240),
        rule(QStringLiteral("Line3"), 432, 9792),
        rule(QStringLiteral("Line1"), 720, 9792),
    };
    // The alignments go by position in the list above: 1 is the page number and 4 the amount
    // caption. A control put in before them shifts both indexes.
    pageHeader.controls[1].alignment = print::TextAlignment::Right;
    pageHeader.controls[4].alignment = print::TextAlignment::Right;

    print::ReportSection &detail = report.section(SectionKind::Detail);
    detail.height = 465;
    detail.controls = {
        field(QStringLiteral("txtFeesName"), QStringLiteral("FeesName"), 144, 5616),
        field(QStringLiteral("txtFeesgroup"), QStringLiteral("Receipts"), 6048, 1440),
        field(QStringLiteral("txtAmount"), QStringLiteral("Amount"), 7890, 1902, QStringLiteral("#,##0.00;(#,##0.00)")),
    };
    // Index 2 is txtAmount. Its right edge, 7890 + 1902 = 9792, meets the end of the page header's
    // rules, so right-aligned amounts finish there.
    detail.controls[2].alignment = print::TextAlignment::Right;

    report.section(SectionKind::PageFooter).height = 0;

    print::ReportSection &footer = report.section(SectionKind::ReportFooter);
    footer.height = 1365;
    // Sums the same column that txtAmount shows, so the two dataField names must stay equal. This
    // mask has no semicolon, and FeeLayoutValueText hands such masks on whole.
    ReportControl total = placed(QStringLiteral("Function1"), ControlKind::FunctionField, 7620, 0, 2175, 285);
    total.dataField = QStringLiteral("Amount");
    total.function = print::ReportFunction::Sum;
    total.format = {print::DataFormat::Type::Custom, QStringLiteral("#,##0.00")};
    // One rule at 0 parts the total from the rows, and the two at 432 and 480 form a double line
    // beneath it.
    footer.controls = {
        label(QStringLiteral("Label8"), QStringLiteral("Total:"), 6675, 0, 720, 285),
        total,
        rule(QStringLiteral("Line2"), 0, 9795),
        rule(QStringLiteral("Line11"), 432, 9795),
        rule(QStringLiteral("Line10"), 480, 9795),
    };

    printing::ApplyReportSettings(report, company, settings);
    // After the settings, which give the fixed layouts their own value formatter: the detail's
    // amount has a section for negative amounts that it does not read.
    report.setValueFormatter(FeeLayoutValueText);
    return report;
}

} // namespace tavrin::schoolreports
