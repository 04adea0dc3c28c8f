/*
 * Turns the designer's field rows into the parts of an SQL query, and joins those parts with a
 * run's conditions into query text and a list of bound values. BuildReportQuery makes the parts
 * and BuildConditionGrid the starting conditions; ShowQuery takes both, while PreviewQuery ignores
 * the conditions. Placeholders are matched to values by position, so terms and binds must grow in
 * the same order. A report type outside the designer's list throws a DbError, whereas a field row
 * that breaks a rule is dropped. ConditionValues and ViewVoucherTypes read the database for the
 * values a user can choose from.
 */
#include "ReportQuery.h"

#include "DesignRules.h"
#include "ReportFields.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "shell/helpers/FieldValues.h"

#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace tavrin::reports {

namespace {

// The from texts, the join terms and the barred cost centre term below spell these aliases out
// again. Changing one here alone would make a query use an alias it does not declare.
const QString MasterAlias = QStringLiteral("MasterTable");
const QString DetailAlias = QStringLiteral("DetailTable");

// The report type as the designer's list spells it. The type names the view the query reads,
// so nothing outside that list may reach the text.
QString checkedReportType(const QString &reportType)
{
    if (IsAllowedReportType(reportType)) {
        for (const QString &offered : OfferedReportTypes()) {
            // The match ignores case but the list's spelling is returned, so that later exact
            // comparisons, such as the one with parts.tables in BuildReportQuery, work on a single
            // spelling.
            if (offered.compare(reportType, Qt::CaseInsensitive) == 0)
                return offered;
        }
    }
    throw db::DbError(db::ErrorKind::InvalidIdentifier,
                      QStringLiteral("'%1' is not a report type of the designer.").arg(reportType));
}

// For Sales this gives SalesItem. The name is formed whether or not such a view exists, so callers
// ask HasDetailView first.
QString detailView(const QString &reportType) { return reportType + QStringLiteral("Item"); }

// The view's own spelling of a column the field names; empty when the view has no such column.
QString viewColumn(const QString &field, const QStringList &viewColumns)
{
    const QString name = field.trimmed();
    for (const QString &column : viewColumns) {
        if (column.compare(name, Qt::CaseInsensitive) == 0)
            return column;
    }
    return {};
}

// The function as the designer's list spells it; empty for None.
QString functionName(const QString &function)
{
    const QString trimmed = function.trimmed();
    // The first entry is None and is skipped, so None and an unknown name both come back empty.
    // checkedField therefore asks IsAllowedFunction before it relies on this result.
    for (const QString &name : FunctionList().mid(1)) {
        if (trimmed.compare(name, Qt::CaseInsensitive) == 0)
            return name;
    }
    return {};
}

// What a field row may put into the text: its column (or custom expression), its function and
// its caption, each passed by the designer's rules. A row that fails any of them is left out.
struct CheckedField
{
    // The view's own spelling of a column, or the trimmed custom expression.
    QString field;
    // Empty when the column is selected without a function.
    QString function;
};
std::optional<CheckedField> checkedField(const FieldRow &row, const QStringList &viewColumns)
{
    CheckedField checked;
    if (row.isCustom()) {
        // An expression cannot be looked up as one column, so it is judged as a whole against the
        // view's columns.
        if (row.fieldName.trimmed().isEmpty() || !IsSafeExpression(row.fieldName, viewColumns))
            return std::nullopt;
        checked.field = row.fieldName.trimmed();
    } else {
        // The view's spelling replaces the one in the row. A column the view really has must still
        // be a plain name, because it is written into the text without quotes.
        checked.field = viewColumn(row.fieldName, viewColumns);
        if (checked.field.isEmpty() || !IsPlainName(checked.field))
            return std::nullopt;
    }
    if (!IsAllowedFunction(row.function))
        return std::nullopt;
    checked.function = functionName(row.function);
    // Only the select list writes the caption, so a row used just for input or sorting is not
    // dropped because of it.
    if (row.view && !IsPlainName(row.displayName))
        return std::nullopt;
    return checked;
}

// The lists are built with a comma before each entry, and this removes the first: ",a,b" becomes
// "a,b".
QString leadingComma(const QString &list) { return list.startsWith(u',') ? list.mid(1) : list; }

// The number a typed text reads as: its leading numeric value, 0 when it has none. A whole
// number goes in as an integer, so that it also matches a column that keeps digits as text.
QVariant leadingNumber(const QString &text)
{
    // "12.50 kg" reads as 12.5, ".5" as 0.5 and "abc" as 0. Exponents are not read, so "1e3" gives
    // 1.
    static const QRegularExpression number(QStringLiteral(R"(^\s*[+-]?([0-9]+(\.[0-9]*)?|\.[0-9]+))"));
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch())
        return qint64(0);
    const QString digits = match.captured(0).trimmed();
    bool whole = false;
    // This fails for a fraction and also for a whole number too large for 64 bits; both are then
    // returned as a double.
    const qint64 integer = digits.toLongLong(&whole);
    if (whole)
        return integer;
    return digits.toDouble();
}

