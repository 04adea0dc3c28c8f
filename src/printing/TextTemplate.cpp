/*
 * Moves a text-mode template between its stored text and its editable design and settings. load
 * takes the text from the scheme's row, a .dps file or a built-in default and gives it to
 * applyText, which splits it at the separators; text() joins the parts again for save, saveAs and
 * exportTo. Those three call prepareForSave before text(), since it changes settings that text()
 * writes. restore starts from the built-in default alone. load also sets the voucher type, parent
 * kind and scheme name that the other operations work on.
 */
#include "TextTemplate.h"

#include "WindowsTemplate.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/text/Windows1252.h"

#include <QFile>
#include <QSaveFile>
#include <QScopeGuard>

namespace tavrin::printing {

namespace {

const QString CrLf = QStringLiteral("\r\n");

QString blanks(int count)
{
    return QString(count, QLatin1Char(' '));
}

QString repeated(char c, int count)
{
    return QString(count, QLatin1Char(c));
}

// The value a number box writes: its leading number in plain decimal.
QString numberText(const QString &box)
{
    // Whatever follows the number is dropped: "12 lines" is written as "12".
    return decimalText(leadingNumber(box));
}

QString item(const char *key, const QString &value)
{
    return QString::fromLatin1(key) + QLatin1Char('=') + value;
}

// The default of the accounts vouchers: a bill with the ledger, date and number above the
// table of credit ledgers, the amount, its words and the salesman below.
QString voucherTemplate()
{
    // "<TABLE>" has to stay in the design, as a preview without it ends in NoTableTag. The line
    // after it is the item row, with each column ended by ">".
    const QStringList lines{
        blanks(27) + QStringLiteral("<BIG>BILL</BIG>") + blanks(1),
        QStringLiteral("Ledger : <DrLedger> "),
        QStringLiteral("Date   : <VchDate> "),
        QStringLiteral("VchNo  : <VchTime> <VchNo> "),
        repeated('_', 61) + blanks(1),
        QStringLiteral("SlNo Ledger") + blanks(44) + QStringLiteral("Amount") + blanks(1),
        repeated('_', 61) + QStringLiteral("<TABLE>"),
        QStringLiteral("SlNo>CrLedger>") + blanks(41) + QStringLiteral("Amount>") + blanks(1),
        repeated('_', 61) + blanks(1),
        blanks(44) + QStringLiteral(":<BIG><BillAmount></BIG>") + blanks(1),
        repeated('=', 62) + blanks(1),
        QStringLiteral("<Inwords>") + blanks(55) + QStringLiteral("]"),
        QStringLiteral("SM : <SalesMan> "),
        blanks(42) + QStringLiteral("Authorised Signatory") + blanks(1),
    };
    QString design;
    // Every line gets its CR LF, the last one included.
    for (const QString &line : lines)
        design += line + CrLf;
    // There is no Copy or PrintFolder item here, so applying this default leaves those two boxes
    // as they are, even through load.
    const QStringList settings{
        QStringLiteral("CharWidth=81"),  QStringLiteral("Condensed=0"),    QStringLiteral("Left=11"),
        QStringLiteral("ItemLines=20"),  QStringLiteral("ForwardFeed=10"), QStringLiteral("ReverseFeed=10"),
        QStringLiteral("Printer="),      QStringLiteral("FontName=DRAFT"), QStringLiteral("FontSize=10"),
        QStringLiteral("FooterLines=3"), QStringLiteral("PrinterType=0")};
    // The 35 characters only fill the place of the tag list. Readers take the parts at index 1 and
    // 2, so the separator after the filler is what puts the design at index 1.
    return QString(35, QChar(u'\u00DC')) + TextPartSeparator + design + TextPartSeparator
        + settings.join(TextSettingSeparator);
}

// The default of the fee receipts: the number, date and student above the table of dues, the
// total, its words and the narration below. Each value's field runs to its "]", so a long
// name is not cut to the width of its tag.
QString feesReceiptTemplate()
{
    // A field's width is its tag, the blanks and the "]" together. "<StudentName>" has 13
    // characters, so with 30 blanks and the bracket a name gets 44. Changing the blanks changes
    // how much of a value is printed and moves what follows it on the line.
    const QStringList lines{
        blanks(20) + QStringLiteral("<BIG><InvoiceHeader>") + blanks(6) + QStringLiteral("]</BIG>"),
        QStringLiteral("Receipt No : <RecNo>") + blanks(12) + QStringLiteral("] Date : <RecDate>") + blanks(3)
            + QStringLiteral("]"),
        QStringLiteral("Name       : <StudentName>") + blanks(30) + QStringLiteral("]"),
        QStringLiteral("Adm No     : <AdmissionNo>") + blanks(6) + QStringLiteral("] Class : <Class>") + blanks(12)
            + QStringLiteral("]"),
        repeated('_', 61) + blanks(1),
        QStringLiteral("SlNo Fee Head") + blanks(21) + QStringLiteral("Month") + blanks(15) + QStringLiteral("Amount")
            + blanks(1),
        repeated('_', 61) + QStringLiteral("<TABLE>"),
        QStringLiteral("SlNo >FeesHead") + blanks(21) + QStringLiteral(">DueDate") + blanks(8) + QStringLiteral(">")
            + blanks(5) + QStringLiteral("Amount>"),
        repeated('_', 61) + blanks(1),
        blanks(36) + QStringLiteral("Total : <BIG><BillAmount>") + blanks(4) + QStringLiteral("]</BIG>"),
        repeated('=', 61) + blanks(1),
        QStringLiteral("<Inwords>") + blanks(51) + QStringLiteral("]"),
        QStringLiteral("Narration : <Narration>") + blanks(26) + QStringLiteral("]"),
        blanks(41) + QStringLiteral("Authorised Signatory") + blanks(1),
    };
    QString design;
    for (const QString &line : lines)
        design += line + CrLf;
    // ItemLines sets the rows of a page, and the page count is the item count divided by it,
    // rounded up: 23 dues at 10 rows make 3 pages, where the 20 rows of the voucher default would
    // make 2.
    const QStringList settings{
        QStringLiteral("CharWidth=81"),  QStringLiteral("Condensed=0"),    QStringLiteral("Left=11"),
        QStringLiteral("ItemLines=10"),  QStringLiteral("ForwardFeed=10"), QStringLiteral("ReverseFeed=10"),
        QStringLiteral("Printer="),      QStringLiteral("FontName=DRAFT"), QStringLiteral("FontSize=10"),
        QStringLiteral("FooterLines=3"), QStringLiteral("PrinterType=0")};
    return QString(35, QChar(u'\u00DC')) + TextPartSeparator + design + TextPartSeparator
        + settings.join(TextSettingSeparator);
}

// The keys in the order an item is tested against them: "PrinterType" before "Printer", which
// it contains.
enum class Key {
    // The values double as indexes into the array in keyOf, so a new key goes into both lists at
    // the same position, before None.
    CharWidth,
    Condensed,
    Left,
    ItemLines,
    ForwardFeed,
    ReverseFeed,
    PrinterType,
    Printer,
    FontName,
    FontSize,
    FooterLines,
    Copy,
    PrintFolder,
    None
};

Key keyOf(const QString &name)
{
    // A position in this array is cast straight to Key, so its order must be that of the enum.
    static const char *const keys[] = {"CharWidth",   "Condensed",   "Left",       "ItemLines", "ForwardFeed",
                                       "ReverseFeed", "PrinterType", "Printer",    "FontName",  "FontSize",
                                       "FooterLines", "Copy",        "PrintFolder"};
    // The test is "contains", case-sensitive, and the first hit wins. "PrinterType" is found at
    // index 6 before "Printer" at index 7 is tried; swapped, a printer type would overwrite the
    // printer's name.
    for (int i = 0; i < int(std::size(keys)); ++i)
        if (name.contains(QLatin1String(keys[i])))
            return Key(i);
    // An unknown name is no error: applySettings passes over the item and goes on with the next.
    return Key::None;
}

// Which boxes the settings of a text may change: a restore keeps the copies and print folder.
enum class Apply { All, KeepCopiesAndFolder };

// Applies the items in order. The key is looked for in the text before the "=" only, so a
// printer or folder named "Left tray" or "Copy" keeps its value instead of landing in another
// box. An item that cannot be applied throws TemplateSettingsUnreadable; the later ones are not.
void applySettings(TextTemplateSettings &s, const QString &list, Apply apply)
{
    for (const QString &entry : list.split(TextSettingSeparator)) {
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        // The cut is at the first "=", so a folder "a=b" arrives whole. Without any "=", indexOf
        // gives -1 and mid(0) takes the whole entry as the value, while the same entry also serves
        // as the key.
        const QString value = entry.mid(equals + 1);
        switch (keyOf(equals < 0 ? entry : entry.left(equals))) {
        case Key::CharWidth: s.charWidth = value; break;
        case Key::Condensed:
            if (leadingNumber(value) == 1)
                s.condensed = true;
            break;
        case Key::Left: s.left = value; break;
        case Key::ItemLines: s.itemLines = value; break;
        case Key::ForwardFeed: s.forwardFeed = value; break;
        case Key::ReverseFeed: s.reverseFeed = value; break;
        case Key::PrinterType: {
            // The comparison is made on the double before the cast, so 0.5 is refused instead of
            // being cut to 0. An empty value reads as 0, the dot matrix type.
            const double type = leadingNumber(value);
            if (type != -1 && type != 0 && type != 1)
                throw TemplateSettingsUnreadable(
                    QStringLiteral("The printer type %1 is not one of the list.").arg(value));
            s.printerType = int(type);
            break;
        }
        case Key::Printer: s.printer = value; break;
        case Key::FontName:
            // An empty font name, like an empty size below, keeps the earlier choice, whereas an
            // empty Printer item clears the printer.
            if (!value.isEmpty())
                s.fontName = value;
            break;
        case Key::FontSize:
            if (!value.isEmpty())
                s.fontSize = value;
            break;
        case Key::FooterLines: s.footerLines = value; break;
        case Key::Copy:
            // A count below 1, a blank one included, becomes "1"; any other value is kept as the
            // text it came in. During a restore the item is passed over.
            if (apply == Apply::All)
                s.copies = leadingNumber(value) < 1 ? QStringLiteral("1") : value;
            break;
        case Key::PrintFolder:
            if (apply == Apply::All)
                s.printFolder = value;
            break;
        case Key::None: break;
        }
    }
}

// A ".dps" file's text; a file that cannot be read reads as empty, as the load wants it.
QString readDpsFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    // The error is checked after reading, so a read that breaks off midway gives an empty text and
    // not the first part of a template.
    return file.error() == QFileDevice::NoError ? text::fromWindows1252(bytes) : QString();
}

} // namespace

