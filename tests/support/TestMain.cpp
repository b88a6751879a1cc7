// TestMain.cpp: runs every test against a freshly reset host whose add-on sits in the
// project's add-on data folder with its resource file loaded.
#include "hostsim/Host.hpp"
#include "support/HostSetup.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

class HostResetter : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { ResetHostForTest(); }
};

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new HostResetter);
    return RUN_ALL_TESTS();
}
