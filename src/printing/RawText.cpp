/*
 * Builds the byte streams of text-mode printing and sends them: a grid as one job per page, a
 * previewed document as one job per copy. PrintGridText pads cells into fixed-width lines and
 * wraps each page in printer codes. PrintPreviewText has PreviewJobBytes replace the tags in the
 * text by printer codes, then sends the bytes to the printer or to a print folder. Widths are
 * counted in characters, one byte each once encoded, which keeps columns, rules and centring in
 * line. Printer codes are kept as bytes and do not go through the encoding.
 */
#include "printing/RawText.h"

#include "platform/print/RawPrint.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Paths.h"
#include "platform/text/Windows1252.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Messages.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QRandomGenerator>
#include <QSaveFile>

#include <initializer_list>
#include <optional>

namespace tavrin::printing {

namespace {

constexpr char Esc = 0x1B;
const QByteArray CrLf("\r\n");

// Takes ints because values such as 0xC4 would not fit a signed char in a braced list. Appends
// byte by byte because a zero is a real parameter here, not the end of a string.
QByteArray codes(std::initializer_list<int> values)
{
    QByteArray out;
    out.reserve(int(values.size()));
    for (int value : values)
        out.append(char(value));
    return out;
}

QByteArray encode(QStringView text)
{
    return text::toWindows1252Lenient(text);
}

// Characters as the printer counts them: a surrogate pair is one, as the encoding makes it
// one byte.
qsizetype characterCount(QStringView text)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++count) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
    }
    return count;
}

// The UTF-16 length of the first n characters.
qsizetype unitsOfFirst(QStringView text, qsizetype n)
{
    qsizetype i = 0;
    // The index returned does not split a pair: for a pair followed by "ab", the first 2
    // characters are 3 units.
    for (qsizetype taken = 0; taken < n && i < text.size(); ++taken, ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
    }
    return i;
}

QString blanks(qsizetype count)
{
    return QString(qMax<qsizetype>(0, count), u' ');
}

// ---- grid print ----

struct PrintColumn
{
    int col = 0;
    int width = 0;
    int alignment = 1;
};

QList<PrintColumn> printColumns(const ui::FlexGrid &grid)
{
    QList<PrintColumn> columns;
    for (int col = 0; col < grid.cols(); ++col) {
        const int pixels = grid.colWidth(col);
        if (pixels <= 0)
            continue;
        PrintColumn column;
        column.col = col;
        // A positive column datum is the print width in characters and wins over the screen width.
        // Otherwise 100 twips make one character: 100 pixels x 15 / 100 = 15 characters.
        const qint64 data = grid.colData(col);
        // Widths were set in twips; ours are pixels of 15 twips.
        column.width = data > 0 ? int(data) : pixels * 15 / 100;
        // The numbers are those of PadPrintText: 1 left, 2 right, 3 centre. An alignment with
        // neither left nor centre set prints to the right.
        const Qt::Alignment horizontal = grid.colAlignment(col) & Qt::AlignHorizontal_Mask;
        if (horizontal & Qt::AlignLeft)
            column.alignment = 1;
        else if (horizontal & Qt::AlignHCenter)
            column.alignment = 3;
        else
            column.alignment = 2;
        columns.append(column);
    }
    return columns;
}

QByteArray rowLine(const ui::FlexGrid &grid, const QList<PrintColumn> &columns, int row)
{
    QString line;
    for (const PrintColumn &column : columns)
        line += PadPrintText(grid.textMatrix(row, column.col), column.width, column.alignment);
    return encode(line);
}

// Half of an odd count goes to the even neighbour, as the rounding of the older program did.
qsizetype halfToEven(qsizetype count)
{
    const qsizetype half = count / 2;
    if (count % 2 == 0)
        return half;
    return half % 2 == 0 ? half : half + 1;
}

