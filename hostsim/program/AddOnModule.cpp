// AddOnModule.cpp
#include "AddOnModule.hpp"

#include "HostError.hpp"

#include <dlfcn.h>

namespace hostprogram {
namespace {

template <typename Proc> Proc Lookup(void* handle, const std::string& path, const char* name) {
    void* symbol = dlsym(handle, name);
    if (symbol == nullptr)
        throw HostError(path, 0, std::string("the module lacks the entry point ") + name);
    return reinterpret_cast<Proc>(symbol);
}

} // namespace

AddOnModule::AddOnModule(const std::string& path) : path(path) {
    // RTLD_NOW resolves every undefined symbol at load time, so a module with an unresolved
    // reference fails here and not on its first call; RTLD_LOCAL keeps its symbols out of later
    // symbol lookups.
    handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* error = dlerror();
        throw HostError(path, 0,
                        std::string("the module does not load: ") +
                            (error != nullptr ? error : "unknown error"));
    }
    // A throw from a constructor means the destructor never runs, so the handle is closed here
    // before rethrowing; without this the module would stay loaded.
    try {
        checkEnvironment = Lookup<CheckEnvironmentProc>(handle, path, "CheckEnvironment");
        registerInterface = Lookup<RegisterInterfaceProc>(handle, path, "RegisterInterface");
        initialize = Lookup<InitializeProc>(handle, path, "Initialize");
        freeData = Lookup<FreeDataProc>(handle, path, "FreeData");
    } catch (...) {
        dlclose(handle);
        handle = nullptr;
        throw;
    }
}

AddOnModule::~AddOnModule() { Unload(); }

bool AddOnModule::Unload() {
    if (handle != nullptr) {
        dlclose(handle);
        handle = nullptr;
        checkEnvironment = nullptr;
        registerInterface = nullptr;
        initialize = nullptr;
        freeData = nullptr;
    }
    // The answer comes from the process, not from the handle, so a second Unload still reports
    // truthfully.
    return !IsModuleLoaded(path);
}

bool IsModuleLoaded(const std::string& path) {
    // RTLD_NOLOAD hands out a handle only when the file is already loaded and raises its reference
    // count, so the dlclose below puts the count back.
    void* again = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (again == nullptr)
        return false;
    dlclose(again);
    return true;
}

} // namespace hostprogram
