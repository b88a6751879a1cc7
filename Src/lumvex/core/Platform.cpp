// Platform.cpp
#include "lumvex/core/Platform.hpp"

#include "lumvex/Exceptions.hpp"
#include "lumvex/ac/interop/ACUtils.hpp"

#include <boost/filesystem/operations.hpp>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <spawn.h>
#include <sys/wait.h>

// Passed to posix_spawnp so the opener runs with this process's environment.
extern char** environ;

namespace lumvex::platform {
namespace {

// A function-local static, set up on first use and shared by SetUrlOpener, GetUrlOpener and
// OpenUrl.
std::string& UrlOpener() {
#ifdef __APPLE__
    static std::string opener = "open";
#else
    static std::string opener = "xdg-open";
#endif
    return opener;
}

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home == nullptr)
        throw LumvexException("Cannot find the per-user data folder: HOME is not set");
    // An empty HOME would otherwise produce the relative path Library/Application Support.
    if (*home == '\0')
        throw LumvexException("Cannot find the per-user data folder: HOME is empty");
    // A relative HOME would resolve against the current working directory.
    if (!boost::filesystem::path(home).is_absolute())
        throw LumvexException(
            std::string("Cannot find the per-user data folder: HOME is not an absolute path: ") +
            home);
    return home;
}

} // namespace

std::string ApplicationRootPath() { return S(ac::interop::GetAddonDirectoryU()); }

std::string GetLocalizedString(short resID, short index) {
    return S(ac::interop::GetLocalizedUString(resID, index));
}

std::u16string GetLocalizedUString(short resID, short index) {
    return ac::interop::GetLocalizedUString(resID, index);
}

boost::filesystem::path ToPath(const std::u16string& text) {
    return boost::filesystem::path(S(text));
}

boost::filesystem::path ToPath(const std::string& text) { return boost::filesystem::path(text); }

std::string ToString(const boost::filesystem::path& p) { return p.native(); }

std::u16string ToUString(const boost::filesystem::path& p) { return U(p.native()); }

std::string GetAppDataDir(bool) {
    boost::filesystem::path dir(HomeFolder());
    // HOME=/home/u gives /home/u/Library/Application Support.
    dir /= "Library/Application Support";
    return dir.string();
}

std::u16string GetAppDataDirU(bool flag) { return ToUString(ToPath(GetAppDataDir(flag))); }

std::u16string GetAppDataPathU(const std::u16string& name, bool flag) {
    return ToUString(ToPath(GetAppDataDirU(flag)) / ToPath(name));
}

std::u16string GetLocalAppDataPathU(const char* name) {
    return GetAppDataPathU(U(std::string(name)), false);
}

std::ifstream TryOpenIfstream(const boost::filesystem::path& p, unsigned mode) {
    std::ifstream stream;
    // The in flag is always added, so a caller may pass only binary.
    stream.open(p.native(), static_cast<std::ios::openmode>(mode) | std::ios::in);
    return stream;
}

std::ofstream TryOpenOfstream(const boost::filesystem::path& p, unsigned mode) {
    std::ofstream stream;
    stream.open(p.native(), static_cast<std::ios::openmode>(mode) | std::ios::out);
    return stream;
}

std::streamsize ReadFile(const char* path, char*& buffer) {
    boost::system::error_code ec;
    // The error_code overload reports a missing or unreadable path as false instead of throwing.
    if (!boost::filesystem::is_regular_file(ToPath(std::string(path)), ec))
        return 0;
    std::ifstream file = TryOpenIfstream(path, std::ios::binary);
    if (!file.is_open())
        return 0;
    file.seekg(0, std::ios::end);
    // The position at the end is the size; tellg gives -1 when the stream has failed.
    std::streamoff length = file.tellg();
    if (!file || length < 0)
        return 0;
    file.seekg(0, std::ios::beg);
    // The unique_ptr frees the array on each early return; ownership passes to buffer only after a
    // complete read.
    std::unique_ptr<char[]> bytes(new char[static_cast<std::size_t>(length)]);
    file.read(bytes.get(), length);
    // A short read, for example 10 of 12 bytes, gives 0.
    if (file.gcount() != length)
        return 0;
    file.close();
    buffer = bytes.release();
    return length;
}

void SetUrlOpener(const std::string& program) { UrlOpener() = program; }

const std::string& GetUrlOpener() { return UrlOpener(); }

void OpenUrl(const std::string& url) {
    std::string program = UrlOpener();
    std::string argument = url;
    // The copies supply the writable char buffers that argv needs; the list ends with nullptr.
    char* argv[] = {&program[0], &argument[0], nullptr};
    pid_t pid = 0;
    // posix_spawnp looks the program up on PATH; if it cannot start, nothing is waited for.
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0)
        return;
    int status = 0;
    // waitpid is retried only when a signal interrupted it, so the child is reaped; the exit
    // status is not read.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace lumvex::platform
