/*
 * Works out, for each report view, the names of its columns in select order and whether each holds
 * text, a number or a date. A lookup goes through a table built once, on first use, by parsing
 * every view's SELECT: the FROM part is turned into a map from alias to source, then each select
 * item is resolved against that map. A sub-select in the FROM part is parsed by the same routine,
 * so kinds travel outward from the base tables through nested levels. Any form the parser does not
 * know ends in a std::logic_error.
 */
#include "ReportViewColumns.h"

#include "CompanySchema.h"
#include "ReportViewStatements.h"

#include "platform/db/Schema.h"

#include <QHash>
#include <QRegularExpression>

#include <stdexcept>

// The description is read from the views' own statements: a column taken straight from a table
// has the kind of the table's column, so a view and its description cannot drift apart. Only
// what a view computes needs its kind stated here. The statements are our own fixed text, so
// the reading below knows only the forms they use, and fails loudly on any other.

namespace tavrin::companydb {

namespace {

using Columns = QList<ViewColumn>;

// The kinds of the columns a view computes, by the name the view gives them.
const QHash<QString, ViewColumnKind> &computedKinds()
{
    // Keys must be lower case, because describeSelect lowers a column's name before looking it up
    // here. A view that gains a computed column under a new name needs an entry, or the
    // description throws.
    static const QHash<QString, ViewColumnKind> kinds{
        {QStringLiteral("id"), ViewColumnKind::Text},       // the voucher and line key as text
        {QStringLiteral("drledger"), ViewColumnKind::Text}, // a ledger's alias looked up
        {QStringLiteral("crledger"), ViewColumnKind::Text},
        {QStringLiteral("qoh"), ViewColumnKind::Number}, // quantity on hand from the history
        {QStringLiteral("value"), ViewColumnKind::Number},
    };
    return kinds;
}

// Never returns, which is why the callers can end on it without a return value. At most 200
// characters of the offending text go into the message.
[[noreturn]] void unreadable(const QString &what, const QString &text)
{
    throw std::logic_error(
        QStringLiteral("The report view description cannot read %1: %2").arg(what, text.left(200)).toStdString());
}

ViewColumnKind kindOf(db::ColumnType type, const QString &column)
{
    switch (type) {
    case db::ColumnType::Id:
    case db::ColumnType::Integer:
    case db::ColumnType::Real:
    case db::ColumnType::Bit: return ViewColumnKind::Number;
    case db::ColumnType::Text: return ViewColumnKind::Text;
    case db::ColumnType::Date:
    case db::ColumnType::DateTime: return ViewColumnKind::Date;
    // Leaves the switch for the throw below, since a blob has no kind a report could use.
    case db::ColumnType::Blob: break;
    }
    unreadable(QStringLiteral("a column of no report kind"), column);
}

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Where the keyword stands at bracket depth 0 from `from` on, outside quotes; -1 when nowhere.
qsizetype findTopLevel(const QString &text, const QString &keyword, qsizetype from = 0)
{
    int depth = 0;
    bool quoted = false;
    for (qsizetype i = from; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A doubled quote inside a literal flips the flag twice, so the scan is still inside the
        // literal after it.
        if (c == u'\'') {
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            // The depth is counted from the starting position, so a search must begin outside any
            // bracket for depth 0 to mean the outer statement.
            --depth;
        } else if (depth == 0 && text.mid(i, keyword.size()).compare(keyword, Qt::CaseInsensitive) == 0
                   && (i == 0 || !isWordChar(text.at(i - 1)))
                   && (i + keyword.size() >= text.size() || !isWordChar(text.at(i + keyword.size())))) {
            return i;
        }
    }
    return -1;
}

// The items of a select list, cut at the commas of bracket depth 0.
QStringList selectItems(const QString &list)
{
    // For "a.x, F(b.y, 0) AS value" the first comma is at depth 0 and cuts, the second is at depth
    // 1 and does not, which gives two items.
    QStringList items;
    int depth = 0;
    bool quoted = false;
    qsizetype start = 0;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QChar c = list.at(i);
        if (c == u'\'')
            quoted = !quoted;
        else if (!quoted && c == u'(')
            ++depth;
        else if (!quoted && c == u')')
            --depth;
        else if (!quoted && depth == 0 && c == u',') {
            items.append(list.mid(start, i - start).trimmed());
            start = i + 1;
        }
    }
    // The last item has no comma after it. An empty list yields one empty item, which
    // describeSelect then refuses.
    items.append(list.mid(start).trimmed());
    return items;
}

// What an alias of the FROM part stands for: a table, or a sub-select with its columns.
struct Source
{
    // Null for a sub-select; columnKind takes this as the sign to search the columns below
    // instead. The pointer is not owned.
    const db::TableDef *table = nullptr;
    Columns columns;
};

// Declared ahead because it and sourcesOf call each other for nested selects.
Columns describeSelect(const QString &select);

// Expects the text after the FROM keyword, up to WHERE. Aliases are stored in lower case, and
// lookups must lower theirs too.
QHash<QString, Source> sourcesOf(const QString &fromPart)
{
    QHash<QString, Source> sources;
    const QString from = fromPart.trimmed();
    if (from.startsWith(u'(')) {
        // "(SELECT ...) alias"
        int depth = 0;
        qsizetype close = -1;
        // Finds the bracket that closes the first one: in "(SELECT F(a.x) FROM t a) s" the depth
        // runs 1, 2, 1, 0, and what follows the last bracket is the alias s.
        for (qsizetype i = 0; i < from.size() && close < 0; ++i) {
            if (from.at(i) == u'(')
                ++depth;
            else if (from.at(i) == u')' && --depth == 0)
                close = i;
        }
        static const QRegularExpression aliasAfter(QStringLiteral("^\\s*(\\w+)\\s*$"));
        const auto alias = close < 0 ? QRegularExpressionMatch() : aliasAfter.match(from.mid(close + 1));
        if (!alias.hasMatch())
            unreadable(QStringLiteral("a sub-select"), from);
        sources.insert(alias.captured(1).toLower(), Source{nullptr, describeSelect(from.mid(1, close - 1))});
        return sources;
    }
    static const QRegularExpression tableAlias(QStringLiteral("\\b(?:FROM|JOIN)\\s+(\\w+)\\s+(\\w+)"),
                                               QRegularExpression::CaseInsensitiveOption);
    // The caller has cut the keyword off, yet the pattern needs it in front of the first table as
    // it needs JOIN in front of the others.
    const QString fromClause = QStringLiteral("FROM ") + from;
    for (auto it = tableAlias.globalMatch(fromClause); it.hasNext();) {
        const auto match = it.next();
        const db::TableDef *table = findCompanyTable(match.captured(1));
        if (!table)
            unreadable(QStringLiteral("a table"), match.captured(1));
        sources.insert(match.captured(2).toLower(), Source{table, {}});
    }
    return sources;
}

ViewColumnKind columnKind(const Source &source, const QString &column)
{
    if (source.table) {
        for (const db::ColumnDef &def : source.table->columns)
            if (def.name.compare(column, Qt::CaseInsensitive) == 0)
                return kindOf(def.type, column);
    } else {
        for (const ViewColumn &def : source.columns)
            if (def.name.compare(column, Qt::CaseInsensitive) == 0)
                return def.kind;
    }
    unreadable(QStringLiteral("a column"), column);
}

Columns describeSelect(const QString &select)
{
    static const QRegularExpression head(QStringLiteral("^\\s*SELECT\\s+(?:DISTINCT\\s+)?"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto start = head.match(select);
    // Starting after SELECT and skipping brackets passes over the FROM of a sub-select used as a
    // column.
    const qsizetype fromAt = start.hasMatch() ? findTopLevel(select, QStringLiteral("FROM"), start.capturedEnd()) : -1;
    if (fromAt < 0)
        unreadable(QStringLiteral("a statement"), select);
    qsizetype end = findTopLevel(select, QStringLiteral("WHERE"), fromAt);
    if (end < 0)
        end = select.size();
    const QHash<QString, Source> sources = sourcesOf(select.mid(fromAt + 4, end - fromAt - 4));

    static const QRegularExpression reference(QStringLiteral("^(\\w+)\\.(\\w+|\\*)(?:\\s+AS\\s+(\\w+))?$"),
                                              QRegularExpression::CaseInsensitiveOption);
    // The greedy start makes the last AS count: "CAST(a.x AS TEXT) AS id" is named id. The dot
    // must also match line breaks, as an expression may span lines.
    static const QRegularExpression computed(QStringLiteral("^.*\\S\\s+AS\\s+(\\w+)$"),
                                             QRegularExpression::CaseInsensitiveOption
                                                 | QRegularExpression::DotMatchesEverythingOption);
    Columns columns;
    for (const QString &item : selectItems(select.mid(start.capturedEnd(), fromAt - start.capturedEnd()))) {
        // Plain references are tried first, because the computed pattern would also match "a.x AS
        // y".
        if (const auto ref = reference.match(item); ref.hasMatch()) {
            const auto source = sources.constFind(ref.captured(1).toLower());
            if (source == sources.cend())
                unreadable(QStringLiteral("an alias"), item);
            if (ref.captured(2) == u"*") {
                if (source->table)
                    unreadable(QStringLiteral("a table's every column"), item);
                // Keeps the sub-select's own column order, at the place where the star stands.
                columns.append(source->columns);
                continue;
            }
            // "a.x AS y" is reported as y, but its kind is looked up under x, the name the source
            // knows.
            const QString name = ref.captured(3).isEmpty() ? ref.captured(2) : ref.captured(3);
            columns.append({name, columnKind(*source, ref.captured(2))});
        } else if (const auto expr = computed.match(item); expr.hasMatch()) {
            const QString name = expr.captured(1);
            const auto kind = computedKinds().constFind(name.toLower());
            if (kind == computedKinds().cend())
                unreadable(QStringLiteral("a computed column of no stated kind"), item);
            columns.append({name, *kind});
        } else {
            unreadable(QStringLiteral("a select item"), item);
        }
    }
    return columns;
}

const QHash<QString, Columns> &descriptions()
{
    // All views are parsed together, so one unreadable statement makes the lookup of any view
    // throw. A throw leaves the static uninitialised, and the next call parses again.
    static const QHash<QString, Columns> views = [] {
        QHash<QString, Columns> out;
        for (const ReportViewStatement &statement : reportViewStatements())
            out.insert(statement.view.toLower(), describeSelect(statement.select));
        return out;
    }();
    return views;
}

} // namespace

QList<ViewColumn> ReportViewColumns(const QString &view)
{
    // Case does not matter in the view's name. An unknown view gives an empty list, not an
    // exception.
    return descriptions().value(view.toLower());
}

} // namespace tavrin::companydb
