#include "Interleaved.h"

#include "platform/db/DbError.h"

#include <chrono>

namespace tavrin::bench {

namespace {

double millisecondsOf(const Sides &sides, const std::function<void()> &side)
{
    if (sides.prepare)
        sides.prepare();
    const auto start = std::chrono::steady_clock::now();
    side();
    const std::chrono::duration<double, std::milli> taken = std::chrono::steady_clock::now() - start;
    if (sides.check)
        sides.check();
    return taken.count();
}

} // namespace

void runInterleaved(benchmark::State &state, const Sides &sides)
{
    try {
        // Caches, the server's plans and the file system meet both sides once before anything
        // counts, so neither pays for a cold start.
        millisecondsOf(sides, sides.layer);
        millisecondsOf(sides, sides.raw);
        double layerMs = 0;
        double rawMs = 0;
        bool layerFirst = true;
        for (auto _ : state) {
            // Taking turns at going first: a drift in the machine's speed falls on both alike.
            double layer = 0;
            double raw = 0;
            if (layerFirst) {
                layer = millisecondsOf(sides, sides.layer);
                raw = millisecondsOf(sides, sides.raw);
            } else {
                raw = millisecondsOf(sides, sides.raw);
                layer = millisecondsOf(sides, sides.layer);
            }
            layerFirst = !layerFirst;
            layerMs += layer;
            rawMs += raw;
            state.SetIterationTime((layer + raw) / 1000.0);
        }
        state.counters["layer_ms"] = benchmark::Counter(layerMs, benchmark::Counter::kAvgIterations);
        state.counters["raw_ms"] = benchmark::Counter(rawMs, benchmark::Counter::kAvgIterations);
        state.counters["layer/raw"] = benchmark::Counter(rawMs > 0 ? layerMs / rawMs : 0);
    } catch (const db::DbError &error) {
        state.SkipWithError(qPrintable(error.message()));
    }
}

} // namespace tavrin::bench
