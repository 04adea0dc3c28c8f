/*
 * Draws a document template onto page surfaces: border, header and item columns page by page, then
 * one footer on the last surface used. drawDocument refuses a template without a Header section
 * and hands the rest to DocumentPainter, which turns checked template nodes into elements and
 * passes their text, boxes and lines to the WindowsDrawing primitives. Positions are in inches
 * until a primitive multiplies them by the twips per inch. The item columns must come before the
 * footer, because the bottom they record in the shared drawing state decides how far the footer
 * moves. A PrintError travels up to the caller, while other standard exceptions inside a primitive
 * become a false result that callers use to stop a section or ignore.
 */
#include "printing/WindowsDrawing.h"

#include "printing/TemplateVariables.h"

#include "platform/db/DbError.h"

#include <QFileInfo>
#include <QImage>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace tavrin::printing {

namespace {

// Factor from template inches to surface units; the primitives apply it at the last moment, so the
// sums in the painter stay in inches.
constexpr double Twips = print::TwipsPerInch;
// Windows colour numbers the drawing uses itself.
constexpr qint64 Black = 0;
// Windows colour numbers hold blue in the third byte, so full blue is 255 * 65536.
constexpr qint64 Blue = 16711680;
// The smallest size a wrapped text may shrink to.
constexpr int SmallestBoxFont = 6;
// Rows one page shows when the item lines are variable.
constexpr int VariableItemRows = 100;

// A zoom of 0 counts as unset and becomes 1; used as it is, it would collapse every scaled
// coordinate onto the origin.
double zoomOf(const DrawingState &state)
{
    return state.zoom == 0 ? 1 : state.zoom;
}

QSet<QString> keySet(std::initializer_list<const char *> keys)
{
    QSet<QString> set;
    for (const char *key : keys)
        set.insert(QString::fromLatin1(key));
    return set;
}

// Accepts Box1 to Box20 in their plain spelling. Comparing the digits with the number written back
// rejects forms that toInt would take, such as Box01, where 1 is written back as "1" and not "01".
bool isBoxKey(const QString &key)
{
    if (!key.startsWith(QLatin1String("Box")))
        return false;
    bool ok = false;
    const int n = key.mid(3).toInt(&ok);
    return ok && n >= 1 && n <= 20 && key.mid(3) == QString::number(n);
}

// Keys the footer may carry and that GetMaxFooterTop passes over, the boxes included.
const QSet<QString> &footerKeys()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid; the other key sets here work the same way.
    static const QSet<QString> keys = keySet({"GrossAmt",
                                              "ItemDiscount",
                                              "Discount",
                                              "TotalAmount",
                                              "BillAmount",
                                              "Inwords",
                                              "SalesMan",
                                              "User",
                                              "Narration",
                                              "ChequeNo",
                                              "ChequeDate",
                                              "IssuingBank",
                                              "FDrLedger",
                                              "FDrLedgerCode",
                                              "FDrLedgerAddress",
                                              "FDrLedgerPhone",
                                              "FDrLedgerTaxNo",
                                              "RefNo",
                                              "Notes",
                                              "Narration1",
                                              "Narration2",
                                              "Narration3",
                                              "FChequeNo",
                                              "FChequeDate",
                                              "FChequeCollectedDate",
                                              "FIssuingBank",
                                              "FChequeStatus",
                                              "FCollectedBank",
                                              "OutstandingAmt",
                                              "GrossAmount",
                                              "ServiceTaxPer",
                                              "CessPer",
                                              "CessAmt",
                                              "GrService",
                                              "ServiceCess",
                                              "ServiceAmt",
                                              "ServiceTax",
                                              "BillAmount2",
                                              "DisPer",
                                              "OtherExpense",
                                              "ITotAmount",
                                              "NetValAmt",
                                              "TaxAmount",
                                              "CessOnTax",
                                              "Agent",
                                              "NetAmount",
                                              "CashDiscount",
                                              "SaleAmount",
                                              "AuthorisedSignature",
                                              "Footer1",
                                              "Footer2",
                                              "Footer3",
                                              "InvConditions",
                                              "FooterLine",
                                              "QtyTotal",
                                              "RateTotal",
                                              "RoundOff",
                                              "RealisedBank",
                                              "RealisedDate",
                                              "Accounts",
                                              "TaxSplit",
                                              "AccountsDet",
                                              "MRPTotal",
                                              "MRPValue",
                                              "TaxableTotal",
                                              "Savings",
                                              "CashDesk",
                                              "WeightTotal",
                                              "QTYinAlterUnit2Total",
                                              "QTYinAlterUnitTotal",
                                              "QTYinBaseUnitTotal",
                                              "ATAlterUnitTot",
                                              "ATBaseUnitTot",
                                              "TrayBalance",
                                              "CashPaid",
                                              "CardPaid",
                                              "AssAmtTot",
                                              "ExciseDutyTot",
                                              "EDCessTot",
                                              "EDCessTot2",
                                              "iCF3Tot",
                                              "iCF4Tot",
                                              "CustomField3",
                                              "CustomField4",
                                              "AccountsDet1",
                                              "AccountsDet2",
                                              "AccountsDet3",
                                              "AccountsDet4",
                                              "AccountsDet5",
                                              "LabourEstimate",
                                              "SpareEstimate"});
    return keys;
}

