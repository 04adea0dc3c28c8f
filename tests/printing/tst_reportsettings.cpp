/*
 * Tests that a company's settings reach its reports: header texts and fonts, logo, value formats,
 * export formats, and the two plain-paper layouts. The tests of the settings build a small layout,
 * pass it to ApplyReportSettings with the fixture's company and the settings, then read the
 * controls back by name. The logo takes another road: its path is stored with the company, so it
 * must be written before the settings are applied. Other tests follow the result further, to the
 * text of single values, an exported file and a PDF page that is loaded again.
 */
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "printing/ReportSettings.h"

#include "shell/GlobalSettings.h"
#include "shell/SettingsStores.h"

#include "platform/db/Recordset.h"
#include "platform/print/PageSurface.h"
#include "platform/print/ReportLayout.h"

#include <QFile>
#include <QPdfDocument>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tavrin;
using namespace tavrin::print;
using namespace tavrin::printing;

namespace {

// The alignment stays as ReportControl sets it. The alignment test relies on this, since its text
// boxes must still be left-aligned after the settings are applied.
ReportControl control(const QString &name, ControlKind kind, const QString &format = {})
{
    ReportControl c;
    c.name = name;
    c.kind = kind;
    c.rect = QRectF(0, 0, 1500, 300);
    c.format.format = format;
    return c;
}

// At 20 by 10 it differs in size from the 30 by 12 picture the logo test saves, so the size alone
// tells which of the two a control holds.
QImage designedLogo()
{
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    return picture;
}

// A layout of the school reports' kind: the company header in its report header, another
// lblCompanyName in its page header, and fields designed with placeholder formats.
ReportLayout schoolLayout(bool withAddress = true)
{
    // Sections are reached by number: 0 is the report header, 1 the page header and 2 the band
    // with the data fields. The values set below are chosen to differ from what the settings
    // should leave, so a step that does nothing makes a test fail.
    ReportLayout report(QStringLiteral("rptFees"));
    ReportControl name = control(QStringLiteral("lblCompanyName"), ControlKind::Label);
    name.visible = false;
    // Must differ from the height of 200 expected afterwards, or the height check would pass on an
    // untouched control.
    name.rect.setHeight(500);
    ReportControl address = control(QStringLiteral("lblAddress"), ControlKind::Label);
    address.visible = false;
    // The settings give the address a font that is not bold, so starting from bold shows that the
    // weight is replaced along with the name and size.
    address.font.bold = true;
    ReportControl logo = control(QStringLiteral("ImgLogo"), ControlKind::Image);
    logo.picture = designedLogo();
    // Stretch is the opposite of the Clip expected once a stored logo is taken.
    logo.sizeMode = PictureSizeMode::Stretch;
    report.section(0)->controls = {name, logo};
    if (withAddress)
        report.section(0)->controls << address;
    ReportControl pageName = control(QStringLiteral("lblCompanyName"), ControlKind::Label);
    // A page header that started with an empty caption could not show that the caption is emptied.
    pageName.caption = QStringLiteral("Designed");
    report.section(1)->controls = {pageName};
    report.section(2)->controls = {
        control(QStringLiteral("txtAmount"), ControlKind::TextBox, QStringLiteral("qelamt"))};
    return report;
}

} // namespace

// The tests share a company, a scratch folder and a settings object. The settings are handed over
// as an argument, so a test compares the layout with the same object that filled it.
class ReportSettingsTest : public test::TestCase
{
    Q_OBJECT

    std::unique_ptr<test::ShellFixture> fixture;
    // Holds the logo files, the exported report and the PDF. QTemporaryDir deletes the directory
    // and its contents when it is destroyed.
    std::unique_ptr<QTemporaryDir> folder;
    shell::GlobalSettings settings;