bool isBlank(const QString &text) { return text.trimmed().isEmpty(); }

// The alias and the column of a condition, which are written into the text.
QString conditionColumn(const ConditionRow &row)
{
    // The rows come from the caller, so both parts are checked again right before they enter the
    // text. This throws instead of dropping the row, since a condition left out would show more
    // rows than the user asked for.
    if ((row.alias != MasterAlias && row.alias != DetailAlias) || !IsPlainName(row.field))
        throw db::DbError(db::ErrorKind::InvalidIdentifier,
                          QStringLiteral("The condition on '%1' cannot be used.").arg(row.field));
    return row.alias + u'.' + row.field;
}

// The column a pick list filters: a fixed name for each list.
QString pickColumn(PickList list)
{
    switch (list) {
    case PickList::CostCentre: return QStringLiteral("CCName");
    case PickList::VoucherType: return QStringLiteral("VchType");
    case PickList::ItemClass: return QStringLiteral("ProductType");
    }
    return {};
}

// The columns that can name a row's cost centre, the only ones the barred filter writes.
const QStringList CostCentreColumns{QStringLiteral("CCName"), QStringLiteral("CostCentre")};

// The user's barred cost centres, left out of a view that names its rows' cost centre.
void addBarredCostCentres(const ShowRequest &request, QStringList &terms, QVariantList &binds)
{
    if (request.costCentreColumn.isEmpty() || request.barredCostCentres.isEmpty())
        return;
    if (!CostCentreColumns.contains(request.costCentreColumn, Qt::CaseInsensitive))
        throw db::DbError(db::ErrorKind::InvalidIdentifier, request.costCentreColumn);
    // The ids are turned into names by the inner select because the view holds names. The number
    // of placeholders must equal the number of ids the loop below binds.
    terms.append(QStringLiteral("MasterTable.%1 NOT IN (SELECT CCName FROM tblCostCentre WHERE CCID IN (%2))")
                     .arg(request.costCentreColumn, db::placeholders(request.barredCostCentres.size())));
    for (qint64 id : request.barredCostCentres)
        binds.append(id);
}

QString whereText(const QStringList &terms)
{
    // Without terms the word Where is left out too, as it would be a syntax error on its own.
    return terms.isEmpty() ? QString() : QStringLiteral(" Where ") + terms.join(QStringLiteral(" and "));
}

} // namespace

QString CostCentreNameColumn(const QStringList &viewColumns)
{
    // The fixed list is walked first, so CCName wins when a view has both columns, and the result
    // is a spelling addBarredCostCentres accepts.
    for (const QString &column : CostCentreColumns)
        if (viewColumns.contains(column, Qt::CaseInsensitive))
            return column;
    return {};
}

