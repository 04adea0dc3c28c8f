#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

namespace tavrin::bench {

// Each comparison is one benchmark that does the same work through our layer and the plain
// way (the bare Qt driver, the sqlite3 library, libxlsxwriter fed from vectors), the two taking
// turns. The report divides the one time by the other and sets it against the target, where
// there is one.
struct Comparison
{
    const char *label;
    const char *name;        // the benchmark's name
    double sqliteTarget = 0; // the highest layer/raw we accept; 0 for none
    double postgresTarget = 0;
};

// Registers the benchmark under the comparison's name (interleaved sides, manual time, in
// milliseconds) and keeps the comparison for its ratio line: every comparison registered here
// is summed up at the end of the run, so none can be left out of the report.
benchmark::internal::Benchmark *registerComparison(const Comparison &comparison, int iterations,
                                                   std::function<void(benchmark::State &)> body);

// In the order they were registered.
const std::vector<Comparison> &registeredComparisons();

} // namespace tavrin::bench
