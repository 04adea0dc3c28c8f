/*
 * Prepares report layouts with the company's own header, logo, formats and export choices, and
 * builds two plain-paper grid layouts from nothing. ApplyReportSettings changes the layout it is
 * given in place and installs ReportValueText as its value formatter, so the formats it swaps in
 * are interpreted here again when values are shown. The plain-paper layouts are first built band
 * by band and only then passed through it, because the header, logo and format steps look for
 * controls that must already exist.
 */
#include "printing/ReportSettings.h"

#include "shell/GlobalSettings.h"
#include "shell/SettingsStores.h"
#include "shell/helpers/Money.h"

#include <QDate>
#include <QDateTime>
#include <QImageReader>
#include <QLocale>
#include <QRegularExpression>

namespace tavrin::printing {

using print::ControlKind;
using print::DataFormat;
using print::ReportControl;
using print::ReportLayout;
using print::SectionKind;
using print::TextAlignment;

namespace {

void setCompanyHeader(ReportLayout &report, const shell::GlobalSettings &settings)
{
    // A layout without this section is left alone, and each control is looked up separately, so a
    // missing name label does not keep the address from being set.
    print::ReportSection *header = report.section(0);
    if (!header)
        return;
    if (ReportControl *name = header->control(QStringLiteral("lblCompanyName"))) {
        name->visible = true;
        name->caption = settings.CompanyName;
        name->rect.setHeight(200);
        name->font.name = QStringLiteral("Times New Roman");
        name->font.size = 16;
        name->font.bold = true;
    }
    if (ReportControl *address = header->control(QStringLiteral("lblAddress"))) {
        address->visible = true;
        address->caption = settings.CompanyAddress + QStringLiteral("\r\n");
        address->font.name = QStringLiteral("Trebuchet MS");
        address->font.size = 9;
        address->font.bold = false;
    }
}

void setLogo(ReportLayout &report, const QStringList &reportSettings)
{
    print::ReportSection *header = report.section(0);
    ReportControl *logo = header ? header->control(QStringLiteral("ImgLogo")) : nullptr;
    // Too few items, as when the setting could not be read, end the work here and leave the
    // designed picture. That differs from an item that is there but empty, which removes the
    // picture below.
    if (!logo || reportSettings.size() <= ReportLogoItem)
        return;
    const QString path = reportSettings.at(ReportLogoItem);
    logo->sizeMode = print::PictureSizeMode::Clip;
    if (path.isEmpty()) {
        logo->picture = QImage();
        return;
    }
    // Only a picture is taken: any other file, or none, leaves the designed one.
    QImageReader reader(path);
    const QImage picture = reader.read();
    if (!picture.isNull())
        logo->picture = picture;
}

// No value means that the format is not a placeholder and must stay as designed. An empty company
// format is still a value, and replaces the placeholder.
std::optional<QString> placeholderFormat(const QString &format, const shell::GlobalSettings &settings)
{
    if (format.compare(QLatin1String(QuantityPlaceholder), Qt::CaseInsensitive) == 0)
        return settings.QuantityFormat;
    if (format.compare(QLatin1String(AmountPlaceholder), Qt::CaseInsensitive) == 0)
        return settings.AmountFormat;
    if (format.compare(QLatin1String(DatePlaceholder), Qt::CaseInsensitive) == 0)
        return settings.DateFormat;
    return std::nullopt;
}

void formatFields(ReportLayout &report, const shell::GlobalSettings &settings)
{
    // Works on the controls present at the time of the call, so one added to the layout later
    // keeps its placeholder. Only function fields are forced to the right; text boxes keep their
    // designed alignment.
    for (auto &section : report.sections) {
        for (auto &control : section.controls) {
            if (control.kind == ControlKind::FunctionField)
                control.alignment = TextAlignment::Right;
            if (control.kind != ControlKind::FunctionField && control.kind != ControlKind::TextBox)
                continue;
            if (const auto format = placeholderFormat(control.format.format, settings))
                control.format = DataFormat{DataFormat::Type::Custom, *format};
        }
    }
}

bool isNumberMask(const QString &format)
{
    static const QRegularExpression mask(QStringLiteral("^[#0,]*(\\.[#0]*)?$"));
    // The pattern alone would also accept an empty text, "," or ".", so at least one # or 0 is
    // required as well. "#,##0.00" passes, "," does not.
    return !format.isEmpty() && format.contains(QRegularExpression(QStringLiteral("[#0]")))
        && mask.match(format).hasMatch();
}

std::optional<QDate> dateOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        // Reading an ISO date takes ten characters, so once the date is valid and the size is not
        // 10 there is an eleventh to look at. It has to be a blank or a T: "2024-03-05 10:15"
        // counts as a date, "2024-03-051" does not.
        QDate date = QDate::fromString(text.left(10), Qt::ISODate);
        if (date.isValid() && (text.size() == 10 || text.at(10) == QLatin1Char(' ') || text.at(10) == QLatin1Char('T')))
            return date;
    }
    return std::nullopt;
}

