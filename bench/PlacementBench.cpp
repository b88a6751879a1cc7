// PlacementBench.cpp: the placement of a palette (master scripts of the textured variations
// run by the host, surface materials written for the others) against the synchronisation
// context's bare write of the same materials as surface materials. Palettes of 100, 1,000
// and 10,000 variations, untextured and with a quarter textured, placed into an empty project
// (the materials are created) and again into the project they made (modified). After the
// benchmark's own report it prints the medians of the repetitions, one line per case:
//   placement variations=<n> place_ms=<t> write_ms=<t> ratio=<place/write>
//   textured=<fraction> project=<empty|placed>
#include "ApplicationState.hpp"
#include "BenchSupport.hpp"
#include "catalogue/gen/CatalogueGenerator.hpp"
#include "controllers/ColorManagerController.hpp"
#include "hostsim/Host.hpp"
#include "hostsim/PaintProject.hpp"
#include "hostsim/Project.hpp"
#include "lumvex/Progress.hpp"
#include "lumvex/XmlImport.hpp"
#include "lumvex/ac/Attributes.hpp"
#include "lumvex/ac/PlanObjectSet.hpp"
#include "lumvex/ac/interop/SynchronizationContext.hpp"
#include "lumvex/ac/interop/UndoableSession.hpp"
#include "model/PelmoImport.hpp"
#include "model/ProductDB.hpp"

#include <benchmark/benchmark.h>
#include <boost/filesystem/operations.hpp>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <stdexcept>
#include <string>
#include <time.h>
#include <vector>

namespace {

const std::size_t PaletteSizes[] = {100, 1000, 10000};
const double TexturedFractions[] = {0.0, 0.25};
// Enough variations for 10,000 untextured ones: half of the catalogue is untextured.
const std::size_t CatalogueSize = 40000;
const int Repetitions = 7;
const int Iterations = 3;
const char* const CatalogueFile = "pelmo_product_db.xml";

struct Case {
    std::size_t variations = 0;
    double textured = 0.0;
    bool again = false; // placed into the project a first placement made