QString TableAlias(const FieldRows &rows, int index, const QString &reportType)
{
    // Row 0 and an index out of range count as the master, as does every row of a type without a
    // detail view.
    if (index <= 0 || index >= rows.size() || !HasDetailView(reportType))
        return MasterAlias;
    return rows.at(index).table.trimmed().compare(detailView(reportType), Qt::CaseInsensitive) == 0 ? DetailAlias
                                                                                                     : MasterAlias;
}

QueryParts BuildReportQuery(FieldRows &rows, const QString &reportType, bool distinct, const QString &customGrouping,
                            const QStringList &viewColumns)
{
    const QString type = checkedReportType(reportType);
    // This changes the caller's rows and must come before the aggregated flags are read below.
    MarkAggregatedFields(rows);

    struct Accepted
    {
        // Position in rows, where the ticks and the caption are still read; the checked texts are
        // in field.
        int index;
        QString alias;
        CheckedField field;
    };
    QList<Accepted> accepted;
    for (int i = 0; i < rows.size(); ++i) {
        if (const auto field = checkedField(rows.at(i), viewColumns))
            accepted.append({i, TableAlias(rows, i, type), *field});
    }
    // Only rows that reach the text decide whether the query groups.
    const bool anyAggregated = std::any_of(accepted.cbegin(), accepted.cend(), [&](const Accepted &a) {
        const FieldRow &row = rows.at(a.index);
        return row.view && row.aggregated;
    });

    QueryParts parts;
    QString selectList, orderList, groupList;
    for (const Accepted &a : accepted) {
        const FieldRow &row = rows.at(a.index);
        // An Input tick counts even when the column is not shown, because its condition can later
        // name DetailTable, which must then be in the from text.
        if (row.view || row.input || row.sort) {
            const QString table = a.alias == DetailAlias ? detailView(type) : type;
            if (!parts.tables.contains(table))
                parts.tables.append(table);
        }
        const QString column = a.alias + u'.' + a.field.field;
        // Captions are quoted, so that the report's headings keep the case the query gives them
        // on both engines.
        const QString caption = u'"' + row.displayName.trimmed() + u'"';
        if (row.view) {
            if (a.field.function.isEmpty())
                selectList += u',' + column + QStringLiteral(" as ") + caption;
            else
                selectList += u',' + a.field.function + u'(' + column + QStringLiteral(") as ") + caption;
        }
        if (row.sort)
            orderList += u',' + a.field.field;
        // Once one shown column is aggregated, SQL needs the other shown columns in the Group By.
        // A plain ItemName beside an aggregated Qty groups by MasterTable.ItemName; with no
        // aggregate the list stays empty.
        if (row.view && anyAggregated && !row.aggregated)
            groupList += u',' + column;
    }

    if (!orderList.isEmpty())
        parts.orderBy = QStringLiteral(" Order by ") + leadingComma(orderList);
    if (!groupList.isEmpty()) {
        // Custom text that fails the rule is dropped and the built list kept. No comma is put
        // between the two, so text that adds a column has to bring its own.
        const QString grouping = IsSafeGroupingText(customGrouping, viewColumns) ? customGrouping : QString();
        parts.groupBy = QStringLiteral(" Group By ") + leadingComma(groupList) + grouping + u' ';
    }
    if (!selectList.isEmpty())
        parts.select = QStringLiteral(" Select ") + (distinct ? QStringLiteral("Distinct ") : QStringLiteral(" "))
            + leadingComma(selectList);
    // The detail view is left out only when the used rows name the master alone. Rows from the
    // detail view alone, or no used rows at all, still read both views, and ShowQuery tests the
    // same list to decide on the join.
    if (!HasDetailView(type) || parts.tables.join(u',') == type)
        parts.from = QStringLiteral(" from ") + type + QStringLiteral(" as MasterTable  ");
    else
        parts.from = QStringLiteral(" from ") + type + QStringLiteral(" as MasterTable,") + detailView(type)
            + QStringLiteral(" as DetailTable  ");
    return parts;
}

