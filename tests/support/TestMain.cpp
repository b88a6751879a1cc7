// TestMain.cpp: runs every test against a freshly reset host whose add-on sits in the
// project's add-on data folder with its resource file loaded.
#include "hostsim/Host.hpp"
#include "support/HostSetup.hpp"

#include <boost/filesystem/operations.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>

namespace {

class HostResetter : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { ResetHostForTest(); }
};

} // namespace

void ResetHostForTest() {
    hostsim::Reset();
    hostsim::SetAddOnLocation(AddOnModulePath());
    if (boost::filesystem::exists(ResourceFilePath()))
        hostsim::LoadResourceFile(ResourceFilePath());
}

std::string AddOnModulePath() {
    return std::string(PELMO_ADDON_DATA_DIR) + "/Pelmo_AC" + std::to_string(HOST_API_GENERATION);
}

std::string ResourceFilePath() { return std::string(PELMO_ADDON_DATA_DIR) + "/PelmoResources.xml"; }

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new HostResetter);
    return RUN_ALL_TESTS();
}