    // Writes the text under ReportSettingsKey for the same company the tests pass to
    // ApplyReportSettings. Call it before that function, which takes the logo's path from what is
    // stored here.
    void storeReportSettings(const QString &text)
    {
        shell::AppSetting(fixture->company(), QLatin1String(ReportSettingsKey), true, text);
    }

protected:
    // Builds the fixture and folder anew and clears the settings before filling five of them, so
    // nothing carries over from an earlier run of this method.
    void setUp() override
    {
        fixture = std::make_unique<test::ShellFixture>();
        folder = std::make_unique<QTemporaryDir>();
        settings = {};
        settings.CompanyName = QStringLiteral("St. Mary's Higher Secondary School");
        settings.CompanyAddress = QStringLiteral("Church Road, Kottayam");
        // The three formats differ from one another, so a placeholder that is given the wrong one
        // shows up in the comparison.
        settings.QuantityFormat = QStringLiteral("#0.000");
        settings.AmountFormat = QStringLiteral("#,##0.00");
        settings.DateFormat = QStringLiteral("dd/mm/yyyy");
    }
    // Both pointers are emptied here rather than left for the next setUp, so the files are gone as
    // soon as the test is over.
    void tearDown() override
    {
        fixture.reset();
        folder.reset();
    }

private Q_SLOTS:
    // The report header takes the company's name and address in their fonts, shown whatever
    // the design hid, the address ending in a line break; the page header's lblCompanyName is
    // emptied. A layout without lblAddress still gets its name and formats.
    void theCompanyHeaderIsFilled_data()
    {
        QTest::addColumn<bool>("withAddress");
        QTest::newRow("with address") << true;
        QTest::newRow("without lblAddress") << false;
    }
    void theCompanyHeaderIsFilled()
    {
        // One body serves both rows. The row without lblAddress shows that a missing control is
        // passed over and the steps for the name, the formats and the exports still run.
        QFETCH(bool, withAddress);
        ReportLayout report = schoolLayout(withAddress);
        ApplyReportSettings(report, fixture->company(), settings);

        // Looked up in the report header itself, because the page header has a control of the same
        // name that is expected to end up empty.
        const ReportControl *name = report.section(0)->control(QStringLiteral("lblCompanyName"));
        QVERIFY(name->visible);
        QCOMPARE(name->caption, settings.CompanyName);
        QCOMPARE(name->rect.height(), 200.0);
        QCOMPARE(name->font, (SurfaceFont{QStringLiteral("Times New Roman"), 16, true}));
        const ReportControl *address = report.section(0)->control(QStringLiteral("lblAddress"));
        // Ties the presence of the control to the row, so the block below cannot be skipped
        // unnoticed when the address was meant to be there.
        QCOMPARE(address != nullptr, withAddress);
        if (address) {
            QVERIFY(address->visible);
            // For these settings the caption is "Church Road, Kottayam" followed by a carriage
            // return and a line feed.
            QCOMPARE(address->caption, settings.CompanyAddress + QStringLiteral("\r\n"));
            QCOMPARE(address->font, (SurfaceFont{QStringLiteral("Trebuchet MS"), 9, false}));
        }
        QCOMPARE(report.section(1)->control(QStringLiteral("lblCompanyName"))->caption, QString());
        // Compares type and text together: the designed "qelamt" must become "#,##0.00" and the
        // type must become Custom.
        QCOMPARE(report.control(QStringLiteral("txtAmount"))->format,
                 (DataFormat{DataFormat::Type::Custom, settings.AmountFormat}));
        // SetExportFormats is not called in this test, so the three formats must come from
        // ApplyReportSettings.
        QCOMPARE(report.exportFormats().size(), 3);
    }

    // The logo is the seventh item of the report settings, taken only when it loads as a
    // picture, and clipped rather than stretched. An empty path takes the logo away; a file
    // that is missing or no picture, or settings without a seventh item, keep the designed one.
    void theLogoComesFromTheReportSettings_data()
    {
        QTest::addColumn<QString>("logoItem"); // "<none>": no seventh item
        QTest::addColumn<QString>("expected"); // "designed", "empty" or "file"
        QTest::newRow("a picture") << QStringLiteral("logo.png") << QStringLiteral("file");
        QTest::newRow("empty path") << QString() << QStringLiteral("empty");
        QTest::newRow("missing file") << QStringLiteral("gone.png") << QStringLiteral("designed");
        QTest::newRow("not a picture") << QStringLiteral("notes.png") << QStringLiteral("designed");
        QTest::newRow("no seventh item") << QStringLiteral("<none>") << QStringLiteral("designed");
    }
    void theLogoComesFromTheReportSettings()
    {
        QFETCH(QString, logoItem);
        QFETCH(QString, expected);
        // Saved for every row, even those that do not name it, so a row that keeps the designed
        // logo does so with a good picture lying in the same folder.
        QImage picture(30, 12, QImage::Format_RGB32);
        picture.fill(Qt::green);
        QVERIFY(picture.save(folder->filePath(QStringLiteral("logo.png"))));
        // The name ends in .png but the content is plain text, so the file exists and can be
        // opened, yet must be turned down when it is decoded as a picture.
        QFile notes(folder->filePath(QStringLiteral("notes.png")));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("Fee notes, not a picture");
        // Closing flushes the text to disk before the settings code looks at the file.
        notes.close();

        // Six items come first so that the logo lands in seventh place. The row "no seventh item"
        // stores just these six.
        QStringList items{QStringLiteral("0.5"), QStringLiteral("0.5"), QStringLiteral("0.5"),
                          QStringLiteral("0.5"), QStringLiteral("1"),   QStringLiteral("1")};
        // An empty path is still an item of its own. It makes the stored text end in "1<>1<>",
        // while a list without the seventh item ends in "1<>1", and the two are expected to act
        // differently.
        if (logoItem != QLatin1String("<none>"))
            items << (logoItem.isEmpty() ? QString() : folder->filePath(logoItem));
        storeReportSettings(items.join(QStringLiteral("<>")));

        ReportLayout report = schoolLayout();
        ApplyReportSettings(report, fixture->company(), settings);
        const ReportControl *logo = report.control(QStringLiteral("ImgLogo"));
        if (expected == QLatin1String("file")) {
            // 30 by 12 is the size of the saved file, against 20 by 10 for the designed logo.
            QCOMPARE(logo->picture.size(), QSize(30, 12));
            QCOMPARE(logo->sizeMode, PictureSizeMode::Clip);
        } else if (expected == QLatin1String("empty")) {
            // An empty item is a choice to have no logo, so the picture must be null and not the
            // designed one.
            QVERIFY(logo->picture.isNull());
        } else {
            QCOMPARE(logo->picture.size(), designedLogo().size());
        }
        // The company's name must be filled in whatever became of the logo. The lookup over the
        // whole layout has to reach the report header's control, as the page header's namesake has
        // been emptied.
        QCOMPARE(report.control(QStringLiteral("lblCompanyName"))->caption, settings.CompanyName);
    }