NoPrintFormats::NoPrintFormats() : UserError(failedPrintFormatsText(), ui::MsgCritical) {}

QString TextTemplateSettings::toText() const
{
    // Items are read back by key, so their order carries no meaning for applySettings. The
    // printer, font name, font size, footer lines and print folder go out as typed; the other
    // boxes pass through numberText or are written from their chosen value.
    const QStringList items{item("CharWidth", numberText(charWidth)),
                            item("Condensed", condensed ? QStringLiteral("1") : QStringLiteral("0")),
                            item("Left", numberText(left)),
                            item("ItemLines", numberText(itemLines)),
                            item("ForwardFeed", numberText(forwardFeed)),
                            item("ReverseFeed", numberText(reverseFeed)),
                            item("Printer", printer),
                            item("FontName", fontName),
                            item("FontSize", fontSize),
                            item("FooterLines", footerLines),
                            item("PrinterType", QString::number(printerType)),
                            item("Copy", numberText(copies)),
                            item("PrintFolder", printFolder)};
    return items.join(TextSettingSeparator);
}

int boxNumber(const QString &text)
{
    // The cast drops the fraction: "2.7" gives 2.
    return int(leadingNumber(text));
}

QString TextTemplate::sampleDesign()
{
    // The three amount fields are each 16 characters wide, which keeps their right edges in line:
    // "<GrossAmt>" and "<Discount>" are 10 characters with 5 blanks and "]", "<BillAmount>" is 12
    // with 3 blanks and "]". A renamed tag needs its blanks adjusted.
    const QStringList lines{
        blanks(24) + QStringLiteral("<BIG>RETAIL INVOICE</BIG>"),
        QString(),
        QStringLiteral("<InvoiceHeader>") + blanks(40) + QStringLiteral("]"),
        repeated('-', 64),
        QStringLiteral("Bill No : <VchNo>") + blanks(10) + QStringLiteral("]") + blanks(8)
            + QStringLiteral("Date : <VchDate>      ]"),
        QStringLiteral("Name    : <PartyName>") + blanks(30) + QStringLiteral("]"),
        QStringLiteral("Address : <PartyAddress>") + blanks(27) + QStringLiteral("]"),
        QStringLiteral("Phone   : <PartyPhone>") + blanks(20) + QStringLiteral("]"),
        repeated('-', 64),
        QStringLiteral("SlNo Item") + blanks(27) + QStringLiteral("Qty       Rate     Amount"),
        repeated('-', 64),
        QString(),
        QString(),
        QString(),
        repeated('-', 64),
        blanks(36) + QStringLiteral("Gross   : <GrossAmt>     ]"),
        blanks(36) + QStringLiteral("Discount: <Discount>     ]"),
        blanks(36) + QStringLiteral("<B>Total   : <BillAmount>   ]</B>"),
        repeated('-', 64),
        QStringLiteral("<Inwords>") + blanks(54) + QStringLiteral("]"),
        QString(),
        blanks(42) + QStringLiteral("Authorised Signatory"),
    };
    // join puts CR LF between the lines only, so this design does not end in a line break as the
    // two defaults do.
    return lines.join(CrLf);
}

