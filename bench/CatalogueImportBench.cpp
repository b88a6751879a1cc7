// CatalogueImportBench.cpp: the catalogue import against pugixml's plain load of the same
// generated file, at about 10,000, 50,000 and 200,000 expanded variations of charts of two
// textures, and at about 200,000 variations from one chart of 4,000 textures. Each runs with
// repetitions (9 unless --benchmark_repetitions says otherwise). After the benchmark's own
// report it prints one line per catalogue, with the medians of the repetitions. The import and
// the load are timed in the same iterations (see RunPaired); the ratio is the median of the
// repetitions' ratios, not the ratio of the medians:
//   catalogue-import variations=<n> import_ms=<t> parse_ms=<t> ratio=<import/parse>
//   peak_rss_mb=<m> faults=<minor page faults per import> [textures=<t>]
// followed by the floor of the catalogue's types for the same file (see BM_Floor):
//   catalogue-floor variations=<n> floor_ms=<t> ratio=<floor/parse>
#include "BenchSupport.hpp"
#include "catalogue/gen/CatalogueGenerator.hpp"
#include "hostsim/Host.hpp"
#include "lumvex/XmlImport.hpp"
#include "model/PelmoImport.hpp"
#include "model/ProductDB.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <boost/filesystem/operations.hpp>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <optional>
#include <pugixml.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

const std::size_t Sizes[] = {10000, 50000, 200000};
// A chart of many textures: its rows expand to thousands of variations each.
const std::size_t ManyTextures = 4000;
const std::size_t ManyTexturesVariations = 200000;

struct SizeEntry {
    std::string name; // of its benchmarks
    std::size_t variations = 0;
    std::size_t textures = 0; // of its chart, when it is the many-texture catalogue
    std::string path;
    bool checked = false; // its import was checked before timing
};

std::vector<SizeEntry>& Entries() {
    static std::vector<SizeEntry> entries;
    return entries;
}

const int DefaultRepetitions = 9;