    // The placeholders, in any letter case, give text boxes and function fields the company's
    // quantity, amount and date formats; other formats stay; labels keep theirs whatever they
    // hold; every function field is right-aligned, whatever its format.
    void placeholderFormatsAndAlignment_data()
    {
        QTest::addColumn<ControlKind>("kind");
        QTest::addColumn<QString>("designed");
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("custom");
        QTest::addColumn<TextAlignment>("alignment");
        QTest::newRow("amount, lower case") << ControlKind::TextBox << QStringLiteral("qelamt")
                                            << QStringLiteral("#,##0.00") << true << TextAlignment::Left;
        QTest::newRow("quantity") << ControlKind::TextBox << QStringLiteral("QelQTY") << QStringLiteral("#0.000")
                                  << true << TextAlignment::Left;
        QTest::newRow("date, upper case") << ControlKind::TextBox << QStringLiteral("QELDATE")
                                          << QStringLiteral("dd/mm/yyyy") << true << TextAlignment::Left;
        // An ordinary format keeps its text, and its type must not turn into Custom either.
        QTest::newRow("other text box format")
            << ControlKind::TextBox << QStringLiteral("#0.0") << QStringLiteral("#0.0") << false << TextAlignment::Left;
        QTest::newRow("function, amount") << ControlKind::FunctionField << QStringLiteral("QelAmt")
                                          << QStringLiteral("#,##0.00") << true << TextAlignment::Right;
        QTest::newRow("function, other format") << ControlKind::FunctionField << QStringLiteral("0.0")
                                                << QStringLiteral("0.0") << false << TextAlignment::Right;
        // The label holds a placeholder that a text box would have replaced, so it is the kind of
        // control that decides here and not the text.
        QTest::newRow("label") << ControlKind::Label << QStringLiteral("QelAMT") << QStringLiteral("QelAMT") << false
                               << TextAlignment::Left;
    }
    void placeholderFormatsAndAlignment()
    {
        QFETCH(ControlKind, kind);
        QFETCH(QString, designed);
        QFETCH(QString, format);
        QFETCH(bool, custom);
        QFETCH(TextAlignment, alignment);
        // This layout has no company name, address or logo control, so the row also needs
        // ApplyReportSettings to get along without any of them.
        ReportLayout report(QStringLiteral("rptOne"));
        // In the report footer, to show every band is gone through.
        report.section(SectionKind::ReportFooter).controls = {control(QStringLiteral("ctlUnderTest"), kind, designed)};
        ApplyReportSettings(report, fixture->company(), settings);
        const ReportControl *c = report.control(QStringLiteral("ctlUnderTest"));
        QCOMPARE(c->format.format, format);
        QCOMPARE(c->format.type == DataFormat::Type::Custom, custom);
        QCOMPARE(c->alignment, alignment);
    }