QString TextTemplate::text() const
{
    // The replacement works on a local copy, so the member behind the design box keeps its visible
    // blanks after a save.
    QString design = this->design;
    design.replace(VisibleBlank, QLatin1Char(' '));
    // A count of 3 writes "><><><". A count of 0 writes an empty first part, but the separator
    // still follows, so the design stays at index 1 when the text is read back.
    return QStringLiteral("><").repeated(tagNodeCount) + TextPartSeparator + design + TextPartSeparator
        + settings.toText();
}

void TextTemplate::prepareForSave()
{
    // A blank box reads as 0 and so becomes "1" too. Running this twice changes nothing more,
    // which exportTo relies on when it calls save after preparing the settings itself.
    if (leadingNumber(settings.copies) == 0)
        settings.copies = QStringLiteral("1");
    if (settings.printerType == NoPrinterType)
        settings.printerType = DotMatrixPrinter;
}

void TextTemplate::load(db::Connection &company, const QString &name, int parentKind, const QString &restoreFile,
                        qint64 vchType)
{
    // These three are set before the query, so when it throws they already name the requested
    // scheme while design and settings still belong to the earlier one.
    parentVchTypeId = parentKind;
    vchTypeId = vchType;
    schemeName = name;

    QString stored;
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT CharWidthSerialNo, BlnShowSerialNo, BlnShowDescription, SettingsStr, SettingsStr1, "
                       "SettingsStr2 FROM tblPrintScheme WHERE VchTypeID = ? AND SchemeName = ?"),
        {vchTypeId, schemeName});
    if (!rows.isEmpty()) {
        // The stored text is spread over three columns and joined in this order; a null column
        // adds nothing.
        for (const char *column : {"SettingsStr", "SettingsStr1", "SettingsStr2"})
            stored += rows.value(0, QString::fromLatin1(column)).toString();
        const QVariant serialNo = rows.value(0, QStringLiteral("BlnShowSerialNo"));
        const QVariant description = rows.value(0, QStringLiteral("BlnShowDescription"));
        const QVariant width = rows.value(0, QStringLiteral("CharWidthSerialNo"));
        if (!serialNo.isNull())
            columns.showSerialNo = serialNo.toInt() == 1;
        if (!description.isNull())
            columns.showDescription = description.toInt() == 1;
        if (!width.isNull())
            columns.charWidthSerialNo = width.toInt();
    }
    // The file replaces only the text: the three column values taken from the row above stay in
    // effect. A path of blanks counts as no file.
    if (!restoreFile.trimmed().isEmpty())
        stored = readDpsFile(restoreFile);
    // A missing scheme, an empty row and an unreadable file all end up here. For a kind without a
    // default the text stays empty, and applyText refuses it with NoPrintFormats.
    if (stored.trimmed().isEmpty())
        stored = FillTemplateStrValue(parentVchTypeId, schemeName);
    applyText(stored);
}

