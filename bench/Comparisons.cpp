/*
 * Pairs each benchmark handed to Google Benchmark with an entry in one shared list, which the
 * report reads back in order.
 */
#include "Comparisons.h"

#include <utility>

namespace tavrin::bench {

namespace {

std::vector<Comparison> &comparisons()
{
    // Built on first use, so registrations made while other files' globals initialise find it
    // ready.
    static std::vector<Comparison> all;
    return all;
}

} // namespace

benchmark::internal::Benchmark *registerComparison(const Comparison &comparison, int iterations,
                                                   std::function<void(benchmark::State &)> body)
{
    comparisons().push_back(comparison);
    return benchmark::RegisterBenchmark(comparison.name,
                                        [body = std::move(body)](benchmark::State &state) { body(state); })
        ->Iterations(iterations)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime();
}

const std::vector<Comparison> &registeredComparisons()
{
    return comparisons();
}

} // namespace tavrin::bench