    // The three export formats go on once: setting them up again passes over those there.
    // Exporting as "Excel" writes the report's plain text into a ".xls" file.
    void exportFormats()
    {
        ReportLayout report = schoolLayout();
        ApplyReportSettings(report, fixture->company(), settings);
        // The second call, after the one inside ApplyReportSettings. If it added the formats
        // again, the list of keys below would hold six entries instead of three.
        SetExportFormats(report);
        QStringList keys, filters;
        for (const auto &format : report.exportFormats()) {
            keys << format.key;
            filters << format.filter;
            QCOMPARE(format.type, 2);
        }
        // Comparing whole lists fixes the order as well as the content, and would reveal a
        // duplicate.
        QCOMPARE(keys,
                 (QStringList{QStringLiteral("Excel"), QStringLiteral("Word"), QStringLiteral("Rich Text Format")}));
        QCOMPARE(filters, (QStringList{QStringLiteral("*.xls"), QStringLiteral("*.Doc"), QStringLiteral("*.RTF")}));

        // The number has one decimal and no grouping. The amount format put on txtAmount must turn
        // 1234.5 into 1,234.50 on the way into the file.
        report.setData(db::Recordset({QStringLiteral("Amount")}, {{1234.5}}));
        report.section(2)->controls.first().dataField = QStringLiteral("Amount");
        report.section(2)->height = 300;
        // The path is given without an extension. The chosen format supplies it, and the returned
        // path is the one really written.
        const QString written = exportReport(report, QStringLiteral("Excel"), folder->filePath(QStringLiteral("fees")));
        QCOMPARE(written, folder->filePath(QStringLiteral("fees.xls")));
        QFile file(written);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        QVERIFY2(content.contains("St. Mary's Higher Secondary School"), content.constData());
        QVERIFY2(content.contains("1,234.50"), content.constData());
        // A zip-based workbook starts with PK and an older binary one with the bytes D0 CF.
        // Neither may appear, because the file holds text under a spreadsheet's extension.
        QVERIFY(!content.startsWith("PK") && !content.startsWith("\xD0\xCF"));
    }