// Each character of the name is reckoned at two columns. On an 80-column rule a 25-character name
// gets (80 - 50) / 2 = 15 blanks before it; on a 40-column rule it is cut to 20 characters. The
// blanks stay outside the mode 1 codes and count as one column each.
QByteArray companyLine(qsizetype ruleWidth)
{
    const QString name = shell::globalSettings().CompanyName;
    const qsizetype length = characterCount(name);
    QByteArray line;
    if (ruleWidth < 2 * length) {
        line = CondensedPrintText(encode(QStringView(name).left(unitsOfFirst(name, ruleWidth / 2))), 1);
    } else {
        line = encode(blanks(halfToEven(ruleWidth - 2 * length))) + CondensedPrintText(encode(name), 1);
    }
    return CondensedPrintText(line, 4);
}

// ---- document print ----

// The job while its tags are replaced: text still to be encoded, and the printer's codes
// already as bytes, which no later replacement may read as text.
struct Piece
{
    bool code = false;
    QString text;
    QByteArray bytes;
};
using Pieces = QList<Piece>;

// Every occurrence of what in the text pieces becomes the code; an empty code removes it, and
// the text around it joins, as it does in one string.
void replaceInText(Pieces &pieces, const QString &what, const QByteArray &code)
{
    // With "|" as the text to replace, "a|b" becomes text "a", the code and text "b". The rest
    // after the last match is added even when empty; it encodes to nothing.
    Pieces out;
    for (Piece &piece : pieces) {
        if (piece.code) {
            out.append(std::move(piece));
            continue;
        }
        if (code.isEmpty()) {
            piece.text.remove(what);
            out.append(std::move(piece));
            continue;
        }
        qsizetype from = 0;
        for (qsizetype at = piece.text.indexOf(what); at >= 0; at = piece.text.indexOf(what, from)) {
            out.append(Piece{false, piece.text.mid(from, at - from), {}});
            out.append(Piece{true, {}, code});
            from = at + what.size();
        }
        out.append(Piece{false, piece.text.mid(from), {}});
    }
    pieces = std::move(out);
}

// An unknown or empty name falls through to the last codes, the same ones the ROMAN tag sends. The
// DEFAULT entry sends nothing and leaves the typeface to the printer.
QByteArray typefaceCode(const QString &fontName)
{
    if (fontName == u"DRAFT")
        return codes({Esc, 'x', 0x00, Esc, 'x', 0x00});
    if (fontName == u"SANS SERIEF")
        return codes({Esc, 'x', 0x01, Esc, 'k', 0x01});
    if (fontName == u"<DEFAULT>")
        return {};
    return codes({Esc, 'x', 0x01, Esc, 'k', 0x00});
}

// Size 0 stands for 8. Condensed moves one step along g, M, P, with 12 going round to g. Sizes
// such as 9 or 11 send no code, so the printer keeps the pitch it has after the reset.
QByteArray pitchCode(int fontSize, bool condensed)
{
    const int size = fontSize == 0 ? 8 : fontSize;
    if (size <= 8)
        return codes({Esc, condensed ? 'M' : 'g'});
    if (size == 10)
        return codes({Esc, condensed ? 'P' : 'M'});
    if (size == 12)
        return codes({Esc, condensed ? 'g' : 'P'});
    return {};
}

QByteArray reverseFeed(int lines)
{
    QByteArray out;
    if (lines <= 0)
        return out;
    // The parameter is one byte at 36 a line: 7 lines give 252 (0xFC), while 8 would give 288 and
    // overflow. Ten lines go out as 252 and then 108.
    while (lines > 7) {
        out += codes({Esc, 'j', 0xFC});
        lines -= 7;
    }
    out += codes({Esc, 'j', 36 * lines});
    return out;
}

struct TagCode
{
    const char16_t *tag;
    // No value: the tag stays in the job as text.
    std::optional<QByteArray> thermal;
    // No value and an empty value differ: the closing BIG tag is removed from a normal dot-matrix
    // job, while the SML tags of a condensed one print as typed.
    std::optional<QByteArray> dotNormal;
    std::optional<QByteArray> dotCondensed;
};

