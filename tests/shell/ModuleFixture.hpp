// ModuleFixture.hpp: the add-on module loaded afresh for each test, as the host loads it.
#pragma once

#include "AddOnModule.hpp"
#include "HostAPI.hpp"
#include "hostsim/AddOnHost.hpp"
#include "hostsim/Host.hpp"
#include "support/TempFolder.hpp"

#include <gtest/gtest.h>
#include <memory>

class ModuleTest : public testing::Test {
protected:
    void SetUp() override {
        module = std::make_unique<hostprogram::AddOnModule>(PELMO_MODULE_PATH);
    }
    void TearDown() override {
        if (module && module->Loaded())
            module->freeData();
        module.reset();
    }

    // CheckEnvironment, RegisterInterface and Initialize, each expected to succeed.
    void Start() {
        API_AddOnEnvironment environment;
        ASSERT_EQ(module->checkEnvironment(&environment), APIAddOn_Normal);
        ASSERT_EQ(module->registerInterface(), NoError);
        ASSERT_EQ(module->initialize(), NoError);
    }

    ScratchHome home;
    std::unique_ptr<hostprogram::AddOnModule> module;
};