    // How the layouts show values under a format.
    void valuesUnderTheirFormats_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("shown");
        QTest::newRow("number text, amount")
            << QVariant(QStringLiteral("1234.5")) << QStringLiteral("#,##0.00") << QStringLiteral("1,234.50");
        // The double nearest to 2.005 lies slightly below it, so rounding the binary value would
        // give 2.00. Expecting 2.01 requires rounding by the decimal digits.
        QTest::newRow("number, two places") << QVariant(2.005) << QStringLiteral("#0.00") << QStringLiteral("2.01");
        // Text counts as a number even with blanks around it: " -12 " is read as -12 and gets
        // three decimals.
        QTest::newRow("negative number text")
            << QVariant(QStringLiteral(" -12 ")) << QStringLiteral("#0.000") << QStringLiteral("-12.000");
        QTest::newRow("text under a mask")
            << QVariant(QStringLiteral("Fees")) << QStringLiteral("#0.00") << QStringLiteral("Fees");
        // With an empty format a date still gets a fixed form, day, short month name and
        // four-digit year.
        QTest::newRow("date, no format") << QVariant(QDate(2024, 1, 5)) << QString() << QStringLiteral("05-Jan-2024");
        QTest::newRow("date, its format")
            << QVariant(QDate(2024, 1, 5)) << QStringLiteral("dd/mm/yyyy") << QStringLiteral("05/01/2024");
        // Text in ISO form is recognised as a date and formatted like one, mmm giving the month's
        // short name and yy two digits of the year.
        QTest::newRow("date text, month name")
            << QVariant(QStringLiteral("2024-11-30")) << QStringLiteral("dd-mmm-yy") << QStringLiteral("30-Nov-24");
        // Null prints as nothing, not as 0.00.
        QTest::newRow("null") << QVariant() << QStringLiteral("#0.00") << QString();
    }
    void valuesUnderTheirFormats()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, format);
        QFETCH(QString, shown);
        QCOMPARE(ReportValueText(value, {DataFormat::Type::Custom, format}), shown);
        // Under the General type the format text has no effect on strings. The row " -12 " must
        // come back with its blanks.
        if (value.typeId() == QMetaType::QString)
            QCOMPARE(ReportValueText(value, {DataFormat::Type::General, format}), value.toString());
    }

    // Both plain-paper layouts carry the controls the preview of a grid fills, bound to the
    // work table's fields; the horizontal one is landscape, the vertical one not.
    void plainPaperLayoutsHaveTheirControls_data()
    {
        QTest::addColumn<bool>("horizontal");
        QTest::addColumn<int>("columns");
        QTest::newRow("horizontal") << true << HorizontalPrintColumns;
        QTest::newRow("vertical") << false << VerticalPrintColumns;
    }
    void plainPaperLayoutsHaveTheirControls()
    {
        QFETCH(bool, horizontal);
        QFETCH(int, columns);
        // The builders are given the settings themselves. The company name and export formats
        // checked below are expected without a separate call of ApplyReportSettings.
        const ReportLayout report = horizontal ? rptHorizontalprint(fixture->company(), settings)
                                               : rptVerticalprint(fixture->company(), settings);
        QCOMPARE(report.orientation, horizontal ? QPageLayout::Landscape : QPageLayout::Portrait);
        QCOMPARE(report.name(), horizontal ? QStringLiteral("rptHorizontalprint") : QStringLiteral("rptVerticalprint"));
        QVERIFY(report.section(1)->control(QStringLiteral("lblHeading")));
        QVERIFY(report.section(1)->control(QStringLiteral("lblReportName")));
        QCOMPARE(report.section(0)->control(QStringLiteral("lblCompanyName"))->caption, settings.CompanyName);
        // Controls are numbered from 1, and each column has a caption, a bound field and a total
        // that share its number.
        for (int n = 1; n <= columns; ++n) {
            const QString number = QString::number(n);
            QVERIFY(report.section(1)->control(QStringLiteral("Label") + number));
            const ReportControl *field = report.section(2)->control(QStringLiteral("txtField") + number);
            QVERIFY(field);
            QCOMPARE(field->kind, ControlKind::TextBox);
            QCOMPARE(field->dataField, QStringLiteral("Field") + number);
            QVERIFY(report.section(4)->control(QStringLiteral("LabelSum") + number));
            // Every column lies on the page.
            QVERIFY(report.leftMargin + field->rect.right() <= report.pageWidth() - report.rightMargin);
        }
        // The column after the last must not exist, so the constant and the layout have to change
        // together.
        QVERIFY(!report.control(QStringLiteral("Label") + QString::number(columns + 1)));
        QCOMPARE(report.exportFormats().size(), 3);
    }

    // The horizontal layout printed to a PDF file: a landscape page with the company header,
    // the column captions, the rows and the totals.
    void theHorizontalLayoutPrintsLandscapeToPdf()
    {
        // Captions and data are filled in by control name before printing, and the page is then
        // judged by what can be read from the finished file.
        ReportLayout report = rptHorizontalprint(fixture->company(), settings);
        report.control(QStringLiteral("lblReportName"))->caption = QStringLiteral("Fee Collection Register");
        report.control(QStringLiteral("lblHeading"))->caption = QStringLiteral("April 2024");
        report.control(QStringLiteral("Label1"))->caption = QStringLiteral("Student");
        report.control(QStringLiteral("Label2"))->caption = QStringLiteral("Paid");
        report.control(QStringLiteral("LabelSum1"))->caption = QStringLiteral("Total");
        // The total is typed in as a caption. It matches 1000.00 plus 1500.00, but nothing here
        // adds the rows up.
        report.control(QStringLiteral("LabelSum2"))->caption = QStringLiteral("2500.00");
        // The column names must equal the dataField of the text boxes, Field1 and Field2, for the
        // values to find their place.
        report.setData(db::Recordset({QStringLiteral("Field1"), QStringLiteral("Field2")},
                                     {{QStringLiteral("Anil Kumar"), QStringLiteral("1000.00")},
                                      {QStringLiteral("Beena Joseph"), QStringLiteral("1500.00")}}));
        const QString file = folder->filePath(QStringLiteral("register.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printReport(report, printer);

        QPdfDocument pdf;
        QCOMPARE(pdf.load(file), QPdfDocument::Error::None);
        QCOMPARE(pdf.pageCount(), 1);
        // Measures the page in the file, so the orientation must have reached the printer and not
        // just the layout object.
        const QSizeF size = pdf.pagePointSize(0);
        QVERIFY2(size.width() > size.height(),
                 qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
        const QString text = pdf.getAllText(0).text();
        // Checks that the texts are present, not where they stand. The page count line is not set
        // by this test, so it has to come from the layout and the printing.
        for (const QString &expected :
             {settings.CompanyName, settings.CompanyAddress, QStringLiteral("Fee Collection Register"),
              QStringLiteral("April 2024"), QStringLiteral("Student"), QStringLiteral("Paid"),
              QStringLiteral("Anil Kumar"), QStringLiteral("1500.00"), QStringLiteral("Total"),
              QStringLiteral("2500.00"), QStringLiteral("Page 1 of 1")})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in: ") + text));
    }
};

// The class uses Q_OBJECT inside a source file, so the generated .moc file has to be included
// after it, at the end.
TAVRIN_REGISTER_TEST(ReportSettingsTest)

#include "tst_reportsettings.moc"