// Header and page header keys drawn as text on every page.
const QSet<QString> &headerTextKeys()
{
    static const QSet<QString> keys = keySet(
        {"CompanyName",    "TIN No",      "CST No",         "CompanyAddress",   "TaxDeclaration",
         "CashBill",       "StudentName", "StudentAddress", "StudentPhone",     "AdmissionNo",
         "Class",          "Semester",    "FeesDate",       "RecDate",          "RecNo",
         "RecTime",        "ChequeNo",    "ChequeDate",     "IssuingBank",      "ChequeStatus",
         "CollectedBank",  "DrLedger",    "DrLedgerCode",   "DrLedgerAddress",  "DrLedgerPhone",
         "DrLedgerTaxNo",  "HCrLedger",   "HCrLedgerCode",  "HCrLedgerAddress", "HCrLedgerPhNo",
         "HCrLedgerTaxNo", "VchDate",     "VchNo",          "VchTime",          "HNarration"});
    return keys;
}

// Header keys whose failure ends the header of the page: the cheque's elements and the
// document's title lines.
const QSet<QString> &headerClosingKeys()
{
    static const QSet<QString> keys = keySet({"CheQ_Date", "CheQ_Party", "CheQ_Amount", "CheQ_Inwords", "InvoiceHeader",
                                              "ExtraFields1", "ExtraFields2", "ExtraFields3"});
    return keys;
}

// Footer keys printed as plain text. A key that is in footerKeys but not here, such as TaxAmount,
// still counts when the top of the footer is measured but prints nothing; Inwords and the boxes
// have their own branches in drawFooterElement.
const QSet<QString> &footerTextKeys()
{
    static const QSet<QString> keys = keySet({"GrossAmt",
                                              "ItemDiscount",
                                              "Discount",
                                              "TotalAmount",
                                              "BillAmount",
                                              "OutstandingAmt",
                                              "SalesMan",
                                              "User",
                                              "RefNo",
                                              "Notes",
                                              "Narration",
                                              "Narration1",
                                              "Narration2",
                                              "Narration3",
                                              "ChequeNo",
                                              "ChequeDate",
                                              "IssuingBank",
                                              "FDrLedger",
                                              "FDrLedgerCode",
                                              "FDrLedgerAddress",
                                              "FDrLedgerPhone",
                                              "FDrLedgerTaxNo",
                                              "FChequeNo",
                                              "FChequeDate",
                                              "FIssuingBank",
                                              "FChequeStatus",
                                              "FCollectedBank",
                                              "Footer1",
                                              "Footer2",
                                              "Footer3",
                                              "InvConditions",
                                              "FooterLine",
                                              "AuthorisedSignature"});
    return keys;
}

// Keys that form a column in the item table; drawItemColumns passes over other nodes of the
// ItemDetails section.
const QSet<QString> &itemColumnKeys()
{
    static const QSet<QString> keys = keySet(
        {"SlNo",       "FeesHead",    "Period",     "Installment",  "DueDate",         "Fees",        "Fine",
         "FinePaid",   "FeeDiscount", "Concession", "FeesPayable",  "Amount",          "ActAmount",   "DocumentName",
         "DocumentID", "Remarks",     "CrLedger",   "CrLedgerCode", "CrLedgerAddress", "CrLedgerPhNo"});
    return keys;
}

bool isLineBreak(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

// A text drawn in one piece keeps no line break: the breaks become blanks and trailing ones go.
QString singleLine(QString text)
{
    // Trailing breaks go first; turned into blanks they would add width and push centred or
    // right-aligned text to the left.
    while (!text.isEmpty() && isLineBreak(text.back()))
        text.chop(1);
    // The pair is replaced before the single characters, so that one Windows line break gives one
    // blank and not two.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    for (QChar &c : text)
        if (isLineBreak(c))
            c = QLatin1Char(' ');
    return text;
}

// Sets a back colour for one text and puts the surface's own back.
class BackColour
{
public:
    // The old colour is saved before the new one is set. A colour of 0 means no change, so black
    // cannot be asked for as a back colour.
    BackColour(print::PageSurface &surface, qint64 colour) : m_surface(surface), m_saved(surface.backColor())
    {
        if (colour != 0)
            surface.setBackColor(print::windowsColor(colour));
    }
    // Runs on an exception too, so a failed print does not leave its back colour behind for the
    // next text.
    ~BackColour() { m_surface.setBackColor(m_saved); }
    BackColour(const BackColour &) = delete;
    BackColour &operator=(const BackColour &) = delete;

private:
    print::PageSurface &m_surface;
    // Empty when the surface had no back colour; that state is put back as well.
    std::optional<QColor> m_saved;
};

// --- A text wrapped into a box ---------------------------------------------------------------

struct BoxLine
{
    QString text;
    // Ended by a hard break or by the end of the text: printed as it is even when justified.
    bool keepAsIs = false;
};

// Breaks the text into lines no wider than the box in the surface's current font.
QList<BoxLine> wrapIntoLines(const print::PageSurface &surface, const QString &text, double boxWidth)
{
    // line holds the finished words with their blanks and hyphens, word the piece still growing.
    // In a box four equal characters wide, "AB CD" first puts "AB " in line, then D no longer
    // fits: "AB" is closed, and C, still in word, moves on with D to form the last line "CD".
    QList<BoxLine> lines;
    QString line;
    QString word;
    const auto fits = [&](const QString &candidate) { return surface.textWidth(candidate) <= boxWidth; };
    const auto endLine = [&](const QString &done, bool keepAsIs) { lines.append({done, keepAsIs}); };
    // The character c does not fit after the line: the line closes and the word goes on to
    // the next one; a word alone wider than the box is cut at the edge.
    const auto overflow = [&](QChar c) {
        // A line of nothing but blanks is not closed here, as that would print an empty row in
        // front of a long word.
        if (!line.trimmed().isEmpty()) {
            endLine(line.trimmed(), false);
            line.clear();
        }
        // Still too wide after the line was closed, so the word is cut before c and c starts the
        // next piece. With an empty word nothing is cut: a character wider than the box is
        // accepted, which keeps the loop moving forward.
        if (!word.isEmpty() && !fits(line + word + c)) {
            endLine(line + word, false);
            line.clear();
            word.clear();
        }
        word += c;
    };

    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (isLineBreak(c)) {
            // Skips the second half of a CR LF pair, which would otherwise count as a further,
            // empty line.
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            // Added even when empty, so blank rows survive: "A", two breaks and "B" give three
            // lines.
            endLine(line + word, true);
            line.clear();
            word.clear();
        } else if (c == QLatin1Char(' ')) {
            // A blank is taken without measuring. It may hang over the edge, but the line is
            // trimmed before it is printed, and the next visible character triggers the overflow.
            line += word + c;
            word.clear();
        } else if (c == QLatin1Char('-')) {
            if (fits(line + word + c)) {
                line += word + c;
                word.clear();
            } else {
                overflow(c);
                // The hyphen still closes its word where it now stands.
                if (fits(line + word)) {
                    line += word;
                    word.clear();
                }
            }
        } else if (fits(line + word + c)) {
            word += c;
        } else {
            overflow(c);
        }
    }
    line += word;
    // Text that ends in a hard break has nothing left here and gets no extra empty line. A
    // non-empty line also means the text is not empty, which text.back() needs.
    if (!line.isEmpty()) {
        const QChar last = text.back();
        endLine(line, last != QLatin1Char(' ') && last != QLatin1Char('-'));
    }
    return lines;
}

