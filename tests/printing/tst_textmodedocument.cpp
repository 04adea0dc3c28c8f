#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "printing/PrintData.h"
#include "printing/TextModeDocument.h"
#include "printing/TextTemplate.h"

#include <QTest>

#include <memory>

using namespace tavrin;
using namespace tavrin::printing;

namespace {

const QString CrLf = QStringLiteral("\r\n");

QString blanks(int count)
{
    return QString(count, QLatin1Char(' '));
}

// The item row template of the default voucher template.
const QString VoucherRow = QStringLiteral("SlNo>CrLedger>") + blanks(41) + QStringLiteral("Amount> ");

// count voucher rows: serial numbers, ledgers named after their row, amounts.
void fillItems(int count)
{
    PrintData &d = printData();
    d.ItemCount = count;
    for (int row = 1; row <= count; ++row) {
        d.SlNo.set(row, QString::number(row));
        d.CrLedger().set(row, QStringLiteral("Ledger%1").arg(row));
        d.Amount.set(row, QStringLiteral("%1.00").arg(row * 100));
    }
}

// The voucher row of one item, built from the widths the default template gives: serial
// number left in 4, ledger left in 8 (cut), amount right in 47.
QString voucherLine(int row)
{
    const QString amount = QStringLiteral("%1.00").arg(row * 100);
    return QString::number(row).leftJustified(4, u' ')
        + QStringLiteral("Ledger%1").arg(row).leftJustified(8, u' ', true) + amount.rightJustified(47, u' ');
}

QStringList rowsOf(int first, int last, int itemCount)
{
    QStringList rows;
    for (int row = first; row <= last; ++row)
        rows.append(row <= itemCount ? voucherLine(row) : blanks(59));
    return rows;
}

} // namespace

class TextModeDocumentTest : public test::TestCase
{
    Q_OBJECT

    std::unique_ptr<test::ShellFixture> fixture;

protected:
    void setUp() override
    {
        resetPrintData();
        fixture = std::make_unique<test::ShellFixture>();
    }
    void tearDown() override
    {
        fixture.reset();
        resetPrintData();
    }

private Q_SLOTS:
    // Pages come from the item count and the item lines: rounded up above 0 lines (so no
    // items make no page), one page at 0 lines whatever the count.
    void pageCount_data()
    {
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("itemLines");
        QTest::addColumn<int>("pages");
        QTest::newRow("45 at 20") << 45 << 20 << 3;
        QTest::newRow("40 at 20") << 40 << 20 << 2;
        QTest::newRow("41 at 20") << 41 << 20 << 3;
        QTest::newRow("20 at 20") << 20 << 20 << 1;
        QTest::newRow("45 at 0") << 45 << 0 << 1;
        QTest::newRow("0 at 20") << 0 << 20 << 0;
        QTest::newRow("0 at 0") << 0 << 0 << 1;
        QTest::newRow("45 at -3") << 45 << -3 << 1;
    }
    void pageCount()
    {
        QFETCH(int, items);
        QFETCH(int, itemLines);
        QFETCH(int, pages);
        fillItems(items);
        QString details = QStringLiteral("unchanged");
        QCOMPARE(FillItemDetails(QString(), details, 1, itemLines), pages);
        QCOMPARE(details, QStringLiteral("unchanged"));
    }

    // A page holds rows (p - 1) * n + 1 to p * n: the last one runs to n rows, those past the
    // count blank lines of the full row width; at 0 lines one page holds every row.
    void pageRows_data()
    {
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("itemLines");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::newRow("45 at 20, page 1") << 45 << 20 << 1 << 1 << 20;
        QTest::newRow("45 at 20, page 3 ends blank") << 45 << 20 << 3 << 41 << 60;
        QTest::newRow("40 at 20, page 2") << 40 << 20 << 2 << 21 << 40;
        QTest::newRow("45 at 0, all") << 45 << 0 << 1 << 1 << 45;
    }
    void pageRows()
    {
        QFETCH(int, items);
        QFETCH(int, itemLines);
        QFETCH(int, page);
        QFETCH(int, first);
        QFETCH(int, last);
        fillItems(items);
        QString details = QStringLiteral("above\r\n") + VoucherRow + QStringLiteral("\r\nbelow");

        FillItemDetails(VoucherRow, details, page, itemLines);

        QCOMPARE(details,
                 QStringLiteral("above\r\n") + rowsOf(first, last, items).join(CrLf) + QStringLiteral("\r\nbelow"));
    }

