// Session.hpp: one session of the host program: the host made ready with the add-on's resources
// and the project, then the add-on module loaded, started, played with the scenario, ended and
// unloaded.
#pragma once

#include "ProjectFile.hpp"
#include "Scenario.hpp"
#include "Summary.hpp"
#include "hostsim/Picture.hpp"

#include <functional>
#include <string>
#include <vector>

namespace hostprogram {

// The files of an add-on folder: the module of this generation and its resource file.
struct AddOnFiles {
    std::string folder; // absolute
    std::string module;
    std::string resources;
};

// Throws HostError when the folder or its module is missing.
AddOnFiles FindAddOn(const std::string& folder);

// Resets the host, gives it the add-on's location and resources and reads the project into it.
// Throws HostError for a malformed resource or project file.
ProjectIndex PrepareHost(const AddOnFiles& addOn, const std::string& projectPath);

// Points at which a caller looks at the host or changes it (a test arming faults).
struct SessionHooks {
    std::function<void()> beforeLoad;            // before the module is loaded
    std::function<void(std::size_t)> beforeStep; // as PlayScenario's
    std::function<void()> afterUnload;           // after the module is unloaded
};

struct SessionResult {
    // Why the add-on did not start (a refusal, a non-zero answer or an exception); nothing was
    // played then and FreeData was not called. Empty when it started.
    std::string notStarted;
    std::vector<hostsim::Picture> tiles; // the palette's tiles before FreeData
    bool unloaded = false;               // the module is gone from the process afterwards
};

// Loads the module, calls CheckEnvironment, RegisterInterface and Initialize, plays the
// scenario, takes the palette's tiles, calls FreeData and unloads the module. An exception that
// an entry point lets out is recorded as escaped (the add-on then counts as not started when
// it came from a starting one). Throws HostError when the module does not load or lacks an
// entry point.
SessionResult RunSession(const AddOnFiles& addOn, const Scenario& scenario, SessionFacts& facts,
                         const SessionHooks& hooks = {});

} // namespace hostprogram
