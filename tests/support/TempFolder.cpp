// TempFolder.cpp
#include "support/TempFolder.hpp"

#include <boost/filesystem/operations.hpp>
#include <cstdlib>
#include <fstream>
#include <iostream>

// unique_path replaces each % with a random hex digit, so tests running at the same time get
// separate folders under the system temp directory.
TempFolder::TempFolder() {
    path = boost::filesystem::temp_directory_path() /
           boost::filesystem::unique_path("pelmo-test-%%%%-%%%%-%%%%");
    boost::filesystem::create_directories(path);
}

TempFolder::~TempFolder() {
    boost::system::error_code ec;
    // The error_code overload reports failure through ec and does not throw, so a folder that
    // cannot be removed never throws out of the destructor.
    boost::filesystem::remove_all(path, ec);
    if (ec)
        std::cerr << "Cannot remove " << path.string() << ": " << ec.message() << "\n";
}

boost::filesystem::path TempFolder::WriteFile(const std::string& name,
                                              const std::string& bytes) const {
    boost::filesystem::path file = path / name;
    // Creating the parent first lets name hold subfolders, as "bin/xdg-open" does.
    boost::filesystem::create_directories(file.parent_path());
    std::ofstream out(file.string(), std::ios::binary);
    out << bytes;
    return file;
}

ScopedEnv::ScopedEnv(const char* name, const boost::optional<std::string>& value) : name(name) {
    if (const char* old = std::getenv(name))
        saved = std::string(old);
    if (value)
        ::setenv(name, value->c_str(), 1);
    else
        ::unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
    if (saved)
        ::setenv(name.c_str(), saved->c_str(), 1);
    else
        ::unsetenv(name.c_str());
}