// One line spread over the box width: at its blanks when they are enough, else between
// every character, a blank taking three gaps.
void printJustified(print::PageSurface &surface, const QString &line, double left, double boxWidth)
{
    // Room left over in the box. The caller passes a trimmed line, and the gap count further down
    // relies on its last character not being a blank.
    const double spare = boxWidth - surface.textWidth(line);
    const qsizetype spaces = line.count(QLatin1Char(' '));
    double x = left;
    // Blanks take the spare room as long as none grows by more than three times its own width.
    // With a box of 100, a line of 88, two blanks and a blank width of 4, each blank gains 6,
    // which is under 12, and becomes 10 wide.
    if (spaces > 0 && spare / double(spaces) <= 3 * surface.textWidth(QStringLiteral(" "))) {
        const double perSpace = spare / double(spaces);
        const QStringList words = line.split(QLatin1Char(' '));
        for (qsizetype w = 0; w < words.size(); ++w) {
            // Two blanks in a row give an empty word: nothing is printed for it, but the blank
            // after it still moves x on.
            if (!words[w].isEmpty()) {
                surface.setCurrentX(x);
                surface.printText(words[w]);
                x += surface.textWidth(words[w]);
            }
            if (w + 1 < words.size())
                x += surface.textWidth(QStringLiteral(" ")) + perSpace;
        }
        return;
    }
    // Counts the gaps between characters, a blank standing for three and the last character for
    // none. "AB CD" has 5 characters and 1 blank: 5 + 2 - 1 = 6, which is 1 after A, 1 after B, 3
    // after the blank and 1 after C.
    const double slots = double(line.size() + 2 * spaces - 1);
    // A line of one character or none has no gap to fill and must not divide by zero or by a
    // negative count.
    const double gap = slots > 0 ? spare / slots : 0;
    for (const QChar c : line) {
        surface.setCurrentX(x);
        if (c != QLatin1Char(' '))
            surface.printText(QString(c));
        x += surface.textWidth(QString(c)) + (c == QLatin1Char(' ') ? 3 * gap : gap);
    }
}

// DoesNotFit means nothing was drawn and the caller may go on, whereas Failed stands for an
// exception, after which part of the text may already be on the page. The footer continues after
// the first and ends on the second.
enum class BoxFit { Drawn, DoesNotFit, Failed };

