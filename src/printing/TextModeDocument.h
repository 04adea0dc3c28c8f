#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// Filling a text-mode design with the document of the print-data record: the item rows page
// by page, the header and footer fields fitted to the widths the design gives them, and the
// pages joined into the document the preview shows and the raw print sends.
namespace tavrin::printing {

// The tag tree of a document kind, as the text-mode print window shows it: groups "Header",
// "PageHeader", "ItemDetails", "ReportFooter" (the last three only for the kinds that have
// them) and "FormatingTags", each child a key and the text a design writes.
struct TextTagNode
{
    QString key;
    QString text;
};

struct TextTagGroup
{
    QString key;
    QString text;
    QVector<TextTagNode> children;
};

// "DocumentReceipt", "DocumentDelivery" (the same tree), "FeesReceipt" and "Accounts"; any
// other kind has only the "Header" and "FormatingTags" groups.
QVector<TextTagGroup> textModeTagTree(const QString &formType);
// Groups and children together: the nodes the template text's tag list counts.
int tagNodeCount(const QVector<TextTagGroup> &tree);

// The tags the document is filled with, each as its node's text, in tree order.
struct DocumentTags
{
    QStringList header; // children of "Header" and "PageHeader"
    QStringList items;  // children of "ItemDetails"
    QStringList footer; // children of "ReportFooter"
};
DocumentTags documentTags(const QVector<TextTagGroup> &tree);

// The tag of a tree node's text: up to and including its first ">" when the text holds "[",
// the whole text otherwise.
QString GetTreTag(const QString &nodeText);

// The item pages of the document at itemLines rows a page (the rows of printData()):
// ItemCount / itemLines rounded up when itemLines is above 0 (0 items give 0), else 1. With
// an item row template (columns ended by ">"), every occurrence of it in strDetails becomes
// the rows of page currentPageNo joined by CR LF, rows past the item count blank of the full
// width; an empty template only counts.
int FillItemDetails(const QString &itemKey, QString &strDetails, int currentPageNo, int itemLines);

// The field of a tag in the text: the tag, or the tag with the blanks and the "]" that close
// it on its line (formatting tags counting as blanks), exactly as setPrintVariable replaces it.
QString FindReplaceString(const QString &findString, const QString &basestring);

// Replaces every occurrence of the tag's field in basestring by the tag's value fitted to the
// field's width (alignment 3 left, 4 right).
void setPrintVariable(QString &basestring, const QString &treTag, int alignment);

// What the preview is built from: the design box, the "Item Lines" and "FootrLines" boxes'
// numbers, the tags of the window's tree and the loaded scheme's name.
struct PreviewRequest
{
    QString design;
    int itemLines = 0;
    int footerLines = 0;
    DocumentTags tags;
    QString schemeName;
};

enum class PreviewOutcome {
    Built,
    // The design has no "<TABLE>": the window shows noTableTagText() and offers the default;
    // its preview keeps the previous document.
    NoTableTag,
    // The design could not be assembled (message says why, for an exclamation box); the
    // preview keeps the previous document.
    Failed,
};

struct PreviewResult
{
    PreviewOutcome outcome = PreviewOutcome::Failed;
    QString document; // Built only
    QString caption;  // Built only: "PrintDesignerDos-" + scheme + "(" + InvoiceHeader + ")"
    QString message;  // Failed only
};

// Assembles the document: for each page the header part filled, its item rows, and on every
// page but the last "Continued to page .... " with the next page's number and FooterLines
// blank lines; the footer part filled once after the last page.
PreviewResult BuildPreviewText(const PreviewRequest &request);

// "Please specify Table Tag <TABLE>"
QString noTableTagText();

} // namespace tavrin::printing
