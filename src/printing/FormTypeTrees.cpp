/*
 * Builds the field tree of a document kind as one flat list, and formTypeTree picks the builder by
 * name. A builder appends its sections in page order, each section node followed by its elements,
 * and then fills itemRange. Position carries meaning twice: an element belongs to the section node
 * before it, and itemRange holds indexes into the list. So nodes may not be inserted or moved once
 * the range is filled.
 */
#include "printing/FormTypeTrees.h"

#include <initializer_list>

namespace tavrin::printing {

namespace {

// An element whose node text differs from its key is written "key|text".
void addSection(FormTypeTree &tree, TreeSection section, const QString &key, const QString &text,
                std::initializer_list<const char *> elements)
{
    // The section node goes in before its elements, because a child finds its parent only by
    // coming after it.
    tree.nodes.append({key, text, section, true});
    for (const char *element : elements) {
        const QString spec = QString::fromLatin1(element);
        // "LOGO|Company Logo" gives the key LOGO and the text Company Logo, "SlNo" serves as both,
        // and "HSeperator|" gives a key with an empty text. Only the first bar splits, so a later
        // one would stay in the text.
        const int bar = spec.indexOf(QLatin1Char('|'));
        const QString elementKey = bar < 0 ? spec : spec.left(bar);
        const QString elementText = bar < 0 ? spec : spec.mid(bar + 1);
        tree.nodes.append({elementKey, elementText, section, false});
    }
}

// Adds Box nodes for first to last, both ends included, so 11 and 20 give Box11 to Box20. No
// section node is added: call it straight after addSection for the same section, or the boxes
// become children of another one.
void addBoxes(FormTypeTree &tree, TreeSection section, int first, int last)
{
    for (int box = first; box <= last; ++box) {
        const QString key = QStringLiteral("Box%1").arg(box);
        tree.nodes.append({key, key, section, false});
    }
}

// The item range of the kinds that start it at their ItemDetails section node.
void itemSectionRange(FormTypeTree &tree)
{
    // The section node carries the ItemDetails value too, so it leads the range and its columns
    // follow. In the fee receipt tree that is node 37 and then 38 to 50.
    for (int i = 0; i < tree.nodes.size(); ++i)
        if (tree.nodes[i].section == TreeSection::ItemDetails)
            tree.itemRange.append(i);
}

FormTypeTree feesReceipt()
{
    FormTypeTree tree;
    addSection(tree, TreeSection::Header, QStringLiteral("Header"), QStringLiteral("Header"),
               {"CompanyName", "TIN No", "CST No", "LOGO|Company Logo", "CompanyAddress", "InvoiceHeader",
                "TaxDeclaration", "HSeperator|", "CashBill"});
    addSection(tree, TreeSection::PageHeader, QStringLiteral("PageHeader"), QStringLiteral("PageHeader"),
               {"PageNo", "StudentName", "StudentAddress", "StudentPhone", "AdmissionNo", "Class", "Semester",
                "FeesDate", "RecDate", "RecNo", "RecTime", "ChequeNo", "ChequeDate", "IssuingBank", "ChequeStatus",
                "CollectedBank"});
    addBoxes(tree, TreeSection::PageHeader, 1, 10);
    // These columns and their section node become the item range, so a column added here shows up
    // in the resize grid as well.
    addSection(tree, TreeSection::ItemDetails, QStringLiteral("ItemDetails"), QStringLiteral("ItemDetails"),
               {"SlNo", "FeesHead", "Period", "Installment", "DueDate", "Fees", "Fine", "FinePaid", "FeeDiscount",
                "Concession", "FeesPayable", "Amount", "ActAmount"});
    addSection(tree, TreeSection::ReportFooter, QStringLiteral("ReportFooter"), QStringLiteral("ReportFooter"),
               {"GrossAmt",
                "ItemDiscount|ItmDisc",
                "Discount",
                "TotalAmount",
                "BillAmount",
                "Inwords",
                "SalesMan",
                "User",
                "OutstandingAmt",
                "Narration",
                "Narration1",
                "Narration2",
                "Narration3",
                "FChequeNo",
                "FChequeDate",
                "FIssuingBank",
                "FChequeStatus",
                "FCollectedBank",
                "Footer1",
                "Footer2",
                "Footer3",
                "InvConditions",
                "AuthorisedSignature",
                "FooterLine"});
    addBoxes(tree, TreeSection::ReportFooter, 11, 20);
    // Runs after the last node is appended, which keeps the indexes it stores valid.
    itemSectionRange(tree);
    return tree;
}

FormTypeTree documentReceipt()
{
    FormTypeTree tree;
    addSection(tree, TreeSection::Header, QStringLiteral("Header"), QStringLiteral("Header"),
               {"CompanyName", "TIN No", "CST No", "LOGO|Company Logo", "CompanyAddress", "InvoiceHeader",
                "TaxDeclaration", "CashBill", "HSeperator|"});
    addSection(tree, TreeSection::PageHeader, QStringLiteral("PageHeader"), QStringLiteral("PageHeader"),
               {"PageNo", "StudentName", "StudentAddress", "StudentPhone", "AdmissionNo", "Class", "Semester"});
    addBoxes(tree, TreeSection::PageHeader, 1, 10);
    addSection(tree, TreeSection::ItemDetails, QStringLiteral("ItemDetails"), QStringLiteral("ItemDetails"),
               {"SlNo", "DocumentName", "DocumentID", "Remarks"});
    addSection(tree, TreeSection::ReportFooter, QStringLiteral("ReportFooter"), QStringLiteral("ReportFooter"),
               {"SalesMan", "User", "Narration", "Narration1", "Narration2", "Narration3", "Footer1", "Footer2",
                "Footer3", "InvConditions", "AuthorisedSignature", "FooterLine"});
    addBoxes(tree, TreeSection::ReportFooter, 11, 20);
    // Here the range is nodes 28 to 32: the section node and its four columns.
    itemSectionRange(tree);
    return tree;
}

FormTypeTree accounts()
{
    FormTypeTree tree;
    addSection(tree, TreeSection::Header, QStringLiteral("Header"), QStringLiteral("Header"),
               {"CompanyName", "TIN No", "CST No", "LOGO|Company Logo", "CompanyAddress", "TaxDeclaration",
                "InvoiceHeader", "CashBill", "HSeperator|"});
    // The one section whose text differs from its key; lookups still go by "PageHeader".
    addSection(tree, TreeSection::PageHeader, QStringLiteral("PageHeader"), QStringLiteral("PageHeader Tag"),
               {"PageNo", "StudentName", "DrLedger", "DrLedgerCode", "DrLedgerAddress", "DrLedgerPhone",
                "DrLedgerTaxNo", "HCrLedger", "HCrLedgerCode", "HCrLedgerAddress", "HCrLedgerPhNo", "HCrLedgerTaxNo",
                "VchDate", "VchNo", "VchTime", "HNarration"});
    addSection(tree, TreeSection::ItemDetails, QStringLiteral("ItemDetails"), QStringLiteral("ItemDetails"),
               {"SlNo", "CrLedger", "CrLedgerCode", "CrLedgerAddress", "CrLedgerPhNo", "Amount"});
    addSection(tree, TreeSection::ReportFooter, QStringLiteral("ReportFooter"), QStringLiteral("ReportFooter"),
               {"FDrLedger",     "FDrLedgerCode", "FDrLedgerAddress", "FDrLedgerPhone", "FDrLedgerTaxNo", "SalesMan",
                "User",          "RefNo",         "Narration",        "Notes",          "ChequeNo",       "ChequeDate",
                "Inwords",       "TotalAmount",   "IssuingBank",      "Footer1",        "Footer2",        "Footer3",
                "InvConditions", "FooterLine"});
    // The grid shows the six item columns and then the footer's section node, which never
    // carries a record and so only closes the range.
    for (int i = 0; i < tree.nodes.size(); ++i)
        if (tree.nodes[i].section == TreeSection::ItemDetails && !tree.nodes[i].isSection)
            tree.itemRange.append(i);
    // The footer node must already be in the tree, or indexOf would put -1 in the range. As built,
    // the range is nodes 28 to 33 for the columns and then 34 for the footer.
    tree.itemRange.append(tree.indexOf(QStringLiteral("ReportFooter")));
    return tree;
}

// Leaves itemRange empty, so code that walks the range must accept one with no entries.
FormTypeTree chequePrinting()
{
    FormTypeTree tree;
    // Every cheque element is drawn with the page header; a cheque has no item columns.
    addSection(
        tree, TreeSection::Header, QStringLiteral("Header"), QStringLiteral("Header"),
        {"CheQ_Date", "CheQ_Party", "CheQ_Amount", "CheQ_Inwords", "ExtraFields1", "ExtraFields2", "ExtraFields3"});
    return tree;
}

} // namespace

// Compares whole keys, case included, and returns the first match. The fee receipt's header and
// footer cheque fields stay apart because the footer's keys differ: ChequeNo finds the page
// header's node and FChequeNo the footer's.
int FormTypeTree::indexOf(const QString &key) const
{
    for (int i = 0; i < nodes.size(); ++i)
        if (nodes[i].key == key)
            return i;
    return -1;
}

// Builds a new tree on each call, so a caller may change its copy freely. The name must match in
// case too: "accounts" gets the empty tree, where indexOf returns -1 for any key.
FormTypeTree formTypeTree(const QString &formType)
{
    if (formType == QLatin1String("FeesReceipt"))
        return feesReceipt();
    if (formType == QLatin1String("DocumentReceipt") || formType == QLatin1String("DocumentDelivery"))
        return documentReceipt();
    if (formType == QLatin1String("Accounts"))
        return accounts();
    if (formType == QLatin1String("ChequePrinting"))
        return chequePrinting();
    return {};
}

} // namespace tavrin::printing