// Works in two phases: it first looks for the largest whole font size at which the wrapped text
// fits the height, drawing nothing, and then prints the lines found. After DoesNotFit the surface
// has its old font size back; after Drawn it keeps the size that was found.
BoxFit textInBox(print::PageSurface &surface, const QString &text, double left, double top, double width, double height,
                 qint64 foreColour, qint64 backColour, int alignment, double fontSize, double zoom,
                 const FailureSink &failed)
{
    if (zoom == 0)
        zoom = 1;
    const double x = left * Twips * zoom;
    const double y = top * Twips * zoom;
    const double w = width * Twips * zoom;
    const double h = height * Twips * zoom;

    QList<BoxLine> lines;
    try {
        // Also protects the estimate below, which divides by the width.
        if (fontSize == 0 || w <= 0)
            return BoxFit::DoesNotFit;
        const double sizeBefore = surface.font().size;
        surface.setFontSize(SmallestBoxFont);
        const int breaks = CountOccurrences(text, QStringLiteral("\r\n"));
        const double needed = (surface.textWidth(text) / w + breaks) * surface.textHeight(QStringLiteral(" "));
        if (needed >= h) {
            surface.setFontSize(sizeBefore);
            return BoxFit::DoesNotFit;
        }
        // Rounded to a whole size, 8.5 becoming 9, and then lowered by one per attempt. A size
        // already below the smallest gets a single attempt as it stands.
        int size = int(std::lround(fontSize));
        for (;;) {
            surface.setFontSize(size);
            // Wrapped anew for each size, because a smaller font puts more words on a line and so
            // changes the line count as well as the height.
            lines = wrapIntoLines(surface, text, w);
            if (double(lines.size()) * surface.textHeight() <= h)
                break;
            if (size <= SmallestBoxFont) {
                surface.setFontSize(sizeBefore);
                return BoxFit::DoesNotFit;
            }
            --size;
        }
    } catch (const print::PrintError &) {
        // Caught ahead of the general handler so that a print error reaches the caller and is not
        // reduced to a passed-over message.
        throw;
    } catch (const std::exception &error) {
        passOver(failed, error, ui::MsgExclamation);
        return BoxFit::Failed;
    }

    // Taken outside the try block because both handlers and the normal exit restore it.
    const QColor foreBefore = surface.foreColor();
    try {
        // Lives inside the try block, so the back colour is already restored when a handler runs.
        BackColour back(surface, backColour);
        surface.setForeColor(print::windowsColor(foreColour));
        // One height serves all lines, empty ones included; it is the same measure the fitting
        // loop used, so the drawn block stays within the height that was checked.
        const double lineHeight = surface.textHeight();
        double lineTop = y;
        for (const BoxLine &boxLine : lines) {
            const QString line = boxLine.text.trimmed();
            surface.setCurrentY(lineTop);
            if (alignment == AlignJustified && !boxLine.keepAsIs) {
                printJustified(surface, line, x, w);
            } else if (!line.isEmpty()) {
                double at = x;
                if (alignment == AlignCentre)
                    at = x + (w - surface.textWidth(line)) / 2;
                else if (alignment == AlignRight)
                    at = x + w - surface.textWidth(line);
                surface.setCurrentX(at);
                surface.printText(line);
            }
            lineTop += lineHeight;
        }
    } catch (const print::PrintError &) {
        surface.setForeColor(foreBefore);
        throw;
    } catch (const std::exception &) {
        // A failure half-way through a box leaves what is drawn; the caller only learns of it.
        surface.setForeColor(foreBefore);
        return BoxFit::Failed;
    }
    surface.setForeColor(foreBefore);
    return BoxFit::Drawn;
}

// --- The page drawing ------------------------------------------------------------------------

// Page settings as the window's boxes hold them, a blank box taking the box's first value.
struct PageSettings
{
    double paperWidth = 8.5;
    double paperHeight = 12;
    int itemLines = 36;
    double itemTop = 2;
    double itemHeight = 0.2;

    // The member initialisers above have already run, so each field passes its own default as the
    // value for a blank box. Text that is not blank goes through leadingNumber and does not fall
    // back to the default.
    explicit PageSettings(const TemplateSettings &s)
    {
        const auto number = [](const QString &text, double blank) {
            return text.trimmed().isEmpty() ? blank : leadingNumber(text);
        };
        paperWidth = number(s.paperWidth, paperWidth);
        paperHeight = number(s.paperHeight, paperHeight);
        // The fraction is cut off, 36.9 giving 36. A result of 0 or less is allowed and makes the
        // document a variable-length one of a single page.
        itemLines = int(number(s.noOfLines, itemLines));
        itemTop = number(s.itemTop, itemTop);
        itemHeight = number(s.itemHeight, itemHeight);
    }
};

// One element node that takes part in the drawing.
struct Element
{
    // Index into the template tree's nodes, through which the drawing methods look up the key and
    // the section.
    int node = -1;
    ElementRecord record;
    qint64 colour = Black;
};

// Draws one document on a private copy of its drawing state. It keeps references to the document,
// the template and the target, so these must outlive it. Only the bottom of the items and the
// footer shift go back to the document, when the painter is destroyed.
class DocumentPainter
{
public:
    DocumentPainter(const DocumentDrawing &document, PageTarget &target)
        : m_document(document)
        , m_tpl(document.tpl)
        , m_target(target)
        , m_page(document.tpl.settings)
    {
        m_draw.state = document.state;
        m_draw.failed = document.failed;
        // Without a positive line count there is no fixed page grid, so the items are treated as
        // variable even if the state does not ask for it.
        m_variable = document.state.variableItems || m_page.itemLines <= 0;
        // Copied back into the drawing's state because DrawText reads the flag there when it
        // decides whether to move a footer text.
        m_draw.state.variableItems = m_variable;
    }
    ~DocumentPainter()
    {
        // Done in the destructor so that the values are handed back even when draw leaves by an
        // exception.
        m_document.state.itemsBottom = m_draw.state.itemsBottom;
        m_document.state.footerShift = m_draw.state.footerShift;
    }
    DocumentPainter(const DocumentPainter &) = delete;
    DocumentPainter &operator=(const DocumentPainter &) = delete;

    void draw();

private:
    std::optional<Element> element(int node) const;
    WindowsVariableContext context() const { return {m_document.copyLabel, m_variable}; }
    QString variable(const QString &key, const QString &caption) const;
    double margin() const { return m_draw.state.leftMargin; }

    bool drawBorder();
    void drawHeader(int page, int pages);
    bool drawHeaderElement(const Element &e, int page, int pages);
    void drawItemColumns(int page);
    bool fillItemDetails(const Element &column, int page);
    void drawFooter();
    bool drawFooterElement(const Element &e);
    bool drawElementBox(const Element &e, bool footer);
    bool drawElementText(const Element &e, const QString &text, bool footer);

