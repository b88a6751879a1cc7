// AddOnModule.hpp: an add-on module loaded with dlopen, with its four entry points.
#pragma once

#include "APIAddOnCalls.hpp"

#include <string>

namespace hostprogram {

class AddOnModule {
public:
    // Loads the module file and looks up its entry points; throws HostError when it does not
    // load or lacks one.
    explicit AddOnModule(const std::string& path);
    AddOnModule(const AddOnModule&) = delete;
    AddOnModule& operator=(const AddOnModule&) = delete;
    // Unloads it when still loaded.
    ~AddOnModule();

    // Unloads the module; answers whether the file is really gone from the process afterwards
    // (dlopen with RTLD_NOLOAD finds it no more).
    bool Unload();
    bool Loaded() const { return handle != nullptr; }

    CheckEnvironmentProc checkEnvironment = nullptr;
    RegisterInterfaceProc registerInterface = nullptr;
    InitializeProc initialize = nullptr;
    FreeDataProc freeData = nullptr;

private:
    std::string path;
    void* handle = nullptr;
};

// Whether a module file is loaded in this process.
bool IsModuleLoaded(const std::string& path);

} // namespace hostprogram
