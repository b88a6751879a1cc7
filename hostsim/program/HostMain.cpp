// HostMain.cpp: the host program: loads an add-on module from its add-on folder, opens a
// project file, plays a scenario of user actions and shows what the add-on did.
//
//   pelmo-host-ac<N> --addon-folder DIR --project FILE --scenario FILE [--out DIR]
#include "AddOnModule.hpp"
#include "HostAPI.hpp"
#include "HostError.hpp"
#include "Pictures.hpp"
#include "ProjectFile.hpp"
#include "Scenario.hpp"
#include "Summary.hpp"
#include "hostsim/Dialogs.hpp"
#include "hostsim/Host.hpp"

#include <boost/filesystem.hpp>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

namespace {

using namespace hostprogram;

constexpr short kPaletteId = 32401;
constexpr short kPaletteMaterials = 5;

struct Options {
    std::string addOnFolder, project, scenario, out;
};

const char* const kUsage = "usage: pelmo-host-ac" HOST_API_GENERATION_TEXT
                           " --addon-folder DIR --project FILE --scenario FILE [--out DIR]\n";

Options ParseOptions(int argc, char** argv) {
    std::map<std::string, std::string> values;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name != "--addon-folder" && name != "--project" && name != "--scenario" &&
            name != "--out")
            throw HostError("unknown option " + name + "\n" + kUsage);
        if (i + 1 >= argc)
            throw HostError("option " + name + " expects a value\n" + kUsage);
        values[name] = argv[++i];
    }
    Options o{values["--addon-folder"], values["--project"], values["--scenario"], values["--out"]};
    if (o.addOnFolder.empty() || o.project.empty() || o.scenario.empty())
        throw HostError(std::string("--addon-folder, --project and --scenario are needed\n") +
                        kUsage);
    return o;
}

std::string Utf8(const GS::UniString& text) { return text.ToCStr().Get(); }

std::string Absolute(const std::string& path) {
    return boost::filesystem::absolute(path).lexically_normal().string();
}

// The icons of the palette's material list, while the palette lives.
std::vector<hostsim::Picture> PaletteTiles() {
    std::vector<hostsim::Picture> tiles;
    if (!hostsim::DialogExists(kPaletteId))
        return tiles;
    for (const auto& row : hostsim::DialogItem(kPaletteId, kPaletteMaterials).rows)
        if (!row.cells.empty() && row.cells[0].icon)
            tiles.push_back(row.cells[0].icon->GetPicture());
    return tiles;
}

int Run(const Options& o) {
    const std::string folder = Absolute(o.addOnFolder);
    const std::string module = folder + "/Pelmo_AC" HOST_API_GENERATION_TEXT ".so";
    const std::string resources = folder + "/PelmoResources.xml";
    if (!boost::filesystem::is_directory(folder))
        throw HostError(o.addOnFolder, 0, "the add-on folder does not exist");
    if (!boost::filesystem::is_regular_file(module))
        throw HostError(module, 0, "the add-on module is not in the add-on folder");

    hostsim::Reset();
    hostsim::SetAddOnLocation(module);
    try {
        hostsim::LoadResourceFile(resources);
    } catch (const hostsim::ResourceFileError& e) {
        throw HostError(resources, 0, e.what());
    }
    const ProjectIndex project = ReadProject(o.project);
    const Scenario scenario = ReadScenario(o.scenario);

    SessionFacts facts;
    const char* home = std::getenv("HOME");
    facts.replacements = {
        {folder, "$ADDON"},
        {Absolute(o.project), boost::filesystem::path(o.project).filename().string()},
        {o.scenario, boost::filesystem::path(o.scenario).filename().string()}};
    if (home != nullptr && *home != '\0')
        facts.replacements.push_back({home, "$HOME"});

    std::vector<hostsim::Picture> tiles;
    bool unloaded = false;
    {
        AddOnModule addOn(module);
        API_AddOnEnvironment environment;
        const API_AddOnType type = addOn.checkEnvironment(&environment);
        facts.addOnName = Utf8(environment.name);
        facts.addOnDescription = Utf8(environment.description);
        if (type != APIAddOn_Normal)
            throw HostError(module, 0,
                            "CheckEnvironment answered " + std::to_string(type) +
                                ": the add-on does not want to be loaded");
        if (GSErrCode err = addOn.registerInterface())
            throw HostError(module, 0, "RegisterInterface answered " + std::to_string(err));
        if (GSErrCode err = addOn.initialize())
            throw HostError(module, 0, "Initialize answered " + std::to_string(err));

        PlayScenario(scenario, facts.play);

        tiles = PaletteTiles();
        addOn.freeData();
        unloaded = addOn.Unload();
    }
    if (!unloaded)
        facts.play.errors.push_back("the add-on module stayed loaded after it was unloaded");

    const auto paint = PaintMaterials();
    for (std::size_t i = 0; i < tiles.size(); ++i)
        facts.tileNames.push_back(i < paint.size() ? paint[i].second : "(no paint material)");

    std::ostringstream summary;
    PrintSummary(summary, project, facts);
    std::cout << summary.str();

    if (!o.out.empty()) {
        boost::system::error_code ec;
        boost::filesystem::create_directories(o.out, ec);
        if (ec)
            throw HostError(o.out, 0, "cannot make the output folder: " + ec.message());
        std::ofstream(o.out + "/summary.txt") << summary.str();
        WriteProject(o.out + "/project.xml", project);
        if (!tiles.empty())
            WritePng(o.out + "/palette-tiles.png", TilesPicture(tiles));
        WritePng(o.out + "/plan.png", PlanPicture(project));
    }
    return facts.play.errors.empty() && hostsim::EscapedExceptions().empty() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    try {
        return Run(ParseOptions(argc, argv));
    } catch (const HostError& e) {
        std::cerr << "pelmo-host: " << e.what() << '\n';
    } catch (const std::exception& e) {
        std::cerr << "pelmo-host: " << e.what() << '\n';
    }
    return 2;
}