    const DocumentDrawing &m_document;
    const WindowsTemplate &m_tpl;
    PageTarget &m_target;
    PageSettings m_page;
    // Its surface pointer changes with each page and after the page loop still points to the last
    // surface taken, which is where the footer goes.
    WindowsDrawing m_draw;
    bool m_variable = false;
};

// Gives nothing for section nodes, unchecked nodes and records with fewer than two fields, so the
// callers draw only what the user has switched on. The node must be a valid index into the tree.
std::optional<Element> DocumentPainter::element(int node) const
{
    const TreeNode &treeNode = m_tpl.tree().nodes[node];
    if (treeNode.isSection || !m_tpl.isChecked(node))
        return std::nullopt;
    const QString record = m_tpl.record(node);
    const QStringList fields = recordFields(record);
    if (fields.size() < 2)
        return std::nullopt;
    Element e;
    e.node = node;
    e.record = ElementRecord::fromText(record);
    // The record's own colour counts only from 15 fields up. A shorter record prints black, except
    // the footer element whose text matches the selected node, which is shown in blue.
    if (fields.size() > 14)
        e.colour = e.record.colour;
    else if (treeNode.section == TreeSection::ReportFooter && treeNode.text == m_document.selectedNodeText)
        e.colour = Blue;
    return e;
}

// Only database errors end here as an empty string; other exceptions carry on out of draw.
// DrawText counts empty text as success, so a failed lookup costs one element and not the rest of
// its section.
QString DocumentPainter::variable(const QString &key, const QString &caption) const
{
    try {
        return GetVariableString(key, caption, context());
    } catch (const db::DbError &error) {
        // Nothing else on the page depends on the value: the element prints empty, once the
        // user has been told, rather than printing its placeholder as if it were the value.
        passOver(m_draw.failed, error, ui::MsgExclamation);
        return {};
    }
}

// The target must keep the last surface usable after pageDone, since the footer is drawn when the
// loop is over. A failed border ends the loop before pageDone is called for that page, yet the
// footer is still drawn.
void DocumentPainter::draw()
{
    // At least one page, even for a count of 0; this also makes sure that a surface is set before
    // drawFooter, whose Inwords branch dereferences it.
    const int pages = std::max(1, m_document.pages);
    for (int page = 1; page <= pages; ++page) {
        m_draw.surface = &m_target.pageSurface(page);
        if (!drawBorder())
            break;
        drawHeader(page, pages);
        drawItemColumns(page);
        m_target.pageDone(page);
    }
    drawFooter();
}

// A border that is hidden, or left out because a variable document has no fixed length, counts as
// success so that the page goes on.
bool DocumentPainter::drawBorder()
{
    if (m_tpl.settings.hideBorder || m_variable)
        return true;
    // The third argument is the right edge, the fourth a height. With the default paper of 8.5 by
    // 12 and no margin the frame runs from 0.2 to 8.1 across and from 0.2 to 11.8 down.
    return m_draw.DrawBox(margin() + 0.2, 0.2, m_page.paperWidth - 0.4, m_page.paperHeight - 0.4, Black, 0, 1, false);
}

// Goes through the nodes in template order and stops at the first element that reports a closing
// failure; the item columns of the page are drawn all the same.
void DocumentPainter::drawHeader(int page, int pages)
{
    const QVector<TreeNode> &nodes = m_tpl.tree().nodes;
    for (int node = 0; node < nodes.size(); ++node) {
        if (nodes[node].section != TreeSection::Header && nodes[node].section != TreeSection::PageHeader)
            continue;
        const std::optional<Element> e = element(node);
        if (e && !drawHeaderElement(*e, page, pages))
            return;
    }
}

// False when the failure ends the header of the page.
bool DocumentPainter::drawHeaderElement(const Element &e, int page, int pages)
{
    const TreeNode &node = m_tpl.tree().nodes[e.node];
    const QString &key = node.key;
    const bool header = node.section == TreeSection::Header;
    const ElementRecord &r = e.record;

    if (key == QLatin1String("PageNo")) {
        // The page count takes the place of the record's caption, so page 2 of 3 hands "Page 2 of
        // 3" to the variable lookup.
        const QString caption = QStringLiteral("Page %1 of %2").arg(page).arg(pages);
        drawElementText(e, variable(key, caption), false);
        return true;
    }
    if (headerTextKeys().contains(key)) {
        drawElementText(e, variable(key, r.caption), false);
        return true;
    }
    // Applies to the Header section alone; the same key under PageHeader falls through to the end
    // and draws nothing.
    if (header && headerClosingKeys().contains(key))
        return drawElementText(e, variable(key, r.caption), false);
    if (header && key == QLatin1String("LOGO")) {
        m_draw.DrawPicture(m_tpl.settings.logoPath, r.left + margin(), r.top, r.width, r.height);
        return true;
    }
    // Boxes are drawn from PageHeader alone; a box placed under Header is passed over.
    if (node.section == TreeSection::PageHeader && isBoxKey(key))
        return drawElementBox(e, false);
    return true;
}

