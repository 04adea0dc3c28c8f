#pragma once

namespace tavrin::db {

class Connection;

// SQLite folds only A to Z in NOCASE and LIKE, while PostgreSQL's citext folds every letter:
// "ZOË" and "Zoë" must be one name on both. Text columns therefore use a collation of our own
// that compares by each character's lower-case form, and LIKE matches the same way. Ordering
// is by code point of the lower-case text, as citext orders under a C.UTF-8 server.
//
// The collation has a name of its own rather than taking over NOCASE: a file whose indexes are
// ordered by it must not be written by a program that orders them by NOCASE's ASCII-only rule.
// The sqlite3 tool and older builds of this program then refuse the text columns ("no such
// collation sequence") instead of misplacing index entries.
inline constexpr char FoldingCollation[] = "TAVRIN_NOCASE";

// Registers the collation and the folding LIKE on every SQLite connection this process opens
// from now on, whoever opens it (our connections, the backup check's own, the benchmarks' raw
// side). Safe to call any number of times.
void installSqliteTextRules();

// Files made before the collation existed declare "TEXT COLLATE NOCASE". Moves every such table
// to the folding collation and rebuilds its indexes in one transaction, checked before commit.
// When that cannot be done (the file is read-only or busy, or two values that differed only in
// the case of a non-ASCII letter now collide in a unique index), the file is left exactly as it
// was and keeps NOCASE's rule; the next open tries again. Returns whether the file now folds
// every letter.
bool adoptFoldingCollation(Connection &connection);

} // namespace tavrin::db
