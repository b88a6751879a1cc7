// HostMain.cpp: the host program: loads an add-on module from its add-on folder, opens a
// project file, plays a scenario of user actions and shows what the add-on did.
//
//   pelmo-host-ac<N> --addon-folder DIR --project FILE --scenario FILE [--out DIR]
#include "HostError.hpp"
#include "Pictures.hpp"
#include "Session.hpp"
#include "hostsim/Host.hpp"

#include <boost/filesystem.hpp>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

namespace {

using namespace hostprogram;

struct Options {
    std::string addOnFolder, project, scenario, out;
};

const char* const kUsage = "usage: pelmo-host-ac" HOST_API_GENERATION_TEXT
                           " --addon-folder DIR --project FILE --scenario FILE [--out DIR]\n";

// Each argument must be one of the four option names followed by its value; an option given twice
// keeps its last value.
Options ParseOptions(int argc, char** argv) {
    std::map<std::string, std::string> values;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name != "--addon-folder" && name != "--project" && name != "--scenario" &&
            name != "--out")
            throw HostError("unknown option " + name + "\n" + kUsage);
        if (i + 1 >= argc)
            throw HostError("option " + name + " expects a value\n" + kUsage);
        // Pre-increment takes the next argument as the value, so it is not read as an option name.
        values[name] = argv[++i];
    }
    // operator[] yields an empty string for an option not given, so a missing required one fails
    // the check below; an empty --out means nothing is written to disk.
    Options o{values["--addon-folder"], values["--project"], values["--scenario"], values["--out"]};
    if (o.addOnFolder.empty() || o.project.empty() || o.scenario.empty())
        throw HostError(std::string("--addon-folder, --project and --scenario are needed\n") +
                        kUsage);
    return o;
}

std::string Absolute(const std::string& path) {
    return boost::filesystem::absolute(path).lexically_normal().string();
}

int Run(const Options& o) {
    const AddOnFiles addOn = FindAddOn(o.addOnFolder);
    const ProjectIndex project = PrepareHost(addOn, o.project);
    const Scenario scenario = ReadScenario(o.scenario);

    SessionFacts facts;
    const char* home = std::getenv("HOME");
    // Machine-specific paths are swapped for short names in what is shown, e.g. a project at
    // "/x/y/p.xml" appears as "p.xml"; HOME is added only when set and non-empty.
    facts.replacements = {
        {addOn.folder, "$ADDON"},
        {Absolute(o.project), boost::filesystem::path(o.project).filename().string()},
        {o.scenario, boost::filesystem::path(o.scenario).filename().string()}};
    if (home != nullptr && *home != '\0')
        facts.replacements.push_back({home, "$HOME"});

    const SessionResult session = RunSession(addOn, scenario, facts);
    if (!session.notStarted.empty())
        throw HostError(addOn.module, 0, session.notStarted);
    // A module that stays loaded is recorded as a play error, so the run continues and the exit
    // code becomes 1.
    if (!session.unloaded)
        facts.play.errors.push_back("the add-on module stayed loaded after it was unloaded");
    const std::vector<hostsim::Picture>& tiles = session.tiles;

    // Tile i takes the second member of paint material i; with 3 tiles and 2 paint materials the
    // third is named "(no paint material)".
    const auto paint = PaintMaterials();
    for (std::size_t i = 0; i < tiles.size(); ++i)
        facts.tileNames.push_back(i < paint.size() ? paint[i].second : "(no paint material)");

    // The summary is built once, so standard output and summary.txt hold the same text.
    std::ostringstream summary;
    PrintSummary(summary, project, facts);
    std::cout << summary.str();

    if (!o.out.empty()) {
        boost::system::error_code ec;
        // The error_code overload reports failure without throwing, and an existing folder is not
        // an error.
        boost::filesystem::create_directories(o.out, ec);
        if (ec)
            throw HostError(o.out, 0, "cannot make the output folder: " + ec.message());
        std::ofstream(o.out + "/summary.txt") << summary.str();
        WriteProject(o.out + "/project.xml", project);
        if (!tiles.empty())
            WritePng(o.out + "/palette-tiles.png", TilesPicture(tiles));
        WritePng(o.out + "/plan.png", PlanPicture(project));
    }
    // Exit code 0 needs both no play errors and no escaped exceptions; either one gives 1.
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
    // Reached only after an exception, so 2 tells a run that could not proceed from one whose
    // add-on reported errors.
    return 2;
}
