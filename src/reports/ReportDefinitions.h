#pragma once

#include "ReportDesign.h"

#include <QList>
#include <QString>

#include <optional>

namespace tavrin::db {
class Connection;
class Recordset;
class Transaction;
} // namespace tavrin::db

// Report definitions: the tblReports row, its list encodings and how it is stored. The
// encodings are written and read exactly as the designer always kept them (separators ",",
// "æ", "Ç", "ô" and "á"), so that older definitions and archives stay readable.
namespace tavrin::reports {

// What the designer holds of a definition when it saves it.
struct DefinitionDraft
{
    QString name;
    QString heading;
    QString reportType;
    FieldRows fields;
    QList<SubTotalRow> subTotals;
    SubTotalMode subTotalMode = SubTotalMode::Simple;
    QString customGrouping;
    bool distinct = false;
    // The select text built from the fields (" Select ..."), stored as QueryString.
    QString queryText;
};

// The row the draft is stored as (its id left 0). Marks the aggregated rows of the draft's
// fields first, as the save does.
ReportDefinition EncodeDefinition(DefinitionDraft &draft);

// A stored definition laid over the view's own rows (ReadViewFields): viewed fields moved to
// their stored places and ticked, custom fields added, stored fields the view no longer has
// dropped, inputs, sorts, functions and captions applied, the aggregated marks set.
struct LoadedDefinition
{
    FieldRows fields;
    QList<SubTotalRow> subTotals;
    SubTotalMode subTotalMode = SubTotalMode::Simple;
    QString customGrouping;
    bool distinct = false;
    // 1-based positions among the viewed fields, comma-separated.
    QString dateColumns;
    QString numberColumns;
};
LoadedDefinition DecodeDefinition(const ReportDefinition &stored, FieldRows viewFields);

// Saves a new definition (a new id from NextId inside the transaction) or replaces the one of
// the given id (deleted and inserted under the same id). Returns the id.
qint64 SaveDefinition(db::Transaction &transaction, ReportDefinition definition, std::optional<qint64> editedId);
std::optional<ReportDefinition> ReadDefinition(db::Connection &company, qint64 reportId);
// The row's columns, in the order the designer has always written them.
QStringList DefinitionColumns();
// One row of a recordset that holds every one of those columns (found by name, in any case).
ReportDefinition DefinitionOfRow(const db::Recordset &rows, int row);
// Whether a row was removed.
bool DeleteDefinition(db::Connection &company, qint64 reportId);
// Whether another definition (not editedId) already has the name.
bool ReportNameTaken(db::Connection &company, const QString &name, std::optional<qint64> editedId);

// The tree of definitions: one entry per report type present, each with its definitions by
// name. An empty filter lists every type.
struct DefinitionEntry
{
    qint64 reportId = 0;
    QString reportName;
    bool operator==(const DefinitionEntry &) const = default;
};
struct DefinitionType
{
    QString reportType;
    QList<DefinitionEntry> definitions;
    bool operator==(const DefinitionType &) const = default;
};
QList<DefinitionType> ListDefinitions(db::Connection &company, const QString &reportTypeFilter = {});

// Whether every part of the row that reaches SQL text keeps to the designer's rules
// (DesignRules.h) against the view's columns: the type, the fields and custom expressions,
// the functions, the captions and the custom grouping text.
bool DefinitionKeepsRules(const ReportDefinition &definition, const QStringList &viewColumns);

} // namespace tavrin::reports
