#include "RatioReporter.h"

#include "Comparisons.h"

#include <cstdio>

namespace tavrin::bench {

namespace {

double toMilliseconds(double time, benchmark::TimeUnit unit)
{
    switch (unit) {
    case benchmark::kNanosecond: return time / 1e6;
    case benchmark::kMicrosecond: return time / 1e3;
    case benchmark::kMillisecond: return time;
    case benchmark::kSecond: return time * 1e3;
    }
    return time;
}

} // namespace

void RatioReporter::ReportRuns(const std::vector<Run> &runs)
{
    ConsoleReporter::ReportRuns(runs);
    // Wall-clock time: on PostgreSQL most of the work happens in the server, which the
    // process's CPU time would not see. Aggregates of repetitions are left out; the plain
    // runs are averaged below instead.
    for (const Run &run : runs) {
        if (run.run_type != Run::RT_Iteration || run.error_occurred)
            continue;
        Timing &timing = m_timings[run.run_name.function_name];
        timing.milliseconds += toMilliseconds(run.GetAdjustedRealTime(), run.time_unit);
        ++timing.repetitions;
    }
}

void RatioReporter::printRatios(std::ostream &out, const std::string &engine) const
{
    for (const Comparison &comparison : AllComparisons) {
        const auto layer = m_timings.find(comparison.layer);
        const auto raw = m_timings.find(comparison.raw);
        if (layer == m_timings.end() || raw == m_timings.end())
            continue;
        const double layerMs = layer->second.milliseconds / layer->second.repetitions;
        const double rawMs = raw->second.milliseconds / raw->second.repetitions;
        if (rawMs <= 0)
            continue;
        char line[256];
        std::snprintf(line, sizeof line, "%s: layer/raw = %.2f (layer %.1f ms, raw %.1f ms, %s)",
                      comparison.label, layerMs / rawMs, layerMs, rawMs, engine.c_str());
        out << line << '\n';
    }
    out.flush();
}

} // namespace tavrin::bench