ConditionSetup BuildConditionGrid(const FieldRows &rows, const QString &reportType, const ConditionOptions &options)
{
    const QString type = checkedReportType(reportType);
    ConditionSetup setup;
    const auto offer = [&](PickList list, const QString &field) {
        // Each list is offered once, however many rows name its field; the first row's spelling
        // becomes the label.
        const bool shown = std::any_of(setup.pickLists.cbegin(), setup.pickLists.cend(),
                                       [&](const PickFilter &filter) { return filter.list == list; });
        if (!shown)
            setup.pickLists.append({list, field});
    };
    for (int i = 0; i < rows.size(); ++i) {
        const FieldRow &row = rows.at(i);
        const QString field = row.fieldName.trimmed();
        // A condition's column is written into the query: a name that is not plain (a custom
        // expression, or text from elsewhere) is offered no condition.
        if (!row.input || !IsPlainName(field))
            continue;
        // The three pick-list fields do not become condition rows. The continue stands outside the
        // option test, so a cost centre or item class that is switched off gets neither a list nor
        // a row.
        if (field.compare(QLatin1String("CCName"), Qt::CaseInsensitive) == 0) {
            if (options.costCentreEnabled)
                offer(PickList::CostCentre, field);
            continue;
        }
        if (field.compare(QLatin1String("ProductType"), Qt::CaseInsensitive) == 0) {
            if (options.itemClassEnabled)
                offer(PickList::ItemClass, field);
            continue;
        }
        if (field.compare(QLatin1String("VchType"), Qt::CaseInsensitive) == 0) {
            offer(PickList::VoucherType, field);
            continue;
        }
        ConditionRow condition;
        condition.field = field;
        condition.dataType = row.dataType;
        condition.alias = TableAlias(rows, i, type);
        // ConditionValues later reads the combo's values from this view.
        condition.view = condition.alias == DetailAlias ? detailView(type) : type;
        if (row.dataType == QLatin1String("Date")) {
            condition.to = options.workingDate;
            // A working date on the 17th gives the 1st to the 17th of that month. An invalid one
            // leaves both ends invalid, and ShowQuery skips such a row.
            condition.from = options.workingDate.isValid()
                ? QDate(options.workingDate.year(), options.workingDate.month(), 1)
                : QDate();
        }
        setup.rows.append(condition);
    }
    return setup;
}

