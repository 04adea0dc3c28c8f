#pragma once

namespace tavrin::bench {

// Each comparison is one piece of work done twice in the same run: through our layer and
// through the bare Qt driver. The report divides the one time by the other.
struct Comparison
{
    const char *label;
    const char *layer;
    const char *raw;
};

inline constexpr Comparison InsertWithNextId{"insert 100000 rows with NextId", "InsertWithNextId/layer",
                                             "InsertWithNextId/raw"};
inline constexpr Comparison GroupedSum{"grouped sum over 1000000 rows", "GroupedSum/layer", "GroupedSum/raw"};

inline constexpr Comparison AllComparisons[] = {InsertWithNextId, GroupedSum};

} // namespace tavrin::bench
