/*
 * Resets the host for each test and gives the paths of the add-on module and its resource file.
 */
#include "support/HostSetup.hpp"

#include "hostsim/Host.hpp"

#include <boost/filesystem/operations.hpp>

void ResetHostForTest() {
    hostsim::Reset();
    hostsim::SetAddOnLocation(AddOnModulePath());
    // A missing resource file is skipped rather than treated as an error.
    if (boost::filesystem::exists(ResourceFilePath()))
        hostsim::LoadResourceFile(ResourceFilePath());
}

std::string AddOnModulePath() {
    return std::string(PELMO_ADDON_DATA_DIR) + "/Pelmo_AC" + std::to_string(hostsim::Generation());
}

std::string ResourceFilePath() { return std::string(PELMO_ADDON_DATA_DIR) + "/PelmoResources.xml"; }