DesignedQuery ShowQuery(const ShowRequest &request)
{
    const QString type = checkedReportType(request.reportType);
    QStringList terms;
    QVariantList binds;
    QString caption;

    // Without this term each master row would be paired with every detail row.
    if (HasDetailView(type) && request.parts.tables.join(u',').compare(type, Qt::CaseInsensitive) != 0)
        terms.append(QStringLiteral("MasterTable.InvID=DetailTable.InvID"));

    for (const ConditionRow &row : request.conditions) {
        if (row.dataType == QLatin1String("Date")) {
            // A row left open is skipped before its column is checked, so it neither filters nor
            // throws.
            if (!row.from.isValid() && !row.to.isValid())
                continue;
            const QString column = conditionColumn(row);
            // Between includes both ends, and from has to be bound before to.
            if (row.from.isValid() && row.to.isValid()) {
                terms.append(column + QStringLiteral(" between ? and ?"));
                binds << row.from << row.to;
            } else if (row.from.isValid()) {
                terms.append(column + QStringLiteral(" >= ?"));
                binds << row.from;
            } else {
                terms.append(column + QStringLiteral(" <= ?"));
                binds << row.to;
            }
            caption += QStringLiteral("; From : ") + shell::DateText(row.from) + QStringLiteral(" - ")
                + shell::DateText(row.to);
            continue;
        }
        if (isBlank(row.input1) && isBlank(row.input2))
            continue;
        const QString value = row.input2.isEmpty() ? row.input1 : row.input2;
        terms.append(conditionColumn(row) + QStringLiteral(" = ?"));
        // Kinds other than Text and Date take the number path, so "12 pcs" is bound as 12.
        if (row.dataType == QLatin1String("Text"))
            binds.append(value);
        else
            binds.append(leadingNumber(value));
        caption += QStringLiteral("; ") + row.field + QStringLiteral(" : ") + value;
    }

    // Cost centre, voucher type, item class: the lists' own order.
    QList<PickSelection> picks = request.picks;
    // The sort works on a copy and is stable, so selections of the same list keep the order they
    // came in. The terms, the binds and the title all follow it.
    std::stable_sort(picks.begin(), picks.end(),
                     [](const PickSelection &a, const PickSelection &b) { return int(a.list) < int(b.list); });
    for (const PickSelection &pick : picks) {
        QStringList names;
        for (const QString &name : pick.names) {
            if (!isBlank(name))
                names.append(name);
        }
        // A list with only blank names filters nothing; going on would write an empty In (), which
        // is a syntax error.
        if (names.isEmpty())
            continue;
        const QString column = pickColumn(pick.list);
        terms.append(column + QStringLiteral(" In (") + db::placeholders(names.size()) + u')');
        for (const QString &name : names)
            binds.append(name);
        // The quotes are for the title only, where names A and B read as VchType : 'A','B'. The
        // query gets the names as binds.
        caption += QStringLiteral("; ") + column + QStringLiteral(" : '") + names.join(QStringLiteral("','")) + u'\'';
    }

    // This adds nothing to the caption, so the title does not mention the cost centres left out.
    addBarredCostCentres(request, terms, binds);

    // Each entry begins with "; ". Dropping one character removes the first semicolon and the
    // later trim removes the blank, so "; Qty : 5" ends as "Qty : 5".
    if (!caption.trimmed().isEmpty())
        caption = caption.mid(1);
    DesignedQuery query;
    // The values the user gave are in binds, so upper-casing the select and group texts does not
    // alter them.
    query.sql = request.parts.select.toUpper() + request.parts.subQuery + request.parts.from + whereText(terms) + u' '
        + request.parts.groupBy.toUpper() + request.parts.orderBy;
    query.binds = binds;
    query.title = request.heading + QStringLiteral(" :- ") + caption.trimmed();
    return query;
}