QList<TagCode> tagCodes(const RawPrintSettings &s)
{
    const QByteArray typeface = typefaceCode(s.fontName);
    const std::optional<QByteArray> asText;
    // A condensed thermal job keeps its small-print tags as text: the whole job is small already.
    const std::optional<QByteArray> thermalSmall = s.condensed ? asText : codes({Esc, '!', 0x08});
    const std::optional<QByteArray> thermalSmallEnd = s.condensed ? asText : codes({Esc, '!', 0x00});
    return {
        {u"<BIG>", codes({Esc, '!', 0x20}), codes({Esc, 0x12, Esc, 0x0E}), codes({Esc, 0x12, Esc, 0x0E})},
        {u"</BIG>", codes({Esc, '!', 0x00}), QByteArray(), codes({Esc, 0x0F})},
        {u"<SML>", thermalSmall, codes({Esc, 0x0F}), asText},
        {u"</SML>", thermalSmallEnd, codes({Esc, 0x12}), asText},
        {u"<B>", codes({Esc, '!', 0x10}), codes({Esc, 'W'}), codes({Esc, 'W'})},
        {u"</B>", codes({Esc, '!', 0x00}), codes({Esc, 'W'}), codes({Esc, 'W'})},
        {u"<DH>", codes({Esc, 'G', 0x01}), codes({Esc, 'M'}), codes({Esc, 'M'})},
        {u"</DH>", codes({Esc, 'G', 0x00}), codes({Esc, 'M'}), codes({Esc, 'M'})},
        {u"<STRONG>", codes({Esc, 'E', 0x01}), codes({Esc, 'G'}), codes({Esc, 'G'})},
        {u"</STRONG>", codes({Esc, 'E', 0x00}), codes({Esc, 'H'}), codes({Esc, 'H'})},
        {u"<ITALIC>", codes({Esc, 0x22}), codes({Esc, 0x22}), codes({Esc, 0x22})},
        {u"</ITALIC>", codes({Esc, 0x23}), codes({Esc, 0x23}), codes({Esc, 0x23})},
        {u"<LINED>", codes({Esc, '!', 0x80}), codes({Esc, '-'}), codes({Esc, '-'})},
        {u"</LINED>", codes({Esc, '!', 0x00}), codes({Esc, '-'}), codes({Esc, '-'})},
        {u"<ROMAN>", asText, codes({Esc, 'x', 0x01, Esc, 'k', 0x00}), codes({Esc, 'x', 0x01, Esc, 'k', 0x00})},
        {u"</ROMAN>", asText, typeface, typeface},
        {u"<DRAFT>", asText, codes({Esc, 'x', 0x00, Esc, 'x', 0x00}), codes({Esc, 'x', 0x00, Esc, 'x', 0x00})},
        {u"</DRAFT>", asText, typeface, typeface},
        {u"<SANSERIF>", asText, codes({Esc, 'x', 0x01, Esc, 'k', 0x01}), codes({Esc, 'x', 0x01, Esc, 'k', 0x01})},
        {u"</SANSERIF>", asText, typeface, typeface},
        {u"<CASHDRAWER>", codes({Esc, 'p', 0x30, 0x37, 0xF8}), codes({Esc, 'p', 0x30, 0x37, 0x79}),
         codes({Esc, 'p', 0x30, 0x37, 0x79})},
    };
}

bool isPrintToFile(const QString &printer)
{
    return printer.trimmed().compare(QLatin1String(PrintToFileEntry), Qt::CaseInsensitive) == 0;
}

void writeBillTest(const QByteArray &job)
{
    // A copy for whoever checks the last dot-matrix job; it never stops a print.
    QDir().mkpath(sys::driveC());
    QSaveFile file(billTestPath());
    if (file.open(QIODevice::WriteOnly) && file.write(job) == job.size())
        file.commit();
}

// Done and NotDone both let the next copy go ahead, NotDone marking the whole print as incomplete;
// Stop ends the run.
enum class CopyOutcome { Done, NotDone, Stop };

