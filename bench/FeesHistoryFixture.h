#pragma once

#include <QDate>
#include <QList>

namespace tavrin::bench {

class BenchDatabase;

// A school of 3,000 students with five years of fee history (June 2020 to May 2025), for the
// benchmarks of pending dues. Twelve heads: three monthly (BUS FEES 1 for the third of the
// school that comes by bus, under a bus joining; TUITION 21, fine-chargeable, with a fine line
// for every month in each year's structure; LAB 22) and nine yearly (31 to 39, due in June and
// named by that month), all of cost centre 1. Each year a student is in that year's class and
// structure (ids 1 to 5) under a fees joining of his own; every fourth student has a 10 per
// cent concession on TUITION, posted net. Receipts (credit rows copying the due's identity,
// some with a fine paid) settle every due up to December 2024. Every fifth student still owes
// a fine on TUITION November 2024 after paying the month. One transfer per student moves 150
// from TUITION December 2024, which it re-opens, to LAB January 2025. The rows lie in the order
// the months wrote them, students interleaved: about 1.1 million rows.
namespace feeshistory {

constexpr int Students = 3000;
constexpr qint64 CostCentre = 1;

// Dues and fines are read as of the end of March 2025 (the dues of April and May 2025 are
// not yet due).
inline const QDate FeesDate{2025, 3, 31};
inline const QDate VoucherDate{2025, 3, 31};

// What the pending dues of a student hold as of FeesDate with a negative balance allowed:
// his monthly heads for January to March 2025, TUITION December 2024 re-opened by the
// transfer, and TUITION November 2024 for its fine where one is owed.
int pendingLines(int student);
// The groups the bare grouped queries give for one student: his dues on or before FeesDate,
// each head and month once, and his credits, each settled head and month once.
int dueGroups(int student);
int creditGroups(int student);

// Rows of tblFeesHistory in all.
qint64 historyRows();

} // namespace feeshistory

// Makes the fee tables (tblFees, tblFeesStructureDetails, tblConcessionTemplate,
// tblFeesJoining, tblBusJoining, tblFeesHistory) afresh and fills them, the students and the
// fee voucher types, in one transaction; a second call in the same run finds them filled and
// does nothing, unless another comparison has made one of them afresh since. Other
// comparisons' students (ids from 1) and voucher types stay. Throws DbError.
void ensureFeesHistory(BenchDatabase &database);

} // namespace tavrin::bench
