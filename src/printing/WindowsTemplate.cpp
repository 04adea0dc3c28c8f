/*
 * Converts the stored text of a print template into records, ticks and page settings, and builds
 * that text again for a save. Loading runs from loadScheme through load, which fills in
 * placeholders, to applyText, which splits the text at its separators and files each record under
 * the tree node with its key. Records and ticks are lists parallel to the tree's nodes, so one
 * index serves all three. Edits from the design panel or the column grid rewrite the record text,
 * and text() joins whatever stands there.
 */
#include "printing/WindowsTemplate.h"

#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace tavrin::printing {

namespace {

constexpr int RecordFieldCount = 15;
enum Field {
    FKey,
    FFont,
    FSize,
    FBold,
    FAlign,
    FTop,
    FLeft,
    FWidth,
    FHeight,
    FVisible,
    FCaption,
    FLines,
    FItemHeight,
    FItemTop,
    FColour
};

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// Settles typed text to a plain number before it is stored: "2.5in" becomes "2.5", ".2" becomes
// "0.2" and a blank becomes "0".
QString numberText(const QString &typed)
{
    return decimalText(leadingNumber(typed));
}

bool isBoxKey(const QString &key)
{
    static const QRegularExpression box(QStringLiteral("^Box([1-9]|1[0-9]|20)$"));
    return box.match(key).hasMatch();
}

QString joinFields(const QStringList &fields)
{
    QString record;
    for (const QString &field : fields)
        record += field + FieldSeparator;
    return record;
}

} // namespace

QString restoreStorageCharacters(QString text)
{
    text.replace(QChar(0x00DC), QString(RecordSeparator));
    text.replace(QChar(0x00A3), QString(FieldSeparator));
    text.replace(QChar(0x00AA), QString(SettingSeparator));
    return text;
}

