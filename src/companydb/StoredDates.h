#pragma once

#include <QDate>
#include <QVariant>

namespace tavrin::companydb {

// A date as older books kept it in a text column: the engine's own ISO form, or one of the
// forms a date cell of this program was typed in ("15/Mar/2026", "15-Mar-2026", "15/Mar/26",
// "15/03/2026"); a date value is taken as it is. Invalid for anything that is no date.
QDate DateOfStoredValue(const QVariant &value);

// A posting's reconcile date as stored (or as typed into its grid cell): invalid when it is
// no date, and for the blank dates of old books (1 January 1975 and earlier). Whether a
// posting is reconciled is decided by this alone.
QDate ParseReconcileDate(const QVariant &stored);

} // namespace tavrin::companydb
