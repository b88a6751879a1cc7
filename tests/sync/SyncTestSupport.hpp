// SyncTestSupport.hpp: what the synchronisation tests share: a fixture that checks the host's
// memory is back where it started, a progress that records its calls, and small builders.
#pragma once

#include "APIAttributes.hpp"
#include "hostsim/Host.hpp"
#include "hostsim/Project.hpp"
#include "lumvex/Progress.hpp"
#include "lumvex/ac/Attributes.hpp"
#include "lumvex/ac/interop/UndoableSession.hpp"

#include <boost/uuid/uuid.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace synctest {

// Every test leaves no host handle, pointer or location behind and misuses nothing.
class HostMemoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        handles = hostsim::LiveHandles();
        pointers = hostsim::LivePointers();
        locations = hostsim::LiveHeapLocations();
    }
    void TearDown() override { ExpectHostMemoryBack(); }

    void ExpectHostMemoryBack() const {
        EXPECT_EQ(hostsim::LiveHandles(), handles) << "host handles leaked";
        EXPECT_EQ(hostsim::LivePointers(), pointers) << "host pointers leaked";
        EXPECT_EQ(hostsim::LiveHeapLocations(), locations) << "host locations leaked";
        EXPECT_THAT(hostsim::Misuses(), ::testing::IsEmpty());
    }

private:
    int handles = 0;
    int pointers = 0;
    int locations = 0;
};

// Runs f inside an undoable command; exceptions of f come out as they are.
template <class F> void InCommand(F&& f) {
    lumvex::ac::interop::RunInUndoableSession("test command", std::forward<F>(f));
}

class RecordingProgress : public lumvex::IProgress {
public:
    double Status() const override { return goal == 0.0 ? 0.0 : done / goal; }
    bool IsReady() const override { return false; }
    void SetGoal(double g) override {
        goal = g;
        calls.push_back("SetGoal " + std::to_string(g));
    }
    void Increment(double amount) override {
        done += amount;
        calls.push_back("Increment " + std::to_string(amount) + " after " +
                        std::to_string(hostsim::CallCount("ACAPI_Attribute_CreateExt")) +
                        " creates");
    }

    double goal = -1.0;
    double done = 0.0;
    std::vector<std::string> calls;
};

// The uuid the host guid stands for: its numeric fields written most significant byte first.
inline boost::uuids::uuid ExpectedUuid(const API_Guid& g) {
    boost::uuids::uuid u{};
    for (int i = 0; i < 4; ++i)
        u.data[i] = static_cast<std::uint8_t>(g.data1 >> (24 - 8 * i));
    u.data[4] = static_cast<std::uint8_t>(g.data2 >> 8);
    u.data[5] = static_cast<std::uint8_t>(g.data2);
    u.data[6] = static_cast<std::uint8_t>(g.data3 >> 8);
    u.data[7] = static_cast<std::uint8_t>(g.data3);
    for (int i = 0; i < 8; ++i)
        u.data[8 + i] = g.data4[i];
    return u;
}

inline std::shared_ptr<lumvex::ac::SurfaceMaterialAttribute>
MakeMaterial(const std::u16string& name, double red = 0.5) {
    auto material = std::make_shared<lumvex::ac::SurfaceMaterialAttribute>();
    material->name = name;
    material->surfaceColor.red = red;
    material->diffuseReflection = 80;
    return material;
}

} // namespace synctest
