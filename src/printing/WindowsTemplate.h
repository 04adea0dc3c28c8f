#pragma once

#include "printing/FormTypeTrees.h"
#include "printing/PrintSchemeStore.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace tavrin::printing {

// The separators of the stored template text and the characters that may stand for them in
// stored texts, files and the default templates.
inline constexpr QLatin1StringView RecordSeparator("||");
inline constexpr QLatin1StringView FieldSeparator("}}");
inline constexpr QLatin1StringView SettingSeparator("/\\");
inline constexpr QLatin1StringView PartSeparator("^|^");

// "Ü", "£" and "ª" back into "||", "}}" and "/\".
QString restoreStorageCharacters(QString text);

// Shortest decimal text of a number, "." as the point: 8.5 -> "8.5", 0.2 -> "0.2", 2 -> "2".
QString decimalText(double value);
// The leading number of a text, 0 when it has none ("2.5in" -> 2.5, "" -> 0).
double leadingNumber(const QString &text);

// The alignment codes of a record.
enum Alignment { AlignJustified = 0, AlignCentre = 1, AlignRight = 2, AlignLeft = 4 };

// The record of one element, field by field. Fields 11 to 13 stay the text the user typed.
struct ElementRecord
{
    QString key;
    QString font;
    double size = 0;
    bool bold = false;
    int alignment = AlignLeft;
    double top = 0;
    double left = 0;
    double width = 0;
    double height = 0;
    bool visible = false;
    QString caption;
    QString noOfLines;
    QString itemHeight;
    QString itemTop;
    qint64 colour = 0;

    // The fifteen fields, each followed by "}}".
    QString toText() const;
    // Reads the fields a record has; a missing field keeps its default (colour 0, black).
    static ElementRecord fromText(const QString &record);
};

// The fields of a stored record (split at "}}", the empty text after the last separator
// included, so "CompanyName}}" has two fields).
QStringList recordFields(const QString &record);

// The sixteen page settings, as the window's boxes hold them.
struct TemplateSettings
{
    QString lineThickness;
    bool showDescription = false;
    bool showSerialNoUnder = false;
    QString leftMargin;
    QString logoPath;
    QString paperHeight;
    QString paperWidth;
    QString noOfLines;
    bool landscape = false;
    QString itemHeight;
    QString itemTop;
    bool printSelection = false;
    bool hideBorder = false;
    bool variableItemsLine = false;
    bool paperTear = false;
    QString copies;

    // The settings part: the sixteen entries in their written order, each followed by "/\".
    QString toText() const;
    // Applies one entry; a key not in the table (letter case counts) changes nothing.
    void apply(const QString &key, const QString &value);

    // What a new print window's boxes show: the settings a scheme's text does not name keep
    // these, on the screen and on paper alike.
    static TemplateSettings windowDefaults();
};

// What the design panel shows for the selected element.
struct DesignPanel
{
    QString font;
    double size = 0;
    bool bold = false;
    int alignment = AlignLeft;
    double top = 0;
    double left = 0;
    double width = 0;
    double height = 0;
    QString caption;
    QString noOfLines;
    QString itemHeight;
    QString itemTop;
    qint64 colour = 0;
};

// Values the placeholders of a stored or default template stand for.
struct PlaceholderValues
{
    QString companyName;
    QString companyAddress;
    QString companyState;
    int vchTypeId = 0;

    // From the company profile of the settings record.
    static PlaceholderValues fromGlobals(int vchTypeId);
};

// "<SAMPLE FORMAT>", "<SampleAddress>", "<KVAT>", "<State>" (the state upper-cased) and
// "<VCHTYPE>".
QString replacePlaceholders(QString text, const PlaceholderValues &values);

// A document kind's field tree with each node's record (its tag, kept as the text it was
// loaded or built as) and tick, and the page settings: the model behind the Windows print
// window.
class WindowsTemplate
{
public:
    WindowsTemplate() = default;
    explicit WindowsTemplate(const QString &formType);

    const FormTypeTree &tree() const { return m_tree; }
    int nodeCount() const { return m_tree.nodes.size(); }
    QString record(int node) const { return m_records.value(node); }
    bool isChecked(int node) const { return m_checked.value(node); }
    QString record(const QString &key) const { return record(m_tree.indexOf(key)); }
    bool isChecked(const QString &key) const { return isChecked(m_tree.indexOf(key)); }
    void setRecord(int node, const QString &record);
    void setChecked(int node, bool checked);

    // The selected node, -1 for none; a new tree selects its first element.
    int selected() const { return m_selected; }
    void select(int node);

    TemplateSettings settings;
    // Travels with the scheme's row, never in its text.
    int charWidthSerialNo = 43;
    // Set by a load whose template text was blank or held no element at all: the printing
    // window then offers the default template and saves it.
    bool newTemplate = false;

    // The template text as the save builds it: every node's record followed by "||" in tree
    // order, "^|^", then the settings part.
    QString text() const;

    // Loads a template text: placeholders are replaced in storedText (from the scheme's row
    // or a default); when fileText is given it replaces the template (its placeholders kept).
    // Records and ticks are cleared first; settings absent from the text keep their values.
    void load(const QString &storedText, const PlaceholderValues &values, const QString *fileText = nullptr);
    // Loads a scheme as read from its row (no value: there is none, an empty template). The
    // row's columns tick the two "Under Item Name" boxes and fill the char width before the
    // text is read, so the text's own entries have the last word.
    void loadScheme(const std::optional<StoredScheme> &row, const PlaceholderValues &values,
                    const QString *fileText = nullptr);
    // The columns a save stores beside the text.
    SchemeColumns columns() const;
    // The reading rules alone on a text whose placeholders are settled.
    void applyText(const QString &text);

    // Writes the design panel into the selected node's record (with the node's tick as
    // Visible); an item column or the ItemDetails node also rewrites the ItemDetails record
    // with the item top and item height.
    void saveInTreeTag(const DesignPanel &panel);

    // The widths the item column resize grid starts with, one per node of the item range:
    // the record's Width x 1000 for a ticked node with a record, else 0.
    QVector<double> itemColumnGridWidths() const;
    // Lays the item columns side by side from 0.2 inches with the grid's widths (x 1000),
    // moving on only past columns whose record is visible.
    void applyItemColumnWidths(const QVector<double> &gridWidths);

private:
    bool isItemNode(int node) const;

    FormTypeTree m_tree;
    QStringList m_records;
    QVector<bool> m_checked;
    int m_selected = -1;
};

} // namespace tavrin::printing