// Header texts first get a complete font, which clears italic, underline and strike-out and sets
// sizes that DrawText leaves alone. Footer texts skip this, so for them a size of 7 or less means
// the size already on the surface.
bool DocumentPainter::drawElementText(const Element &e, const QString &text, bool footer)
{
    const ElementRecord &r = e.record;
    if (!footer)
        m_draw.SetFont(r.font, r.size, r.bold, false, false, false, 0);
    return m_draw.DrawText(text, r.left + margin(), r.top, r.width, r.height, e.colour, 0, r.alignment, r.font, r.size,
                           r.bold, footer);
}

// DrawBox wants the right edge where its parameter says width. An element at 1 with width 2 and a
// margin of 0.5 is therefore passed as 1.5 and 3.5.
bool DocumentPainter::drawElementBox(const Element &e, bool footer)
{
    const ElementRecord &r = e.record;
    const double left = r.left + margin();
    return m_draw.DrawBox(left, r.top, left + r.width, r.height, Black, 0, 1, footer);
}

void DocumentPainter::drawItemColumns(int page)
{
    // Zero means that no bottom has been found yet. It is reset for each page, and the first
    // column to meet an empty cell sets it for the columns after it.
    m_draw.state.itemsBottom = 0;
    const QVector<TreeNode> &nodes = m_tpl.tree().nodes;
    for (int node = 0; node < nodes.size(); ++node) {
        if (nodes[node].section != TreeSection::ItemDetails || !itemColumnKeys().contains(nodes[node].key))
            continue;
        // The result is ignored on purpose of the loop: a column that fails does not keep the
        // following ones from being drawn.
        if (const std::optional<Element> column = element(node))
            fillItemDetails(*column, page);
    }
}

// One item column of one page; false when a failure ended it.
bool DocumentPainter::fillItemDetails(const Element &column, int page)
{
    const QString &key = m_tpl.tree().nodes[column.node].key;
    const ElementRecord &c = column.record;
    const int lines = m_page.itemLines;
    const double top = m_page.itemTop;
    const double step = m_page.itemHeight;
    const double left = c.left + margin();
    const double rightEdge = m_page.paperWidth - 0.4;

    if (!m_draw.DrawText(c.caption, left + 0.04, top + 0.06, c.width - 0.04, c.height, Black, 0, c.alignment, c.font,
                         c.size, c.bold, false))
        return false;
    // First row, just below the line under the captions: with the default top of 2 and row height
    // of 0.2 the line lies at 2.26 and the row at 2.3.
    double y = top + step + 0.1;
    // The column's left rule covers the caption, the rows and one spare row. A variable document
    // has no known length at this point and gets no rule.
    if (!m_variable && !m_draw.drawLine(left, top, step * (lines + 2), 0, Black))
        return false;
    // A height of 0 asks drawLine for a horizontal line. The right edge is a position on the page,
    // so the line runs from this column to the edge and not just across the column.
    if (!m_draw.drawLine(left, top, 0, rightEdge, Black)
        || !m_draw.drawLine(left, top + step + 0.06, 0, rightEdge, Black))
        return false;

    // Rows count from 1 through the whole document: with 36 lines, page 2 shows rows 37 to 72.
    const int first = m_variable ? 1 : lines * (page - 1) + 1;
    const int last = m_variable ? VariableItemRows : lines * page;
    for (int row = first; row <= last; ++row) {
        const QString value = windowsItemText(key, row);
        // The first empty cell fixes where the items end. With four filled rows and the default
        // settings, row 5 gives 5 * 0.2 + 2 + 0.12 = 3.12, below the fourth row at 2.9.
        if (value.isEmpty() && m_draw.state.itemsBottom == 0)
            m_draw.state.itemsBottom = row * step + top + 0.12;
        // An empty cell alone does not end the column, since a value may be blank in the middle of
        // the list; the items are over when the row has no serial number either.
        if (value.isEmpty() && windowsItemText(QStringLiteral("SlNo"), row).isEmpty())
            break;
        if (!m_draw.DrawText(value, left + 0.04, y, c.width - 0.04, c.height, column.colour, 0, c.alignment, c.font,
                             c.size, c.bold, false))
            return false;
        y += step;
        // Outside the preview a variable document draws a single row per column.
        if (!m_draw.state.preview && m_variable)
            break;
    }
    // On a fixed page this meets the foot of the vertical rule, 2 + 0.2 * 38 = 9.6 with the
    // defaults; a variable document closes at the bottom recorded above.
    const double closing = m_variable ? m_draw.state.itemsBottom : top + step * (lines + 2);
    return m_draw.drawLine(left, closing, 0, rightEdge, Black);
}

void DocumentPainter::drawFooter()
{
    // Distance from the template's footer top to the end of the items, negative when the footer
    // has to move up. Items ending at 3.12 and a footer top of 5 give -1.88, which brings an
    // element placed at 5 to 3.12. DrawText applies it, and only in the preview of a variable
    // document.
    m_draw.state.footerShift = m_draw.state.itemsBottom - GetMaxFooterTop(m_tpl);
    const QVector<TreeNode> &nodes = m_tpl.tree().nodes;
    for (int node = 0; node < nodes.size(); ++node) {
        if (nodes[node].section != TreeSection::ReportFooter)
            continue;
        const std::optional<Element> e = element(node);
        if (e && !drawFooterElement(*e))
            return;
    }
}