CopyOutcome writeToPrintFolder(const QByteArray &job, const QString &typedFolder, const FailureSink &failed)
{
    // A missing folder throws and ends the print. Failing to write a single file goes to the sink
    // instead and the next copy is tried; without a sink that failure is thrown too.
    const QString folder = sys::driveCPath(typedFolder);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        throw RawPrintFailure(QStringLiteral("Could not find the path requested by Print Folder ") + typedFolder,
                              ui::MsgCritical);
    // The collecting program takes every file that appears, so each copy needs a name of its own.
    QString path;
    do {
        path = QDir(folder).filePath(
            printFolderFileName(sys::machineNow(), QRandomGenerator::global()->generateDouble()));
    } while (QFileInfo::exists(path));
    // Written whole under its final name, so the collecting program never reads half a job.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(job) != job.size() || !file.commit()) {
        const RawPrintFailure failure(QStringLiteral("The print job could not be written to %1: %2")
                                          .arg(QDir::toNativeSeparators(path), file.errorString()));
        if (!failed)
            throw failure;
        failed(failure, ui::MsgExclamation);
        return CopyOutcome::NotDone;
    }
    writeBillTest(job);
    return CopyOutcome::Done;
}

CopyOutcome fromRawPrint(print::RawPrintResult result)
{
    switch (result) {
    case print::RawPrintResult::Sent:
        return CopyOutcome::Done;
    case print::RawPrintResult::Declined:
        return CopyOutcome::Stop;
    case print::RawPrintResult::CopyOnly:
    case print::RawPrintResult::Failed:
        break;
    }
    return CopyOutcome::NotDone;
}

// The road is chosen in a fixed order: thermal, then the print-to-file entry, then a dot-matrix
// printer. Only the last refuses blank text, and the thermal road writes no bill-test copy.
CopyOutcome printOneCopy(const QString &previewText, const RawPrintSettings &s, const FailureSink &failed)
{
    const QByteArray job = PreviewJobBytes(previewText, s);
    if (s.thermal)
        return fromRawPrint(print::PrintRawText(job, s.printer));
    if (isPrintToFile(s.printer))
        return writeToPrintFolder(job, s.printFolder, failed);
    if (previewText.trimmed().isEmpty())
        throw RawPrintFailure(
            QStringLiteral("No data is available to print. Make sure \n1) Item with qty is Present "));
    // The result is held until the test copy is written, so that copy is attempted whether or not
    // the printer took the job.
    const print::RawPrintResult result = print::PrintRawText(job, s.printer);
    writeBillTest(job);
    return fromRawPrint(result);
}

} // namespace

// Gives back exactly width characters for alignments 1 left, 2 right and 3 centre. Text that is
// too long loses its end whichever way it is aligned. "abc" in 8 columns leaves 5 blanks; centred,
// 2 go before and 3 after. Alignment 0 counts as left, and a width of 0 or less gives an empty
// string.
QString PadPrintText(const QString &text, int width, int alignment)
{
    if (width < 0)
        width = 0;
    if (width == 0 || alignment == 0)
        alignment = 1;
    const qsizetype length = characterCount(text);
    if (length >= width)
        return text.left(unitsOfFirst(text, width));
    const qsizetype free = width - length;
    switch (alignment) {
    case 1:
        return text + blanks(free);
    case 2:
        return blanks(free) + text;
    case 3:
        return blanks(free / 2) + text + blanks(free - free / 2);
    default:
        return {};
    }
}

// Puts a mode's start and end codes around bytes that are already encoded, so calls can nest, as
// companyLine does with mode 1 inside mode 4. An unlisted mode returns the bytes unchanged.
QByteArray CondensedPrintText(QByteArrayView text, int mode)
{
    QByteArray before;
    QByteArray after;
    switch (mode) {
    case 1:
        before = codes({0x0E});
        after = codes({0x14});
        break;
    case 2:
        before = codes({Esc, '4'});
        after = codes({Esc, '5'});
        break;
    case 3:
        before = codes({Esc, '-', 1});
        after = codes({Esc, '-', 0});
        break;
    case 4:
        before = codes({Esc, 'E'});
        after = codes({Esc, 'F'});
        break;
    case 5:
        before = codes({Esc, 'G'});
        after = codes({Esc, 'H'});
        break;
    case 6:
        before = codes({Esc, 'S', 0});
        after = codes({Esc, 'T'});
        break;
    case 7:
        before = codes({Esc, 'S', 1});
        after = codes({Esc, 'T'});
        break;
    default:
        break;
    }
    return before + text.toByteArray() + after;
}

