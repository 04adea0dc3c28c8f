#pragma once

#include "shell/PickLists.h"

#include <QList>
#include <QString>

#include <optional>

namespace tavrin::db {
class Connection;
class Transaction;
} // namespace tavrin::db

// Concession templates (tblConcessionTemplate): a named list of reductions, one line per fee
// head, each a per cent of the head's fee or a fixed amount. The joinings read a due's
// concession from the line of its head.
namespace tavrin::fees::ConcessionTemplates {

// What one line gives off a fee: a per cent or an amount, never both.
struct Concession
{
    double percent = 0;
    double amount = 0;
    bool operator==(const Concession &) const = default;
};

// Which of the two the user has just typed.
enum class ConcessionField { Percent, Amount };

// The line as it stands once `entered` was typed: a per cent other than 0 clears the amount
// and is held to 100 at most; an amount other than 0 clears the per cent. A 0 typed into
// either leaves the other as it was. The window applies it as the user types, and the save
// applies it with the per cent first, so no line is stored with both.
Concession SettleConcession(Concession line, ConcessionField entered);

struct TemplateLine
{
    // The stored line's key (the table's identity); 0 for a line not yet stored.
    qint64 id = 0;
    // The line's row number in the window's grid, stored as its Slno.
    int slNo = 0;
    qint64 feesId = 0;
    // As read; the save does not use it.
    QString feesName;
    double percent = 0;
    double amount = 0;
};

struct TemplateRecord
{
    // 0 for a new template: the save numbers it.
    qint64 id = 0;
    QString name;
    QList<TemplateLine> lines;
};

// The template of that id with its lines by Slno, then head name; nothing when it has no line
// (a line whose head is gone is not read). Throws DbError.
std::optional<TemplateRecord> ReadTemplate(db::Connection &company, qint64 id);

// Writes the template in the caller's transaction and returns its id: a new one (the highest
// id plus one, read inside the transaction) or record.id. Of a stored template, the lines
// loaded (loadedLineIds) that the record no longer holds are deleted by their key, and the
// record's lines with a key are updated by it, or inserted again when their row is gone; new
// lines are inserted. Every line is written with the record's name, trimmed, and its per cent
// and amount settled (SettleConcession) and rounded to the company's decimals. Throws DbError.
qint64 SaveTemplate(db::Transaction &transaction, const TemplateRecord &record, const QList<qint64> &loadedLineIds);

} // namespace tavrin::fees::ConcessionTemplates