    std::string Name() const {
        char text[96];
        std::snprintf(text, sizeof text, "place/%zu/textured:%.2f/%s", variations, textured,
                      again ? "placed" : "empty");
        return text;
    }
};

struct Setting {
    boost::filesystem::path root;
    boost::filesystem::path addOnFolder;
    std::vector<std::u16string> textured;   // material names of textured variations
    std::vector<std::u16string> untextured; // and of untextured ones
    // The controller of the palette the current case places, and its key.
    std::unique_ptr<pelmo::ColorManagerController> controller;
    std::pair<std::size_t, double> controllerKey{0, -1.0};
    std::map<std::string, std::string> checked; // the check of each case: empty when right
};

Setting& Current() {
    static Setting setting;
    return setting;
}

// An empty project: the host reset, the add-on in its folder and the paint fill.
void EmptyProject() {
    const Setting& s = Current();
    hostsim::Reset();
    hostsim::SetAddOnLocation((s.addOnFolder / "Pelmo_AC26").string());
    hostsim::LoadResourceFile(std::string(PELMO_ADDON_DATA_DIR) + "/PelmoResources.xml");
    hostsim::AddPaintFill();
}

// The catalogue with every chart's first texture made untextured (no library-part file), the
// templates of the others, and the material names of both kinds.
void PrepareCatalogue() {
    Setting& s = Current();
    const pelmo::testing::CatalogueShape shape = pelmo::testing::ShapeForVariations(CatalogueSize);
    std::string xml = pelmo::testing::GenerateCatalogue(shape);
    // Charts own textures c * 2 and c * 2 + 1: the even ones lose their file.
    xml = std::regex_replace(xml, std::regex(" gsm=\"Texture[0-9]*[02468]\\.gsm\""), "");
    {
        std::ofstream out((s.addOnFolder / CatalogueFile).string(), std::ios::binary);
        out << xml;
        if (!out)
            throw std::runtime_error("cannot write the catalogue");
    }
    std::ifstream templateFile(std::string(PELMO_ADDON_DATA_DIR) +
                                   "/CineRenderMaterials/Fine02.masterscript",
                               std::ios::binary);
    const std::string templateBytes((std::istreambuf_iterator<char>(templateFile)),
                                    std::istreambuf_iterator<char>());
    if (templateBytes.empty())
        throw std::runtime_error("cannot read the master-script template");
    boost::filesystem::create_directories(s.addOnFolder / "CineRenderMaterials");
    for (std::size_t t = 1; t < shape.charts * shape.texturesPerChart; t += 2) {
        std::ofstream out((s.addOnFolder / "CineRenderMaterials" /
                           ("Texture" + std::to_string(t) + ".masterscript"))
                              .string(),
                          std::ios::binary);
        out << templateBytes;
    }

    const auto catalogue = lumvex::ImportFromXmlFile<pelmo::PelmoImportContext, pelmo::ProductDB>(
        (s.addOnFolder / CatalogueFile).string(), "Root");
    if (!catalogue.loaded)
        throw std::runtime_error("the generated catalogue did not import");
    std::map<std::u16string, bool> seen;
    for (const auto& variation : catalogue.Variations()) {
        const std::u16string name = variation->ComposeMaterialName(pelmo::separator_ustr);
        if (!seen.emplace(name, true).second)
            continue;
        const bool textured = pelmo::ColorManagerController::IsTextured(*variation);
        (textured ? s.textured : s.untextured).push_back(name);
    }
}

// The palette's material names: every fourth textured for a quarter, spread over the
// catalogue.
std::vector<std::u16string> PaletteNames(std::size_t count, double textured) {
    const Setting& s = Current();
    const std::size_t texturedCount = static_cast<std::size_t>(count * textured + 0.5);
    if (texturedCount > s.textured.size() || count - texturedCount > s.untextured.size())
        throw std::runtime_error("not enough variations in the catalogue");
    std::vector<std::u16string> names;
    std::size_t t = 0;
    std::size_t u = 0;
    const std::size_t tStep = texturedCount ? s.textured.size() / texturedCount : 1;
    const std::size_t uStep =
        count > texturedCount ? s.untextured.size() / (count - texturedCount) : 1;
    for (std::size_t i = 0; i < count; ++i) {
        const bool takeTextured =
            t < texturedCount && (u == count - texturedCount || i * texturedCount >= t * count);
        names.push_back(takeTextured ? s.textured[tStep * t++] : s.untextured[uStep * u++]);
    }
    return names;
}

// The controller whose palette the case places: opened on a project holding the palette's
// materials, so that it rebuilds the palette from them.
pelmo::ColorManagerController& ControllerFor(const Case& c) {
    Setting& s = Current();
    const std::pair<std::size_t, double> key{c.variations, c.textured};
    if (!s.controller || s.controllerKey != key) {
        s.controller.reset();
        EmptyProject();
        for (const std::u16string& name : PaletteNames(c.variations, c.textured))
            hostsim::AddSurfaceMaterial(name);
        s.controller = std::make_unique<pelmo::ColorManagerController>(CatalogueFile);
        s.controllerKey = key;
    }
    return *s.controller;
}

// The surface materials the placement would make for every palette variation.
lumvex::ac::PlanObjectSet MaterialsOf(const pelmo::ColorManagerController& controller) {
    lumvex::ac::PlanObjectSet set;
    for (const auto& variation : controller.Palette()) {
        auto material = std::make_shared<lumvex::ac::SurfaceMaterialAttribute>();
        material->ambientReflection = 86;
        material->diffuseReflection = 81;
        material->specularReflection = static_cast<std::int16_t>(variation->gloss->value);
        material->shine = static_cast<std::int16_t>(variation->gloss->value * 100);
        material->surfaceColor = {variation->color->r, variation->color->g, variation->color->b};
        material->specularColor = {1.0, 1.0, 1.0};
        material->fill = controller.SolidFill();
        material->fillColorIndex = -1;
        material->name = variation->ComposeMaterialName(pelmo::separator_ustr);
        set.Add(material);
    }
    return set;
}

void BareWrite(const lumvex::ac::PlanObjectSet& materials) {
    lumvex::SimpleProgress progress;
    lumvex::ac::interop::RunInUndoableSession("Write", [&] {
        lumvex::ac::interop::SynchronizationContext context;
        context.Model2API(materials, progress);
    });
}

// The calling thread's processor time (its system time included, so the placement's file
// work counts): on a shared machine the time the thread waits for a processor would
// otherwise count, differently for each measurement.
double Seconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// The placement is checked before it is timed: every palette material in the project, no
// report, no undo step refused.
std::string CheckPlacement(const Case& c, pelmo::ColorManagerController& controller) {
    if (controller.Palette().size() != c.variations)
        return "the palette holds " + std::to_string(controller.Palette().size()) +
               " variations, not " + std::to_string(c.variations);
    EmptyProject();
    controller.PlaceACAttributes();
    if (c.again)
        controller.PlaceACAttributes();
    std::string problems;
    for (const auto& entry : hostsim::UndoLog())
        if (entry.result != NoError || entry.threw)
            problems += "undo step " + entry.NameUtf8() + " failed; ";
    for (const auto& variation : controller.Palette())
        if (!hostsim::AttributeByName(API_AttrType_SurfaceMaterial,
                                      variation->ComposeMaterialName(pelmo::separator_ustr))) {
            problems += "a palette material is missing; ";
            break;
        }
    for (const hostsim::ReportEntry& entry : hostsim::ReportLog())
        problems += entry.Utf8();
    return problems;
}

// Each iteration places the palette and writes the same materials barely, each into the
// project of the case (made outside the timings), in the thread's processor time. The
// placement is the benchmark's time, the write the
// counter "write_ms", and "ratio" the mean of each placement over the write after it.
void BM_Placement(benchmark::State& state, Case c) {
    pelmo::ColorManagerController& controller = ControllerFor(c);
    auto checked = Current().checked.find(c.Name());
    if (checked == Current().checked.end())
        checked = Current().checked.emplace(c.Name(), CheckPlacement(c, controller)).first;
    if (!checked->second.empty()) {
        state.SkipWithError(checked->second.c_str());
        return;
    }
    double writeSeconds = 0.0;
    double ratios = 0.0;
    for (auto _ : state) {
        EmptyProject();
        if (c.again)
            controller.PlaceACAttributes();
        double start = Seconds();
        controller.PlaceACAttributes();
        const double place = Seconds() - start;

        EmptyProject();
        if (c.again)
            BareWrite(MaterialsOf(controller));
        const lumvex::ac::PlanObjectSet materials = MaterialsOf(controller);
        start = Seconds();
        BareWrite(materials);
        const double write = Seconds() - start;

        state.SetIterationTime(place);
        writeSeconds += write;
        ratios += place / write;
    }
    state.counters["write_ms"] =
        benchmark::Counter(1000.0 * writeSeconds, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = benchmark::Counter(ratios, benchmark::Counter::kAvgIterations);
}

} // namespace

int main(int argc, char** argv) {
    Setting& s = Current();
    s.root = boost::filesystem::temp_directory_path() /
             boost::filesystem::unique_path("pelmo-bench-%%%%-%%%%");
    s.addOnFolder = s.root / "addon";
    boost::filesystem::create_directories(s.addOnFolder);
    boost::filesystem::create_directories(s.root / "home");
    // The temporary library lies in the per-user folder under HOME.
    setenv("HOME", (s.root / "home").c_str(), 1);
    // The heap keeps what a destroyed project freed instead of handing it back to the system,
    // so that neither the placement nor the write after it faults its pages in again.
    pelmo::bench::KeepFreedMemory();
    int status = 0;
    try {
        pelmo::separator_ustr = std::u16string(1, u'|'); // as the add-on's initialisation sets it
        EmptyProject(); // the import reads the separator from the resources
        PrepareCatalogue();

        std::vector<Case> cases;
        for (double textured : TexturedFractions)
            for (std::size_t n : PaletteSizes)
                for (bool again : {false, true})
                    cases.push_back(Case{n, textured, again});
        for (const Case& c : cases)
            benchmark::RegisterBenchmark(c.Name().c_str(), BM_Placement, c)
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(Iterations)
                ->Repetitions(Repetitions);

        benchmark::Initialize(&argc, argv);
        pelmo::bench::MedianReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);

        for (const Case& c : cases) {
            const pelmo::bench::Median* m = reporter.Find(c.Name());
            if (!m)
                continue; // filtered out or failed
            char line[256];
            std::snprintf(line, sizeof line,
                          "placement variations=%zu place_ms=%.2f write_ms=%.2f ratio=%.3f "
                          "textured=%.2f project=%s",
                          c.variations, m->time, m->Counter("write_ms"), m->Counter("ratio"),
                          c.textured, c.again ? "placed" : "empty");
            std::cout << line << std::endl;
        }
    } catch (const std::exception& e) {
        std::cerr << "bench_placement: " << e.what() << std::endl;
        status = 1;
    }
    s.controller.reset();
    boost::system::error_code ec;
    boost::filesystem::remove_all(s.root, ec);
    return status;
}
