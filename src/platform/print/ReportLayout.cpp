/*
 * Turns a report made of bands into items placed on pages, then sends those pages to a preview, a
 * printer or a text file. layoutPages runs a Paginator over the bound rows, which takes its texts
 * from ReportLayout::valueText and places everything in twips from the paper's corner. drawPage
 * puts the items on a surface for both printing and the desktop preview, while reportText rebuilds
 * lines of text from the same items for export. Printing, each preview paint and each export lay
 * the pages out anew, so the layout keeps no page list. The installed previewer is kept for the
 * whole process.
 */
#include "platform/print/ReportLayout.h"

#include "platform/sys/Clock.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/Messages.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QToolBar>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace tavrin::print {

namespace {

// The fifth of March 2024 gives "05-Mar-2024"; an invalid date gives an empty text, and that check
// also keeps the month index within the table.
QString dateText(const QDate &date)
{
    // Dates read the same whatever the desktop's language.
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (!date.isValid())
        return {};
    return QStringLiteral("%1-%2-%3")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(QLatin1String(months[date.month() - 1]))
        .arg(date.year(), 4, 10, QLatin1Char('0'));
}

std::optional<double> numberOf(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float: return value.toDouble();
    default: break;
    }
    bool ok = false;
    const double number = value.toString().trimmed().toDouble(&ok);
    return ok ? std::optional<double>(number) : std::nullopt;
}

ReportSection band(const QString &name, SectionKind kind, double height)
{
    ReportSection section;
    section.name = name;
    section.kind = kind;
    section.height = height;
    return section;
}

// Reads the caption once from left to right, so codes inside an inserted title are not expanded in
// turn. On page 2 of 5, "Page %p of %P" becomes "Page 2 of 5".
QString withPageFields(QString caption, int page, int pages, const QString &title)
{
    if (!caption.contains(QLatin1Char('%')))
        return caption;
    QString out;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        const QChar c = caption.at(i);
        // A percent sign at the very end has no code after it and is kept as it is.
        if (c != QLatin1Char('%') || i + 1 == caption.size()) {
            out += c;
            continue;
        }
        const QChar code = caption.at(i + 1);
        if (code == QLatin1Char('p'))
            out += QString::number(page);
        else if (code == QLatin1Char('P'))
            out += QString::number(pages);
        else if (code == QLatin1Char('d'))
            out += dateText(sys::today());
        else if (code == QLatin1Char('i'))
            out += title;
        else if (code == QLatin1Char('%'))
            out += QLatin1Char('%');
        else {
            // An unknown code keeps its percent sign, and the character after it is read in the
            // next round, so "5%x" stays "5%x".
            out += c;
            continue;
        }
        // Steps over the code letter, which has been dealt with together with its percent sign.
        ++i;
    }
    return out;
}

// Works over all rows of the field, whichever band the control is in. For the values 10, null,
// "abc" and 20 the sum is 30, the minimum 10, the maximum 20 and the average 15, but the count is
// 3, because Count takes any value that is not null. Without a usable value Sum and Count give 0
// and the others a null value, as does a field the data does not have.
QVariant functionValue(const db::Recordset &data, const ReportControl &control)
{
    if (data.fieldIndex(control.dataField) < 0)
        return {};
    int count = 0;
    double sum = 0;
    std::optional<double> least, most;
    for (int row = 0; row < data.recordCount(); ++row) {
        const QVariant value = data.value(row, control.dataField);
        if (value.isNull())
            continue;
        if (control.function == ReportFunction::Count) {
            ++count;
            continue;
        }
        // Values that are not numbers are left out of the divisor too, so they do not pull the
        // average down.
        const auto number = numberOf(value);
        if (!number)
            continue;
        ++count;
        sum += *number;
        least = least ? std::min(*least, *number) : *number;
        most = most ? std::max(*most, *number) : *number;
    }
    QVariant result;
    switch (control.function) {
    case ReportFunction::Sum: result = sum; break;
    case ReportFunction::Count: result = count; break;
    case ReportFunction::Minimum: result = least ? QVariant(*least) : QVariant(); break;
    case ReportFunction::Maximum: result = most ? QVariant(*most) : QVariant(); break;
    case ReportFunction::Average: result = count ? QVariant(sum / count) : QVariant(); break;
    }
    return result;
}

} // namespace

