// Session.cpp
#include "Session.hpp"

#include "AddOnModule.hpp"
#include "HostAPI.hpp"
#include "HostError.hpp"
#include "hostsim/Detail.hpp"
#include "hostsim/Dialogs.hpp"
#include "hostsim/Host.hpp"

#include <boost/filesystem.hpp>
#include <exception>

namespace hostprogram {
namespace {

// Dialog id that is both tested for existence and read from, so the tiles are taken only while
// that dialog is still open.
constexpr short kPaletteId = 32401;
constexpr short kPaletteMaterials = 5;

std::string Utf8(const GS::UniString& text) { return text.ToCStr().Get(); }

// The icons of the palette's material list, while the palette lives.
std::vector<hostsim::Picture> PaletteTiles() {
    std::vector<hostsim::Picture> tiles;
    // Returns an empty list when the palette is not open, so a session that never showed it
    // reports no tiles.
    if (!hostsim::DialogExists(kPaletteId))
        return tiles;
    // Only rows whose first cell holds an icon give a tile; rows with no cells or no icon are
    // skipped, so there can be fewer tiles than rows.
    for (const auto& row : hostsim::DialogItem(kPaletteId, kPaletteMaterials).rows)
        if (!row.cells.empty() && row.cells[0].icon)
            tiles.push_back(row.cells[0].icon->GetPicture());
    return tiles;
}

// Rethrows the captured exception to read its text: what() for a std::exception, otherwise a fixed
// phrase, since other thrown types carry no message.
std::string What(std::exception_ptr exception) {
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an exception of an unknown type";
    }
}

// Runs an entry point as the host does, which has no way to catch what it lets out: such an
// exception is recorded as escaped and answers false.
template <typename F> bool CallEntryPoint(const char* name, F&& call) {
    // The catch-all takes any thrown type, so nothing passes on to the caller; only the name and
    // text are kept.
    try {
        call();
        return true;
    } catch (...) {
        hostsim::detail::RecordEscapedException(name, What(std::current_exception()));
        return false;
    }
}

} // namespace

AddOnFiles FindAddOn(const std::string& folder) {
    AddOnFiles files;
    // Made absolute and normalised, so the module and resource paths built below do not depend on
    // the working directory.
    files.folder = boost::filesystem::absolute(folder).lexically_normal().string();
    // The module name ends in the host's generation number, for example generation 27 gives a name
    // ending in "_AC27.so", so the folder must hold the build for that generation.
    files.module = files.folder + "/Pelmo_AC" + std::to_string(hostsim::Generation()) + ".so";
    files.resources = files.folder + "/PelmoResources.xml";
    if (!boost::filesystem::is_directory(files.folder))
        throw HostError(folder, 0, "the add-on folder does not exist");
    if (!boost::filesystem::is_regular_file(files.module))
        throw HostError(files.module, 0, "the add-on module is not in the add-on folder");
    return files;
}

ProjectIndex PrepareHost(const AddOnFiles& addOn, const std::string& projectPath) {
    // Reset comes first, so nothing from an earlier session remains when the location, resources
    // and project are set.
    hostsim::Reset();
    hostsim::SetAddOnLocation(addOn.module);
    try {
        hostsim::LoadResourceFile(addOn.resources);
    } catch (const hostsim::ResourceFileError& e) {
        throw HostError(addOn.resources, 0, e.what());
    }
    return ReadProject(projectPath);
}

SessionResult RunSession(const AddOnFiles& addOn, const Scenario& scenario, SessionFacts& facts,
                         const SessionHooks& hooks) {
    SessionResult result;
    if (hooks.beforeLoad)
        hooks.beforeLoad();
    {
        // The inner block ends the module's lifetime before afterUnload runs.
        AddOnModule module(addOn.module);
        // Returns an empty string on success or the first reason to stop, so a later entry point
        // is never called after an earlier one fails.
        auto start = [&]() -> std::string {
            API_AddOnEnvironment environment;
            API_AddOnType type = APIAddOn_DontRegister;
            if (!CallEntryPoint("CheckEnvironment",
                                [&] { type = module.checkEnvironment(&environment); }))
                return "CheckEnvironment let an exception out";
            // Name and description are kept even when the add-on refuses, so the summary still
            // names it.
            facts.addOnName = Utf8(environment.name);
            facts.addOnDescription = Utf8(environment.description);
            if (type != APIAddOn_Normal)
                return "CheckEnvironment answered " + std::to_string(type) +
                       ": the add-on does not want to be loaded";
            GSErrCode err = NoError;
            if (!CallEntryPoint("RegisterInterface", [&] { err = module.registerInterface(); }))
                return "RegisterInterface let an exception out";
            if (err != NoError)
                return "RegisterInterface answered " + std::to_string(err);
            if (!CallEntryPoint("Initialize", [&] { err = module.initialize(); }))
                return "Initialize let an exception out";
            if (err != NoError)
                return "Initialize answered " + std::to_string(err);
            return {};
        };
        result.notStarted = start();
        // Only a started add-on is played and given FreeData; the tiles are taken before FreeData.
        if (result.notStarted.empty()) {
            PlayScenario(scenario, facts.play, hooks.beforeStep);
            result.tiles = PaletteTiles();
            // FreeData returns nothing to check; an exception from it is only recorded.
            CallEntryPoint("FreeData", [&] { module.freeData(); });
        }
        // Unload is attempted whether or not the add-on started.
        result.unloaded = module.Unload();
    }
    if (hooks.afterUnload)
        hooks.afterUnload();
    return result;
}

} // namespace hostprogram
