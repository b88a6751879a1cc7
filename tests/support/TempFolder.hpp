// TempFolder.hpp: a scratch folder for one test, removed with its contents; and a scoped
// change of an environment variable.
#pragma once

#include <boost/filesystem/path.hpp>
#include <boost/optional.hpp>
#include <string>

class TempFolder {
public:
    TempFolder();
    ~TempFolder(); // never throws; a failed removal is printed
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const boost::filesystem::path& Path() const { return path; }
    // Writes `bytes` to the file `name` inside the folder and returns its path.
    boost::filesystem::path WriteFile(const std::string& name, const std::string& bytes) const;

private:
    boost::filesystem::path path;
};

// Sets (or unsets, with boost::none) an environment variable until destruction.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const boost::optional<std::string>& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name;
    boost::optional<std::string> saved;
};

// A scratch folder that is HOME until destruction, so per-user data lands in it.
class ScratchHome {
public:
    ScratchHome() : home("HOME", folder.Path().string()) {}
    const boost::filesystem::path& Path() const { return folder.Path(); }

private:
    TempFolder folder;
    ScopedEnv home;
};
