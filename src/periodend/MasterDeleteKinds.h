#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <vector>

namespace tavrin::db {
class Connection;
}

// Each master kind the edit window can delete, as data: which rows it never deletes, what
// must not refer to a master before it goes, the statements that remove it and what is
// written about it. The frame in DeleteMasters walks these; nothing here runs SQL.
namespace tavrin::periodend {

// What the frame knows of the master being judged when it binds a statement.
struct MasterEntry
{
    qint64 id = 0;
    // A student's customer ledger, read before the checks (0 when the student has none).
    qint64 ledgerId = 0;
};

// The values of a statement's "?" placeholders. Without one, every placeholder takes the id.
using Binder = QVariantList (*)(const MasterEntry &entry);

struct ReferenceCheck
{
    // SQL with "?" placeholders; the first column of its rows is listed in the piece. Where
    // likeOperand is set, "%1" in the text becomes that operand's portable LIKE against "?".
    const char *sql;
    // A plain piece's heading, or a named piece's phrase.
    const char *heading;
    bool named = false;
    Binder bind = nullptr;
    const char *likeOperand = nullptr;
};

struct DeleteStatement
{
    const char *sql;
    // The statement that removes the master's own row: the master counts as deleted when it
    // removes one.
    bool ownRow = false;
    Binder bind = nullptr;
};

// Where a master's name is read from, for its named pieces and its audit text.
struct NameSource
{
    const char *table = nullptr;
    const char *column = nullptr;
    const char *key = nullptr;
};

enum class CheckMode { FirstHit, AllChecks };

enum class AfterDelete {
    Nothing,
    // The ledger's opening postings go with it.
    LedgerOpenings,
};

enum class AfterWalk {
    Nothing,
    // The explorer lists voucher types: rebuilt when any went.
    RebuildExplorer,
};

struct MasterKind
{
    QStringList keys;
    // Ids 1 to this are the default rows every company carries, never deleted (0: none).
    qint64 protectedUpTo = 0;
    CheckMode mode = CheckMode::FirstHit;
    // A named piece: label + name, CR LF, phrase, CR LF, list.
    const char *label = nullptr;
    NameSource name;
    std::vector<ReferenceCheck> checks;
    std::vector<DeleteStatement> deletes;
    const char *auditText = "";
    // The audit text is followed by the master's name.
    bool auditWithName = false;
    AfterDelete afterDelete = AfterDelete::Nothing;
    AfterWalk afterWalk = AfterWalk::Nothing;
    // Students only: their ledger is read first, and rows of their daily records keep them
    // without a word (see studentKeptSilently).
    bool student = false;
    // Voucher types only: the audit text carries the voucher type read back from tblVoucher.
    bool voucherTypeAudit = false;
};

// The kind under that key, compared in full and minding case; nullptr for a kind that has
// no deletion here ("Area", "Currency" ...).
const MasterKind *FindMasterKind(const QString &key);

// Every kind, for the tests that run each one.
const std::vector<MasterKind> &MasterKinds();

// The tables whose rows keep a student without any piece, in the order they are asked.
const QStringList &StudentDailyRecordTables();

} // namespace tavrin::periodend
