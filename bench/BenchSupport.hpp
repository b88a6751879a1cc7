// BenchSupport.hpp: the heap settings and the median reporter the benchmark programs share.
#pragma once

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <map>
#include <string>
#include <vector>

namespace pelmo::bench {

// The heap keeps what it frees (no trimming, no large blocks mapped apart), so that every
// repetition finds the same heap instead of faulting its pages in again.
inline void KeepFreedMemory() {
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_TOP_PAD, 64 << 20);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
}

// A benchmark's median time (in its unit) and the medians of its counters.
struct Median {
    double time = 0.0;
    std::map<std::string, double> counters;

    double Counter(const std::string& name) const {
        const auto found = counters.find(name);
        return found != counters.end() ? found->second : 0.0;
    }
};

// Keeps the median of the repetitions of each benchmark by name (the run itself when it ran
// once) and passes the runs on to the console.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (!median && (run.run_type != Run::RT_Iteration || run.repetitions > 1))
                continue;
            Median& m = medians[run.run_name.function_name];
            m.time = run.GetAdjustedRealTime();
            m.counters.clear();
            for (const auto& counter : run.counters)
                m.counters[counter.first] = counter.second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Null when the benchmark was filtered out or failed.
    const Median* Find(const std::string& name) const {
        const auto found = medians.find(name);
        return found != medians.end() ? &found->second : nullptr;
    }

    std::map<std::string, Median> medians;
};

} // namespace pelmo::bench