    // The columns of a row template: each its own width, right-aligned amounts and fees, "|"
    // before a column that holds one, names the item table lacks printing nothing, the phone
    // column appending its fitted value like the others.
    void rowTemplates_data()
    {
        QTest::addColumn<QString>("itemKey");
        QTest::addColumn<QString>("row");
        QTest::newRow("default voucher row, 59 characters")
            << VoucherRow << QStringLiteral("7   Cash Acc") + blanks(39) + QStringLiteral("1,250.00");
        QTest::newRow("three columns with bars")
            << QStringLiteral("|SlNo>|FeesHead        >|  Fees>") << QStringLiteral("|7    |Tuition Fee Term |    500");
        QTest::newRow("unknown names print nothing")
            << QStringLiteral("SlNo>Qty   >Rate  >Amount  >") << QStringLiteral("7   1,250.00");
        QTest::newRow("phone column fitted in place")
            << QStringLiteral("SlNo>CrLedgerPhNo  >Amount    >")
            << QStringLiteral("7   0471-22334") + blanks(6) + QStringLiteral("1,250.00");
        QTest::newRow("right-aligned fee columns") << QStringLiteral("Fine  >FinePaid>FeeDiscount>ActAmount>")
                                                   << QStringLiteral("    10      10          5      495");
    }
    void rowTemplates()
    {
        QFETCH(QString, itemKey);
        QFETCH(QString, row);
        PrintData &d = printData();
        d.ItemCount = 1;
        d.SlNo.set(1, QStringLiteral("7"));
        d.CrLedger().set(1, QStringLiteral("Cash Account"));
        d.CrLedgerPhNo().set(1, QStringLiteral("0471-22334"));
        d.Amount.set(1, QStringLiteral("1,250.00"));
        d.FeesHead.set(1, QStringLiteral("Tuition Fee Term One"));
        d.Fees.set(1, QStringLiteral("500"));
        for (ItemColumn *c : {&d.Fine, &d.FinePaid})
            c->set(1, QStringLiteral("10"));
        d.FeeDiscount.set(1, QStringLiteral("5"));
        d.ActAmount.set(1, QStringLiteral("495"));
        QString details = itemKey + QStringLiteral("|") + itemKey;

        QCOMPARE(FillItemDetails(itemKey, details, 1, 0), 1);

        QCOMPARE(details, row + QStringLiteral("|") + row);
        if (itemKey == VoucherRow)
            QCOMPARE(row.size(), 59);
    }

    // A key without ">" is no row template: the text is left as it was.
    void aKeyWithoutColumnsFillsNothing()
    {
        fillItems(3);
        QString details = QStringLiteral("SlNo Amount");
        QCOMPARE(FillItemDetails(QStringLiteral("SlNo Amount"), details, 1, 2), 2);
        QCOMPARE(details, QStringLiteral("SlNo Amount"));
    }