DesignedQuery PreviewQuery(const ShowRequest &request)
{
    const QString type = checkedReportType(request.reportType);
    QStringList terms;
    QVariantList binds;
    if (HasDetailView(type)) {
        // The from text decides here, not parts.tables, because it may have been typed over. The
        // word boundaries let SalesItem match in "Sales as MasterTable,SalesItem as DetailTable"
        // but not inside SalesItems.
        const QRegularExpression namesDetail(QStringLiteral("\\b") + QRegularExpression::escape(detailView(type)) + QStringLiteral("\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
        if (namesDetail.match(request.parts.from).hasMatch())
            terms.append(QStringLiteral("MasterTable.InvID=DetailTable.InvID"));
    }
    addBarredCostCentres(request, terms, binds);

    DesignedQuery query;
    query.sql = request.parts.select + request.parts.subQuery + request.parts.from + whereText(terms)
        + QStringLiteral("  ") + request.parts.groupBy + request.parts.orderBy;
    query.binds = binds;
    query.title = request.heading;
    return query;
}

QStringList ConditionValues(db::Connection &company, const ConditionRow &row, const QList<ConditionRow> &conditions)
{
    QStringList values{QString()};
    const auto addTexts = [&](const db::Recordset &rows) {
        for (int i = 0; i < rows.recordCount(); ++i) {
            const QVariant value = rows.row(i).value(0);
            if (!value.isNull())
                values.append(value.toString());
        }
    };

    if (row.field.trimmed().compare(QLatin1String("Batch"), Qt::CaseInsensitive) == 0) {
        QString item;
        // The first item condition decides even when its input is empty, because the loop stops
        // there.
        for (const ConditionRow &condition : conditions) {
            const QString field = condition.field.trimmed();
            if (field.compare(QLatin1String("ItemCode"), Qt::CaseInsensitive) == 0
                || field.compare(QLatin1String("ItemName"), Qt::CaseInsensitive) == 0) {
                item = condition.input1.toUpper();
                break;
            }
        }
        // The same text is bound twice, since it may be either the code or the name.
        const QVariant itemId = company.scalar(
            QStringLiteral("SELECT ItemID FROM tblItemMaster WHERE ItemCode = ? OR ItemName = ?"), {item, item});
        // A null id is replaced by 0, so the stock query still runs with a number.
        addTexts(company.query(QStringLiteral("SELECT BAtch FROM tblStock WHERE ItemID = ? ORDER BY BAtch"),
                               {itemId.isNull() ? qint64(0) : itemId.toLongLong()}));
        return values;
    }

    // The view must be one of the designer's, the field one of its columns: both are written
    // into the text.
    const QString viewName = row.view.trimmed();
    bool offered = false;
    for (const QString &type : OfferedReportTypes()) {
        // Both names of a type are accepted, because a condition row may stand for the master or
        // the detail view.
        offered = offered || viewName.compare(type, Qt::CaseInsensitive) == 0
            || (HasDetailView(type) && viewName.compare(detailView(type), Qt::CaseInsensitive) == 0);
    }
    if (!offered)
        throw db::DbError(db::ErrorKind::InvalidIdentifier,
                          QStringLiteral("'%1' is not a report view of the designer.").arg(viewName));
    // The database connection checks the names as well, and the names it returns are what goes
    // into the text.
    const QString view = db::Connection::sqlName(company.checkedTable(viewName));
    const QString column = db::Connection::sqlName(company.checkedColumn(viewName, row.field.trimmed()));
    addTexts(company.query(QStringLiteral("SELECT DISTINCT %1 FROM %2 ORDER BY %1").arg(column, view)));
    return values;
}

QList<shell::PickEntry> ViewVoucherTypes(db::Connection &company, const QString &reportType)
{
    const QString type = checkedReportType(reportType);
    const QString view = db::Connection::sqlName(company.checkedTable(type));
    const QString id = db::Connection::sqlName(company.checkedColumn(type, QStringLiteral("VchtypeID")));
    const QString name = db::Connection::sqlName(company.checkedColumn(type, QStringLiteral("Vchtype")));
    // Here %2 is the marker for the name column, not a column position, so the entries are sorted
    // by name.
    return shell::PickEntries(
        company.query(QStringLiteral("SELECT DISTINCT %1, %2 FROM %3 ORDER BY %2").arg(id, name, view)));
}

QList<SubTotalDefinition> SubTotalDefinitions(const QList<SubTotalRow> &rows)
{
    // The report window takes at most 101 definitions.
    constexpr int MostDefinitions = 101;
    const auto names = [](const QString &cell) {
        QStringList list;
        // "A, ,B" gives A and B: SkipEmptyParts drops what is empty between two commas, and the
        // blank test drops parts made of spaces.
        for (const QString &name : cell.split(u',', Qt::SkipEmptyParts)) {
            if (!isBlank(name))
                list.append(name.trimmed());
        }
        return list;
    };
    QList<SubTotalDefinition> definitions;
    for (const SubTotalRow &row : rows) {
        // Rows with both cells blank are passed over before the limit is tested, so they do not
        // use up a place. Definitions beyond the limit are left out without an error.
        if (isBlank(row.grouping) && isBlank(row.subTotal))
            continue;
        if (definitions.size() == MostDefinitions)
            break;
        definitions.append({names(row.grouping), names(row.subTotal)});
    }
    return definitions;
}

} // namespace tavrin::reports