QString decimalText(double value)
{
    // Negative zero compares equal to 0 as well, so no "-0" reaches the stored text.
    if (value == 0)
        return QStringLiteral("0");
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

double leadingNumber(const QString &text)
{
    // Digits may come with or without a point, or as a bare ".2"; an exponent counts only when
    // complete, so "1e3" gives 1000 and "5e" gives 5.
    static const QRegularExpression number(QStringLiteral("^\\s*([-+]?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?)"));
    const QRegularExpressionMatch match = number.match(text);
    return match.hasMatch() ? match.captured(1).toDouble() : 0;
}

QStringList recordFields(const QString &record)
{
    return record.split(QString(FieldSeparator), Qt::KeepEmptyParts);
}

QString ElementRecord::toText() const
{
    // The order here is the stored format and must match Field, by which fromText reads it back.
    return joinFields({key, font, decimalText(size), flag(bold), QString::number(alignment), decimalText(top),
                       decimalText(left), decimalText(width), decimalText(height), flag(visible), caption, noOfLines,
                       itemHeight, itemTop, QString::number(colour)});
}

ElementRecord ElementRecord::fromText(const QString &record)
{
    const QStringList fields = recordFields(record);
    // value() gives an empty string past the end, so a short record reads as zeros, false and
    // empty texts instead of failing.
    const auto at = [&fields](int i) { return fields.value(i); };
    ElementRecord r;
    r.key = at(FKey);
    r.font = at(FFont);
    r.size = leadingNumber(at(FSize));
    r.bold = leadingNumber(at(FBold)) != 0;
    r.alignment = int(leadingNumber(at(FAlign)));
    r.top = leadingNumber(at(FTop));
    r.left = leadingNumber(at(FLeft));
    r.width = leadingNumber(at(FWidth));
    r.height = leadingNumber(at(FHeight));
    r.visible = leadingNumber(at(FVisible)) != 0;
    r.caption = at(FCaption);
    r.noOfLines = at(FLines);
    r.itemHeight = at(FItemHeight);
    r.itemTop = at(FItemTop);
    r.colour = qint64(leadingNumber(at(FColour)));
    return r;
}

QString TemplateSettings::toText() const
{
    // apply() compares these keys exactly, so their mixed letter case is part of the format. The
    // logo path and ITEMHEIGHT go out as typed, so ".2" stays ".2", while the other typed values
    // pass through numberText.
    const QList<QPair<const char *, QString>> entries = {
        {"LINETHICKNESS", numberText(lineThickness)},
        {"BLNDescription", flag(showDescription)},
        {"BLNSLNOUNDER", flag(showSerialNoUnder)},
        {"WINPRINTPAPERLEFTMARGIN", numberText(leftMargin)},
        {"WINPRINTLOGOPATH", logoPath},
        {"height", numberText(paperHeight)},
        {"WIDTH", numberText(paperWidth)},
        {"NoOfItems", numberText(noOfLines)},
        {"WINPRINTBLNLANDSCAPE", flag(landscape)},
        {"ITEMHEIGHT", itemHeight},
        {"ITEMTOP", numberText(itemTop)},
        {"BLNPRINTSELECTION", flag(printSelection)},
        {"BLNHIDEBORDER", flag(hideBorder)},
        {"BLNVARIABLE", flag(variableItemsLine)},
        {"BLNPAPERTEAR", flag(paperTear)},
        {"COPY", numberText(copies)},
    };
    QString text;
    for (const auto &[key, value] : entries)
        text += QLatin1String(key) + QLatin1Char('=') + value + SettingSeparator;
    return text;
}

// Flags follow two rules: print selection and hide border turn on for any number but 0, the others
// only for 1, so "-1" sets the first two and clears the rest. COPY is rounded to a whole number,
// "2.6" giving "3"; the other typed values are kept as they come.
void TemplateSettings::apply(const QString &key, const QString &value)
{
    const double number = leadingNumber(value);
    if (key == QLatin1String("ITEMHEIGHT"))
        itemHeight = value;
    else if (key == QLatin1String("LINETHICKNESS"))
        lineThickness = value;
    else if (key == QLatin1String("BLNDescription"))
        showDescription = number == 1;
    else if (key == QLatin1String("BLNSLNOUNDER"))
        showSerialNoUnder = number == 1;
    else if (key == QLatin1String("WINPRINTPAPERLEFTMARGIN"))
        leftMargin = value;
    else if (key == QLatin1String("WINPRINTLOGOPATH"))
        logoPath = value;
    else if (key == QLatin1String("height"))
        paperHeight = value;
    else if (key == QLatin1String("WIDTH"))
        paperWidth = value;
    else if (key == QLatin1String("NoOfItems"))
        noOfLines = value;
    else if (key == QLatin1String("WINPRINTBLNLANDSCAPE"))
        landscape = number == 1;
    else if (key == QLatin1String("ITEMTOP"))
        itemTop = value;
    else if (key == QLatin1String("BLNPRINTSELECTION"))
        printSelection = number != 0;
    else if (key == QLatin1String("BLNHIDEBORDER"))
        hideBorder = number != 0;
    else if (key == QLatin1String("BLNVARIABLE"))
        variableItemsLine = number == 1;
    else if (key == QLatin1String("BLNPAPERTEAR"))
        paperTear = number == 1;
    else if (key == QLatin1String("COPY"))
        copies = QString::number(qRound64(number));
}

TemplateSettings TemplateSettings::windowDefaults()
{
    TemplateSettings s;
    s.lineThickness = QStringLiteral("1");
    s.leftMargin = QStringLiteral("0");
    s.paperHeight = QStringLiteral("12");
    s.paperWidth = QStringLiteral("8.5");
    s.noOfLines = QStringLiteral("36");
    s.itemHeight = QStringLiteral(".2");
    s.itemTop = QStringLiteral("2");
    s.copies = QStringLiteral("1");
    return s;
}

PlaceholderValues PlaceholderValues::fromGlobals(int vchTypeId)
{
    const shell::GlobalSettings &globals = shell::globalSettings();
    return {globals.CompanyName, globals.CompanyAddress, globals.CompanyState, vchTypeId};
}

// Replacements run one after another and match letter case; both state placeholders get the same
// upper-cased text, while name and address keep their case.
QString replacePlaceholders(QString text, const PlaceholderValues &values)
{
    const QString state = values.companyState.toUpper();
    text.replace(QStringLiteral("<SAMPLE FORMAT>"), values.companyName);
    text.replace(QStringLiteral("<SampleAddress>"), values.companyAddress);
    text.replace(QStringLiteral("<KVAT>"), state);
    text.replace(QStringLiteral("<State>"), state);
    text.replace(QStringLiteral("<VCHTYPE>"), QString::number(values.vchTypeId));
    return text;
}

// Gives every node an empty record and no tick, which makes the lists as long as the tree.
// Selection starts at index 1, past the first node, and stays -1 in a tree with fewer than two.
WindowsTemplate::WindowsTemplate(const QString &formType) : m_tree(formTypeTree(formType))
{
    for (int i = 0; i < m_tree.nodes.size(); ++i) {
        m_records.append(QString());
        m_checked.append(false);
    }
    if (m_tree.nodes.size() > 1)
        m_selected = 1;
}

void WindowsTemplate::setRecord(int node, const QString &record)
{
    // An index outside the tree, such as the negative one of a failed key lookup, changes nothing.
    if (node >= 0 && node < m_records.size())
        m_records[node] = record;
}

void WindowsTemplate::setChecked(int node, bool checked)
{
    if (node >= 0 && node < m_checked.size())
        m_checked[node] = checked;
}

void WindowsTemplate::select(int node)
{
    m_selected = node >= 0 && node < m_tree.nodes.size() ? node : -1;
}

QString WindowsTemplate::text() const
{
    QString text;
    // Nodes without a record still add their "||"; the reader matches records by key, not
    // position, and skips the empty pieces.
    for (const QString &record : m_records)
        text += record + RecordSeparator;
    return text + PartSeparator + settings.toText();
}

void WindowsTemplate::load(const QString &storedText, const PlaceholderValues &values, const QString *fileText)
{
    m_records.fill(QString());
    m_checked.fill(false);
    QString text = replacePlaceholders(storedText, values);
    // Judged on the stored text before a file's text takes its place, so a blank scheme counts as
    // new even when a file then fills the records.
    newTemplate = text.trimmed().isEmpty();
    // A template read from a file is taken as written, placeholders and all.
    if (fileText)
        text = *fileText;
    applyText(text);
    // A stored scheme without a single element is as undesigned as a missing one: a company
    // that took the empty receipt default once stored it so, and printed blank pages since.
    if (!fileText && std::all_of(m_records.cbegin(), m_records.cend(), [](const QString &r) { return r.isEmpty(); }))
        newTemplate = true;
}

void WindowsTemplate::loadScheme(const std::optional<StoredScheme> &row, const PlaceholderValues &values,
                                 const QString *fileText)
{
    // Without a row these three keep their values, and load gets an empty text, which marks the
    // template as new.
    if (row) {
        settings.showDescription = row->columns.showDescription;
        settings.showSerialNoUnder = row->columns.showSerialNo;
        charWidthSerialNo = row->columns.charWidthSerialNo;
    }
    load(row ? row->text : QString(), values, fileText);
}

SchemeColumns WindowsTemplate::columns() const
{
    return {settings.showSerialNoUnder, settings.showDescription, charWidthSerialNo};
}

void WindowsTemplate::applyText(const QString &source)
{
    const QString text = restoreStorageCharacters(source);
    // Splitting gives at least one part even for an empty text, so first() below is valid;
    // anything after a second "^|^" is ignored.
    const QStringList parts = text.split(QString(PartSeparator), Qt::KeepEmptyParts);
    m_records.fill(QString());
    m_checked.fill(false);

    for (const QString &object : parts.first().split(QString(RecordSeparator), Qt::KeepEmptyParts)) {
        const QStringList fields = recordFields(object);
        // Drops the empty piece after the last "||", and any text without a field separator or
        // with a blank key.
        if (fields.size() < 2 || fields.first().trimmed().isEmpty())
            continue;
        const int node = m_tree.indexOf(fields.first());
        if (node < 0)
            continue;
        // Kept as the raw text, so a short record stays short until something rewrites it; when a
        // key occurs twice, the later record wins.
        m_records[node] = object;
        m_checked[node] = leadingNumber(fields.value(FVisible)) != 0;
    }

    if (parts.size() > 1) {
        QStringList items = parts[1].split(QString(SettingSeparator), Qt::KeepEmptyParts);
        // The text after the last separator is no finished entry.
        items.removeLast();
        for (const QString &item : items) {
            const int equals = item.indexOf(QLatin1Char('='));
            if (equals < 0)
                continue;
            // A value may itself hold "=": it keeps all of it.
            settings.apply(item.left(equals), item.mid(equals + 1));
        }
    }

    const int serialNo = m_tree.indexOf(QStringLiteral("SlNo"));
    if (serialNo >= 0)
        m_selected = serialNo;
}

bool WindowsTemplate::isItemNode(int node) const
{
    return node >= 0 && node < m_tree.nodes.size() && m_tree.nodes[node].section == TreeSection::ItemDetails;
}

void WindowsTemplate::saveInTreeTag(const DesignPanel &panel)
{
    if (m_selected < 0)
        return;
    ElementRecord record;
    record.key = m_tree.nodes[m_selected].key;
    record.font = panel.font;
    record.size = panel.size;
    record.bold = panel.bold;
    record.alignment = panel.alignment;
    record.top = panel.top;
    record.left = panel.left;
    record.width = panel.width;
    record.height = panel.height;
    record.visible = m_checked[m_selected];
    record.caption = isBoxKey(record.key) ? QString() : panel.caption;
    record.noOfLines = panel.noOfLines;
    record.itemHeight = panel.itemHeight;
    record.itemTop = panel.itemTop;
    record.colour = panel.colour;
    m_records[m_selected] = record.toText();

    // The ItemDetails record takes this panel's font, left and width too, with item top and item
    // height as its own top and height. When ItemDetails itself is selected, this replaces the
    // record just stored. A tree with item nodes must hold that key, as its index is used
    // directly.
    if (isItemNode(m_selected)) {
        const int itemDetails = m_tree.indexOf(QStringLiteral("ItemDetails"));
        ElementRecord area = record;
        area.key = QStringLiteral("ItemDetails");
        area.top = leadingNumber(panel.itemTop);
        area.height = leadingNumber(panel.itemHeight);
        // Field 9 is the tick of the node whose record it is.
        area.visible = m_checked[itemDetails];
        // The copied caption is blank when the element is a box, so the panel's own is taken
        // again.
        area.caption = panel.caption;
        m_records[itemDetails] = area.toText();
    }
}

// Keeps one entry per node of the range, so an index means the same column here and in
// applyItemColumnWidths; a width of "1.5" becomes 1500, and an unticked node holds its place with
// 0.
QVector<double> WindowsTemplate::itemColumnGridWidths() const
{
    QVector<double> widths;
    for (int node : m_tree.itemRange) {
        const QString &record = m_records[node];
        widths.append(m_checked[node] && !record.isEmpty() ? leadingNumber(recordFields(record).value(FWidth)) * 1000
                                                           : 0);
    }
    return widths;
}

// With visible, hidden and visible columns of 500, 1000 and 700, the lefts become 0.2, 0.7 and
// 0.7: the hidden one gets a position but takes no room. Columns beyond the shorter of the two
// lists are left alone.
void WindowsTemplate::applyItemColumnWidths(const QVector<double> &gridWidths)
{
    // Counted in thousandths of an inch, as the grid holds them, so that the sums of
    // decimal widths come out as the decimals a user reads.
    double x = 200;
    for (int column = 0; column < m_tree.itemRange.size() && column < gridWidths.size(); ++column) {
        const int node = m_tree.itemRange[column];
        QStringList fields = recordFields(m_records[node]);
        if (fields.size() < 2)
            continue;
        // A short record gets its missing fields empty: typed texts left blank, colour black.
        while (fields.size() < RecordFieldCount)
            fields.append(QString());
        // Cuts the empty piece after the last separator; joinFields would otherwise turn it into
        // one more field at each resize.
        fields = fields.mid(0, RecordFieldCount);
        fields[FLeft] = decimalText(x / 1000);
        fields[FWidth] = QString::number(gridWidths[column] / 1000, 'f', 10);
        m_records[node] = joinFields(fields);
        // Reads the record's own Visible field, not the tick, and only 1 moves the next column on.
        if (leadingNumber(fields[FVisible]) == 1)
            x += gridWidths[column];
    }
}

} // namespace tavrin::printing