// False when the element failed: that ends the footer.
bool DocumentPainter::drawFooterElement(const Element &e)
{
    const QString &key = m_tpl.tree().nodes[e.node].key;
    const ElementRecord &r = e.record;
    if (isBoxKey(key))
        return drawElementBox(e, true);
    if (key == QLatin1String("Inwords")) {
        const QString text = variable(key, r.caption);
        // In a variable document the text has to go through DrawText, because textInBox knows
        // nothing of the footer shift.
        if (m_variable)
            return drawElementText(e, text, true);
        // An amount in words too long for its box leaves the box empty; only a failure ends
        // the footer.
        return textInBox(*m_draw.surface, text, r.left + margin(), r.top, r.width, r.height, e.colour, 0, r.alignment,
                         r.size, zoomOf(m_draw.state), m_draw.failed)
            != BoxFit::Failed;
    }
    if (footerTextKeys().contains(key))
        return drawElementText(e, variable(key, r.caption), true);
    return true;
}

} // namespace

// --- The primitives --------------------------------------------------------------------------

bool WindowsDrawing::DrawText(const QString &sText, double Ileft, double Itop, double Iwidth, double iHeight,
                              qint64 IfColor, qint64 IbColor, int iAlignMent, const QString &sFontName,
                              double SFontSize, bool BlnBold, bool BlnFooter)
{
    Q_UNUSED(iHeight);
    // Blank text is a success and returns before the font or colours are touched.
    if (sText.trimmed().isEmpty() || !surface)
        return true;
    try {
        const double zoom = zoomOf(state);
        const double x = Ileft * Twips * zoom;
        double y = Itop * Twips * zoom;
        const double w = Iwidth * Twips * zoom;
        if (state.preview && state.variableItems && BlnFooter)
            y += state.footerShift * Twips * zoom;

        if (!sFontName.trimmed().isEmpty())
            surface->setFontName(sFontName);
        // Sizes up to 7 leave the surface's present size in force, without the zoom; larger ones
        // are scaled with it.
        if (SFontSize > 7)
            surface->setFontSize(SFontSize * zoom);
        surface->setFontBold(BlnBold);

        BackColour back(*surface, IbColor);
        surface->setForeColor(print::windowsColor(IfColor));

        const QStringList lines = sText.split(QLatin1Char('\r'));
        // The second piece alone decides between one line and several. "Total" followed by a break
        // has a blank second piece and is printed as one line, and so is text that has line feeds
        // but no carriage return.
        if (lines.size() < 2 || lines[1].trimmed().isEmpty()) {
            const QString line = singleLine(sText);
            // The single line is inset by 10 units on the left, or 20 on the right, independent of
            // the zoom; the lines of a multi-line text have no inset.
            double at = x + 10;
            if (iAlignMent == AlignCentre)
                at = x + w / 2 - surface->textWidth(line) / 2;
            else if (iAlignMent == AlignRight)
                at = x + w - surface->textWidth(line) - 20;
            surface->setCurrentX(at);
            surface->setCurrentY(y);
            surface->printText(line);
            return true;
        }
        for (QString line : lines) {
            // Splitting at the carriage return leaves the line feed of each pair at the start of
            // the next piece.
            line.remove(QLatin1Char('\n'));
            double at = x;
            if (iAlignMent == AlignCentre)
                at = x + w / 2 - surface->textWidth(line) / 2;
            else if (iAlignMent == AlignRight)
                at = x + w - surface->textWidth(line);
            surface->setCurrentX(at);
            surface->setCurrentY(y);
            if (!line.isEmpty())
                surface->printText(line);
            // An empty line prints nothing but still moves down by the font's height, which keeps
            // blank rows in an address visible.
            y += line.isEmpty() ? surface->textHeight() : surface->textHeight(line);
        }
        return true;
    } catch (const print::PrintError &) {
        throw;
    } catch (const std::exception &error) {
        passOver(failed, error, ui::MsgInformation);
        return false;
    }
}

// Iwidth is the x position of the right edge, whereas iHeight is a true height measured from Itop.
// A right edge of 0 is replaced by the left one. A line thickness below 1 turns boxes off, which
// counts as success.
bool WindowsDrawing::DrawBox(double Ileft, double Itop, double Iwidth, double iHeight, qint64 Forecolor,
                             qint64 Backcolor, int ILinewidth, bool BlnFooter)
{
    // Boxes are black in the surface's line colour and stay where the template puts them,
    // footer or not.
    Q_UNUSED(Forecolor);
    Q_UNUSED(Backcolor);
    Q_UNUSED(ILinewidth);
    Q_UNUSED(BlnFooter);
    if (state.lineThickness < 1 || !surface)
        return true;
    try {
        const double zoom = zoomOf(state);
        surface->setPenWidth(int(std::lround(state.lineThickness)));
        const double right = Iwidth == 0 ? Ileft : Iwidth;
        surface->drawRect(QRectF(QPointF(Ileft * Twips * zoom, Itop * Twips * zoom),
                                 QPointF(right * Twips * zoom, (Itop + iHeight) * Twips * zoom)));
        return true;
    } catch (const print::PrintError &) {
        throw;
    } catch (const std::exception &error) {
        passOver(failed, error, ui::MsgExclamation);
        return false;
    }
}

// Draws along one axis, and the height comes before the width in the arguments. A positive iHeight
// gives a vertical line of that length and ignores Iwidth; otherwise the line is horizontal and
// Iwidth is the x position where it ends. From (1, 2), a height of 7.6 leads to (1, 9.6), and a
// height of 0 with a width of 8.1 leads to (8.1, 2).
bool WindowsDrawing::drawLine(double Ileft, double Itop, double iHeight, double Iwidth, qint64 Icolor)
{
    Q_UNUSED(Icolor);
    if (state.lineThickness < 1 || !surface)
        return true;
    try {
        const double zoom = zoomOf(state);
        const QPointF from(Ileft * Twips * zoom, Itop * Twips * zoom);
        const QPointF to = iHeight > 0 ? QPointF(Ileft * Twips * zoom, (Itop + iHeight) * Twips * zoom)
                                       : QPointF(Iwidth * Twips * zoom, Itop * Twips * zoom);
        surface->drawLine(from, to);
        return true;
    } catch (const print::PrintError &) {
        throw;
    } catch (const std::exception &error) {
        passOver(failed, error, ui::MsgExclamation);
        return false;
    }
}