// A date format as the designers write it ("dd/mm/yyyy", "dd-mmm-yy") in Qt's letters, where
// M is the month.
QString qtDateFormat(const QString &format)
{
    QString out = format;
    // Qt takes only the capital M for a month, and d and y only in small letters. "DD-mmm-YY"
    // becomes "dd-MMM-yy".
    out.replace(QLatin1Char('m'), QLatin1Char('M'));
    out.replace(QLatin1Char('D'), QLatin1Char('d'));
    out.replace(QLatin1Char('Y'), QLatin1Char('y'));
    return out;
}

bool isDateFormat(const QString &format)
{
    // Besides the letters and separators, a day and a month are both required. "mm/yyyy" therefore
    // fails, and ReportValueText shows such a date as dd-MMM-yyyy instead.
    static const QRegularExpression letters(QStringLiteral("^[dDmMyY/\\-. ]+$"));
    return letters.match(format).hasMatch() && format.contains(QRegularExpression(QStringLiteral("[dD]")))
        && format.contains(QRegularExpression(QStringLiteral("[mM]")));
}

// Replaces whatever controls the band held, so all the controls of a band have to be collected
// before the one call for it.
void addBand(ReportLayout &report, SectionKind kind, double height, QList<ReportControl> controls)
{
    auto &section = report.section(kind);
    section.height = height;
    section.controls = std::move(controls);
}

ReportControl label(const QString &name, const QRectF &rect, double size = 8, bool bold = false,
                    TextAlignment alignment = TextAlignment::Left)
{
    ReportControl c;
    c.name = name;
    c.kind = ControlKind::Label;
    c.rect = rect;
    c.font.name = QStringLiteral("Arial");
    c.font.size = size;
    c.font.bold = bold;
    c.alignment = alignment;
    return c;
}

// Designed for the page across as it is printed (the horizontal one turns landscape after its
// set-up).
ReportLayout plainPaperLayout(const QString &name, bool landscape, int columns, double columnWidth, double margin)
{
    ReportLayout report(name);
    report.leftMargin = report.rightMargin = margin;
    report.topMargin = report.bottomMargin = 500;
    // The report is still upright at this point, so for landscape the paper's height is taken as
    // the width across.
    const double width = (landscape ? report.paperHeight : report.paperWidth) - 2 * margin;

    ReportControl logo;
    logo.name = QStringLiteral("ImgLogo");
    logo.kind = ControlKind::Image;
    logo.rect = QRectF(0, 0, 1500, 900);
    addBand(report, SectionKind::ReportHeader, 1000,
            {logo, label(QStringLiteral("lblCompanyName"), QRectF(0, 0, width, 400), 16, true, TextAlignment::Center),
             label(QStringLiteral("lblAddress"), QRectF(0, 420, width, 560), 9, false, TextAlignment::Center)});

    QList<ReportControl> pageHeader{
        label(QStringLiteral("lblReportName"), QRectF(0, 0, width, 300), 11, true, TextAlignment::Center),
        label(QStringLiteral("lblHeading"), QRectF(0, 300, width, 260), 9, false, TextAlignment::Center)};
    QList<ReportControl> detail, footer;
    ReportControl rule;
    rule.kind = ControlKind::Line;
    rule.name = QStringLiteral("linHeading");
    rule.rect = QRectF(0, 860, width, 0);
    pageHeader << rule;
    // Column n starts at (n - 1) * columnWidth in all three bands, which keeps heading, field and
    // total under each other. With a width of 1000 the third starts at 2000 and gets Label3,
    // txtField3 bound to Field3, and LabelSum3.
    for (int n = 1; n <= columns; ++n) {
        const double left = (n - 1) * columnWidth;
        const QString number = QString::number(n);
        pageHeader << label(QStringLiteral("Label") + number, QRectF(left, 600, columnWidth, 250), 8, true);
        ReportControl field = label(QStringLiteral("txtField") + number, QRectF(left, 0, columnWidth, 240));
        field.kind = ControlKind::TextBox;
        field.dataField = QStringLiteral("Field") + number;
        detail << field;
        footer << label(QStringLiteral("LabelSum") + number, QRectF(left, 80, columnWidth, 250), 8, true);
    }
    // The page header's list holds its own copy of the line, so the same control can be renamed
    // and moved for the totals without changing the heading rule.
    rule.name = QStringLiteral("linTotals");
    rule.rect = QRectF(0, 20, width, 0);
    footer << rule;
    addBand(report, SectionKind::PageHeader, 900, pageHeader);
    addBand(report, SectionKind::Detail, 240, detail);
    addBand(report, SectionKind::PageFooter, 300,
            {label(QStringLiteral("lblPageNumber"), QRectF(0, 40, width, 240), 8, false, TextAlignment::Right)});
    // The control is looked up in the report and used without a check, so the page footer has to
    // be added before this.
    report.control(QStringLiteral("lblPageNumber"))->caption = QStringLiteral("Page %p of %P");
    addBand(report, SectionKind::ReportFooter, 360, footer);
    return report;
}

} // namespace