// Quality and pitch go before the text and a fixed trailer after it, whatever the mode, so this
// text's settings do not carry on. Sizes 9 and 11, or a page kind other than BIG and SMALL, send
// no pitch code.
QByteArray FontModePrintText(QByteArrayView text, int fontMode, int fontSize, const QString &pageKind)
{
    QByteArray quality;
    switch (fontMode) {
    case 1:
        quality = codes({Esc, 'x', 0, Esc, 'x', 0});
        break;
    case 2:
        quality = codes({Esc, 'x', 1, Esc, 'k', 0});
        break;
    case 3:
        quality = codes({Esc, 'x', 1, Esc, 'k', 1});
        break;
    default:
        break;
    }
    QByteArray pitch;
    if (pageKind == u"BIG") {
        if (fontSize <= 8)
            pitch = codes({Esc, 'g'});
        else if (fontSize == 10)
            pitch = codes({Esc, 'M'});
        else if (fontSize >= 12)
            pitch = codes({Esc, 'P'});
    } else if (pageKind == u"SMALL") {
        if (fontSize <= 8)
            pitch = codes({Esc, 'M'});
        else if (fontSize == 10)
            pitch = codes({Esc, 'P'});
        else if (fontSize >= 12)
            pitch = codes({Esc, 'g'});
    }
    return quality + pitch + text.toByteArray() + codes({Esc, 'x', 0, Esc, 'x', 0, Esc, 'M'});
}

bool PrintGridText(const ui::FlexGrid &grid, const QString &subHeadings, int linesPerPage, int feedLines,
                   int pageFrom, int pageTo, const QString &title, const QString &printerName)
{
    Q_UNUSED(title) // never printed; every raw job carries the one job name
    const QList<PrintColumn> columns = printColumns(grid);
    // Row 0 is the heading, so data rows run from 1 to rowCount. A grid without data still prints
    // one page of headings.
    const int rowCount = qMax(0, grid.rows() - 1);
    // Paging begins only when the rows exceed one page: 20 rows at 20 lines stay a single page
    // without a label. The check below also keeps zero out of the pageCount division.
    const bool paged = linesPerPage < rowCount;
    if (paged && linesPerPage <= 0)
        throw RawPrintFailure(QStringLiteral("The lines per page must be above 0."));

    const QByteArray heading = rowLine(grid, columns, 0);
    // At one byte per character the heading's byte count is its width in columns, which sizes the
    // rule and centres the lines above it.
    const qsizetype ruleWidth = heading.size();
    const QByteArray rule(ruleWidth, '-');
    QByteArray subLine;
    if (subHeadings.trimmed().isEmpty())
        subLine = encode(subHeadings);
    else
        subLine = CondensedPrintText(encode(PadPrintText(subHeadings, int(ruleWidth), 3)), 4);
    const QByteArray headBlock = companyLine(ruleWidth) + CrLf + subLine + CrLf;

    // Rounded up: 45 rows at 20 lines give (45 + 19) / 20 = 3 pages.
    const int pageCount = paged ? (rowCount + linesPerPage - 1) / linesPerPage : 1;
    int page = 1;
    int first = 1;
    int last = paged ? linesPerPage : rowCount;
    // A start page skips the rows before it: with 45 rows at 20 lines, page 3 begins at row 2 x 20
    // + 1 = 41 and ends at 45.
    if (pageFrom > 0 && pageFrom != 1) {
        page = pageFrom;
        first = linesPerPage * (pageFrom - 1) + 1;
        last = qMin(linesPerPage * pageFrom, rowCount);
    }

    for (;;) {
        QByteArray text = headBlock + CrLf + heading + CrLf + rule + CrLf;
        for (int row = first; row <= last; ++row)
            text += rowLine(grid, columns, row) + CrLf;
        if (paged) {
            const QString label = QStringLiteral("Page No: %1 of %2").arg(page).arg(pageCount);
            text += rule + CrLf + encode(PadPrintText(label, int(ruleWidth), 2));
        }
        for (int i = 0; i < feedLines; ++i)
            text += CrLf;
        // The page label printed above the fed lines; a second one after them would print on
        // the next sheet.
        const QByteArray job = FontModePrintText(text, 1, 8, QStringLiteral("BIG")) + codes({0x12, ' '});
        if (print::PrintRawText(job, printerName) == print::RawPrintResult::Declined)
            return false;

        if (last >= rowCount)
            break;
        // A pageTo of 0 or less prints on to the last row.
        if (pageTo > 0 && page == pageTo)
            break;
        ++page;
        first = last + 1;
        last = qMin(last + linesPerPage, rowCount);
    }
    return true;
}