// Replaces all the font attributes at once, starting from the surface's font so that the face can
// be kept. A size of 0 becomes 8. The zoom is not applied here; DrawText sets the scaled size
// afterwards for sizes above 7.
void WindowsDrawing::SetFont(const QString &FaceName, double Size, bool Bold, bool Italics, bool Underline,
                             bool StrikeThru, int Rotation)
{
    Q_UNUSED(Rotation);
    if (!surface)
        return;
    print::SurfaceFont font = surface->font();
    // A blank name keeps the surface's face: no face is called "".
    if (!FaceName.trimmed().isEmpty())
        font.name = FaceName;
    font.size = Size == 0 ? 8 : Size;
    font.bold = Bold;
    font.italic = Italics;
    font.underline = Underline;
    font.strikeOut = StrikeThru;
    surface->setFont(font);
}

// A missing path, a missing file and an image that cannot be read all count as success, so a
// template without a usable logo still prints.
bool WindowsDrawing::DrawPicture(const QString &path, double left, double top, double width, double height)
{
    if (!surface || path.trimmed().isEmpty() || !QFileInfo(path).isFile())
        return true;
    try {
        const QImage picture(path);
        if (picture.isNull())
            return true;
        surface->drawPicture(picture, QRectF(left * Twips, top * Twips, width * Twips, height * Twips));
        return true;
    } catch (const print::PrintError &) {
        throw;
    } catch (const std::exception &error) {
        passOver(failed, error, ui::MsgExclamation);
        return false;
    }
}

// The font name and weight are not applied, so the caller sets them on the surface beforehand.
// False covers both a text that does not fit and a failure; a caller that must tell them apart
// needs textInBox.
bool PrintTextInBox(print::PageSurface &surface, const QString &text, double left, double top, double width,
                    double height, qint64 foreColour, qint64 backColour, int alignment, const QString &fontName,
                    bool bold, double fontSize, double zoom, const FailureSink &failed)
{
    Q_UNUSED(fontName);
    Q_UNUSED(bold);
    return textInBox(surface, text, left, top, width, height, foreColour, backColour, alignment, fontSize, zoom, failed)
        == BoxFit::Drawn;
}

// Overlapping matches count, as the search resumes one character after each hit: "aa" occurs twice
// in "aaa". An empty search text gives 0 at once, since it would match at every position.
int CountOccurrences(const QString &text, const QString &find)
{
    if (find.isEmpty())
        return 0;
    int count = 0;
    for (qsizetype at = text.indexOf(find); at >= 0; at = text.indexOf(find, at + 1))
        ++count;
    return count;
}

// Decides where GetMaxFooterTop stops, so a new footer element has to be added to footerKeys or it
// will cut the search short.
bool isFooterKey(const QString &key)
{
    return footerKeys().contains(key) || isBoxKey(key);
}

// Finds the smallest top among the footer elements, but never more than 5: tops of 6 and 4.5 give
// 4.5, tops of 6 and 7 give 5. The walk starts at the last node and relies on the footer standing
// at the end of the tree. Unchecked nodes and empty records are skipped before the key is tested,
// so they do not end it.
double GetMaxFooterTop(const WindowsTemplate &tpl)
{
    double top = 5;
    for (int node = tpl.nodeCount() - 1; node >= 0; --node) {
        const QString record = tpl.record(node);
        if (!tpl.isChecked(node) || record.isEmpty())
            continue;
        if (!isFooterKey(tpl.tree().nodes[node].key))
            break;
        top = std::min(top, ElementRecord::fromText(record).top);
    }
    return top;
}

int documentPageCount(const WindowsTemplate &tpl, bool variableItems)
{
    const PageSettings page(tpl.settings);
    // The same rule by which DocumentPainter treats the items as variable; the two must agree, or
    // the page count will not match the rows drawn. It also rules out a division by zero below.
    if (variableItems || page.itemLines <= 0)
        return 1;
    const int items = printData().ItemCount;
    // Rounds up: with 36 lines, 36 items give 71 / 36 = 1 page and 37 give 72 / 36 = 2. No items
    // still give one page.
    return std::max(1, (items + page.itemLines - 1) / page.itemLines);
}

UnknownTemplateKind::UnknownTemplateKind()
    : UserError(QStringLiteral("Error identying vchtype. unable to proceed"), ui::MsgCritical)
{}

// The check for a Header section comes before the painter exists, so a refused template leaves the
// target and the document's state untouched.
void drawDocument(const DocumentDrawing &document, PageTarget &target)
{
    const QVector<TreeNode> &nodes = document.tpl.tree().nodes;
    const bool hasHeader = std::any_of(nodes.begin(), nodes.end(), [](const TreeNode &node) {
        return node.isSection && node.key == QLatin1String("Header");
    });
    if (!hasHeader)
        throw UnknownTemplateKind();
    DocumentPainter painter(document, target);
    painter.draw();
}

} // namespace tavrin::printing
