#pragma once

#include <QList>

namespace tavrin::reports {

// The cost centres a report window's statements count, as ids that the statements bind (never
// as SQL text). Each statement takes it by value when it runs: a report keeps its figures until
// it is refreshed, whatever the user ticks in between.
struct CostCentreFilter
{
    // The cost centres ticked in the window's list; empty when cost centres are not in use,
    // which counts every cost centre.
    QList<qint64> selected;
    // The cost centres the logged-in user may not see. A statement where the selection plays no
    // part still leaves these out.
    QList<qint64> barred;

    bool filters() const { return !selected.isEmpty(); }
    bool operator==(const CostCentreFilter &) const = default;
};

} // namespace tavrin::reports
