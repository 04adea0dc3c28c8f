/*
 * Builds the rows of the field-selection grid from a report type's view and checks them once the
 * user has filled them in. The columns come from a query that returns no rows; ReadViewFields
 * turns them into grid rows and ViewColumns into a plain list of names. ValidateFieldGrid marks
 * the aggregated rows first, then checks names and captions, then the custom expressions, and
 * stops at the first failure. FieldRow::rowData connects the two halves: above 0 the row is a view
 * column, otherwise its field name is read as an expression.
 */
#include "ReportFields.h"

#include "DesignRules.h"

#include "companydb/ReportViewColumns.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"

#include <QRegularExpression>

#include <algorithm>

namespace tavrin::reports {

namespace {

// The grid columns a failed check can send the cursor to, handed back in FieldCheck::column.
enum GridColumn { ColFieldName = 3, ColDisplayName = 4 };

// The type as the designer lists it, or nothing: only a listed type goes into SQL text.
QString listedType(const QString &reportType)
{
    for (const QString &type : OfferedReportTypes())
        if (type.compare(reportType, Qt::CaseInsensitive) == 0)
            return type;
    // A type that matches no entry ends here, before any SQL is built from it.
    throw db::DbError(db::ErrorKind::InvalidIdentifier, reportType);
}

// Ignores case, since a column the view's description does not list keeps the engine's own
// spelling.
bool isKeyColumn(const QString &name)
{
    static const QStringList keys{QStringLiteral("InvID"),   QStringLiteral("VchID"),  QStringLiteral("VchTypeID"),
                                  QStringLiteral("StockID"), QStringLiteral("MainID"), QStringLiteral("TrID")};
    return keys.contains(name, Qt::CaseInsensitive);
}

// One result column of the type's view(s), in the view's spelling: PostgreSQL gives unquoted
// names in lower case, and a definition must read the same whichever engine saved it.
struct ResultColumn
{
    QString name;
    // The view the column is described in: the type itself, or the type with "Item" appended for
    // the detail view.
    QString table;
};

QList<ResultColumn> readResultColumns(db::Connection &company, const QString &reportType)
{
    const QString type = listedType(reportType);
    const bool detail = HasDetailView(type);
    const QString sql = detail
        ? QStringLiteral("SELECT * FROM %1 AS MasterTable, %1Item AS DetailTable WHERE 1 = 0").arg(type)
        : QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(type);
    // The condition 1 = 0 matches no row, so the recordset serves for its field names and their
    // order alone.
    const db::Recordset rs = company.query(sql);

    QList<ResultColumn> columns;
    QString table = type;
    // Has to follow table: when the loop moves on to the detail view, both change together, or
    // names would be looked up in the wrong description.
    QList<companydb::ViewColumn> described = companydb::ReportViewColumns(table);
    for (int f = 0; f < rs.fieldCount(); ++f) {
        // Columns after the master's last one, "Cancelled", are the detail view's.
        if (detail && f > 0 && columns.constLast().name.compare(u"Cancelled", Qt::CaseInsensitive) == 0
            && table == type) {
            table = type + QStringLiteral("Item");
            described = companydb::ReportViewColumns(table);
        }
        QString name = rs.fieldNames().at(f);
        // A column missing from the description keeps the name the engine returned.
        for (const companydb::ViewColumn &column : described)
            if (column.name.compare(name, Qt::CaseInsensitive) == 0) {
                name = column.name;
                break;
            }
        columns.append({name, table});
    }
    return columns;
}

// An aggregate's call, blanks before its bracket allowed as the expression rule allows them.
const QRegularExpression &aggregateCall()
{
    // The word boundary keeps a longer name that merely ends in SUM from matching. The opening
    // bracket is part of the match, so removing a match removes the bracket too.
    static const QRegularExpression call(QStringLiteral("\\b(?:SUM|AVG|MIN|MAX)\\s*\\("),
                                         QRegularExpression::CaseInsensitiveOption);
    return call;
}

bool isNone(const QString &function)
{
    const QString name = function.trimmed();
    return name.isEmpty() || name.compare(u"None", Qt::CaseInsensitive) == 0;
}

bool isNumberText(const QString &text)
{
    // Digits with an optional fraction: "12" and "12.5" pass, ".5", "5." and a signed number do
    // not. Signs never get here from the field check, which splits on them first.
    static const QRegularExpression number(QStringLiteral("^[0-9]+(\\.[0-9]+)?$"));
    return number.match(text).hasMatch();
}

// A column named in a custom field's expression, upper-cased, and whether an aggregate holds it.
struct ColumnUse
{
    QString name;
    bool inAggregate = false;
};

// The words of an expression that IsSafeExpression passed, with their bracket context.
QList<ColumnUse> columnUses(const QString &upperExpression)
{
    // In "SUM(AMOUNT)*RATE", SUM and its bracket push true, so AMOUNT is recorded as held by an
    // aggregate; the closing bracket pops it, and RATE is recorded as outside. The text must
    // already be upper-cased, because the aggregate names are compared exactly.
    QList<ColumnUse> uses;
    QList<bool> brackets; // per open bracket: opened by an aggregate
    qsizetype i = 0;
    const qsizetype n = upperExpression.size();
    while (i < n) {
        const QChar c = upperExpression.at(i);
        if (c.isLetter() || c == u'_') {
            const qsizetype start = i;
            while (i < n && (upperExpression.at(i).isLetterOrNumber() || upperExpression.at(i) == u'_'))
                ++i;
            const QString word = upperExpression.mid(start, i - start);
            qsizetype next = i;
            while (next < n && upperExpression.at(next).isSpace())
                ++next;
            const bool aggregate = next < n && upperExpression.at(next) == u'('
                && (word == u"SUM" || word == u"AVG" || word == u"MIN" || word == u"MAX");
            if (aggregate) {
                brackets.append(true);
                // Steps past the bracket just pushed; otherwise the loop would meet it again and
                // push a second entry that its one closing bracket could not balance.
                i = next + 1;
            } else {
                // Looks at every open bracket, not just the innermost, so in "SUM((A+B))" both A
                // and B count as inside the aggregate.
                uses.append({word, brackets.contains(true)});
            }
            continue;
        }
        if (c.isDigit()) {
            // Consumes a number whole, so that it is not recorded as a column use.
            while (i < n && (upperExpression.at(i).isDigit() || upperExpression.at(i) == u'.'))
                ++i;
            continue;
        }
        if (c == u'(')
            brackets.append(false);
        else if (c == u')' && !brackets.isEmpty())
            brackets.removeLast();
        ++i;
    }
    return uses;
}

// A FieldCheck starts out as passed, so a refusal has to clear the flag as well as fill in the
// message and the cursor's place.
FieldCheck refused(const QString &message, int row, int column)
{
    FieldCheck check;
    check.passed = false;
    check.message = message;
    check.row = row;
    check.column = column;
    return check;
}

} // namespace

FieldKind GetDataType(int fieldsType)
{
    switch (fieldsType) {
    case 129:
    case 200: return FieldKind::Text;
    case 135: return FieldKind::Date;
    default: return FieldKind::Numeric;
    }
}

FieldKind ColumnKind(const QString &view, const QString &column)
{
    // Tested before the description, so these names are text even where the view describes them as
    // numbers.
    if (column.contains(u"InvNo", Qt::CaseInsensitive) || column.contains(u"VchNo", Qt::CaseInsensitive))
        return FieldKind::Text;
    for (const companydb::ViewColumn &described : companydb::ReportViewColumns(view)) {
        if (described.name.compare(column, Qt::CaseInsensitive) != 0)
            continue;
        switch (described.kind) {
        case companydb::ViewColumnKind::Text: return FieldKind::Text;
        case companydb::ViewColumnKind::Date: return FieldKind::Date;
        case companydb::ViewColumnKind::Number: return FieldKind::Numeric;
        }
    }
    // Reached when the view's description does not list the column.
    return FieldKind::Numeric;
}

FieldRows ReadViewFields(db::Connection &company, const QString &reportType, const QString &amountFormat)
{
    FieldRows rows;
    const QList<ResultColumn> columns = readResultColumns(company, reportType);
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const ResultColumn &column = columns.at(i);
        if (isKeyColumn(column.name))
            continue;
        FieldRow row;
        // The 1-based position in the full result, counted before key columns are skipped, so the
        // numbers can have gaps: with a key column first, the first row carries 2. It is above 0
        // for every view column, which is how the field check tells them from custom rows.
        row.rowData = int(i + 1);
        row.fieldName = column.name;
        row.displayName = column.name;
        row.table = column.table;
        switch (ColumnKind(column.table, column.name)) {
        case FieldKind::Numeric:
            row.dataType = QStringLiteral("Numeric");
            row.format = amountFormat;
            row.alignment = QStringLiteral("right");
            break;
        case FieldKind::Date:
            row.dataType = QStringLiteral("Date");
            row.format = amountFormat;
            row.alignment = QStringLiteral("Left");
            break;
        case FieldKind::Text:
            row.dataType = QStringLiteral("Text");
            row.alignment = QStringLiteral("Left");
            break;
        }
        rows.append(row);
    }
    rows.append(FieldRow{});
    return rows;
}