void SetExportFormats(ReportLayout &report)
{
    const print::ExportFormat formats[] = {
        {QStringLiteral("Excel"), 2, QStringLiteral("Excel *.xls"), QStringLiteral("*.xls")},
        {QStringLiteral("Word"), 2, QStringLiteral("Word *.Doc"), QStringLiteral("*.Doc")},
        {QStringLiteral("Rich Text Format"), 2, QStringLiteral("RTF *.RTF"), QStringLiteral("*.RTF")},
    };
    for (const auto &format : formats) {
        // Caught per format, so one that exists already does not stop those after it from being
        // added.
        try {
            report.addExportFormat(format);
        } catch (const print::ExportFormatExists &) {
            // The layout has the format already, which is all this asks of it.
        }
    }
}

void ApplyReportSettings(ReportLayout &report, db::Connection &company, const shell::GlobalSettings &settings)
{
    SetExportFormats(report);
    report.setValueFormatter(ReportValueText);
    // Outside a save the read tells its own failure and gives nothing, which leaves only the logo
    // as designed; inside one it throws, as every read of a save does.
    const QStringList reportSettings =
        shell::AppSetting(company, QLatin1String(ReportSettingsKey), false).split(QStringLiteral("<>"));
    setCompanyHeader(report, settings);
    setLogo(report, reportSettings);
    // This is a separate control from the report header's of the same name, which setCompanyHeader
    // has filled.
    if (print::ReportSection *pageHeader = report.section(1))
        if (ReportControl *name = pageHeader->control(QStringLiteral("lblCompanyName")))
            name->caption.clear();
    formatFields(report, settings);
}

// The format is tried as a number mask first, then the value as a date, and what fits neither is
// shown as plain text. The text "2024-03-05" gives "05/03/2024" under "dd/mm/yyyy" and
// "05-Mar-2024" under an empty custom format.
QString ReportValueText(const QVariant &value, const DataFormat &format)
{
    if (value.isNull())
        return {};
    if (format.type != DataFormat::Type::Custom)
        return print::plainValueText(value, format);
    if (isNumberMask(format.format)) {
        bool ok = false;
        // The conversion takes a point for decimals and no thousands separators, so "1234.5" is
        // put under the mask while the text "1,234.50" is not read as a number and stays as it is.
        const double number = value.toString().trimmed().toDouble(&ok);
        if (ok && value.typeId() != QMetaType::QDate && value.typeId() != QMetaType::QDateTime)
            return shell::formatWithMask(number, format.format);
        return print::plainValueText(value, format);
    }
    if (const auto date = dateOf(value)) {
        const QString pattern = isDateFormat(format.format) ? qtDateFormat(format.format)
                                                            : QStringLiteral("dd-MMM-yyyy");
        return QLocale::c().toString(*date, pattern);
    }
    return print::plainValueText(value, format);
}

ReportLayout rptHorizontalprint(db::Connection &company, const shell::GlobalSettings &settings)
{
    // Nineteen columns over the 16500 twips the grid's widths are shared out on.
    ReportLayout report = plainPaperLayout(QStringLiteral("rptHorizontalprint"), true, HorizontalPrintColumns, 860,
                                           170);
    ApplyReportSettings(report, company, settings);
    // Goes together with the true passed to plainPaperLayout above: the controls were laid out for
    // the turned page, and changing one without the other would leave them at the wrong width.
    report.orientation = QPageLayout::Landscape;
    return report;
}

ReportLayout rptVerticalprint(db::Connection &company, const shell::GlobalSettings &settings)
{
    // Ten columns of 1000 take 10000 twips across, beside margins of 900 on each side.
    ReportLayout report = plainPaperLayout(QStringLiteral("rptVerticalprint"), false, VerticalPrintColumns, 1000, 900);
    ApplyReportSettings(report, company, settings);
    return report;
}

} // namespace tavrin::printing