    // The field of a tag: the tag alone up to a "<" or line break, the blanks and the "]"
    // when they close it, the blanks passed when the text ends; formatting tags count as
    // blanks and other characters are passed over uncounted.
    void fieldOfATag_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::newRow("blanks then another tag")
            << QStringLiteral("<VchTime>") << QStringLiteral("VchNo  : <VchTime> <VchNo> \r\n")
            << QStringLiteral("<VchTime>");
        QTest::newRow("second tag, its own length")
            << QStringLiteral("<VchNo>") << QStringLiteral("VchNo  : <VchTime> <VchNo> \r\n")
            << QStringLiteral("<VchNo>");
        QTest::newRow("Inwords, 55 blanks and ]")
            << QStringLiteral("<Inwords>") << QStringLiteral("<Inwords>") + blanks(55) + QStringLiteral("]\r\nSM")
            << QStringLiteral("<Inwords>") + blanks(55) + QStringLiteral("]");
        QTest::newRow("line break right after")
            << QStringLiteral("<VchNo>") << QStringLiteral("<VchNo>\r\n   ]") << QStringLiteral("<VchNo>");
        QTest::newRow("end of text counts its blanks")
            << QStringLiteral("<VchNo>") << QStringLiteral("x <VchNo>   ") << QStringLiteral("<VchNo>   ");
        QTest::newRow("a letter before ] is passed over")
            << QStringLiteral("<VchNo>") << QStringLiteral("<VchNo> x ]") << QStringLiteral("<VchNo>  ]");
        QTest::newRow("formatting tag counts as blanks")
            << QStringLiteral("<VchNo>") << QStringLiteral("<VchNo> <B> ]</B>") << QStringLiteral("<VchNo>     ]");
        QTest::newRow("absent tag is itself")
            << QStringLiteral("<RefNo>") << QStringLiteral("<VchNo>  ]") << QStringLiteral("<RefNo>");
    }
    void fieldOfATag()
    {
        QFETCH(QString, tag);
        QFETCH(QString, text);
        QFETCH(QString, field);
        QCOMPARE(FindReplaceString(tag, text), field);
    }

    // Filling a field: the value left-aligned, padded or cut to the field, every occurrence of
    // the field replaced; a field that is not in the text leaves the tag where it is.
    void fillingAField_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("filled");
        QTest::newRow("short value padded to ]") << QStringLiteral("<VchNo>") << QStringLiteral("No:<VchNo>   ]|")
                                                 << QStringLiteral("No:R-42") + blanks(7) + QStringLiteral("|");
        QTest::newRow("long value cut to the tag")
            << QStringLiteral("<DrLedger>") << QStringLiteral("<DrLedger> <VchNo>")
            << QStringLiteral("Anil Kumar <VchNo>");
        QTest::newRow("only the tags, not the blanks")
            << QStringLiteral("<VchTime>") << QStringLiteral("VchNo  : <VchTime> <VchNo> ")
            << QStringLiteral("VchNo  : 10:30     <VchNo> ");
        QTest::newRow("every occurrence")
            << QStringLiteral("<VchNo>") << QStringLiteral("<VchNo>/<VchNo>") << QStringLiteral("R-42   /R-42   ");
        QTest::newRow("text before ] leaves the tag")
            << QStringLiteral("<VchNo>") << QStringLiteral("<VchNo> x ]") << QStringLiteral("<VchNo> x ]");
        QTest::newRow("formatting tag before ] leaves the tag")
            << QStringLiteral("<VchNo>") << QStringLiteral("<VchNo> <B> ]") << QStringLiteral("<VchNo> <B> ]");
        QTest::newRow("page number prints as blanks")
            << QStringLiteral("<PageNo>") << QStringLiteral("Page <PageNo>  ]") << QStringLiteral("Page ") + blanks(11);
    }
    void fillingAField()
    {
        QFETCH(QString, tag);
        QFETCH(QString, text);
        QFETCH(QString, filled);
        PrintData &d = printData();
        d.VchNo = QStringLiteral("R-42");
        d.VchTime = QStringLiteral("10:30");
        d.PartyName = QStringLiteral("Anil Kumar Menon");

        setPrintVariable(text, tag, 3);

        QCOMPARE(text, filled);
    }

    void treeTags_data()
    {
        QTest::addColumn<QString>("nodeText");
        QTest::addColumn<QString>("tag");
        QTest::newRow("plain tag") << QStringLiteral("<VchNo>") << QStringLiteral("<VchNo>");
        QTest::newRow("described in brackets") << QStringLiteral("<TINNo>[Tax number]") << QStringLiteral("<TINNo>");
        QTest::newRow("formatting pair kept whole")
            << QStringLiteral("<BIG>..</BIG>") << QStringLiteral("<BIG>..</BIG>");
        QTest::newRow("item tag") << QStringLiteral("SlNo>") << QStringLiteral("SlNo>");
    }
    void treeTags()
    {
        QFETCH(QString, nodeText);
        QFETCH(QString, tag);
        QCOMPARE(GetTreTag(nodeText), tag);
    }

    // The tree of each kind: deliveries share the receipts' tree, the fee footer writes the
    // item discount as "<ItmDisc>", and a kind the window does not know has only the header
    // and formatting groups; the document tags are the header, item and footer children.
    void tagTrees()
    {
        const auto shape = [](const QVector<TextTagGroup> &tree) {
            QStringList lines;
            for (const TextTagGroup &g : tree) {
                QStringList children;
                for (const TextTagNode &n : g.children)
                    children.append(n.key + QLatin1Char('=') + n.text);
                lines.append(g.key + QLatin1Char(':') + children.join(u','));
            }
            return lines;
        };
        QCOMPARE(shape(textModeTagTree(QStringLiteral("DocumentDelivery"))),
                 shape(textModeTagTree(QStringLiteral("DocumentReceipt"))));
        const QVector<TextTagGroup> other = textModeTagTree(QStringLiteral("Cheque"));
        QCOMPARE(other.size(), 2);
        QCOMPARE(other.at(0).key, QStringLiteral("Header"));
        QCOMPARE(other.at(1).key, QStringLiteral("FormatingTags"));
        QCOMPARE(tagNodeCount(other), 2 + 3 + 11);

        const DocumentTags fees = documentTags(textModeTagTree(QStringLiteral("FeesReceipt")));
        QCOMPARE(fees.header.mid(0, 4),
                 (QStringList{QStringLiteral("<TINNo>"), QStringLiteral("<CSTNo>"), QStringLiteral("<InvoiceHeader>"),
                              QStringLiteral("<PageNo>")}));
        QVERIFY(fees.header.contains(QStringLiteral("<CollectedBank>")));
        QCOMPARE(fees.items.constFirst(), QStringLiteral("SlNo>"));
        QCOMPARE(fees.footer.at(1), QStringLiteral("<ItmDisc>"));
        const DocumentTags accounts = documentTags(textModeTagTree(QStringLiteral("Accounts")));
        QCOMPARE(accounts.items.size(), 6);
        QCOMPARE(accounts.footer.constLast(), QStringLiteral("<Inwords>"));
    }

    // The assembled document: the header part filled and repeated on each page, the page's
    // rows, "Continued to page .... " with the next number and FooterLines blank lines on
    // every page but the last, the footer once; "<TABLE>" prints as one blank, visible
    // blanks as blanks.
    void pagesOfTheDocument_data()
    {
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("itemLines");
        QTest::addColumn<int>("pages");
        QTest::newRow("0 lines, 25 rows: one page") << 25 << 0 << 1;
        QTest::newRow("10 lines, 25 rows: three pages") << 25 << 10 << 3;
        QTest::newRow("no items: one page of blank rows") << 0 << 10 << 1;
    }
    void pagesOfTheDocument()
    {
        QFETCH(int, items);
        QFETCH(int, itemLines);
        QFETCH(int, pages);
        fillItems(items);
        PrintData &d = printData();
        d.VchNo = QStringLiteral("R-0042-LONG-NUMBER");
        d.TotalAmount = QStringLiteral("2,500.00");
        d.InvoiceHeader = QStringLiteral("Receipt");
        const QString row = QStringLiteral("SlNo>CrLedger>") + blanks(41) + QStringLiteral("Amount>");
        PreviewRequest request;
        request.design = QStringLiteral("No\u00BA<VchNo>   ]\r\nPage <PageNo> \r\n____<TABLE>\r\n") + row
            + QStringLiteral("\r\nTotal <TotAmt>    ]\r\n");
        request.itemLines = itemLines;
        request.footerLines = 2;
        request.tags = documentTags(textModeTagTree(QStringLiteral("Accounts")));
        request.schemeName = QStringLiteral("Bill");

        const PreviewResult result = BuildPreviewText(request);

        QCOMPARE(result.outcome, PreviewOutcome::Built);
        const QString header = QStringLiteral("No R-0042-LONG\r\nPage ") + blanks(8) + QStringLiteral(" \r\n____ \r\n");
        const int perPage = itemLines > 0 ? itemLines : items;
        QString expected;
        for (int page = 1; page <= pages; ++page) {
            expected += header + rowsOf((page - 1) * perPage + 1, page * perPage, items).join(CrLf);
            if (page < pages)
                expected += QStringLiteral("\r\nContinued to page .... %1\r\n\r\n\r\n").arg(page + 1);
        }
        expected += QStringLiteral("\r\nTotal 2,500.00") + blanks(5) + QStringLiteral("\r\n");
        QCOMPARE(result.document, expected);
        QCOMPARE(result.document.count(QStringLiteral("No R-0042-LONG")), pages);
        QCOMPARE(result.caption, QStringLiteral("PrintDesignerDos-Bill(Receipt)"));
    }

    // Designs that cannot be assembled: no "<TABLE>" tells the window to ask for one, an
    // item line with no line break after it fails with a reason; neither gives a document.
    void designsWithoutADocument()
    {
        fillItems(2);
        PreviewRequest request;
        request.tags = documentTags(textModeTagTree(QStringLiteral("Accounts")));
        request.design = TextTemplate::sampleDesign();
        PreviewResult result = BuildPreviewText(request);
        QCOMPARE(result.outcome, PreviewOutcome::NoTableTag);
        QVERIFY(result.document.isEmpty());
        QCOMPARE(noTableTagText(), QStringLiteral("Please specify Table Tag <TABLE>"));

        request.design = QStringLiteral("Head<TABLE>\r\nSlNo>CrLedger>");
        result = BuildPreviewText(request);
        QCOMPARE(result.outcome, PreviewOutcome::Failed);
        QVERIFY(!result.message.isEmpty());
        QVERIFY(result.document.isEmpty());
    }

    // A kind whose tree has no item tags prints its design once, header tags filled, however
    // many items the record holds.
    void aKindWithoutItemTagsPrintsItsDesignOnce()
    {
        fillItems(25);
        printData().InvoiceHeader = QStringLiteral("Receipt");
        PreviewRequest request;
        request.design = QStringLiteral("<InvoiceHeader>  ]\r\n<TABLE>\r\nSlNo>\r\nend");
        request.itemLines = 10;
        request.footerLines = 1;
        request.tags = documentTags(textModeTagTree(QStringLiteral("Cheque")));

        const PreviewResult result = BuildPreviewText(request);

        QCOMPARE(result.outcome, PreviewOutcome::Built);
        QCOMPARE(result.document, QStringLiteral("Receipt") + blanks(11) + QStringLiteral("\r\n \r\nSlNo>\r\nend"));
    }

    // The default voucher template assembles into its bill: ledger, date and number fields,
    // rows of 59 characters, the amount in words in its 65-character field.
    void theDefaultVoucherDocument()
    {
        fillItems(2);
        PrintData &d = printData();
        d.PartyName = QStringLiteral("Cash");
        d.VchDate = QStringLiteral("15-Dec-2026");
        d.VchNo = QStringLiteral("12");
        d.VchTime = QStringLiteral("10:30");
        d.Inwords = QStringLiteral("Three Hundred Only");
        TextTemplate model;
        model.applyText(FillTemplateStrValue(7, QString()));
        PreviewRequest request;
        request.design = model.design;
        request.itemLines = boxNumber(model.settings.itemLines);
        request.footerLines = boxNumber(model.settings.footerLines);
        request.tags = documentTags(textModeTagTree(QStringLiteral("Accounts")));

        const QStringList lines = BuildPreviewText(request).document.split(CrLf);

        QCOMPARE(lines.at(1), QStringLiteral("Ledger : Cash") + blanks(7));
        QCOMPARE(lines.at(3), QStringLiteral("VchNo  : 10:30") + blanks(5) + QStringLiteral("12") + blanks(6));
        QCOMPARE(lines.at(6), QString(61, u'_') + QLatin1Char(' '));
        QCOMPARE(lines.at(7), voucherLine(1));
        QCOMPARE(lines.at(26), blanks(59));
        QCOMPARE(lines.at(30), QStringLiteral("Three Hundred Only").leftJustified(65, u' '));
        QCOMPARE(lines.size(), 7 + 20 + 6 + 1);
    }
};

TAVRIN_REGISTER_TEST(TextModeDocumentTest)

#include "tst_textmodedocument.moc"