QByteArray PreviewJobBytes(const QString &previewText, const RawPrintSettings &s)
{
    Pieces pieces{Piece{false, previewText, {}}};
    for (const TagCode &tag : tagCodes(s)) {
        const std::optional<QByteArray> &code = s.thermal ? tag.thermal : s.condensed ? tag.dotCondensed : tag.dotNormal;
        if (code)
            replaceInText(pieces, QString::fromUtf16(tag.tag), *code);
    }
    // These characters become code pieces as well, so their bytes reach the printer without
    // passing through encode. A thermal job keeps them as typed.
    if (!s.thermal) {
        replaceInText(pieces, QStringLiteral("_"), codes({0xC4}));
        replaceInText(pieces, QStringLiteral("="), codes({0xCD}));
        replaceInText(pieces, QStringLiteral("|"), codes({0xB3}));
        replaceInText(pieces, QStringLiteral(":)"), codes({0xB3}));
        replaceInText(pieces, QStringLiteral("`"), codes({0xF0}));
    }

    QByteArray body;
    // The margin opens the first line and follows each line break in the text. Code pieces are
    // left alone, because blanks among their bytes would change the commands.
    if (s.left > 0) {
        const QString margin = blanks(s.left);
        body += encode(margin);
        for (Piece &piece : pieces) {
            if (!piece.code)
                piece.text.replace(QStringLiteral("\r\n"), QStringLiteral("\r\n") + margin);
        }
    }
    for (const Piece &piece : pieces)
        body += piece.code ? piece.bytes : encode(piece.text);

    QByteArray feed;
    for (int i = 0; i < s.forwardFeed; ++i)
        feed += CrLf;

    if (s.thermal) {
        // ESC @ resets the printer, so the small-print code has to come after it. The cut, ESC i,
        // goes last, once the feed has moved the paper on.
        QByteArray job = codes({Esc, '@'});
        if (s.condensed)
            job += codes({Esc, '!', 0x08});
        return job + body + feed + codes({Esc, 'i'});
    }
    // The paper is pulled back first. Pitch, typeface and the condensed switch must follow the
    // reset, because ESC @ would clear them.
    return reverseFeed(s.reverseFeed) + codes({Esc, '@', Esc, 't', 0x01}) + pitchCode(s.fontSize, s.condensed)
        + typefaceCode(s.fontName) + codes({s.condensed ? 0x0F : 0x12}) + body + feed;
}

// Sends the copies one after another, at least one even when copies is 0 or negative. A copy not
// done lets the rest go on but turns the result false; an exception leaves at once, without the
// remaining copies.
bool PrintPreviewText(const QString &previewText, const RawPrintSettings &settings, const FailureSink &failed)
{
    const int copies = qMax(1, settings.copies);
    bool everyCopy = true;
    for (int copy = 0; copy < copies; ++copy) {
        switch (printOneCopy(previewText, settings, failed)) {
        case CopyOutcome::Done:
            break;
        case CopyOutcome::NotDone:
            everyCopy = false;
            break;
        case CopyOutcome::Stop:
            return false;
        }
    }
    return everyCopy;
}

QString billTestPath()
{
    return sys::driveCPath(QStringLiteral("c:\\BillTest.txt"));
}

// The name is made of seconds, a fixed 12, hour, date and the fraction's eight digits. At 14:05:09
// with 0.5 it starts 091214, goes on with six digits of the date and ends 05000000.txt. Minutes
// are not in it, so the fraction does most to keep names apart; writeToPrintFolder draws again
// when one is taken.
QString printFolderFileName(const QDateTime &when, double fraction)
{
    return when.toString(QStringLiteral("ss")) + QStringLiteral("12") + when.toString(QStringLiteral("hh"))
        + when.toString(QStringLiteral("ddMMyy")) + QString::number(fraction, 'f', 7).remove(u'.')
        + QStringLiteral(".txt");
}

} // namespace tavrin::printing