void TextTemplate::applyText(const QString &text)
{
    // This test guarantees at least two parts, which makes at(1) below valid, and it comes before
    // any member is changed.
    if (!text.contains(TextPartSeparator))
        throw NoPrintFormats();
    const QStringList parts = text.split(TextPartSeparator);
    // The design is taken before the settings are checked, so a text with a single separator
    // changes the design and then throws.
    design = parts.at(1);
    if (parts.size() < 3)
        throw TemplateSettingsUnreadable(QStringLiteral("The print format has no settings."));
    // Items the text does not name keep their present values, since nothing resets the settings
    // first. Parts after the third are ignored.
    applySettings(settings, parts.at(2), Apply::All);
}

QString TextTemplate::save(db::Connection &company)
{
    // The adjusted copies and printer type stay in the settings even when the store throws.
    prepareForSave();
    const QString templateText = text();
    SavePrintTemplate(company, vchTypeId, schemeName, templateText, columns, 1);
    return templateText;
}

void TextTemplate::saveAs(db::Connection &company, const QString &newName)
{
    // A blank name is refused before the settings are settled for a save that will not come.
    if (newName.trimmed().isEmpty())
        throw SchemeNameRefused(blankSchemeNameText());
    prepareForSave();
    // schemeName is not changed, so later saves still go to the loaded scheme and not to the new
    // name.
    SavePrintTemplateAs(company, vchTypeId, schemeName, newName, text(), columns, 1);
}

