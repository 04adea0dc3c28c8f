/*
 * Translates a report design between the designer's grid and its tblReports row, and reads, saves,
 * lists, checks and deletes those rows. On the way out, EncodeDefinition flattens the draft into
 * separator-joined text columns and SaveDefinition writes them under an id. On the way back,
 * ReadDefinition fetches the row through DefinitionOfRow, and DecodeDefinition lays it over the
 * view's current columns. Decoding drops parts it cannot match or accept, while
 * DefinitionKeepsRules refuses the whole definition at the first bad part. Both directions share
 * the separators and column names, so a change to one side must be matched on the other.
 */
#include "ReportDefinitions.h"

#include "DesignRules.h"
#include "ReportFields.h"

#include "platform/db/Connection.h"
#include "platform/db/NextId.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QVariantMap>

namespace tavrin::reports {

namespace {

// Serves the lock, the new id, the insert and the name count. The SELECT and DELETE texts below
// spell the table name out themselves, so a rename has to touch both.
const QString Table = QStringLiteral("tblReports");

// The separators of the list columns. They are not typeable in a field name or caption, which is
// what lets them divide the parts.
const QChar ListSeparator = u',';
const QChar CustomPartSeparator = QChar(0x00E6);   // æ: the five parts of a custom field
const QChar PairSeparator = QChar(0x00C7);         // Ç: field name and its function or caption
const QChar SubTotalCellSeparator = QChar(0x00F4); // ô: grouping cell and sub-total cell
const QChar SubTotalRowSeparator = QChar(0x00E1);  // á: one sub-total row from the next

// The row's columns, in the order the designer has always written them.
const QStringList Columns{
    QStringLiteral("ReportID"),       QStringLiteral("ReportName"),           QStringLiteral("ReportHeading"),
    QStringLiteral("ReportType"),     QStringLiteral("SelectFields"),         QStringLiteral("SortFields"),
    QStringLiteral("WhereFields"),    QStringLiteral("QueryString"),          QStringLiteral("FieldPosition"),
    QStringLiteral("GroupField"),     QStringLiteral("AliasField"),           QStringLiteral("SortOrder"),
    QStringLiteral("SUBTOTAL"),       QStringLiteral("ConditionField"),       QStringLiteral("SubGroupingMode"),
    QStringLiteral("GroupingFields"), QStringLiteral("CustomGroupingFields"), QStringLiteral("blnDistinct"),
};

// DecodeDefinition compares data types with these exact spellings when it picks out date and
// number columns, so a custom field's stored type goes through canonical first.
const QStringList DataTypes{QStringLiteral("Numeric"), QStringLiteral("Text"), QStringLiteral("Date")};

QString doubledApostrophes(QString text)
{
    // The parameter is a copy, so the caller's text stays as it was: "O'Neil" comes back as
    // "O''Neil".
    return text.replace(u'\'', QStringLiteral("''"));
}

// Every list column begins with its separator; the empty elements this leaves are skipped by
// whoever reads them, but kept here so that SelectFields and SortOrder stay aligned by index.
QStringList elements(const QString &list)
{
    // ",Name,Qty" gives "", "Name" and "Qty"; an empty column gives one empty element, not an
    // empty list.
    return list.split(ListSeparator);
}

// The list's spelling of a data type or function, when the text is one of them in any case.
QString canonical(const QStringList &allowed, const QString &text)
{
    // " numeric" comes back as "Numeric". No match gives an empty string, which customParts takes
    // as an unknown type.
    for (const QString &entry : allowed)
        if (entry.compare(text.trimmed(), Qt::CaseInsensitive) == 0)
            return entry;
    return {};
}

QString canonicalFunction(const QString &function)
{
    // An empty function becomes "None", the value a fresh FieldRow starts with. Other text outside
    // FunctionList would come back empty; DecodeDefinition calls this only after IsAllowedFunction
    // has accepted the text.
    return function.trimmed().isEmpty() ? QStringLiteral("None") : canonical(FunctionList(), function);
}

bool isViewColumn(const QString &name, const QStringList &viewColumns)
{
    return viewColumns.contains(name.trimmed(), Qt::CaseInsensitive);
}

// A custom field's parts as SelectFields keeps them, when they keep the designer's rules: the
// expression over the view's columns, a plain caption and a known data type.
std::optional<QStringList> customParts(const QString &element, const QStringList &viewColumns)
{
    const QStringList parts = element.split(CustomPartSeparator);
    // Exactly five parts are required, so a caption that itself held an æ would make six and be
    // refused. The parts come back as stored, with the type's case unchanged, so the caller still
    // has to put the type through canonical.
    if (parts.size() != 5 || !IsSafeExpression(parts[0], viewColumns) || !IsPlainName(parts[1])
        || canonical(DataTypes, parts[2]).isEmpty())
        return std::nullopt;
    return parts;
}

// "name" + Ç + "value": the name and the value, when the element has the separator.
std::optional<std::pair<QString, QString>> pair(const QString &element)
{
    // Only the first Ç divides: "QtyÇSum" gives "Qty" and "Sum", and a second Ç would stay in the
    // value. The empty element at the head of a list has no Ç, so it comes back as nullopt too.
    const qsizetype at = element.indexOf(PairSeparator);
    if (at < 0)
        return std::nullopt;
    return std::make_pair(element.left(at), element.mid(at + 1));
}

bool isNumberList(const QString &list)
{
    for (const QString &element : elements(list)) {
        // Empty elements pass, so a wholly empty column counts as a number list. Signs pass as
        // well, which FieldPosition needs because a custom field's rowData is negative, as in
        // ",1,2,-3,0".
        if (element.trimmed().isEmpty())
            continue;
        bool number = false;
        element.trimmed().toInt(&number);
        if (!number)
            return false;
    }
    return true;
}

QString textOf(const db::Recordset &rows, int row, const QString &column)
{
    const QVariant value = rows.value(row, column);
    return value.isNull() ? QString() : value.toString();
}

// The id comes in separately because EncodeDefinition leaves reportId at 0 and SaveDefinition
// settles the real one. The keys have to match the names in Columns, and a new column needs an
// entry here, there and in DefinitionOfRow.
QVariantMap storedRow(const ReportDefinition &definition, qint64 reportId)
{
    return {
        {QStringLiteral("ReportID"), reportId},
        {QStringLiteral("ReportName"), definition.reportName},
        {QStringLiteral("ReportHeading"), definition.reportHeading},
        {QStringLiteral("ReportType"), definition.reportType},
        {QStringLiteral("SelectFields"), definition.selectFields},
        {QStringLiteral("SortFields"), definition.sortFields},
        {QStringLiteral("WhereFields"), definition.whereFields},
        {QStringLiteral("QueryString"), definition.queryString},
        {QStringLiteral("FieldPosition"), definition.fieldPosition},
        {QStringLiteral("GroupField"), definition.groupField},
        {QStringLiteral("AliasField"), definition.aliasField},
        {QStringLiteral("SortOrder"), definition.sortOrder},
        {QStringLiteral("SUBTOTAL"), definition.subTotal},
        {QStringLiteral("ConditionField"), definition.conditionField},
        {QStringLiteral("SubGroupingMode"), definition.subGroupingMode},
        // Nothing reads it; it has always been stored empty.
        {QStringLiteral("GroupingFields"), QString()},
        {QStringLiteral("CustomGroupingFields"), definition.customGroupingFields},
        {QStringLiteral("blnDistinct"), definition.distinct ? 1 : 0},
    };
}

} // namespace

// Walks the grid once and appends to each list column in grid order. With Name viewed in row 1 and
// Qty viewed in row 3, marked and using Sum, SelectFields becomes ",Name,Qty", SortOrder ",1,3"
// and GroupField ",QtyÇSum".
ReportDefinition EncodeDefinition(DefinitionDraft &draft)
{
    // A row keeps its mark after its function went back to None, until the grid is filled
    // again; GroupField follows the marks, not the functions.
    MarkAggregatedFields(draft.fields);

    ReportDefinition row;
    row.reportName = draft.name;
    row.reportHeading = draft.heading;
    row.reportType = draft.reportType;
    row.queryString = doubledApostrophes(draft.queryText);
    row.subGroupingMode = int(draft.subTotalMode);
    row.customGroupingFields = draft.customGrouping;
    row.distinct = draft.distinct;

    QString whereFields;
    for (qsizetype i = 0; i < draft.fields.size(); ++i) {
        const FieldRow &field = draft.fields[i];
        const int gridRow = int(i) + 1;
        // SelectFields and SortOrder gain one element together for each viewed row.
        // DecodeDefinition pairs them by index, so appending to one without the other would send
        // later fields to the wrong places.
        if (field.view) {
            row.selectFields += ListSeparator;
            if (field.isCustom())
                row.selectFields +=
                    QStringList{field.fieldName, field.displayName, field.dataType, field.format, field.alignment}.join(
                        CustomPartSeparator);
            else
                row.selectFields += field.fieldName;
            // GroupField takes only marked rows that are viewed, while ConditionField below takes
            // marked rows whether viewed or not. A row that kept its mark after its function was
            // reset is still written, as "QtyÇNone".
            if (field.aggregated)
                row.groupField += ListSeparator + field.fieldName + PairSeparator + field.function;
            row.aliasField += ListSeparator + field.fieldName + PairSeparator + field.displayName;
            row.sortOrder += ListSeparator + QString::number(gridRow);
        }
        if (field.sort)
            row.sortFields += ListSeparator + field.fieldName;
        if (field.input)
            whereFields += ListSeparator + field.fieldName;
        if (field.aggregated)
            row.conditionField += ListSeparator + field.fieldName;
        // Written for each row, viewed or not: the ordinal of a view column, a negative number for
        // a custom field, 0 for a blank row.
        row.fieldPosition += ListSeparator + QString::number(field.rowData);
    }
    row.whereFields = doubledApostrophes(whereFields);

    for (const SubTotalRow &subTotal : draft.subTotals) {
        // A row with just one filled cell is kept. Region with Amount is written as
        // "RegionôAmountá"; the closing á leaves an empty last part, which DecodeDefinition skips.
        if (subTotal.grouping.isEmpty() && subTotal.subTotal.isEmpty())
            continue;
        row.subTotal += subTotal.grouping + SubTotalCellSeparator + subTotal.subTotal + SubTotalRowSeparator;
    }
    return row;
}

// The order of the steps matters. SelectFields is applied first because it adds the custom fields
// that the where, sort, function and caption lists may name; the marks and column positions are
// worked out last, from the finished rows. FieldPosition and ConditionField are not read here.
LoadedDefinition DecodeDefinition(const ReportDefinition &stored, FieldRows rows)
{
    // The grid always ends in its blank row, which no stored position may take.
    if (rows.isEmpty() || !rows.last().isBlank())
        rows.append(FieldRow{});

    // Collected before any custom field joins the rows, so expressions are checked against the
    // view's own columns only.
    QStringList viewColumns;
    for (const FieldRow &row : rows)
        if (row.rowData > 0)
            viewColumns.append(row.fieldName);

    // Counted afresh on each call, because inserting a custom field lengthens rows. The blank last
    // row is left out.
    const auto fieldRows = [&] { return rows.size() - 1; };
    const auto findRow = [&](const QString &name) -> qsizetype {
        const QString wanted = name.toUpper();
        for (qsizetype i = 0; i < fieldRows(); ++i)
            if (rows[i].fieldName.toUpper() == wanted)
                return i;
        return -1;
    };
    // Grid row numbers count from 1; a position past the last field row leaves the row.
    const auto moveTo = [&](qsizetype index, const QString &position) -> qsizetype {
        bool number = false;
        const int wanted = position.trimmed().toInt(&number);
        if (!number || wanted < 1 || wanted > fieldRows())
            return index;
        // The rows in between shift by one: with A, B, C, D, sending A to position "3" gives B, C,
        // A, D.
        rows.move(index, wanted - 1);
        return wanted - 1;
    };

    const QStringList selected = elements(stored.selectFields);
    const QStringList positions = elements(stored.sortOrder);
    for (qsizetype k = 0; k < selected.size(); ++k) {
        const QString &element = selected[k];
        if (element.isEmpty())
            continue;
        // Both lists open with a separator, so element 0 is empty in each and k points at the same
        // field in both. A SortOrder that is too short gives an empty position, and moveTo then
        // leaves the row where it is.
        const QString position = k < positions.size() ? positions[k] : QString();
        // For a plain name the section is the whole element; for a custom field it is the
        // expression, so one that is already in the grid is found again and not added twice.
        qsizetype index = findRow(element.section(CustomPartSeparator, 0, 0));
        if (index < 0) {
            if (!element.contains(CustomPartSeparator))
                continue;
            const auto parts = customParts(element, viewColumns);
            if (!parts)
                continue;
            FieldRow custom;
            custom.fieldName = (*parts)[0];
            custom.displayName = (*parts)[1];
            custom.dataType = canonical(DataTypes, (*parts)[2]);
            custom.format = (*parts)[3];
            custom.alignment = (*parts)[4];
            // The place just before the blank row, which therefore stays last. The negative
            // rowData is what isCustom tests: with five rows ahead of the blank one, index is 5
            // and rowData becomes -6.
            index = fieldRows();
            rows.insert(index, custom);
            rows[index].rowData = -int(index + 1);
        }
        // The tick has to go to the index moveTo returns, since the old index may now hold a
        // neighbour that slid into it.
        index = moveTo(index, position);
        rows[index].view = true;
    }

    for (const QString &element : elements(stored.whereFields)) {
        if (element.isEmpty())
            continue;
        // Ticks each row of that name, unlike findRow, which stops at the first.
        for (qsizetype i = 0; i < fieldRows(); ++i)
            if (rows[i].fieldName.toUpper() == element.toUpper())
                rows[i].input = true;
    }
    for (const QString &element : elements(stored.sortFields)) {
        if (element.isEmpty())
            continue;
        for (qsizetype i = 0; i < fieldRows(); ++i)
            if (rows[i].fieldName.toUpper() == element.toUpper())
                rows[i].sort = true;
    }
    for (const QString &element : elements(stored.groupField)) {
        const auto parts = pair(element);
        // A function that is not allowed is passed over, and the row keeps the function it came
        // with.
        if (!parts || !IsAllowedFunction(parts->second))
            continue;
        const qsizetype index = findRow(parts->first);
        if (index >= 0)
            rows[index].function = canonicalFunction(parts->second);
    }
    for (const QString &element : elements(stored.aliasField)) {
        const auto parts = pair(element);
        if (!parts || !IsPlainName(parts->second))
            continue;
        const qsizetype index = findRow(parts->first);
        if (index >= 0)
            rows[index].displayName = parts->second;
    }

    // Has to follow the GroupField loop, so that the marks reflect the functions just applied.
    MarkAggregatedFields(rows);

    LoadedDefinition loaded;
    QStringList dateColumns;
    QStringList numberColumns;
    int viewed = 0;
    // Positions count viewed rows, not grid rows. Name (Text), Day (Date) and Qty (Numeric) viewed
    // in that order give dateColumns "2" and numberColumns "3", even with unviewed rows between
    // them.
    for (qsizetype i = 0; i < fieldRows(); ++i) {
        if (!rows[i].view)
            continue;
        ++viewed;
        if (rows[i].dataType == QLatin1String("Date"))
            dateColumns.append(QString::number(viewed));
        else if (rows[i].dataType == QLatin1String("Numeric"))
            numberColumns.append(QString::number(viewed));
    }
    loaded.dateColumns = dateColumns.join(ListSeparator);
    loaded.numberColumns = numberColumns.join(ListSeparator);

    for (const QString &part : stored.subTotal.split(SubTotalRowSeparator)) {
        if (part.trimmed().isEmpty())
            continue;
        // A part without ô is taken as a grouping cell with an empty sub-total cell.
        const qsizetype at = part.indexOf(SubTotalCellSeparator);
        loaded.subTotals.append(at < 0 ? SubTotalRow{part, {}} : SubTotalRow{part.left(at), part.mid(at + 1)});
    }
    // A stored number other than 2 falls back to Simple.
    loaded.subTotalMode = stored.subGroupingMode == int(SubTotalMode::Advanced) ? SubTotalMode::Advanced
                                                                                : SubTotalMode::Simple;
    // Grouping text that fails the check is dropped on its own; the rest of the definition still
    // loads.
    loaded.customGrouping = IsSafeGroupingText(stored.customGroupingFields, viewColumns) ? stored.customGroupingFields
                                                                                         : QString();
    loaded.distinct = stored.distinct;
    loaded.fields = std::move(rows);
    return loaded;
}

// Commits nothing itself: both statements run on the transaction's connection, so the caller's
// commit or rollback covers them together. The delete's row count is not looked at, so an editedId
// whose row has gone is simply inserted again.
qint64 SaveDefinition(db::Transaction &transaction, ReportDefinition definition, std::optional<qint64> editedId)
{
    db::Connection &company = transaction.connection();
    qint64 reportId = 0;
    if (editedId) {
        // Locked before the delete, so the gap in which the id has no row falls under the lock.
        transaction.lock(Table);
        company.execute(QStringLiteral("DELETE FROM tblReports WHERE ReportID = ?"), {*editedId});
        reportId = *editedId;
    } else {
        reportId = db::NextId(transaction, Table, QStringLiteral("ReportID"));
    }
    db::insertRow(company, Table, storedRow(definition, reportId));
    return reportId;
}

std::optional<ReportDefinition> ReadDefinition(db::Connection &company, qint64 reportId)
{
    // Only the fixed column names are joined into the SQL; the id is bound as a parameter.
    const db::Recordset rows = company.query(QStringLiteral("SELECT ") + Columns.join(QStringLiteral(", "))
                                                 + QStringLiteral(" FROM tblReports WHERE ReportID = ?"),
                                             {reportId});
    if (rows.isEmpty())
        return std::nullopt;
    return DefinitionOfRow(rows, 0);
}

QStringList DefinitionColumns()
{
    return Columns;
}

// The row index must exist, which is why ReadDefinition tests for an empty recordset first. Null
// texts become empty strings and null numbers 0, so a null blnDistinct reads as false.
ReportDefinition DefinitionOfRow(const db::Recordset &rows, int row)
{
    ReportDefinition definition;
    definition.reportId = rows.value(row, QStringLiteral("ReportID")).toLongLong();
    definition.reportName = textOf(rows, row, QStringLiteral("ReportName"));
    definition.reportHeading = textOf(rows, row, QStringLiteral("ReportHeading"));
    definition.reportType = textOf(rows, row, QStringLiteral("ReportType"));
    definition.selectFields = textOf(rows, row, QStringLiteral("SelectFields"));
    definition.sortFields = textOf(rows, row, QStringLiteral("SortFields"));
    definition.whereFields = textOf(rows, row, QStringLiteral("WhereFields"));
    definition.queryString = textOf(rows, row, QStringLiteral("QueryString"));
    definition.fieldPosition = textOf(rows, row, QStringLiteral("FieldPosition"));
    definition.groupField = textOf(rows, row, QStringLiteral("GroupField"));
    definition.aliasField = textOf(rows, row, QStringLiteral("AliasField"));
    definition.sortOrder = textOf(rows, row, QStringLiteral("SortOrder"));
    definition.subTotal = textOf(rows, row, QStringLiteral("SUBTOTAL"));
    definition.conditionField = textOf(rows, row, QStringLiteral("ConditionField"));
    definition.subGroupingMode = rows.value(row, QStringLiteral("SubGroupingMode")).toInt();
    definition.groupingFields = textOf(rows, row, QStringLiteral("GroupingFields"));
    definition.customGroupingFields = textOf(rows, row, QStringLiteral("CustomGroupingFields"));
    definition.distinct = rows.value(row, QStringLiteral("blnDistinct")).toInt() != 0;
    return definition;
}

bool DeleteDefinition(db::Connection &company, qint64 reportId)
{
    return company.execute(QStringLiteral("DELETE FROM tblReports WHERE ReportID = ?"), {reportId}) > 0;
}

bool ReportNameTaken(db::Connection &company, const QString &name, std::optional<qint64> editedId)
{
    db::Where where;
    where.eq(QStringLiteral("ReportName"), name);
    // Without this exclusion, saving an edited report under its unchanged name would count its own
    // row and call the name taken.
    if (editedId)
        where.ne(QStringLiteral("ReportID"), *editedId);
    const db::SelectOne select = db::buildSelectOne(company, Table, db::Field::countAll(), where);
    return company.scalar(select.sql, select.params).toLongLong() > 0;
}

// Runs two queries under the same condition, one for the types and one for the reports, then hangs
// each report under its type. A filter of blanks counts as no filter; any other is bound as given,
// untrimmed.
QList<DefinitionType> ListDefinitions(db::Connection &company, const QString &reportTypeFilter)
{
    const bool filtered = !reportTypeFilter.trimmed().isEmpty();
    const QString condition = filtered ? QStringLiteral(" WHERE ReportType = ?") : QString();
    const QVariantList params = filtered ? QVariantList{reportTypeFilter} : QVariantList{};

    QList<DefinitionType> types;
    const db::Recordset typeRows = company.query(QStringLiteral("SELECT DISTINCT ReportType FROM tblReports")
                                                     + condition + QStringLiteral(" ORDER BY 1"),
                                                 params);
    for (int i = 0; i < typeRows.recordCount(); ++i)
        types.append({typeRows.value(i, QStringLiteral("ReportType")).toString().trimmed(), {}});

    // Appending in this order keeps each type's reports sorted by name, with the id settling equal
    // names.
    const db::Recordset definitionRows = company.query(
        QStringLiteral("SELECT ReportID, ReportName, ReportType FROM tblReports") + condition
            + QStringLiteral(" ORDER BY ReportName, ReportID"),
        params);
    for (int i = 0; i < definitionRows.recordCount(); ++i) {
        const QString type = definitionRows.value(i, QStringLiteral("ReportType")).toString().trimmed();
        for (DefinitionType &node : types) {
            // Both sides are trimmed and compared without regard to case, and the first matching
            // node takes the report.
            if (node.reportType.compare(type, Qt::CaseInsensitive) == 0) {
                node.definitions.append({definitionRows.value(i, QStringLiteral("ReportID")).toLongLong(),
                                         definitionRows.value(i, QStringLiteral("ReportName")).toString()});
                break;
            }
        }
    }
    return types;
}

bool DefinitionKeepsRules(const ReportDefinition &definition, const QStringList &viewColumns)
{
    if (!IsAllowedReportType(definition.reportType))
        return false;

    for (const QString &element : elements(definition.selectFields)) {
        if (element.isEmpty())
            continue;
        // An element with æ must pass the custom field rules; one without must name a column of
        // the view.
        if (element.contains(CustomPartSeparator) ? !customParts(element, viewColumns)
                                                  : !isViewColumn(element, viewColumns))
            return false;
    }
    // The names of the other lists only pick rows of the grid; a custom field's expression is a
    // name there too.
    for (const QString *list : {&definition.sortFields, &definition.whereFields, &definition.conditionField})
        for (const QString &element : elements(*list))
            if (!element.isEmpty() && !IsSafeExpression(element, viewColumns))
                return false;
    for (const QString &element : elements(definition.groupField)) {
        if (element.isEmpty())
            continue;
        const auto parts = pair(element);
        // A missing Ç is a failure here, whereas DecodeDefinition passes over such an element.
        if (!parts || !IsSafeExpression(parts->first, viewColumns) || !IsAllowedFunction(parts->second))
            return false;
    }
    for (const QString &element : elements(definition.aliasField)) {
        if (element.isEmpty())
            continue;
        const auto parts = pair(element);
        if (!parts || !IsSafeExpression(parts->first, viewColumns) || !IsPlainName(parts->second))
            return false;
    }
    // SortOrder only has to hold integers. Their range is left to moveTo, which ignores a position
    // outside the grid.
    return IsSafeGroupingText(definition.customGroupingFields, viewColumns)
        && IsSafeGroupingText(definition.groupingFields, viewColumns) && isNumberList(definition.sortOrder)
        && isNumberList(definition.fieldPosition);
}

} // namespace tavrin::reports
