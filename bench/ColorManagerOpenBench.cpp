// ColorManagerOpenBench.cpp: the opening of the colour manager's model (catalogue import,
// fill 65 and the palette rebuilt from the project's paint materials) against the catalogue
// import alone, on a generated catalogue of about 200,000 variations and projects of 100,
// 1,000 and 10,000 paint materials. Both are timed with the same project in the host, one
// project after the other, alternately in each iteration. After the benchmark's own report it
// prints the medians of the repetitions (the ratio's median is that of the repetitions' ratios),
// one line per project:
//   colour-manager-open variations=<n> materials=<m> open_ms=<t> import_ms=<t>
//   ratio=<open/import>
#include "ApplicationState.hpp"
#include "BenchSupport.hpp"
#include "catalogue/gen/CatalogueGenerator.hpp"
#include "controllers/ColorManagerController.hpp"
#include "hostsim/Host.hpp"
#include "hostsim/PaintProject.hpp"
#include "lumvex/XmlImport.hpp"
#include "model/PelmoImport.hpp"
#include "model/ProductDB.hpp"

#include <benchmark/benchmark.h>
#include <boost/filesystem/operations.hpp>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <time.h>
#include <vector>

namespace {

const std::size_t CatalogueSize = 200000;
const std::size_t MaterialCounts[] = {100, 1000, 10000};
const int Repetitions = 9;
const int Iterations = 3;
const char* const CatalogueFile = "pelmo_product_db.xml";

struct Setting {
    boost::filesystem::path addOnFolder;
    std::string cataloguePath;
    std::size_t variations = 0;
    // The project's material names for the largest count; smaller projects take a prefix.
    std::vector<std::u16string> materialNames;
    std::size_t projectMaterials = SIZE_MAX;    // the materials the project holds; none made yet
    std::map<std::size_t, std::string> checked; // the check of each count: empty when right
};

Setting& Current() {
    static Setting setting;
    return setting;
}

pelmo::ProductDB ImportCatalogue() {
    return lumvex::ImportFromXmlFile<pelmo::PelmoImportContext, pelmo::ProductDB>(
        Current().cataloguePath, "Root");
}

// A fresh host whose project holds the paint fill and the first `count` materials, made
// once per count.
void PrepareProject(std::size_t count) {
    Setting& s = Current();
    if (s.projectMaterials == count)
        return;
    hostsim::Reset();
    hostsim::SetAddOnLocation((s.addOnFolder / "Pelmo_AC26").string());
    hostsim::LoadResourceFile(std::string(PELMO_ADDON_DATA_DIR) + "/PelmoResources.xml");
    hostsim::AddPaintFill();
    for (std::size_t i = 0; i < count; ++i)
        hostsim::AddSurfaceMaterial(s.materialNames[i]);
    s.projectMaterials = count;
}

// Paint materials of distinct variations spread over the whole catalogue, named as the
// add-on names them.
std::vector<std::u16string> MaterialNames(const pelmo::ProductDB& catalogue, std::size_t count) {
    const auto variations = catalogue.Variations();
    const std::size_t step = static_cast<std::size_t>(variations.size()) / count;
    std::vector<std::u16string> names;
    std::map<std::u16string, bool> seen;
    for (std::size_t i = 0; names.size() < count && i < variations.size(); i += step) {
        const std::u16string name = variations[i]->ComposeMaterialName(pelmo::separator_ustr);
        if (seen.emplace(name, true).second)
            names.push_back(name);
    }
    if (names.size() != count)
        throw std::runtime_error("not enough distinct variations for the project");
    return names;
}

// The opening is checked before it is timed: every material in the palette, nothing reported.
std::string CheckOpening(std::size_t count) {
    const pelmo::ColorManagerController controller(CatalogueFile);
    if (controller.Catalogue().loaded && controller.Palette().size() == count &&
        hostsim::ReportLog().empty())
        return std::string();
    std::string report;
    for (const hostsim::ReportEntry& entry : hostsim::ReportLog())
        report += entry.Utf8();
    return "the opening listed " + std::to_string(controller.Palette().size()) +
           " palette variations, not " + std::to_string(count) + "; report: " + report;
}

// The calling thread's processor time in seconds: on a shared machine the time the thread
// waits for a processor would otherwise count, differently for each measurement.
double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// Each iteration imports the catalogue alone, then opens the colour manager on it, with the
// same project in the host, so that the load of a shared machine falls on both alike; both
// are measured in the thread's processor time. The
// opening is the benchmark's time, the import the counter "import_ms", and "ratio" the mean of
// each opening over the import just before it. What they build is destroyed outside both
// timings.
void BM_OpenAndImport(benchmark::State& state, std::size_t count) {
    PrepareProject(count);
    auto checked = Current().checked.find(count);
    if (checked == Current().checked.end())
        checked = Current().checked.emplace(count, CheckOpening(count)).first;
    const std::string& error = checked->second;
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    double importSeconds = 0.0;
    double ratios = 0.0;
    for (auto _ : state) {
        double start = ThreadSeconds();
        std::optional<pelmo::ProductDB> db(ImportCatalogue());
        const double import = ThreadSeconds() - start;
        db.reset();

        start = ThreadSeconds();
        std::optional<pelmo::ColorManagerController> controller(std::in_place, CatalogueFile);
        benchmark::DoNotOptimize(controller->Palette().data());
        const double open = ThreadSeconds() - start;
        controller.reset();

        state.SetIterationTime(open);
        importSeconds += import;
        ratios += open / import;
    }
    state.counters["import_ms"] =
        benchmark::Counter(1000.0 * importSeconds, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = benchmark::Counter(ratios, benchmark::Counter::kAvgIterations);
    state.counters["materials"] = static_cast<double>(count);
}

} // namespace

int main(int argc, char** argv) {
    Setting& s = Current();
    s.addOnFolder = boost::filesystem::temp_directory_path() /
                    boost::filesystem::unique_path("pelmo-bench-%%%%-%%%%");
    boost::filesystem::create_directories(s.addOnFolder);
    int status = 0;
    try {
        pelmo::separator_ustr = std::u16string(1, u'|'); // as the add-on's initialisation sets it
        PrepareProject(0); // the import reads the separator from the resources
        const pelmo::testing::CatalogueShape shape =
            pelmo::testing::ShapeForVariations(CatalogueSize);
        s.variations = pelmo::testing::ExpectedVariations(shape);
        s.cataloguePath = (s.addOnFolder / CatalogueFile).string();
        pelmo::testing::WriteCatalogue(shape, s.cataloguePath);
        {
            const pelmo::ProductDB catalogue = ImportCatalogue();
            if (!catalogue.loaded || catalogue.Variations().size() != s.variations)
                throw std::runtime_error("the generated catalogue did not import whole");
            s.materialNames =
                MaterialNames(catalogue, MaterialCounts[std::size(MaterialCounts) - 1]);
        }

        for (std::size_t count : MaterialCounts)
            benchmark::RegisterBenchmark(("open/" + std::to_string(count)).c_str(),
                                         BM_OpenAndImport, count)
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(Iterations)
                ->Repetitions(Repetitions);

        benchmark::Initialize(&argc, argv);
        pelmo::bench::MedianReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);

        for (std::size_t count : MaterialCounts) {
            const pelmo::bench::Median* m = reporter.Find("open/" + std::to_string(count));
            if (!m)
                continue; // filtered out or failed
            char line[256];
            std::snprintf(line, sizeof line,
                          "colour-manager-open variations=%zu materials=%zu open_ms=%.2f "
                          "import_ms=%.2f ratio=%.3f",
                          s.variations, count, m->time, m->Counter("import_ms"),
                          m->Counter("ratio"));
            std::cout << line << std::endl;
        }
    } catch (const std::exception& e) {
        std::cerr << "bench_colour_manager: " << e.what() << std::endl;
        status = 1;
    }
    boost::system::error_code ec;
    boost::filesystem::remove_all(s.addOnFolder, ec);
    return status;
}
