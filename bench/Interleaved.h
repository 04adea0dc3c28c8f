#pragma once

#include <benchmark/benchmark.h>

#include <functional>

namespace tavrin::bench {

// The two sides of one comparison: the same work through our layer and done the plainest
// way the engine offers.
struct Sides
{
    std::function<void()> prepare; // before each run of either side, not timed
    std::function<void()> layer;
    std::function<void()> raw;
    std::function<void()> check; // after each run of either side, not timed; throws when the work is wrong
};

// Runs both sides once untimed, then once each per benchmark iteration, taking turns at going
// first, and reports each side's mean time as the counters "layer_ms" and "raw_ms" and their
// quotient as "layer/raw". Register with UseManualTime(): the iteration time is the two sides
// together. A DbError skips the benchmark with its message.
void runInterleaved(benchmark::State &state, const Sides &sides);

} // namespace tavrin::bench