QStringList ViewColumns(db::Connection &company, const QString &reportType)
{
    // Unlike ReadViewFields this keeps the key columns. A name occurring in both the master and
    // the detail view is listed once, as first met.
    QStringList names;
    for (const ResultColumn &column : readResultColumns(company, reportType))
        if (!names.contains(column.name, Qt::CaseInsensitive))
            names.append(column.name);
    return names;
}

bool MarkAggregatedFields(FieldRows &rows)
{
    bool marked = false;
    for (FieldRow &row : rows) {
        if (!row.view)
            continue;
        // Either sign is enough: a function chosen for the row, or an aggregate written into the
        // field name itself.
        if (!isNone(row.function) || row.fieldName.contains(aggregateCall())) {
            row.aggregated = true;
            marked = true;
        }
    }
    return marked;
}

FieldCheck ValidateFieldGrid(FieldRows &rows)
{
    // Has to run before the checks, because the grouping step below reads each row's aggregated
    // mark.
    const bool aggregated = MarkAggregatedFields(rows);

    for (qsizetype i = 0; i < rows.size(); ++i) {
        const FieldRow &row = rows.at(i);
        const int gridRow = int(i + 1);
        const bool hasName = !row.fieldName.trimmed().isEmpty();
        const bool hasCaption = !row.displayName.trimmed().isEmpty();
        // A caption that is not blank has at least one character, so at(0) stays in range.
        if (hasName && hasCaption && (row.view || row.input) && row.displayName.at(0).isDigit())
            return refused(QStringLiteral("Invalid field diaplay name. Starting character of the display name should "
                                          "be an alphabet. Please correct the entry and try again."),
                           gridRow, ColDisplayName);
        if (hasName && hasCaption && !row.view && row.sort)
            return refused(QStringLiteral("Please select the view property for the field '%1'.").arg(row.fieldName),
                           gridRow, ColFieldName);
        // Exactly one of the two is filled in on a row that is viewed or used as input.
        if (hasName != hasCaption && (row.view || row.input))
            return refused(QStringLiteral("Please input field name and display name for the field %1 - %2")
                               .arg(row.fieldName, row.displayName),
                           gridRow, ColDisplayName);
        if (!hasName && !hasCaption && (row.view || row.sort))
            return refused(QStringLiteral("Please input field name and alias name for the field %1 - %2")
                               .arg(row.fieldName, row.displayName),
                           gridRow, ColDisplayName);
    }

    // Upper-cased to match the upper-cased expressions. ReadViewFields makes no row for a key
    // column, so an expression naming one is refused below.
    QStringList viewColumns;
    for (const FieldRow &row : rows)
        if (row.rowData > 0)
            viewColumns.append(row.fieldName.toUpper());

    QStringList grouping;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const FieldRow &row = rows.at(i);
        const QString expression = row.fieldName.trimmed().toUpper();
        // Every custom field the query will use is checked, aggregated or not, since its
        // expression is written into the query as it stands; so is the blank last row, should
        // something typed there not yet have made it a custom row.
        if (row.rowData > 0 || expression.isEmpty() || !(row.view || row.input || row.sort))
            continue;
        const int gridRow = int(i + 1);
        static const QRegularExpression operators(QStringLiteral("[+\\-*/]"));
        for (QString term : expression.split(operators)) {
            // The aggregate call goes before the loose brackets, since its pattern needs the
            // bracket. "SUM(AMOUNT)/2" splits into "SUM(AMOUNT)" and "2", which leaves AMOUNT to
            // look up and 2 to pass as a number.
            term.remove(aggregateCall());
            term.remove(u'(');
            term.remove(u')');
            term = term.trimmed();
            // Empty terms are let through because a leading sign produces one: "-5" splits into an
            // empty term and "5".
            if (!term.isEmpty() && !isNumberText(term) && !viewColumns.contains(term))
                return refused(QStringLiteral("Please verify the field '%1' for the report.").arg(term), gridRow,
                               ColFieldName);
        }
        // Each term alone may be sound while the whole is not ("SUM AMOUNT", a stray bracket).
        if (!IsSafeExpression(expression, viewColumns))
            return refused(QStringLiteral("Please verify the field '%1' for the report.").arg(row.fieldName.trimmed()),
                           gridRow, ColFieldName);
        // Only a viewed expression without a function of its own can add grouping columns, and
        // only when some row is aggregated.
        if (!aggregated || !row.view || !isNone(row.function))
            continue;
        // A column used outside an aggregate must be grouped on, unless it is grouped already as
        // a viewed plain field. Numbers need nothing: a number in GROUP BY names a select column.
        for (const ColumnUse &use : columnUses(expression)) {
            if (use.inAggregate || grouping.contains(use.name))
                continue;
            // A view column counts as grouped when it is viewed, has no function and carries no
            // aggregated mark.
            const bool groupedAlready = std::any_of(rows.cbegin(), rows.cend(), [&](const FieldRow &other) {
                return other.rowData > 0 && other.view && isNone(other.function) && !other.aggregated
                    && other.fieldName.toUpper() == use.name;
            });
            if (!groupedAlready)
                grouping.append(use.name);
        }
    }

    FieldCheck check;
    if (aggregated)
        for (const QString &name : grouping)
            check.customGrouping += u',' + name;
    return check;
}

} // namespace tavrin::reports