DeleteOutcome TextTemplate::remove(db::Connection &company, const QString &name)
{
    // The scheme deleted is the one named by the argument, within the loaded voucher type;
    // schemeName plays no part.
    return DeletePrintScheme(company, vchTypeId, name);
}

void TextTemplate::restore()
{
    const QString text = FillTemplateStrValue(parentVchTypeId, schemeName);
    // A kind without a default gives an empty text, which has no separator, so this throws while
    // design and settings are still untouched.
    if (!text.contains(TextPartSeparator))
        throw NoPrintFormats();
    const QStringList parts = text.split(TextPartSeparator);
    design = parts.at(1);
    // The printer type box always shows a type after a restore, even one whose settings
    // stopped on a bad item.
    const auto chooseType = qScopeGuard([this] {
        // The guard is created before the settings are applied, so it also runs while an exception
        // from them unwinds. A type that was already chosen is left alone.
        if (settings.printerType == NoPrinterType)
            settings.printerType = DotMatrixPrinter;
    });
    // Unlike applyText, a text without a settings part is accepted here and changes the design
    // only.
    if (parts.size() >= 3)
        applySettings(settings, parts.at(2), Apply::KeepCopiesAndFolder);
}

void TextTemplate::exportTo(db::Connection &company, const QString &path)
{
    // Preparing comes before encoding so that the file holds the adjusted settings. save prepares
    // again without further effect and builds the same text, so the row and the file agree.
    prepareForSave();
    const text::Windows1252Encoding encoded = text::toWindows1252(text());
    if (!encoded.ok())
        throw TemplateFileError(QStringLiteral("The template holds %1, which a .dps file cannot carry.")
                                    .arg(text::describeCharacter(encoded.missing)));
    save(company);
    QSaveFile file(path);
    // QSaveFile writes to a temporary file that takes the target's place only on commit. If
    // opening, writing or committing fails, a file already at the path remains as it was, though
    // the scheme has been saved by then.
    if (!file.open(QIODevice::WriteOnly) || file.write(encoded.bytes) != encoded.bytes.size() || !file.commit())
        throw TemplateFileError(file.errorString());
}

void TextTemplate::importFrom(db::Connection &company, const QString &printSchemeName, const QString &path)
{
    // load makes printSchemeName the current scheme, so the next save stores the imported text
    // under that name. A blank path would load the stored row instead.
    load(company, printSchemeName, parentVchTypeId, path, vchTypeId);
}

QString FillTemplateStrValue(int parentVchType, const QString &templateName)
{
    // The name has no influence: every scheme of a parent kind shares one default.
    Q_UNUSED(templateName)
    if (parentVchType >= 7 && parentVchType <= 10)
        return voucherTemplate();
    if (parentVchType == 24)
        return feesReceiptTemplate();
    // Callers see an empty text as a kind with no default, and both load and restore then end in
    // NoPrintFormats.
    return {};
}

QString proposedDpsFileName(const QString &printSchemeName, qint64 vchTypeId)
{
    // Scheme "Bill" of voucher type 12 gives "Bill12Dosprint.dps"; the type number keeps equal
    // scheme names of different voucher types apart.
    return printSchemeName + QString::number(vchTypeId) + QStringLiteral("Dosprint.dps");
}

QString dpsFileFilter()
{
    return QStringLiteral("Dos Print Settings Scheme(*.dps)|*.dps|All files(*.*)|*.*");
}

QString failedPrintFormatsText()
{
    return QStringLiteral("Failed to get Print formats");
}

QString nothingDeletedText()
{
    return QStringLiteral("Nothing Deleted");
}

} // namespace tavrin::printing
