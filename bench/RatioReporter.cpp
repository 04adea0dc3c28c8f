/*
 * Collects the layer and raw times that each benchmark run carries as counters, then turns them
 * into one ratio per registered comparison. ReportRuns fills two maps keyed by function name as
 * results arrive, and printRatios reads them, so it has to come after the runs. Single repetitions
 * take precedence over the "mean" aggregate.
 */
#include "RatioReporter.h"

#include "Comparisons.h"

#include <cstdio>

namespace tavrin::bench {

void RatioReporter::ReportRuns(const std::vector<Run> &runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run &run : runs) {
        if (run.error_occurred)
            continue;
        const auto layer = run.counters.find("layer_ms");
        const auto raw = run.counters.find("raw_ms");
        if (layer == run.counters.end() || raw == run.counters.end())
            continue;
        const std::string &name = run.run_name.function_name;
        // Repetitions of 10 ms and 14 ms add up to 24 over a count of 2, which printRatios
        // averages to 12 ms.
        if (run.run_type == Run::RT_Iteration) {
            Timing &timing = m_repetitions[name];
            timing.layerMs += layer->second.value;
            timing.rawMs += raw->second.value;
            ++timing.repetitions;
        } else if (run.aggregate_name == "mean") {
            // The count of 1 lets printRatios divide a mean like a sum.
            m_means[name] = {layer->second.value, raw->second.value, 1};
        }
    }
}

void RatioReporter::printRatios(std::ostream &out, const std::string &engine) const
{
    for (const Comparison &comparison : registeredComparisons()) {
        auto found = m_repetitions.find(comparison.name);
        if (found == m_repetitions.end()) {
            found = m_means.find(comparison.name);
            if (found == m_means.end())
                continue;
        }
        const Timing &timing = found->second;
        const double layerMs = timing.layerMs / timing.repetitions;
        const double rawMs = timing.rawMs / timing.repetitions;
        // A raw time of zero would leave nothing to divide by.
        if (rawMs <= 0)
            continue;
        const double ratio = layerMs / rawMs;
        const double target = engine == "postgresql" ? comparison.postgresTarget : comparison.sqliteTarget;
        char verdict[64] = "";
        // Without a positive target the line ends with no verdict.
        if (target > 0)
            std::snprintf(verdict, sizeof verdict, ", target %.1f %s", target, ratio <= target ? "met" : "MISSED");
        char line[320];
        std::snprintf(line, sizeof line, "%s: layer/raw = %.2f (layer %.1f ms, raw %.1f ms, %s%s)", comparison.label,
                      ratio, layerMs, rawMs, engine.c_str(), verdict);
        out << line << '\n';
    }
    out.flush();
}

} // namespace tavrin::bench