std::string Fixed(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

long MinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

double PeakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

pelmo::ProductDB ImportCatalogue(const std::string& path) {
    return lumvex::ImportFromXmlFile<pelmo::PelmoImportContext, pelmo::ProductDB>(path, "Root");
}

// Checks the import of a generated file before it is timed; an empty text when it is right.
std::string CheckImport(const SizeEntry& entry) {
    const pelmo::ProductDB db = ImportCatalogue(entry.path);
    if (db.loaded && db.Variations().size() == entry.variations && hostsim::ReportLog().empty())
        return std::string();
    return "the import of " + entry.path + " listed " + std::to_string(db.Variations().size()) +
           " variations, not " + std::to_string(entry.variations);
}

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The plain load of the file by pugixml, the document destroyed as the import destroys its own;
// its time in seconds.
double TimeParse(const SizeEntry& entry) {
    const Clock::time_point start = Clock::now();
    {
        pugi::xml_document document;
        const pugi::xml_parse_result result = document.load_file(entry.path.c_str());
        benchmark::DoNotOptimize(result);
        benchmark::DoNotOptimize(document);
    }
    return Seconds(Clock::now() - start);
}

// Times `work` (which returns its time in seconds) paired with the plain load of the same file in
// every iteration, the two in turn first, so that the machine's speed, which drifts over
// seconds, falls on both alike. The work's time is the benchmark's; the counters are the mean
// load time ("parse_ms") and the repetition's ratio of the work's time to the loads' time
// ("ratio").
template <typename Work>
void RunPaired(benchmark::State& state, const SizeEntry& entry, Work&& work) {
    double parseSeconds = 0.0;
    double workSeconds = 0.0;
    bool parseFirst = true;
    for (auto _ : state) {
        double parse = 0.0;
        if (parseFirst)
            parse = TimeParse(entry);
        const double seconds = work();
        if (!parseFirst)
            parse = TimeParse(entry);
        parseFirst = !parseFirst;
        state.SetIterationTime(seconds);
        parseSeconds += parse;
        workSeconds += seconds;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["parse_ms"] = iterations > 0 ? 1000.0 * parseSeconds / iterations : 0.0;
    state.counters["ratio"] = parseSeconds > 0 ? workSeconds / parseSeconds : 0.0;
    state.counters["variations"] = static_cast<double>(entry.variations);
}

// The import, paired with the load; each catalogue is destroyed outside the timing.
void BM_Import(benchmark::State& state, SizeEntry* entry) {
    if (!entry->checked) {
        const std::string error = CheckImport(*entry);
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
        entry->checked = true;
    }
    std::optional<pelmo::ProductDB> db;
    long faults = 0;
    RunPaired(state, *entry, [&] {
        const long before = MinorFaults();
        const Clock::time_point start = Clock::now();
        db.emplace(ImportCatalogue(entry->path));
        benchmark::DoNotOptimize(*db);
        const double seconds = Seconds(Clock::now() - start);
        faults += MinorFaults() - before;
        db.reset();
        return seconds;
    });
    const double iterations = static_cast<double>(state.iterations());
    state.counters["faults"] = iterations > 0 ? static_cast<double>(faults) / iterations : 0.0;
    // Sizes run from the smallest, so the process's peak is that of the largest import so far.
    state.counters["peak_rss_mb"] = PeakRssMb();
}

// The floor of the catalogue's types, paired with the load in the same way: the same load, a
// walk over every attribute of every variation row, and for each variation a row makes (one
// per texture of its chart) a shared variation with a name and an id of their own. No rule
// runs.
void BM_Floor(benchmark::State& state, SizeEntry* entry) {
    const std::u16string name(48, u'x'); // about as long as a composed name
    std::vector<std::shared_ptr<pelmo::ProductVariation>> variations;
    RunPaired(state, *entry, [&] {
        const Clock::time_point start = Clock::now();
        {
            pugi::xml_document document;
            document.load_file(entry->path.c_str());
            const pugi::xml_node root = document.child("Root");
            std::map<std::string, std::size_t> textures; // of each chart
            for (const pugi::xml_node& charts : root.children("ColorCharts"))
                for (const pugi::xml_node& chart : charts.children("ColorChart")) {
                    std::istringstream tokens(chart.attribute("texture").value());
                    std::size_t count = 0;
                    for (std::string token; tokens >> token;)
                        ++count;
                    textures[chart.attribute("id").value()] = count;
                }
            std::size_t characters = 0;
            for (const pugi::xml_node& rows : root.children("Variations"))
                for (const pugi::xml_node& row : rows.children("ProductVariation")) {
                    const char* chart = "";
                    for (pugi::xml_attribute a = row.first_attribute(); a; a = a.next_attribute()) {
                        characters += std::strlen(a.value());
                        if (std::strcmp(a.name(), "colorchart") == 0)
                            chart = a.value();
                    }
                    for (std::size_t t = textures[chart]; t > 0; --t) {
                        auto variation = std::make_shared<pelmo::ProductVariation>();
                        variation->name = name;
                        variation->id = variation->name;
                        variations.push_back(std::move(variation));
                    }
                }
            benchmark::DoNotOptimize(characters);
            benchmark::DoNotOptimize(variations.data());
        }
        const double seconds = Seconds(Clock::now() - start);
        variations.clear();
        variations.shrink_to_fit();
        return seconds;
    });
}

} // namespace

int main(int argc, char** argv) {
    // A destroyed catalogue's memory stays with the heap for the next import.
    pelmo::bench::KeepFreedMemory();
    hostsim::Reset();
    // The import reads the name separator from the add-on's resources.
    hostsim::LoadResourceFile(std::string(PELMO_ADDON_DATA_DIR) + "/PelmoResources.xml");

    const boost::filesystem::path folder = boost::filesystem::temp_directory_path() /
                                           boost::filesystem::unique_path("pelmo-bench-%%%%-%%%%");
    boost::filesystem::create_directories(folder);
    int status = 0;
    try {
        Entries().reserve(std::size(Sizes) + 1);
        auto addEntry = [&folder](const pelmo::testing::CatalogueShape& shape,
                                  std::size_t textures) {
            SizeEntry entry;
            entry.variations = pelmo::testing::ExpectedVariations(shape);
            entry.textures = textures;
            entry.name = std::to_string(entry.variations) +
                         (textures ? "/textures:" + std::to_string(textures) : "");
            const std::string file = "catalogue_" + std::to_string(Entries().size()) + ".xml";
            entry.path = (folder / file).string();
            pelmo::testing::WriteCatalogue(shape, entry.path);
            Entries().push_back(entry);
        };
        for (std::size_t size : Sizes)
            addEntry(pelmo::testing::ShapeForVariations(size), 0);
        pelmo::testing::CatalogueShape manyTextures = pelmo::testing::ShapeForVariations(0);
        manyTextures.charts = 1;
        manyTextures.texturesPerChart = ManyTextures;
        manyTextures.colours = ManyTexturesVariations / (manyTextures.rowsPerColour * ManyTextures);
        addEntry(manyTextures, ManyTextures);
        for (SizeEntry& entry : Entries()) {
            const std::string& n = entry.name;
            benchmark::RegisterBenchmark(("import/" + n).c_str(), BM_Import, &entry)
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime();
            benchmark::RegisterBenchmark(("floor/" + n).c_str(), BM_Floor, &entry)
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime();
        }

        // Repetitions and aggregates unless the command line sets them.
        std::vector<std::string> defaults = {"--benchmark_repetitions=" +
                                                 std::to_string(DefaultRepetitions),
                                             "--benchmark_display_aggregates_only=true"};
        std::vector<char*> args(argv, argv + argc);
        for (std::string& flag : defaults) {
            const std::string name = flag.substr(0, flag.find('=') + 1);
            if (std::none_of(argv + 1, argv + argc, [&name](const char* a) {
                    return std::string(a).compare(0, name.size(), name) == 0;
                }))
                args.insert(args.begin() + 1, &flag[0]);
        }
        int count = static_cast<int>(args.size());
        args.push_back(nullptr);
        benchmark::Initialize(&count, args.data());
        pelmo::bench::MedianReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);

        for (const SizeEntry& entry : Entries()) {
            const std::string& n = entry.name;
            if (const pelmo::bench::Median* import = reporter.Find("import/" + n)) {
                char line[256];
                std::snprintf(line, sizeof line,
                              "catalogue-import variations=%zu import_ms=%.2f parse_ms=%.2f "
                              "ratio=%.2f peak_rss_mb=%.1f faults=%.0f",
                              entry.variations, import->time, import->Counter("parse_ms"),
                              import->Counter("ratio"), import->Counter("peak_rss_mb"),
                              import->Counter("faults"));
                std::cout << line;
                if (entry.textures)
                    std::cout << " textures=" << entry.textures;
                std::cout << std::endl;
            }
            if (const pelmo::bench::Median* floor = reporter.Find("floor/" + n))
                std::cout << "catalogue-floor variations=" << entry.variations
                          << " floor_ms=" << Fixed(floor->time)
                          << " ratio=" << Fixed(floor->Counter("ratio")) << std::endl;
        }
    } catch (const std::exception& e) {
        std::cerr << "bench_catalogue: " << e.what() << std::endl;
        status = 1;
    }
    boost::system::error_code ec;
    boost::filesystem::remove_all(folder, ec);
    return status;
}