QString plainValueText(const QVariant &value, const DataFormat &)
{
    if (value.isNull())
        return {};
    // Only a value held as a date type is rewritten; a date stored as text goes out unchanged
    // below.
    if (value.typeId() == QMetaType::QDate)
        return dateText(value.toDate());
    if (value.typeId() == QMetaType::QDateTime)
        return dateText(value.toDateTime().date());
    return value.toString();
}

// The first match wins. The pointer leads into the controls list, so it holds only until that list
// is changed.
ReportControl *ReportSection::control(const QString &name)
{
    for (auto &c : controls)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

const ReportControl *ReportSection::control(const QString &name) const
{
    return const_cast<ReportSection *>(this)->control(name);
}

ReportLayout::ReportLayout(QString name) : m_name(std::move(name))
{
    // section(int) counts in this order, so moving a band here changes what an index means. A band
    // of height 0 takes no room on the page, but its controls are still placed while it is
    // visible.
    sections = {band(QStringLiteral("ReportHeader"), SectionKind::ReportHeader, 0),
                band(QStringLiteral("PageHeader"), SectionKind::PageHeader, 0),
                band(QStringLiteral("Detail"), SectionKind::Detail, 0),
                band(QStringLiteral("PageFooter"), SectionKind::PageFooter, 0),
                band(QStringLiteral("ReportFooter"), SectionKind::ReportFooter, 0)};
}

double ReportLayout::pageWidth() const
{
    // The paper size is held as seen in portrait and swapped here for landscape: the default paper
    // is then 16838 wide and 11906 high.
    return orientation == QPageLayout::Landscape ? paperHeight : paperWidth;
}

double ReportLayout::pageHeight() const
{
    return orientation == QPageLayout::Landscape ? paperWidth : paperHeight;
}

ReportSection *ReportLayout::section(int index)
{
    return index >= 0 && index < sections.size() ? &sections[index] : nullptr;
}

const ReportSection *ReportLayout::section(int index) const
{
    return index >= 0 && index < sections.size() ? &sections[index] : nullptr;
}

// The list is public and can be changed by callers, hence the exception. The Paginator asks for
// all five kinds and so cannot lay out a report that lacks one.
ReportSection &ReportLayout::section(SectionKind kind)
{
    for (auto &s : sections)
        if (s.kind == kind)
            return s;
    throw std::logic_error("The report layout has lost one of its bands");
}

const ReportSection &ReportLayout::section(SectionKind kind) const
{
    return const_cast<ReportLayout *>(this)->section(kind);
}

ReportControl *ReportLayout::control(const QString &name)
{
    for (auto &s : sections)
        if (auto *c = s.control(name))
            return c;
    return nullptr;
}

const ReportControl *ReportLayout::control(const QString &name) const
{
    return const_cast<ReportLayout *>(this)->control(name);
}

QString ReportLayout::valueText(const ReportControl &control, int row) const
{
    // Function fields come before the row check, because bands outside the detail are placed with
    // row -1 and still need their totals. The formatter can be handed a null value here, for
    // instance for an average over no rows.
    if (control.kind == ControlKind::FunctionField)
        return m_formatter(functionValue(m_data, control), control.format);
    if (control.kind != ControlKind::TextBox)
        return control.caption;
    // A text box in a header or footer band gets row -1 and therefore shows nothing, as does one
    // bound to a field the data lacks.
    if (row < 0 || row >= m_data.recordCount() || m_data.fieldIndex(control.dataField) < 0)
        return {};
    return m_formatter(m_data.value(row, control.dataField), control.format);
}

void ReportLayout::addExportFormat(const ExportFormat &format)
{
    // Checked before the append, so a refused format leaves the list as it was. Unique keys also
    // mean that exportReport can match at most one format.
    for (const auto &f : m_exportFormats)
        if (f.key.compare(format.key, Qt::CaseInsensitive) == 0)
            throw ExportFormatExists(
                QStringLiteral("The export format %1 is already there").arg(format.key).toStdString());
    m_exportFormats.append(format);
}

namespace {

// Places the bands one below another on the last page of the list. y is the top of the next band
// and footerTop the limit for the body, both in twips from the paper's top. The layout is held by
// reference and must outlive the run.
struct Paginator
{
    const ReportLayout &layout;
    QList<ReportPage> pages;
    double y = 0;
    double footerTop = 0;

    double bodyTop() const { return layout.topMargin; }

    void place(const ReportSection &section, int row)
    {
        // A hidden band places nothing and leaves y alone; height() returns 0 for it, so the room
        // reckoned and the room used agree.
        if (!section.visible)
            return;
        ReportPage &page = pages.last();
        for (const auto &control : section.controls) {
            if (!control.visible)
                continue;
            PlacedItem item;
            // Control rectangles count from their band's corner; the left margin and y move them
            // to paper coordinates.
            item.rect = control.rect.translated(layout.leftMargin, y);
            item.controlName = control.name;
            switch (control.kind) {
            case ControlKind::Image:
                // An image control without a picture is left out altogether: the continue goes on
                // to the next control, past the append below.
                if (control.picture.isNull())
                    continue;
                item.kind = PlacedItem::Picture;
                item.picture = control.picture;
                item.sizeMode = control.sizeMode;
                break;
            case ControlKind::Line: item.kind = PlacedItem::Line; break;
            default:
                item.kind = PlacedItem::Text;
                // Page codes are still unexpanded in this text, since the number of pages is not
                // known until the last band is placed.
                item.text = layout.valueText(control, row);
                item.font = control.font;
                item.alignment = control.alignment;
                break;
            }
            page.append(item);
        }
        // The band's height alone decides where the next one starts, even when a control reaches
        // below it.
        y += section.height;
    }

    void startPage()
    {
        pages.append(ReportPage{});
        y = bodyTop();
        place(layout.section(SectionKind::PageHeader), -1);
    }

    // The footer sits at a fixed height, however little the page holds. y is put back afterwards,
    // so it still tells where the body ended.
    void endPage()
    {
        const double saved = y;
        y = footerTop;
        place(layout.section(SectionKind::PageFooter), -1);
        y = saved;
    }

    double height(SectionKind kind) const
    {
        const auto &s = layout.section(kind);
        return s.visible ? s.height : 0;
    }

    // A band that does not fit below what the page holds goes to the next page; on a page
    // with nothing but its header it stays, so a band taller than the page still prints.
    void makeRoom(double bandHeight, bool &pageHasBody)
    {
        // With footerTop at 15818, a band of 240 at y 15600 would end at 15840 and moves to a new
        // page; one ending exactly at 15818 stays. The old page gets its footer before the new one
        // is added, because place() writes to the last page.
        if (pageHasBody && y + bandHeight > footerTop) {
            endPage();
            startPage();
            pageHasBody = false;
        }
    }

    void run()
    {
        // On portrait A4 with the default margins and a page footer of 300, this is 16838 - 720 -
        // 300 = 15818.
        footerTop = layout.pageHeight() - layout.bottomMargin - height(SectionKind::PageFooter);
        // The first page is not opened with startPage, because the report header has to come above
        // the page header.
        pages.append(ReportPage{});
        y = bodyTop();
        place(layout.section(SectionKind::ReportHeader), -1);
        place(layout.section(SectionKind::PageHeader), -1);
        // A report header with height counts as body, so a first row that does not fit below it
        // moves to page two instead of running into the footer.
        bool pageHasBody = height(SectionKind::ReportHeader) > 0;
        const auto &detail = layout.section(SectionKind::Detail);
        for (int row = 0; row < layout.data().recordCount(); ++row) {
            makeRoom(height(SectionKind::Detail), pageHasBody);
            place(detail, row);
            pageHasBody = true;
        }
        // The report footer follows the same rule as a row and may end up on a page of its own,
        // under a fresh page header.
        makeRoom(height(SectionKind::ReportFooter), pageHasBody);
        place(layout.section(SectionKind::ReportFooter), -1);
        // makeRoom closes only the pages it leaves, so the last one gets its footer here.
        endPage();

        // A second pass fills in the page codes now that the total is known.
        const int count = int(pages.size());
        for (int p = 0; p < count; ++p)
            for (auto &item : pages[p])
                if (item.kind == PlacedItem::Text)
                    item.text = withPageFields(item.text, p + 1, count, layout.title);
    }
};

// The longest start of the line that fits the width.
QString fitted(PageSurface &surface, const QString &line, double width)
{
    if (surface.textWidth(line) <= width)
        return line;
    // Binary search in which the first low characters always fit and nothing longer than high
    // does. It relies on a longer start never being narrower. The result is empty when not even
    // one character fits.
    qsizetype low = 0, high = line.size();
    while (low < high) {
        // Rounds up so that the search ends: with low 3 and high 4, mid is 4, whereas rounding
        // down would give 3 and change nothing when that fits.
        const qsizetype mid = (low + high + 1) / 2;
        if (surface.textWidth(line.left(mid)) <= width)
            low = mid;
        else
            high = mid - 1;
    }
    return line.left(low);
}

void drawText(const PlacedItem &item, PageSurface &surface)
{
    surface.setFont(item.font);
    surface.setForeColor(Qt::black);
    surface.setBackColor(std::nullopt);
    QString text = item.text;
    // Folded first, so that no carriage return is left at a line's end to be measured and printed.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Measured after setFont, since the line height depends on the font.
    const double lineHeight = surface.textHeight();
    double top = item.rect.top();
    for (const QString &whole : text.split(QLatin1Char('\n'))) {
        const QString line = fitted(surface, whole, item.rect.width());
        if (!line.isEmpty()) {
            const double width = surface.textWidth(line);
            double left = item.rect.left();
            if (item.alignment == TextAlignment::Right)
                left = item.rect.right() - width;
            else if (item.alignment == TextAlignment::Center)
                left = item.rect.left() + (item.rect.width() - width) / 2;
            surface.setCurrentX(left);
            surface.setCurrentY(top);
            surface.printText(line);
        }
        // Empty lines move down as well, so blank lines in a text keep their space.
        top += lineHeight;
    }
}

void drawPicture(const PlacedItem &item, PageSurface &surface)
{
    const QSizeF natural(item.picture.width() * TwipsPerPixel, item.picture.height() * TwipsPerPixel);
    switch (item.sizeMode) {
    case PictureSizeMode::Stretch: surface.drawPicture(item.picture, item.rect); return;
    case PictureSizeMode::Zoom: {
        // Scales up as well as down: a picture of 3000 by 1500 in a square of 2000 becomes 2000 by
        // 1000, set at the top left.
        const QSizeF size = natural.scaled(item.rect.size(), Qt::KeepAspectRatio);
        surface.drawPicture(item.picture, QRectF(item.rect.topLeft(), size));
        return;
    }
    case PictureSizeMode::Clip: {
        // Cuts to the whole pixels that fit, so the picture keeps its own scale; a smaller picture
        // is left at its size instead of being stretched. A rectangle narrower or lower than one
        // pixel draws nothing.
        const int w = std::min(item.picture.width(), int(item.rect.width() / TwipsPerPixel));
        const int h = std::min(item.picture.height(), int(item.rect.height() / TwipsPerPixel));
        if (w <= 0 || h <= 0)
            return;
        surface.drawPicture(item.picture.copy(0, 0, w, h),
                            QRectF(item.rect.topLeft(), QSizeF(w * TwipsPerPixel, h * TwipsPerPixel)));
        return;
    }
    }
}

// surfaceOf is called once for each page, in order and before the page is drawn. Callers rely on
// this to start a new sheet inside it.
void drawPages(const QList<ReportPage> &pages, const std::function<PageSurface &(int page)> &surfaceOf)
{
    for (int p = 0; p < pages.size(); ++p)
        drawPage(pages[p], surfaceOf(p));
}

void preparePrinter(const ReportLayout &layout, QPrinter &printer)
{
    // Puts the origin at the paper's corner. The placed rectangles already contain the margins, so
    // the printer's own would be added on top.
    printer.setFullPage(true);
    // The size is given as in portrait and the orientation set separately; passing the swapped
    // size would turn the page twice.
    printer.setPageSize(QPageSize(QSizeF(layout.paperWidth / TwipsPerPoint, layout.paperHeight / TwipsPerPoint),
                                  QPageSize::Point, QString(), QPageSize::FuzzyMatch));
    printer.setPageOrientation(layout.orientation);
}

QString documentName(const ReportLayout &layout)
{
    return layout.title.isEmpty() ? layout.name() : layout.title;
}

void desktopPreview(const ReportLayout &layout, QWidget *parent)
{
    // The window is not modal: the function returns while it is still open, and the dialog deletes
    // itself on closing.
    auto *dialog = new QPrintPreviewDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(documentName(layout));
    preparePrinter(layout, *dialog->printer());
    // The lambda keeps its own copy of the layout, as the caller's may be gone when the dialog
    // paints. The signal can come several times, for instance after a change of page setup or on
    // printing.
    QObject::connect(dialog, &QPrintPreviewDialog::paintRequested, dialog, [copy = layout](QPrinter *printer) {
        QPainter painter;
        if (!painter.begin(printer))
            return;
        PainterSurface surface(painter, printer->resolution());
        const QList<ReportPage> pages = layoutPages(copy);
        drawPages(pages, [&](int page) -> PageSurface & {
            // The painter already starts on the first page, so only later ones need a new sheet.
            if (page > 0)
                printer->newPage();
            return surface;
        });
        painter.end();
    });
    if (!layout.exportFormats().isEmpty()) {
        // The action goes on the first tool bar found inside Qt's dialog; if there is none, the
        // preview opens without Export.
        if (auto *toolBar = dialog->findChild<QToolBar *>()) {
            toolBar->addSeparator();
            QObject::connect(toolBar->addAction(QStringLiteral("Export")), &QAction::triggered, dialog,
                             [copy = layout] { exportReportAsChosen(copy); });
        }
    }
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

ReportPreviewer &installedPreviewer()
{
    static ReportPreviewer previewer;
    return previewer;
}

} // namespace

QList<ReportPage> layoutPages(const ReportLayout &layout)
{
    Paginator paginator{layout};
    paginator.run();
    return paginator.pages;
}

void drawPage(const ReportPage &page, PageSurface &surface)
{
    for (const auto &item : page) {
        switch (item.kind) {
        case PlacedItem::Text: drawText(item, surface); break;
        case PlacedItem::Picture: drawPicture(item, surface); break;
        case PlacedItem::Line:
            if (item.rect.width() < item.rect.height())
                surface.drawLine(item.rect.topLeft(), item.rect.bottomLeft());
            else
                surface.drawLine(item.rect.topLeft(), item.rect.topRight());
            break;
        }
    }
}

void printReport(const ReportLayout &layout, QPrinter &printer)
{
    preparePrinter(layout, printer);
    // Laid out before the job begins, so an exception from the layout leaves no job behind.
    const QList<ReportPage> pages = layoutPages(layout);
    std::unique_ptr<PrintJob> job = printService().beginJob(printer, documentName(layout));
    try {
        drawPages(pages, [&](int page) -> PageSurface & {
            if (page > 0)
                job->newPage();
            return job->surface();
        });
        job->end();
    } catch (...) {
        // Whatever drawing or end() throws, the job is given up before the exception goes on to
        // the caller.
        job->abort();
        throw;
    }
}

QString reportText(const ReportLayout &layout)
{
    QStringList pageTexts;
    for (const ReportPage &page : layoutPages(layout)) {
        // Texts whose tops are equal share a line.
        std::map<double, std::vector<std::pair<double, QString>>> lines;
        // The map keeps the lines in order from top to bottom. Tops must be exactly equal to share
        // a line, which holds for controls set at the same height in one band.
        for (const auto &item : page)
            if (item.kind == PlacedItem::Text && !item.text.isEmpty())
                lines[item.rect.top()].emplace_back(item.rect.left(), item.text);
        QStringList out;
        for (auto &[top, texts] : lines) {
            // Controls are listed in the order they were added, not by position. The stable sort
            // keeps that order for texts with the same left edge.
            std::stable_sort(texts.begin(), texts.end(),
                             [](const auto &a, const auto &b) { return a.first < b.first; });
            QStringList parts;
            for (const auto &t : texts)
                parts << QString(t.second).replace(QStringLiteral("\r\n"), QStringLiteral(" ")).trimmed();
            out << parts.join(QLatin1Char('\t'));
        }
        pageTexts << out.join(QStringLiteral("\r\n"));
    }
    // The separator stands only between pages, so the last page ends without a line break or form
    // feed.
    return pageTexts.join(QStringLiteral("\r\n\f"));
}

QString exportReport(const ReportLayout &layout, const QString &formatKey, const QString &path)
{
    const ExportFormat *format = nullptr;
    for (const auto &f : layout.exportFormats())
        if (f.key.compare(formatKey, Qt::CaseInsensitive) == 0)
            format = &f;
    if (!format)
        throw std::runtime_error(
            QStringLiteral("The report %1 has no export format %2").arg(layout.name(), formatKey).toStdString());

    QString target = path;
    // The filter "*.xls" gives the extension ".xls"; an empty filter leaves the path as it came.
    QString extension = format->filter;
    if (extension.startsWith(QLatin1Char('*')))
        extension.remove(0, 1);
    // With ".xls", "bill" and "bill.txt" both become "bill.xls", while "BILL.XLS" is kept. The
    // extra character chopped is the dot.
    if (!extension.isEmpty() && !target.endsWith(extension, Qt::CaseInsensitive)) {
        const QFileInfo info(target);
        const QString suffix = info.suffix();
        if (!suffix.isEmpty())
            target.chop(suffix.size() + 1);
        target += extension;
    }

    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed export
    // leaves an earlier file untouched. The result of write is not looked at here because commit
    // fails after a write error.
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly)) {
        throw std::runtime_error(
            QStringLiteral("The report could not be written to %1: %2").arg(target, file.errorString()).toStdString());
    }
    file.write(reportText(layout).toUtf8());
    if (!file.commit())
        throw std::runtime_error(
            QStringLiteral("The report could not be written to %1: %2").arg(target, file.errorString()).toStdString());
    return target;
}

