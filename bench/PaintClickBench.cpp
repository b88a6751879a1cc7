// PaintClickBench.cpp: the cost of one paint-mode click as the project grows: 100 clicks, queued
// as explicit element, body and polygon, spread over projects of 100, 1,000 and 10,000 elements
// of eight kinds (walls, slabs, roofs, meshes, shells, objects with material parameters, morphs
// and curtain walls) with 1,000 paint materials, painting the clicked surface. The clicks are
// timed in the thread's processor time. After the benchmark's own report it prints the medians of
// the repetitions, one line per project:
//   paint-click elements=<n> click_us=<t>
#include "ApplicationState.hpp"
#include "BenchSupport.hpp"
#include "controllers/PaletteController.hpp"
#include "hostsim/Host.hpp"
#include "hostsim/Model3D.hpp"
#include "hostsim/PaintProject.hpp"
#include "hostsim/Project.hpp"
#include "lumvex/ac/interop/AttributeResources.hpp"
#include "lumvex/ac/interop/SynchronizationContext.hpp"
#include "support/ModelBuilders.hpp"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <time.h>
#include <vector>

namespace {

const std::size_t ElementCounts[] = {100, 1000, 10000};
const std::size_t PaintMaterials = 1000;
const int Clicks = 100;
const int Kinds = 8;
const int Repetitions = 9;
const int Iterations = 50;
const int WarmUpRounds = 10;

struct Project {
    std::vector<API_Guid> guids;
    std::vector<Int32> materials;
    std::vector<hostsim::Click> clicks;
};

Project& Current() {
    static Project project;
    return project;
}

API_OverriddenAttribute Field(Int32 index) { return {index, true}; }

API_AddParType MaterialParameter(const char* name, Int32 material) {
    API_AddParType p;
    std::memset(&p, 0, sizeof p);
    p.typeID = API_ParType_Material;
    std::strncpy(p.name, name, sizeof p.name - 1);
    p.value.real = material;
    return p;
}

// Element i of the project, its kind by i modulo 8, on a grid of 10 m cells.
API_Guid AddElementOfKind(std::size_t i, Int32 material) {
    const double x = 10.0 * static_cast<double>(i % 100);
    const double y = 10.0 * static_cast<double>(i / 100);
    API_Element e{};
    hostsim::ElementParts parts;
    hostsim::ElementGeometry g;
    g.prism = Box(x, y, 0, x + 2, y + 2, 1);
    switch (i % Kinds) {
    case 0:
        return AddWall({x, y}, {x + 4, y}, false, material, material, material);
    case 1:
        return AddSlab(g.prism, material, material, material);
    case 2:
        return AddSlab(g.prism, material, material, material, API_ElemType_Shell);
    case 3:
        SetType(e.header, API_ElemType_Roof);
        e.roof.topSurface = e.roof.bottomSurface = e.roof.sideSurface = Field(material);
        e.roof.thickness = 0.3;
        break;
    case 4:
        SetType(e.header, API_ElemType_Mesh);
        e.mesh.topSurface = e.mesh.bottomSurface = e.mesh.sideSurface = Field(material);
        e.mesh.structure = 1;
        break;
    case 5: {
        SetType(e.header, API_ElemType_Object);
        e.object.libInd = 1;
        const API_AddParType pars[] = {MaterialParameter("mat1", material),
                                       MaterialParameter("mat2", material)};
        parts.paramBytes.resize(sizeof pars);
        std::memcpy(parts.paramBytes.data(), pars, sizeof pars);
        break;
    }
    case 6:
        return AddMorph(hostsim::PrismBody(hostsim::Rectangle(x, y, x + 2, y + 2), 0, 1), material,
                        std::vector<API_OverriddenAttribute>(6, Field(material)));
    default:
        return AddCurtainWall(
            {Box(x, y, 0, x + 0.1, y + 0.1, 3), Box(x + 2, y, 0, x + 2.1, y + 0.1, 3)},
            {Box(x + 0.1, y, 0, x + 2, y + 0.05, 3)}, material, material);
    }
    return hostsim::AddElement(e, parts, g);
}

// A fresh host with the paint materials and `count` elements, made for every repetition so that
// the host's logs start empty; the clicks are spread over the project, each kind clicked alike,
// on the top face (a curtain wall's panel) and then its side faces in turn.
void PrepareProject(std::size_t count) {
    Project& p = Current();
    hostsim::Reset();
    p = Project();
    hostsim::SetAddOnLocation(std::string(PELMO_ADDON_DATA_DIR) + "/Pelmo_AC26");
    hostsim::LoadResourceFile(std::string(PELMO_ADDON_DATA_DIR) + "/PelmoResources.xml");
    for (std::size_t m = 0; m < PaintMaterials; ++m) {
        hostsim::PaintMaterialName name;
        name.colour = u"C" + GS::UniString(std::to_string(m).c_str()).Units();
        p.materials.push_back(hostsim::AddPaintMaterial(name));
    }
    for (std::size_t i = 0; i < count; ++i)
        p.guids.push_back(AddElementOfKind(i, p.materials[i % PaintMaterials]));
    for (int c = 0; c < Clicks; ++c) {
        // Spread over the project, click c on kind c modulo 8.
        const std::size_t spread = static_cast<std::size_t>(c) * count / Clicks;
        const std::size_t i = spread / Kinds * Kinds + static_cast<std::size_t>(c % Kinds);
        const bool curtainWall = i % Kinds == Kinds - 1;
        p.clicks.push_back(
            hostsim::ClickOn(p.guids[i], curtainWall ? 2 : 0, curtainWall ? 0 : (c / Kinds) % 6));
    }
}

std::shared_ptr<lumvex::ac::SurfaceMaterialAttribute> ReadMaterial(Int32 index) {
    lumvex::ac::interop::SynchronizationContext context;
    lumvex::ac::interop::SurfaceMaterialResource resource;
    resource.attribute.header.index = index;
    auto material = std::make_shared<lumvex::ac::SurfaceMaterialAttribute>();
    resource.Api2Model(material, context, 1);
    return material;
}

double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// Runs the clicks once; an empty string when each made one repainting command and nothing was
// reported.
std::string RunClicks(const pelmo::PaletteController& controller) {
    const std::size_t before = hostsim::UndoLog().size();
    for (const hostsim::Click& click : Current().clicks)
        hostsim::QueueClick(click);
    controller.TogglePaintMode();
    const std::size_t made = hostsim::UndoLog().size() - before;
    if (made != static_cast<std::size_t>(Clicks) || hostsim::QueuedClicks() != 0)
        return "paint mode made " + std::to_string(made) + " commands for " +
               std::to_string(Clicks) + " clicks";
    for (std::size_t i = before; i < hostsim::UndoLog().size(); ++i)
        if (hostsim::UndoLog()[i].changes.size() != 1)
            return "a click made no change";
    if (!hostsim::ReportLog().empty())
        return "paint mode reported: " + hostsim::ReportLog()[0].Utf8();
    return std::string();
}

void BM_PaintClick(benchmark::State& state, std::size_t count) {
    PrepareProject(count);
    pelmo::PaletteController controller("pelmo_product_db.xml");
    controller.ChangeMaterial(ReadMaterial(Current().materials[PaintMaterials / 2]));
    pelmo::keepClicking = true;
    const std::string error = RunClicks(controller);
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    // Untimed rounds, so that the heap has grown to what the host's logs take.
    for (int round = 0; round < WarmUpRounds; ++round) {
        for (const hostsim::Click& click : Current().clicks)
            hostsim::QueueClick(click);
        controller.TogglePaintMode();
    }
    for (auto _ : state) {
        for (const hostsim::Click& click : Current().clicks)
            hostsim::QueueClick(click);
        const double start = ThreadSeconds();
        controller.TogglePaintMode();
        state.SetIterationTime((ThreadSeconds() - start) / Clicks);
    }
    pelmo::keepClicking = false;
    state.counters["elements"] = static_cast<double>(count);
}

} // namespace

int main(int argc, char** argv) {
    // The heap keeps what it frees (no trimming, no blocks mapped apart), so that the host's
    // growing logs find pages already in use rather than faulting new ones in, whatever project
    // came before.
    pelmo::bench::KeepFreedMemory();
    try {
        pelmo::separator_ustr = std::u16string(1, u'|');
        for (std::size_t count : ElementCounts)
            benchmark::RegisterBenchmark(("paint-click/" + std::to_string(count)).c_str(),
                                         BM_PaintClick, count)
                ->Unit(benchmark::kMicrosecond)
                ->UseManualTime()
                ->Iterations(Iterations)
                ->Repetitions(Repetitions);
        benchmark::Initialize(&argc, argv);
        pelmo::bench::MedianReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        for (std::size_t count : ElementCounts) {
            const pelmo::bench::Median* m = reporter.Find("paint-click/" + std::to_string(count));
            if (!m)
                continue; // filtered out or failed
            char line[128];
            std::snprintf(line, sizeof line, "paint-click elements=%zu click_us=%.2f", count,
                          m->time);
            std::cout << line << std::endl;
        }
    } catch (const std::exception& e) {
        std::cerr << "bench_paint_click: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
