#pragma once

// The Advanced mode of the edit window: the search grid's rows for a kind, and the filter
// that the filled rows make of them.
//
// How the edit window uses it:
//
//   // Advanced, Refresh, or a node clicked in the Advanced mode (keep the rows when the
//   // kind is the one the grid was built for, so typed values stay):
//   std::vector<shell::SearchRow> rows = shell::SearchRows(kind, parentKind, settings.WorkingDate);
//   // rows.empty(): the kind has no search (a parent kind without a listing).
//   // The grid shows rows[i].field.name, shell::SearchTypeText(rows[i].field.type), rows[i].value.
//
//   // After every change of a value:
//   const shell::SearchFilter filter = shell::BuildSearchFilter(rows, connection.dialect());
//   // filter.text is empty or " and <condition> and <condition> ...", to be appended after
//   // the listing's own condition; filter.params are its bound values, in order, to be
//   // appended after the listing's own. The listing must have a WHERE already
//   // ("WHERE 1 = 1" where it has no condition of its own).
//
// Every value is bound: text as a LIKE pattern with %, _ and the escape character made
// literal, dates as dates (compared on the date alone), numbers as numbers.

#include "platform/db/Dialect.h"

#include <QDate>
#include <QString>
#include <QVariantList>

#include <optional>
#include <utility>
#include <vector>

namespace tavrin::shell {

enum class SearchType { Text, Numeric, Date };

struct SearchField
{
    QString name;     // as the grid shows it and the listing's query names it
    SearchType type = SearchType::Text;
    QString table;     // the table that holds it; empty for a view's column
    QString qualifier; // what the listing's query calls that table; empty: the name alone
};

struct SearchRow
{
    SearchField field;
    QString value; // as typed; blank adds no condition
};

struct SearchFilter
{
    QString text; // empty, or " and ..." with "?" for each value
    QVariantList params;
};

// "Text", "Numeric" or "Date", as the grid's type column shows it.
QString SearchTypeText(SearchType type);

// The search fields of a kind: a master kind's name ("Admission"), or for a voucher type
// the kind's parent (its base type, 7 to 51) with kind naming the voucher type. Empty when
// the kind has no search.
std::vector<SearchField> SearchFields(const QString &kind, int parentKind);

// The rows a fresh search grid holds: every field with an empty value, but a voucher date
// ("VchDate", "VoucherDate") from the working date to itself.
std::vector<SearchRow> SearchRows(const QString &kind, int parentKind, const QDate &workingDate);

// The value a fresh voucher-date row gets: "<date> To <date>".
QString SearchDateRangeText(const QDate &from, const QDate &to);

// A date typed in a search value: dd-MMM-yyyy, dd/MMM/yyyy (English month names whatever
// the locale), dd-MM-yyyy, dd/MM/yyyy or yyyy-MM-dd. An invalid date when it is none of them.
QDate ParseSearchDate(const QString &text);

// The bounds of a date search value: one date gives itself as both; "<date> to <date>"
// (in any case) its two dates. Nothing when either bound is not a date.
std::optional<std::pair<QDate, QDate>> ParseSearchDateRange(const QString &text);

// The numeric value of a typed text, read as far as it is a number ("12abc" gives 12,
// "abc" gives 0): a whole number as an integer, otherwise a double.
QVariant SearchNumber(const QString &text);

// One condition per row whose name and value are not blank. Field names must be plain
// identifiers (they come from SearchFields); another name throws db::DbError InvalidIdentifier.
SearchFilter BuildSearchFilter(const std::vector<SearchRow> &rows, const db::Dialect &dialect);

} // namespace tavrin::shell