QString exportReportAsChosen(const ReportLayout &layout)
{
    const QList<ExportFormat> &formats = layout.exportFormats();
    if (formats.isEmpty())
        return {};
    QStringList filters;
    // Builds entries such as "Text (*.txt)", joined by ";;" as Qt's file dialogs expect them.
    for (const auto &format : formats)
        filters << QStringLiteral("%1 (%2)").arg(format.fileFormatText, format.filter);
    const auto chosen = ui::dialogs().saveFileName(QStringLiteral("Export"), QString(),
                                                   filters.join(QStringLiteral(";;")));
    if (!chosen || chosen->isEmpty())
        return {};
    // The first format stands unless the name ends in another's extension; where two formats share
    // one, the earlier wins. exportReport then adds the extension if the name has none.
    QString key = formats.first().key;
    for (const auto &format : formats) {
        const QString extension = QString(format.filter).remove(QLatin1Char('*'));
        if (!extension.isEmpty() && chosen->endsWith(extension, Qt::CaseInsensitive)) {
            key = format.key;
            break;
        }
    }
    // Errors end here as a message, so callers see only an empty path, the same as for a cancelled
    // dialog.
    try {
        return exportReport(layout, key, *chosen);
    } catch (const std::exception &error) {
        ui::MsgBox(QString::fromUtf8(error.what()), ui::MsgExclamation);
        return {};
    }
}

void previewReport(const ReportLayout &layout, QWidget *parent)
{
    if (installedPreviewer())
        installedPreviewer()(layout, parent);
    else
        desktopPreview(layout, parent);
}

void setReportPreviewer(ReportPreviewer previewer)
{
    // Handing over nullptr empties the function, and previewReport then opens the desktop preview
    // again.
    installedPreviewer() = std::move(previewer);
}

} // namespace tavrin::print
