/*
 * Holds the tags a text-mode design may use for each form type and turns such a design, filled
 * from the current print data, into one plain-text document. textModeTagTree groups the tags and
 * documentTags sorts their texts into header, item and footer lists. BuildPreviewText then cuts
 * the design at its item line, has FillItemDetails expand that line into rows for each page and
 * runs setPrintVariable over the header and footer. Width is positional: a field or column is as
 * wide as the characters it takes up in the design. The record behind printData() is shared state,
 * so it must be filled before a preview is built.
 */
#include "TextModeDocument.h"

#include "PrintData.h"
#include "TemplateVariables.h"

#include "shell/helpers/DataHelpers.h"

#include <QSet>

#include <initializer_list>

namespace tavrin::printing {

namespace {

const QString CrLf = QStringLiteral("\r\n");
// Seven characters long; BuildPreviewText relies on that length when it steps to the item line.
const QString TableTag = QStringLiteral("<TABLE>");

// Each child is keyed by its bare name and shows the name in angle brackets, so "Class" gives the
// text "<Class>", the form setPrintVariable looks for in the design.
TextTagGroup group(const char *key, const char *text, std::initializer_list<const char *> keys)
{
    TextTagGroup g{QString::fromLatin1(key), QString::fromLatin1(text), {}};
    for (const char *child : keys) {
        const QString name = QString::fromLatin1(child);
        g.children.append({name, QLatin1Char('<') + name + QLatin1Char('>')});
    }
    return g;
}

// Item tags carry only the closing bracket, as in "Fees>", because FillItemDetails splits the item
// line at each ">" and takes whatever stands before it as the column.
TextTagGroup itemGroup(std::initializer_list<const char *> keys)
{
    TextTagGroup g{QStringLiteral("ItemDetails"), QStringLiteral("ItemDetails"), {}};
    for (const char *child : keys) {
        const QString name = QString::fromLatin1(child);
        g.children.append({name, name + QLatin1Char('>')});
    }
    return g;
}

// The last node, "]", is no print style: FindReplaceString takes it as the end of a field.
// documentTags leaves this whole group out, so none of its tags is looked up as a variable.
TextTagGroup formattingGroup()
{
    const auto same = [](const char *text) {
        return TextTagNode{QString::fromLatin1(text), QString::fromLatin1(text)};
    };
    return {QStringLiteral("FormatingTags"),
            QStringLiteral("FormatingTags"),
            {{QStringLiteral("BIG"), QStringLiteral("<BIG>..</BIG>")},
             {QStringLiteral("Bold"), QStringLiteral("<B>..</B>")},
             {QStringLiteral("Smal"), QStringLiteral("<SML>..</SML>")},
             same("<DH>..</DH>"),
             same("<STRONG>..</STRONG>"),
             same("<ITALIC>..</ITALIC>"),
             same("<LINED>..</LINED>"),
             {QStringLiteral("<ROMAN>..</ROMAN>"), QString()},
             {QStringLiteral("<DRAFT>..</DRAFT>"), QString()},
             same("<CASHDRAWER>"),
             same("]")}};
}

// The formatting tags a field's width counts as blanks.
const QStringList &formattingTags()
{
    // Not the same set as formattingGroup: the SANSERIF pair is only here, and CASHDRAWER is only
    // there, so its "<" ends the measuring of a field.
    static const QStringList tags{
        QStringLiteral("<BIG>"),      QStringLiteral("</BIG>"),     QStringLiteral("<SML>"),
        QStringLiteral("</SML>"),     QStringLiteral("<B>"),        QStringLiteral("</B>"),
        QStringLiteral("<DH>"),       QStringLiteral("</DH>"),      QStringLiteral("<STRONG>"),
        QStringLiteral("</STRONG>"),  QStringLiteral("<ITALIC>"),   QStringLiteral("</ITALIC>"),
        QStringLiteral("<LINED>"),    QStringLiteral("</LINED>"),   QStringLiteral("<ROMAN>"),
        QStringLiteral("</ROMAN>"),   QStringLiteral("<DRAFT>"),    QStringLiteral("</DRAFT>"),
        QStringLiteral("<SANSERIF>"), QStringLiteral("</SANSERIF>")};
    return tags;
}

// Item variables that print right-aligned; every other listed one is left-aligned.
bool rightAligned(const QString &variable)
{
    static const QSet<QString> right{QStringLiteral("Fine"), QStringLiteral("FinePaid"), QStringLiteral("FeeDiscount"),
                                     QStringLiteral("Fees"), QStringLiteral("Amount"),   QStringLiteral("ActAmount")};
    return right.contains(variable);
}

// One column of the item line, read from the piece of text before a ">".
struct ItemField
{
    // The column key with bars and blanks taken out, as textModeItemText expects it.
    QString variable;
    // Length of the whole piece, counting its blanks and any bar.
    int width = 0;
    bool bar = false;
};

// The columns of a row template the item table lists; the others print nothing.
QVector<ItemField> itemFields(const QStringList &columns)
{
    QVector<ItemField> fields;
    const PrintData &data = printData();
    for (const QString &column : columns) {
        // Blanks and bars only shape the column, so they go before the lookup; the width below
        // still comes from the untouched piece. "|Fees    " gives the variable "Fees", a width of
        // 9 and a bar.
        QString variable = column;
        variable.remove(QLatin1Char('|')).remove(QLatin1Char(' '));
        if (!textModeItemColumn(data, variable))
            continue;
        fields.append({variable, int(column.size()), column.contains(QLatin1Char('|'))});
    }
    return fields;
}

// A bar is printed in addition to the width, which already counts it. "|Fees    >" therefore
// prints as a bar and 9 characters, 10 in all, as many as the piece takes up in the design with
// its ">".
QString itemRow(const QVector<ItemField> &fields, int row)
{
    QString line;
    for (const ItemField &field : fields) {
        if (field.bar)
            line += QLatin1Char('|');
        // UNIT and CrLedgerPhNo append their fitted value like every other column.
        line += shell::PadTextToWidth(textModeItemText(field.variable, row), field.width,
                                      rightAligned(field.variable) ? shell::AlignRight : shell::AlignLeft);
    }
    return line;
}

// Rounds up: 25 items at 10 lines make 3 pages. No items give 0, which BuildPreviewText raises to
// 1; a line count of zero or less means no paging.
int pageCount(int itemCount, int itemLines)
{
    if (itemLines <= 0)
        return 1;
    return itemCount / itemLines + (itemCount % itemLines ? 1 : 0);
}

} // namespace

// An unknown form type gets just the Header and formatting groups. documentTags then yields no
// item tags, and BuildPreviewText treats such a design as all header.
QVector<TextTagGroup> textModeTagTree(const QString &formType)
{
    QVector<TextTagGroup> tree;
    tree.append(group("Header", "Header Tag", {"TINNo", "CSTNo", "InvoiceHeader"}));
    if (formType == QLatin1String("DocumentReceipt") || formType == QLatin1String("DocumentDelivery")) {
        tree.append(
            group("PageHeader", "PageHeader Tag",
                  {"PageNo", "StudentName", "StudentAddress", "StudentPhone", "AdmissionNo", "Class", "Semester"}));
        tree.append(itemGroup({"SlNo", "DocumentName", "DocumentID", "Remarks"}));
        tree.append(group("ReportFooter", "ReportFooter",
                          {"User", "SalesMan", "Narration", "Narration1", "Narration2", "Narration3"}));
    } else if (formType == QLatin1String("FeesReceipt")) {
        tree.append(group("PageHeader", "PageHeader Tag",
                          {"PageNo", "StudentName", "StudentAddress", "StudentPhone", "AdmissionNo", "Class",
                           "Semester", "FeesDate", "RecDate", "RecNo", "RecTime", "ChequeNo", "ChequeDate",
                           "IssuingBank", "ChequeStatus", "CollectedBank"}));
        tree.append(itemGroup({"SlNo", "FeesHead", "Period", "Installment", "DueDate", "Fees", "Fine", "FinePaid",
                               "FeeDiscount", "Amount", "ActAmount"}));
        TextTagGroup footer = group("ReportFooter", "ReportFooter",
                                    {"GrossAmt", "ItemDiscount", "Discount", "TotalAmount", "BillAmount", "Inwords",
                                     "User", "SalesMan", "Narration", "Narration1", "Narration2", "Narration3",
                                     "FChequeNo", "FChequeDate", "FIssuingBank", "FChequeStatus", "FCollectedBank",
                                     "OutstandingAmt"});
        // Index 1 is ItemDiscount, so the order of the list above matters. The key stays, but the
        // design has to spell this tag "<ItmDisc>".
        footer.children[1].text = QStringLiteral("<ItmDisc>");
        tree.append(footer);
    } else if (formType == QLatin1String("Accounts")) {
        tree.append(group("PageHeader", "PageHeader Tag",
                          {"PageNo",
                           "DrLedger",
                           "DrLedgerCode",
                           "DrLedgerAddress",
                           "DrLedgerAddress1",
                           "DrLedgerAddress2",
                           "DrLedgerAddress3",
                           "DrLedgerPhone",
                           "DrLedgerTaxNo",
                           "HCrLedger",
                           "HCrLedgerCode",
                           "HCrLedgerAddress",
                           "HCrLedgerAddress1",
                           "HCrLedgerAddress2",
                           "HCrLedgerAddress3",
                           "HCrLedgerPhNo",
                           "HCrLedgerTaxNo",
                           "VchDate",
                           "VchNo",
                           "VchTime",
                           "CostCentre",
                           "HNarration",
                           "StudentName"}));
        tree.append(itemGroup({"SlNo", "CrLedger", "CrLedgerCode", "CrLedgerAddress", "CrLedgerPhNo", "Amount"}));
        tree.append(group("ReportFooter", "ReportFooter",
                          {"FDrLedger", "FDrLedgerCode", "FDrLedgerAddress", "FDrLedgerPhone", "FDrLedgerTaxNo",
                           "SalesMan", "User", "RefNo", "Narration", "Notes", "ChequeNo", "IssuingBank", "TotAmt",
                           // The default voucher design prints its total through this tag.
                           "BillAmount", "Inwords"}));
    }
    tree.append(formattingGroup());
    return tree;
}

// Counts each group itself plus its children: the tree of an unknown form type has 4 for Header
// and 12 for the formatting tags, 16 in all.
int tagNodeCount(const QVector<TextTagGroup> &tree)
{
    int count = 0;
    for (const TextTagGroup &g : tree)
        count += 1 + int(g.children.size());
    return count;
}

// Collects the node texts, not the keys, since the text is what stands in the design. Header and
// PageHeader share one list, in tree order.
DocumentTags documentTags(const QVector<TextTagGroup> &tree)
{
    DocumentTags tags;
    for (const TextTagGroup &g : tree) {
        QStringList *into = nullptr;
        if (g.key == QLatin1String("Header") || g.key == QLatin1String("PageHeader"))
            into = &tags.header;
        else if (g.key == QLatin1String("ItemDetails"))
            into = &tags.items;
        else if (g.key == QLatin1String("ReportFooter"))
            into = &tags.footer;
        if (!into)
            continue;
        for (const TextTagNode &node : g.children)
            into->append(node.text);
    }
    return tags;
}

// A text holding "[" is cut after its first ">", so "<Class>[10]" becomes "<Class>"; with no ">"
// it comes back whole.
QString GetTreTag(const QString &nodeText)
{
    if (!nodeText.contains(QLatin1Char('[')))
        return nodeText;
    const qsizetype close = nodeText.indexOf(QLatin1Char('>'));
    return close < 0 ? nodeText : nodeText.left(close + 1);
}

// Replaces the item line inside strDetails with the rows of one page and returns the page count.
// An empty key asks for the count alone, and a key without ">" has no columns, so strDetails stays
// as it is in both cases.
int FillItemDetails(const QString &itemKey, QString &strDetails, int currentPageNo, int itemLines)
{
    const int itemCount = printData().ItemCount;
    const int pages = pageCount(itemCount, itemLines);
    if (itemKey.isEmpty())
        return pages;
    const QStringList columns = itemKey.split(QLatin1Char('>'));
    if (columns.size() < 2)
        return pages;

    // Rows count from 1: page 2 at 10 lines covers 11 to 20. The last page runs to its full height
    // too, because rows past the last item come back empty and print as blanks, which keeps the
    // footer at the same place. Without paging the range is all items.
    const int first = itemLines > 0 ? (currentPageNo - 1) * itemLines + 1 : 1;
    const int last = itemLines > 0 ? currentPageNo * itemLines : itemCount;
    const QVector<ItemField> fields = itemFields(columns);
    QStringList lines;
    for (int row = first; row <= last; ++row)
        lines.append(itemRow(fields, row));
    strDetails.replace(itemKey, lines.join(CrLf));
    return pages;
}

// Returns the stretch of the design that a value will take over: the tag, the blanks after it and
// a closing "]". "<Class>   ]" is a field of 11 characters. When a line break or another "<" comes
// before any "]", the field is the bare tag, so "<RecNo>  <RecDate>" gives 7 characters for RecNo.
QString FindReplaceString(const QString &findString, const QString &basestring)
{
    QString copy = basestring;
    // Each tag is swapped for as many blanks as it has characters, so positions and widths in the
    // copy match the design.
    for (const QString &tag : formattingTags())
        copy.replace(tag, QString(tag.size(), QLatin1Char(' ')));
    const qsizetype at = findString.isEmpty() ? -1 : copy.indexOf(findString);
    if (at < 0)
        return findString;
    int blanks = 0;
    for (qsizetype i = at + findString.size(); i < copy.size(); ++i) {
        const QChar c = copy.at(i);
        if (c == QLatin1Char(' '))
            ++blanks;
        else if (c == QLatin1Char('\r') || c == QLatin1Char('<'))
            return findString;
        else if (c == QLatin1Char(']'))
            return findString + QString(blanks, QLatin1Char(' ')) + QLatin1Char(']');
    }
    return findString + QString(blanks, QLatin1Char(' '));
}

// The field's length is the width the value is fitted to, so text to its right keeps its column
// unless the value holds a carriage return and comes back whole. Each identical field in the text
// is replaced. A tag the design does not use falls out at the check below.
void setPrintVariable(QString &basestring, const QString &treTag, int alignment)
{
    const QString field = FindReplaceString(treTag, basestring);
    if (field.isEmpty() || !basestring.contains(field))
        return;
    int width = int(field.size());
    const QString value = GetTextModeVariableString(treTag, QString(), width, alignment);
    basestring.replace(field, value);
}

// The table tag is required for all form types, even those without item rows. A badly ended item
// line returns early with a message and leaves the outcome at its default.
PreviewResult BuildPreviewText(const PreviewRequest &request)
{
    PreviewResult result;
    QString scratch;
    // A kind without item tags has no rows to page: its design prints once.
    const int pages = request.tags.items.isEmpty() ? 1
                                                   : qMax(FillItemDetails(QString(), scratch, 1, request.itemLines), 1);

    const qsizetype table = request.design.indexOf(TableTag);
    if (table < 0) {
        result.outcome = PreviewOutcome::NoTableTag;
        return result;
    }

    // Without item tags in the tree the design is all header: no item rows, no footer.
    QString header = request.design;
    QString footer;
    QStringList pageRows(pages);
    if (!request.tags.items.isEmpty()) {
        // 9 is the 7 characters of the table tag plus the carriage return and line feed after it,
        // so the item line must start directly on the next line.
        const qsizetype start = table + 9;
        const qsizetype end = request.design.indexOf(QLatin1Char('\r'), start);
        if (start > request.design.size() || end < 0) {
            result.message = QStringLiteral("The item line after %1 must end with a line break.").arg(TableTag);
            return result;
        }
        const QString itemTemplate = request.design.mid(start, end - start);
        header.clear();
        if (!itemTemplate.isEmpty()) {
            // The header piece still holds the table tag and its line break, and the footer piece
            // starts with the line break that ended the item line. That is why the rows need no
            // break of their own at either end.
            const QStringList pieces = request.design.split(itemTemplate);
            if (pieces.size() >= 2) {
                header = pieces.at(0);
                footer = pieces.at(1);
            }
        }
        for (int page = 1; page <= pages; ++page) {
            QString rows = itemTemplate;
            FillItemDetails(itemTemplate, rows, page, request.itemLines);
            pageRows[page - 1] = rows;
        }
    }

    // Header and footer are filled once, before the pages are joined, so each page repeats the
    // same header text. Rows are kept apart, so a tag-like text in an item value is not replaced.
    for (const QString &tag : request.tags.header)
        setPrintVariable(header, GetTreTag(tag), TextAlignLeft);
    for (const QString &tag : request.tags.footer)
        setPrintVariable(footer, GetTreTag(tag), TextAlignLeft);

    // With 3 pages, the first two end in "Continued to page .... 2" and "3" followed by
    // footerLines empty lines; the footer comes once, after the last page's rows.
    QString document;
    for (int page = 1; page <= pages; ++page) {
        document += header + pageRows.at(page - 1);
        if (page < pages) {
            document += CrLf + QStringLiteral("Continued to page .... ") + QString::number(page + 1) + CrLf;
            for (int line = 0; line < request.footerLines; ++line)
                document += CrLf;
        }
    }
    document += footer;
    document.replace(QChar(u'\u00BA'), QLatin1Char(' '));
    // Done on the joined document because each page's header brought its own copy of the tag; the
    // line it stood on remains.
    document.replace(TableTag, QStringLiteral(" "));

    result.outcome = PreviewOutcome::Built;
    result.document = document;
    result.caption = QStringLiteral("PrintDesignerDos-") + request.schemeName + QLatin1Char('(')
        + printData().InvoiceHeader + QLatin1Char(')');
    return result;
}

// The wording for the NoTableTag outcome, which BuildPreviewText returns without setting a
// message.
QString noTableTagText()
{
    return QStringLiteral("Please specify Table Tag <TABLE>");
}

} // namespace tavrin::printing
